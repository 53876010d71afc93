/*
 * Defines the one database session that the whole program shares.
 */
#include "model/login_state.h"

db::Session g_db;

#include "registration_fixture.h"

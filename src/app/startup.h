#pragma once

#include "platform/db/rows.h"

class QWidget;

// What start-up found, for the login dialog to show.
struct StartupResult {
    bool connected = false;
    bool outdated = false;       // the server's version differs: the program is ending
    bool settings_read = false;  // the settings query ran (it may have found no row)
    db::Rows notice_titles;      // the login dialog's notice titles, oldest first
};

// The start-up sequence, run once when the login dialog is created: connect,
// then read_server_values. When the server cannot be reached, nothing is
// read; a later login reads the values first (g_startup_read tells whether
// they have been read).
StartupResult run_startup(QWidget* parent);

// Reads the server time, checks the version and reads the settings row into
// the login state, with the login dialog's notice titles, in one request. A
// version mismatch shows the update message over `parent`, opens the
// download address and ends the program (ui::program_ending()); nothing after
// the check runs then. Sets g_startup_read once the server answered.
StartupResult read_server_values(QWidget* parent);

#pragma once

class QWidget;

// What start-up found, for the login dialog to show.
struct StartupResult {
    bool connected = false;
    bool outdated = false;       // the server's version differs: the program is ending
    bool settings_read = false;  // the settings query ran (it may have found no row)
};

// The start-up sequence, run once when the login dialog is created: connect,
// read the server time, check the version, read the settings row into the
// login state. A version mismatch shows the update message over `parent`,
// opens the download address and ends the program (ui::program_ending());
// nothing after the check runs then.
StartupResult run_startup(QWidget* parent);

#pragma once

class LoginDialog;

// The start-up sequence, run once when the login dialog is created: connect,
// read the server time, check the version, read the settings row, list the
// notices. A version mismatch ends the program (ui::program_ending()).
void on_login_dialog_created(LoginDialog& dialog);


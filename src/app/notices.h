#pragma once

class LoginDialog;

// Fills the login dialog's notice list, newest first, with the bare titles.
void load_login_notice_titles(LoginDialog& dialog);

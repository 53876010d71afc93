#pragma once

#include <QString>

// One login attempt with the chosen user type ("1", "2", "3"), the typed name
// and password. On success it fills the user values of the login state,
// stamps the account's last login with the server time read at start and
// returns empty text; otherwise it returns the message to show and changes
// nothing in the database. An old plain password that matches is replaced by
// its hash. While the server cannot be reached, or start-up has not yet read
// the settings row, the message says the server cannot be reached.
QString log_in(const QString& user_type, const QString& name, const QString& password);

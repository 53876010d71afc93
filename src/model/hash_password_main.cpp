// Prints the Argon2id hash of a password, as wq_yhb.mm stores it, for an
// administrator who sets an account's password directly in the database.
// The password is read from standard input (one line; not echoed on a
// terminal) so that it never shows in the process list or the shell history.
//
//   qelvant_hash_password            (type the password, then Enter)
//   printf '%s\n' "$pw" | qelvant_hash_password

#include "model/password.h"

#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

int main() {
    bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        std::fputs("Password: ", stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    bool got = bool(std::getline(std::cin, line));
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    if (!got || line.empty()) {
        std::fputs("no password given\n", stderr);
        return 2;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    QString hash = model::hash_password(QString::fromStdString(line));
    if (hash.isEmpty()) {
        std::fputs("the hash could not be made\n", stderr);
        return 1;
    }
    std::cout << hash.toStdString() << '\n';
    return 0;
}

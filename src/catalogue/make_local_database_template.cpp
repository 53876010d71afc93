// Build-time tool: writes the empty local database template.
//   make_local_database_template <output file> <database password>
// The password is never echoed.

#include "catalogue/local_database_template.h"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_local_database_template <output file> <database password>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QString error;
    if (!catalogue::LocalDatabaseTemplate::write(path, QString::fromLocal8Bit(argv[2]), &error)) {
        QFile::remove(path);
        std::fprintf(stderr, "make_local_database_template: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

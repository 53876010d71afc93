// Writes the workbook templates into the directory given as the only argument.
// Run by the build, so the program's data always matches the layouts here.

#include "export/workbook_templates.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data directory>\n", argv[0]);
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (exports::WorkbookTemplate t : exports::kWorkbookTemplates) {
        QString error;
        QString path = dir.filePath(exports::template_file_name(t));
        if (!workbook::write_workbook(path, exports::template_layout(t), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}

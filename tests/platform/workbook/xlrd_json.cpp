/*
 * Starts Python helper scripts as child processes and turns exit status and output into a JSON
 * object or a bool, so the tests can check workbooks with xlrd and xlwt.
 */
#include "xlrd_json.h"

#include <QJsonDocument>
#include <QProcess>

namespace testing_support {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScripts = QStringLiteral(QELVANT_SOURCE_DIR "/tests/platform/workbook/");

bool run(const QString& script, const QStringList& args, QByteArray* out, QByteArray* err) {
    QProcess p;
    p.start(kPython, QStringList{kScripts + script} + args);
    // A script that cannot start, or still runs after 120000 ms, counts as failed and leaves out
    // and err untouched. Both are then empty in read_with_xlrd, which falls back to its fixed
    // message.
    if (!p.waitForFinished(120000)) return false;
    *out = p.readAllStandardOutput();
    *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

QJsonObject read_with_xlrd(const QString& path, bool formats) {
    QByteArray out, err;
    QStringList args{path};
    if (!formats) args.prepend(QStringLiteral("--no-formats"));
    if (!run(QStringLiteral("xlrd_dump.py"), args, &out, &err))
        return QJsonObject{{"error", QString::fromUtf8(err.isEmpty() ? QByteArray("xlrd did not run") : err)}};
    return QJsonDocument::fromJson(out).object();
}

bool write_with_xlwt(const QString& path) {
    QByteArray out, err;
    return run(QStringLiteral("xlwt_write.py"), {path}, &out, &err);
}

}  // namespace testing_support

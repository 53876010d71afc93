/*
 * Runs the mdb-* command line programs and turns what they print into Qt values. Each reader goes
 * through run(), which waits for the program and returns its exit code with both output streams.
 * column_types() in turn parses the text that schema() returns. count() and export_rows() look at
 * the exit code; the other readers pass on the output as it came, so a program that did not start
 * gives them an empty result.
 */
#include "mdbtools.h"

#include <QProcess>
#include <QRegularExpression>

namespace mdbtools {

namespace {
// Handed to mdb-export as the text for NULL, which keeps a NULL apart from an empty string in the
// output.
const QString kNull = QStringLiteral("<<NULL>>");
}

Output run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    Output o;
    if (!p.waitForStarted(10000)) {
        o.err = program + " did not start";
        return o;
    }
    p.waitForFinished(120000);
    // A crash gives -1, the same code as a program that did not start.
    o.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

QString version(const QString& file) {
    return run("mdb-ver", {file}).out.trimmed();
}

QStringList tables(const QString& file, bool system) {
    QStringList args{"-1"};
    if (system) args << "-S";
    args << file;
    return run("mdb-tables", args).out.split('\n', Qt::SkipEmptyParts);
}

QString schema(const QString& file, const QString& table) {
    return run("mdb-schema", {"-T", table, file}).out;
}

int count(const QString& file, const QString& table) {
    const Output o = run("mdb-count", {file, table});
    bool ok = false;
    const int n = o.out.trimmed().toInt(&ok);
    return o.exit_code == 0 && ok ? n : -1;
}

std::vector<Row> export_rows(const QString& file, const QString& table) {
    const Output o = run("mdb-export", {"-0", kNull, "-T", "%Y-%m-%d %H:%M:%S", file, table});
    std::vector<Row> rows;
    if (o.exit_code != 0) return rows;
    const QString& s = o.out;
    Row row;
    QString field;
    bool quoted = false;
    bool in_quotes = false;
    auto end_field = [&] {
        // Unquoted <<NULL>> is a NULL, while the same characters in quotes are ordinary text.
        if (!quoted && field == kNull)
            row.push_back(std::nullopt);
        else
            row.push_back(field);
        field.clear();
        quoted = false;
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (in_quotes) {
            // Inside quotes a doubled quote stands for one: "a""b" gives a"b. The extra step skips
            // the second quote, which would otherwise close the field.
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                in_quotes = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            in_quotes = true;
            quoted = true;
        } else if (c == ',') {
            end_field();
        } else if (c == '\n') {
            end_field();
            rows.push_back(row);
            row.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    // Output that ends without a line break still has its last row pending here.
    if (!field.isEmpty() || !row.empty()) {
        end_field();
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::pair<QString, QString>> column_types(const QString& file, const QString& table) {
    std::vector<std::pair<QString, QString>> out;
    // The lazy second group leaves the comma and trailing blanks out: "[Name]  Text (50), " gives
    // "Name" and "Text (50)".
    static const QRegularExpression line(QStringLiteral("^\\s*\\[([^\\]]+)\\]\\s+(.*?),?\\s*$"));
    for (const QString& l : schema(file, table).split('\n')) {
        if (l.contains("CREATE TABLE")) continue;
        const auto m = line.match(l);
        if (m.hasMatch()) out.emplace_back(m.captured(1), m.captured(2));
    }
    return out;
}

}  // namespace mdbtools

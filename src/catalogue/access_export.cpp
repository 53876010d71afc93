#include "catalogue/access_export.h"

#include "catalogue/local_database_template.h"
#include "model/login_state.h"
#include "model/password.h"
#include "model/program_settings.h"
#include "platform/jet/jet_database.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <filesystem>

#include <vector>

namespace catalogue {

namespace {

const QString kFailed = QStringLiteral("导出记录失败！");

// How a source column becomes a typed value of the Access file.
enum class Form {
    Text,
    Integer,
    Real,
    DateTime,
    Password,  // text; anything but a hash is written as its hash
};

struct Column {
    const char* name;
    Form form;
};

struct TableCopy {
    const char* table;
    db::Statement query;
    std::vector<Column> columns;
};

// The five copies, in the order they run: target table, source query, and
// the target's columns in insert order, each read from the source column of
// the same name.
const std::vector<TableCopy>& table_copies() {
    using F = Form;
    static const std::vector<TableCopy> copies{
        {"bd_yhb",
         "select * from wq_yhb where yhm<>'admin'",
         {{"yhm", F::Text},
          {"mm", F::Password},
          {"yhlx", F::Text},
          {"xm", F::Text},
          {"xb", F::Text},
          {"lxdh", F::Text},
          {"gzdw", F::Text},
          {"dwdz", F::Text},
          {"dwdh", F::Text},
          {"dzyj", F::Text},
          {"qq", F::Text},
          {"sfsh", F::Text},
          {"sqrq", F::DateTime},
          {"dlrq", F::DateTime},
          {"bz", F::Text}}},
        {"bd_mxlb",
         "select * from wq_mxlb where sfqy='Y' order by scrq,lbdm",
         {{"lbdm", F::Text},
          {"lbmc", F::Text},
          {"sfqy", F::Text},
          {"qsrq", F::DateTime},
          {"jsrq", F::DateTime},
          {"zdxzxm", F::Integer}}},
        {"bd_mxxm",
         "select wq_mxxm.* from wq_mxlb,wq_mxxm where wq_mxlb.lbdm=wq_mxxm.lbdm and sfqy='Y'",
         {{"lbdm", F::Text},    {"lbmc", F::Text},    {"mxxm", F::Text},    {"xmmc", F::Text},
          {"xmpl", F::Text},    {"tzbz", F::Text},    {"xmdyzb", F::Integer}, {"bz", F::Text},
          {"cjs", F::Integer},  {"lc", F::Integer},   {"lrfs", F::Integer}, {"cjbt", F::Text},
          {"cjgs", F::Text},    {"pmfs", F::Text},    {"jjbl1", F::Real},   {"jjbl2", F::Real},
          {"jjbl3", F::Real},   {"sftt", F::Text},    {"hhtt", F::Integer}, {"boytt", F::Integer},
          {"girltt", F::Integer}, {"ljxzxm", F::Text}, {"user1", F::Text},  {"user2", F::Text}}},
        {"bd_bmxxb",
         "select wq_bmxxb.* from wq_mxlb,wq_bmxxb where wq_mxlb.lbdm=wq_bmxxb.mxlb and sfqy='Y'",
         {{"yhm", F::Text},        {"xx", F::Text},          {"xxdz", F::Text},        {"yb", F::Text},
          {"lxdh", F::Text},       {"mxlb", F::Text},        {"zb", F::Integer},       {"yjcsrs", F::Integer},
          {"csrs", F::Integer},    {"ldxm", F::Text},        {"lddh", F::Text},        {"jlxm", F::Text},
          {"jldh", F::Text},       {"ldbzsrs", F::Integer},  {"ldbzsts", F::Integer},  {"ldgzsrs", F::Integer},
          {"ldgzsts", F::Integer}, {"xsbzsrs", F::Integer},  {"xsbzsts", F::Integer},  {"xsgzsrs", F::Integer},
          {"xsgzsts", F::Integer}, {"dddw", F::Text},        {"user1", F::Text},       {"user2", F::Text},
          {"user3", F::Integer},   {"user4", F::Text},       {"user5", F::Text},       {"user6", F::Integer}}},
        {"bd_xsbm",
         "select wq_xsbm.* from wq_mxlb,wq_xsbm where wq_mxlb.lbdm=wq_xsbm.lbdm and sfqy='Y'",
         {{"yhm", F::Text},
          {"xsxm", F::Text},
          {"xb", F::Text},
          {"sfzh", F::Text},
          {"zb", F::Integer},
          {"lbdm", F::Text},
          {"mxxm", F::Text},
          {"xmpl", F::Text},
          {"tzbz", F::Text},
          {"fdy", F::Text},
          {"user1", F::Text},
          {"user2", F::Text},
          {"user3", F::Integer},
          {"user4", F::Integer}}},
    };
    return copies;
}

// The value of one source field in its form; false when it cannot be made.
// A NULL stays NULL (the readers would give "", 0 or the null date), and so
// does a stored null date.
bool field_value(const db::Row& row, const Column& column, jet::Value* out) {
    const QString name = QString::fromLatin1(column.name);
    if (row.is_null(name)) {
        *out = jet::Value();
        return true;
    }
    switch (column.form) {
        case Form::Text:
            *out = row.text(name);
            return true;
        case Form::Integer:
            *out = row.integer(name);
            return true;
        case Form::Real:
            // Single-precision columns come as the shortest decimal that
            // reads back as the stored float, so 0.1 stays 0.1 here.
            *out = row.real(name);
            return true;
        case Form::DateTime: {
            const QDateTime moment = row.date_time(name);
            *out = db::is_null_date(moment) ? jet::Value() : jet::Value(moment);
            return true;
        }
        case Form::Password: {
            // The file leaves the program's hands: an old plain password that
            // no login has replaced yet goes out as its hash, never in clear.
            const QString stored = row.text(name);
            if (model::is_password_hash(stored)) {
                *out = stored;
                return true;
            }
            const QString hash = model::hash_password(stored);
            if (hash.isEmpty()) return false;
            *out = hash;
            return true;
        }
    }
    return false;
}

// Inserts every source row into the table, counting what went in and what
// the file refused; a refused row is skipped and the copy goes on.
void copy_rows(jet::Database& file, const TableCopy& copy, const db::Rows& rows, int* written, int* failed) {
    QStringList columns;
    for (const Column& c : copy.columns) columns << QString::fromLatin1(c.name);
    const QString table = QString::fromLatin1(copy.table);
    std::vector<jet::Value> values(copy.columns.size());
    for (const db::Row& row : rows) {
        bool complete = true;
        for (size_t i = 0; i < copy.columns.size() && complete; ++i)
            complete = field_value(row, copy.columns[i], &values[i]);
        if (complete && file.insert(table, columns, values))
            ++*written;
        else
            ++*failed;
    }
}

}  // namespace

int AccessExportResult::total_written() const {
    int sum = 0;
    for (int n : written) sum += n;
    return sum;
}

bool AccessExportResult::succeeded() const {
    if (stop != Stop::None) return false;
    for (int i = 0; i < kAccessTableCount; ++i)
        if (!read[i] || written[i] < 1 || failed[i] > 0) return false;
    return true;
}

QString AccessExportResult::message() const {
    if (stop == Stop::ReadFailed) return ui::unreachable_server_message();
    return succeeded() ? QStringLiteral("导出%1记录成功！").arg(total_written()) : kFailed;
}

namespace {

// The filled copy takes the target's name; rename replaces a file there in
// one step and keeps the copy's owner-only mode.
bool put_in_place(QTemporaryFile& copy, const QString& path) {
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(copy.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    if (error) return false;
    copy.setAutoRemove(false);
    return true;
}

}  // namespace

AccessExportResult export_to_local_database(db::Session& session, const QString& path, const QString& template_file,
                                            const QString& password) {
    AccessExportResult result;
    QFile source(template_file);
    const QByteArray template_bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    // Made with mode 0600, in the target's folder so that the rename stays on
    // one file system; removed unless it takes the target's place.
    const QFileInfo target(path);
    QTemporaryFile copy(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    if (template_bytes.isEmpty() || !copy.open() || copy.write(template_bytes) != template_bytes.size() ||
        !copy.flush()) {
        result.stop = AccessExportResult::Stop::CopyFailed;
        return result;
    }
    copy.close();
    jet::Database file;
    if (!file.connect(copy.fileName(), password)) {
        file.close();
        // As when the template is written straight to the path: the copy stays there.
        result.stop = put_in_place(copy, path) ? AccessExportResult::Stop::ConnectFailed
                                               : AccessExportResult::Stop::CopyFailed;
        return result;
    }
    const auto& copies = table_copies();
    for (int t = 0; t < kAccessTableCount; ++t) {
        // Each source is read whole by its one statement and released before
        // the next is read. A read that fails means a file short of its data:
        // none is delivered.
        db::Rows rows = session.query(copies[t].query);
        if (!rows.ok()) {
            result.stop = AccessExportResult::Stop::ReadFailed;
            break;
        }
        result.read[t] = true;
        copy_rows(file, copies[t], rows, &result.written[t], &result.failed[t]);
    }
    file.close();
    if (result.stop == AccessExportResult::Stop::None && !put_in_place(copy, path))
        result.stop = AccessExportResult::Stop::CopyFailed;
    return result;
}

void on_export_to_access_clicked(QWidget* parent) {
    const QString path = ui::choose_save_file(QStringLiteral("导出到本地数据库"), QStringLiteral("*.mdb"), {}, parent);
    if (path.isEmpty()) return;
    const AccessExportResult result =
        export_to_local_database(g_db, path, model::program_data_path(LocalDatabaseTemplate::file_name),
                                 model::local_database_password());
    ui::show_message(result.message(),
                     result.stop == AccessExportResult::Stop::ReadFailed ? ui::Icon::Error : ui::Icon::None, parent);
}

}  // namespace catalogue

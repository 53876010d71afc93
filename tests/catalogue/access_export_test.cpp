// The export to a local Access file, against the real server, read back with
// mdbtools.

#include "app/rights_management_page.h"
#include "catalogue/access_export.h"
#include "catalogue/local_database_template.h"
#include "model/login_state.h"
#include "model/password.h"
#include "model/program_settings.h"
#include "schema/database_fixture.h"
#include "support/recording_seams.h"
#include "support/widgets.h"

#include "mdbtools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>

namespace {

using catalogue::AccessExportResult;
using catalogue::export_to_local_database;
using testing_support::insert_row;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kFailed = u("导出记录失败！");
// Reported when a read of the server fails; kFailed covers the other failures, also a file in
// which one of the filled tables stayed empty.
const QString kUnreachable = u("无法连接到数据库服务器，请稍后重试。");
// Every table the file has, in the order mdbtools lists them. The last two are in the template but
// get no rows from the export.
const QStringList kTables{"bd_yhb", "bd_mxlb", "bd_mxxm", "bd_bmxxb", "bd_xsbm", "bd_cjb", "bd_dddw"};
// The tables the export fills, in the order of AccessExportResult::written; the tests use one
// index for both.
const QStringList kFilled{"bd_yhb", "bd_mxlb", "bd_mxxm", "bd_bmxxb", "bd_xsbm"};

// Texts a typed insert must carry unchanged.
const QString kTricky = u("王\"小'明\\ 運 ' or 1=1 #\r\n第二行");
// Longer than the 255 characters an Access text column can hold, so a cut value would show.
const QString kRule = u("规").repeated(150) + QString("r").repeated(150);  // 300 characters
// 33 times 12 characters and 4 more make 400.
const QString kFormula = QString("(cj1+cj2)/2+").repeated(33) + "cj3+";     // 400 characters

QString shipped_template() { return model::program_data_path(catalogue::LocalDatabaseTemplate::file_name); }

// A table of the file as column name -> value, one map per row.
using FileRow = std::map<QString, std::optional<QString>>;
// The first exported row holds the column names, so a table without data gives an empty list. A
// value that is NULL in the file arrives as nullopt.
std::vector<FileRow> file_rows(const QString& path, const QString& table) {
    const auto rows = mdbtools::export_rows(path, table);
    std::vector<FileRow> out;
    for (size_t r = 1; r < rows.size(); ++r) {
        FileRow row;
        for (size_t c = 0; c < rows[0].size(); ++c) row[*rows[0][c]] = rows[r][c];
        out.push_back(row);
    }
    return out;
}

// The one row whose column holds the value.
FileRow find_row(const std::vector<FileRow>& rows, const QString& column, const QString& value) {
    // Stops at the first match, so the value has to be unique in the column. A NULL never matches,
    // and a column name the table lacks makes at() throw.
    for (const FileRow& r : rows)
        if (r.at(column) == value) return r;
    ADD_FAILURE() << "no row with " << column.toStdString() << " = " << value.toStdString();
    return {};
}

// The database is made once for the suite; each test starts from freshly seeded tables, so changes
// made by one do not reach the next.
class AccessExportTest : public DatabaseFixture {
protected:
    static void SetUpTestSuite() { make_database("access_export"); }

    void SetUp() override {
        DatabaseFixture::SetUp();
        reset_data();
    }

    void reset_data() {
        // Only the five source tables of the export are emptied. If a delete fails, the ASSERT
        // returns before seed(), which would otherwise run into the rows left over.
        for (const db::Statement& st : {db::Statement("delete from wq_yhb"), db::Statement("delete from wq_mxlb"),
                                        db::Statement("delete from wq_mxxm"), db::Statement("delete from wq_bmxxb"),
                                        db::Statement("delete from wq_xsbm")})
            ASSERT_TRUE(session.execute(st));
        seed();
    }

    // Accounts of every type ("admin" among them, one with an old plain
    // password), an enabled category with two items, two forms and three
    // entries, and a disabled category with one of each.
    void seed() {
        // The odd minutes and seconds show whether the whole time reaches the file, not just the
        // date.
        const QDateTime applied(QDate(2026, 3, 1), QTime(9, 30, 5));
        // The one account the export leaves out, which makes four of the five.
        insert_row(session, "wq_yhb", {{"yhm", "admin"}, {"mm", model::hash_password("admin123")}, {"yhlx", "3"}});
        insert_row(session, "wq_yhb",
                   {{"yhm", "xuexiao1"}, {"mm", model::hash_password("pw1")}, {"yhlx", "1"}, {"xm", kTricky},
                    {"xb", u("男")}, {"gzdw", u("第一实验小学")}, {"sfsh", "Y"}, {"sqrq", applied}, {"bz", kTricky}});
        // Its password is stored as plain text: the file must hold a hash of it, while the
        // server's row stays as it is.
        insert_row(session, "wq_yhb",
                   {{"yhm", "xuexiao2"}, {"mm", "old-plain"}, {"yhlx", "1"}, {"gzdw", u("育才中学")},
                    {"sqrq", applied}, {"dlrq", QDateTime(QDate(2026, 3, 2), QTime(10, 0))}});
        insert_row(session, "wq_yhb", {{"yhm", "caipan1"}, {"mm", model::hash_password("pw")}, {"yhlx", "2"}});
        insert_row(session, "wq_yhb", {{"yhm", "chaoji1"}, {"mm", model::hash_password("pw")}, {"yhlx", "3"}});

        // The category has a start but no end date, so one row covers both a written date and a
        // NULL one.
        insert_row(session, "wq_mxlb",
                   {{"lbdm", "A"}, {"lbmc", u("少儿科技模型竞赛")}, {"sfqy", "Y"},
                    {"qsrq", QDateTime(QDate(2019, 3, 5), QTime(8, 7, 0))}, {"jsrq", db::null_date_time()},
                    {"zdxzxm", 2}, {"scrq", applied}});
        insert_row(session, "wq_mxlb", {{"lbdm", "B"}, {"lbmc", u("停用类别")}, {"sfqy", "N"}, {"scrq", applied}});

        // The long texts go into bz, cjbt and cjgs. 0.1 has no exact binary form, so it shows
        // whether a double survives the way through the file.
        insert_row(session, "wq_mxxm",
                   {{"lbdm", "A"}, {"lbmc", u("少儿科技模型竞赛")}, {"mxxm", "01"}, {"xmmc", u("航模")},
                    {"xmdyzb", 3}, {"bz", kRule}, {"cjs", 3}, {"lc", 2}, {"lrfs", 3}, {"cjbt", kRule},
                    {"cjgs", kFormula}, {"pmfs", "cj11 DESC"}, {"jjbl1", 12.5}, {"jjbl2", 0.1}, {"jjbl3", 10.0},
                    {"sftt", "Y"}, {"hhtt", 3}, {"boytt", 2}, {"girltt", 1}, {"ljxzxm", "Y"}, {"user2", kTricky}});
        insert_row(session, "wq_mxxm", {{"lbdm", "A"}, {"mxxm", "02"}, {"xmmc", u("车模")}, {"bz", u("规则二")}});
        insert_row(session, "wq_mxxm", {{"lbdm", "B"}, {"mxxm", "09"}, {"xmmc", u("停用项目")}});

        // The eight lodging counts are 1 to 8, all different, so that two swapped columns are
        // noticed.
        insert_row(session, "wq_bmxxb",
                   {{"yhm", "xuexiao1"}, {"xx", u("第一实验小学")}, {"mxlb", "A"}, {"zb", 1}, {"yjcsrs", 10},
                    {"csrs", 2}, {"ldxm", kTricky}, {"ldbzsrs", 1}, {"ldbzsts", 2}, {"ldgzsrs", 3}, {"ldgzsts", 4},
                    {"xsbzsrs", 5}, {"xsbzsts", 6}, {"xsgzsrs", 7}, {"xsgzsts", 8}, {"dddw", u("定点一")},
                    {"user5", "Y"}, {"user6", 3}});
        insert_row(session, "wq_bmxxb", {{"yhm", "xuexiao2"}, {"mxlb", "A"}, {"zb", 2}, {"user3", 7}});
        // A second form of the same school, but for the disabled category. It must stay out, which
        // also keeps xuexiao1 unique among the exported forms.
        insert_row(session, "wq_bmxxb", {{"yhm", "xuexiao1"}, {"mxlb", "B"}, {"zb", 1}});

        // S1 enters two items and S2 one, three exported entries in all; S3 belongs to the
        // disabled category. The plate "0001" must keep its leading zeros.
        entry("xuexiao1", "A", "01", "S1", QVariant());
        entry("xuexiao1", "A", "02", "S1", "0001");
        entry("xuexiao2", "A", "01", "S2", QVariant());
        entry("xuexiao1", "B", "09", "S3", QVariant());
    }

    void entry(const QString& school, const QString& category, const QString& item, const QString& number,
               const QVariant& plate) {
        // A null plate is stored as SQL NULL, not as an empty text, so the test can tell that NULL
        // is carried over.
        insert_row(session, "wq_xsbm",
                   {{"yhm", school}, {"xsxm", kTricky}, {"xb", u("女")}, {"sfzh", number}, {"zb", 1},
                    {"lbdm", category}, {"mxxm", item}, {"xmpl", u("备注")}, {"fdy", u("辅导员")},
                    {"user1", plate.isNull() ? db::Value() : db::Value(plate.toString())}, {"user3", 1},
                    {"user4", 4}});
    }

    // Without further arguments this is the export as the program runs it; the outcome cases
    // replace the template or the password.
    AccessExportResult run(const QString& path, const QString& template_file = shipped_template(),
                           const QString& password = model::local_database_password()) {
        return export_to_local_database(session, path, template_file, password);
    }

    QTemporaryDir dir;
};

// The 12 records are 4 accounts, 1 category, 2 items, 2 forms and 3 entries. What belongs to the
// disabled category is missing from each of these tables.
TEST_F(AccessExportTest, WritesEveryExportedColumnOfTheEnabledData) {
    const QString path = dir.filePath(u("本地.mdb"));
    const AccessExportResult result = run(path);
    EXPECT_EQ(result.message(), u("导出12记录成功！"));
    EXPECT_EQ(mdbtools::tables(path), kTables);
    const std::vector<int> counts{4, 1, 2, 2, 3, 0, 0};
    int sum = 0;
    for (int i = 0; i < kTables.size(); ++i) {
        EXPECT_EQ(mdbtools::count(path, kTables[i]), counts[i]) << kTables[i].toStdString();
        sum += counts[i];
    }
    // The total counts the rows that are in the file, so it must equal the sum read back by
    // mdbtools.
    EXPECT_EQ(result.total_written(), sum);

    // Accounts: no "admin", judges and super users present, hashes that
    // verify (also the one stored as an old plain password), NULL stays NULL.
    const auto accounts = file_rows(path, "bd_yhb");
    QStringList names;
    for (const FileRow& r : accounts) names << *r.at("yhm");
    names.sort();
    EXPECT_EQ(names, (QStringList{"caipan1", "chaoji1", "xuexiao1", "xuexiao2"}));
    const FileRow school1 = find_row(accounts, "yhm", "xuexiao1");
    EXPECT_EQ(school1.at("xm"), kTricky);
    EXPECT_EQ(school1.at("bz"), kTricky);
    EXPECT_EQ(school1.at("xb"), u("男"));
    EXPECT_EQ(school1.at("sqrq"), "2026-03-01 09:30:05");
    EXPECT_EQ(school1.at("dlrq"), std::nullopt);
    EXPECT_EQ(school1.at("hzcp1"), std::nullopt);
    // The stored hash is checked through verify_password() and not by its text, so the test does
    // not depend on how the hash looks.
    EXPECT_EQ(model::verify_password("pw1", school1.at("mm").value_or("")), model::PasswordCheck::Match);
    const FileRow school2 = find_row(accounts, "yhm", "xuexiao2");
    EXPECT_TRUE(model::is_password_hash(school2.at("mm").value_or("")));
    EXPECT_EQ(model::verify_password("old-plain", school2.at("mm").value_or("")), model::PasswordCheck::Match);
    EXPECT_EQ(school2.at("dlrq"), "2026-03-02 10:00:00");
    // The server's row keeps what it held.
    db::Rows stored = query("select mm from wq_yhb where yhm='xuexiao2'");
    // Hashing the plain password for the file must not write back to the server.
    EXPECT_EQ(stored.text("mm"), "old-plain");

    const auto categories = file_rows(path, "bd_mxlb");
    ASSERT_EQ(categories.size(), 1u);
    // Comparing the whole map also fixes the set of columns: an extra or missing one fails, and
    // scrq of the source table is not among them.
    EXPECT_EQ(categories[0], (FileRow{{"lbdm", "A"},
                                      {"lbmc", u("少儿科技模型竞赛")},
                                      {"sfqy", "Y"},
                                      {"qsrq", "2019-03-05 08:07:00"},
                                      {"jsrq", std::nullopt},
                                      {"zdxzxm", "2"}}));

    const auto items = file_rows(path, "bd_mxxm");
    const FileRow item = find_row(items, "mxxm", "01");
    EXPECT_EQ(item.at("bz"), kRule);
    EXPECT_EQ(item.at("cjbt"), kRule);
    EXPECT_EQ(item.at("cjgs"), kFormula);
    EXPECT_EQ(item.at("pmfs"), "cj11 DESC");
    EXPECT_EQ(item.at("xmdyzb"), "3");
    EXPECT_EQ(item.at("lrfs"), "3");
    // Compared as numbers, because the text form of a double in the mdb-export output may differ
    // from the one written here.
    EXPECT_EQ(item.at("jjbl1")->toDouble(), 12.5);
    EXPECT_EQ(item.at("jjbl2")->toDouble(), 0.1);
    EXPECT_EQ(item.at("jjbl3")->toDouble(), 10.0);
    EXPECT_EQ(item.at("girltt"), "1");
    EXPECT_EQ(item.at("user1"), std::nullopt);
    EXPECT_EQ(item.at("user2"), kTricky);
    EXPECT_EQ(find_row(items, "mxxm", "02").at("bz"), u("规则二"));

    const auto forms = file_rows(path, "bd_bmxxb");
    const FileRow form1 = find_row(forms, "yhm", "xuexiao1");
    EXPECT_EQ(form1.at("ldxm"), kTricky);
    const QStringList lodging{"ldbzsrs", "ldbzsts", "ldgzsrs", "ldgzsts", "xsbzsrs", "xsbzsts", "xsgzsrs", "xsgzsts"};
    // The names stand in the order in which seed() gave out 1 to 8.
    for (int i = 0; i < lodging.size(); ++i) EXPECT_EQ(form1.at(lodging[i]), QString::number(i + 1));
    EXPECT_EQ(form1.at("user3"), std::nullopt);
    EXPECT_EQ(form1.at("user5"), "Y");
    EXPECT_EQ(form1.at("user6"), "3");
    EXPECT_EQ(form1.at("dddw"), u("定点一"));
    EXPECT_EQ(find_row(forms, "yhm", "xuexiao2").at("user3"), "7");

    const auto entries = file_rows(path, "bd_xsbm");
    for (const FileRow& r : entries) {
        EXPECT_EQ(r.at("lbdm"), "A");
        EXPECT_EQ(r.at("xsxm"), kTricky);
    }
    // mdb-export shows an empty text (tzbz) like NULL.
    const FileRow plated = find_row(entries, "user1", "0001");
    // A comparison of the whole row again, so every column of the entries table is covered once.
    EXPECT_EQ(plated,
              (FileRow{{"yhm", "xuexiao1"}, {"xsxm", kTricky}, {"xb", u("女")}, {"sfzh", "S1"}, {"zb", "1"},
                       {"lbdm", "A"}, {"mxxm", "02"}, {"xmpl", u("备注")}, {"tzbz", std::nullopt}, {"fdy", u("辅导员")},
                       {"user1", "0001"}, {"user2", std::nullopt}, {"user3", "1"}, {"user4", "4"}}));
    EXPECT_EQ(find_row(entries, "sfzh", "S2").at("user1"), std::nullopt);
}

// What the export reports for the data it found and what went wrong.
TEST_F(AccessExportTest, OutcomesAsTheUserSeesThem) {
    // A template whose entry names take two characters: every entry insert fails.
    const QString narrow = dir.filePath("narrow.mdb");
    {
        // A copy of the program's own table layout with a single limit changed, so nothing but the
        // entry names can be refused. kTricky is far longer than two characters.
        auto tables = catalogue::LocalDatabaseTemplate::tables();
        for (auto& t : tables)
            if (t.name == "bd_xsbm") t.columns[1].max_chars = 2;
        jet::Database db;
        ASSERT_TRUE(db.create(narrow, "narrow-pw", tables)) << db.error().toStdString();
        // Closed before the cases use the file as their template.
        db.close();
    }
    // Each case has a path name of its own, because the files of earlier cases stay in the folder
    // and are told apart by name.
    struct Case {
        const char* name;
        std::function<void(db::Session&)> change;  // applied to the seeded data
        QString template_file;
        QString password;
        QString path_name;
        QString message;
        std::vector<int> counts;  // of the five tables; empty: no file, or the bare template
    };
    const QString pw = model::local_database_password();
    // Success needs rows in all five tables. With no entries the file is still delivered with 4,
    // 1, 2, 2 and 0 rows, yet the message is the failure text. A wrong password leaves the bare
    // template, five times 0. A failed query, a missing template or a path that cannot be written
    // leaves no file.
    const std::vector<Case> cases{
        {"everything", {}, shipped_template(), pw, "a.mdb", u("导出12记录成功！"), {4, 1, 2, 2, 3}},
        {"no entries", [](db::Session& s) { s.execute("delete from wq_xsbm"); }, shipped_template(), pw, "b.mdb",
         kFailed, {4, 1, 2, 2, 0}},
        {"no enabled category", [](db::Session& s) { s.execute("update wq_mxlb set sfqy='N'"); }, shipped_template(),
         pw, "c.mdb", kFailed, {4, 0, 0, 0, 0}},
        {"entry inserts refused", {}, narrow, "narrow-pw", "d.mdb", kFailed, {4, 1, 2, 2, 0}},
        // A file short of what the server holds is never delivered.
        {"forms query fails",
         [](db::Session& s) { s.execute("rename table wq_bmxxb to wq_bmxxb_away"); }, shipped_template(), pw,
         "e.mdb", kUnreachable, {}},
        {"accounts query fails", [](db::Session& s) { s.execute("rename table wq_yhb to wq_yhb_away"); },
         shipped_template(), pw, "f.mdb", kUnreachable, {}},
        {"wrong password", {}, shipped_template(), pw + "x", "g.mdb", kFailed, {0, 0, 0, 0, 0}},
        {"template missing", {}, dir.filePath("none.mdb"), pw, "h.mdb", kFailed, {}},
        {"unwritable path", {}, shipped_template(), pw, "no/such/dir/i.mdb", kFailed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before the change, so that no case sees what the one before it did to the data.
        reset_data();
        if (c.change) c.change(session);
        const QString path = dir.filePath(c.path_name);
        const AccessExportResult result = run(path, c.template_file, c.password);
        // Gives the tables their names back, since the next reset_data() deletes from them. In
        // cases that renamed nothing these statements fail, and their result is not looked at.
        session.execute("rename table wq_bmxxb_away to wq_bmxxb");
        session.execute("rename table wq_yhb_away to wq_yhb");

        EXPECT_EQ(result.message(), c.message);
        // Nothing but the file itself is left in the folder.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeAll("narrow.mdb");
        for (const Case& done : cases) {
            // Only the files of earlier cases are taken off the list. Stopping at the current one,
            // found by its address in the vector, leaves its own file to be compared.
            if (&done == &c) break;
            left.removeAll(done.path_name);
        }
        EXPECT_EQ(left, c.counts.empty() ? QStringList() : QStringList{c.path_name});
        if (c.counts.empty()) {
            EXPECT_FALSE(QFileInfo::exists(path));
            // Without a file there is nothing to count.
            continue;
        }
        int sum = 0;
        for (int i = 0; i < kFilled.size(); ++i) {
            EXPECT_EQ(mdbtools::count(path, kFilled[i]), c.counts[i]) << kFilled[i].toStdString();
            // The result must report per table what is really in the file, also in the cases that
            // end with the failure message.
            EXPECT_EQ(result.written[i], c.counts[i]) << kFilled[i].toStdString();
            sum += c.counts[i];
        }
        if (result.succeeded()) {
            // Links the number in the message to the rows counted in the file.
            EXPECT_EQ(result.message(), u("导出%1记录成功！").arg(sum));
        }
    }
}

// The old file is 4 MB of filler, larger than the export. A file written over it without being cut
// would keep the old tail, which the size check at the end would show.
TEST_F(AccessExportTest, ExportingAgainLeavesOnlyTheNewContent) {
    const QString path = dir.filePath("again.mdb");
    // Something larger than the template was there first.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4 << 20, 'x'));
    }
    ASSERT_TRUE(run(path).succeeded());
    ASSERT_EQ(mdbtools::count(path, "bd_xsbm"), 3);

    // S1 has two entries, so 12 records become 10 and one exported entry is left. The entry of S3
    // remains on the server but is not counted.
    session.execute("delete from wq_xsbm where sfzh='S1'");
    const AccessExportResult again = run(path);
    EXPECT_EQ(again.message(), u("导出10记录成功！"));
    EXPECT_EQ(mdbtools::count(path, "bd_xsbm"), 1);
    EXPECT_EQ(mdbtools::count(path, "bd_yhb"), 4);
    EXPECT_LT(QFileInfo(path).size(), 4 << 20);
}

// The file holds every account's password hash: only its owner may read it,
// also where it replaces a file anyone could read. A read of the server that
// fails leaves the file that was there as it was and says so.
TEST_F(AccessExportTest, TheFileIsTheOwnersOnlyAndAFailedReadLeavesTheOlderFile) {
    const QString path = dir.filePath("own.mdb");
    // Returns the permission bits only, without the file type that st_mode also carries.
    auto mode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return st.st_mode & 07777;
    };
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    // Set explicitly, so that the starting mode does not depend on the umask of the test run.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_TRUE(run(path).succeeded());
    EXPECT_EQ(mode(), 0600u);
    ASSERT_EQ(mdbtools::count(path, "bd_xsbm"), 3);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The exact bytes are kept, because a rewritten file with equal rows would not count as left
    // alone.
    const QByteArray before = written.readAll();
    written.close();

    // The last source fails, after four tables went into the copy.
    testing_support::RecordingSeams seams;
    // The click handler takes no session as argument; it works on the global connection, which is
    // opened here on the test's database.
    ASSERT_TRUE(g_db.connect(*settings_));
    // The entries are the last table read, so the failure comes as late as possible, when most of
    // the copy is already filled.
    ASSERT_TRUE(session.execute("rename table wq_xsbm to wq_xsbm_away"));
    seams.file_names.push_back(path);
    catalogue::on_export_to_access_clicked();
    // Renamed back before the checks: a failing ASSERT would otherwise leave the table away, and
    // the next reset_data() would fail on it.
    ASSERT_TRUE(session.execute("rename table wq_xsbm_away to wq_xsbm"));
    g_db.close();
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].text, kUnreachable);
    EXPECT_EQ(seams.messages[0].icon, ui::Icon::Error);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before);
    EXPECT_EQ(mode(), 0600u);
    // The unfinished copy must be gone as well, not only kept out of the target path.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"own.mdb"});
}

// The button on the rights-management page: its save dialog, the file, the
// message; cancel writes nothing.
TEST_F(AccessExportTest, ButtonOnTheRightsManagementPage) {
    testing_support::RecordingSeams seams;
    ASSERT_TRUE(g_db.connect(*settings_));
    RightsManagementPage page;
    auto* button = page.findChild<QPushButton*>(u("超级按钮15"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), u("导出到本地数据库"));
    EXPECT_TRUE(page.findChild<QWidget*>("DataManagementGroup"));

    // No file name is queued, which the seams answer as a cancelled dialog. The filter recorded
    // below proves that the dialog was asked for all the same.
    button->click();  // cancelled
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(seams.file_filters, QStringList{"*.mdb"});

    const QString path = dir.filePath("button.mdb");
    seams.file_names.push_back(path);
    button->click();
    EXPECT_EQ(seams.message_texts(), QStringList{u("导出12记录成功！")});
    EXPECT_EQ(mdbtools::count(path, "bd_mxxm"), 2);
    // Only the second click left a file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"button.mdb"});
    g_db.close();
}

}  // namespace

namespace {

// The demo data reaches the file: every table holds as many rows as its
// source, and the message says so.
class AccessExportDemoTest : public DatabaseFixture {
protected:
    // Loads the demo data once for the suite; the test only reads it.
    static void SetUpTestSuite() {
        make_database("access_export_demo");
        testing_support::load_demo_data(*settings_);
    }
};

TEST_F(AccessExportDemoTest, EveryTableHoldsItsSourceRows) {
    QTemporaryDir dir;
    const QString path = dir.filePath("demo.mdb");
    const AccessExportResult result =
        export_to_local_database(session, path, shipped_template(), model::local_database_password());
    // The same conditions the export applies, counted on the server: every account but "admin",
    // and of the other tables only rows whose category is enabled. The expected numbers follow the
    // demo data, so a change there needs no change here.
    const std::vector<qint64> sources{
        query("select count(*) from wq_yhb where yhm<>'admin'").integer(0),
        query("select count(*) from wq_mxlb where sfqy='Y'").integer(0),
        query("select count(*) from wq_mxlb,wq_mxxm where wq_mxlb.lbdm=wq_mxxm.lbdm and sfqy='Y'").integer(0),
        query("select count(*) from wq_mxlb,wq_bmxxb where wq_mxlb.lbdm=wq_bmxxb.mxlb and sfqy='Y'").integer(0),
        query("select count(*) from wq_mxlb,wq_xsbm where wq_mxlb.lbdm=wq_xsbm.lbdm and sfqy='Y'").integer(0)};
    bool every_table = true;
    for (int i = 0; i < kFilled.size(); ++i) {
        EXPECT_EQ(mdbtools::count(path, kFilled[i]), sources[i]) << kFilled[i].toStdString();
        // One empty source is enough to turn the message into the failure text, so this decides
        // which of the two is expected at the end.
        every_table = every_table && sources[i] > 0;
    }
    // Guards against a test that passes on empty data: there must be accounts and items to export.
    EXPECT_GT(sources[0], 0);
    EXPECT_GT(sources[2], 0);
    EXPECT_EQ(result.message(), every_table ? u("导出%1记录成功！").arg(result.total_written()) : kFailed);
}

}  // namespace

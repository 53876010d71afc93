// The demo data set loads under the strict sql_mode on top of the schema and
// holds what its header promises: the documented accounts log in with their
// passwords, registration is open, the unit link is found the way the main
// window looks for it.

#include "database_fixture.h"
#include "model/code_tables.h"
#include "model/login_state.h"
#include "model/password.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

// The path is relative to QELVANT_SOURCE_DIR, a string literal fixed when the test is built, so
// the working directory does not matter. An unreadable file throws, which fails the calling test,
// instead of returning empty bytes that would look like a header without accounts.
QByteArray read_source(const char* path) {
    QFile f(QStringLiteral(QELVANT_SOURCE_DIR "/") + path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("cannot read ") + path);
    return f.readAll();
}

// One loaded database serves the whole suite. The tests only run selects on it, so they can run in
// any order; a test that wrote to it would change what the later ones see.
class DemoDataTest : public DatabaseFixture {
protected:
    // make_database has to come first, because it fills settings_, which load_demo_data is then
    // given by dereference.
    static void SetUpTestSuite() {
        make_database("demo_data");
        testing_support::load_demo_data(*settings_);
    }
};

// type_name is the label as the header prints it, not the stored code; the test turns the code
// into a label before comparing.
struct DocumentedAccount {
    QString name, password, type_name;
};

// The account lines of the header comment ("--   name  password  type  ...").
std::vector<DocumentedAccount> documented_accounts() {
    std::vector<DocumentedAccount> out;
    // Name and password are runs of non-blank characters, so neither may contain a space, and the
    // type must be one of the three labels with white space after it. A line "--  abc  pw1  单位用户
    // note" gives abc, pw1 and 单位用户; header lines of another shape do not match and are passed
    // over.
    QRegularExpression line(QStringLiteral("^--\\s+(\\S+)\\s+(\\S+)\\s+(单位用户|裁判用户|超级用户)\\s"));
    for (const QString& l : QString::fromUtf8(read_source("schema/demo.sql")).split('\n')) {
        // The header ends at the first line without a leading "--", blank lines included, so
        // comments further down in the script are never taken for accounts.
        if (!l.startsWith("--")) break;
        auto m = line.match(l);
        if (m.hasMatch()) out.push_back({m.captured(1), m.captured(2), m.captured(3)});
    }
    return out;
}

TEST_F(DemoDataTest, LoadsUnderTheStrictMode) {
    // run_sql_script would have failed the suite's set-up otherwise; the mode
    // it ran under is the server's.
    db::Rows mode = query("select @@global.sql_mode as m");
    EXPECT_TRUE(mode.text("m").contains("STRICT_TRANS_TABLES"));
    EXPECT_TRUE(mode.text("m").contains("NO_ZERO_DATE"));
}

TEST_F(DemoDataTest, DocumentedAccountsMatchTheirStoredHashesAndTypes) {
    auto accounts = documented_accounts();
    // Stops here if the header no longer parses as expected; with an empty list the loop below
    // would check nothing and pass.
    ASSERT_EQ(accounts.size(), 7u);
    std::set<QString> types;
    for (const auto& a : accounts) {
        SCOPED_TRACE(a.name.toStdString());
        db::Rows row = query(db::Statement("select mm, yhlx, sfsh, gzdw from wq_yhb where yhm=?", {a.name}));
        ASSERT_EQ(row.row_count(), 1);
        EXPECT_TRUE(model::is_password_hash(row.text("mm")));
        EXPECT_EQ(model::verify_password(a.password, row.text("mm")), model::PasswordCheck::Match);
        // The near miss shows that the check can refuse: a verify_password that accepted
        // everything would pass the line above.
        EXPECT_EQ(model::verify_password(a.password + "x", row.text("mm")), model::PasswordCheck::Mismatch);
        EXPECT_EQ(model::user_type::name_of(row.text("yhlx")), a.type_name);
        // Type code and audit flag are joined, so type 1 with flag N becomes "1N". The set folds
        // accounts of the same kind together, which is how seven accounts come down to the four
        // combinations expected below.
        types.insert(row.text("yhlx") + row.text("sfsh"));
    }
    // Each documented name was found once above, so equal totals mean that the table has no
    // account the header leaves out, as long as the header's names differ.
    EXPECT_EQ(query("select count(*) as n from wq_yhb").integer("n"), qint64(accounts.size()));
    // A super user, a judge, audited school accounts and one waiting for audit.
    EXPECT_EQ(types, (std::set<QString>{"3Y", "2Y", "1Y", "1N"}));
    db::Rows admin = query("select yhlx from wq_yhb where yhm='admin'");
    EXPECT_EQ(admin.text("yhlx"), model::user_type::kSuper);
}

TEST_F(DemoDataTest, SettingsVersionAndOpenRegistration) {
    // The server evaluates open_now against its own clock, with both bounds exclusive, so the
    // result depends on the day the test runs and the data's period must cover it.
    db::Rows s = query(
        "select ckbt, yhsq, yhdl, mxbmrs, bz, bmkqsj < now() and now() < bmgbsj as open_now "
        "from wq_qxsz where ID='123456'");
    ASSERT_EQ(s.row_count(), 1);
    EXPECT_FALSE(s.text("ckbt").isEmpty());
    EXPECT_EQ(s.text("yhsq"), "Y");
    EXPECT_EQ(s.text("yhdl"), "Y");
    EXPECT_GT(s.integer("mxbmrs"), 0);
    EXPECT_EQ(s.integer("open_now"), 1);
    EXPECT_TRUE(s.text("bz").isEmpty() || s.text("bz").startsWith("https://"));

    db::Rows v = query("select bbh from wq_bbb");
    ASSERT_EQ(v.row_count(), 1);
    // The stored version must equal the program's constant, so changing one without the other
    // fails here.
    EXPECT_EQ(v.text("bbh"), model::kProgramVersion);

    // An enabled category whose own period covers today.
    db::Rows c = query(
        "select count(*) as n from wq_mxlb where sfqy='Y' and date(qsrq) <= date(now()) and date(now()) <= date(jsrq)");
    // The query strips the time with date() on both sides, so the first and the last day of the
    // period both count as inside.
    EXPECT_GE(c.integer("n"), 1);
}

TEST_F(DemoDataTest, TheUnitIsFoundByItsAccountsLinkAndHostsTheCategory) {
    // The link is the account's gzdw and yhm joined by "|" and stored in user2 of the unit: gzdw A
    // with yhm b is found as "A|b". The query picks the audited school account that has such a
    // unit, and there must be exactly one.
    db::Rows school = query(
        "select yhm, gzdw from wq_yhb where yhlx='1' and sfsh='Y' and exists "
        "(select 1 from wq_dddw where user2=concat(wq_yhb.gzdw,'|',wq_yhb.yhm))");
    ASSERT_EQ(school.row_count(), 1);
    db::Rows unit = query(db::Statement("select dwmc from wq_dddw where user2=?",
                                        {school.text("gzdw") + "|" + school.text("yhm")}));
    ASSERT_EQ(unit.row_count(), 1);
    // In this join mxlb is the category column of wq_mxjsdw, matched to lbdm of wq_mxlb. One row
    // means that the unit is listed for exactly one enabled category.
    db::Rows venue = query(db::Statement(
        "select qzcs from wq_mxjsdw, wq_mxlb where mxlb=lbdm and sfqy='Y' and dddw=?", {unit.text("dwmc")}));
    ASSERT_EQ(venue.row_count(), 1);
    EXPECT_EQ(venue.text("qzcs"), "Y");
}

TEST_F(DemoDataTest, GroupPairsCoverEveryRecognisedValue) {
    std::set<std::pair<qint64, qint64>> expected;
    // Group codes act as bits of the syzb value. With codes 1 and 2 in the table, the value 3
    // yields the pairs (1,3) and (2,3), while the value 2 yields only (2,2).
    for (qint64 v : model::applicable_groups::recognised_values())
        for (const auto& g : model::group_code::table().entries())
            if (v & g.code) expected.insert({g.code, v});
    db::Rows rows = query("select zbdm, syzb from wq_zbb");
    std::set<std::pair<qint64, qint64>> actual;
    for (const db::Row& r : rows) actual.insert({r.integer("zbdm"), r.integer("syzb")});
    // Comparing whole sets catches a missing pair as well as one that the model does not know.
    EXPECT_EQ(actual, expected);
}

TEST_F(DemoDataTest, ItemsAreOpenToRecognisedGroupsAndScoredOnesAreComplete) {
    db::Rows items = query("select mxxm, xmdyzb, cjtjf, cjs, cjbt, cjgs, pmfs, sftt, hhtt from wq_mxxm order by mxxm");
    ASSERT_GE(items.row_count(), 4);
    int scored = 0, unscored = 0, teams = 0;
    for (const db::Row& item : items) {
        SCOPED_TRACE(item.text("mxxm").toStdString());
        EXPECT_TRUE(model::applicable_groups::is_recognised(item.integer("xmdyzb")));
        if (item.text("cjtjf") == "Y") {
            ++scored;
            EXPECT_GE(item.integer("cjs"), 1);
            EXPECT_LE(item.integer("cjs"), 10);
            // One raw title per raw score before the "|", one composite title
            // per formula piece after it.
            QStringList titles = item.text("cjbt").split('|');
            // Both halves are indexed below, so any other number of pieces has to stop the test
            // here. With cjs 2, a cjbt of "a,b|c,d" fits a cjgs of "f|g": two raw titles, then two
            // composite titles for two formula pieces.
            ASSERT_EQ(titles.size(), 2);
            EXPECT_EQ(titles[0].split(',').size(), item.integer("cjs"));
            EXPECT_EQ(titles[1].split(',').size(), item.text("cjgs").split('|').size());
            EXPECT_FALSE(item.text("pmfs").isEmpty());
            if (item.text("sftt") == "Y") {
                ++teams;
                EXPECT_GT(item.integer("hhtt"), 0);
            }
        } else {
            ++unscored;
            EXPECT_EQ(item.integer("cjs"), 0);
        }
    }
    EXPECT_GE(scored, 2);
    EXPECT_GE(unscored, 1);
    // Team items are counted only among the scored ones, and there must be exactly one.
    EXPECT_EQ(teams, 1);
}

TEST_F(DemoDataTest, ScoredItemsHaveSavedResultsOfRegisteredEntries) {
    // Every score record belongs to an entry of a school registered for the category.
    EXPECT_EQ(query("select count(*) as n from wq_cjb where not exists (select 1 from wq_xsbm, wq_bmxxb "
                    "where wq_xsbm.yhm=wq_cjb.yhm and wq_xsbm.sfzh=wq_cjb.sfzh and wq_xsbm.lbdm=wq_cjb.lbdm "
                    "and wq_xsbm.mxxm=wq_cjb.mxxm and wq_bmxxb.yhm=wq_cjb.yhm and wq_bmxxb.mxlb=wq_cjb.lbdm)")
                  .integer("n"),
              0);
    // Lists scored items without a single saved row; an item whose score rows all have sfyx 'N' is
    // listed too.
    db::Rows unsaved = query("select mxxm from wq_mxxm where cjtjf='Y' and not exists (select 1 from wq_cjb "
                             "where wq_cjb.lbdm=wq_mxxm.lbdm and wq_cjb.mxxm=wq_mxxm.mxxm and sfyx='Y')");
    EXPECT_EQ(unsaved.row_count(), 0) << unsaved.text("mxxm").toStdString();
    EXPECT_GT(query("select count(*) as n from wq_cjb where ttmch<>0").integer("n"), 0);
    // The forms' stored counts are their entries' counts.
    EXPECT_EQ(query("select count(*) as n from wq_bmxxb where csrs<>(select count(distinct sfzh) from wq_xsbm "
                    "where wq_xsbm.yhm=wq_bmxxb.yhm and wq_xsbm.lbdm=wq_bmxxb.mxlb) or user6<>(select count(*) "
                    "from wq_xsbm where wq_xsbm.yhm=wq_bmxxb.yhm and wq_xsbm.lbdm=wq_bmxxb.mxlb)")
                  .integer("n"),
              0);
}

// The registration order check in the middle works per account and category: three participants
// must run from 0 to 2, and a participant whose entries carry two different numbers adds an extra
// (sfzh, user3) pair, which breaks the equality of the counts.
TEST_F(DemoDataTest, ARegistrationFillsTwoGridPagesWithEntriesOpenToItsGroup) {
    db::Rows form = query(
        "select b.yhm, b.zb, b.csrs, b.user6, b.mxlb from wq_bmxxb b, wq_yhb a "
        "where a.yhm=b.yhm and a.yhlx='1' and a.sfsh='Y' order by b.csrs desc limit 1");
    ASSERT_EQ(form.row_count(), 1);
    EXPECT_GT(form.integer("csrs"), 20);  // more than one page of 20
    EXPECT_LE(form.integer("csrs"), 40);
    // Every form's participants have one registration order each, from 0.
    EXPECT_EQ(query("select count(*) as n from (select yhm from wq_xsbm group by yhm, lbdm "
                    "having min(user3) <> 0 or max(user3) <> count(distinct sfzh) - 1 "
                    "or count(distinct sfzh) <> count(distinct sfzh, user3)) t")
                  .integer("n"),
              0);
    // Each entry's item is open to the form's group; remarks and partners
    // only where the item has those columns.
    db::Rows entries = query(db::Statement(
        "select m.xmdyzb, m.xmpl, m.tzbz, x.zb, x.xmpl as remark, x.tzbz as partner from wq_xsbm x, wq_mxxm m "
        "where m.lbdm=x.lbdm and m.mxxm=x.mxxm and x.yhm=?",
        {form.text("yhm")}));
    // Entries are selected by account alone while user6 belongs to one form, so this also requires
    // that the account has no entries in another category. An entry whose item is missing from
    // wq_mxxm drops out of the join and makes the count fall short.
    ASSERT_EQ(entries.row_count(), form.integer("user6"));
    int remarks = 0, partners = 0;
    for (const db::Row& e : entries) {
        EXPECT_EQ(e.integer("zb"), form.integer("zb"));
        EXPECT_TRUE(model::applicable_groups::contains_group(e.integer("xmdyzb"), form.integer("zb")));
        // xmpl and tzbz exist in both tables: in the item they are Y/N flags, in the entry they
        // hold the text itself. The aliases remark and partner keep the two apart.
        if (e.text("xmpl") != "Y") { EXPECT_EQ(e.text("remark"), ""); }
        if (e.text("tzbz") != "Y") { EXPECT_EQ(e.text("partner"), ""); }
        remarks += !e.text("remark").isEmpty();
        partners += !e.text("partner").isEmpty();
    }
    // Without at least one remark and one partner in the data, the two conditional checks in the
    // loop would prove nothing.
    EXPECT_GT(remarks, 0);
    EXPECT_GT(partners, 0);
}

TEST_F(DemoDataTest, NoticesKeepTheirLineBreaksAndFifthColumn) {
    db::Rows rows = query("select xh, bt, nr, sfxs from wq_xxb order by xh");
    ASSERT_EQ(rows.row_count(), 2);
    EXPECT_EQ(rows.integer("xh"), 1);
    // Read from the first row, the notice with xh 1; its line breaks must come back as CR LF
    // pairs.
    EXPECT_TRUE(rows.text("nr").contains("\r\n"));
    for (const db::Row& r : rows) EXPECT_EQ(r.text("sfxs"), "Y");
}

TEST_F(DemoDataTest, ScoreEntryHasEntriesForTheUnitAccountAndForTheJudge) {
    // The unit the account runs, as the main window finds it; the judge runs none.
    db::Rows unit = query(
        "select dwmc from wq_dddw, wq_yhb where yhm='xuexiao1' and user2=concat(gzdw,'|',yhm)");
    ASSERT_EQ(unit.row_count(), 1);
    EXPECT_EQ(query("select count(*) as n from wq_dddw, wq_yhb where yhm='caipan1' and user2=concat(gzdw,'|',yhm)")
                  .integer("n"),
              0);
    // The first pass takes the forms assigned to the unit found above, the second those with no
    // unit named, which is the judge's case.
    for (const QString& dddw : {unit.text("dwmc"), QString()}) {
        SCOPED_TRACE(dddw.toStdString());
        // The left join keeps entries that have no score row, and the key of wq_cjb allows at most
        // one per entry, so count(*) counts entries. sum() skips the NULL of a missing row: three
        // entries with Y, N and no row give entries 3 and saved 1.
        db::Rows scores = query(db::Statement(
            "select count(*) as entries, sum(wq_cjb.sfyx='Y') as saved "
            "from wq_xsbm join wq_bmxxb on wq_bmxxb.yhm=wq_xsbm.yhm and wq_bmxxb.mxlb=wq_xsbm.lbdm "
            "join wq_mxxm on wq_mxxm.lbdm=wq_xsbm.lbdm and wq_mxxm.mxxm=wq_xsbm.mxxm and wq_mxxm.cjtjf='Y' "
            "join wq_mxlb on wq_mxlb.lbdm=wq_xsbm.lbdm and wq_mxlb.sfqy='Y' "
            "left join wq_cjb on wq_cjb.yhm=wq_xsbm.yhm and wq_cjb.sfzh=wq_xsbm.sfzh "
            "and wq_cjb.lbdm=wq_xsbm.lbdm and wq_cjb.mxxm=wq_xsbm.mxxm where wq_bmxxb.dddw=?",
            {dddw}));
        EXPECT_GE(scores.integer("entries"), 3);
        EXPECT_GE(scores.integer("saved"), 1);
    }
    EXPECT_GE(query("select count(*) as n from wq_cjb where sfyx='N'").integer("n"), 1);
    // Stored counts agree with the entries.
    db::Rows forms = query(
        "select count(*) as n from wq_bmxxb where csrs <> (select count(distinct sfzh) from wq_xsbm "
        "where wq_xsbm.yhm=wq_bmxxb.yhm and wq_xsbm.lbdm=wq_bmxxb.mxlb) or user6 <> (select count(*) from wq_xsbm "
        "where wq_xsbm.yhm=wq_bmxxb.yhm and wq_xsbm.lbdm=wq_bmxxb.mxlb)");
    // csrs counts participants and user6 counts entries, so a pupil entered for two items adds 1
    // to the first and 2 to the second.
    EXPECT_EQ(forms.integer("n"), 0);
}

}  // namespace

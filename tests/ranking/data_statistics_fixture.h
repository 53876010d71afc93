/*
 * Tests drive the page through two sessions on one database: admin seeds rows and checks the
 * outcome, while g_db is the session connected for the page. A test adds its rows, sets the user
 * with log_in_as, calls open_page, makes choices through the choose helpers and then reads the
 * lists or the grid. The widget helpers search below page, so they need open_page first. Login and
 * page state are global, so they are reset on both sides of each test.
 */
#pragma once

// The data-statistics page on its own, on a fresh database: g_db connected
// to it, every table emptied before each test, messages, questions, file
// names and numbers answered by the recording seams.

#include "model/login_state.h"
#include "ranking/data_statistics_page.h"
#include "support/recording_seams.h"
#include "support/test_db.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace,
// where QString lives. With it, failures show readable text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace ranking_testing {

using namespace testing_support;

inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// School names that must travel through conditions and files unchanged.
inline const QString kSchoolA = u("甲'小学");
// The C++ escape stands for one backslash in the name.
inline const QString kSchoolB = u("乙\\中学");
inline const QString kSchoolC = u("運' or 1=1 #");

// Public, so that tables of cases can hold steps as lambdas.
class DataStatisticsFixture : public ::testing::Test {
public:
    // Must run before the first SetUp, which dereferences settings_. A suite calls it from its own
    // SetUpTestSuite with its own database name.
    static void make_database(const char* name) {
        settings_ = std::make_unique<db::ConnectionSettings>(fresh_database(name));
    }
    static void TearDownTestSuite() { settings_.reset(); }

    // The tables are emptied before g_db connects. A fatal failure here makes GoogleTest skip the
    // test body, so no test runs without its connections.
    void SetUp() override {
        ASSERT_TRUE(admin.connect(*settings_));
        empty_all_tables(admin);
        model::login_state = {};
        DataStatisticsPage::state = {};
        ASSERT_TRUE(g_db.connect(*settings_));
        ui::install_seams(&seams);
    }
    void TearDown() override {
        // The page goes first, while the session it works with is still open.
        page.reset();
        g_db.close();
        model::login_state = {};
        DataStatisticsPage::state = {};
    }

    // Call it before open_page, so that the load already sees this user.
    void log_in_as(const QString& type, const QString& unit = {}) {
        g_user_type = type;
        g_user_name = "me";
        g_user_designated_unit = unit;
    }

    // The widget is built once, but every call loads again, so a second call acts like coming back
    // to the same page.
    DataStatisticsPage& open_page() {
        if (!page) {
            page = std::make_unique<DataStatisticsPage>();
            page->resize(1010, 580);
            page->show();
        }
        page->load_data_statistics_page();
        return *page;
    }

    void category(const QString& code, const QString& name, const QString& enabled = "Y") {
        insert_row(admin, "wq_mxlb", {{"lbdm", code}, {"lbmc", name}, {"sfqy", enabled}});
    }
    void item(const QString& cat, const QString& code, const QString& name, int zsbms = 0, const QString& nnbl = "") {
        insert_row(admin, "wq_mxxm",
                   {{"lbdm", cat}, {"mxxm", code}, {"xmmc", name}, {"zsbms", zsbms}, {"nnbl", nnbl}});
    }
    // The address is built from the school name, so the quote in kSchoolA reaches a second column
    // as well.
    void form(const QString& yhm, const QString& cat, const QString& school, int zb, const QString& unit,
              const QString& checked_in = "", int csrs = 0, int user6 = 0) {
        insert_row(admin, "wq_bmxxb",
                   {{"yhm", yhm}, {"mxlb", cat}, {"xx", school}, {"zb", zb}, {"dddw", unit}, {"user5", checked_in},
                    {"csrs", csrs}, {"user6", user6}, {"xxdz", school + u("路1号")}, {"yb", "100001"},
                    {"ldxm", u("领队")}, {"xsgzsts", 3}});
    }
    // The name is derived from the number: P1 becomes 学生P1. The remark carries a quote in every
    // row.
    void entry(const QString& yhm, const QString& cat, const QString& item_code, const QString& sfzh,
               const QString& sex, int zb, int order = 0, const db::Value& birth = db::Value()) {
        insert_row(admin, "wq_xsbm",
                   {{"yhm", yhm}, {"lbdm", cat}, {"mxxm", item_code}, {"sfzh", sfzh}, {"xsxm", u("学生") + sfzh},
                    {"xb", sex}, {"zb", zb}, {"user3", order}, {"csny", birth}, {"nl", 9}, {"fdy", u("老师")},
                    {"xmpl", u("备'注")}, {"tzbz", ""}});
    }

    db::Rows query(const db::Statement& st) {
        db::Rows rows = admin.query(st);
        EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
        return rows;
    }

    QTreeWidget* list(const char* name) { return find<QTreeWidget>(page.get(), QString::fromUtf8(name)); }
    controls::Grid* entry_grid() { return find<controls::Grid>(page.get(), "DataStatsEntryGrid"); }
    QComboBox* unit_combo() { return find<QComboBox>(page.get(), "DataStatsUnitCombo"); }
    QRadioButton* radio(int n) { return find<QRadioButton>(page.get(), u("数据统计_单选框%1").arg(n)); }

    static QStringList texts(QTreeWidget* l, int column) { return column_texts(l, column); }
    // Selects the first row whose column holds the text, as a click does.
    static void select(QTreeWidget* l, int column, const QString& text) {
        // Without this report a missed pick would leave the former selection in place and the test
        // would go on with it.
        if (!pick(l, text, column)) ADD_FAILURE() << "no row " << text.toStdString();
    }
    void choose_category(const QString& code) { select(list("DataStatsCategoryList"), 0, code); }
    void choose_item(const QString& code) { select(list("DataStatsItemList"), 0, code); }
    void choose_group(const QString& code) { select(list("DataStatsGroupList"), 0, code); }
    // Picks by the account in column 26, the column school_accounts reads.
    void choose_school(const QString& account) { select(list("DataStatsSchoolList"), 26, account); }
    // findText matches the whole text and yields -1 when there is none, so pass an entry exactly
    // as the combo shows it.
    void choose_unit(const QString& text) { choose(unit_combo(), unit_combo()->findText(text)); }

    // Participant numbers of the grid, top to bottom, with their account's
    // school where two schools share numbers.
    QStringList grid_numbers() {
        // Row 0 is the header, so reading starts at 1. Number P1 at kSchoolA gives P1/甲'小学.
        QStringList out;
        controls::Grid* g = entry_grid();
        for (int r = 1; r < g->rowCount(); ++r) out << cell_text(g, r, 1) + "/" + cell_text(g, r, 11);
        return out;
    }
    QStringList school_accounts() { return texts(list("DataStatsSchoolList"), 26); }

    // One object shared by every suite derived from this class, which is why each suite sets it
    // anew and clears it at its end.
    static inline std::unique_ptr<db::ConnectionSettings> settings_;
    db::Session admin;
    RecordingSeams seams;
    std::unique_ptr<DataStatisticsPage> page;
};

}  // namespace ranking_testing

#pragma once

// The item-management page on its own, on a fresh database: g_db connected
// to it, every table emptied before each test, messages and questions
// answered by the recording seams.

#include "catalogue/item_management_page.h"
#include "model/login_state.h"
#include "support/program_state.h"
#include "support/recording_seams.h"
#include "support/test_db.h"
#include "support/widgets.h"

#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/nullable_date_time_edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace catalogue_testing {

using namespace testing_support;

inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

class CatalogueFixture : public ::testing::Test {
protected:
    static void make_database(const char* name) { settings_ = std::make_unique<db::ConnectionSettings>(fresh_database(name)); }
    static void TearDownTestSuite() { settings_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(admin.connect(*settings_));
        empty_all_tables(admin);
        reset_program_state();
        ASSERT_TRUE(g_db.connect(*settings_));
        g_server_now = QDateTime(QDate(2026, 5, 4), QTime(10, 30));
        ui::install_seams(&seams);
    }
    void TearDown() override {
        page.reset();
        reset_program_state();
    }

    ItemManagementPage& open_page() {
        page = std::make_unique<ItemManagementPage>();
        page->resize(1016, 720);
        page->show();
        page->enter_page();
        return *page;
    }

    void category(const QString& code, const QString& name = "C", const QString& enabled = "Y") {
        insert_row(admin, "wq_mxlb",
                   {{"lbdm", code}, {"lbmc", name}, {"sfqy", enabled}, {"zdxzxm", 2},
                    {"qsrq", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}, {"jsrq", QDateTime(QDate(2026, 6, 30), QTime(0, 0))},
                    {"nlqz", QDateTime(QDate(2026, 9, 1), QTime(0, 0))}, {"scrq", QDateTime(QDate(2026, 1, 2), QTime(0, 0))}});
    }
    // A designated unit run by an account (linked) or by none.
    void unit(const QString& name, const db::Value& link = "学校|acc") {
        if (link.is_null())
            admin.execute(db::Statement("insert into wq_dddw (dwmc) values (?)", {name}));
        else
            insert_row(admin, "wq_dddw", {{"dwmc", name}, {"user2", link}});
    }
    void venue(const QString& category_code, const QString& unit_name, const QString& compulsory,
               const QString& notice = "") {
        insert_row(admin, "wq_mxjsdw",
                   {{"mxlb", category_code}, {"dddw", unit_name}, {"qzcs", compulsory}, {"sfcy", "Y"},
                    {"jsgg", notice.isEmpty() ? unit_name + u("的公告") : notice},
                    {"jsrq", QDateTime(QDate(2026, 7, 1), QTime(8, 0))}});
    }
    void item(const QString& category_code, const QString& code, testing_support::Columns more = {}) {
        db::Statement st("insert into wq_mxxm (lbdm,mxxm,xmmc) values (?,?,?)", {category_code, code, u("项目") + code});
        ASSERT_TRUE(admin.execute(st).ok);
        for (const auto& [column, value] : more) {
            db::Statement set(db::Sql::trusted(QStringLiteral("update wq_mxxm set %1=? where lbdm=? and mxxm=?")
                                                   .arg(QString::fromUtf8(column))),
                              {value, category_code, code});
            ASSERT_TRUE(admin.execute(set).ok) << column;
        }
    }

    db::Rows query(const db::Statement& st) {
        db::Rows rows = admin.query(st);
        EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
        return rows;
    }

    static QTreeWidgetItem* row_with(QTreeWidget* list, int column, const QString& text) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(column) == text) return list->topLevelItem(i);
        ADD_FAILURE() << "no row " << text.toStdString();
        return nullptr;
    }
    // Selects the row as a click on it would.
    static void select(QTreeWidget* list, int column, const QString& text) {
        if (QTreeWidgetItem* row = row_with(list, column, text)) list->setCurrentItem(row);
    }
    void choose_category(const QString& code) { select(page->category_list, 0, code); }
    void choose_item(const QString& code) { select(page->item_list, 2, code); }

    static void set_text(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        box->insert(text);
    }

    static inline std::unique_ptr<db::ConnectionSettings> settings_;
    db::Session admin;
    RecordingSeams seams;
    std::unique_ptr<ItemManagementPage> page;
};

}  // namespace catalogue_testing

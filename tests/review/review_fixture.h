/*
 * Prepares the database and the main window for tests of the check-in review page, and reads the
 * page's widgets back as plain strings. SetUp stores the settings, two accounts and two units; a
 * test adds categories, items, forms and entries with the insert helpers, which write straight to
 * the tables through admin and not through the page. open_page then logs in and switches to the
 * page, choose_all makes the selections, and the static readers return lists that can be compared
 * in one expectation. The stored and count helpers query the tables again to check what the page
 * wrote.
 */
#pragma once

#include "app_fixture.h"

#include "model/registration_context.h"
#include "platform/db/statement.h"
#include "review/checkin_review_page.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace review_testing {

using namespace app_testing;

// A unit account (dingdian runs 一号定点) and a super user, the catalogue of
// the tests and helpers for forms, participants and scores.
class ReviewFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        settings_row();
        account("dingdian", "pw", "1", u("第一小学"));
        account("chaoji", "pw", "3", u("协会"));
        // The second value joins a school name and an account name with a bar. This one matches
        // the dingdian account above, while erxiao in the next row has no account here, so that
        // unit belongs to neither user of the fixture.
        unit(u("一号定点"), u("第一小学|dingdian"));
        unit(u("二号定点"), u("二小|erxiao"));
    }

    CheckInReviewPage* open_page(bool super_user = false) {
        // Assigning window destroys the window of an earlier call, so page pointers from that call
        // must not be used afterwards.
        window = super_user ? log_in("chaoji", "pw", 2) : log_in("dingdian", "pw", 0);
        EXPECT_TRUE(window->ready());
        window->main_tab->setCurrentIndex(MainWindow::kCheckInReviewPage);
        return window->checkin_review_page;
    }

    void category(const QString& code, const QString& name = u("模型"), const QString& enabled = "Y") {
        // Only the code, the name and the enabled flag vary; every category shares the same dates
        // and the same zdxzxm of 2.
        insert_row(admin, "wq_mxlb", {{"lbdm", code}, {"lbmc", name}, {"sfqy", enabled},
                                      {"qsrq", QDateTime(QDate(2026, 1, 1), QTime(0, 0))},
                                      {"jsrq", QDateTime(QDate(2026, 2, 1), QTime(0, 0))}, {"zdxzxm", 2},
                                      {"nlqz", QDateTime(QDate(2026, 9, 1), QTime(0, 0))}});
    }
    void item(const QString& code, const QString& mxxm, qint64 groups, const QString& remark = "N",
              const QString& partner = "N") {
        // The item's display name is derived from its code: M01 is stored with the name M01项目.
        insert_row(admin, "wq_mxxm", {{"lbdm", code}, {"mxxm", mxxm}, {"xmmc", mxxm + u("项目")},
                                      {"xmdyzb", groups}, {"xmpl", remark}, {"tzbz", partner}});
    }
    void unit(const QString& name, const QString& linked) {
        insert_row(admin, "wq_dddw", {{"dwmc", name}, {"user2", linked}});
    }
    void venue(const QString& code, const QString& unit_name, const QString& compulsory = "Y",
               const QString& takes_part = "Y") {
        insert_row(admin, "wq_mxjsdw", {{"mxlb", code}, {"dddw", unit_name}, {"qzcs", compulsory}, {"sfcy", takes_part}});
    }
    // A stored form; csrs and user6 as given.
    void form(const QString& school, const QString& code, qint64 group, qint64 participants = 0,
              const QString& unit_name = u("一号定点"), const QString& checked_in = "",
              const QString& name = QString()) {
        // An empty name becomes the account name plus 学校. The participant count goes into both
        // csrs and user6, so the two start out equal. The eight lodging figures are the distinct
        // values 1 to 8, so a test can tell when two of them are swapped.
        insert_row(admin, "wq_bmxxb",
                   {{"yhm", school}, {"xx", name.isEmpty() ? school + u("学校") : name}, {"xxdz", u("学府路8号")},
                    {"yb", "100001"}, {"lxdh", "6000"}, {"mxlb", code}, {"zb", group}, {"yjcsrs", 30},
                    {"csrs", participants}, {"ldxm", u("王领队")}, {"lddh", "139"}, {"jlxm", u("李教练")},
                    {"jldh", "138"}, {"byyxm", u("张阿姨")}, {"byydh", "137"}, {"ldbzsrs", 1}, {"ldbzsts", 2},
                    {"ldgzsrs", 3}, {"ldgzsts", 4}, {"xsbzsrs", 5}, {"xsbzsts", 6}, {"xsgzsrs", 7},
                    {"xsgzsts", 8}, {"dddw", unit_name}, {"user5", checked_in}, {"user6", participants},
                    {"user1", "u1"}, {"user2", "u2"}, {"user3", 3}, {"user4", "u4"}});
    }
    // Fourteen fixed digits plus i padded to four give 18 characters: 3 becomes
    // 110105201209010003. An i above 9999 would make the number longer.
    static QString number(int i) { return QString("11010520120901%1").arg(i, 4, 10, QChar('0')); }
    void entry(const QString& school, const QString& code, int i, const QString& mxxm, qint64 group,
               const QString& remark = "", const QString& partner = "") {
        // Odd i gives a male and even i a female participant, and user3 counts from 0, so
        // participant 1 gets 0. The birth date agrees with the digits 20120901 inside number(i).
        // The counts on the form are left alone; participants() sets those.
        insert_row(admin, "wq_xsbm",
                   {{"yhm", school}, {"xsxm", u("学生") + QString::number(i)}, {"xb", i % 2 ? u("男") : u("女")},
                    {"sfzh", number(i)}, {"zb", group}, {"csny", QDate(2012, 9, 1)}, {"nl", 13}, {"lbdm", code},
                    {"mxxm", mxxm}, {"xmpl", remark}, {"tzbz", partner}, {"user3", i - 1}});
    }
    void score(const QString& school, const QString& code, int i, const QString& mxxm) {
        // Uses the same number(i) as entry(), so equal arguments give a score for that very
        // participant and item.
        insert_row(admin, "wq_cjb", {{"yhm", school}, {"sfzh", number(i)}, {"lbdm", code}, {"mxxm", mxxm}});
    }
    // Participants 1..n of the school, each entered for the item.
    void participants(const QString& school, const QString& code, int n, const QString& mxxm, qint64 group) {
        // The form must be stored first, since the update changes nothing when no row matches. It
        // sets the counts to n and does not add to them, and it reaches the school's forms of this
        // category whatever their group.
        for (int i = 1; i <= n; ++i) entry(school, code, i, mxxm, group);
        admin.execute(db::Statement("update wq_bmxxb set csrs=?, user6=? where yhm=? and mxlb=?",
                                    {n, n, school, code}));
    }

    // Chooses the hosted category, the school and the category at the positions.
    static void choose_all(CheckInReviewPage* page, int hosted = 0, int school = 0, int category = 0) {
        choose(page->hosted_category_combo, hosted);
        choose(page->school_combo, school);
        // The item is looked up only after both combo choices, so a list refilled by them is read
        // in its new state.
        page->category_list->setCurrentItem(page->category_list->topLevelItem(category));
    }

    static QStringList combo_texts(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    // Reads top-level items only; children are not visited.
    static QStringList list_texts(QTreeWidget* list, int column = 0) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
        return out;
    }
    static QStringList header(QTableWidget* grid) {
        QStringList out;
        // The captions are ordinary cells in row 0, not a Qt header, so rowCount() includes them.
        for (int c = 0; c < grid->columnCount(); ++c) out << cell_text(grid, 0, c);
        return out;
    }
    static QStringList shown_radios(CheckInReviewPage* page) {
        QStringList out;
        // isHidden() tells whether the button itself was hidden, whereas isVisible() would also be
        // false while a parent is not shown.
        for (QRadioButton* r : page->radios)
            if (!r->isHidden()) out << r->text();
        return out;
    }
    static QString checked_radio(CheckInReviewPage* page) {
        for (QRadioButton* r : page->radios)
            if (r->isChecked()) return r->text();
        return {};
    }
    // The enabled ones of the form and participant buttons, by caption order
    // of the page.
    static QStringList enabled_buttons(CheckInReviewPage* page) {
        // The result follows the order of this table, with checkin_box last, so expected lists
        // must use that order too.
        QStringList out;
        const std::pair<QPushButton*, const char*> buttons[] = {
            {page->confirm_button, "confirm"}, {page->delete_form_button, "delete_form"},
            {page->add_button, "add"},         {page->delete_button, "delete"},
            {page->modify_button, "modify"},   {page->delete_all_button, "delete_all"},
            {page->export_button, "export"},   {page->print_button, "print"}};
        for (const auto& [b, name] : buttons)
            if (b->isEnabled()) out << name;
        if (page->checkin_box->isEnabled()) out << "checkin_box";
        return out;
    }
    // A column of the form row as stored.
    QString stored(const QString& school, const QString& code, const char* column) {
        // A column name cannot be bound as a parameter, so it is put into the SQL text, while the
        // school and the code are bound.
        db::Rows r = admin.query(db::Statement(
            db::Sql::trusted(QString("select %1 as v from wq_bmxxb where yhm=? and mxlb=?").arg(column)),
            {school, code}));
        // NULL, a missing row and an empty text give three different strings, so an expectation
        // can tell them apart.
        return r.row_count() ? (r.is_null("v") ? QString("NULL") : r.text("v")) : QString("<no row>");
    }
    qint64 count(const char* sql, const db::Values& binds) {
        // The query must name its result n, as in count(*) as n.
        return admin.query(db::Statement(db::Sql::trusted(sql), binds)).integer("n");
    }

    // Keeps the window alive after open_page returns, and with it the page pointer the test holds.
    std::unique_ptr<MainWindow> window;
};

}  // namespace review_testing

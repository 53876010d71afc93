/*
 * Logs a school account in on the registration page and fills the tables that page reads, so that
 * a test can state its data in a few short calls. The row helpers write through the admin
 * connection and do not tell the page: catalogue rows belong before open_page(), forms and entries
 * before the category is chosen. open_page() keeps the main window in the fixture and returns a
 * borrowed page pointer, valid until the window is reset. The other helpers read captions and
 * headers back or type into the boxes.
 */
#pragma once

#include "app_fixture.h"

#include "platform/db/statement.h"

#include "model/registration_context.h"
#include "registration/registration_page.h"

#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace registration_testing {

using namespace app_testing;

// A school account logged in on the registration page, with helpers for the
// catalogue, forms and participants of the tests.
class RegistrationFixture : public AppFixture {
protected:
    // The settings row and the account must exist before open_page() logs in. The address and
    // phone written here are what the default buttons are expected to copy into the form.
    void SetUp() override {
        AppFixture::SetUp();
        settings_row();
        account("xuexiao", "pw", "1", u("实验小学"));
        admin.execute(db::Statement("update wq_yhb set dwdz=?, dwdh=? where yhm='xuexiao'",
                                    {u("学府路8号"), "010-6000"}));
    }

    // The clock is replaced after the log-in. A test that needs another day must set g_server_now
    // after this call, or its value is overwritten with 15 June 2026.
    RegistrationPage* open_page() {
        window = log_in("xuexiao", "pw", 0);
        EXPECT_TRUE(window->ready());
        window->main_tab->setCurrentIndex(MainWindow::kRegistrationPage);
        // Today inside the settings row's period, whatever the server's clock says.
        g_server_now = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
        return window->registration_page;
    }

    // An enabled category, open through 2026 unless told otherwise. zdxzxm is fixed at 2, the
    // value expected later in g_category_max_items.
    void category(const QString& code, const QString& name = u("模型"),
                  const QDateTime& start = QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                  const QDateTime& end = QDateTime(QDate(2026, 12, 31), QTime(0, 0))) {
        insert_row(admin, "wq_mxlb", {{"lbdm", code}, {"lbmc", name}, {"sfqy", "Y"}, {"qsrq", start}, {"jsrq", end},
                                      {"zdxzxm", 2}, {"nlqz", QDateTime(QDate(2026, 9, 1), QTime(0, 0))}});
    }
    // One value in groups can cover several groups, as 3 covers 1 and 2. An empty name becomes the
    // code followed by 项目.
    void item(const QString& code, const QString& mxxm, qint64 groups, const QString& remark = "N",
              const QString& partner = "N", const QString& name = QString()) {
        insert_row(admin, "wq_mxxm", {{"lbdm", code}, {"mxxm", mxxm}, {"xmmc", name.isEmpty() ? mxxm + u("项目") : name},
                                      {"xmdyzb", groups}, {"xmpl", remark}, {"tzbz", partner}});
    }
    // An empty linked text or 无 counts as no account, and such a unit is not offered on the page.
    void unit(const QString& name, const QString& linked) {
        insert_row(admin, "wq_dddw", {{"dwmc", name}, {"user2", linked}});
    }
    // Y in either flag is enough for the unit to be offered, provided it has a linked account.
    void venue(const QString& code, const QString& unit_name, const QString& compulsory, const QString& takes_part) {
        insert_row(admin, "wq_mxjsdw", {{"mxlb", code}, {"dddw", unit_name}, {"qzcs", compulsory}, {"sfcy", takes_part}});
    }
    // A stored form of the school; csrs as given.
    void form(const QString& code, qint64 group, qint64 participants = 0, const QString& unit_name = u("一号定点"),
              const QString& school = u("实验小学")) {
        // The participant count goes to both csrs and user6 without adding entries, so a test can
        // store a count with no participant rows behind it.
        insert_row(admin, "wq_bmxxb",
                   {{"yhm", "xuexiao"}, {"xx", school}, {"xxdz", u("学府路8号")}, {"yb", "100001"}, {"lxdh", "6000"},
                    {"mxlb", code}, {"zb", group}, {"yjcsrs", 30}, {"csrs", participants}, {"ldxm", u("王领队")},
                    {"lddh", "139"}, {"jlxm", u("李教练")}, {"jldh", "138"}, {"byyxm", ""}, {"byydh", ""},
                    {"ldbzsrs", 1}, {"ldbzsts", 2}, {"ldgzsrs", 3}, {"ldgzsts", 4}, {"xsbzsrs", 5},
                    {"xsbzsts", 6}, {"xsgzsrs", 7}, {"xsgzsts", 8}, {"dddw", unit_name}, {"user6", participants}});
    }
    // Participant number of the i-th participant (from 1).
    static QString number(int i) { return QString("11010520120901%1").arg(i, 4, 10, QChar('0')); }
    // One row stands for one participant in one item; call it again with the same i for a second
    // item. user3 holds i - 1, which sets the registration order.
    void entry(const QString& code, int i, const QString& mxxm, qint64 group, const QString& remark = "",
               const QString& partner = "") {
        insert_row(admin, "wq_xsbm",
                   {{"yhm", "xuexiao"}, {"xsxm", u("学生") + QString::number(i)}, {"xb", i % 2 ? u("男") : u("女")},
                    {"sfzh", number(i)}, {"zb", group}, {"csny", QDate(2012, 9, 1)}, {"nl", 13}, {"lbdm", code},
                    {"mxxm", mxxm}, {"xmpl", remark}, {"tzbz", partner}, {"user3", i - 1}});
    }

    // A row outside the list, such as -1, yields a null item and so leaves no category current.
    void choose_category(RegistrationPage* page, int row = 0) {
        page->category_list->setCurrentItem(page->category_list->topLevelItem(row));
    }

    // Captions of the radios that are visible, and of those enabled.
    static QStringList shown_radios(RegistrationPage* page) {
        // isHidden() is used because isVisible() is false for widgets of a window that has not
        // been shown.
        QStringList out;
        for (QRadioButton* r : page->radios)
            if (!r->isHidden()) out << r->text();
        return out;
    }
    static QStringList enabled_radios(RegistrationPage* page) {
        // Hidden radios count too, so a caption can appear here and be missing from
        // shown_radios().
        QStringList out;
        for (QRadioButton* r : page->radios)
            if (r->isEnabled()) out << r->text();
        return out;
    }
    // A new start with the catalogue and the registrations emptied.
    void start_over() {
        // The window goes first, so that no page is alive while its rows are deleted. Page
        // pointers obtained earlier dangle from here on.
        window.reset();
        for (const char* t : {"wq_xsbm", "wq_bmxxb", "wq_mxjsdw", "wq_dddw", "wq_mxxm", "wq_mxlb"})
            admin.execute(db::Statement(db::Sql::trusted(QString("delete from ") + t)));
        restart();
    }
    // The captions are ordinary cells of row 0, so participants start at row 1.
    static QStringList header(QTableWidget* grid) {
        QStringList out;
        for (int c = 0; c < grid->columnCount(); ++c) out << cell_text(grid, 0, c);
        return out;
    }

    // Fills every box the saves require.
    void fill_form(RegistrationPage* page, const QString& school = u("实验小学")) {
        // The group, the unit and the caretaker boxes are left alone: a test must still click a
        // group radio, and the unit relies on the page's preselection.
        enter_text(page->school_edit, school);
        enter_text(page->address_edit, u("学府路8号"));
        enter_text(page->postcode_edit, "100001");
        enter_text(page->phone_edit, "010-6000");
        enter_text(page->expected_count_edit, "25");
        enter_text(page->leaders_edit, u("王领队、赵领队"));
        enter_text(page->leader_phone_edit, "139");
        enter_text(page->coaches_edit, u("李教练"));
        enter_text(page->coach_phone_edit, "138");
        for (int i = 0; i < 8; ++i) enter_text(page->lodging_edits[size_t(i)], QString::number(i + 1));
    }

    std::unique_ptr<MainWindow> window;
};

}  // namespace registration_testing

/*
 * Drives the registration page with its participant dialog, info window and Excel export against a
 * test database, and compares what the grids, the messages, the tables and the written file hold
 * afterwards. Rows are put in through admin, while the windows read through g_db. The seams record
 * messages, questions and file requests and hand back queued answers and file names, so these must
 * be queued before the click that uses them. The same goes for a dialog's watcher, as a modal
 * dialog blocks the click that opens it. The database is shared by the suite, and each test enters
 * category M itself.
 */
#include "registration_fixture.h"

#include "export/excel_export.h"
#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/nullable_date_time_edit.h"
#include "registration/participant_dialog.h"
#include "registration/registration_info_window.h"
#include "xlrd_json.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

// Readable texts in failure reports.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace registration_testing;
using registration::ParticipantDialog;

namespace {

class RegistrationEntriesTest : public RegistrationFixture {
protected:
    static void SetUpTestSuite() { make_database("registration_entries"); }
    static void TearDownTestSuite() { drop_database(); }

    // Category M with items M1 (remark) and M2 for the primary group, a
    // form with n participants entered in M1 (and the even ones in M2); the
    // page open on it.
    RegistrationPage* page_with(int n) {
        category("M", u("车模"));
        item("M", "M1", 1, "Y");
        item("M", "M2", 1);
        form("M", 1);
        // With n = 21 this gives 21 entries in M1 and 10 in M2, 31 in all; with n = 3 it gives 3 +
        // 1 = 4.
        for (int i = 1; i <= n; ++i) {
            entry("M", i, "M1", 1, u("备注") + QString::number(i));
            if (i % 2 == 0) entry("M", i, "M2", 1);
        }
        // The entries above bypass the page, so the stored counts on the form are brought up to
        // date here: csrs the participants, user6 the entries. There is no where clause, so this
        // fits only while one school has entries.
        admin.execute(
            "update wq_bmxxb set csrs=(select count(distinct sfzh) from wq_xsbm),user6=(select count(*) from wq_xsbm)");
        // Opened last, so that the page loads the finished data.
        RegistrationPage* page = open_page();
        choose_category(page);
        return page;
    }
    // Reads every column, so a comparison also catches a value that landed in the wrong one.
    static QStringList row_of(QTableWidget* grid, int r) {
        QStringList out;
        for (int c = 0; c < grid->columnCount(); ++c) out << cell_text(grid, r, c);
        return out;
    }
    // Row 0 is the header, so r counts participants from 1.
    static void choose_row(RegistrationPage* page, int r) { page->entry_grid->setCurrentCell(r, 1); }
    // Asks the table through admin and so does not depend on what the page shows.
    qint64 stored_entries() { return admin.query("select count(*) as n from wq_xsbm").integer("n"); }
    // Lets a watcher for a dialog that never opened run out.
    static void settle(int ms = 300) {
        // Events are processed in a loop instead of sleeping, since timers fire only while events
        // are handled.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) process_events();
    }
};

TEST_F(RegistrationEntriesTest, AddingWritesANewRowBelowThePageAndTheCountsModifyingRewritesTheRow) {
    RegistrationPage* page = page_with(21);
    EXPECT_EQ(page->entry_grid->rowCount(), 21);
    when_modal_opens<ParticipantDialog>([](ParticipantDialog& d) {
        enter_text(d.number_edit, "110105201503010099");
        d.on_participant_number_lost_focus();
        enter_text(d.name_edit, "Neu");
        d.item_grid->item(1, ParticipantDialog::kChosenColumn)->setCheckState(Qt::Checked);
        d.item_grid->item(1, ParticipantDialog::kRemarkColumn)->setText(u("新作"));
        click(d.save_button);
    });
    click(page->add_button);
    EXPECT_EQ(seams.last_message(), u("报名成功"));
    // Row 21 below the 20 of page 1; the page boxes stay.
    ASSERT_EQ(page->entry_grid->rowCount(), 22);
    // Participant 21 is on page 2, so the new one is number 22 although it sits in grid row 21.
    // Only the number, name, item and remark were typed: digits 7 to 14 of the number, 20150301,
    // are the birth date, and the odd 17th digit, 9, means male. The last three cells are the tick
    // for M1, its remark and the tick for M2.
    EXPECT_EQ(row_of(page->entry_grid, 21), (QStringList{"22", "110105201503010099", "Neu", u("男"), "2015-3-1",
                                                         "11", u("小学"), u("√"), u("新作"), ""}));
    EXPECT_EQ(page->entry_count_box->text(), u("22人（共32项）"));
    EXPECT_EQ(page->page_box->text(), "1");
    EXPECT_EQ(page->page_count_box->text(), "2");

    choose_row(page, 2);
    when_modal_opens<ParticipantDialog>([](ParticipantDialog& d) {
        EXPECT_EQ(d.number_edit->text(), number(2));
        // Participant 2 is even and so entered in both items; item row 2 is M2.
        d.item_grid->item(2, ParticipantDialog::kChosenColumn)->setCheckState(Qt::Unchecked);
        d.item_grid->item(1, ParticipantDialog::kRemarkColumn)->setText(u("改"));
        click(d.save_button);
    });
    click(page->modify_button);
    EXPECT_EQ(seams.last_message(), u("修改成功"));
    EXPECT_EQ(row_of(page->entry_grid, 2),
              (QStringList{"2", number(2), u("学生2"), u("女"), "2012-9-1", "13", u("小学"), u("√"), u("改"), ""}));
    // Dropping M2 takes one entry away, 32 to 31, while the participant stays counted through M1.
    EXPECT_EQ(page->entry_count_box->text(), u("22人（共31项）"));

    // A double-click on a grid without data rows opens nothing.
    admin.execute("delete from wq_xsbm");
    // The rows were deleted behind the page's back, so it has to load them again to show an empty
    // grid.
    page->load_entered_students_page();
    page->entry_grid->setCurrentCell(0, 0);
    page->on_registration_grid_double_clicked();
    // Row 0 is the header and stands for no participant chosen, which is why the modify button
    // below refuses.
    EXPECT_EQ(RegistrationPage::state.g_registration_grid_row, 0);
    click(page->modify_button);
    EXPECT_EQ(seams.last_message(), u("请选择需要修改的运动员！"));
}

TEST_F(RegistrationEntriesTest, TheCapRefusesAtAndAboveTheMaximum) {
    struct Case {
        qint64 csrs, max;
        bool opens;
    };
    // No entries exist in this test. The page is opened once and csrs is changed afterwards, so
    // the click has to judge by the count stored on the form at that moment and not by counting
    // entries.
    RegistrationPage* page = page_with(0);
    // The last free place, 39 of 40, still opens the dialog; a maximum of 0 admits nobody and does
    // not mean unlimited.
    for (const Case& c : {Case{39, 40, true}, Case{40, 40, false}, Case{41, 40, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.csrs);
        admin.execute(db::Statement("update wq_bmxxb set csrs=?", {c.csrs}));
        g_max_participants = c.max;
        // Cleared so that a refusal from the case before cannot satisfy the check.
        seams.messages.clear();
        bool opened = false;
        when_modal_opens<ParticipantDialog>([&opened](ParticipantDialog&) { opened = true; }, 20);
        click(page->add_button);
        // The watcher holds a reference to opened, which ends with this case, so it must run out
        // before the next one starts.
        settle();
        EXPECT_EQ(opened, c.opens);
        if (!c.opens) {
            EXPECT_EQ(seams.last_message(),
                      u("单个类别最多报名人数为") + QString::number(c.max) + u(",不能再继续报名。"));
        }
    }
}

TEST_F(RegistrationEntriesTest, DeletionsAreRefusedWhileScoreRowsExistAndOtherwiseRecount) {
    RegistrationPage* page = page_with(3);
    // The score belongs to participant 2 in M2 alone, yet it blocks the deletion of all of that
    // participant's entries and of the whole category.
    insert_row(admin, "wq_cjb", {{"yhm", "xuexiao"}, {"sfzh", number(2)}, {"lbdm", "M"}, {"mxxm", "M2"}});
    choose_row(page, 2);
    click(page->delete_button);
    EXPECT_EQ(seams.questions.last(), u("是否删除车模中，身份证号为：") + number(2) + u("的所有项目报名吗？"));
    EXPECT_EQ(seams.last_message(), u("此运动员报名信息中已存在成绩数据,不得删除!"));
    click(page->delete_all_button);
    EXPECT_EQ(seams.questions.last(), u("是否删除车模的所有学生报名吗？"));
    EXPECT_EQ(seams.last_message(), u("此单位报名信息中已存在成绩数据,不得删除!"));
    EXPECT_EQ(stored_entries(), 4);

    // Cancel deletes nothing; another category's scores do not block.
    seams.answers.push_back(false);
    // The queued false answers the next question with no. With nothing queued a question counts as
    // accepted, as the later deletions show.
    choose_row(page, 1);
    click(page->delete_button);
    EXPECT_EQ(stored_entries(), 4);
    admin.execute("update wq_cjb set lbdm='OTHER'");
    // Row 1 is still chosen. Participant 1 has only M1, so 3 participants with 4 entries become 2
    // with 3.
    click(page->delete_button);
    EXPECT_EQ(seams.last_message(), u("删除成功！"));
    EXPECT_EQ(page->entry_count_box->text(), u("2人（共3项）"));
    // Participant 2 moves up into the freed row, and row 1 stays chosen, so another click would
    // delete that participant.
    EXPECT_EQ(cell_text(page->entry_grid, 1, 1), number(2));
    EXPECT_EQ(RegistrationPage::state.g_registration_grid_row, 1);

    click(page->delete_all_button);
    EXPECT_EQ(seams.last_message(), u("删除成功！"));
    EXPECT_EQ(page->entry_grid->rowCount(), 1);
    EXPECT_EQ(page->entry_count_box->text(), u("0人（共0项）"));
    EXPECT_EQ(stored_entries(), 0);
    click(page->delete_button);
    EXPECT_EQ(seams.last_message(), u("请选择要删除的运动员信息！"));
}

TEST_F(RegistrationEntriesTest, TheInfoWindowJudgesEachItemByCountAndRatio) {
    struct Case {
        int boys, girls;
        qint64 zsbms;
        QString nnbl;
        QStringList expected;  // columns 2 to 8
        QColor colour;         // of the verdict; invalid for the grid's own
    };
    const QColor blue(0, 0, 255), red(255, 0, 0);
    // The ratio puts the larger number over the smaller and keeps the side: 3 and 2 give 1.5 : 1,
    // 2 and 3 give 1 : 1.5. 9 / 8 = 1.125 is shown as 1.13. With one sex missing the ratio is 0
    // and passes. A minimum of 0 or an empty limit sets no requirement. No entries at all get
    // their own verdict, even below a minimum of 3. The last case fails both ways, 3 < 4 and 2 >
    // 1.5, and the number of participants decides the text.
    const std::vector<Case> cases{
        {3, 2, 0, "1.5", {"5", "3", "2", "1.5 : 1", u("无"), u("≤1.5"), u("要求达标")}, blue},
        {3, 2, 0, "1.4", {"5", "3", "2", "1.5 : 1", u("无"), u("≤1.4"), u("比值不达标")}, red},
        {2, 3, 0, "1", {"5", "2", "3", "1 : 1.5", u("无"), u("≤1"), u("比值不达标")}, red},
        {1, 3, 0, "", {"4", "1", "3", "1 : 3", u("无"), u("无"), u("要求达标")}, blue},
        {9, 8, 0, "1.13", {"17", "9", "8", "1.13 : 1", u("无"), u("≤1.13"), u("要求达标")}, blue},
        {2, 0, 0, "1", {"2", "2", "0", "0", u("无"), u("≤1"), u("要求达标")}, blue},
        {0, 0, 3, "1", {"0", "0", "0", "0", u("≥3"), u("≤1"), u("无报名")}, QColor()},
        {2, 1, 4, "1.5", {"3", "2", "1", "2 : 1", u("≥4"), u("≤1.5"), u("人数不达标")}, red},
    };
    category("M", u("车模"));
    // Runs on across the items, so no two participants share a number.
    int person = 0;
    for (size_t k = 0; k < cases.size(); ++k) {
        const QString code = QString("I%1").arg(k);
        insert_row(admin, "wq_mxxm", {{"lbdm", "M"}, {"mxxm", code}, {"xmmc", code + "x"}, {"xmdyzb", 1},
                                      {"zsbms", cases[k].zsbms}, {"nnbl", cases[k].nnbl}});
        for (int i = 0; i < cases[k].boys + cases[k].girls; ++i)
            insert_row(admin, "wq_xsbm", {{"yhm", "xuexiao"}, {"sfzh", QString::number(++person)}, {"lbdm", "M"},
                                          {"mxxm", code}, {"xb", i < cases[k].boys ? u("男") : u("女")}});
    }
    // Another school's entries count nowhere; a participant of neither sex
    // counts in the total only.
    insert_row(admin, "wq_xsbm", {{"yhm", "other"}, {"sfzh", "o1"}, {"lbdm", "M"}, {"mxxm", "I0"}, {"xb", u("男")}});
    insert_row(admin, "wq_xsbm", {{"yhm", "xuexiao"}, {"sfzh", "n1"}, {"lbdm", "M"}, {"mxxm", "I5"}, {"xb", ""}});
    // No page is opened in this test, so g_db is connected here before the window reads from it.
    ASSERT_TRUE(g_db.connect(*settings_));
    RegistrationInfoWindow w("M", u("车模"), "xuexiao");
    EXPECT_EQ(w.windowTitle(), u("M.车模报名信息"));
    EXPECT_EQ(w.heading->text(), u("M.车模\r\n各项目报名信息"));
    ASSERT_EQ(w.grid->rowCount(), int(cases.size()) + 1);
    EXPECT_EQ(row_of(w.grid, 0), (QStringList{u("项目码"), u("项目名称"), u("报名人数"), u("男人数"), u("女人数"),
                                              u("男女比例"), u("人数要求"), u("比例要求"), u("成功否")}));
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        QStringList expected = cases[k].expected;
        // I5 has 2 boys plus the participant without a sex: the total becomes 3, while boys, girls
        // and ratio stay as listed.
        if (k == 5) expected[0] = "3";
        EXPECT_EQ(row_of(w.grid, int(k) + 1).mid(2), expected);
        // An item whose colour was never set returns a brush without a style, which tells it from
        // one painted black.
        const QBrush brush = w.grid->item(int(k) + 1, 8)->foreground();
        if (cases[k].colour.isValid())
            EXPECT_EQ(brush.color(), cases[k].colour);
        else
            EXPECT_EQ(brush.style(), Qt::NoBrush);
    }
}

TEST_F(RegistrationEntriesTest, TheInfoLabelAndTheExportNeedACategory) {
    RegistrationPage* page = page_with(1);
    page->category_list->clearSelection();
    page->on_registration_info_label_clicked();
    EXPECT_EQ(seams.last_message(), u("请选择竞赛类别！"));
    page->on_export_entered_students_button_clicked();
    EXPECT_EQ(seams.last_message(), u("请选择模型类别！"));
    // No file name was asked for, so the export stopped before its save dialog.
    EXPECT_TRUE(seams.file_filters.isEmpty());

    choose_category(page);
    QString title;
    when_modal_opens<RegistrationInfoWindow>([&title](RegistrationInfoWindow& w) { title = w.windowTitle(); });
    page->on_registration_info_label_clicked();
    EXPECT_EQ(title, u("M.车模报名信息"));

    // A second click while the export runs is refused before its dialog.
    QTemporaryDir dir;
    // Two names are queued, so a second save dialog would get one too; the single recorded filter
    // shows that it never came up.
    seams.file_names = {dir.filePath("a.xls"), dir.filePath("b.xls")};
    click(page->export_button);
    click(page->export_button);
    // The export goes on after the click returns. Waiting is needed before looking for the file,
    // and before dir goes out of scope and removes the folder.
    ASSERT_TRUE(page->entered_students_export->wait_until_finished());
    EXPECT_EQ(seams.file_filters.size(), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("a.xls")));
}

TEST_F(RegistrationEntriesTest, TheExportWritesOneTextRowPerEntry) {
    RegistrationPage* page = page_with(0);
    unit(u("甲单位"), u("甲|jia"));
    admin.execute(db::Statement("update wq_bmxxb set dddw=?", {u("甲单位")}));
    // M2 is entered before M1, so the order in the file must come from the export. The quote in
    // the name and the SQL-like instructor must arrive unchanged.
    insert_row(admin, "wq_xsbm",
               {{"yhm", "xuexiao"}, {"xsxm", "O'Neil"}, {"xb", u("男")}, {"sfzh", "110105201203040056"}, {"zb", 1},
                {"csny", QDate(2012, 3, 4)}, {"nl", 14}, {"lbdm", "M"}, {"mxxm", "M2"}, {"fdy", "' or 1=1 #"}});
    insert_row(admin, "wq_xsbm",
               {{"yhm", "xuexiao"}, {"xsxm", "O'Neil"}, {"xb", u("男")}, {"sfzh", "110105201203040056"}, {"zb", 1},
                {"csny", QDate(2012, 3, 4)}, {"nl", 14}, {"lbdm", "M"}, {"mxxm", "M1"}, {"xmpl", u("運")}});
    // Birth date and age are left out and so stay null.
    insert_row(admin, "wq_xsbm", {{"yhm", "xuexiao"}, {"xsxm", u("无生日")}, {"xb", u("女")}, {"sfzh", "7"},
                                  {"zb", 1}, {"lbdm", "M"}, {"mxxm", "M1"}});
    QTemporaryDir dir;
    const QString path = dir.filePath(u("导出 名单.xls"));
    seams.file_names.push_back(path);
    click(page->export_button);
    ASSERT_TRUE(page->entered_students_export->wait_until_finished());
    EXPECT_EQ(seams.last_message(), u("恭喜您，导出成功！"));

    QJsonObject book = testing_support::read_with_xlrd(path, false);
    ASSERT_FALSE(book.contains("error")) << qPrintable(book["error"].toString());
    QJsonArray cells = book["sheets"].toArray()[0].toObject()["cells"].toArray();
    // The header and three entries.
    ASSERT_EQ(cells.size(), 4);
    // Each cell is a pair of type and value. The types are those of xlrd: 1 is text, 2 a number.
    auto text = [&](int r, int c) { return cells[r].toArray()[c].toArray()[1].toVariant().toString(); };
    auto kind = [&](int r, int c) { return cells[r].toArray()[c].toArray()[0].toInt(); };
    EXPECT_EQ(text(0, 9), u("号码牌"));
    // Row 1 of M1 holds every column but the plate; 序号 is a number, the
    // 18-digit number and the age are text.
    EXPECT_EQ(kind(1, 0), 2);
    // As a number, an 18-digit value would lose its last digits, since a double holds only about
    // 15 to 17.
    for (int c : {1, 2, 5}) EXPECT_EQ(kind(1, c), 1) << c;
    QStringList first;
    for (int c = 1; c < 16; ++c)
        if (c != 9) first << text(1, c);
    EXPECT_EQ(first, (QStringList{"110105201203040056", "O'Neil", u("男"), "2012-3-4", "14", u("实验小学"), u("小学"),
                                  "", u("甲单位"), "M", "M1", u("M1项目"), u("運"), ""}));
    // Grouped by item: both M1 rows, then M2; the null birth date is empty.
    EXPECT_EQ(text(2, 2), u("无生日"));
    EXPECT_EQ(text(2, 4), "");
    EXPECT_EQ(text(3, 12), "M2");
    EXPECT_EQ(text(3, 8), "' or 1=1 #");

    // A failed read writes no file.
    const QString second = dir.filePath("second.xls");
    seams.file_names.push_back(second);
    // The name is already queued, so the export fails on reading and not for want of a file.
    g_db.close();
    click(page->export_button);
    // Checked without waiting: the failure is reported before the click returns.
    EXPECT_EQ(seams.last_message(), u("导出数据失败！"));
    EXPECT_EQ(seams.messages.back().icon, ui::Icon::Error);
    EXPECT_FALSE(QFile::exists(second));
}

}  // namespace

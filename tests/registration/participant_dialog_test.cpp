/*
 * Drives the participant dialog against a real database: a test opens it in one of its modes,
 * fills its widgets in code and clicks save. It then checks the message shown, saved() and the
 * rows stored. The dialog works over the global connection g_db, while setup and checking go
 * through the separate admin connection, so they still work when g_db is closed and do not add to
 * its statement count. SetUp lays down the same small catalogue before each test. The later tests
 * add a second client that holds the category's lock while the dialog saves.
 */
#include "registration_fixture.h"

#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/nullable_date_time_edit.h"
#include "registration/entry_grid.h"
#include "registration/participant_dialog.h"
#include "support/rival_client.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Readable texts in failure reports.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace registration_testing;
using registration::ParticipantDialog;
using registration::ParticipantDialogInputs;
using registration::ParticipantMode;

namespace {

// Serves as the server's clock for the dialogs. A new participant's birth date box starts at this
// day, which is why the age starts at 0.
const QDateTime kToday(QDate(2026, 6, 15), QTime(10, 0));

class ParticipantDialogTest : public RegistrationFixture {
protected:
    static void SetUpTestSuite() { make_database("participant_dialog"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        RegistrationFixture::SetUp();
        catalogue();
        // Set before each test because the limit tests lower this global to 2, and a value left
        // over would refuse saves elsewhere.
        g_max_participants = 40;  // the settings row's, as the login reads it
    }

    // Category M for the primary group: M1 with a remark column, M2 with a
    // partner column open to typing but not shown on the page grid ("X"),
    // M3 plain, M4 for junior schools only. A form of 1 participant, at most
    // two counted items.
    void catalogue() {
        category("M", u("车模"));
        item("M", "M1", 1, "Y", "N");
        item("M", "M2", 3, "", "X");
        item("M", "M3", 1);
        item("M", "M4", 2);
        form("M", 1, 1);
        // This row is the one participant and one entry that form() has just declared. entry()
        // does not touch those counters, so a test that adds rows with it leaves the form row
        // behind the table.
        entry("M", 1, "M1", 1, u("备注一"));
    }

    // The number stays empty for a new participant and names the stored one for a change. The
    // reference date of 1 September 2026 decides the ages: a birth on 2015-03-01 gives 11.
    ParticipantDialogInputs inputs(ParticipantMode mode, const QString& number = {}) {
        ParticipantDialogInputs in;
        in.mode = mode;
        in.category = "M";
        in.category_name = u("车模");
        in.school = "xuexiao";
        in.participant_number = number;
        in.context.g_reg_school_name = u("实验小学");
        in.context.g_reg_group_code = 1;
        in.context.g_category_max_items = 2;
        in.context.g_category_age_ref_date = QDateTime(QDate(2026, 9, 1), QTime(0, 0));
        in.server_now = kToday;
        return in;
    }
    std::unique_ptr<ParticipantDialog> open(ParticipantMode mode, const QString& number = {}) {
        // Connects again when a test has closed g_db. The check is an EXPECT because the fatal
        // ASSERT macros can only be used in functions returning void.
        if (!g_db.is_connected()) { EXPECT_TRUE(g_db.connect(*settings_)); }
        return std::make_unique<ParticipantDialog>(inputs(mode, number));
    }
    // Row 0 of the item grid holds the headings, so rows 1, 2 and 3 are M1, M2 and M3.
    static void tick(ParticipantDialog& d, int row, bool on = true) {
        d.item_grid->item(row, ParticipantDialog::kChosenColumn)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Setting text in code ignores the item's flags, so this would also write into a cell that is
    // closed to typing. Whether a cell is open has to be checked through its flags.
    static void set_cell(ParticipantDialog& d, int row, int column, const QString& text) {
        d.item_grid->item(row, column)->setText(text);
    }
    static void fill_new(ParticipantDialog& d, const QString& number, const QString& name,
                         const QDate& birth = QDate(2015, 3, 1)) {
        enter_text(d.number_edit, number);
        enter_text(d.name_edit, name);
        // Set after the number, so the date given here is the one saved, whatever date the number
        // itself contains.
        d.birth_date_box->set_value(QDateTime(birth, QTime(0, 0)));
    }
    // Every stored entry as "yhm|sfzh|xsxm|xb|mxxm|xmpl|tzbz|fdy|csny|nl|user3".
    QStringList entries() {
        QStringList out;
        // The fixed order lets two snapshots be compared as lists and makes first() predictable.
        // Rows of every category and school are read, and the category code is not part of the
        // text.
        for (const db::Row& r : admin.query("select * from wq_xsbm order by yhm,sfzh,mxxm"))
            out << QStringList{r.text("yhm"),  r.text("sfzh"), r.text("xsxm"), r.text("xb"),
                               r.text("mxxm"), r.text("xmpl"), r.text("tzbz"), r.text("fdy"),
                               r.date_time("csny").date().toString(Qt::ISODate), r.text("nl"), r.text("user3")}
                       .join("|");
        return out;
    }
    QString counts() {
        // The text is participants, then entries: adding one participant with two items to the
        // catalogue turns "1/1" into "2/3".
        db::Rows f = admin.query("select csrs,user6 from wq_bmxxb where yhm='xuexiao' and mxlb='M'");
        return f.text("csrs") + "/" + f.text("user6");
    }
    // Switches on the age check of one item of category M. Both bounds are birth dates and both
    // are inclusive, so a range of 2012-09-01 to 2013-08-31 accepts births on either of those
    // days.
    void age_rule(const QString& mxxm, const QDate& from, const QDate& to) {
        admin.execute(db::Statement("update wq_mxxm set sfynlyq='Y',qsnl=?,jsnl=? where lbdm='M' and mxxm=?",
                                    {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0)), mxxm}));
    }
    // Stores a score under the catalogue number of participant i. Such a row blocks a change of
    // that number and the dropping of that item.
    void score(int i, const QString& mxxm) {
        insert_row(admin, "wq_cjb", {{"yhm", "xuexiao"}, {"sfzh", number(i)}, {"lbdm", "M"}, {"mxxm", mxxm}});
    }
};

TEST_F(ParticipantDialogTest, OpensInEachModeWithItsCaptionBoxesAndTheItemsOfTheGroup) {
    auto add = open(ParticipantMode::Add);
    EXPECT_EQ(add->windowTitle(), u("车模运动员报名"));
    EXPECT_EQ(add->size(), QSize(542, 561));
    EXPECT_EQ(add->save_button->text(), u("报名"));
    EXPECT_EQ(add->school_box->text(), u("实验小学"));
    EXPECT_EQ(add->group_box->text(), u("小学"));
    EXPECT_EQ(add->age_box->text(), "0");
    EXPECT_EQ(add->birth_date_box->value().date(), kToday.date());
    EXPECT_TRUE(add->male_radio->isChecked());
    // M4 (juniors only) is not offered; M2's "X" opens its partner cell, ""
    // keeps its remark cell closed and grey.
    ASSERT_EQ(add->item_grid->rowCount(), 4);
    // The headings take row 0, which makes four rows out of three offered items.
    EXPECT_EQ(cell_text(add->item_grid, 0, 4), u("选择"));
    EXPECT_EQ(cell_text(add->item_grid, 3, 0), "M3");
    QTableWidgetItem* m2_remark = add->item_grid->item(2, ParticipantDialog::kRemarkColumn);
    EXPECT_FALSE(m2_remark->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(m2_remark->background().color(), QColor(240, 240, 240));
    EXPECT_TRUE(add->item_grid->item(2, ParticipantDialog::kPartnerColumn)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(add->item_grid->item(1, ParticipantDialog::kRemarkColumn)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(add->item_grid->item(1, ParticipantDialog::kChosenColumn)->checkState(), Qt::Unchecked);

    // The same number in another category ticks nothing here.
    category("N", u("航模"));
    item("N", "M3", 1);
    insert_row(admin, "wq_xsbm", {{"yhm", "xuexiao"}, {"sfzh", number(1)}, {"lbdm", "N"}, {"mxxm", "M3"}});
    auto modify = open(ParticipantMode::ReviewModify, number(1));
    EXPECT_EQ(modify->windowTitle(), u("车模运动员修改"));
    EXPECT_EQ(modify->save_button->text(), u("修改"));
    EXPECT_EQ(modify->number_edit->text(), number(1));
    EXPECT_EQ(modify->name_edit->text(), u("学生1"));
    EXPECT_TRUE(modify->male_radio->isChecked());
    // Exactly fourteen years lie between 2012-09-01 and the reference date 2026-09-01, yet the age
    // is 13: a birthday that falls on the reference date is not counted as completed.
    EXPECT_EQ(modify->age_box->text(), "13");
    EXPECT_EQ(modify->birth_date_box->value().date(), QDate(2012, 9, 1));
    EXPECT_EQ(modify->item_grid->item(1, ParticipantDialog::kChosenColumn)->checkState(), Qt::Checked);
    EXPECT_EQ(cell_text(modify->item_grid, 1, ParticipantDialog::kRemarkColumn), u("备注一"));
    EXPECT_EQ(modify->item_grid->item(3, ParticipantDialog::kChosenColumn)->checkState(), Qt::Unchecked);
    // The edited state holds the loaded values; unticking and ticking again
    // restores the code.
    EXPECT_EQ(modify->state.g_edited_participant_name, u("学生1"));
    EXPECT_EQ(modify->state.g_edited_age, 13);
    tick(*modify, 1, false);
    // Unticking blanks the code but keeps the slot, so the same index can be read again after the
    // second tick.
    EXPECT_EQ(modify->state.g_edited_chosen[0].mxxm, "");
    tick(*modify, 1, true);
    EXPECT_EQ(modify->state.g_edited_chosen[0].mxxm, "M1");
    // The loaded list still carries the stored remark after the ticks above, which changed the
    // edited list.
    EXPECT_EQ(modify->state.g_loaded_chosen[0].xmpl, u("备注一"));
}

TEST_F(ParticipantDialogTest, TheBirthDateAndAgeComeFromAnEighteenCharacterNumber) {
    auto d = open(ParticipantMode::Add);
    enter_text(d->number_edit, "11010520170901002");  // 17 characters: nothing
    // The handler is called directly, so the test does not depend on real focus changes.
    d->on_participant_number_lost_focus();
    EXPECT_EQ(d->birth_date_box->value().date(), kToday.date());
    EXPECT_EQ(d->age_box->text(), "0");

    ParticipantDialogInputs in = inputs(ParticipantMode::Add);
    in.context.g_category_age_ref_date = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    // Built directly because open() offers no way to change the reference date. The open() call
    // above has already made sure that g_db is connected.
    ParticipantDialog early(in);
    enter_text(early.number_edit, "110105201709010021");
    early.on_participant_number_lost_focus();
    // Characters 7 to 14 of the number, 20170901, are the birth date.
    EXPECT_EQ(early.birth_date_box->value().date(), QDate(2017, 9, 1));
    EXPECT_EQ(early.age_box->text(), "4");  // the server's reckoning
    EXPECT_EQ(registration::birth_text_from_id_number("110105201709010021"), "2017-09-01");

    // A changed date box asks again; a date after the reference gives 0, and
    // so does a category without a reference date.
    early.birth_date_box->set_value(QDateTime(QDate(2018, 9, 5), QTime(0, 0)));
    // Setting the box is enough to refresh the age, with no lost-focus call. The fourth birthday,
    // 2022-09-05, comes four days after the reference date, so the age is 3.
    EXPECT_EQ(early.age_box->text(), "3");
    early.birth_date_box->set_value(QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
    EXPECT_EQ(early.age_box->text(), "0");
    in.context.g_category_age_ref_date = db::null_date_time();
    ParticipantDialog no_reference(in);
    enter_text(no_reference.number_edit, "110105201709010021");
    no_reference.on_participant_number_lost_focus();
    EXPECT_EQ(no_reference.age_box->text(), "0");
}

TEST_F(ParticipantDialogTest, RefusalsOfANewParticipantWriteNothingAndKeepTheDialogOpen) {
    // The rows are grid rows to tick. Setup runs on a freshly built catalogue, before the dialog
    // is opened.
    struct Case {
        const char* what;
        std::function<void()> setup;
        QString number;
        std::vector<int> rows;
        QDate birth;
        QString message;
    };
    const QString fresh = "110105201309010077";
    // Three ticks exceed the maximum of two from inputs() once ljxzxm is 'Y' on the items. With
    // zdbms=1, M1 is already full because participant 1 holds an entry in it. A number counts as
    // taken even when the row belongs to another school.
    const std::vector<Case> cases{
        {"no item", [] {}, fresh, {}, QDate(2015, 3, 1), u("请至少选择一个项目！")},
        {"all-blank number", [] {}, "   ", {3}, QDate(2015, 3, 1), u("请输入完整信息！")},
        {"number of another school",
         [&] {
             insert_row(admin, "wq_xsbm", {{"yhm", "other"}, {"sfzh", fresh}, {"lbdm", "M"}, {"mxxm", "M3"}});
         },
         fresh, {3}, QDate(2015, 3, 1), u("该参赛者编号已存在！")},
        {"too many counted items", [&] { admin.execute("update wq_mxxm set ljxzxm='Y'"); }, fresh, {1, 2, 3},
         QDate(2015, 3, 1), u("该竞赛类别最多可参加2个项目！")},
        {"entry limit reached", [&] { admin.execute("update wq_mxxm set zdbms=1 where mxxm='M1'"); }, fresh, {1, 3},
         QDate(2015, 3, 1), u("M1.M1项目,该项目报名人数最多可报1人！")},
        {"born a day before the range", [&] { age_rule("M3", QDate(2012, 9, 1), QDate(2013, 8, 31)); }, fresh, {3},
         QDate(2012, 8, 31), u("M3.M3项目,该项目年龄要求不达标！")},
        {"born a day after the range", [&] { age_rule("M3", QDate(2012, 9, 1), QDate(2013, 8, 31)); }, fresh, {3},
         QDate(2013, 9, 1), u("M3.M3项目,该项目年龄要求不达标！")},
        {"the last failure in grid order",
         [&] {
             // Both ticked items fail here, M1 by its limit and M3 by its age range, and the
             // message expected last is that of M3, the lower row.
             admin.execute("update wq_mxxm set zdbms=1 where mxxm='M1'");
             age_rule("M3", QDate(2012, 9, 1), QDate(2013, 8, 31));
         },
         fresh, {1, 3}, QDate(2011, 1, 1), u("M3.M3项目,该项目年龄要求不达标！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Limits, age ranges and extra rows of the previous case would otherwise cause a refusal
        // the next case does not expect. The form table has to be emptied as well, since
        // catalogue() inserts its row again.
        for (const char* table : {"wq_mxlb", "wq_mxxm", "wq_xsbm"})
            admin.execute(db::Statement(db::Sql::trusted(QString("delete from ") + table)));
        admin.execute("delete from wq_bmxxb");
        catalogue();
        c.setup();
        // Taken after setup, so rows that setup inserts, such as the other school's, belong to the
        // expected state.
        const QStringList before = entries();
        auto d = open(ParticipantMode::Add);
        fill_new(*d, c.number, u("新人"), c.birth);
        for (int r : c.rows) tick(*d, r);
        click(d->save_button);
        EXPECT_EQ(seams.last_message(), c.message);
        EXPECT_FALSE(d->saved());
        EXPECT_EQ(d->result(), 0);
        EXPECT_EQ(entries(), before);
        // A refused save must leave the form's counters alone as well as the entries.
        EXPECT_EQ(counts(), "1/1");
    }
    // Both ends of the range are allowed.
    for (QDate birth : {QDate(2012, 9, 1), QDate(2013, 8, 31)}) {
        // The age range on M3 comes from the last case above, as nothing has been reset since.
        // Moving a case without that range to the end would leave these two saves with nothing to
        // test.
        auto d = open(ParticipantMode::Add);
        // The date in the number keeps the two participants distinct, for example N20120901. A
        // repeated number would be refused as already existing.
        fill_new(*d, "N" + birth.toString("yyyyMMdd"), u("边界"), birth);
        tick(*d, 3);
        click(d->save_button);
        EXPECT_TRUE(d->saved()) << qPrintable(seams.last_message());
    }
}

TEST_F(ParticipantDialogTest, ACellTextLongerThanItsColumnIsRefusedNamingTheItemBeforeAnyStatement) {
    const QString long_text(300, QChar(0x8FD0));  // 300 times 运, far below no byte limit of a cell
    struct Case {
        const char* what;
        ParticipantMode mode;
        int row, column;
        QString text;
        QString message;
    } cases[] = {
        {"a new participant's remark", ParticipantMode::Add, 1, ParticipantDialog::kRemarkColumn, long_text,
         u("“项目M1的备注”最多可保存255个字！")},
        {"a new participant's partner", ParticipantMode::Add, 2, ParticipantDialog::kPartnerColumn,
         QString(256, 'x'), u("“项目M2的同组”最多可保存255个字！")},
        {"a changed remark", ParticipantMode::Modify, 1, ParticipantDialog::kRemarkColumn, long_text,
         u("“项目M1的备注”最多可保存255个字！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = entries();
        // For a change, participant 1 is loaded with M1 already ticked, so the tick further down
        // alters nothing and only the remark is new.
        auto d = c.mode == ParticipantMode::Add ? open(c.mode) : open(c.mode, number(1));
        if (c.mode == ParticipantMode::Add) fill_new(*d, "L1", u("长备注"));
        tick(*d, c.row);
        set_cell(*d, c.row, c.column, c.text);
        // Emptied so that the whole list can be compared, which proves that the refusal shows
        // exactly one message.
        seams.messages.clear();
        // Counted after the dialog is open and filled, so only statements caused by the click can
        // make a difference. entries() does not disturb the count because it uses the admin
        // connection.
        const quint64 statements = g_db.statement_count();
        click(d->save_button);
        EXPECT_EQ(seams.message_texts(), QStringList{c.message});
        EXPECT_EQ(g_db.statement_count(), statements);
        EXPECT_FALSE(d->saved());
        EXPECT_EQ(d->result(), 0);
        EXPECT_EQ(entries(), before);
    }
    // 255 characters fit.
    auto d = open(ParticipantMode::Add);
    fill_new(*d, "L2", u("满备注"));
    tick(*d, 1);
    // A multi-byte character repeated 255 times shows that the limit counts characters and not
    // bytes.
    set_cell(*d, 1, ParticipantDialog::kRemarkColumn, QString(255, QChar(0x8FD0)));
    click(d->save_button);
    EXPECT_TRUE(d->saved()) << qPrintable(seams.last_message());
    // char_length also counts characters, so 255 proves that nothing was cut off on the way to the
    // table.
    EXPECT_EQ(admin.query("select char_length(xmpl) as n from wq_xsbm where sfzh='L2'").integer("n"), 255);
}

TEST_F(ParticipantDialogTest, ANewParticipantIsStoredWithoutBlanksOnItsOwnPageAndAsTypedOnTheReviewPage) {
    auto own = open(ParticipantMode::Add);
    // Blanks inside the number and the name disappear on the own page: the stored values are
    // 110105201501 and 王小明.
    fill_new(*own, "1101 0520 1501", u("王 小 明"));
    enter_text(own->instructor_edit, u("周 老师"));
    // The choice is changed twice so that the stored 女 must come from the last click.
    click(own->female_radio);
    click(own->male_radio);
    click(own->female_radio);
    tick(*own, 1);
    set_cell(*own, 1, ParticipantDialog::kRemarkColumn, u("作品"));
    tick(*own, 3);
    click(own->save_button);
    EXPECT_EQ(seams.last_message(), u("报名成功"));
    ASSERT_TRUE(own->saved());
    // The catalogue's one participant and one entry grow by one person and two items, giving 2 and
    // 3.
    EXPECT_EQ(own->saved()->csrs, 2);
    EXPECT_EQ(own->saved()->user6, 3);
    EXPECT_EQ(counts(), "2/3");
    // The last field, user3, is the same on both rows of a participant. Participant 1 has 0, so
    // this one gets 1 and the next one added below gets 2.
    EXPECT_TRUE(entries().contains(u("xuexiao|110105201501|王小明|女|M1|作品||周老师|2015-03-01|11|1")));
    EXPECT_TRUE(entries().contains(u("xuexiao|110105201501|王小明|女|M3|||周老师|2015-03-01|11|1")));

    // The review page: no entry limit, blanks and odd texts kept exactly.
    admin.execute("update wq_mxxm set zdbms=1");
    // M1 already has two entries against a limit of 1, so this save can only succeed because the
    // review page does not apply the limit.
    auto review = open(ParticipantMode::ReviewAdd);
    fill_new(*review, "A 1", "O'Neil");
    // The quote and the # must come back from the table as plain characters, with no effect on the
    // statement that stores them.
    enter_text(review->instructor_edit, "' or 1=1 #");
    tick(*review, 1);
    set_cell(*review, 1, ParticipantDialog::kRemarkColumn, u("運\"引号\""));
    click(review->save_button);
    ASSERT_TRUE(review->saved()) << qPrintable(seams.last_message());
    EXPECT_TRUE(entries().contains(u("xuexiao|A 1|O'Neil|男|M1|運\"引号\"||' or 1=1 #|2015-03-01|11|2")));
}

TEST_F(ParticipantDialogTest, AChangeStoresTheDifferenceOfTheItemsAndTheEditedPerson) {
    entry("M", 1, "M3", 1);
    entry("M", 2, "M3", 1);
    // entry() leaves the counters alone, so they are brought in line with the rows by hand: two
    // participants with three entries.
    admin.execute("update wq_bmxxb set csrs=2,user6=3");
    auto d = open(ParticipantMode::Modify, number(1));
    enter_text(d->number_edit, "NEW 1");
    enter_text(d->name_edit, u("改 名"));
    click(d->female_radio);
    // Together with the next edits this covers the three outcomes for an item: M1 is kept with a
    // new remark, M2 is added and M3 is dropped.
    set_cell(*d, 1, ParticipantDialog::kRemarkColumn, u("新备注"));  // kept, changed
    tick(*d, 2);                                                      // new
    set_cell(*d, 2, ParticipantDialog::kPartnerColumn, u("同伴"));
    tick(*d, 3, false);                                               // dropped
    click(d->save_button);
    EXPECT_EQ(seams.last_message(), u("修改成功"));
    ASSERT_TRUE(d->saved());
    // The stored number follows the edited one once the change is saved, with the blank removed.
    // After a failed change it keeps its old value.
    EXPECT_EQ(d->state.g_stored_participant_number, "NEW1");
    // Participant 2 also holds M3 and must keep it, so the drop has to be limited to the edited
    // participant. The new rows keep user3 at 0.
    EXPECT_EQ(entries(), (QStringList{u("xuexiao|") + number(2) + u("|学生2|女|M3||||2012-09-01|13|1"),
                                      u("xuexiao|NEW1|改名|女|M1|新备注|||2012-09-01|13|0"),
                                      u("xuexiao|NEW1|改名|女|M2||同伴||2012-09-01|13|0")}));
    // One item dropped and one added leave three entries for two participants.
    EXPECT_EQ(counts(), "2/3");

    // The write-back on a page grid built for the group.
    QTableWidget grid;
    model::ItemColumnMap map;
    ASSERT_TRUE(registration::build_entry_grid_columns(&grid, "M", 1, map));
    // The first seven columns describe the participant. M1 brings a remark column, while M2 brings
    // none for its partner because its flag is "X".
    EXPECT_EQ(header(&grid).mid(7), (QStringList{"M1", u("备注"), "M2", "M3"}));
    grid.setRowCount(2);
    // The row starts with the old values, including a mark for M3, so the write-back has to clear
    // cells as well as fill them.
    registration::write_participant_row(&grid, 1, 1, {number(1), u("学生1"), u("男"), QDateTime(QDate(2012, 9, 1), {}), 13, 1},
                                        {{"M1", u("备注一"), ""}, {"M3", "", ""}}, map);
    registration::write_saved_participant(&grid, 1, map, *d->saved());
    QStringList row;
    for (int c = 0; c < grid.columnCount(); ++c) row << cell_text(&grid, 1, c);
    // M2 is marked but the partner text 同伴 appears nowhere, since the grid has no column for it.
    // The last cell is the cleared mark of M3.
    EXPECT_EQ(row, (QStringList{"1", "NEW1", u("改名"), u("女"), "2012-9-1", "13", u("小学"), u("√"), u("新备注"),
                                u("√"), ""}));
}

TEST_F(ParticipantDialogTest, AChangeOnTheReviewPageDropsBlanksAsOnItsOwnPageButAppliesNoEntryLimit) {
    admin.execute("update wq_mxxm set zdbms=1");
    // Fills M3 up to its limit of 1, so the entry added below goes over it.
    entry("M", 2, "M3", 1);
    auto d = open(ParticipantMode::ReviewModify, number(1));
    enter_text(d->instructor_edit, u("周 老师"));
    tick(*d, 3);
    click(d->save_button);
    EXPECT_EQ(seams.last_message(), u("修改成功"));
    ASSERT_TRUE(d->saved());
    // The form row still says 1/1 here, because entry() did not count participant 2. Adding to it
    // would give 1 and 2, so the values 2 and 3 show that the save counts the stored rows anew.
    EXPECT_EQ(d->saved()->csrs, 2);
    EXPECT_EQ(d->saved()->user6, 3);
    EXPECT_TRUE(entries().contains(u("xuexiao|") + number(1) + u("|学生1|男|M3|||周老师|2012-09-01|13|0")));
}

TEST_F(ParticipantDialogTest, AFailedChangeRollsBackEverythingAndASecondClickSucceeds) {
    // Participant 1 was born on 2012-09-01, after the end of this range, so ticking M2 makes the
    // save fail.
    age_rule("M2", QDate(2010, 1, 1), QDate(2011, 12, 31));
    const QStringList before = entries();
    auto d = open(ParticipantMode::Modify, number(1));
    enter_text(d->name_edit, u("改名"));
    tick(*d, 2);
    click(d->save_button);
    EXPECT_EQ(seams.last_message(), u("M2.M2项目,该项目年龄要求不达标！"));
    EXPECT_FALSE(d->saved());
    // The edited name must not be stored either: the change goes in as a whole or not at all.
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(d->state.g_stored_participant_number, number(1));
    // The new date lies inside M2's range, so the same dialog can save without being opened again.
    d->birth_date_box->set_value(QDateTime(QDate(2011, 5, 5), QTime(0, 0)));
    click(d->save_button);
    ASSERT_TRUE(d->saved()) << qPrintable(seams.last_message());
    EXPECT_EQ(entries().size(), 2);
    // The first row is M1, which was not touched in the grid. It still takes the new name and
    // birth date, as these are stored on each entry of the participant.
    EXPECT_TRUE(entries().first().contains(u("|改名|")));
    EXPECT_TRUE(entries().first().contains("2011-05-05"));
}

TEST_F(ParticipantDialogTest, ScoresOtherClientsTheServerAndUnstorableTextStopAChange) {
    // The edit is made in the open dialog, and meanwhile changes the database or the connection
    // afterwards, just before the click. The dialog has therefore loaded data that no longer
    // holds.
    struct Case {
        const char* what;
        std::function<void(ParticipantDialog&)> edit;
        std::function<void()> meanwhile;
        QString message;
    };
    const std::vector<Case> cases{
        {"a new number with a score row", [](ParticipantDialog& d) { enter_text(d.number_edit, "X9"); },
         [&] { score(1, "M1"); }, u("该运动员已存在成绩数据，不得修改参赛证号！")},
        {"a scored item dropped",
         [](ParticipantDialog& d) {
             // M3 is ticked first so that an item remains chosen when M1 goes. With none left, the
             // score check would not be what this case tests.
             tick(d, 3);
             tick(d, 1, false);
         },
         [&] { score(1, "M1"); }, u("M1.M1项目,该项目已存在成绩数据,不得取消!")},
        {"deleted by another client", [](ParticipantDialog& d) { enter_text(d.name_edit, u("改名")); },
         [&] { admin.execute("delete from wq_xsbm"); }, u("该运动员的报名信息已被删除或更改，未能修改！")},
        {"the server gone", [](ParticipantDialog& d) { enter_text(d.name_edit, u("改名")); }, [] { g_db.close(); },
         u("无法连接到数据库服务器，请稍后重试。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scores and deletions of the previous case are undone here, and open() restores a
        // connection that a case has closed.
        admin.execute("delete from wq_cjb");
        admin.execute("delete from wq_xsbm");
        entry("M", 1, "M1", 1, u("备注一"));
        auto d = open(ParticipantMode::Modify, number(1));
        c.edit(*d);
        c.meanwhile();
        // Taken after the outside change, so a deletion by the other client counts as the expected
        // state.
        const QStringList before = entries();
        click(d->save_button);
        EXPECT_EQ(seams.last_message(), c.message);
        EXPECT_FALSE(d->saved());
        EXPECT_EQ(entries(), before);
    }

    auto d = open(ParticipantMode::Add);
    fill_new(*d, "E1", u("欧元€"));
    tick(*d, 3);
    click(d->save_button);
    EXPECT_FALSE(d->saved());
    EXPECT_TRUE(seams.last_message().contains(u("€"))) << qPrintable(seams.last_message());
    // The one row is participant 1's entry, put back for the last case above.
    EXPECT_EQ(entries().size(), 1);
}

// Another client saving in category M at the same moment: it holds the
// category's lock, as its own save does from its start, until this client's
// save waits for it; then it stores its row and commits. The save then checks
// against that row, refuses as the limit says, and stores nothing.
TEST_F(ParticipantDialogTest, LimitsHoldAgainstAnotherClientsSaveOfTheCategory) {
    const QString fresh = "110105201309010077";
    // The order of the bound values matters: the clean-up in the loop reads school, number and
    // item from them by position.
    auto rival_entry = [](const QString& yhm, const QString& sfzh, const QString& mxxm) {
        return db::Statement("insert into wq_xsbm (yhm,sfzh,lbdm,mxxm,zb) values (?,?,'M',?,1)", {yhm, sfzh, mxxm});
    };
    struct Case {
        const char* what;
        ParticipantMode mode;
        std::function<void()> setup;
        std::function<void(ParticipantDialog&)> edit;
        db::Statement rival;
        QString message;  // empty: the save waits, then stores
    };
    auto add_fresh = [fresh](ParticipantDialog& d) {
        fill_new(d, fresh, u("新人"));
        tick(d, 3);
    };
    auto tick_m3 = [](ParticipantDialog& d) { tick(d, 3); };
    auto renumber = [fresh](ParticipantDialog& d) { enter_text(d.number_edit, fresh); };
    auto cap_of_two = [] { g_max_participants = 2; };
    // M3 has no entry when the dialog opens, so the limit of 1 is reached only through the other
    // client's row.
    auto m3_limit_one = [&] { admin.execute("update wq_mxxm set zdbms=1 where mxxm='M3'"); };
    // With a cap of 2, participant 1 and the other client's participant 2 leave no room for a
    // third. In the last case the other row belongs to a different school, so this school has only
    // one participant and the save goes through.
    const std::vector<Case> cases{
        {"cap, own page", ParticipantMode::Add, cap_of_two, add_fresh, rival_entry("xuexiao", number(2), "M3"),
         u("单个类别最多报名人数为2,不能再继续报名。")},
        {"cap, review page", ParticipantMode::ReviewAdd, cap_of_two, add_fresh, rival_entry("xuexiao", number(2), "M3"),
         u("单个类别最多报名人数为2,不能再继续报名。")},
        {"item limit, new participant", ParticipantMode::Add, m3_limit_one, add_fresh,
         rival_entry("xuexiao", number(2), "M3"), u("M3.M3项目,该项目报名人数最多可报1人！")},
        {"item limit, item added to a participant", ParticipantMode::Modify, m3_limit_one, tick_m3,
         rival_entry("xuexiao", number(2), "M3"), u("M3.M3项目,该项目报名人数最多可报1人！")},
        {"number, own page", ParticipantMode::Add, [] {}, add_fresh, rival_entry("other", fresh, "M1"),
         u("该参赛者编号已存在！")},
        {"number, review page", ParticipantMode::ReviewAdd, [] {}, add_fresh, rival_entry("other", fresh, "M1"),
         u("该参赛者编号已存在！")},
        {"number, renumbered on the own page", ParticipantMode::Modify, [] {}, renumber,
         rival_entry("other", fresh, "M1"), u("该参赛者编号已存在！")},
        {"number, renumbered on the review page", ParticipantMode::ReviewModify, [] {}, renumber,
         rival_entry("other", fresh, "M1"), u("该参赛者编号已存在！")},
        {"an unrelated entry", ParticipantMode::Add, cap_of_two, add_fresh, rival_entry("other", number(2), "M3"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        admin.execute("delete from wq_xsbm");
        admin.execute("update wq_mxxm set zdbms=0");
        entry("M", 1, "M1", 1, u("备注一"));
        // Needed because cap_of_two changes a global that would otherwise carry over into the next
        // case.
        g_max_participants = 40;
        c.setup();
        // Taken before the other client stores its row, so that row has to be deleted again before
        // the comparison.
        const QStringList before = entries();
        auto d = open(c.mode, is_new_participant(c.mode) ? QString() : number(1));
        c.edit(*d);
        // The other client needs the id of this connection to notice that it is waiting, so the
        // dialog must have been opened, and g_db connected, before this point. The first statement
        // takes the lock on the category's row and the second is stored once the wait is seen.
        RivalClient rival(*settings_, connection_id(g_db),
                          {{db::Statement("select lbdm from wq_mxlb where lbdm='M' for update")}, {c.rival}});
        // This call returns only after the other client has committed, since the save waits for
        // the lock.
        click(d->save_button);
        EXPECT_TRUE(rival.saw_wait());
        rival.finish();
        ASSERT_TRUE(rival.ok());
        const db::Values& key = c.rival.binds();
        admin.execute(db::Statement("delete from wq_xsbm where yhm=? and sfzh=? and mxxm=?", {key[0], key[1], key[2]}));
        if (c.message.isEmpty()) {
            EXPECT_EQ(seams.last_message(), u("报名成功"));
            EXPECT_TRUE(d->saved());
            // Just one row is added, for M3. This case has to stay last: a successful save changes
            // the form's counters, which the loop does not reset, and the refused cases expect
            // them at 1/1.
            EXPECT_EQ(entries().size(), before.size() + 1);
            continue;
        }
        EXPECT_EQ(seams.last_message(), c.message);
        EXPECT_FALSE(d->saved());
        EXPECT_EQ(d->result(), 0);
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(counts(), "1/1");
    }
}

// The lock is the category's own: while another client holds category M's,
// saves of category N run at once.
TEST_F(ParticipantDialogTest, SavesOfAnotherCategoryDoNotWait) {
    category("N", u("航模"));
    item("N", "N1", 1);
    form("N", 1, 0);
    // The dialogs below are built directly and not through open(), so the connection has to be
    // made here.
    if (!g_db.is_connected()) {
        ASSERT_TRUE(g_db.connect(*settings_));
    }
    // The order matters: the first pass stores participant N0001, and the second opens and renames
    // it.
    for (ParticipantMode mode : {ParticipantMode::Add, ParticipantMode::ReviewModify}) {
        SCOPED_TRACE(int(mode));
        ParticipantDialogInputs in = inputs(mode, is_new_participant(mode) ? QString() : "N0001");
        in.category = "N";
        ParticipantDialog d(in);
        if (is_new_participant(mode)) {
            fill_new(d, "N0001", u("航模人"));
            tick(d, 1);
        } else {
            enter_text(d.name_edit, u("改名"));
        }
        // Takes the lock of category M and has no row to store.
        RivalClient rival(*settings_, connection_id(g_db),
                          {{db::Statement("select lbdm from wq_mxlb where lbdm='M' for update")}, {}});
        click(d.save_button);
        // The lock is still held after the click has returned, so the save ran to its end beside
        // it and not after its release.
        EXPECT_TRUE(rival.holding());
        EXPECT_FALSE(rival.saw_wait());
        rival.finish();
        EXPECT_TRUE(rival.ok());
        EXPECT_TRUE(d.saved()) << qPrintable(seams.last_message());
    }
    // The name comes from the second pass, the item and birth date from the first. user3 is 0
    // although category M already has a participant, so the numbering is separate for each
    // category.
    EXPECT_TRUE(entries().contains(u("xuexiao|N0001|改名|男|N1||||2015-03-01|11|0")));
}

}  // namespace

/*
 * Lets a reviewer narrow stored registrations by hosted category, school and category, then edit,
 * check in, print or delete the matching form and its participants. Control runs down that chain:
 * each choice empties what depends on it, queries again and fills the next list, until the
 * category choice loads the form and the first grid page. The page's state keeps key lists
 * parallel to the combo boxes, the selected grid row and the check-in flag. g_registration_context
 * carries the category's limits, the group, the page numbers and the grid columns between the
 * handlers, the participant dialog and the print. Updates and deletes find their rows by the
 * school's account and the category code, so they need a chosen category first.
 */
#include "review/checkin_review_page.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "model/registration_context.h"
#include "platform/db/session.h"
#include "platform/print/print_table.h"
#include "platform/ui/controls.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"
#include "registration/entry_grid.h"
#include "registration/entry_store.h"
#include "registration/form_limits.h"
#include "registration/participant_dialog.h"
#include "registration/registration_info_window.h"
#include "review/checkin_review_print.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>

#include <optional>

using namespace controls;

namespace {

const QString kChooseCategory = QStringLiteral("请选择竞赛类别！");
const QString kEmptyCount = QStringLiteral("0人（共0项）");

// The lodging columns in the order of CheckInReviewPage::lodging_edits.
const char* const kLodgingColumns[8] = {"ldbzsrs", "ldbzsts", "ldgzsrs", "ldgzsts",
                                        "xsbzsrs", "xsbzsts", "xsgzsrs", "xsgzsts"};
// Entry i names the box whose value belongs to kLodgingColumns[i], so the two arrays must be
// reordered together. The constructor computes i as block * 4 + sex * 2 + part: block 1, sex 0,
// part 1 gives 5, which is 编辑框91 and column xsbzsts.
const char* const kLodgingNames[8] = {"编辑框78", "编辑框80", "编辑框83", "编辑框85",
                                      "编辑框89", "编辑框91", "编辑框94", "编辑框96"};

// A QTableWidget cell that was never given an item yields a null pointer, which is read here as an
// empty text.
QString grid_text(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* cell = grid->item(row, column);
    return cell ? cell->text() : QString();
}

// The name is a UTF-8 literal that becomes the widget's identifier, while the caption is what the
// user reads. The height is fixed at 22 so that the rows of the form line up.
QLineEdit* text_box(QWidget* parent, const char* name, const QString& caption, int x, int y, int label_w, int w) {
    return after_label<QLineEdit>(parent, QString::fromUtf8(name), caption, x, y, label_w, w, 22);
}

// A whole number typed into a box; an empty lodging box counts 0.
std::optional<qint64> whole_number(const QLineEdit* box, bool empty_is_zero) {
    // The whole text must be a number that fits 64 bits: "12" gives 12, while "1.5", "3人" or an
    // overflowing figure gives nullopt. An empty box gives 0 or nullopt depending on
    // empty_is_zero.
    const QString text = box->text();
    if (empty_is_zero && text.isEmpty()) return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// The boxes of the form, for its print and its column checks.
registration::FormBoxes form_boxes(const CheckInReviewPage& p) {
    // The boxes are handed over by position, so a box added or moved here has to match the order
    // FormBoxes expects. These are the page's own widgets, so the result must not be used after
    // the page is gone.
    return {p.school_edit,     p.address_edit,     p.postcode_edit, p.phone_edit,         p.expected_count_edit,
            p.entry_count_box, p.leaders_edit,     p.leader_phone_edit, p.coaches_edit,   p.coach_phone_edit,
            p.caretakers_edit, p.caretaker_phone_edit, p.lodging_edits, p.unit_combo,     p.entry_grid,
            p.page_box,        p.page_count_box};
}

}  // namespace

// The position in this table is also the index into radios and the button id, so the three must
// stay in step. The flag splits the groups into two sets, codes 1 to 16 and codes 32 to 256, and
// show_registration picks the set by comparing the stored code with 32.
const std::array<CheckInReviewPage::GroupRadio, 9>& CheckInReviewPage::group_radios() {
    static const std::array<GroupRadio, 9> radios{{
        {1, "单选框13", false},
        {2, "单选框12", false},
        {4, "单选框11", false},
        {8, "单选框10", false},
        {16, "单选框18", false},
        {32, "单选框1", true},
        {64, "单选框2", true},
        {128, "单选框3", true},
        {256, "单选框4", true},
    }};
    return radios;
}

// Builds the widgets with fixed coordinates, switches off what needs a chosen category, and
// connects the signals last, so that filling in the start values runs no handler. No data is read
// here; that waits for enter_page.
CheckInReviewPage::CheckInReviewPage(QWidget* parent) : QWidget(parent), print_source(new print::PrintTable) {
    setObjectName("CheckInReviewPage");
    auto* group = place<QGroupBox>(this, "分组框9", 4, 0, 1016, 612);
    group->setTitle(QStringLiteral("学生报名"));
    QWidget* g = group;

    // Left column: the three choices and the chosen category's items.
    hosted_category_combo = under_label<QComboBox>(g, "组合框4", QStringLiteral("1.选择竞赛："), 8, 20, 240, 22);
    school_combo = under_label<QComboBox>(g, "组合框3", QStringLiteral("选择学校："), 8, 64, 240, 22);
    category_list = list_view(g, "模型类别_超级列表框5", 8, 108, 240, 200,
                              {QStringLiteral("类别代码"), QStringLiteral("竞赛类别名称")});
    category_list->setAccessibleName(QStringLiteral("竞赛类别"));
    category_list->setColumnWidth(0, 68);
    label(g, QString(), 8, 312, 240, 18, QStringLiteral("当前竞赛类别子项目："));
    item_list = list_view(g, "模型类别_超级列表框4", 8, 330, 240, 240,
                          {QStringLiteral("项目码"), QStringLiteral("竞赛子项目名称")});
    item_list->setAccessibleName(QStringLiteral("当前竞赛类别子项目："));
    item_list->setColumnWidth(0, 55);

    // Right: the registration form.
    form_box = place<QGroupBox>(g, "分组框10", 256, 14, 752, 262);
    form_box->setTitle(QStringLiteral("2.填写报名信息"));
    form_box->setAccessibleName(form_box->title());
    QWidget* f = form_box;
    school_edit = text_box(f, "编辑框46", QStringLiteral("参赛单位"), 8, 20, 64, 290);
    address_edit = text_box(f, "编辑框44", QStringLiteral("通讯地址"), 380, 20, 64, 300);
    postcode_edit = text_box(f, "编辑框41", QStringLiteral("邮政编码"), 8, 46, 64, 120);
    phone_edit = text_box(f, "编辑框43", QStringLiteral("联系电话"), 380, 46, 64, 200);

    label(f, QString(), 8, 72, 64, 22, QStringLiteral("参赛组别"));
    radio_group = new QButtonGroup(this);
    // Both radio sets start at the same x and are drawn over each other, since one set is shown at
    // a time. Each has its own running position: the button for code 16 lands at 72 + 4 * 60 =
    // 312, and the one for code 32 starts again at 72.
    int default_x = 72, alternate_x = 72;
    for (int i = 0; i < 9; ++i) {
        const GroupRadio& r = group_radios()[size_t(i)];
        int& x = r.alternate ? alternate_x : default_x;
        auto* radio = place<QRadioButton>(f, QString::fromUtf8(r.name), x, 72, 58, 22);
        x += 60;
        radio->setText(model::group_code::name_of(r.code));
        radio->setVisible(!r.alternate);
        // Both sets share one exclusive group, so checking a button of one set also unchecks a
        // button of the other. The id is the index into group_radios().
        radio_group->addButton(radio, i);
        radios[size_t(i)] = radio;
    }
    expected_count_edit = text_box(f, "预计参赛人数_编辑框1", QStringLiteral("预计参赛人数"), 380, 72, 84, 50);
    entry_count_box = text_box(f, "编辑框31", QStringLiteral("实际参赛人数"), 540, 72, 84, 120);
    entry_count_box->setReadOnly(true);
    entry_count_box->setText(kEmptyCount);

    leaders_edit = text_box(f, "编辑框37", QStringLiteral("领队姓名"), 8, 98, 64, 290);
    leader_phone_edit = text_box(f, "编辑框39", QStringLiteral("邻队电话"), 380, 98, 64, 300);
    coaches_edit = text_box(f, "编辑框33", QStringLiteral("教练姓名"), 8, 124, 64, 170);
    coach_phone_edit = text_box(f, "编辑框35", QStringLiteral("电话"), 250, 124, 34, 110);
    caretakers_edit = text_box(f, "编辑框104", QStringLiteral("保育员姓名"), 400, 124, 76, 120);
    caretaker_phone_edit = text_box(f, "编辑框106", QStringLiteral("电话"), 600, 124, 34, 110);

    for (int block = 0; block < 2; ++block) {
        // Each block is a caption of 84, then per sex a label of 16 and two boxes of 52 with their
        // units. The first block ends at 8 + 84 + 2 * 120 = 332, clear of the second at 380. Box 5
        // lies at 380 + 84 + 16 + 52 = 532.
        int x = block == 0 ? 8 : 380;
        const QString caption = block == 0 ? QStringLiteral("领队教练住宿") : QStringLiteral("运动员住宿");
        label(f, QString(), x, 150, 84, 22, caption);
        x += 84;
        for (int sex = 0; sex < 2; ++sex) {
            const QString sex_text = sex == 0 ? QStringLiteral("男") : QStringLiteral("女");
            label(f, QString(), x, 150, 16, 22, sex_text);
            x += 16;
            for (int part = 0; part < 2; ++part) {
                const int i = block * 4 + sex * 2 + part;
                const QString unit = part == 0 ? QStringLiteral("人") : QStringLiteral("天");
                QLineEdit* e = place<QLineEdit>(f, QString::fromUtf8(kLodgingNames[i]), x, 150, 34, 22);
                // The visible caption is shared by four boxes, so each box gets a name of its own
                // put together from caption, sex and unit, such as 运动员住宿男天.
                e->setAccessibleName(caption + sex_text + unit);
                e->setText(QStringLiteral("0"));
                lodging_edits[size_t(i)] = e;
                label(f, QString(), x + 36, 150, 14, 22, unit);
                x += 52;
            }
        }
    }

    unit_combo = after_label<QComboBox>(f, "组合框2", QStringLiteral("定点单位"), 8, 176, 64, 600, 22);
    checkin_box = place<QCheckBox>(f, "选择框10", 8, 206, 120, 24);
    checkin_box->setText(QStringLiteral("是否已报到"));
    hint_label = label(f, "标签40", 136, 206, 360, 24, QString());
    hint_label->setStyleSheet(QStringLiteral("color: red;"));
    confirm_button = button(f, "按钮23", 560, 206, 80, 26, QStringLiteral("确定"));
    delete_form_button = button(f, "按钮22", 650, 206, 80, 26, QStringLiteral("删除"));

    // Right, under the form: the participants and the row of buttons.
    label(g, QString(), 256, 280, 200, 18, QStringLiteral("3.录入运动员报名信息："));
    entry_grid = grid(g, "高级表格5", 256, 298, 752, 272);
    entry_grid->setAccessibleName(QStringLiteral("3.录入运动员报名信息："));
    entry_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entry_grid->setColumnCount(0);
    entry_grid->verticalHeader()->setDefaultSectionSize(22);

    prev_page_button = button(g, "上页_按钮1", 256, 576, 44, 24, QStringLiteral("上页"));
    page_box = place<QLineEdit>(g, "页数_编辑框1", 302, 576, 34, 24);
    page_box->setAccessibleName(QStringLiteral("页数"));
    label(g, QString(), 338, 576, 8, 24, QStringLiteral("/"));
    page_count_box = place<QLineEdit>(g, "总页数_编辑框1", 348, 576, 34, 24);
    page_count_box->setReadOnly(true);
    page_count_box->setAccessibleName(QStringLiteral("总页数"));
    next_page_button = button(g, "下页_按钮1", 384, 576, 44, 24, QStringLiteral("下页"));
    add_button = button(g, "按钮21", 436, 576, 56, 24, QStringLiteral("添加"));
    delete_button = button(g, "按钮20", 496, 576, 56, 24, QStringLiteral("删除"));
    modify_button = button(g, "按钮18", 556, 576, 56, 24, QStringLiteral("修改"));
    delete_all_button = button(g, "按钮17", 616, 576, 68, 24, QStringLiteral("删除全部"));
    export_button = button(g, "按钮7", 688, 576, 56, 24, QStringLiteral("导出"));
    print_button = button(g, "参赛学校_按钮1", 748, 576, 72, 24, QStringLiteral("报到打印"));
    label(g, QString(), 826, 576, 110, 24, QStringLiteral("*注意:请分页打印"));
    registration_info_label = label(g, "报名信息_透明标签1", 940, 576, 64, 24, QStringLiteral("报名信息"));
    registration_info_label->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));

    // With no category chosen there is no row these buttons could act on. The category and form
    // handlers switch them on as data arrives, and empty_below switches them off again.
    for (QPushButton* b : {confirm_button, delete_form_button, add_button, delete_button, modify_button,
                           delete_all_button, export_button, print_button})
        b->setEnabled(false);
    checkin_box->setEnabled(false);

    // QComboBox::activated fires for a choice made by the user and not for setCurrentIndex, so
    // resetting a combo box in code does not start the next query.
    connect(hosted_category_combo, &QComboBox::activated, this, &CheckInReviewPage::on_hosted_category_selected);
    connect(school_combo, &QComboBox::activated, this, &CheckInReviewPage::on_review_school_selected);
    controls::on_choice(category_list, [this] { on_review_category_selected(); });
    connect(prev_page_button, &QPushButton::clicked, this, &CheckInReviewPage::on_review_previous_page_clicked);
    connect(next_page_button, &QPushButton::clicked, this, &CheckInReviewPage::on_review_next_page_clicked);
    // returnPressed covers both the main and the keypad Enter key and passes no key, so Key_Return
    // is supplied to satisfy the handler's key test.
    connect(page_box, &QLineEdit::returnPressed, this, [this] { on_review_page_number_key_pressed(Qt::Key_Return); });
    // currentCellChanged also fires when code changes the current cell, for example while rows are
    // removed. That is why refills of the grid are wrapped in a QSignalBlocker.
    connect(entry_grid, &QTableWidget::currentCellChanged, this, &CheckInReviewPage::on_review_grid_row_selected);
    connect(entry_grid, &QTableWidget::cellDoubleClicked, this, &CheckInReviewPage::on_review_entry_grid_double_clicked);
    // clicked is not emitted by setChecked, so code that sets the box must set g_checkin_flag
    // itself, as show_registration and empty_below do.
    connect(checkin_box, &QCheckBox::clicked, this, &CheckInReviewPage::on_checkin_box_clicked);
    connect(confirm_button, &QPushButton::clicked, this, &CheckInReviewPage::on_review_form_save_clicked);
    connect(delete_form_button, &QPushButton::clicked, this, &CheckInReviewPage::on_review_delete_form_clicked);
    connect(add_button, &QPushButton::clicked, this, &CheckInReviewPage::on_review_add_participant_clicked);
    connect(delete_button, &QPushButton::clicked, this, &CheckInReviewPage::on_review_delete_participant_clicked);
    connect(modify_button, &QPushButton::clicked, this, &CheckInReviewPage::on_review_modify_participant_clicked);
    connect(delete_all_button, &QPushButton::clicked, this, &CheckInReviewPage::on_review_delete_all_entries_clicked);
    connect(print_button, &QPushButton::clicked, this, &CheckInReviewPage::on_checkin_review_print_clicked);
    on_left_press(registration_info_label, [this] { on_review_registration_info_clicked(); });
}

// print_source was created without a parent, so the page has to delete it. The widgets are freed
// by Qt through their parents.
CheckInReviewPage::~CheckInReviewPage() { delete print_source; }

// Entering the page starts afresh: earlier choices and unsaved edits are dropped and the hosted
// categories are read again.
void CheckInReviewPage::enter_page() { load_checkin_page(); }

// ---- The chosen school and category ----

bool CheckInReviewPage::is_super_user() const { return g_user_type == model::user_type::kSuper; }

// Gives the account (yhm) rather than the displayed name (xx), because the queries on this page
// are keyed by account. It works by index, so g_school_user_names must be filled and cleared
// together with school_combo. Without a choice the result is empty.
QString CheckInReviewPage::chosen_school() const {
    const int i = school_combo->currentIndex();
    return i < 0 ? QString() : state.g_school_user_names.value(i);
}

// Null means that no category is chosen; handlers test for that before they read a code or name.
QTreeWidgetItem* CheckInReviewPage::chosen_category() const { return controls::chosen_item(category_list); }

// Reads the code back from the first column, where on_review_school_selected put lbdm. The result
// is empty when nothing is chosen.
QString CheckInReviewPage::chosen_category_code() const {
    QTreeWidgetItem* row = chosen_category();
    return row ? row->text(0) : QString();
}

QString CheckInReviewPage::chosen_category_name() const {
    QTreeWidgetItem* row = chosen_category();
    return row ? row->text(1) : QString();
}

int CheckInReviewPage::selected_row() const {
    // After a delete the kept row number may lie past the refilled page: it
    // then names no participant.
    const int row = state.g_review_grid_row;
    // Row 0 holds no participant, so 0 can stand for "none". In a grid of 4 rows a kept row of 3
    // is returned as it is, while 4 gives 0.
    return row >= 1 && row < entry_grid->rowCount() ? row : 0;
}

// ---- Emptying and the three choices ----

void CheckInReviewPage::uncheck_radios(bool default_five_only) {
    // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusiveness is
    // lifted for the loop and restored afterwards. Without this the previous form's group would
    // stay marked.
    radio_group->setExclusive(false);
    for (size_t i = 0; i < radios.size(); ++i)
        if (!default_five_only || !group_radios()[i].alternate) radios[i]->setChecked(false);
    radio_group->setExclusive(true);
}

void CheckInReviewPage::show_default_radios(bool default_five) {
    // Passing true shows the five buttons without the alternate flag and hides the other four;
    // false does the reverse. The checked state is left alone.
    for (size_t i = 0; i < radios.size(); ++i) radios[i]->setVisible(group_radios()[i].alternate != default_five);
}

// Lodging boxes go back to "0" instead of empty, matching their start value. The caller supplies
// the count text because an emptied page shows the full phrase and a newly chosen category a bare
// 0.
void CheckInReviewPage::empty_form_fields(const QString& count_text) {
    for (QLineEdit* e : {school_edit, address_edit, postcode_edit, phone_edit, expected_count_edit, leaders_edit,
                         leader_phone_edit, coaches_edit, coach_phone_edit, caretakers_edit, caretaker_phone_edit})
        e->clear();
    entry_count_box->setText(count_text);
    for (QLineEdit* e : lodging_edits) e->setText(QStringLiteral("0"));
    uncheck_radios(false);
}

void CheckInReviewPage::set_participant_buttons_enabled(bool enabled) {
    for (QPushButton* b : {add_button, delete_button, modify_button, delete_all_button}) b->setEnabled(enabled);
}

// How much is emptied depends on where the change was made. PageEntry clears the three lists,
// HostedCategory keeps the hosted categories, and School keeps the school combo box with its
// selection too, so chosen_school still works afterwards. The form, the flag, the buttons and the
// grid are reset in each case.
void CheckInReviewPage::empty_below(Emptying step) {
    {
        // Emptying a list is no choice of its own.
        QSignalBlocker quiet_combo(school_combo);
        QSignalBlocker quiet_list(category_list);
        if (step == Emptying::PageEntry) {
            QSignalBlocker quiet_hosted(hosted_category_combo);
            hosted_category_combo->clear();
            state.g_hosted_category_codes.clear();
        }
        if (step != Emptying::School) {
            school_combo->clear();
            // The accounts go together with the combo entries; a leftover would shift the index
            // and pair a school's name with another school's account.
            state.g_school_user_names.clear();
            state.g_review_grid_row = 0;
        }
        category_list->clear();
        item_list->clear();
    }
    empty_form_fields(kEmptyCount);
    unit_combo->setCurrentIndex(-1);
    if (step != Emptying::School) show_default_radios(true);
    checkin_box->setChecked(false);
    checkin_box->setEnabled(false);
    // Setting the check box in code does not reach on_checkin_box_clicked, so the flag is cleared
    // by hand. Otherwise the previous school's check-in could be saved with the next form.
    state.g_checkin_flag.clear();
    for (QPushButton* b : {confirm_button, delete_form_button, export_button, print_button}) b->setEnabled(false);
    set_participant_buttons_enabled(false);
    registration::empty_entry_grid(entry_grid);
}

// Fills the first choice of the chain. Categories must be in use (sfqy) and be marked by sfcy or
// qzcs for the unit.
void CheckInReviewPage::load_checkin_page() {
    empty_below(Emptying::PageEntry);
    // One entry per hosting unit: a category several units host is listed
    // once for each, all with the same code.
    db::Statement list(
        "select wq_mxjsdw.mxlb,wq_mxlb.lbmc from wq_mxjsdw,wq_dddw,wq_mxlb "
        "where wq_dddw.dwmc=wq_mxjsdw.dddw and wq_mxjsdw.mxlb=wq_mxlb.lbdm "
        "and (wq_mxjsdw.sfcy='Y' or wq_mxjsdw.qzcs='Y') and wq_mxlb.sfqy='Y'");
    // An ordinary reviewer sees the categories of the unit stored at login, while a super user
    // sees those of all units. The same restriction is repeated in the school and category queries
    // and has to stay consistent across them.
    if (!is_super_user()) list.add(" and wq_mxjsdw.dddw=?", {g_user_designated_unit});
    list.add(" order by wq_mxjsdw.mxlb");
    QSignalBlocker quiet(hosted_category_combo);
    for (const db::Row& row : g_db.query(list)) {
        // The code is kept in the same order as the combo entries, so the chosen index leads back
        // to it without parsing the "code.name" text.
        state.g_hosted_category_codes << row.text("mxlb");
        hosted_category_combo->addItem(row.text("mxlb") + "." + row.text("lbmc"));
    }
    // Qt selects the first entry when one is added to an empty combo box. Resetting to -1 leaves
    // nothing chosen until the user picks.
    hosted_category_combo->setCurrentIndex(-1);
}

void CheckInReviewPage::on_hosted_category_selected() {
    const int chosen = hosted_category_combo->currentIndex();
    empty_below(Emptying::HostedCategory);
    // With no valid choice the page simply stays emptied. The range check also protects the lookup
    // of the code by index below.
    if (chosen < 0 || chosen >= state.g_hosted_category_codes.size()) return;
    // distinct folds forms that share both school name and account into one entry. Two accounts
    // with the same school name remain two entries, told apart by the yhm stored at the same
    // index.
    db::Statement list(
        "select distinct xx,yhm from wq_bmxxb,wq_mxlb where wq_bmxxb.mxlb=wq_mxlb.lbdm and wq_mxlb.sfqy='Y' "
        "and wq_bmxxb.mxlb=?",
        {state.g_hosted_category_codes[chosen]});
    if (!is_super_user()) list.add(" and wq_bmxxb.dddw=?", {g_user_designated_unit});
    list.add(" order by xx");
    // Emitted after the last clause has been added and before the query runs, so listeners get the
    // complete text. The values are bound separately and appear in it as question marks.
    if (is_super_user()) emit statement_about_to_run(list.sql());
    QSignalBlocker quiet(school_combo);
    for (const db::Row& row : g_db.query(list)) {
        state.g_school_user_names << row.text("yhm");
        school_combo->addItem(row.text("xx"));
    }
    school_combo->setCurrentIndex(-1);
}

void CheckInReviewPage::on_review_school_selected() {
    empty_below(Emptying::School);
    // Reading the account after the emptying works because the School step leaves school_combo and
    // its parallel list untouched.
    const QString school = chosen_school();
    if (school_combo->currentIndex() < 0) return;
    db::Statement list(
        "select wq_mxlb.lbdm,wq_mxlb.lbmc from wq_mxlb,wq_bmxxb where wq_bmxxb.mxlb=wq_mxlb.lbdm and sfqy='Y' "
        "and wq_bmxxb.yhm=?",
        {school});
    if (!is_super_user()) list.add(" and wq_bmxxb.dddw=?", {g_user_designated_unit});
    list.add(" order by lbdm");
    QSignalBlocker quiet(category_list);
    // Column 0 receives the code and column 1 the name; chosen_category_code and
    // chosen_category_name rely on these positions.
    add_rows(category_list, g_db.query(list), {"lbdm", "lbmc"});
}

// Clears the previous category's data first, then reads the category's limits, its items and the
// stored form. It also serves as the reload after a form turns out to have been deleted elsewhere,
// so it must work when called without a new click.
void CheckInReviewPage::on_review_category_selected() {
    model::RegistrationContext& ctx = g_registration_context;
    item_list->clear();
    empty_form_fields(QStringLiteral("0"));
    unit_combo->clear();
    ctx.item_columns.clear();
    state.g_review_grid_row = 0;
    registration::empty_entry_grid(entry_grid);
    // The emptying above comes before this test, so losing the selection leaves no data of the old
    // category on screen.
    if (!chosen_category()) return;

    const QString code = chosen_category_code();
    db::Rows category = g_db.query(
        db::Statement("select qsrq,jsrq,zdxzxm,nlqz from wq_mxlb where lbdm=?", {code}));
    if (category.ok() && category.row_count() > 0) {
        // These values go into the shared context because the participant dialog is given that
        // context as its input.
        ctx.g_category_reg_start = category.date_time("qsrq");
        ctx.g_category_reg_end = category.date_time("jsrq");
        ctx.g_category_max_items = category.integer("zdxzxm");
        ctx.g_category_age_ref_date = category.date_time("nlqz");
    }
    confirm_button->setEnabled(true);
    checkin_box->setEnabled(true);

    // One read of the items serves the item list and the grid's columns.
    const db::Rows items = registration::read_category_items(code);
    // The first column takes the item code and the second its name. The same rows are passed on to
    // show_registration, so list and grid columns come from one state of the table.
    add_rows(item_list, items, {"mxxm", "xmmc"});

    db::Rows form = g_db.query(
        db::Statement("select * from wq_bmxxb where yhm=? and mxlb=?", {chosen_school(), code}));
    if (!form.ok() || form.row_count() == 0) {
        // Nothing to add to, delete or print while no form is stored.
        delete_form_button->setEnabled(false);
        print_button->setEnabled(false);
        set_participant_buttons_enabled(false);
        return;
    }
    // Account and category code together identify a form, and the first row is the one shown.
    show_registration(code, form.row(0), items);
}

// Puts one stored form on screen and into the shared context. The fields were emptied by
// on_review_category_selected beforehand, which matters for the radio buttons: here one is
// checked, none unchecked.
void CheckInReviewPage::show_registration(const QString& code, const db::Row& form, const db::Rows& items) {
    model::RegistrationContext& ctx = g_registration_context;
    // The group is shown but cannot be changed for a stored form; the update in
    // on_review_form_save_clicked does not write zb either.
    for (QRadioButton* r : radios) r->setEnabled(false);
    confirm_button->setText(QStringLiteral("修改"));
    delete_form_button->setEnabled(true);

    ctx.g_reg_school_name = form.text("xx");
    ctx.g_reg_group_code = form.integer("zb");
    const std::pair<QLineEdit*, const char*> fields[] = {
        {school_edit, "xx"},          {address_edit, "xxdz"},          {postcode_edit, "yb"},
        {phone_edit, "lxdh"},         {expected_count_edit, "yjcsrs"}, {leaders_edit, "ldxm"},
        {leader_phone_edit, "lddh"},  {coaches_edit, "jlxm"},          {coach_phone_edit, "jldh"},
        {caretakers_edit, "byyxm"},   {caretaker_phone_edit, "byydh"},
    };
    for (const auto& [edit, column] : fields) edit->setText(form.text(QString::fromLatin1(column)));
    for (int i = 0; i < 8; ++i)
        lodging_edits[size_t(i)]->setText(QString::number(form.integer(QString::fromLatin1(kLodgingColumns[i]))));
    entry_count_box->setText(registration::entry_count_text(form.integer("csrs"), form.integer("user6")));
    // The smallest code in the alternate set is 32. A stored 16 therefore shows the five default
    // buttons, and 32 or 64 shows the other four.
    show_default_radios(ctx.g_reg_group_code < 32);
    // Code 64 matches index 6. A code that is not in the table matches nothing and leaves the
    // group without a checked button.
    for (size_t i = 0; i < radios.size(); ++i)
        if (group_radios()[i].code == ctx.g_reg_group_code) radios[i]->setChecked(true);

    // The number of pages follows from the stored participant count csrs. The page number restarts
    // at 1, since the page last viewed belonged to another form.
    ctx.g_participant_list_page_count = model::participant_page_count(form.integer("csrs"));
    ctx.g_participant_list_page = 1;
    page_box->setText(QStringLiteral("1"));
    page_count_box->setText(QString::number(ctx.g_participant_list_page_count));

    // Anything but the exact yes value counts as not checked in. Box, flag and print button are
    // set from this one reading, so printing is open for forms whose check-in is stored.
    const bool checked_in = form.text("user5") == model::yes_no::kYes;
    checkin_box->setChecked(checked_in);
    state.g_checkin_flag = checked_in ? model::yes_no::kYes : QString();
    print_button->setEnabled(checked_in);

    // The units have to be listed before the stored one can be looked up by findText.
    fill_unit_combo(code);
    // No entry of that name: none is shown, rather than a stale one.
    unit_combo->setCurrentIndex(unit_combo->findText(form.text("dddw"), Qt::MatchExactly | Qt::MatchCaseSensitive));

    hint_label->clear();
    set_participant_buttons_enabled(true);

    // Without the items there are no columns to lay out, so the grid stays empty while the form
    // above it remains usable.
    if (!items.ok()) return;
    // The layout must precede the page load, because load_review_entry_page passes item_columns on
    // to place each participant's items.
    registration::apply_entry_grid_layout(entry_grid, registration::entry_grid_layout(items, ctx.g_reg_group_code),
                                          ctx.item_columns);
    load_review_entry_page();
}

void CheckInReviewPage::fill_unit_combo(const QString& code) {
    // Lists the units hosting this category whose user2 is filled and is not 无. A unit with qzcs
    // 'Y' qualifies at once; with qzcs 'N' it needs sfcy 'Y'.
    db::Rows units = g_db.query(db::Statement(
        "select wq_dddw.dwmc from wq_dddw,wq_mxjsdw where wq_dddw.dwmc=wq_mxjsdw.dddw and wq_mxjsdw.mxlb=? "
        "and (user2<>'无' and user2 is not null) and (qzcs='Y' OR (qzcs<>'Y' AND sfcy='Y')) order by dwmc",
        {code}));
    fill_combo(unit_combo, units, {"dwmc"});
    // Undoes the automatic selection of the first entry; the caller then picks the unit stored in
    // the form.
    unit_combo->setCurrentIndex(-1);
}

// ---- The participant grid ----

void CheckInReviewPage::load_review_entry_page() {
    // Reads the page named by g_participant_list_page, not the text in page_box. A page turn
    // therefore has to update the context before calling this.
    if (!chosen_category()) {
        ui::show_message(QStringLiteral("请选择模型类别！"));
        return;
    }
    const model::RegistrationContext& ctx = g_registration_context;
    // A refill is no move of the user's: the selected row stays as it is.
    QSignalBlocker quiet(entry_grid);
    registration::fill_entry_page(entry_grid, chosen_school(), chosen_category_code(), ctx.g_participant_list_page,
                                  ctx.item_columns);
}

void CheckInReviewPage::on_review_next_page_clicked() {
    // The grid is read again when turn_participant_page reports a move; otherwise the rows on
    // screen stay and no query is made.
    if (registration::turn_participant_page(registration::PageMove::Next, page_box)) load_review_entry_page();
}

void CheckInReviewPage::on_review_previous_page_clicked() {
    if (registration::turn_participant_page(registration::PageMove::Previous, page_box)) load_review_entry_page();
}

void CheckInReviewPage::on_review_page_number_key_pressed(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != 13) return;
    if (registration::turn_participant_page(registration::PageMove::Typed, page_box)) load_review_entry_page();
}

void CheckInReviewPage::on_review_grid_row_selected() {
    const int row = entry_grid->currentRow();
    // Qt reports -1 when there is no current cell. That is stored as 0, the same "none" value that
    // row 0 gives.
    state.g_review_grid_row = row < 0 ? 0 : row;
}

// ---- Form save and check-in ----

void CheckInReviewPage::on_checkin_box_clicked() {
    // This changes the flag in memory. The stored check-in and the print button follow when the
    // form is saved.
    state.g_checkin_flag = checkin_box->isChecked() ? model::yes_no::kYes : QString();
}

// The checks run from cheap to costly and all come before the update, so a refused form leaves the
// database untouched. The order is: category, confirmation, blank boxes, column limits, numbers,
// text encoding, then one statement that writes the whole row.
void CheckInReviewPage::on_review_form_save_clicked() {
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    if (!ui::ask_ok_cancel(QStringLiteral("是否要修改当前报名信息表"))) return;
    // Caretaker name and phone are absent from this list and may stay blank. Lodging boxes may
    // too, because whole_number counts an empty one as 0.
    for (const QLineEdit* e : {school_edit, address_edit, postcode_edit, phone_edit, expected_count_edit, leaders_edit,
                               leader_phone_edit, coaches_edit, coach_phone_edit}) {
        if (e->text().isEmpty()) {
            ui::show_message(QStringLiteral("框中各项都须填写！"));
            return;
        }
    }
    // A text longer than its column or a number outside it is refused,
    // naming its box; the server would refuse the whole row.
    if (const QString refusal = registration::form_column_refusal(form_boxes(*this)); !refusal.isEmpty()) {
        ui::show_message(refusal);
        return;
    }
    // Numbers are parsed here and bound as numbers: a box holding anything
    // else changes no row and says nothing.
    const std::optional<qint64> expected = whole_number(expected_count_edit, false);
    if (!expected) return;
    std::array<qint64, 8> lodging{};
    // The eight numbers are parsed before the statement is built, so one unreadable box stops the
    // save as a whole.
    for (size_t i = 0; i < lodging.size(); ++i) {
        const std::optional<qint64> n = whole_number(lodging_edits[i], true);
        if (!n) return;
        lodging[i] = *n;
    }
    // The same list is checked and then bound, so the texts written are exactly those that passed.
    // The order matters: the statement below refers to them by index.
    const QStringList texts{school_edit->text(),  address_edit->text(),       postcode_edit->text(),
                            phone_edit->text(),   leaders_edit->text(),       leader_phone_edit->text(),
                            coaches_edit->text(), coach_phone_edit->text(),   caretakers_edit->text(),
                            caretaker_phone_edit->text()};
    const QString refusal = db::gbk_refusal(texts);
    if (!refusal.isEmpty()) {
        ui::show_message(refusal);
        return;
    }
    // The 22 placeholders are bound by position. The first eleven are here, with the expected
    // count after texts[3] because yjcsrs is the fifth column. The eight lodging numbers, the flag
    // and the two keys follow, so a column added to the text needs its value at the same place.
    db::Statement update(
        "update wq_bmxxb set xx=?,xxdz=?,yb=?,lxdh=?,yjcsrs=?,ldxm=?,lddh=?,jlxm=?,jldh=?,byyxm=?,byydh=?,"
        "ldbzsrs=?,ldbzsts=?,ldgzsrs=?,ldgzsts=?,xsbzsrs=?,xsbzsts=?,xsgzsrs=?,xsgzsts=?,user5=? "
        "where yhm=? and mxlb=?",
        {texts[0], texts[1], texts[2], texts[3], *expected, texts[4], texts[5], texts[6], texts[7], texts[8],
         texts[9]});
    for (qint64 n : lodging) update.bind(n);
    update.bind(state.g_checkin_flag).bind(chosen_school()).bind(chosen_category_code());
    // A form deleted meanwhile (by the school, by another reviewer) matches no
    // row: that is no success.
    const db::Outcome done = g_db.execute(update);
    if (!done || done.affected_rows < 1) {
        if (done.connection_lost) ui::show_unreachable_server();
        return;
    }
    ui::show_message(QStringLiteral("修改成功"));
    // Printing opens or closes after the write has succeeded, so the button reflects the stored
    // check-in and not merely a ticked box.
    print_button->setEnabled(state.g_checkin_flag == model::yes_no::kYes);
}

// ---- Deletions ----

void CheckInReviewPage::on_review_delete_participant_clicked() {
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    // selected_row filters out a row number left over from an earlier, longer page, so the
    // deletion cannot be aimed at a row that no longer exists.
    const int row = selected_row();
    if (row == 0) {
        ui::show_message(QStringLiteral("请选择要删除的运动员信息！"));
        return;
    }
    const QString school = chosen_school();
    const QString code = chosen_category_code();
    // The second grid column holds the number that identifies the participant. It is read before
    // the question is asked, so the number shown is the one deleted.
    const QString number = grid_text(entry_grid, row, 1);
    if (!ui::ask_ok_cancel(QStringLiteral("是否删除") + chosen_category_name() + QStringLiteral("中，身份证号为：") +
                           number + QStringLiteral("的所有项目报名吗？")))
        return;
    const registration::DeleteResult done = registration::delete_participant_entries(school, code, number);
    // Existing scores block the deletion. This outcome is told apart from other failures because
    // the user can be given the reason.
    if (done.outcome == registration::DeleteOutcome::HasScores) {
        ui::show_message(QStringLiteral("此运动员报名信息中已存在成绩数据,不得删除!"));
        return;
    }
    if (done.outcome != registration::DeleteOutcome::Deleted) {
        // Nothing deleted (gone meanwhile, or a failed statement): no
        // success, the page as stored.
        if (ui::show_if_unreachable(g_db)) return;
        load_review_entry_page();
        return;
    }
    ui::show_message(QStringLiteral("删除成功！"));
    // The counts are dereferenced after the other outcomes have returned; move this above those
    // checks and they may be missing.
    entry_count_box->setText(registration::entry_count_text(*done.counts));
    // The same page number is loaded again and the rows after the deleted one move up. The kept
    // row number may now name the next participant, or none.
    load_review_entry_page();
}

void CheckInReviewPage::on_review_delete_all_entries_clicked() {
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    const QString school = chosen_school();
    const QString code = chosen_category_code();
    if (!ui::ask_ok_cancel(QStringLiteral("是否删除") + chosen_category_name() + QStringLiteral("的所有学生报名吗？")))
        return;
    const registration::DeleteResult done = registration::delete_all_entries(school, code);
    if (done.outcome == registration::DeleteOutcome::HasScores) {
        ui::show_message(QStringLiteral("此单位报名信息中已存在成绩数据,不得删除!"));
        return;
    }
    if (done.outcome != registration::DeleteOutcome::Deleted) {
        // An unreachable server is reported. In either case the grid and the count stay as they
        // were, since nothing was confirmed as deleted.
        ui::show_if_unreachable(g_db);
        return;
    }
    ui::show_message(QStringLiteral("删除成功！"));
    {
        QSignalBlocker quiet(entry_grid);
        // One row is kept because row 0 is not a participant. A row number kept from before then
        // becomes 0 in selected_row, as no row from 1 upwards is left.
        entry_grid->setRowCount(1);
    }
    entry_count_box->setText(registration::entry_count_text(*done.counts));
}

void CheckInReviewPage::on_review_delete_form_clicked() {
    if (!chosen_category()) return;
    const QString school = chosen_school();
    const QString code = chosen_category_code();
    // The guard is part of the delete, so that no entry added meanwhile is
    // left without its form.
    const db::Outcome deleted = g_db.execute(db::Statement(
        "delete from wq_bmxxb where yhm=? and mxlb=? and not exists "
        "(select 1 from wq_xsbm where wq_xsbm.yhm=? and wq_xsbm.lbdm=?)",
        {school, code, school, code}));
    // A failed statement and one that matched no row are different cases: this one ends here,
    // while the other is looked into below.
    if (!deleted) {
        if (deleted.connection_lost) ui::show_unreachable_server();
        return;
    }
    // No deleted row has two possible causes: entries still exist, or the form was already gone.
    // Counting the entries tells them apart, and a count of 2, say, leads to the message asking to
    // delete those first.
    if (deleted.affected_rows < 1) {
        db::Rows entries =
            g_db.query(db::Statement("select count(*) as n from wq_xsbm where yhm=? and lbdm=?", {school, code}));
        if (!entries.ok()) {
            if (entries.connection_lost()) ui::show_unreachable_server();
            return;
        }
        if (entries.integer("n") > 0) {
            ui::show_message(QStringLiteral("当前") + chosen_category_name() +
                             QStringLiteral("报名中，存在学生报名，请删除学生报名后，再删除报名信息表。"));
            return;
        }
        // The form was deleted elsewhere meanwhile: show what is stored.
        on_review_category_selected();
        return;
    }
    ui::show_message(QStringLiteral("删除报名信息表成功！"));
    for (QLineEdit* e : {school_edit, address_edit, postcode_edit, phone_edit, expected_count_edit, leaders_edit,
                         leader_phone_edit, coaches_edit, coach_phone_edit})
        e->clear();
    entry_count_box->setText(QStringLiteral("0"));
    uncheck_radios(true);
    hint_label->setText(QStringLiteral("* 当前项目还未进行报名"));
    // The category stays chosen although its form is gone, so the buttons that need a stored row
    // are switched off one by one instead of emptying the page.
    delete_form_button->setEnabled(false);
    confirm_button->setText(QStringLiteral("报名"));
    set_participant_buttons_enabled(false);
    export_button->setEnabled(false);
    print_button->setEnabled(false);
    unit_combo->setCurrentIndex(-1);
}

// ---- The participant dialog and the registration information ----

void CheckInReviewPage::on_review_add_participant_clicked() {
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    // The count is read from the database because others may have added participants since the
    // form was shown. With a cap of 50, a stored 50 is refused and 49 opens the dialog. If the
    // read fails or finds no form, the dialog opens without this check.
    db::Rows stored = g_db.query(db::Statement("select csrs from wq_bmxxb where yhm=? and mxlb=?",
                                               {chosen_school(), chosen_category_code()}));
    if (stored.ok() && stored.row_count() > 0 && stored.integer("csrs") >= g_max_participants) {
        ui::show_message(registration::participant_cap_refusal(g_max_participants));
        return;
    }
    open_participant_dialog(3);
}

void CheckInReviewPage::on_review_modify_participant_clicked() {
    // The dialog needs a participant number from the grid, so a real row is required before it
    // opens. Adding has no such condition.
    if (selected_row() == 0) {
        ui::show_message(QStringLiteral("请选择需要修改的运动员！"));
        return;
    }
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    open_participant_dialog(4);
}

void CheckInReviewPage::on_review_entry_grid_double_clicked() {
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    const int row = entry_grid->currentRow();
    // The row is taken from the grid again, so the dialog opens on the row double-clicked even if
    // the stored number was out of date. A double click on row 0 stores "none" and ends quietly.
    state.g_review_grid_row = row >= 1 ? row : 0;
    if (state.g_review_grid_row == 0) return;
    open_participant_dialog(4);
}

// Shared by adding (3) and modifying (4). The callers have checked the category, and for modifying
// also the row, so neither is tested again here.
void CheckInReviewPage::open_participant_dialog(int mode) {
    registration::ParticipantDialogInputs inputs;
    inputs.mode = mode == 3 ? registration::ParticipantMode::ReviewAdd : registration::ParticipantMode::ReviewModify;
    inputs.category = chosen_category_code();
    inputs.category_name = chosen_category_name();
    inputs.school = chosen_school();
    inputs.context = g_registration_context;
    inputs.server_now = g_server_now;
    // The row is fixed before the dialog runs, so the saved data is written back using the row
    // that was selected when it opened.
    const int row = selected_row();
    // The number is passed when modifying; when adding it is left out, even if a row happens to be
    // selected.
    if (mode == 4) inputs.participant_number = grid_text(entry_grid, row, 1);
    registration::ParticipantDialog dialog(std::move(inputs), this);
    // Closing the dialog with OK is not enough: without a saved result there is nothing to write
    // into the grid, and the dereferences below depend on this test.
    if (dialog.exec() != QDialog::Accepted || !dialog.saved()) return;
    {
        QSignalBlocker quiet(entry_grid);
        registration::write_saved_participant(entry_grid, row, g_registration_context.item_columns, *dialog.saved());
    }
    // The counts come with the saved result, so no further query is needed and the box agrees with
    // what the dialog stored.
    entry_count_box->setText(registration::entry_count_text(dialog.saved()->csrs, dialog.saved()->user6));
}

void CheckInReviewPage::on_review_registration_info_clicked() {
    // The window is opened for one category of one school, so the three choices must be in place.
    // The same message covers whichever of them is missing.
    if (hosted_category_combo->currentIndex() < 0 || school_combo->currentIndex() < 0 || !chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    RegistrationInfoWindow window(chosen_category_code(), chosen_category_name(), chosen_school(), this);
    window.exec();
}

// ---- Print ----

void CheckInReviewPage::on_checkin_review_print_clicked() {
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    // The form is collected from the boxes on the page, together with the category and the group
    // code kept in the context since the form was loaded.
    const registration::RegistrationFormPrint form = registration::read_form_to_print(
        form_boxes(*this),
        chosen_category_code(), chosen_category_name(), g_registration_context.g_reg_group_code);
    // The layout has to be written into print_source before the preview is opened. The same object
    // serves each print of this page.
    review::lay_out_checkin_review_form(*print_source, form);
    // The grid holds one page of participants at a time, so a longer list is printed by turning
    // the page and printing again, as the note beside the button asks.
    print_source->print_with_preview(entry_grid);
}

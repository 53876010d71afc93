/*
 * Lets a school register for a competition category: choose the category, save one form for it,
 * then enter participants. Choosing a category empties the page, reads the items and the stored
 * form, and ends in show_existing_form or show_no_form. These set g_reg_form_mode, which decides
 * whether the confirm button updates (2) or inserts (1). The shared g_registration_context also
 * carries the group, the page number and the grid's item columns, so the columns must be laid out
 * before a page of entries is loaded. Row 0 of the grid holds headings; a stored row of 0 means no
 * participant is chosen.
 */
#include "registration/registration_page.h"

#include "catalogue/unit_notice_window.h"

#include "model/code_tables.h"
#include "model/date_text.h"
#include "model/login_state.h"
#include "model/registration_context.h"
#include "platform/db/session.h"
#include "platform/print/print_table.h"
#include "platform/ui/controls.h"
#include "platform/ui/field_tip_balloon.h"
#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"
#include "export/excel_export.h"
#include "registration/entered_students_export.h"
#include "registration/entry_grid.h"
#include "registration/entry_store.h"
#include "registration/participant_dialog.h"
#include "registration/registration_info_window.h"
#include "registration/form_limits.h"
#include "registration/registration_form_print.h"
#include "registration/registration_period.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

using namespace controls;

namespace {

const QString kChooseCategory = QStringLiteral("请选择竞赛类别！");
const QString kNoFormHint = QStringLiteral("* 当前项目还未进行报名");
// Shown until a form with stored counts replaces it.
const QString kEmptyCount = QStringLiteral("0人（共0项）");
const QString kNameTip = QStringLiteral("有多人名字时，请用顿号（、）格开");

// The lodging columns in the order of RegistrationPage::lodging_edits.
const char* const kLodgingColumns[8] = {"ldbzsrs", "ldbzsts", "ldgzsrs", "ldgzsts",
                                        "xsbzsrs", "xsbzsts", "xsgzsrs", "xsgzsts"};
// Object names in the same order as the columns above, so one index serves the name, the database
// column and the box.
const char* const kLodgingNames[8] = {"编辑框58", "编辑框61", "编辑框63", "编辑框65",
                                      "编辑框68", "编辑框70", "编辑框73", "编辑框75"};

// A box that takes whole numbers only, typed or pasted.
QLineEdit* whole_number_box(QWidget* parent, const char* name, int x, int y, int w, int limit,
                            const QString& accessible) {
    auto* e = place<QLineEdit>(parent, QString::fromUtf8(name), x, y, w, 22);
    // The pattern also accepts an empty box, so required_fields_filled has to test for that
    // separately.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    // The limit counts digits, not value: 20 digits can exceed the 64-bit range, which
    // WholeNumbers detects when the form is saved.
    e->setMaxLength(limit);
    e->setAccessibleName(accessible);
    return e;
}

// A GBK byte-limited box right of its label.
ui::GbkLineEdit* text_box(QWidget* parent, const char* name, const QString& caption, int x, int y, int label_w,
                          int w, int limit) {
    label(parent, QString(), x, y, label_w, 22, caption);
    // The limit is in GBK bytes, and a Chinese character takes two: a limit of 30 holds 15 of
    // them, or 30 ASCII characters.
    auto* e = new ui::GbkLineEdit(limit, parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setGeometry(x + label_w, y, w, 22);
    // The caption is also what refuse_unstorable names in its message, so a box without it would
    // give the user no hint where the bad text is.
    e->setAccessibleName(caption);
    return e;
}

// Text the server's gbk cannot store is refused before anything is written.
bool refuse_unstorable(const QList<QLineEdit*>& boxes) {
    // Stops at the first box that fails, so the user sees one message at a time. A true result
    // means that the caller must not save.
    for (QLineEdit* box : boxes) {
        QString bad;
        if (db::encode_gbk(box->text(), &bad)) continue;
        ui::show_message(QStringLiteral("“") + bad + QStringLiteral("”无法保存，请修改") + box->accessibleName() +
                         QStringLiteral("后再试。"));
        return true;
    }
    return false;
}

// The boxes of the form, for its print and its column checks.
registration::FormBoxes form_boxes(const RegistrationPage& p) {
    // The boxes are matched by position with the members of FormBoxes. Nearly all are line edits,
    // so a swapped pair would still compile and would print or check the wrong field.
    return {p.school_edit,     p.address_edit,     p.postcode_edit, p.phone_edit,         p.expected_count_edit,
            p.entry_count_box, p.leaders_edit,     p.leader_phone_edit, p.coaches_edit,   p.coach_phone_edit,
            p.caretakers_edit, p.caretaker_phone_edit, p.lodging_edits, p.unit_combo,     p.entry_grid,
            p.page_box,        p.page_count_box};
}

}  // namespace

// The position in this table is at once the button id in radio_group and the index into `radios`,
// and the order is that on the screen from left to right. The codes are distinct powers of two.
// The five default ones add up to 31, the limit on_registration_category_selected uses to choose
// between the two layouts.
const std::array<RegistrationPage::GroupRadio, 9>& RegistrationPage::group_radios() {
    static const std::array<GroupRadio, 9> radios{{
        {1, "单选框1_1", false},
        {2, "单选框2_2", false},
        {4, "单选框3_4", false},
        {8, "单选框4_8", false},
        {16, "单选框19_16", false},
        {128, "单选框19_3", true},
        {256, "单选框19_4", true},
        {32, "单选框19_1", true},
        {64, "单选框19_2", true},
    }};
    return radios;
}

// Builds the controls at fixed positions, then connects them. Nothing is read from the database
// here; enter_page does that.
RegistrationPage::RegistrationPage(QWidget* parent)
    : QWidget(parent), print_source(new print::PrintTable), entered_students_export(new exports::ExcelExport(this)) {
    setObjectName("RegistrationPage");

    label(this, QString(), 8, 2, 300, 18, QStringLiteral("1.选择报名竞赛类别："));
    category_list = list_view(this, "模型类别_超级列表框2", 8, 20, 600, 110,
                              {QStringLiteral("类别代码"), QStringLiteral("竞赛类别名称"), QStringLiteral("报名日期")});
    category_list->setAccessibleName(QStringLiteral("1.选择报名竞赛类别："));
    for (auto [c, w] : {std::pair{0, 68}, std::pair{1, 300}, std::pair{2, 220}}) category_list->setColumnWidth(c, w);
    label(this, QString(), 616, 2, 300, 18, QStringLiteral("当前竞赛类别子项目："));
    item_list = list_view(this, "模型类别_超级列表框3", 616, 20, 400, 110,
                          {QStringLiteral("项目码"), QStringLiteral("竞赛子项目名称")});
    item_list->setAccessibleName(QStringLiteral("当前竞赛类别子项目："));
    item_list->setColumnWidth(0, 55);
    item_list->setColumnWidth(1, 300);

    form_box = place<QGroupBox>(this, "分组框8", 8, 134, 1008, 246);
    form_box->setTitle(QStringLiteral("2.填写报名信息"));
    QWidget* f = form_box;
    school_edit = text_box(f, "编辑框8", QStringLiteral("参赛单位"), 10, 20, 70, 300, 30);
    school_default_button = button(f, "超级按钮1", 384, 20, 44, 22, QStringLiteral("默认"));
    address_edit = text_box(f, "编辑框10", QStringLiteral("通讯地址"), 440, 20, 70, 380, 40);
    address_default_button = button(f, "超级按钮2", 894, 20, 44, 22, QStringLiteral("默认"));
    postcode_edit = text_box(f, "编辑框12", QStringLiteral("邮政编码"), 10, 46, 70, 120, 6);
    phone_edit = text_box(f, "编辑框14", QStringLiteral("联系电话"), 440, 46, 70, 200, 12);
    phone_default_button = button(f, "超级按钮4", 714, 46, 44, 22, QStringLiteral("默认"));

    label(f, QString(), 10, 72, 70, 22, QStringLiteral("参赛组别"));
    radio_group = new QButtonGroup(this);
    // The two layouts share the same place, as only one is visible at a time. Each keeps its own
    // x, so both start at 80 and advance by 68: the fifth default button stands at 352, the fourth
    // alternate one at 284.
    int default_x = 80, alternate_x = 80;
    for (int i = 0; i < 9; ++i) {
        const GroupRadio& g = group_radios()[size_t(i)];
        // A reference, so that the step below moves the counter of the layout this button belongs
        // to.
        int& x = g.alternate ? alternate_x : default_x;
        auto* r = place<QRadioButton>(f, QString::fromUtf8(g.name), x, 72, 64, 22);
        x += 68;
        r->setText(model::group_code::name_of(g.code));
        r->setVisible(!g.alternate);
        // Buttons stay disabled until a category without a form shows which groups it offers.
        r->setEnabled(false);
        radio_group->addButton(r, i);
        radios[size_t(i)] = r;
    }
    // idClicked comes from the user's clicks, not from setChecked, so showing a stored group does
    // not count as a choice.
    connect(radio_group, &QButtonGroup::idClicked, this, &RegistrationPage::on_group_radio_clicked);
    label(f, QString(), 440, 72, 90, 22, QStringLiteral("预计参赛人数"));
    expected_count_edit = whole_number_box(f, "预计参赛人数_编辑框", 530, 72, 60, 20, QStringLiteral("预计参赛人数"));
    label(f, QString(), 600, 72, 90, 22, QStringLiteral("实际参赛人数"));
    entry_count_box = place<QLineEdit>(f, "编辑框52", 690, 72, 150, 22);
    entry_count_box->setReadOnly(true);
    entry_count_box->setAccessibleName(QStringLiteral("实际参赛人数"));
    entry_count_box->setText(kEmptyCount);

    leaders_edit = text_box(f, "编辑框16", QStringLiteral("领队姓名"), 10, 98, 70, 300, 30);
    leader_phone_edit = text_box(f, "编辑框18", QStringLiteral("邻队电话"), 440, 98, 70, 300, 30);
    coaches_edit = text_box(f, "编辑框20", QStringLiteral("教练姓名"), 10, 124, 70, 200, 30);
    coach_phone_edit = text_box(f, "编辑框22", QStringLiteral("电话"), 290, 124, 40, 150, 30);
    caretakers_edit = text_box(f, "编辑框100", QStringLiteral("保育员姓名"), 490, 124, 80, 200, 30);
    caretaker_phone_edit = text_box(f, "编辑框102", QStringLiteral("电话"), 780, 124, 40, 150, 30);

    for (int block = 0; block < 2; ++block) {
        // Within a block x moves on by 90 for the caption, 16 for each sex and 60 for each box
        // with its unit. The first block therefore has boxes at 116, 176, 252 and 312 and ends at
        // 372, clear of the second one at 500.
        int x = block == 0 ? 10 : 500;
        const QString caption = block == 0 ? QStringLiteral("领队教练住宿") : QStringLiteral("运动员住宿");
        label(f, QString(), x, 150, 90, 22, caption);
        x += 90;
        for (int sex = 0; sex < 2; ++sex) {
            const QString sex_text = sex == 0 ? QStringLiteral("男") : QStringLiteral("女");
            label(f, QString(), x, 150, 16, 22, sex_text);
            x += 16;
            for (int part = 0; part < 2; ++part) {
                // Block, sex and part form the index: participants (1), women (1), persons (0)
                // give 1 * 4 + 1 * 2 + 0 = 6, which is xsgzsrs in kLodgingColumns.
                const int i = block * 4 + sex * 2 + part;
                const QString unit = part == 0 ? QStringLiteral("人") : QStringLiteral("天");
                lodging_edits[size_t(i)] =
                    whole_number_box(f, kLodgingNames[i], x, 150, 40, 20, caption + sex_text + unit);
                // A lodging box must not be empty when the form is saved, so 0 spares the user
                // from filling in what does not apply.
                lodging_edits[size_t(i)]->setText(QStringLiteral("0"));
                label(f, QString(), x + 42, 150, 16, 22, unit);
                x += 60;
            }
        }
    }

    label(f, QString(), 10, 176, 70, 22, QStringLiteral("定点单位"));
    unit_combo = place<QComboBox>(f, "组合框1", 80, 176, 820, 22);
    unit_combo->setAccessibleName(QStringLiteral("定点单位"));
    unit_notice_button = button(f, "超级按钮3", 904, 176, 60, 22, QStringLiteral("公告"));

    hint_label = label(f, "标签22", 10, 208, 400, 26, QString());
    hint_label->setStyleSheet(QStringLiteral("color: red;"));
    confirm_button = button(f, "按钮8", 700, 208, 80, 26, QStringLiteral("确定"));
    delete_form_button = button(f, "按钮10", 790, 208, 80, 26, QStringLiteral("删除"));

    name_tips = new ui::FieldTipBalloon(this);
    // These are the fields that may hold several names in one box; the tip tells how to separate
    // them.
    for (QLineEdit* e : {leaders_edit, coaches_edit, caretakers_edit}) name_tips->attach(e, kNameTip);

    label(this, QString(), 8, 384, 190, 20, QStringLiteral("3.录入运动员报名信息："));
    registration_info_label = label(this, "报名信息_透明标签", 200, 384, 80, 20, QStringLiteral("报名信息"));
    registration_info_label->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    entry_grid = grid(this, "高级表格1", 8, 404, 1008, 172);
    entry_grid->setAccessibleName(QStringLiteral("3.录入运动员报名信息："));
    entry_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entry_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    entry_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    entry_grid->setColumnCount(0);
    entry_grid->verticalHeader()->setDefaultSectionSize(22);

    add_button = button(this, "按钮11", 8, 580, 72, 24, QStringLiteral("添加"));
    delete_button = button(this, "按钮12", 88, 580, 72, 24, QStringLiteral("删除"));
    modify_button = button(this, "按钮13", 168, 580, 72, 24, QStringLiteral("修改"));
    delete_all_button = button(this, "按钮14", 248, 580, 72, 24, QStringLiteral("删除全部"));
    export_button = button(this, "按钮19", 328, 580, 72, 24, QStringLiteral("导出"));
    print_button = button(this, "参赛学校_按钮23", 408, 580, 72, 24, QStringLiteral("打印"));
    prev_page_button = button(this, "上页_按钮7", 700, 580, 64, 24, QStringLiteral("上页"));
    page_box = place<QLineEdit>(this, "页数_编辑框23", 770, 580, 44, 24);
    page_box->setAccessibleName(QStringLiteral("页数"));
    label(this, QString(), 818, 580, 10, 24, QStringLiteral("/"));
    page_count_box = place<QLineEdit>(this, "总页数_编辑框24", 830, 580, 44, 24);
    page_count_box->setReadOnly(true);
    page_count_box->setAccessibleName(QStringLiteral("总页数"));
    next_page_button = button(this, "下页_按钮17", 880, 580, 64, 24, QStringLiteral("下页"));

    // With no category chosen there is nothing to save, delete or enter. Choosing one enables the
    // confirm button; the other buttons wait for a stored form.
    confirm_button->setEnabled(false);
    delete_form_button->setEnabled(false);
    set_entry_buttons_enabled(false);

    // Connected after the controls exist, since the handler empties and fills nearly all of them.
    controls::on_choice(category_list, [this] { on_registration_category_selected(); });
    connect(unit_notice_button, &QPushButton::clicked, this, &RegistrationPage::on_unit_notice_clicked);
    connect(prev_page_button, &QPushButton::clicked, this, &RegistrationPage::on_registration_prev_page_clicked);
    connect(next_page_button, &QPushButton::clicked, this, &RegistrationPage::on_registration_next_page_clicked);
    // Enter in the page box goes through the key handler, which takes a key code and ignores other
    // keys.
    connect(page_box, &QLineEdit::returnPressed, this,
            [this] { on_registration_page_number_key_pressed(Qt::Key_Return); });
    // Keeps the stored row in step with the grid's current cell, whether it moves by mouse,
    // keyboard or code.
    connect(entry_grid, &QTableWidget::currentCellChanged, this, &RegistrationPage::on_registration_grid_row_selected);
    connect(confirm_button, &QPushButton::clicked, this, &RegistrationPage::on_registration_form_confirm_clicked);
    connect(delete_form_button, &QPushButton::clicked, this, &RegistrationPage::on_registration_form_delete_clicked);
    connect(school_default_button, &QPushButton::clicked, this, &RegistrationPage::on_school_name_default_clicked);
    connect(address_default_button, &QPushButton::clicked, this, &RegistrationPage::on_school_address_default_clicked);
    connect(phone_default_button, &QPushButton::clicked, this, &RegistrationPage::on_school_phone_default_clicked);
    connect(print_button, &QPushButton::clicked, this, &RegistrationPage::on_print_registration_form_clicked);
    connect(add_button, &QPushButton::clicked, this, &RegistrationPage::on_add_participant_clicked);
    connect(modify_button, &QPushButton::clicked, this, &RegistrationPage::on_modify_participant_clicked);
    connect(delete_button, &QPushButton::clicked, this, &RegistrationPage::on_delete_participant_clicked);
    connect(delete_all_button, &QPushButton::clicked, this, &RegistrationPage::on_delete_all_participants_clicked);
    connect(export_button, &QPushButton::clicked, this, &RegistrationPage::on_export_entered_students_button_clicked);
    connect(entry_grid, &QTableWidget::cellDoubleClicked, this, &RegistrationPage::on_registration_grid_double_clicked);
    // A QLabel has no clicked signal, so the press is caught by this helper.
    on_left_press(registration_info_label, [this] { on_registration_info_label_clicked(); });
}

// The print table is created without a parent, so no Qt parent deletes it and the page has to.
RegistrationPage::~RegistrationPage() { delete print_source; }

void RegistrationPage::enter_page() { load_registration_page(); }

// ---- Category choice ----

void RegistrationPage::load_registration_page() {
    {
        // Emptying the list is no category choice: the form stays as it is.
        QSignalBlocker quiet(category_list);
        category_list->clear();
    }
    // The category list is rebuilt without a choice, so the radio buttons go back to the default
    // layout.
    for (size_t i = 0; i < radios.size(); ++i) radios[i]->setVisible(!group_radios()[i].alternate);
    // Categories whose sfqy is not 'Y' are left out. The dates shown are for display; the choice
    // of a category reads them again from the database.
    db::Rows categories = g_db.query("select lbdm,lbmc,qsrq,jsrq from wq_mxlb where sfqy='Y' order by lbdm");
    for (const db::Row& c : categories)
        add_row(category_list, {c.text("lbdm"), c.text("lbmc"),
                                model::format_date_cn(c.date_time("qsrq")) + "-" +
                                    model::format_date_cn(c.date_time("jsrq"))});
}

// The list's selection is the one record of the chosen category; code and name are taken from its
// row when needed. The item belongs to the list, so the pointer must not be kept across a reload.
QTreeWidgetItem* RegistrationPage::chosen_category() const {
    const QList<QTreeWidgetItem*> selected = category_list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// The notice of the chosen unit for the chosen category.
void RegistrationPage::on_unit_notice_clicked() {
    catalogue::on_unit_notice_clicked(this, chosen_category(), unit_combo->currentText());
}

// An empty string stands for no choice, so callers that go on to the database test chosen_category
// first.
QString RegistrationPage::chosen_category_code() const {
    QTreeWidgetItem* item = chosen_category();
    return item ? item->text(0) : QString();
}

QString RegistrationPage::chosen_category_name() const {
    QTreeWidgetItem* item = chosen_category();
    return item ? item->text(1) : QString();
}

void RegistrationPage::uncheck_radios() {
    // An exclusive group keeps one button checked; let go of it for a moment.
    radio_group->setExclusive(false);
    for (QRadioButton* r : radios) r->setChecked(false);
    radio_group->setExclusive(true);
}

// Export and print belong to the group too: without a stored form there is nothing for them to
// show.
void RegistrationPage::set_entry_buttons_enabled(bool enabled) {
    for (QPushButton* b : {add_button, delete_button, modify_button, delete_all_button, export_button, print_button})
        b->setEnabled(enabled);
}

// Brings the page to the state of no form and no participants. It takes care of the stored values
// behind the controls as well, so that nothing of the previous category is saved under the next
// one.
void RegistrationPage::reset_form() {
    item_list->clear();
    for (QLineEdit* e : {school_edit, address_edit, postcode_edit, phone_edit, leaders_edit, expected_count_edit,
                         leader_phone_edit, coaches_edit, coach_phone_edit, caretakers_edit, caretaker_phone_edit})
        e->setText(QString());
    entry_count_box->setText(kEmptyCount);
    for (QLineEdit* e : lodging_edits) e->setText(QStringLiteral("0"));
    uncheck_radios();
    // Unchecking by code emits no idClicked, so the stored choice has to be cleared by hand. 0
    // means no group, which insert_form refuses.
    state.g_reg_group_choice = 0;
    unit_combo->clear();
    // The column list describes the grid's item columns and goes together with them; left behind,
    // it would describe columns that are no longer there.
    g_registration_context.item_columns.clear();
    state.g_registration_grid_row = 0;
    registration::empty_entry_grid(entry_grid);
}

void RegistrationPage::on_registration_category_selected() {
    // Runs before the test for a choice, so losing the selection also empties the form.
    reset_form();
    const QString code = chosen_category_code();
    if (!chosen_category()) return;

    model::RegistrationContext& ctx = g_registration_context;
    db::Rows category =
        g_db.query(db::Statement("select qsrq,jsrq,zdxzxm,nlqz from wq_mxlb where lbdm=?", {code}));
    if (category.ok() && category.row_count() > 0) {
        // The period, the item limit and the age reference date are kept in the shared context,
        // which open_participant_dialog hands to the dialog.
        ctx.g_category_reg_start = category.date_time("qsrq");
        ctx.g_category_reg_end = category.date_time("jsrq");
        ctx.g_category_max_items = category.integer("zdxzxm");
        ctx.g_category_age_ref_date = category.date_time("nlqz");
    }
    confirm_button->setEnabled(true);

    // One read of the items serves the item list, the radio layout, the
    // offered groups and the grid's columns.
    db::Rows items = registration::read_category_items(code);
    for (const db::Row& item : items) add_row(item_list, {item.text("mxxm"), item.text("xmmc")});
    // A failed read leaves the present radio layout alone; a category without items gets the
    // default one, as the largest value is then 0.
    if (items.ok()) {
        qint64 largest = 0;
        for (const db::Row& item : items) largest = std::max(largest, item.integer("xmdyzb"));
        // The layout depends on the largest xmdyzb of the category: 24 stays within the default
        // codes, 96 exceeds their sum of 31 and brings up the alternate buttons. One such item is
        // enough to switch the whole category.
        const bool alternate = largest > 31;
        for (size_t i = 0; i < radios.size(); ++i) radios[i]->setVisible(group_radios()[i].alternate == alternate);
    }

    db::Rows form = g_db.query(db::Statement("select * from wq_bmxxb where yhm=? and mxlb=?", {g_user_name, code}));
    // Without an answer it is unknown whether a form exists, so neither view is shown.
    if (!form.ok()) return;
    if (form.row_count() > 0)
        show_existing_form(code, form.row(0), items);
    else
        show_no_form(code, items);
}

void RegistrationPage::fill_unit_combo(const QString& code) {
    // Units that an account runs, compulsory at the category or taking part.
    db::Rows units = g_db.query(db::Statement(
        "select wq_dddw.dwmc from wq_dddw,wq_mxjsdw where wq_dddw.dwmc=wq_mxjsdw.dddw and wq_mxjsdw.mxlb=? "
        "and (user2<>'无' and user2 is not null and user2<>'') and (qzcs='Y' OR (qzcs<>'Y' AND sfcy='Y')) "
        "order by dwmc",
        {code}));
    fill_combo(unit_combo, units, {"dwmc"});
    // Filling an empty combo box makes Qt select its first entry. Index -1 undoes that, so
    // required_fields_filled fails until a unit is really chosen.
    unit_combo->setCurrentIndex(-1);
}

void RegistrationPage::show_existing_form(const QString& code, const db::Row& form, const db::Rows& items) {
    model::RegistrationContext& ctx = g_registration_context;
    ctx.g_reg_form_mode = 2;
    // The group is fixed once the form is stored, and update_form does not write it, so the
    // buttons only display it.
    for (QRadioButton* r : radios) r->setEnabled(false);
    confirm_button->setText(QStringLiteral("修改"));
    delete_form_button->setEnabled(true);
    ctx.g_reg_school_name = form.text("xx");
    ctx.g_reg_group_code = form.integer("zb");

    // Pairs each box with its column in wq_bmxxb; the same columns appear in insert_form and
    // update_form, so a new field has to be added in all three places.
    const std::pair<QLineEdit*, const char*> fields[] = {
        {school_edit, "xx"},       {address_edit, "xxdz"},     {postcode_edit, "yb"},
        {phone_edit, "lxdh"},      {expected_count_edit, "yjcsrs"}, {leaders_edit, "ldxm"},
        {leader_phone_edit, "lddh"}, {coaches_edit, "jlxm"},   {coach_phone_edit, "jldh"},
        {caretakers_edit, "byyxm"}, {caretaker_phone_edit, "byydh"},
    };
    for (const auto& [edit, column] : fields) edit->setText(form.text(QString::fromLatin1(column)));
    for (int i = 0; i < 8; ++i)
        lodging_edits[size_t(i)]->setText(QString::number(form.integer(QString::fromLatin1(kLodgingColumns[i]))));
    for (size_t i = 0; i < radios.size(); ++i)
        if (group_radios()[i].code == ctx.g_reg_group_code) radios[i]->setChecked(true);
    // Both counts are stored in the form's row, so the display needs no count over the entries.
    entry_count_box->setText(registration::entry_count_text(form.integer("csrs"), form.integer("user6")));

    // Must be set before the entries are loaded below: the page number is read from the context,
    // not from page_box.
    ctx.g_participant_list_page_count = model::participant_page_count(form.integer("csrs"));
    ctx.g_participant_list_page = 1;
    page_box->setText(QStringLiteral("1"));
    page_count_box->setText(QString::number(ctx.g_participant_list_page_count));

    fill_unit_combo(code);
    // findText gives -1 when the stored unit is no longer offered. The box then stays empty, and
    // an update is refused until the user picks a unit.
    unit_combo->setCurrentIndex(unit_combo->findText(form.text("dddw"), Qt::MatchExactly | Qt::MatchCaseSensitive));

    hint_label->setText(QString());
    set_entry_buttons_enabled(true);

    // Without the items the columns cannot be laid out, so the grid stays empty while the form
    // itself is shown.
    if (!items.ok()) return;
    // Sets the grid's columns and fills item_columns, which load_entered_students_page passes on
    // to place the entries.
    registration::apply_entry_grid_layout(entry_grid, registration::entry_grid_layout(items, ctx.g_reg_group_code),
                                          ctx.item_columns);
    load_entered_students_page();
}

// Prepares the page for a first registration. Mode 1 turns the confirm button into an insert, and
// the entry buttons stay off because participants need a stored form.
void RegistrationPage::show_no_form(const QString& code, const db::Rows& items) {
    g_registration_context.g_reg_form_mode = 1;
    confirm_button->setText(QStringLiteral("报名"));
    delete_form_button->setEnabled(false);
    hint_label->setText(kNoFormHint);
    set_entry_buttons_enabled(false);
    // All are disabled first, then a button is enabled as soon as one item of the category admits
    // its group. Groups without any item cannot be chosen.
    for (QRadioButton* r : radios) r->setEnabled(false);
    for (const db::Row& item : items)
        for (size_t i = 0; i < radios.size(); ++i)
            if (model::applicable_groups::contains_group(item.integer("xmdyzb"), group_radios()[i].code))
                radios[i]->setEnabled(true);
    fill_unit_combo(code);
    // A single unit leaves nothing to choose, so it is preselected; with several the user has to
    // decide.
    if (unit_combo->count() == 1) unit_combo->setCurrentIndex(0);
    registration::empty_entry_grid(entry_grid);
}

void RegistrationPage::on_group_radio_clicked(int index) {
    if (index < 0 || index >= int(radios.size())) return;
    // Stores the group's code, not the button's index, as this value is written to the form's zb
    // column.
    if (radios[size_t(index)]->isChecked()) state.g_reg_group_choice = group_radios()[size_t(index)].code;
}

// Lays out the columns for a newly stored form, reading the category's items itself. The result
// tells insert_form whether entries can be made.
bool RegistrationPage::build_entry_grid(qint64 group) {
    return registration::build_entry_grid_columns(entry_grid, chosen_category_code(), group,
                                                  g_registration_context.item_columns);
}

// ---- Paging ----

void RegistrationPage::load_entered_students_page() {
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    // Fills the grid with one page of this account's entries. The page number comes from the
    // shared context, so a page turn has to be done before this call.
    registration::fill_entry_page(entry_grid, g_user_name, chosen_category_code(),
                                  g_registration_context.g_participant_list_page, g_registration_context.item_columns);
}

void RegistrationPage::on_registration_prev_page_clicked() {
    // The entries are read again only if the page was in fact turned.
    if (registration::turn_participant_page(registration::PageMove::Previous, page_box)) load_entered_students_page();
}

void RegistrationPage::on_registration_next_page_clicked() {
    if (registration::turn_participant_page(registration::PageMove::Next, page_box)) load_entered_students_page();
}

void RegistrationPage::on_registration_page_number_key_pressed(int key) {
    // 13 is the carriage return character code, accepted beside Qt's two key values.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != 13) return;
    if (registration::turn_participant_page(registration::PageMove::Typed, page_box)) load_entered_students_page();
}

void RegistrationPage::on_registration_grid_row_selected() {
    const int row = entry_grid->currentRow();
    // Qt reports -1 when there is no current cell. It becomes 0, the header row, so that a single
    // value stands for no choice.
    state.g_registration_grid_row = row < 0 ? 0 : row;
}

// ---- Form save and delete ----

void RegistrationPage::on_registration_form_confirm_clicked() {
    if (!may_change_entries()) return;
    const QString code = chosen_category_code();
    // The button's caption follows the mode, but the mode decides: 1 inserts, 2 updates, and any
    // other value does nothing.
    if (g_registration_context.g_reg_form_mode == 1)
        insert_form(code);
    else if (g_registration_context.g_reg_form_mode == 2)
        update_form(code);
}

namespace {

// Reads the whole-number boxes for binding; remembers whether one of them held
// a number too large to keep.
struct WholeNumbers {
    // Stays false after the first failure, so one test after the last box covers the whole form.
    // The test must come after the last call and before the statement is sent.
    bool ok = true;
    qint64 operator()(const QLineEdit* e) {
        bool parsed = false;
        // A value such as 99999999999999999999 does not fit into 64 bits: parsed becomes false and
        // the result is 0, which must not reach the database.
        const qint64 v = e->text().toLongLong(&parsed);
        ok = ok && parsed;
        return v;
    }
};

}  // namespace

bool RegistrationPage::required_fields_filled() const {
    // The two caretaker boxes are left out, so they may stay empty. A lodging box with 0 counts as
    // filled, and the group is not covered here: insert_form tests it itself.
    bool filled = unit_combo->currentIndex() >= 0;
    for (const QLineEdit* e : {school_edit, address_edit, postcode_edit, phone_edit, expected_count_edit, leaders_edit,
                               leader_phone_edit, coaches_edit, coach_phone_edit})
        filled = filled && !e->text().isEmpty();
    for (const QLineEdit* e : lodging_edits) filled = filled && !e->text().isEmpty();
    return filled;
}

bool RegistrationPage::refuse_unstorable_text() const {
    // The number boxes are not in this list because they take digits only; their ranges are
    // checked below. Returning early keeps it to one message per attempt.
    if (refuse_unstorable({school_edit, address_edit, postcode_edit, phone_edit, leaders_edit, leader_phone_edit,
                           coaches_edit, coach_phone_edit, caretakers_edit, caretaker_phone_edit}))
        return true;
    // A number outside its column would have the server refuse the whole row.
    const QString refusal = registration::form_column_refusal(form_boxes(*this));
    if (!refusal.isEmpty()) ui::show_message(refusal);
    return !refusal.isEmpty();
}

void RegistrationPage::insert_form(const QString& code) {
    // The group is tested by the stored choice, which is 0 until the user clicks a button, so a
    // first form cannot be saved without a group.
    if (state.g_reg_group_choice == 0 || !required_fields_filled()) {
        ui::show_message(QStringLiteral("各项目都须填写完整!!!"));
        return;
    }
    if (refuse_unstorable_text()) return;
    WholeNumbers number;
    // The statement has 23 placeholders: 14 are bound here, up to byydh, then eight lodging
    // numbers and the unit follow. csrs is written as a literal 0, since a new form has no
    // participants.
    db::Statement insert(
        "insert into wq_bmxxb (yhm,xx,xxdz,yb,lxdh,mxlb,zb,yjcsrs,csrs,ldxm,lddh,jlxm,jldh,byyxm,byydh,"
        "ldbzsrs,ldbzsts,ldgzsrs,ldgzsts,xsbzsrs,xsbzsts,xsgzsrs,xsgzsts,dddw) "
        "values (?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {g_user_name, school_edit->text(), address_edit->text(), postcode_edit->text(), phone_edit->text(), code,
         state.g_reg_group_choice, number(expected_count_edit), leaders_edit->text(), leader_phone_edit->text(),
         coaches_edit->text(), coach_phone_edit->text(), caretakers_edit->text(), caretaker_phone_edit->text()});
    // Relies on lodging_edits having the order of the lodging columns in the statement.
    for (QLineEdit* e : lodging_edits) insert.bind(number(e));
    insert.bind(unit_combo->currentText());
    // A number too large to hold is never sent; like a refused statement
    // (another client's row with this key included), it stores nothing and
    // says nothing.
    if (!number.ok) return;
    if (db::Outcome inserted = g_db.execute(insert); !inserted) {
        if (inserted.connection_lost) ui::show_unreachable_server();
        return;
    }

    // From here the form exists, and the page changes to the state of an existing form without
    // reading it back. Mode 2 makes the next confirm an update.
    model::RegistrationContext& ctx = g_registration_context;
    ui::show_message(QStringLiteral("报名信息添加成功"));
    confirm_button->setText(QStringLiteral("修改"));
    delete_form_button->setEnabled(true);
    hint_label->setText(QString());
    ctx.g_reg_form_mode = 2;
    // The choice becomes the stored group. The print takes the group from here, not from the radio
    // buttons.
    ctx.g_reg_group_code = state.g_reg_group_choice;
    ctx.g_reg_school_name = school_edit->text();
    // Without item columns there is nowhere to show an entry, so the entry buttons stay off if the
    // layout fails.
    if (build_entry_grid(ctx.g_reg_group_code)) set_entry_buttons_enabled(true);
}

void RegistrationPage::update_form(const QString& code) {
    // Asked before the checks, so a cancelled change brings up no complaints about the boxes.
    if (!ui::ask_ok_cancel(QStringLiteral("是否要修改当前报名信息表"))) return;
    if (!required_fields_filled()) {
        ui::show_message(QStringLiteral("修改中的信息，必须填写完整！"));
        return;
    }
    if (refuse_unstorable_text()) return;
    WholeNumbers number;
    // The group and the participant count are not among the columns, so a change leaves both as
    // stored. Here yjcsrs comes before lxdh, the reverse of the insert; the values follow the
    // order of this statement.
    db::Statement update(
        "update wq_bmxxb set xx=?,xxdz=?,yb=?,yjcsrs=?,lxdh=?,ldxm=?,lddh=?,jlxm=?,jldh=?,byyxm=?,byydh=?,"
        "ldbzsrs=?,ldbzsts=?,ldgzsrs=?,ldgzsts=?,xsbzsrs=?,xsbzsts=?,xsgzsrs=?,xsgzsts=?,dddw=? "
        "where yhm=? and mxlb=?",
        {school_edit->text(), address_edit->text(), postcode_edit->text(), number(expected_count_edit),
         phone_edit->text(), leaders_edit->text(), leader_phone_edit->text(), coaches_edit->text(),
         coach_phone_edit->text(), caretakers_edit->text(), caretaker_phone_edit->text()});
    for (QLineEdit* e : lodging_edits) update.bind(number(e));
    // Must come after the lodging numbers: the unit fills the last column of the set list, the
    // account and the category fill the where clause.
    update.bind(unit_combo->currentText()).bind(g_user_name).bind(code);
    if (!number.ok) return;
    // A form that another client deleted meanwhile matches no row: that is no
    // success.
    db::Outcome done = g_db.execute(update);
    if (!done || done.affected_rows < 1) {
        if (done.connection_lost) ui::show_unreachable_server();
        return;
    }
    // Changed after the update has succeeded, so the context keeps the stored name when it is
    // refused.
    g_registration_context.g_reg_school_name = school_edit->text();
    ui::show_message(QStringLiteral("修改成功"));
}

void RegistrationPage::on_registration_form_delete_clicked() {
    if (!check_system_registration_period()) return;
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    const QString code = chosen_category_code();
    // One statement carries the guard, so that no entry added meanwhile (on
    // the review page, by another client) is left without its form.
    db::Outcome deleted = g_db.execute(db::Statement(
        "delete from wq_bmxxb where yhm=? and mxlb=? and not exists "
        "(select 1 from wq_xsbm where wq_xsbm.yhm=? and wq_xsbm.lbdm=?)",
        {g_user_name, code, g_user_name, code}));
    if (!deleted) {
        if (deleted.connection_lost) ui::show_unreachable_server();
        return;
    }
    // No row deleted means that either entries still exist or the form is already gone. The count
    // below only chooses the message; by then the delete has been decided.
    if (deleted.affected_rows < 1) {
        db::Rows entries = g_db.query(
            db::Statement("select count(*) as n from wq_xsbm where yhm=? and lbdm=?", {g_user_name, code}));
        if (entries.connection_lost()) ui::show_unreachable_server();
        if (entries.ok() && entries.integer("n") > 0)
            ui::show_message(QStringLiteral("当前") + chosen_category_name() +
                             QStringLiteral("报名中，存在学生报名，请删除学生报名后，再删除报名信息表。"));
        return;
    }
    ui::show_message(QStringLiteral("删除报名信息表成功！"));
    for (QLineEdit* e : {school_edit, address_edit, postcode_edit, phone_edit, leaders_edit, leader_phone_edit,
                         coaches_edit, coach_phone_edit, expected_count_edit})
        e->setText(QString());
    radio_group->setExclusive(false);
    for (size_t i = 0; i < radios.size(); ++i)
        if (!group_radios()[i].alternate) radios[i]->setChecked(false);
    radio_group->setExclusive(true);
    entry_count_box->setText(QStringLiteral("0"));
    for (QLineEdit* e : lodging_edits) e->setText(QStringLiteral("0"));
    delete_form_button->setEnabled(false);
    confirm_button->setText(QStringLiteral("报名"));
    // The next confirm inserts a new form again, in line with the button's caption.
    g_registration_context.g_reg_form_mode = 1;
    set_entry_buttons_enabled(false);
    // A new registration needs a unit chosen afresh.
    unit_combo->setCurrentIndex(-1);
}

// Replaces what the box holds with the value from the user's account; the form itself changes only
// when it is confirmed. `column` must be one of the three selected here. If the account cannot be
// read, the box keeps its text.
void RegistrationPage::copy_account_field(QLineEdit* edit, const QString& column) {
    db::Rows account = g_db.query(db::Statement("select gzdw,dwdz,dwdh from wq_yhb where yhm=?", {g_user_name}));
    if (!account.ok() || account.row_count() == 0) return;
    edit->setText(account.text(column));
}

void RegistrationPage::on_school_name_default_clicked() { copy_account_field(school_edit, QStringLiteral("gzdw")); }
void RegistrationPage::on_school_address_default_clicked() { copy_account_field(address_edit, QStringLiteral("dwdz")); }
void RegistrationPage::on_school_phone_default_clicked() { copy_account_field(phone_edit, QStringLiteral("dwdh")); }

// ---- Print ----

void RegistrationPage::on_print_registration_form_clicked() {
    if (!chosen_category()) {
        ui::show_message(QStringLiteral("请选择模型类别！"));
        return;
    }
    // Takes the boxes as they stand, so edits not yet saved are printed too, while the group is
    // the one in the shared context.
    const registration::RegistrationFormPrint form = registration::read_form_to_print(
        form_boxes(*this),
        chosen_category_code(), chosen_category_name(), g_registration_context.g_reg_group_code);
    // The print table is kept and reused, and the layout clears it before writing.
    registration::lay_out_registration_form(*print_source, form);
    print_source->print_with_preview(entry_grid);
}

// ---- Entries ----

bool RegistrationPage::may_change_entries() const {
    if (!check_system_registration_period()) return false;
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return false;
    }
    return check_category_registration_period();
}

int RegistrationPage::chosen_entry_row() const {
    const int row = state.g_registration_grid_row;
    // The stored row can outlive a refill of the grid, so it is tested against the present row
    // count. With 12 rows, header included, a stored 11 is valid and a stored 12 gives 0.
    return row >= 1 && row < entry_grid->rowCount() ? row : 0;
}

// Shared by adding and modifying. The caller has done the period and selection checks; for Modify
// the chosen row must not be 0, or the heading would be taken for a participant's number.
void RegistrationPage::open_participant_dialog(registration::ParticipantMode mode) {
    registration::ParticipantDialogInputs inputs;
    inputs.mode = mode;
    inputs.category = chosen_category_code();
    inputs.category_name = chosen_category_name();
    inputs.school = g_user_name;
    inputs.context = g_registration_context;
    inputs.server_now = g_server_now;
    const int row = chosen_entry_row();
    if (mode == registration::ParticipantMode::Modify) {
        // Column 1 holds the number that identifies the participant.
        QTableWidgetItem* number = entry_grid->item(row, 1);
        inputs.participant_number = number ? number->text() : QString();
    }
    registration::ParticipantDialog dialog(std::move(inputs), this);
    // Both are required: the dialog was accepted and holds a saved record. Otherwise the grid and
    // the counts stay as they were.
    if (dialog.exec() != QDialog::Accepted || !dialog.saved()) return;
    registration::write_saved_participant(entry_grid, row, g_registration_context.item_columns, *dialog.saved());
    // The totals come with the saved record, since the grid shows a single page and could not
    // supply them.
    entry_count_box->setText(registration::entry_count_text(dialog.saved()->csrs, dialog.saved()->user6));
}

void RegistrationPage::on_add_participant_clicked() {
    if (!may_change_entries()) return;
    // At or above the maximum: a maximum lowered after registrations still
    // holds. A count that cannot be read lets the dialog open.
    db::Rows form = g_db.query(
        db::Statement("select csrs from wq_bmxxb where yhm=? and mxlb=?", {g_user_name, chosen_category_code()}));
    // csrs counts the participants of the whole form, not those on the shown page. With a maximum
    // of 30, the dialog still opens at 29 and is refused at 30.
    if (form.ok() && form.integer("csrs") >= g_max_participants) {
        ui::show_message(registration::participant_cap_refusal(g_max_participants));
        return;
    }
    open_participant_dialog(registration::ParticipantMode::Add);
}

void RegistrationPage::on_modify_participant_clicked() {
    if (!check_system_registration_period()) return;
    // Comes before the category test, so without any choice the user is first asked for a
    // participant.
    if (chosen_entry_row() == 0) {
        ui::show_message(QStringLiteral("请选择需要修改的运动员！"));
        return;
    }
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    if (!check_category_registration_period()) return;
    open_participant_dialog(registration::ParticipantMode::Modify);
}

void RegistrationPage::on_registration_grid_double_clicked() {
    if (!may_change_entries()) return;
    const int row = entry_grid->currentRow();
    // Takes the row from the grid again, so it does not depend on an earlier selection signal. A
    // double click on the heading row gives 0 and opens nothing.
    state.g_registration_grid_row = row >= 1 ? row : 0;
    if (chosen_entry_row() == 0) return;
    open_participant_dialog(registration::ParticipantMode::Modify);
}

void RegistrationPage::on_delete_participant_clicked() {
    if (!may_change_entries()) return;
    const int row = chosen_entry_row();
    if (row == 0) {
        ui::show_message(QStringLiteral("请选择要删除的运动员信息！"));
        return;
    }
    QTableWidgetItem* cell = entry_grid->item(row, 1);
    // Read before the question, as the number is both shown to the user and used for the delete.
    const QString number = cell ? cell->text() : QString();
    if (!ui::ask_ok_cancel(QStringLiteral("是否删除") + chosen_category_name() + QStringLiteral("中，身份证号为：") +
                           number + QStringLiteral("的所有项目报名吗？")))
        return;
    registration::DeleteResult done =
        registration::delete_participant_entries(g_user_name, chosen_category_code(), number);
    if (done.outcome == registration::DeleteOutcome::HasScores)
        ui::show_message(QStringLiteral("此运动员报名信息中已存在成绩数据,不得删除!"));
    // HasScores also ends here, after its message. Other failures show a message only if the
    // server proves unreachable.
    if (done.outcome != registration::DeleteOutcome::Deleted) {
        ui::show_if_unreachable(g_db);
        return;
    }
    ui::show_message(QStringLiteral("删除成功！"));
    // The counts are dereferenced only after the outcome Deleted has been established above.
    entry_count_box->setText(registration::entry_count_text(*done.counts));
    // The chosen row number stays; it now names whoever the refilled page
    // shows there, or none.
    load_entered_students_page();
    if (row < entry_grid->rowCount()) entry_grid->setCurrentCell(row, 1);
    // Refilling and setCurrentCell can change the stored row through the selection handler, so it
    // is written last. If the page has become shorter, chosen_entry_row treats it as no choice.
    state.g_registration_grid_row = row;
}

void RegistrationPage::on_delete_all_participants_clicked() {
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    if (!check_system_registration_period()) return;
    if (!check_category_registration_period()) return;
    if (!ui::ask_ok_cancel(QStringLiteral("是否删除") + chosen_category_name() + QStringLiteral("的所有学生报名吗？")))
        return;
    registration::DeleteResult done = registration::delete_all_entries(g_user_name, chosen_category_code());
    if (done.outcome == registration::DeleteOutcome::HasScores)
        ui::show_message(QStringLiteral("此单位报名信息中已存在成绩数据,不得删除!"));
    if (done.outcome != registration::DeleteOutcome::Deleted) {
        ui::show_if_unreachable(g_db);
        return;
    }
    ui::show_message(QStringLiteral("删除成功！"));
    // Keeps the heading row, so the columns remain ready for new entries.
    entry_grid->setRowCount(1);
    state.g_registration_grid_row = 0;
    entry_count_box->setText(registration::entry_count_text(*done.counts));
}

void RegistrationPage::on_registration_info_label_clicked() {
    if (!chosen_category()) {
        ui::show_message(kChooseCategory);
        return;
    }
    // Opened for the user's own entries. exec blocks until the window is closed, so a local object
    // is enough.
    RegistrationInfoWindow window(chosen_category_code(), chosen_category_name(), g_user_name, this);
    window.exec();
}

void RegistrationPage::on_export_entered_students_button_clicked() {
    if (!chosen_category()) {
        ui::show_message(QStringLiteral("请选择模型类别！"));
        return;
    }
    // Gets the account and the category, not the grid, so the export does not depend on the cells
    // shown.
    registration::export_entered_students_to_excel(*entered_students_export, g_user_name, chosen_category_code(),
                                                   this);
}

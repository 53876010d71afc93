/*
 * Maintains competition categories (wq_mxlb) in the upper half and their items (wq_mxxm) in the
 * lower. Choosing a category clears the item form, loads the category with its venues and fills
 * the item list; choosing an item loads it and locks its code. The static item_form holds the
 * flags and group bits that a save writes, and the click handlers keep it in step with the boxes.
 * item_save checks the form and returns the values that add and modify bind. Rows in the lists
 * follow a write once the server has accepted it, and they supply the keys for modify and delete.
 */
#include "catalogue/item_management_page.h"

#include "catalogue/unit_picker_dialog.h"
#include "model/code_tables.h"
#include "model/date_text.h"
#include "model/login_state.h"
#include "model/score_expressions.h"
#include "model/score_values.h"
#include "platform/db/column_limits.h"
#include "platform/ui/controls.h"
#include "platform/ui/field_tip_balloon.h"
#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/nullable_date_time_edit.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <limits>

// Shared by the whole program and kept when a page object goes. A save takes its flags from here
// and not from the boxes, so code that sets a box must set the matching member too.
ItemFormValues ItemManagementPage::item_form;

namespace {

using model::yes_no::from_bool;
using model::yes_no::is_yes;

const QString kNo = model::yes_no::kNo;
const QString kYes = model::yes_no::kYes;

// The group boxes in group-code order: object name and bit.
struct GroupBox {
    const char* name;
    qint64 bit;
};
// The bits are distinct powers of two, so a choice of groups adds up to one number: the first and
// the third box give 1 + 4 = 5. The position in this array is also the index into group_boxes and
// the argument of on_group_box_clicked, which keeps the three in step.
constexpr GroupBox kGroupBoxes[9] = {{"选择框3", 1},   {"选择框4", 2},   {"选择框5", 4},
                                     {"选择框6", 8},   {"选择框11", 16}, {"选择框13", 32},
                                     {"选择框14", 64}, {"选择框15", 128}, {"选择框16", 256}};

// Midnight of this computer's date, found without a query. It fills the dates of an emptied form,
// whereas on_item_selected takes g_server_now for birth dates that do not apply.
QDateTime today_by_local_clock() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

// A whole number typed in a box, or nothing. The server never sees a text
// that is not one. One with more digits than any number holds reads as the
// largest, so that the column check refuses it by name.
std::optional<qint64> whole_number(const QString& text) {
    // The pattern is compiled once. It wants at least one digit and nothing but digits after the
    // sign: " 12 " gives 12 after trimming and "-3" gives -3, while an empty text, "1.5" and "3a"
    // give nothing.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    // The pattern has matched by now, so a failed conversion means overflow. 99999999999999999999
    // is above 9223372036854775807 and becomes that maximum; with a minus in front it becomes the
    // minimum.
    const qint64 n = t.toLongLong(&ok);
    if (ok) return n;
    return t.startsWith('-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// Keeps the date and drops the time of day. The null state has to be asked first, because an empty
// box must not be bound as a date.
db::Value date_or_null(const ui::NullableDateTimeEdit* box) {
    if (box->is_null()) return db::Value();
    return box->value().date();
}

// The award shares are 4-byte reals, good for about seven significant digits. Going through float
// and printing seven digits hides the conversion noise: a stored 0.1 reads as 0.10000000149 in a
// double and shows as 0.1.
QString real_text(double stored) { return QString::number(double(float(stored)), 'g', 7); }

// The value of a combo entry ("2.现场录入" is 2); 0 with no entry.
qint64 combo_value(const QComboBox* combo, const model::CodeTable& table) {
    return table.code_at(combo->currentIndex());
}

// Works by position, so the combo must hold the table's texts in the table's order.
// build_item_form ensures this by filling each such combo from texts() of the same table.
void show_entry(QComboBox* combo, const model::CodeTable& table, qint64 value) {
    combo->setCurrentIndex(table.position_of(value));
}

// The first text that the server's GBK cannot keep, named by its box, with
// a message; true when all can be stored.
bool storable(std::initializer_list<std::pair<const char*, QString>> texts) {
    // Stops at the first text that fails, so the user gets one message and the caller has nothing
    // to add before it returns. The captions are UTF-8 literals, hence the fromUtf8 in the
    // message.
    for (const auto& [caption, text] : texts) {
        QString bad;
        if (!db::encode_gbk(text, &bad)) {
            ui::show_message(QStringLiteral("“%1”中含有无法保存的字符“%2”，请修改后再试。")
                                 .arg(QString::fromUtf8(caption), bad));
            return false;
        }
    }
    return true;
}

// The right-to-left direction puts the caption to the left of the tick box, in line with the
// labelled edit boxes, whose captions also stand on the left.
QCheckBox* check_box(QWidget* parent, const QString& name, int x, int y, int w, const QString& caption) {
    auto* box = controls::place<QCheckBox>(parent, name, x, y, w, 22);
    box->setText(caption);
    box->setAccessibleName(caption);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

// Fixes the height at 22, the value the other helpers here use, so that boxes placed at one y line
// up.
template <typename W>
W* box_after(QWidget* parent, const QString& name, const QString& caption, int x, int y, int label_w, int w) {
    return controls::after_label<W>(parent, name, caption, x, y, label_w, w, 22);
}

// The limit is a constructor argument of the box, so label and box are placed by hand here. The
// label starts at x and the box at x + label_w, with w as the width of the box alone.
ui::GbkLineEdit* gbk_box(QWidget* parent, const QString& name, const QString& caption, int x, int y, int label_w,
                         int w, int limit) {
    controls::label(parent, QString(), x, y, label_w, 22, caption);
    auto* box = new ui::GbkLineEdit(limit, parent);
    box->setObjectName(name);
    box->setGeometry(x + label_w, y, w, 22);
    box->setAccessibleName(caption);
    return box;
}

// A label_w of 0 places no label, and x is then the left edge of the box itself. The caption is
// still needed in that case, because it becomes the accessible name.
ui::NullableDateTimeEdit* date_box(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                                   int label_w) {
    if (label_w > 0) controls::label(parent, QString(), x, y, label_w, 22, caption);
    auto* box = new ui::NullableDateTimeEdit(parent);
    box->setObjectName(name);
    box->setGeometry(x + label_w, y, 110, 22);
    box->setAccessibleName(caption);
    return box;
}

// Removes a list row without selecting another one behind the form's back:
// the list is left with no selection, the form as it was.
void remove_row_quietly(QTreeWidget* list, QTreeWidgetItem* row) {
    // Deleting the item takes it out of the tree and frees it, so the caller's pointer is dead
    // afterwards. The blocker has to come before the delete, because Qt may move the current row
    // during the removal.
    QSignalBlocker quiet(list);
    delete row;
    list->setCurrentItem(nullptr);
    list->clearSelection();
}

// The validator is owned by its box and restrains typing. It accepts an empty text and does not
// filter setText, so item_save still puts the content through whole_number.
void digits_only(QLineEdit* box) {
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
}

}  // namespace

// ---------------------------------------------------------------------------
// Building the page

ItemManagementPage::ItemManagementPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ItemManagementPage");
    build_category_form();
    build_item_form();
}

// This box spans y 4 to 204 and the item form begins at 208, so making it taller means moving the
// other. The period boxes get a label width of 0 because their captions are placed as separate
// labels.
void ItemManagementPage::build_category_form() {
    auto* group = controls::place<QGroupBox>(this, "CategoryForm", 4, 4, 1008, 200);
    group->setTitle(QStringLiteral("竞赛项目管理"));
    category_list = controls::list_view(group, "模型类别_超级列表框1", 8, 20, 250, 172,
                                        {QStringLiteral("类别代码"), QStringLiteral("竞赛类别名称"),
                                         QStringLiteral("启用否")});
    category_list->setColumnWidth(0, 68);
    category_list->setColumnWidth(1, 110);
    category_list->setColumnWidth(2, 60);
    // With this policy Qt opens no menu and just sends a signal; the handler uses the right click
    // to empty the form for a new category.
    category_list->setContextMenuPolicy(Qt::CustomContextMenu);

    category_code_box = gbk_box(group, "编辑框5", QStringLiteral("代码"), 270, 22, 36, 40, 2);
    category_code_box->setAlignment(Qt::AlignCenter);
    category_name_box = gbk_box(group, "编辑框6", QStringLiteral("名称"), 360, 22, 36, 220, 100);
    category_enabled_box = check_box(group, "选择框7", 600, 22, 100, QStringLiteral("是否启用："));
    controls::label(group, QString(), 270, 56, 60, 22, QStringLiteral("报名日期"));
    period_start_box = date_box(group, "模型类别_起始日期框1", QStringLiteral("报名日期"), 330, 56, 0);
    controls::label(group, QString(), 446, 56, 20, 22, QStringLiteral("至"));
    period_end_box = date_box(group, "模型类别_结束日期框2", QStringLiteral("至"), 466, 56, 0);
    max_items_box = box_after<QLineEdit>(group, "最大选择项目_编辑框4", QStringLiteral("个人最大选择项数："), 270, 90,
                                         120, 50);
    max_items_box->setAlignment(Qt::AlignCenter);
    age_date_box = date_box(group, "模型类别_年龄日期框5", QStringLiteral("年龄取值日期："), 460, 90, 96);

    add_category_button = controls::button(group, "模型类别增加_按钮8", 270, 150, 80, 28, QStringLiteral("增加"));
    modify_category_button = controls::button(group, "模型类别修改_按钮11", 360, 150, 80, 28, QStringLiteral("修改"));
    delete_category_button = controls::button(group, "模型类别删除_按钮10", 450, 150, 80, 28, QStringLiteral("删除"));

    controls::label(group, QString(), 720, 2, 80, 18, QStringLiteral("竞赛地点"));
    venue_list = controls::list_view(group, "竞赛地点_超级列表框1", 720, 20, 280, 140,
                                     {QStringLiteral("学校"), QStringLiteral("强制参赛")});
    venue_list->setColumnWidth(0, 180);
    venue_list->setColumnWidth(1, 60);
    venue_list->setAccessibleName(QStringLiteral("竞赛地点"));
    venue_settings_button = controls::button(group, "按钮6", 720, 166, 80, 26, QStringLiteral("设置"));

    controls::on_choice(category_list, [this] { on_category_selected(); });
    connect(category_list, &QWidget::customContextMenuRequested, this,
            &ItemManagementPage::on_category_list_right_clicked);
    connect(add_category_button, &QPushButton::clicked, this, &ItemManagementPage::on_add_category_clicked);
    connect(modify_category_button, &QPushButton::clicked, this, &ItemManagementPage::on_modify_category_clicked);
    connect(delete_category_button, &QPushButton::clicked, this, &ItemManagementPage::on_delete_category_clicked);
    connect(venue_settings_button, &QPushButton::clicked, this, &ItemManagementPage::on_venue_settings_clicked);
}

void ItemManagementPage::build_item_form() {
    // The form fits the main window's page area: its buttons stay reachable.
    auto* group = controls::place<QGroupBox>(this, "ItemForm", 4, 208, 1008, 416);
    group->setTitle(QStringLiteral("项目设置"));
    item_list = controls::list_view(
        group, "类别项目_超级列表框2", 8, 20, 992, 120,
        {QStringLiteral("序号"), QStringLiteral("类别代码"), QStringLiteral("项目代码"), QStringLiteral("项目名称"),
         QStringLiteral("有无备注"), QStringLiteral("是否同组"), QStringLiteral("适用组别"), QStringLiteral("报名数"),
         QStringLiteral("年龄要求"), QStringLiteral("出生（起）"), QStringLiteral("出生（止）"),
         QStringLiteral("成统统计"), QStringLiteral("成绩数"), QStringLiteral("成绩标题"), QStringLiteral("成绩公式"),
         QStringLiteral("排名方式"), QStringLiteral("奖级比例1"), QStringLiteral("奖级比例2"),
         QStringLiteral("奖级比例3")});
    // One width for each header above. The headers, the count 19 and the two functions that build
    // rows, fill_item_list and item_row_texts, have to change together when a column is added or
    // moved.
    const int widths[19] = {40, 68, 68, 180, 68, 68, 80, 60, 68, 110, 110, 68, 60, 68, 68, 68, 76, 76, 76};
    for (int c = 0; c < 19; ++c) item_list->setColumnWidth(c, widths[c]);
    item_list->setContextMenuPolicy(Qt::CustomContextMenu);

    // y is the running top of the rows. Seven steps of 30 lead from 148 to 358, where the rules
    // box of height 54 ends at 412; the buttons end there too (358 + 26 + 28). The group box is
    // 416 high, so another row does not fit without taking space elsewhere.
    int y = 148;
    item_category_code_box = box_after<QLineEdit>(group, "编辑框27", QStringLiteral("竞赛类别代码"), 8, y, 84, 40);
    item_category_name_box = box_after<QLineEdit>(group, "编辑框28", QStringLiteral("竞赛类别名称"), 140, y, 84, 200);
    // Filled by on_category_selected from the chosen row. They are read-only because an item
    // belongs to the category chosen above and not to a typed one.
    for (QLineEdit* box : {item_category_code_box, item_category_name_box}) {
        box->setReadOnly(true);
        box->setStyleSheet(QStringLiteral("background: rgb(240,240,240)"));
    }
    item_code_box = box_after<QLineEdit>(group, "编辑框29", QStringLiteral("竞赛项目代码"), 440, y, 84, 70);
    item_name_box = box_after<QLineEdit>(group, "编辑框30", QStringLiteral("竞赛项目名称"), 610, y, 84, 300);

    y += 30;
    remark_box = check_box(group, "选择框1", 8, y, 90, QStringLiteral("有无备注："));
    partner_box = check_box(group, "选择框2", 104, y, 100, QStringLiteral("是否有同组："));
    counts_toward_max_box = check_box(group, "选择框12", 210, y, 110, QStringLiteral("是否是累计项："));
    controls::label(group, QString(), 330, y, 70, 22, QStringLiteral("适用组别："));
    // Steps of 66 put the ninth box at 400 + 8 * 66 = 928, ending at 992. The lambda copies i,
    // because the loop variable is gone by the time a click comes.
    for (int i = 0; i < 9; ++i) {
        const QString caption = model::group_code::name_of(kGroupBoxes[i].bit);
        group_boxes[size_t(i)] = controls::place<QCheckBox>(group, QString::fromUtf8(kGroupBoxes[i].name),
                                                            400 + i * 66, y, 64, 22);
        group_boxes[size_t(i)]->setText(caption);
        group_boxes[size_t(i)]->setAccessibleName(caption);
        connect(group_boxes[size_t(i)], &QCheckBox::clicked, this, [this, i] { on_group_box_clicked(i); });
    }

    y += 30;
    max_entries_box = box_after<QLineEdit>(group, "最大报名数_编辑框2", QStringLiteral("最大报名数："), 8, y, 76, 50);
    min_entries_box = box_after<QLineEdit>(group, "最少报名数_编辑框1", QStringLiteral("最少人数"), 150, y, 60, 50);
    sex_ratio_box = box_after<QLineEdit>(group, "男女比例_编辑框3", QStringLiteral("男女比例"), 276, y, 60, 60);
    digits_only(max_entries_box);
    digits_only(min_entries_box);
    age_rule_box = check_box(group, "选择框17", 420, y, 130, QStringLiteral("是否有年龄要求："));
    // This label gets an object name because later code finds it with findChild and uses the
    // result without a null test. Renaming it here means renaming it in those calls too.
    controls::label(group, "标签58", 560, y, 70, 22, QStringLiteral("出生年月："));
    birth_from_box = date_box(group, "日期框3", QStringLiteral("出生年月："), 630, y, 0);
    controls::label(group, QString(), 742, y, 16, 22, QStringLiteral("－"));
    birth_to_box = date_box(group, "日期框4", QStringLiteral("出生年月（止）"), 758, y, 0);

    y += 30;
    scored_box = check_box(group, "统计成绩否_选择框18", 8, y, 110, QStringLiteral("成绩统计否："));
    score_count_box = box_after<QLineEdit>(group, "成绩数_编辑框1", QStringLiteral("成绩数："), 130, y, 56, 50);
    rounds_box = box_after<QLineEdit>(group, "轮次_编辑框1", QStringLiteral("轮次："), 250, y, 44, 50);
    digits_only(score_count_box);
    digits_only(rounds_box);
    entry_mode_combo = box_after<QComboBox>(group, "录入方式_组合框4", QStringLiteral("录入方式："), 360, y, 70, 120);
    entry_mode_combo->addItems(model::score_entry_mode::table().texts());

    y += 30;
    score_titles_box = box_after<QLineEdit>(group, "成绩标题_编辑框3", QStringLiteral("成绩标题："), 8, y, 70, 250);
    score_formula_box = box_after<QLineEdit>(group, "成绩公式_编辑框4", QStringLiteral("成绩公式："), 340, y, 70, 250);
    ranking_order_box = box_after<QLineEdit>(group, "排名方式_编辑框7", QStringLiteral("排序方式："), 672, y, 70, 250);

    y += 30;
    ranking_scope_combo =
        box_after<QComboBox>(group, "排名方式1_组合框", QStringLiteral("排名方式1："), 8, y, 76, 120);
    ranking_scope_combo->addItems(model::ranking_scope::table().texts());
    ranking_partition_combo =
        box_after<QComboBox>(group, "排名方式2_组合框", QStringLiteral("排名方式2："), 216, y, 76, 130);
    ranking_partition_combo->addItems(model::ranking_partition::table().texts());
    const char* award_names[3] = {"奖级比例1_编辑框8", "奖级比例2_编辑框9", "奖级比例3_编辑框10"};
    for (int i = 0; i < 3; ++i)
        award_boxes[size_t(i)] = box_after<QLineEdit>(group, QString::fromUtf8(award_names[i]),
                                                      QStringLiteral("奖级比例%1：").arg(i + 1), 440 + i * 150, y,
                                                      80, 56);

    y += 30;
    team_box = check_box(group, "选择框8", 8, y, 90, QStringLiteral("是否团体："));
    const char* team_names[3] = {"团体人数_编辑框1", "男团体_编辑框2", "女团体_编辑框3"};
    const QString team_captions[3] = {QStringLiteral("混和："), QStringLiteral("男："), QStringLiteral("女：")};
    for (int i = 0; i < 3; ++i) {
        // The sizes start as "0" and not empty, so a form whose team boxes were left alone passes
        // the test for empty sizes in item_save.
        auto* box = box_after<QLineEdit>(group, QString::fromUtf8(team_names[i]), team_captions[i], 110 + i * 110, y,
                                         40, 50);
        box->setAlignment(Qt::AlignCenter);
        box->setText(QStringLiteral("0"));
        team_size_boxes[size_t(i)] = box;
    }

    y += 30;
    controls::label(group, QString(), 8, y, 70, 22, QStringLiteral("竞赛规则："));
    rules_box = controls::place<QPlainTextEdit>(group, "竞赛规则_编辑框11", 78, y, 700, 54);
    rules_box->setAccessibleName(QStringLiteral("竞赛规则："));
    rules_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    add_item_button = controls::button(group, "项目增加_按钮8", 800, y + 26, 60, 28, QStringLiteral("增加"));
    modify_item_button = controls::button(group, "项目修改_按钮10", 866, y + 26, 60, 28, QStringLiteral("修改"));
    delete_item_button = controls::button(group, "项目删除_按钮11", 932, y + 26, 60, 28, QStringLiteral("删除"));

    tips = new ui::FieldTipBalloon(this);
    tips->attach(score_titles_box,
                 QStringLiteral("显示在成绩录入、成绩统计页面中标题，格式（成绩1,时间1,成绩2,时间2｜综合成绩,综合时间），"
                                "单组用,隔开，两组用｜隔开。"));
    tips->attach(score_formula_box,
                 QStringLiteral("评定最后成绩的统计方法，cj1→cj10指对应成绩标题中值的运算，如cj1+cj3|cj2+cj4 ，"
                                "必须与综合成绩个数相同。"));
    tips->attach(ranking_order_box,
                 QStringLiteral("综合成绩的排名方式，cj11→cj16为对应成绩标题中的综合成绩列，如（cj11 ASC,cj12 DESC），"
                                "ASC 升序 DESC 降序。"));
    tips->attach(score_count_box, QStringLiteral("成绩个数，如(成绩1/时间1/成绩2/时间2)有4个成绩数。"));

    controls::on_choice(item_list, [this] { on_item_selected(); });
    connect(item_list, &QWidget::customContextMenuRequested, this, &ItemManagementPage::on_item_list_right_clicked);
    // clicked comes from the user's clicks and not from setChecked. Code that loads or clears the
    // form can therefore set boxes without these handlers overwriting item_form; with toggled they
    // would run on each load.
    connect(scored_box, &QCheckBox::clicked, this, &ItemManagementPage::on_scored_box_clicked);
    connect(remark_box, &QCheckBox::clicked, this, &ItemManagementPage::on_remark_box_clicked);
    connect(partner_box, &QCheckBox::clicked, this, &ItemManagementPage::on_partner_box_clicked);
    connect(counts_toward_max_box, &QCheckBox::clicked, this, &ItemManagementPage::on_counts_toward_max_box_clicked);
    connect(age_rule_box, &QCheckBox::clicked, this, &ItemManagementPage::on_age_rule_box_clicked);
    connect(team_box, &QCheckBox::clicked, this, &ItemManagementPage::on_team_box_clicked);
    connect(add_item_button, &QPushButton::clicked, this, &ItemManagementPage::on_add_item_clicked);
    connect(modify_item_button, &QPushButton::clicked, this, &ItemManagementPage::on_modify_item_clicked);
    connect(delete_item_button, &QPushButton::clicked, this, &ItemManagementPage::on_delete_item_clicked);

    // Brings the controls in line with the unticked score and age boxes of a new form, since no
    // click has run their handlers yet.
    set_item_score_settings_enabled(false);
    birth_from_box->setEnabled(false);
    birth_to_box->setEnabled(false);
    findChild<QWidget*>("标签58")->setEnabled(false);
}

// ---------------------------------------------------------------------------
// Page entry and the category half

void ItemManagementPage::enter_page() {
    {
        // The items shown belong to the category chosen on the last visit. The blocker keeps
        // on_item_selected from running while they go, which would switch the add button off.
        QSignalBlocker quiet(item_list);
        item_list->clear();
    }
    load_item_management_page();
}

void ItemManagementPage::load_item_management_page() {
    // Only the list is refilled: the forms keep what they show, so no
    // selection handler may run while it empties.
    QSignalBlocker quiet(category_list);
    controls::fill_list(category_list,
                        g_db.query(db::Statement("select lbdm,lbmc,sfqy from wq_mxlb order by lbdm")),
                        {"lbdm", "lbmc", "sfqy"});
}

// Goes by the selection and not by the current row, so a cleared selection gives null even if Qt
// still has a current row. The row belongs to the list; the pointer ends with it.
QTreeWidgetItem* ItemManagementPage::selected_category() const {
    const auto rows = category_list->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

QTreeWidgetItem* ItemManagementPage::selected_item() const {
    const auto rows = item_list->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

// The item form and both dependent lists are emptied before anything is read, so nothing of the
// previous category stays beside the new one. The code, name and enabled flag come from the row;
// the dates, the maximum and the venues are read from the database.
void ItemManagementPage::on_category_selected() {
    clear_item_form_for_category();
    venue_list->clear();
    QTreeWidgetItem* row = selected_category();
    if (!row) {
        category_code_box->clear();
        category_name_box->clear();
        return;
    }
    const QString code = row->text(0);
    category_code_box->setText(code);
    // The item half has its own copy of code and name. on_add_item_clicked stores the name from
    // there as lbmc.
    item_category_code_box->setText(code);
    category_name_box->setText(row->text(1));
    item_category_name_box->setText(row->text(1));
    category_enabled_box->setChecked(is_yes(row->text(2)));

    db::Rows category = g_db.query(db::Statement("select qsrq,jsrq,zdxzxm,nlqz from wq_mxlb where lbdm=?", {code}));
    period_start_box->set_value(category.date_time("qsrq"));
    period_end_box->set_value(category.date_time("jsrq"));
    max_items_box->setText(QString::number(category.integer("zdxzxm")));
    age_date_box->set_value(category.date_time("nlqz"));

    db::Rows venues = g_db.query(db::Statement("select dddw,qzcs from wq_mxjsdw where mxlb=?", {code}));
    // Reading the flag with is_yes and writing it with from_bool leaves just the two standard
    // texts in the list, whatever other text the column holds. listed_venues hands these texts on
    // to the next save.
    for (const db::Row& v : venues) controls::add_row(venue_list, {v.text("dddw"), from_bool(is_yes(v.text("qzcs")))});

    // fill_item_list appends rows, so it relies on clear_item_form_for_category having emptied the
    // list at the top.
    fill_item_list(code);
}

// Prepares the upper form for a new category without storing anything. Since
// on_add_category_clicked refuses an empty venue list, clearing it here means that the venues must
// be picked again before the add.
void ItemManagementPage::on_category_list_right_clicked() {
    category_code_box->clear();
    category_name_box->clear();
    category_enabled_box->setChecked(false);
    period_start_box->set_value(today_by_local_clock());
    period_end_box->set_value(today_by_local_clock());
    venue_list->clear();
}

// The list widget is where venue choices wait between the picker and a save, so they are read back
// from its rows: column 0 is the unit, column 1 the compulsory flag.
std::vector<catalogue::VenueChoice> ItemManagementPage::listed_venues() const {
    std::vector<catalogue::VenueChoice> out;
    for (int i = 0; i < venue_list->topLevelItemCount(); ++i)
        out.push_back({venue_list->topLevelItem(i)->text(0), venue_list->topLevelItem(i)->text(1)});
    return out;
}

// Collects the upper form for both add and modify. An empty result means that the save must stop;
// where there is something to say it has been said here, so the callers just return.
std::optional<catalogue::CategoryFields> ItemManagementPage::category_fields() {
    // A maximum that is no whole number would fail the statement: nothing is
    // stored and nothing said, as before any statement.
    auto max_items = whole_number(max_items_box->text());
    if (!max_items) return std::nullopt;
    if (QString refusal = db::ColumnCheck().integer(QStringLiteral("个人最大选择项数"), *max_items).refusal();
        !refusal.isEmpty()) {
        ui::show_message(refusal);
        return std::nullopt;
    }
    catalogue::CategoryFields f;
    // Raised to upper case before the save and before the caller copies it to the list, so a typed
    // "ab" is handed over and shown as "AB".
    f.code = category_code_box->text().toUpper();
    f.name = category_name_box->text();
    if (!storable({{"代码", f.code}, {"名称", f.name}})) return std::nullopt;
    // The venue names are tested one by one because they go to the database with the category.
    for (const auto& v : listed_venues())
        if (!storable({{"竞赛地点", v.unit}})) return std::nullopt;
    f.enabled = from_bool(category_enabled_box->isChecked());
    f.start = period_start_box->value();
    f.end = period_end_box->value();
    f.age_reference = age_date_box->value();
    f.max_counted_items = *max_items;
    return f;
}

// The action is the verb the message starts with: "添加" gives "添加失败！", followed on a new line by
// the error text if there is one. The cases for a duplicate and for a code in use have fixed texts
// about the category code.
void ItemManagementPage::show_save_failure(const QString& action, const catalogue::SaveResult& r) {
    using catalogue::SaveOutcome;
    switch (r.outcome) {
    case SaveOutcome::saved: return;
    case SaveOutcome::duplicate_code: ui::show_message(QStringLiteral("当前类别代码已存在,不可重名!")); return;
    case SaveOutcome::not_found:
        ui::show_message(action + QStringLiteral("失败！该竞赛类别已不存在，请重新进入本页面。"));
        return;
    case SaveOutcome::code_in_use:
        ui::show_message(
            QStringLiteral("该竞赛类别已有项目、报名或成绩，不可修改类别代码！"));
        return;
    case SaveOutcome::failed:
        // A true result ends the case here, so that the general failure text does not follow a
        // report about the unreachable server.
        if (ui::show_if_unreachable(g_db)) return;
        ui::show_message(r.error.isEmpty() ? action + QStringLiteral("失败！")
                                           : action + QStringLiteral("失败！") + QLatin1Char('\n') + r.error);
        return;
    }
}

// The venues are part of what a category needs, so an empty list is refused like an empty code or
// name.
void ItemManagementPage::on_add_category_clicked() {
    if (category_code_box->text().isEmpty() || category_name_box->text().isEmpty() ||
        venue_list->topLevelItemCount() == 0) {
        ui::show_message(QStringLiteral("类别代码、模型类别、竞赛地点不能为空！！！"));
        return;
    }
    auto fields = category_fields();
    if (!fields) return;
    const auto r = catalogue::add_category(g_db, *fields, listed_venues(), g_server_now);
    if (r.outcome != catalogue::SaveOutcome::saved) return show_save_failure(QStringLiteral("添加"), r);
    {
        // The row is built from the checked fields and not from the boxes, so it shows the
        // upper-case code. It goes to the end of the list; the next load sorts it in by code.
        // Blocking the signals keeps the forms as they are.
        QSignalBlocker quiet(category_list);
        controls::add_row(category_list, {fields->code, fields->name, fields->enabled});
    }
    ui::show_message(QStringLiteral("添加成功!"));
}

void ItemManagementPage::on_modify_category_clicked() {
    QTreeWidgetItem* row = selected_category();
    if (!row) return;
    if (category_code_box->text().isEmpty() || category_name_box->text().isEmpty() ||
        venue_list->topLevelItemCount() == 0) {
        ui::show_message(QStringLiteral("修改项或竞赛地点不能为空！"));
        return;
    }
    auto fields = category_fields();
    if (!fields) return;
    // Passes two codes: row->text(0) is the one the category is stored under, fields->code the one
    // it is to have. They differ when the user has typed a new code.
    const auto r = catalogue::modify_category(g_db, row->text(0), *fields, listed_venues());
    if (r.outcome != catalogue::SaveOutcome::saved) return show_save_failure(QStringLiteral("修改"), r);
    // Rewritten after the save has succeeded, because later modifies and deletes take the stored
    // code from this row.
    row->setText(0, fields->code);
    row->setText(1, fields->name);
    row->setText(2, fields->enabled);
    ui::show_message(QStringLiteral("修改成功！"));
}

void ItemManagementPage::on_delete_category_clicked() {
    QTreeWidgetItem* row = selected_category();
    if (!row) return;
    const auto r = catalogue::delete_category(g_db, row->text(0));
    // Handled before the shared messages, since show_save_failure would speak of changing the code
    // for this outcome, while here the user has to delete the items first.
    if (r.outcome == catalogue::SaveOutcome::code_in_use) {
        ui::show_message(QStringLiteral("请先删除该竞赛类别下的子项目,才可删除本类别!"));
        return;
    }
    if (r.outcome != catalogue::SaveOutcome::saved) return show_save_failure(QStringLiteral("删除"), r);
    // The other fields and the venue list keep what they show.
    remove_row_quietly(category_list, row);
    category_enabled_box->setChecked(false);
    ui::show_message(QStringLiteral("删除成功!"));
}

// Cancelling leaves the list alone; accepting replaces it as a whole. Nothing is stored yet: the
// choice reaches the database with the next add or modify of the category.
void ItemManagementPage::on_venue_settings_clicked() {
    UnitPickerDialog picker(category_code_box->text(), this);
    if (picker.exec() != QDialog::Accepted) return;
    venue_list->clear();
    for (const auto& v : picker.chosen_venues()) controls::add_row(venue_list, {v.unit, v.compulsory});
}

// ---------------------------------------------------------------------------
// The item half: list, loading, clearing, boxes

void ItemManagementPage::set_item_score_settings_enabled(bool enabled) {
    // The controls that matter for scored items. Disabling keeps their contents, and item_save
    // does not read them for an unscored item, with the exception of rules_box, whose text is
    // stored in both cases.
    QWidget* controls_[] = {score_count_box,     rounds_box,          entry_mode_combo,        score_titles_box,
                            score_formula_box,   ranking_order_box,   ranking_scope_combo,     ranking_partition_combo,
                            award_boxes[0],      award_boxes[1],      award_boxes[2],          team_box,
                            team_size_boxes[0],  team_size_boxes[1],  team_size_boxes[2],      rules_box};
    for (QWidget* w : controls_) w->setEnabled(enabled);
}

// Leaves the form ready for a new item: the add button on, the code box writable, the score
// settings off.
void ItemManagementPage::clear_item_form_for_category() {
    {
        // Blocked because on_item_selected would otherwise answer the vanishing selection.
        QSignalBlocker quiet(item_list);
        item_list->clear();
    }
    add_item_button->setEnabled(true);
    item_code_box->clear();
    item_code_box->setReadOnly(false);
    item_name_box->clear();
    for (QCheckBox* box : {remark_box, partner_box, counts_toward_max_box, age_rule_box, scored_box, team_box})
        box->setChecked(false);
    for (QCheckBox* box : group_boxes) box->setChecked(false);
    // Unticking the boxes from code runs no click handler, so the values behind them are reset
    // here by hand. Without this, flags and group bits of the item loaded before would go into the
    // next save.
    item_form = {};
    for (QLineEdit* box : {max_entries_box, min_entries_box, sex_ratio_box}) box->clear();
    birth_from_box->set_value(today_by_local_clock());
    birth_from_box->setEnabled(false);
    birth_to_box->setEnabled(false);
    for (QLineEdit* box : {score_count_box, rounds_box, score_titles_box, score_formula_box, ranking_order_box})
        box->clear();
    for (QLineEdit* box : award_boxes) box->clear();
    for (QLineEdit* box : team_size_boxes) box->clear();
    rules_box->clear();
    for (QComboBox* combo : {entry_mode_combo, ranking_scope_combo, ranking_partition_combo})
        combo->setCurrentIndex(-1);
    set_item_score_settings_enabled(false);
}

// Builds the 19 texts of a list row from the form and item_form, in the column order of
// fill_item_list. The form must still hold the saved item when this runs. The code is raised to
// upper case as on_add_item_clicked stores it, because modify and delete use the row's text as the
// key. The full-width bar (U+FF5C) becomes "|", and birth dates are shown just when the age rule
// is on.
QStringList ItemManagementPage::item_row_texts(int position) const {
    const bool age_rule = is_yes(item_form.g_item_age_rule_flag);
    return {QString::number(position),
            item_category_code_box->text(),
            item_code_box->text().toUpper(),
            item_name_box->text(),
            item_form.g_item_remark_flag,
            item_form.g_item_partner_flag,
            QString::number(item_form.g_item_group_bits),
            max_entries_box->text(),
            item_form.g_item_age_rule_flag,
            age_rule ? model::format_date_ymd(birth_from_box->value()) : QString(),
            age_rule ? model::format_date_ymd(birth_to_box->value()) : QString(),
            item_form.g_item_scored_flag,
            score_count_box->text(),
            QString(score_titles_box->text()).replace(QChar(0xFF5C), QLatin1Char('|')),
            QString(score_formula_box->text()).replace(QChar(0xFF5C), QLatin1Char('|')),
            ranking_order_box->text(),
            award_boxes[0]->text(),
            award_boxes[1]->text(),
            award_boxes[2]->text()};
}

void ItemManagementPage::write_item_row(QTreeWidgetItem* row) const {
    // Position 0 is a dummy, since column 0 is not copied. The loop begins at 3 because a modify
    // leaves the running number, the category code and the item code as they are.
    const QStringList texts = item_row_texts(0);
    for (int c = 3; c <= 18; ++c) row->setText(c, texts[c]);
}

// Appends to the list, so the caller has to empty it first. Columns 1 and 2 carry lbdm and mxxm,
// the key that on_modify_item_clicked and on_delete_item_clicked read back from the row.
void ItemManagementPage::fill_item_list(const QString& category_code) {
    db::Rows items = g_db.query(db::Statement(
        "select lbdm,mxxm,xmmc,xmpl,tzbz,xmdyzb,zdbms,sfynlyq,qsnl,jsnl,cjtjf,cjs,cjbt,cjgs,pmfs,jjbl1,jjbl2,jjbl3"
        " from wq_mxxm where lbdm=? order by mxxm",
        {category_code}));
    QSignalBlocker quiet(item_list);
    for (const db::Row& r : items) {
        const bool age_rule = is_yes(r.text("sfynlyq"));
        // The index counts from 0, so adding 1 numbers the rows from 1, as the add does with the
        // row count plus 1.
        controls::add_row(item_list, {QString::number(r.index() + 1), r.text("lbdm"), r.text("mxxm"),
                                      r.text("xmmc"), r.text("xmpl"), r.text("tzbz"),
                                      QString::number(r.integer("xmdyzb")), r.text("zdbms"), r.text("sfynlyq"),
                                      age_rule ? model::format_date_ymd(r.date_time("qsnl")) : QString(),
                                      age_rule ? model::format_date_ymd(r.date_time("jsnl")) : QString(),
                                      r.text("cjtjf"), r.text("cjs"), r.text("cjbt"), r.text("cjgs"), r.text("pmfs"),
                                      real_text(r.real("jjbl1")), real_text(r.real("jjbl2")),
                                      real_text(r.real("jjbl3"))});
    }
}

// Loads one item and puts the form into change mode: the add button is off and the code locked
// until a right click on the list or a newly chosen category brings new-item mode back.
void ItemManagementPage::on_item_selected() {
    add_item_button->setEnabled(false);
    for (QComboBox* combo : {entry_mode_combo, ranking_scope_combo, ranking_partition_combo})
        combo->setCurrentIndex(-1);
    QTreeWidgetItem* row = selected_item();
    if (!row) return;
    QTreeWidgetItem* category = selected_category();
    // Falls back on the row's own category code when no category row is selected, for instance
    // after its row was removed quietly.
    const QString category_code = category ? category->text(0) : row->text(1);
    db::Rows item = g_db.query(db::Statement(
        "select mxxm,xmmc,xmpl,tzbz,xmdyzb,bz,zdbms,zsbms,nnbl,sfynlyq,qsnl,jsnl,cjtjf,cjs,lc,lrfs,cjbt,cjgs,pmfs,"
        "pmfs1,pmfs2,jjbl1,jjbl2,jjbl3,sftt,hhtt,boytt,girltt,ljxzxm from wq_mxxm where lbdm=? and mxxm=?",
        {category_code, row->text(2)}));
    if (!item) return;

    // The stored texts are kept as they are, even one that is neither yes nor no. A modify writes
    // them back unchanged unless the user clicks the box, so editing the name does not alter an
    // odd flag.
    item_form.g_item_remark_flag = item.text("xmpl");
    item_form.g_item_partner_flag = item.text("tzbz");
    item_form.g_item_age_rule_flag = item.text("sfynlyq");
    item_form.g_item_scored_flag = item.text("cjtjf");
    item_form.g_item_team_flag = item.text("sftt");
    item_form.g_item_counts_toward_max_flag = item.text("ljxzxm");
    item_form.g_item_group_bits = item.integer("xmdyzb");

    item_code_box->setText(item.text("mxxm"));
    item_code_box->setReadOnly(true);
    item_name_box->setText(item.text("xmmc"));
    // A flag the box cannot show leaves the box as it was.
    auto show_flag = [](QCheckBox* box, const QString& flag, bool empty_is_no) {
        if (flag == kYes) box->setChecked(true);
        else if (flag == kNo || (empty_is_no && flag.isEmpty())) box->setChecked(false);
    };
    show_flag(remark_box, item.text("xmpl"), false);
    show_flag(partner_box, item.text("tzbz"), false);
    // Each box tests its own bit: for 5 the first (5 & 1) and the third (5 & 4) are ticked. For a
    // number that is not recognised the boxes are left alone, and the stored number stays in
    // item_form.
    if (model::applicable_groups::is_recognised(item_form.g_item_group_bits))
        for (int i = 0; i < 9; ++i)
            group_boxes[size_t(i)]->setChecked((item_form.g_item_group_bits & kGroupBoxes[i].bit) != 0);
    max_entries_box->setText(QString::number(item.integer("zdbms")));
    min_entries_box->setText(QString::number(item.integer("zsbms")));
    sex_ratio_box->setText(item.text("nnbl"));

    const bool age_rule = is_yes(item.text("sfynlyq"));
    age_rule_box->setChecked(age_rule);
    findChild<QWidget*>("标签58")->setEnabled(age_rule);
    birth_from_box->setEnabled(age_rule);
    birth_to_box->setEnabled(age_rule);
    // Without an age rule the stored dates are not shown; both disabled boxes get the server's
    // time instead.
    birth_from_box->set_value(age_rule ? item.date_time("qsnl") : g_server_now);
    birth_to_box->set_value(age_rule ? item.date_time("jsnl") : g_server_now);

    const bool scored = is_yes(item.text("cjtjf"));
    scored_box->setChecked(scored);
    // This switches the team sizes along with the other score settings, so it has to run before
    // the loop further down, which sets them by the team flag alone. In the other order a scored
    // item without teams would have its size boxes open.
    set_item_score_settings_enabled(scored);
    score_count_box->setText(item.text("cjs"));
    rounds_box->setText(item.text("lc"));
    show_entry(entry_mode_combo, model::score_entry_mode::table(), item.integer("lrfs"));
    score_titles_box->setText(item.text("cjbt"));
    score_formula_box->setText(item.text("cjgs"));
    ranking_order_box->setText(item.text("pmfs"));
    show_entry(ranking_scope_combo, model::ranking_scope::table(), item.integer("pmfs1"));
    show_entry(ranking_partition_combo, model::ranking_partition::table(), item.integer("pmfs2"));
    const char* awards[3] = {"jjbl1", "jjbl2", "jjbl3"};
    for (int i = 0; i < 3; ++i) award_boxes[size_t(i)]->setText(real_text(item.real(QString::fromUtf8(awards[i]))));

    const bool team = is_yes(item.text("sftt"));
    team_box->setChecked(team);
    const char* sizes[3] = {"hhtt", "boytt", "girltt"};
    for (int i = 0; i < 3; ++i) {
        team_size_boxes[size_t(i)]->setEnabled(team);
        team_size_boxes[size_t(i)]->setText(QString::number(item.integer(QString::fromUtf8(sizes[i]))));
    }
    rules_box->setPlainText(item.text("bz"));
    // The last argument makes an empty text count as no. The remark and partner flags pass false,
    // so an empty text leaves those two boxes untouched.
    show_flag(counts_toward_max_box, item.text("ljxzxm"), true);
}

// Starts a new item in the category already chosen. Unlike clear_item_form_for_category it keeps
// the item list and puts "0" into the number boxes.
void ItemManagementPage::on_item_list_right_clicked() {
    add_item_button->setEnabled(true);
    item_code_box->setReadOnly(false);
    item_code_box->clear();
    item_name_box->clear();
    for (QCheckBox* box : {remark_box, partner_box, team_box, counts_toward_max_box}) box->setChecked(false);
    for (QCheckBox* box : group_boxes) box->setChecked(false);
    // Set by hand to agree with the boxes unticked here, because setChecked does not call the
    // click handlers.
    item_form.g_item_remark_flag = item_form.g_item_partner_flag = item_form.g_item_age_rule_flag =
        item_form.g_item_scored_flag = item_form.g_item_team_flag = item_form.g_item_counts_toward_max_flag = kNo;
    item_form.g_item_group_bits = 0;
    // Zeros and not blanks: item_save needs a whole number in both boxes, so an untouched form can
    // still be saved.
    max_entries_box->setText(QStringLiteral("0"));
    min_entries_box->setText(QStringLiteral("0"));
    sex_ratio_box->clear();
    age_rule_box->setChecked(false);
    findChild<QWidget*>("标签58")->setEnabled(false);
    birth_from_box->setEnabled(false);
    birth_to_box->setEnabled(false);
    birth_from_box->set_value(today_by_local_clock());
    birth_to_box->set_value(today_by_local_clock());
    scored_box->setChecked(false);
    score_count_box->setText(QStringLiteral("0"));
    rounds_box->setText(QStringLiteral("0"));
    for (QComboBox* combo : {entry_mode_combo, ranking_scope_combo, ranking_partition_combo})
        combo->setCurrentIndex(-1);
    for (QLineEdit* box : {score_titles_box, score_formula_box, ranking_order_box}) box->clear();
    for (QLineEdit* box : award_boxes) box->setText(QStringLiteral("0"));
    for (QLineEdit* box : team_size_boxes) box->setText(QStringLiteral("0"));
    rules_box->clear();
    set_item_score_settings_enabled(false);
}

void ItemManagementPage::on_scored_box_clicked() {
    // The settings follow the tick box at once, and the flag is stored beside it. item_save reads
    // the box to choose the statement and the flag as the value of cjtjf, so both have to change
    // here.
    set_item_score_settings_enabled(scored_box->isChecked());
    item_form.g_item_scored_flag = from_bool(scored_box->isChecked());
}

// Changes one bit and keeps the others. With 5 stored, ticking the fourth box gives 5 | 8 = 13,
// and unticking the third gives 5 & ~4 = 1. A result of 0 means no group, which item_save refuses.
void ItemManagementPage::on_group_box_clicked(int index) {
    const qint64 bit = kGroupBoxes[index].bit;
    if (group_boxes[size_t(index)]->isChecked()) item_form.g_item_group_bits |= bit;
    else item_form.g_item_group_bits &= ~bit;
}

void ItemManagementPage::on_remark_box_clicked() { item_form.g_item_remark_flag = from_bool(remark_box->isChecked()); }

void ItemManagementPage::on_partner_box_clicked() {
    item_form.g_item_partner_flag = from_bool(partner_box->isChecked());
}

void ItemManagementPage::on_counts_toward_max_box_clicked() {
    item_form.g_item_counts_toward_max_flag = from_bool(counts_toward_max_box->isChecked());
}

// Opens or locks the dates without changing them, so ticking the box off and on again loses
// nothing that was typed.
void ItemManagementPage::on_age_rule_box_clicked() {
    const bool on = age_rule_box->isChecked();
    item_form.g_item_age_rule_flag = from_bool(on);
    findChild<QWidget*>("标签58")->setEnabled(on);
    birth_from_box->setEnabled(on);
    birth_to_box->setEnabled(on);
}

// The sizes go back to "0" whichever way the box is switched, so sizes typed before are lost and a
// new team starts from filled boxes.
void ItemManagementPage::on_team_box_clicked() {
    const bool on = team_box->isChecked();
    item_form.g_item_team_flag = from_bool(on);
    for (QLineEdit* box : team_size_boxes) {
        box->setEnabled(on);
        box->setText(QStringLiteral("0"));
    }
}

// ---------------------------------------------------------------------------
// Item add, modify, delete

// The bound values of one item save, in the column order of its statements.
struct ItemManagementPage::ItemSave {
    // Chooses between the long and the short statement. When it is false, scoring stays empty, so
    // the callers can loop over it in both cases without binding a value too many.
    bool scored = false;
    // xmmc, xmpl, tzbz, xmdyzb, bz, zdbms, zsbms, nnbl, sfynlyq, qsnl, jsnl, cjtjf, ljxzxm
    db::Values common;
    // cjs, lc, lrfs, cjbt, cjgs, pmfs, pmfs1, pmfs2, jjbl1, jjbl2, jjbl3, sftt, hhtt, boytt, girltt
    db::Values scoring;
};

// Checks the whole form and turns it into bound values without touching the database. The order is
// filled boxes, team sizes and category, formulas, whole numbers, characters, column limits, and
// then the score numbers. An empty result means that nothing may be stored.
std::optional<ItemManagementPage::ItemSave> ItemManagementPage::item_save(ItemSaveKind kind) {
    ItemSave save;
    save.scored = scored_box->isChecked();
    const bool adding = kind == ItemSaveKind::add;

    // Groups are tested through item_form, where 0 means that no box is ticked. The ranking order
    // is not in this list of required boxes, since parse_ranking_order judges its text further
    // down.
    bool filled = !item_code_box->text().isEmpty() && !item_name_box->text().isEmpty() &&
                  item_form.g_item_group_bits != 0;
    if (save.scored) {
        for (QLineEdit* box : {score_count_box, rounds_box, score_titles_box, score_formula_box, award_boxes[0],
                               award_boxes[1], award_boxes[2]})
            filled = filled && !box->text().isEmpty();
        filled = filled && entry_mode_combo->currentIndex() >= 0;
    } else {
        filled = filled && !max_entries_box->text().isEmpty();
    }
    if (!filled) {
        ui::show_message(adding ? QStringLiteral("竞赛项目代码、项目名称、适用组别等必须填写！")
                                : QStringLiteral("模型项目代码、项目名称、适用组别必须填写！"));
        return std::nullopt;
    }
    const bool team = item_form.g_item_team_flag == kYes;
    // Looks for blanks alone; the default "0" passes. Whether a text is a number is decided later
    // by whole_number.
    if (adding && save.scored && team) {
        for (QLineEdit* box : team_size_boxes)
            if (box->text().isEmpty()) {
                ui::show_message(QStringLiteral("团体信息不得为空！"));
                return std::nullopt;
            }
    }
    // on_add_item_clicked uses the selected category without a null test and depends on this
    // refusal. A modify takes its category from the item's row and does not need one selected.
    if (adding && !selected_category()) {
        ui::show_message(QStringLiteral("请先选择竞赛类别！"));
        return std::nullopt;
    }

    // Texts that later run are checked here, before anything is stored.
    std::optional<model::ScoreFormula> formula;
    if (save.scored) {
        QString why;
        // The parsed formula is kept, because its stored_text() is what gets measured and saved,
        // not the text as typed.
        formula = model::parse_score_formula(score_formula_box->text(), &why);
        if (!formula) {
            ui::show_message(QStringLiteral("成绩公式不正确：%1").arg(why));
            return std::nullopt;
        }
        if (!model::parse_ranking_order(ranking_order_box->text(), &why)) {
            ui::show_message(QStringLiteral("排序方式不正确：%1").arg(why));
            return std::nullopt;
        }
    }

    // Numbers: a box holding none would fail the statement; nothing is
    // stored and nothing said, and the server never sees the text.
    auto max_entries = whole_number(max_entries_box->text());
    auto min_entries = whole_number(min_entries_box->text());
    if (!max_entries || !min_entries) return std::nullopt;
    const QString rules = rules_box->toPlainText();
    if (!storable({{"竞赛项目代码", item_code_box->text()},
                   {"竞赛项目名称", item_name_box->text()},
                   {"男女比例", sex_ratio_box->text()},
                   {"竞赛规则：", rules},
                   {"成绩标题：", save.scored ? score_titles_box->text() : QString()}}))
        return std::nullopt;
    // A text longer than its column (wq_mxxm), or a number outside it, is
    // refused naming its box.
    db::ColumnCheck fits;
    // The calls collect in one object, and ok() is asked once at the end. The same object goes on
    // to check the score numbers further down.
    fits.integer(QStringLiteral("最大报名数"), *max_entries)
        .integer(QStringLiteral("最少人数"), *min_entries)
        .varchar(QStringLiteral("竞赛项目代码"), item_code_box->text(), 20)
        .varchar(QStringLiteral("竞赛项目名称"), item_name_box->text(), 100)
        .varchar(QStringLiteral("男女比例"), sex_ratio_box->text(), 50);
    // formula holds a value here because it was parsed under the same condition; outside this
    // branch it is empty and must not be dereferenced.
    if (save.scored)
        fits.varchar(QStringLiteral("成绩标题"), score_titles_box->text(), 500)
            .varchar(QStringLiteral("成绩公式"), formula->stored_text(), 500)
            .varchar(QStringLiteral("排序方式"), ranking_order_box->text(), 255);
    if (!fits.ok()) {
        ui::show_message(fits.refusal());
        return std::nullopt;
    }
    // The values are bound by position, so this order has to match the 13 columns from xmmc to
    // ljxzxm in the two inserts and the two updates.
    save.common = {item_name_box->text(),
                   item_form.g_item_remark_flag,
                   item_form.g_item_partner_flag,
                   item_form.g_item_group_bits,
                   rules,
                   *max_entries,
                   *min_entries,
                   sex_ratio_box->text(),
                   item_form.g_item_age_rule_flag,
                   date_or_null(birth_from_box),
                   date_or_null(birth_to_box),
                   item_form.g_item_scored_flag,
                   item_form.g_item_counts_toward_max_flag};
    // An unscored item ends here. Its score boxes are not even parsed, so leftovers in the
    // disabled boxes cannot stop the save.
    if (!save.scored) return save;

    auto score_count = whole_number(score_count_box->text());
    auto rounds = whole_number(rounds_box->text());
    std::optional<double> awards[3];
    for (int i = 0; i < 3; ++i) awards[i] = model::parse_number(award_boxes[size_t(i)]->text());
    std::optional<qint64> sizes[3];
    for (int i = 0; i < 3; ++i) {
        // Without teams an empty size means none; a typed size is kept as typed.
        const QString text = team_size_boxes[size_t(i)]->text();
        // With no team, a blank size gives 0 and "5" gives 5; with a team, a blank goes to
        // whole_number and gives nothing, which ends the save.
        sizes[i] = !team && text.trimmed().isEmpty() ? std::optional<qint64>(0) : whole_number(text);
    }
    if (!score_count || !rounds || !awards[0] || !awards[1] || !awards[2] || !sizes[0] || !sizes[1] || !sizes[2])
        return std::nullopt;
    // The award shares are kept as 4-byte reals.
    fits.integer(QStringLiteral("成绩数"), *score_count).integer(QStringLiteral("轮次"), *rounds);
    for (int i = 0; i < 3; ++i) fits.real4(QStringLiteral("奖级比例%1").arg(i + 1), *awards[i]);
    const QString team_names[3] = {QStringLiteral("团体人数（混和）"), QStringLiteral("团体人数（男）"),
                                   QStringLiteral("团体人数（女）")};
    for (int i = 0; i < 3; ++i) fits.integer(team_names[i], *sizes[i]);
    if (!fits.ok()) {
        ui::show_message(fits.refusal());
        return std::nullopt;
    }
    // The ranking side works with 1..3: no choice stores the first.
    const qint64 scope = std::max<qint64>(1, combo_value(ranking_scope_combo, model::ranking_scope::table()));
    // A combo without a choice reads as 0, and max(1, 0) turns it into 1, while a chosen 2 stays
    // 2. The entry mode needs no such floor, because an unchosen one has already been refused
    // above.
    const qint64 partition =
        std::max<qint64>(1, combo_value(ranking_partition_combo, model::ranking_partition::table()));
    // Fifteen values in the column order from cjs to girltt. Together with the 13 common ones and
    // the three key fields they make the 31 placeholders of the long insert.
    save.scoring = {*score_count,
                    *rounds,
                    combo_value(entry_mode_combo, model::score_entry_mode::table()),
                    QString(score_titles_box->text()).replace(QChar(0xFF5C), QLatin1Char('|')),
                    formula->stored_text(),
                    ranking_order_box->text(),
                    scope,
                    partition,
                    *awards[0],
                    *awards[1],
                    *awards[2],
                    item_form.g_item_team_flag,
                    *sizes[0],
                    *sizes[1],
                    *sizes[2]};
    return save;
}

// Looks for the code within the chosen category, so two categories may use the same item code. The
// code is raised to upper case first, so that the search, the insert and the list row agree on it.
void ItemManagementPage::on_add_item_clicked() {
    auto save = item_save(ItemSaveKind::add);
    if (!save) return;
    const QString category_code = selected_category()->text(0);
    const QString code = item_code_box->text().toUpper();
    const db::Statement find("select mxxm from wq_mxxm where lbdm=? and mxxm=?", {category_code, code});
    db::Rows existing = g_db.query(find);
    // A failed query says nothing about the code, so the add stops here and does not take it for a
    // free one.
    if (!existing) {
        ui::show_if_unreachable(g_db);
        return;
    }
    if (existing.row_count() > 0) {
        ui::show_message(QStringLiteral("该项目代码已存在！"));
        return;
    }
    db::Statement insert = save->scored
        ? db::Statement("insert into wq_mxxm (lbdm,lbmc,mxxm,xmmc,xmpl,tzbz,xmdyzb,bz,zdbms,zsbms,nnbl,sfynlyq,qsnl,"
                        "jsnl,cjtjf,ljxzxm,cjs,lc,lrfs,cjbt,cjgs,pmfs,pmfs1,pmfs2,jjbl1,jjbl2,jjbl3,sftt,hhtt,boytt,"
                        "girltt) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
        : db::Statement("insert into wq_mxxm (lbdm,lbmc,mxxm,xmmc,xmpl,tzbz,xmdyzb,bz,zdbms,zsbms,nnbl,sfynlyq,qsnl,"
                        "jsnl,cjtjf,ljxzxm) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // The three key fields stand first in the column list and are bound first; the common values
    // follow, then the scoring ones. For an unscored item the last loop has nothing to bind, which
    // leaves 3 + 13 = 16 values for the short insert.
    insert.bind(category_code).bind(item_category_name_box->text()).bind(code);
    for (const db::Value& v : save->common) insert.bind(v);
    for (const db::Value& v : save->scoring) insert.bind(v);
    if (db::Outcome added = g_db.execute(insert); !added) {
        // The key refuses a code that another client stored after the check.
        if (!added.connection_lost && g_db.query(find).row_count() > 0)
            ui::show_message(QStringLiteral("该项目代码已存在！"));
        else
            ui::show_if_unreachable(g_db);
        return;
    }
    ui::show_message(QStringLiteral("添加成功！"));
    {
        QSignalBlocker quiet(item_list);
        // Has to come before clear_after_item_add, because the row's texts are read from the form.
        // The position is the row count plus one: after seven rows the new one is number 8.
        controls::add_row(item_list, item_row_texts(item_list->topLevelItemCount() + 1));
    }
    clear_after_item_add();
}

// Clears what belongs to a single item and keeps the rest, so similar items can be entered in a
// row. The score and age ticks stay together with their flags, as do the entry limits, the rounds
// and the three combos.
void ItemManagementPage::clear_after_item_add() {
    item_code_box->clear();
    item_name_box->clear();
    for (QCheckBox* box : {remark_box, partner_box, counts_toward_max_box, team_box}) box->setChecked(false);
    for (QCheckBox* box : group_boxes) box->setChecked(false);
    item_form.g_item_remark_flag = item_form.g_item_partner_flag = item_form.g_item_counts_toward_max_flag =
        item_form.g_item_team_flag = kNo;
    item_form.g_item_group_bits = 0;
    for (QLineEdit* box : {score_count_box, score_titles_box, score_formula_box, ranking_order_box,
                           award_boxes[0], award_boxes[1], award_boxes[2], team_size_boxes[0]})
        box->clear();
    rules_box->clear();
}

void ItemManagementPage::on_modify_item_clicked() {
    QTreeWidgetItem* row = selected_item();
    if (!row) return;
    // Checked before the question is put, so the user is not asked to confirm a change that would
    // then be refused.
    auto save = item_save(ItemSaveKind::modify);
    if (!save) return;
    if (!ui::ask_ok_cancel(QStringLiteral("是否修改 ") + row->text(2) + QStringLiteral(" 项目的信息吗？"))) return;
    // The key stays: in new-item mode the typed code is not taken over.
    db::Statement update = save->scored
        ? db::Statement("update wq_mxxm set xmmc=?,xmpl=?,tzbz=?,xmdyzb=?,bz=?,zdbms=?,zsbms=?,nnbl=?,sfynlyq=?,"
                        "qsnl=?,jsnl=?,cjtjf=?,ljxzxm=?,cjs=?,lc=?,lrfs=?,cjbt=?,cjgs=?,pmfs=?,pmfs1=?,pmfs2=?,"
                        "jjbl1=?,jjbl2=?,jjbl3=?,sftt=?,hhtt=?,boytt=?,girltt=? where lbdm=? and mxxm=?")
        : db::Statement("update wq_mxxm set xmmc=?,xmpl=?,tzbz=?,xmdyzb=?,bz=?,zdbms=?,zsbms=?,nnbl=?,sfynlyq=?,"
                        "qsnl=?,jsnl=?,cjtjf=?,ljxzxm=? where lbdm=? and mxxm=?");
    // The placeholders of the set list come before those of the condition, so the values are bound
    // first and the two key texts last. That makes 13 + 15 + 2 = 30 for a scored item and 15 for
    // an unscored one.
    for (const db::Value& v : save->common) update.bind(v);
    for (const db::Value& v : save->scoring) update.bind(v);
    update.bind(row->text(1)).bind(row->text(2));
    db::Outcome done = g_db.execute(update);
    if (!done) {
        ui::show_if_unreachable(g_db);
        return;
    }
    // The statement ran but reported no row, so the list row is left as it is.
    if (done.affected_rows == 0) {
        ui::show_message(QStringLiteral("修改失败！该项目已不存在。"));
        return;
    }
    ui::show_message(QStringLiteral("修改成功！"));
    // Reads the form, which still shows what was just saved. A failed or refused update returns
    // earlier, so the list does not show values that were not stored.
    write_item_row(row);
}

void ItemManagementPage::on_delete_item_clicked() {
    QTreeWidgetItem* row = selected_item();
    if (!row) return;
    if (!ui::ask_ok_cancel(QStringLiteral("是否删除 ") + row->text(2) + QStringLiteral(" 项目的信息吗？"))) return;
    // Both parts of the key come from the list row, not from the form, which may already be in
    // new-item mode. The category code is needed because the item code alone may occur in several
    // categories.
    db::Outcome done =
        g_db.execute(db::Statement("delete from wq_mxxm where lbdm=? and mxxm=?", {row->text(1), row->text(2)}));
    if (!done) {
        ui::show_if_unreachable(g_db);
        return;
    }
    if (done.affected_rows == 0) {
        ui::show_message(QStringLiteral("删除失败！该项目已不存在。"));
        return;
    }
    ui::show_message(QStringLiteral("删除成功！"));
    // Comes last because it frees the row, whose texts were needed for the question and the key.
    // The form keeps showing the deleted item, since its handler does not run.
    remove_row_quietly(item_list, row);
}

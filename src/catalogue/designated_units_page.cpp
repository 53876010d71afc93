/*
 * Edits the units in wq_dddw and lists, for a chosen unit and category, the entry forms in
 * wq_bmxxb that name both. Choosing a unit loads its row and locks the name, which is the key a
 * later modify searches by; clearing the form unlocks it for an add. A save goes from local checks
 * to count queries and then to a write that repeats the account test, so two clients saving at
 * once cannot share an account. The link last loaded sits in a static and is put back after a
 * refusal. The lists and combos hold nothing until enter_page has run.
 */
#include "catalogue/designated_units_page.h"

#include "catalogue/unit_schools_grid.h"
#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/seams.h"
#include "platform/ui/stored_text_edit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

using controls::after_label;
using controls::button;
using controls::label;
using controls::place;

// One value for the whole program that outlives a page object. on_unit_selected writes it, and
// on_modify_unit_clicked reads it to put the old link back after a refusal.
DesignatedUnitsPage::UnitFormState DesignatedUnitsPage::unit_form;

namespace {

// Written to user2 as it stands when chosen, so many units may hold this same text.
// link_names_account therefore keeps it out of the one-unit-per-account test.
const QString kNoAccount = QStringLiteral("无");
const QString kLinkHeld = QStringLiteral("该校已关联到其它定点单位帐户,无法关联到该校！");

// An entry holds a caption, a width and the wq_bmxxb field for that column; 序号 names no field. The
// fields must be among those that on_unit_category_selected selects. The table is built at the
// first call and shared afterwards.
const std::vector<catalogue::SchoolsGridColumn>& schools_columns() {
    static const std::vector<catalogue::SchoolsGridColumn> columns = {
        {QStringLiteral("序号"), 36, {}},         {QStringLiteral("参赛单位"), 150, "xx"},
        {QStringLiteral("组别"), 36, "zb"},       {QStringLiteral("联系电话"), 80, "lxdh"},
        {QStringLiteral("领队姓名"), 60, "ldxm"}, {QStringLiteral("领队电话"), 80, "lddh"},
        {QStringLiteral("教练姓名"), 60, "jlxm"}, {QStringLiteral("教练电话"), 80, "jldh"},
        {QStringLiteral("参赛人数"), 60, "csrs"},
    };
    return columns;
}

}  // namespace

DesignatedUnitsPage::DesignatedUnitsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("DesignatedUnitsPage");

    label(this, {}, 8, 8, 200, 16, QStringLiteral("单位名称："));
    unit_list = place<QListWidget>(this, QStringLiteral("列表框1"), 8, 28, 200, 300);
    unit_list->setAccessibleName(QStringLiteral("单位名称："));

    // y is the running top of the form's rows. Seven one-line rows in steps of 28 lead from 28 to
    // 224, the introduction takes 70 more to 294, and the link row 34 more to 328 for the buttons.
    // These end at 354, above the grid's top at 372, so there is room for less than one further
    // row.
    const int lx = 220, lw = 90, bw = 380;
    int y = 28;
    // Captures y by reference and moves it on, so the order of the calls is the order on the page.
    // Rows placed without this helper must advance y themselves.
    auto line = [&](const QString& name, const QString& caption) {
        auto* edit = after_label<QLineEdit>(this, name, caption, lx, y, lw, bw, 22);
        y += 28;
        return edit;
    };
    name_edit = line(QStringLiteral("单位名称_编辑框1"), QStringLiteral("单位名称："));
    address_edit = line(QStringLiteral("单位地址_编辑框3"), QStringLiteral("单位地址："));
    region_combo = after_label<QComboBox>(this, QStringLiteral("区域_组合框1"), QStringLiteral("所处区域："), lx, y, lw,
                                          bw, 22);
    y += 28;
    head_edit = line(QStringLiteral("学校负责_编辑框4"), QStringLiteral("单位负责人："));
    head_phone_edit = line(QStringLiteral("学校电话_编辑框5"), QStringLiteral("联系电话："));
    contest_head_edit = line(QStringLiteral("竞赛负责_编辑框6"), QStringLiteral("竞赛负责人："));
    contest_phone_edit = line(QStringLiteral("竞赛电话_编辑框7"), QStringLiteral("联系电话："));
    label(this, {}, lx, y, lw, 16, QStringLiteral("学校简介"));
    label(this, {}, lx, y + 18, lw, 16, QStringLiteral("（路线）："));
    introduction_edit = place<ui::StoredTextEdit>(this, QStringLiteral("学校简介_编辑框8"), lx + lw, y, bw, 64);
    introduction_edit->setAccessibleName(QStringLiteral("学校简介（路线）："));
    y += 70;
    link_combo = after_label<QComboBox>(this, QStringLiteral("定点单位关联_组合框2"), QStringLiteral("关联到帐户："),
                                        lx, y, lw, bw, 22);
    y += 34;
    // The buttons step by 100 from 310, so the last one ends at 690, the right edge of the boxes
    // above (220 + 90 + 380).
    clear_button = button(this, QStringLiteral("清空_按钮1"), lx + lw, y, 80, 26, QStringLiteral("清空"));
    add_button = button(this, QStringLiteral("添加_按钮2"), lx + lw + 100, y, 80, 26, QStringLiteral("添加"));
    modify_button = button(this, QStringLiteral("修改_按钮3"), lx + lw + 200, y, 80, 26, QStringLiteral("修改"));
    delete_button = button(this, QStringLiteral("删除_按钮4"), lx + lw + 300, y, 80, 26, QStringLiteral("删除"));

    label(this, {}, 712, 8, 300, 16, QStringLiteral("当前报定点单位学校："));
    category_list = controls::list_view(this, QStringLiteral("定点单位_模型类别_超级列表框4"), 712, 28, 300, 300,
                                        {QStringLiteral("类别代码"), QStringLiteral("模型类别名称")});
    category_list->setColumnWidth(0, 68);
    category_list->setColumnWidth(1, 200);
    schools_grid = controls::grid(this, QStringLiteral("高级表格3"), 8, 372, 1004, 230);
    // The grid displays query results; no code of the page writes an edited cell back.
    schools_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    controls::on_choice(unit_list, [this] { on_unit_selected(); });
    connect(clear_button, &QPushButton::clicked, this, &DesignatedUnitsPage::on_clear_unit_form_clicked);
    connect(add_button, &QPushButton::clicked, this, &DesignatedUnitsPage::on_add_unit_clicked);
    connect(modify_button, &QPushButton::clicked, this, &DesignatedUnitsPage::on_modify_unit_clicked);
    connect(delete_button, &QPushButton::clicked, this, &DesignatedUnitsPage::on_delete_unit_clicked);
    controls::on_choice(category_list, [this] { on_unit_category_selected(); });
}

// Clearing comes first and also reloads the account choices, so an account audited since the last
// visit can be linked now.
void DesignatedUnitsPage::enter_page() {
    clear_unit_form();
    load_designated_unit_list();
    load_region_combo();
    setup_unit_schools_grid_header();
}

// Unlocks the name that on_unit_selected made read-only, which turns the form from changing a unit
// into adding one. unit_form is left alone.
void DesignatedUnitsPage::clear_unit_form() {
    name_edit->setReadOnly(false);
    for (QLineEdit* e : {name_edit, address_edit, head_edit, head_phone_edit, contest_head_edit, contest_phone_edit})
        e->clear();
    introduction_edit->clear_stored();
    region_combo->setCurrentIndex(-1);
    load_unit_link_choices();
}

void DesignatedUnitsPage::load_unit_link_choices() {
    link_combo->clear();
    // The entry's text itself is what a save writes to user2, and on_unit_selected finds the entry
    // again by comparing the whole text. Changing the format "gzdw|yhm" would therefore cut the
    // tie to links already stored.
    link_combo->addItem(kNoAccount);
    db::Rows accounts = g_db.query("select yhm,gzdw from wq_yhb where yhlx='1' and sfsh='Y'");
    for (const db::Row& a : accounts) link_combo->addItem(a.text("gzdw") + "|" + a.text("yhm"));
    // Qt makes the first entry added to an empty combo current; without this line the box would
    // show "无" as if the user had chosen it.
    link_combo->setCurrentIndex(-1);
}

void DesignatedUnitsPage::load_designated_unit_list() {
    // Refilling is no choice of the user's: the form keeps what it shows.
    QSignalBlocker quiet(unit_list);
    controls::fill_list(unit_list, g_db.query("select dwmc from wq_dddw where 1=1 order by dwmc "), {"dwmc"});
}

void DesignatedUnitsPage::load_region_combo() {
    controls::fill_combo(region_combo, g_db.query("select qymc from wq_qyb where 1=1 "), {"qymc"});
    region_combo->setCurrentIndex(-1);
}

void DesignatedUnitsPage::setup_unit_schools_grid_header() {
    catalogue::setup_schools_grid_header(schools_grid, schools_columns());
}

// Gives an empty text when no row is chosen, which on_delete_unit_clicked takes as nothing to do.
QString DesignatedUnitsPage::chosen_unit() const {
    QListWidgetItem* item = controls::chosen_item(unit_list);
    return item ? item->text() : QString();
}

// Empties the form before reading, so a failed query or a unit deleted meanwhile leaves blank
// boxes and not the data of the unit shown before.
void DesignatedUnitsPage::on_unit_selected() {
    for (QLineEdit* e : {name_edit, address_edit, head_edit, head_phone_edit, contest_head_edit, contest_phone_edit})
        e->clear();
    introduction_edit->clear_stored();
    region_combo->setCurrentIndex(-1);
    link_combo->setCurrentIndex(-1);
    QListWidgetItem* item = controls::chosen_item(unit_list);
    if (!item) return;

    db::Rows unit = g_db.query(db::Statement(
        "select dwmc,dwdz,szqy,xxfz,xxdh,jsfz,jsdh,xxjj,user2 from wq_dddw where dwmc=?", {item->text()}));
    if (unit.ok() && unit.row_count() > 0) {
        name_edit->setText(unit.text("dwmc"));
        address_edit->setText(unit.text("dwdz"));
        head_edit->setText(unit.text("xxfz"));
        head_phone_edit->setText(unit.text("xxdh"));
        contest_head_edit->setText(unit.text("jsfz"));
        contest_phone_edit->setText(unit.text("jsdh"));
        introduction_edit->set_stored(unit.text("xxjj"), unit.is_null("xxjj"));
        // findText gives -1 for a text the combo does not offer, such as a region removed since,
        // and the box then shows no choice. on_modify_unit_clicked refuses an empty region, so
        // such a unit needs a new one before it can be saved.
        region_combo->setCurrentIndex(region_combo->findText(unit.text("szqy")));
        link_combo->setCurrentIndex(link_combo->findText(unit.text("user2")));
        // Taken from the row and not from the combo, so it holds the stored link even when the
        // combo has no entry for it.
        unit_form.g_selected_unit_link = unit.text("user2");
        // The update looks for its row by this text; an edited name would match no row, or the row
        // of another unit.
        name_edit->setReadOnly(true);
    }

    {
        // Blocked so that on_unit_category_selected does not run for a category nobody chose. The
        // grid is emptied after it because its schools belonged to the unit chosen before.
        QSignalBlocker quiet(category_list);
        controls::fill_list(category_list, g_db.query("select lbdm,lbmc from wq_mxlb where sfqy='Y'"),
                            {"lbdm", "lbmc"});
    }
    controls::clear_grid(schools_grid);
    schools_grid->setColumnCount(0);
}

// Units without an account store "无" or an empty text. If these were tested as links, a second
// unit without an account would be refused.
bool DesignatedUnitsPage::link_names_account(const QString& link) const {
    return !link.isEmpty() && link != kNoAccount;
}

bool DesignatedUnitsPage::link_held_by_other_unit(const QString& link, const QString& unit) const {
    // One unit per account, tested against every other unit: the unit the
    // form was loaded from last says nothing about the unit being saved.
    db::Rows held =
        g_db.query(db::Statement("select count(*) as n from wq_dddw where user2=? and dwmc<>?", {link, unit}));
    return held.ok() && held.integer("n") != 0;
}

namespace {

// The count above is read before the write; another client may link the
// account in between. The write carries the same test, so of two saves of one
// link the later waits for the earlier and then writes nothing. (The derived
// table lets an update read its own table.)
db::Statement& guarded_by_link(db::Statement& write, const QString& link, const QString& unit) {
    // The text starts with a space and no joining word, so the caller's statement must end in
    // "where" or "and". The link and the unit are added in the order of the two placeholders.
    return write.add(" not exists (select 1 from (select dwmc from wq_dddw where user2=? and dwmc<>?) as held)",
                     {link, unit});
}

}  // namespace

void DesignatedUnitsPage::on_clear_unit_form_clicked() { clear_unit_form(); }

// The introduction and the link may stay empty here; the region and the six one-line boxes may
// not. After success the list is reloaded quietly and the form keeps its values.
void DesignatedUnitsPage::on_add_unit_clicked() {
    const QString name = name_edit->text();
    const QStringList required = {name, address_edit->text(), head_edit->text(), head_phone_edit->text(),
                                  contest_head_edit->text(), contest_phone_edit->text()};
    if (region_combo->currentIndex() < 0 ||
        std::any_of(required.begin(), required.end(), [](const QString& t) { return t.isEmpty(); })) {
        ui::show_message(QStringLiteral("请将资料填写完整！"), ui::Icon::None, this);
        return;
    }
    const QString link = link_combo->currentText();
    const QString introduction = introduction_edit->stored_text();
    // Region and link are left out because both are chosen from combos filled from the database,
    // not typed.
    QString refusal = db::gbk_refusal({name, address_edit->text(), head_edit->text(), head_phone_edit->text(),
                                       contest_head_edit->text(), contest_phone_edit->text(), introduction});
    if (!refusal.isEmpty()) {
        ui::show_message(refusal, ui::Icon::None, this);
        return;
    }

    db::Rows existing = g_db.query(db::Statement("select count(*) as n from wq_dddw where dwmc=?", {name}));
    if (!existing.ok()) return;
    if (existing.integer("n") != 0) {
        ui::show_message(QStringLiteral("当前定点单位名称已存在，请重新输入。"), ui::Icon::None, this);
        return;
    }
    if (link_names_account(link) && link_held_by_other_unit(link, name)) {
        ui::show_message(kLinkHeld, ui::Icon::None, this);
        return;
    }
    // An insert from a select on dual writes one row, or none when its condition fails, which a
    // plain values list could not express. With the guard, 0 affected rows thus means that the
    // link is taken; with 1=1 the row is put forward unconditionally, and a duplicate name appears
    // as an error.
    db::Statement add("insert into wq_dddw (dwmc,dwdz,szqy,xxfz,xxdh,jsfz,jsdh,xxjj,user2) select ?,?,?,?,?,?,?,?,? "
                      "from dual where",
                      {name, address_edit->text(), region_combo->currentText(), head_edit->text(),
                       head_phone_edit->text(), contest_head_edit->text(), contest_phone_edit->text(), introduction,
                       link});
    if (link_names_account(link))
        guarded_by_link(add, link, name);
    else
        add.add(" 1=1");
    db::Outcome added = g_db.execute(add);
    if (!added.ok) {
        // The name's key refused it: another client added the name meanwhile.
        if (added.connection_lost) return;
        // The failure itself does not say why it happened, so the name is counted again and the
        // message appears when the name is now there.
        db::Rows now = g_db.query(db::Statement("select count(*) as n from wq_dddw where dwmc=?", {name}));
        if (now.ok() && now.integer("n") != 0)
            ui::show_message(QStringLiteral("当前定点单位名称已存在，请重新输入。"), ui::Icon::None, this);
        return;
    }
    if (added.affected_rows == 0) {
        ui::show_message(kLinkHeld, ui::Icon::None, this);
        return;
    }
    ui::show_message(QStringLiteral("添加定点单位成功"), ui::Icon::None, this);
    load_designated_unit_list();
}

// An add accepts an empty introduction, this does not. A region combo with no choice gives an
// empty text, so one test over the texts covers it as well.
void DesignatedUnitsPage::on_modify_unit_clicked() {
    const QString name = name_edit->text();
    const QString introduction = introduction_edit->stored_text();
    const QStringList texts = {name,
                               address_edit->text(),
                               region_combo->currentText(),
                               head_edit->text(),
                               head_phone_edit->text(),
                               contest_head_edit->text(),
                               contest_phone_edit->text(),
                               introduction};
    if (std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.isEmpty(); })) {
        ui::show_message(QStringLiteral("各项目必须填写!"), ui::Icon::None, this);
        return;
    }
    const QString link = link_combo->currentText();
    QString refusal = db::gbk_refusal(texts);
    if (!refusal.isEmpty()) {
        ui::show_message(refusal, ui::Icon::None, this);
        return;
    }
    if (link_names_account(link) && link_held_by_other_unit(link, name)) {
        ui::show_message(kLinkHeld, ui::Icon::None, this);
        // Shows the stored link again, so that pressing "修改" once more does not repeat the refused
        // choice.
        link_combo->setCurrentIndex(link_combo->findText(unit_form.g_selected_unit_link));
        return;
    }
    // The row is found by the name box; a name that no row has any more
    // (deleted meanwhile, or typed after "清空") matches nothing and fails.
    db::Statement change("update wq_dddw set dwdz=?,szqy=?,xxfz=?,xxdh=?,jsfz=?,jsdh=?,xxjj=?,user2=? where dwmc=?",
                         {address_edit->text(), region_combo->currentText(), head_edit->text(),
                          head_phone_edit->text(), contest_head_edit->text(), contest_phone_edit->text(), introduction,
                          link, name});
    const bool guarded = link_names_account(link);
    // The statement already has its condition on dwmc, so the guard is joined to it by "and".
    if (guarded) guarded_by_link(change.add(" and"), link, name);
    db::Outcome changed = g_db.execute(change);
    // No affected row can mean a taken link or a name without a row. The second count tells them
    // apart, and the latter case goes on to the failure message below.
    if (guarded && changed.ok && changed.affected_rows == 0 && link_held_by_other_unit(link, name)) {
        ui::show_message(kLinkHeld, ui::Icon::None, this);
        link_combo->setCurrentIndex(link_combo->findText(unit_form.g_selected_unit_link));
        return;
    }
    ui::show_message(changed.ok && changed.affected_rows > 0 ? QStringLiteral("修改成功!") : QStringLiteral("修改失败!"),
                     ui::Icon::None, this);
}

// Deletes the unit chosen in the list, whatever the name box says. The link lies in the same row,
// so the account is free for another unit afterwards. Clearing the form unlocks the name left over
// from the deleted row.
void DesignatedUnitsPage::on_delete_unit_clicked() {
    const QString name = chosen_unit();
    if (name.isEmpty()) return;
    if (!ui::ask_ok_cancel(QStringLiteral("是否真的将‘") + name + QStringLiteral("’删除吗？"), this)) return;
    db::Outcome deleted = g_db.execute(db::Statement("delete from wq_dddw where dwmc=?", {name}));
    if (!deleted.ok || deleted.affected_rows == 0) return;
    ui::show_message(QStringLiteral("删除成功"), ui::Icon::None, this);
    load_designated_unit_list();
    clear_unit_form();
}

// on_unit_selected takes the grid's columns away, so the header is set up again before the rows
// are filled. Forms are matched by the unit's name and by the category code in column 0.
void DesignatedUnitsPage::on_unit_category_selected() {
    setup_unit_schools_grid_header();
    QTreeWidgetItem* category = controls::chosen_item(category_list);
    if (!category) return;
    QListWidgetItem* unit = controls::chosen_item(unit_list);
    db::Rows forms = g_db.query(db::Statement(
        "select xx,zb,lxdh,ldxm,lddh,jlxm,jldh,csrs from wq_bmxxb where dddw=? and mxlb=? order by zb ",
        {unit ? unit->text() : QString(), category->text(0)}));
    if (!forms.ok()) return;
    catalogue::fill_schools_grid(schools_grid, forms, schools_columns(), {8});
}

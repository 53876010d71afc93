/*
 * Fills and saves a group box with two tabs: one where an account that runs a designated unit
 * edits that unit and its venue for a category, and a read-only one showing the unit its own
 * registration form names. Both tabs get the same set of boxes from one builder.
 * load_own_designated_unit_settings() has to run first to fill the category lists; choosing a
 * category then queries the venue and the schools grid. On the editable tab that choice also sets
 * venue_loaded_, which decides whether a save touches the venue row or just the unit's contact
 * details.
 */
#include "catalogue/own_unit_settings.h"

#include "catalogue/unit_schools_grid.h"
#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/nullable_date_time_edit.h"
#include "platform/ui/seams.h"
#include "platform/ui/stored_text_edit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

using controls::after_label;
using controls::label;
using controls::place;

namespace {

// What every reset of the two pages shows in their date boxes.
const QDateTime kResetDate(QDate(1900, 12, 31), QTime(0, 0));

// Each entry pairs a caption and width with the query column it shows; the first has no query
// column. Both category handlers also pass positions 8 and 9, counted from 0, which are csrs and
// rx here, so a column inserted before them means changing those numbers too.
const std::vector<catalogue::SchoolsGridColumn>& schools_columns() {
    static const std::vector<catalogue::SchoolsGridColumn> columns = {
        {QStringLiteral("序号"), 40, {}},          {QStringLiteral("参赛单位"), 200, "xx"},
        {QStringLiteral("组别"), 40, "zb"},        {QStringLiteral("联系电话"), 100, "lxdh"},
        {QStringLiteral("领队姓名"), 60, "ldxm"},  {QStringLiteral("领队电话"), 100, "lddh"},
        {QStringLiteral("教练姓名"), 60, "jlxm"},  {QStringLiteral("教练电话"), 100, "jldh"},
        {QStringLiteral("参赛人数"), 80, "csrs"},  {QStringLiteral("参赛人项"), 80, "rx"},
    };
    return columns;
}

// The forms of a category joined with their entries of the form's group:
// a form without such entries gives no row; forms alike in all eight
// columns make one row.
db::Rows schools_with_entries(const QString& category, const db::Condition& which) {
    // rx counts joined entries: a form with three matching entries gives 3, and two forms alike in
    // all eight columns with two and three entries give one row with 5. The caller's condition
    // lands straight after "and", so it must not be empty, and its values follow the category in
    // the parameter list.
    return g_db.query(db::Statement("select b.xx,b.zb,b.lxdh,b.ldxm,b.lddh,b.jlxm,b.jldh,b.csrs,count(*) as rx "
                                    "from wq_bmxxb b join wq_xsbm x on x.yhm=b.yhm and x.lbdm=b.mxlb and x.zb=b.zb "
                                    "where b.mxlb=? and ",
                                    {category})
                          .add(which)
                          .add(" group by b.xx,b.zb,b.lxdh,b.ldxm,b.lddh,b.jlxm,b.jldh,b.csrs order by b.zb"));
}

// The first thirteen fields are object names, the last two are visible captions. The constructor
// fills them by position and all share one type, so a reordered field compiles and silently names
// the wrong box.
struct BoxNames {
    const char* categories;
    const char* name;
    const char* address;
    const char* head;
    const char* head_phone;
    const char* contest_head;
    const char* contest_phone;
    const char* introduction;
    const char* region;
    const char* notice;
    const char* contest_date;
    const char* deadline;
    const char* schools;
    const char* head_caption;
    const char* schools_caption;
};

// Lays out the widgets both pages share, all as UTF-8 names from n. Only the grid is made
// non-editable here; the constructor decides which other boxes are read-only.
OwnDesignatedUnitSettings::UnitBoxes build_unit_boxes(QWidget* page, const BoxNames& n) {
    OwnDesignatedUnitSettings::UnitBoxes b;
    auto name = [](const char* s) { return QString::fromUtf8(s); };
    b.categories = controls::list_view(page, name(n.categories), 4, 4, 276, 140,
                                       {QStringLiteral("类别代码"), QStringLiteral("模型类别名称")});
    b.categories->setColumnWidth(0, 68);
    b.categories->setColumnWidth(1, 200);
    // c1 and c2 are the left edges of the two label columns and lw is the label width, so the
    // boxes begin at 288 + 96 = 384 and 640 + 96 = 736.
    const int c1 = 288, c2 = 640, lw = 96, bw1 = 250, bw2 = 240;
    auto line = [&](const char* object, const QString& caption, int x, int y, int w) {
        return after_label<QLineEdit>(page, name(object), caption, x, y, lw, w, 22);
    };
    b.name = line(n.name, QStringLiteral("定点单位名称："), c1, 4, bw1);
    b.address = line(n.address, QStringLiteral("单位地址："), c1, 30, bw1);
    b.head = line(n.head, QString::fromUtf8(n.head_caption), c1, 56, bw1);
    b.head_phone = line(n.head_phone, QStringLiteral("联系电话："), c1, 82, bw1);
    b.region = line(n.region, QStringLiteral("所处地区："), c2, 4, bw2);
    b.contest_head = line(n.contest_head, QStringLiteral("竞赛负责人："), c2, 30, bw2);
    b.contest_phone = line(n.contest_phone, QStringLiteral("联系电话："), c2, 56, bw2);

    // The caption is split over two stacked labels beside a taller box, so the box is given the
    // whole caption as its accessible name. The notice box below is treated the same way.
    label(page, {}, c1, 108, lw, 16, QStringLiteral("学校简介"));
    label(page, {}, c1, 124, lw, 16, QStringLiteral("（路线）："));
    b.introduction = place<ui::StoredTextEdit>(page, name(n.introduction), c1 + lw, 108, bw1, 50);
    b.introduction->setAccessibleName(QStringLiteral("学校简介（路线）："));
    label(page, {}, c2, 108, lw, 16, QStringLiteral("本期"));
    label(page, {}, c2, 124, lw, 16, QStringLiteral("竞赛公告"));
    b.notice = place<ui::StoredTextEdit>(page, name(n.notice), c2 + lw, 108, bw2, 50);
    b.notice->setAccessibleName(QStringLiteral("本期竞赛公告"));
    b.contest_date = after_label<ui::NullableDateTimeEdit>(page, name(n.contest_date), QStringLiteral("本期竞赛时间："),
                                                           c1, 164, lw, 140, 22);
    b.deadline = after_label<ui::NullableDateTimeEdit>(page, name(n.deadline), QStringLiteral("本期竞赛报名截止"), c2,
                                                       164, lw + 12, 140, 22);
    label(page, {}, 4, 196, 276, 16, QString::fromUtf8(n.schools_caption));
    b.schools = controls::grid(page, name(n.schools), 4, 214, 980, 66);
    b.schools->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return b;
}

// Covers the text boxes and the two stored texts. Dates and the schools grid are left to the
// callers, which reset them to different values.
void clear_unit_texts(const OwnDesignatedUnitSettings::UnitBoxes& b) {
    for (QLineEdit* e : {b.name, b.address, b.head, b.head_phone, b.contest_head, b.contest_phone, b.region}) e->clear();
    b.introduction->clear_stored();
    b.notice->clear_stored();
}

// The unit's own columns of the first row into the boxes.
void show_unit(const OwnDesignatedUnitSettings::UnitBoxes& b, const db::Rows& unit) {
    // The caller has to make sure there is a first row. Columns are read by name, so the two
    // queries that feed this may list them in different orders, but both must select all eight.
    b.name->setText(unit.text("dwmc"));
    b.address->setText(unit.text("dwdz"));
    b.region->setText(unit.text("szqy"));
    b.head->setText(unit.text("xxfz"));
    b.head_phone->setText(unit.text("xxdh"));
    b.contest_head->setText(unit.text("jsfz"));
    b.contest_phone->setText(unit.text("jsdh"));
    b.introduction->set_stored(unit.text("xxjj"), unit.is_null("xxjj"));
}

// Column 0 holds lbdm because both lists are filled with lbdm first. An empty result means no row
// is chosen, and the callers test for that.
QString chosen_code(QTreeWidget* list) {
    QTreeWidgetItem* row = controls::chosen_item(list);
    return row ? row->text(0) : QString();
}

}  // namespace

// Builds the widgets and connects them without querying anything; the lists stay empty until the
// load call.
OwnDesignatedUnitSettings::OwnDesignatedUnitSettings(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("分组框2"));
    setTitle(QStringLiteral("定点单位设置"));
    tabs = place<QTabWidget>(this, QStringLiteral("高级选择夹3"), 4, 18, 992, 308);
    unit_page = controls::tab_page(tabs, QStringLiteral("SchoolAsDesignatedUnitPage"), QStringLiteral("本校作为定点单位"));
    participant_page =
        controls::tab_page(tabs, QStringLiteral("SchoolAsParticipantPage"), QStringLiteral("本校作为参赛单位"));

    own = build_unit_boxes(unit_page, {"个人信息_模型类别_超级列表框4", "单位名称_编辑框2", "单位地址_编辑框1",
                                       "学校负责_编辑框1", "学校电话_编辑框1", "竞赛负责_编辑框1", "竞赛电话_编辑框1",
                                       "学校简介_编辑框1", "所在区域_编辑框2", "竞赛公告_编辑框2", "竞赛时间_日期框1",
                                       "竞赛截止_日期框2", "高级表格2", "单位负责人：", "参赛单位信息："});
    // The name is the key by which the unit is found, and saving never writes it, so it is shown
    // but cannot be edited.
    own.name->setReadOnly(true);
    venue_state_label = label(unit_page, QStringLiteral("标签37"), 4, 148, 276, 44, QString());
    venue_state_label->setWordWrap(true);
    label(unit_page, {}, 288, 190, 96, 20, QStringLiteral("本期是否竞赛："));
    // The two radio buttons share a parent, so Qt unchecks one when the other is checked. The save
    // relies on this and reads only takes_part_radio.
    takes_part_radio = place<QRadioButton>(unit_page, QStringLiteral("单选框5"), 384, 190, 70, 20);
    takes_part_radio->setText(QStringLiteral("参与"));
    stays_out_radio = place<QRadioButton>(unit_page, QStringLiteral("单选框6"), 460, 190, 80, 20);
    stays_out_radio->setText(QStringLiteral("不参与"));
    save_button = controls::button(unit_page, QStringLiteral("修改个人信息_按钮1"), 880, 186, 100, 26, QStringLiteral("修改"));

    chosen = build_unit_boxes(participant_page,
                              {"个人信息_模型类别_超级列表框1", "单位名称_编辑框3", "单位地址_编辑框2", "学校负责_编辑框2",
                               "学校电话_编辑框2", "竞赛负责_编辑框2", "竞赛电话_编辑框2", "学校简介_编辑框2",
                               "所在区域_编辑框1", "竞赛公告_编辑框1", "竞赛时间_日期框2", "竞赛截止_日期框1",
                               "高级表格7", "学校负责人：", "参赛学校信息："});
    // Read-only rather than disabled, so the text can still be selected and copied.
    for (QLineEdit* e : {chosen.name, chosen.address, chosen.head, chosen.head_phone, chosen.contest_head,
                         chosen.contest_phone, chosen.region})
        e->setReadOnly(true);
    chosen.introduction->setReadOnly(true);
    chosen.notice->setReadOnly(true);
    chosen.contest_date->setReadOnly(true);
    chosen.deadline->setReadOnly(true);
    for (auto* d : {own.contest_date, own.deadline, chosen.contest_date, chosen.deadline}) d->set_value(kResetDate);

    controls::on_choice(own.categories, [this] { on_own_unit_category_selected(); });
    controls::on_choice(chosen.categories, [this] { on_participating_category_selected(); });
    connect(save_button, &QPushButton::clicked, this, &OwnDesignatedUnitSettings::on_save_own_unit_clicked);
}

// An empty g_user_designated_unit means the account only takes part, and decides whether the unit
// page is offered. The participating list is filled in both cases.
void OwnDesignatedUnitSettings::load_own_designated_unit_settings() {
    if (!g_user_designated_unit.isEmpty()) {
        setTitle(QStringLiteral("定点单位设置（你校为定点单位）"));
        {
            // Keeps the list's signals from running the category handler while its rows are being
            // replaced.
            QSignalBlocker quiet(own.categories);
            // Lists every enabled category, including those for which the unit has no venue row;
            // the handler sorts that out when one is chosen.
            controls::fill_list(own.categories,
                                g_db.query("select lbdm,lbmc from wq_mxlb where sfqy='Y' order by lbdm"),
                                {"lbdm", "lbmc"});
        }
        db::Rows unit = g_db.query(db::Statement(
            "select dwmc,dwdz,szqy,xxfz,xxdh,jsfz,jsdh,xxjj from wq_dddw where dwmc=?", {g_user_designated_unit}));
        if (unit.ok() && unit.row_count() > 0) show_unit(own, unit);
    } else {
        setTitle(QStringLiteral("定点单位设置（你校为参赛单位）"));
        // Out of the tab control, not just hidden: a hidden tab stays
        // reachable by keyboard, wheel and accessibility, and its save would
        // write a unit the account does not run.
        if (const int unit_tab = tabs->indexOf(unit_page); unit_tab >= 0) {
            // removeTab() takes the page out without deleting it, so the pointers in own stay
            // valid. On a later load indexOf() gives -1 and this step is skipped.
            tabs->removeTab(unit_tab);
            unit_page->setEnabled(false);
        }
        tabs->setCurrentWidget(participant_page);
    }
    load_participating_categories();
}

// Refilling the list drops the choice, so everything that belonged to the previous category is
// emptied first. Setting the column count to 0 removes the grid's headers as well; the next choice
// sets them up again.
void OwnDesignatedUnitSettings::load_participating_categories() {
    QSignalBlocker quiet(chosen.categories);
    clear_unit_texts(chosen);
    chosen.contest_date->set_value(kResetDate);
    chosen.deadline->set_value(kResetDate);
    controls::clear_grid(chosen.schools);
    chosen.schools->setColumnCount(0);
    // The join limits the list to enabled categories for which this account has a registration
    // form.
    controls::fill_list(chosen.categories,
                        g_db.query(db::Statement("select lbdm,lbmc from wq_bmxxb join wq_mxlb on wq_bmxxb.mxlb=wq_mxlb.lbdm "
                                                 "where sfqy='Y' and yhm=? order by lbdm",
                                                 {g_user_name})),
                        {"lbdm", "lbmc"});
}

void OwnDesignatedUnitSettings::setup_own_unit_schools_grid_header() {
    catalogue::setup_schools_grid_header(own.schools, schools_columns());
}

void OwnDesignatedUnitSettings::setup_participating_schools_grid_header() {
    catalogue::setup_schools_grid_header(chosen.schools, schools_columns());
}

// Covers just the controls stored in the venue row. The unit's contact boxes and the save button
// stay usable, since those details can be saved without a venue. The list type is spelled out
// because the widgets are of different classes.
void OwnDesignatedUnitSettings::enable_venue_controls(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{own.notice, own.contest_date, own.deadline, takes_part_radio,
                                                      stays_out_radio})
        w->setEnabled(enabled);
}

// Enables the controls first because the previous category may have locked them. With
// venue_loaded_ false, a save leaves wq_mxjsdw alone until a venue row has been read.
void OwnDesignatedUnitSettings::reset_own_venue() {
    enable_venue_controls(true);
    venue_state_label->clear();
    own.notice->clear_stored();
    own.contest_date->set_value(kResetDate);
    own.deadline->set_value(kResetDate);
    stays_out_radio->setChecked(true);
    controls::clear_grid(own.schools);
    venue_loaded_ = false;
}

// The reset comes before the empty check, so losing the choice also empties the venue part. A
// failed query locks the venue controls but still tries the grid; a missing row locks them, says
// so and leaves the grid empty; a found row is shown and becomes savable.
void OwnDesignatedUnitSettings::on_own_unit_category_selected() {
    reset_own_venue();
    const QString code = chosen_code(own.categories);
    if (code.isEmpty()) return;

    db::Rows venue = g_db.query(db::Statement(
        "select jsgg,jsrq,jsbmjz,sfcy,xxcjlr,qzcs from wq_mxjsdw where mxlb=? and dddw=?", {code, g_user_designated_unit}));
    if (!venue.ok()) {
        enable_venue_controls(false);
    } else if (venue.row_count() == 0) {
        venue_state_label->setText(QStringLiteral("你校不是定点参赛单位，不可作修改！"));
        enable_venue_controls(false);
        return;
    } else {
        venue_loaded_ = true;
        own.notice->set_stored(venue.text("jsgg"), venue.is_null("jsgg"));
        own.contest_date->set_value(venue.date_time("jsrq"));
        own.deadline->set_value(venue.date_time("jsbmjz"));
        // A forced venue shows as taking part whatever sfcy holds, with both radio buttons locked,
        // so a save cannot count as closing. The notice and dates remain editable.
        if (venue.text("qzcs") == model::yes_no::kYes) {
            venue_state_label->setText(QStringLiteral("你校被强制为定点单位，不可作取消！"));
            takes_part_radio->setChecked(true);
            takes_part_radio->setEnabled(false);
            stays_out_radio->setEnabled(false);
        } else {
            venue_state_label->setText(QStringLiteral("你校为定点单位，请设置参与（请填写竞赛公告）或不参与竞赛！"));
            // Empty or kNo selects staying out; any other value selects taking part.
            const QString sfcy = venue.text("sfcy");
            (sfcy.isEmpty() || sfcy == model::yes_no::kNo ? stays_out_radio : takes_part_radio)->setChecked(true);
        }
    }

    setup_own_unit_schools_grid_header();
    // Selects by the unit named in the form, so this grid shows the schools that chose this unit.
    // The participating page selects by account and shows its own forms.
    db::Rows schools = schools_with_entries(code, db::Condition("b.dddw=?", {g_user_designated_unit}));
    if (schools.ok()) catalogue::fill_schools_grid(own.schools, schools, schools_columns(), {8, 9});
}

void OwnDesignatedUnitSettings::on_participating_category_selected() {
    const QString code = chosen_code(chosen.categories);
    if (code.isEmpty()) return;
    // The form leads to the venue through both category and unit, and from there to the unit's own
    // row. A form whose unit has no venue in this category gives no row, and the page then shows
    // blank texts and null dates instead of the reset date.
    db::Rows unit = g_db.query(db::Statement(
        "select wq_dddw.dwmc,wq_dddw.dwdz,wq_dddw.xxfz,wq_dddw.xxdh,wq_dddw.jsfz,wq_dddw.jsdh,wq_dddw.xxjj,"
        "wq_dddw.szqy,wq_mxjsdw.jsgg,wq_mxjsdw.jsrq,wq_mxjsdw.jsbmjz "
        "from wq_bmxxb join wq_mxjsdw on wq_bmxxb.mxlb=wq_mxjsdw.mxlb and wq_bmxxb.dddw=wq_mxjsdw.dddw "
        "join wq_dddw on wq_mxjsdw.dddw=wq_dddw.dwmc where wq_bmxxb.mxlb=? and wq_bmxxb.yhm=?",
        {code, g_user_name}));
    clear_unit_texts(chosen);
    if (unit.ok() && unit.row_count() > 0) {
        show_unit(chosen, unit);
        chosen.notice->set_stored(unit.text("jsgg"));
        chosen.contest_date->set_value(unit.date_time("jsrq"));
        chosen.deadline->set_value(unit.date_time("jsbmjz"));
    } else {
        chosen.contest_date->set_null();
        chosen.deadline->set_null();
    }

    setup_participating_schools_grid_header();
    db::Rows schools = schools_with_entries(code, db::Condition("b.yhm=?", {g_user_name}));
    if (schools.ok()) catalogue::fill_schools_grid(chosen.schools, schools, schools_columns(), {8, 9});
}

// Checks the input, asks for confirmation, then updates the unit and, if one was loaded, its venue
// in one transaction. A close is tested against registered forms both before the transaction and
// inside the update.
void OwnDesignatedUnitSettings::on_save_own_unit_clicked() {
    const QString code = chosen_code(own.categories);
    if (code.isEmpty()) {
        ui::show_message(QStringLiteral("请选择需要修改的竞赛类别！"), ui::Icon::None, this);
        return;
    }
    const QStringList contacts = {own.address->text(), own.head->text(), own.head_phone->text(),
                                  own.contest_head->text(), own.contest_phone->text()};
    for (const QString& c : contacts)
        if (c.isEmpty()) return;
    const QString introduction = own.introduction->stored_text();
    // One check over every text about to be written, made before the question so that nobody
    // confirms a save that is then refused. The unit name is left out because it is not written.
    QString refusal = db::gbk_refusal(contacts + QStringList{introduction, own.notice->stored_text()});
    if (!refusal.isEmpty()) {
        ui::show_message(refusal, ui::Icon::None, this);
        return;
    }
    if (!ui::ask_ok_cancel(QStringLiteral("是否要修改定点单位信息？"), this)) return;

    // Kept as a statement because it may run twice: before the transaction, and again when a close
    // changed no row.
    const db::Statement count_registered("select count(*) as n from wq_bmxxb where dddw=? and mxlb=?",
                                         {g_user_designated_unit, code});
    // A failed count reads as no registrations. The close does not rest on this alone, as its
    // update repeats the test in SQL.
    auto registered = [&] {
        db::Rows rows = g_db.query(count_registered);
        return rows.ok() && rows.integer("n") > 0;
    };
    auto refuse_closing = [&] {
        ui::show_message(QStringLiteral("该竞赛类别已有单位在你处报名，不得关闭报名！！！"), ui::Icon::None, this);
        takes_part_radio->setChecked(true);
    };
    QString takes_part = model::yes_no::kYes;
    // Without a loaded venue the radio button says nothing about stored data, so it is not taken
    // as a wish to close.
    const bool closing = venue_loaded_ && !takes_part_radio->isChecked();
    if (closing) {
        if (registered()) return refuse_closing();
        takes_part = model::yes_no::kNo;
    }

    // Both updates or neither; one that matches no row (the venue removed
    // meanwhile) leaves the other standing.
    db::Transaction tx(g_db);
    if (!tx.begin()) return;
    db::Outcome unit = g_db.execute(db::Statement(
        "update wq_dddw set dwdz=?,xxfz=?,xxdh=?,jsfz=?,jsdh=?,xxjj=? where dwmc=?",
        {own.address->text(), own.head->text(), own.head_phone->text(), own.contest_head->text(),
         own.contest_phone->text(), own.introduction->stored_value(), g_user_designated_unit}));
    if (!unit.ok) return;
    db::Outcome venue;
    venue.ok = true;
    if (venue_loaded_) {
        // The values follow the placeholders: four columns, then category and unit. The condition
        // added for a close takes unit before category, so its two values come in the opposite
        // order.
        db::Statement update("update wq_mxjsdw set jsgg=?,sfcy=?,jsrq=?,jsbmjz=?,xxcjlr='' where mxlb=? and dddw=?",
                             {own.notice->stored_value(), takes_part, own.contest_date->bound_value(),
                              own.deadline->bound_value(), code, g_user_designated_unit});
        // A school may choose the unit between the count above and this
        // update: the close carries the count's test, so it waits for a form
        // being saved and then closes nothing.
        if (closing)
            update.add(" and not exists (select 1 from wq_bmxxb where dddw=? and mxlb=?)",
                       {g_user_designated_unit, code});
        venue = g_db.execute(update);
        if (!venue.ok) return;
        // Zero rows can mean that a form arrived or that the venue row is gone, and the second
        // count tells them apart. If the first count was 0, a school then registered and this one
        // gives 1, the unit update is undone too and the close refused. If it is still 0, the unit
        // update goes on to be committed.
        if (closing && venue.affected_rows == 0 && registered()) {
            tx.rollback();
            return refuse_closing();
        }
    }
    if (!tx.commit()) return;
    // Success is reported if either update changed a row; when both matched nothing the save ends
    // without a message.
    if (unit.affected_rows > 0 || venue.affected_rows > 0)
        ui::show_message(QStringLiteral("成功"), ui::Icon::None, this);
}

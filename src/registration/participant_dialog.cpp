/*
 * Runs the dialog that enters a new participant of a school in a category or changes a stored one.
 * The constructor builds the boxes, loads them and the item grid, and only then connects the
 * signals. A new participant is taken from the boxes and the grid at saving time, while a change
 * is tracked in the state as loaded and edited item choices that run parallel to the grid's item
 * rows. Either save checks and writes in one transaction under the category lock and returns an
 * empty text or the message to show. A saved result can then be written into the participant grid
 * without another read.
 */
#include "registration/participant_dialog.h"

#include "model/code_tables.h"
#include "model/date_text.h"
#include "model/login_state.h"
#include "platform/db/column_limits.h"
#include "platform/db/gbk_length.h"
#include "platform/db/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/grid_cells.h"
#include "platform/ui/nullable_date_time_edit.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"
#include "registration/entry_store.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <map>
#include <set>

using namespace controls;

namespace registration {

namespace {

const QString kIncompleteNew = QStringLiteral("请输入完整信息！");
const QString kIncompleteChange = QStringLiteral("参赛证号及姓名必须填写！");
const QString kNoItem = QStringLiteral("请至少选择一个项目！");
const QString kNumberUsed = QStringLiteral("该参赛者编号已存在！");
// The save handler compares a returned message with this text to tell a failed save from a refused
// one, so no refusal may use the same wording.
const QString kSaveFailed = QStringLiteral("保存失败，本次报名信息未作任何修改，请稍后再试！");
const QString kParticipantGone = QStringLiteral("该运动员的报名信息已被删除或更改，未能修改！");
const QString kNumberHasScores = QStringLiteral("该运动员已存在成绩数据，不得修改参赛证号！");
const QColor kReadOnlyGrey(240, 240, 240);

QString too_many_items(qint64 max) {
    return QStringLiteral("该竞赛类别最多可参加") + QString::number(max) + QStringLiteral("个项目！");
}

// Texts longer than their columns hold (wq_xsbm: sfzh and xsxm varchar(50),
// fdy varchar(100), xmpl and tzbz varchar(255)) are refused before the save
// starts, naming the box or the item's cell; the boxes' typing limits stay.
QString column_refusal(const QString& number, const QString& name, const QString& instructor,
                       const std::vector<ItemChoice>& choices) {
    db::ColumnCheck fits;
    fits.varchar(QStringLiteral("参赛证号"), number, 50)
        .varchar(QStringLiteral("姓名"), name, 50)
        .varchar(QStringLiteral("辅导员"), instructor, 100);
    for (const ItemChoice& c : choices) {
        // An item that is not chosen is not stored, so its texts are not checked. On a change such
        // an item can still carry texts, because unticking it empties only its code.
        if (c.mxxm.isEmpty()) continue;
        fits.varchar(QStringLiteral("项目") + c.mxxm + QStringLiteral("的备注"), c.xmpl, 255)
            .varchar(QStringLiteral("项目") + c.mxxm + QStringLiteral("的同组"), c.tzbz, 255);
    }
    return fits.refusal();
}

// A remark or partner cell is open to typing unless the flag is "N" or empty.
bool column_open(const QString& flag) { return !flag.isEmpty() && flag != model::yes_no::kNo; }

// "?,?,?" for n values.
db::Sql placeholders(size_t n) { return db::Sql::join(std::vector<db::Sql>(n, db::Sql("?")), ","); }

// The items of the category open to the group: the recognised applicable-
// groups values holding the group's bit.
db::Statement offered_items(const db::Sql& select, const QString& category, qint64 group, db::Values first_binds) {
    // The group test is made here and reaches the statement as a list of values. An item whose
    // xmdyzb is not among the recognised values is therefore not offered, whatever its bits are.
    std::vector<qint64> values;
    for (qint64 v : model::applicable_groups::recognised_values())
        if (model::applicable_groups::contains_group(v, group)) values.push_back(v);
    // The select may hold placeholders of its own, in a join condition for example. They stand
    // before those of the where clause, so their values have to be bound first.
    db::Statement s(select, std::move(first_binds));
    s.add(" where wq_mxxm.lbdm=?", {category});
    if (values.empty()) {
        // No value fits the group: "in ()" would not be valid SQL, so a condition that is false
        // for each row keeps the statement valid and its result empty.
        s.add(" and 1=0");
    } else {
        s.add(db::Sql(" and wq_mxxm.xmdyzb in (") + placeholders(values.size()) + ")");
        for (qint64 v : values) s.bind(v);
    }
    s.add(" order by wq_mxxm.mxxm");
    return s;
}

// What the save needs of each chosen item, read in one statement.
struct ItemRules {
    QString xmmc;
    bool counted = false;  // ljxzxm "Y": counts toward the category's maximum
    // The most entries a school may have in the item. Zero or less sets no limit.
    qint64 zdbms = 0;
    bool age_rule = false;
    // The earliest and latest birth date allowed, both included. They are looked at only when
    // age_rule is set.
    QDate qsnl, jsnl;
};

std::optional<std::map<QString, ItemRules>> read_item_rules(const QString& category, const QStringList& codes) {
    std::map<QString, ItemRules> rules;
    // No codes means no rules, without a query, since an empty "in" list is not valid SQL. This
    // differs from nullopt, which stands for a failed read. A code with no row in wq_mxxm is
    // simply absent from the map, so callers have to look it up before using it.
    if (codes.isEmpty()) return rules;
    db::Statement s(db::Sql("select mxxm,xmmc,ljxzxm,zdbms,sfynlyq,qsnl,jsnl from wq_mxxm where lbdm=? and mxxm in (") +
                        placeholders(size_t(codes.size())) + ")",
                    {category});
    for (const QString& c : codes) s.bind(c);
    db::Rows rows = g_db.query(s);
    if (!rows.ok()) return std::nullopt;
    for (const db::Row& r : rows)
        rules[r.text("mxxm")] = {r.text("xmmc"), r.text("ljxzxm") == model::yes_no::kYes, r.integer("zdbms"),
                                 r.text("sfynlyq") == model::yes_no::kYes, r.date_time("qsnl").date(),
                                 r.date_time("jsnl").date()};
    return rules;
}

// The school's entries per item, for the items given.
std::optional<std::map<QString, qint64>> count_school_entries(const QString& school, const QString& category,
                                                              const QStringList& codes) {
    std::map<QString, qint64> counts;
    if (codes.isEmpty()) return counts;
    db::Statement s(db::Sql("select mxxm,count(*) as n from wq_xsbm where yhm=? and lbdm=? and mxxm in (") +
                        placeholders(size_t(codes.size())) + ") group by mxxm",
                    {school, category});
    for (const QString& c : codes) s.bind(c);
    db::Rows rows = g_db.query(s);
    if (!rows.ok()) return std::nullopt;
    // An item without entries forms no group and gets no key here. The limit check reads a missing
    // key as nothing entered yet.
    for (const db::Row& r : rows) counts[r.text("mxxm")] = r.integer("n");
    return counts;
}

// The per-item checks over the items in grid order; the message of the last
// failure (an item's birth-date message after its entry-limit message), empty
// when all pass.
QString per_item_failure(const QStringList& codes, const std::map<QString, ItemRules>& rules,
                         const std::map<QString, qint64>* entry_counts, const QDate& birth) {
    QString message;
    for (const QString& c : codes) {
        auto it = rules.find(c);
        // An item without a rule row is passed over and not refused.
        if (it == rules.end()) continue;
        const ItemRules& r = it->second;
        // A null entry_counts switches off the limit check only; the birth-date check below still
        // runs.
        if (entry_counts && r.zdbms > 0) {
            auto n = entry_counts->find(c);
            // The count is taken before the new entry is inserted, so reaching the limit already
            // refuses. With zdbms 3, two stored entries let a third in, and three stored entries
            // refuse a fourth.
            if (n != entry_counts->end() && n->second >= r.zdbms)
                message = c + "." + r.xmmc + QStringLiteral(",该项目报名人数最多可报") + QString::number(r.zdbms) +
                          QStringLiteral("人！");
        }
        // Both ends belong to the range. With qsnl 2010-01-01 and jsnl 2012-12-31, a birth on
        // 2010-01-01 passes and one on 2013-01-01 is refused. The message replaces an earlier one,
        // so only one failure is shown.
        if (r.age_rule && (birth < r.qsnl || birth > r.jsnl))
            message = c + "." + r.xmmc + QStringLiteral(",该项目年龄要求不达标！");
    }
    return message;
}

// Whether any school has entered the number in the category (the (lbdm, sfzh) key).
std::optional<bool> number_used(const QString& category, const QString& number) {
    db::Rows rows =
        g_db.query(db::Statement("select 1 as x from wq_xsbm where lbdm=? and sfzh=? limit 1", {category, number}));
    if (!rows.ok()) return std::nullopt;
    return rows.row_count() > 0;
}

// Every save of a category takes the lock on the category's row first, so
// that its checks (the participant cap, the entry limits, the number used by
// no school) and its writes are one unit against other clients: a second save
// of the category waits until the first has committed or rolled back, and its
// checks then read what the first stored. Saves of other categories do not
// wait. The lock is held only while the statements run: every refusal rolls
// back before its message is shown. False when the category is gone.
std::optional<bool> lock_category(const QString& category) {
    // Has to run after the transaction has begun, because a "for update" lock lasts until its
    // transaction ends and would hold nothing outside one.
    db::Rows rows = g_db.query(db::Statement("select lbdm from wq_mxlb where lbdm=? for update", {category}));
    if (!rows.ok()) return std::nullopt;
    return rows.row_count() > 0;
}

// A date that is missing or invalid is stored as SQL NULL. Otherwise only the day is stored, and
// the time of day is dropped.
db::Value date_value(const QDateTime& dt) {
    if (db::is_null_date(dt) || !dt.isValid()) return db::Null{};
    return dt.date();
}

// The cell can be ticked but neither selected nor edited as text. The caller has to hand it to a
// grid, which then owns it.
QTableWidgetItem* checked_cell(bool checked) {
    auto* cell = new QTableWidgetItem;
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return cell;
}

}  // namespace

// Blanks inside the text go as well as those at its ends: " A 12 " becomes "A12".
QString without_blanks(const QString& text) {
    QString out;
    for (QChar c : text)
        if (!c.isSpace()) out += c;
    return out;
}

// Characters 7 to 14 of an 18-character identity number hold the birth date, so "20120305" there
// gives "2012-03-05". Nothing is checked here: a number that is too short gives a text with
// missing parts, down to "--".
QString birth_text_from_id_number(const QString& number) {
    return number.mid(6, 4) + "-" + number.mid(10, 2) + "-" + number.mid(12, 2);
}

// The parse is strict, so a day that does not exist, such as 2012-02-30, gives an invalid date.
// Callers have to test isValid().
QDate birth_date_from_id_number(const QString& number) {
    return QDate::fromString(birth_text_from_id_number(number), QStringLiteral("yyyy-MM-dd"));
}

qint64 query_age_at_reference(const QString& reference_text, const QString& birth_text) {
    // The server turns the days between the two dates into a date counted from year 0 and takes
    // its year as the age. From 2014-09-01 to 2024-09-01 there are 3653 days, which is day 1 of
    // year 10 and gives 10. A birth one day later leaves 3652 days, the last day of year 9, and
    // gives 9.
    db::Rows rows = g_db.query(db::Statement(
        "SELECT DATE_FORMAT(FROM_DAYS(TO_DAYS(?)-TO_DAYS(?)), '%Y')+0 AS age", {reference_text, birth_text}));
    // A text that is no date makes the expression NULL. That and a failed query both give 0, so 0
    // does not tell a small child from an unknown age.
    if (!rows.ok() || rows.is_null("age")) return 0;
    return rows.integer("age");
}

// ---- Write-back ----

int write_saved_participant(QTableWidget* grid, int row, const model::ItemColumnMap& map,
                            const SavedParticipant& saved) {
    // Columns outside the grid are ignored, so a map that does not fit the grid adds nothing
    // beyond its edge.
    auto set = [grid](int r, int c, const QString& text) {
        if (c >= 0 && c < grid->columnCount()) grid->setItem(r, c, new QTableWidgetItem(text));
    };
    // A new participant gets a row of its own at the end, and the row passed in is not used. Its
    // running number is the participant count after the save: with 12 participants stored before,
    // the row shows 13.
    if (is_new_participant(saved.mode)) {
        row = grid->rowCount();
        grid->setRowCount(row + 1);
        QList<EntryMark> marks;
        for (const ItemChoice& c : saved.chosen)
            if (!c.mxxm.isEmpty()) marks.push_back({c.mxxm, c.xmpl, c.tzbz});
        write_participant_row(grid, row, int(saved.csrs), saved.person, marks, map);
        return row;
    }
    const ParticipantRow& p = saved.person;
    const QStringList person{p.sfzh, p.xsxm, p.xb, model::format_date_ymd(p.csny), QString::number(p.nl)};
    // Written from column 1 on, up to the age in column 5. The running number in column 0 and the
    // group in column 6 stay as they are, since a change does not touch them.
    for (int c = 0; c < person.size(); ++c) set(row, c + 1, person[c]);
    // Loaded and chosen hold one element per offered item in the same order, so equal indexes mean
    // the same item.
    for (size_t j = 0; j < saved.chosen.size() && j < saved.loaded.size(); ++j) {
        const ItemChoice& was = saved.loaded[j];
        const ItemChoice& now = saved.chosen[j];
        // A dropped item has lost its code in the new choice, so the old choice supplies it. When
        // both are empty the item was not entered before or after, and the lookup is expected to
        // find no column.
        const QString code = now.mxxm.isEmpty() ? was.mxxm : now.mxxm;
        const int k = map.position_of(code);
        if (k < 0) continue;
        const bool remark = map.has_remark(k), partner = map.has_partner(k);
        // Three cases change cells: an item newly chosen, an item dropped, and an item kept with
        // other texts. For a new item, empty texts are not written because its cells hold nothing
        // yet.
        if (was.mxxm.isEmpty() && !now.mxxm.isEmpty()) {
            set(row, map.g_grid_item_columns[k], QStringLiteral("√"));
            if (remark && !now.xmpl.isEmpty()) set(row, map.remark_column(k), now.xmpl);
            if (partner && !now.tzbz.isEmpty()) set(row, map.partner_column(k), now.tzbz);
        } else if (!was.mxxm.isEmpty() && now.mxxm.isEmpty()) {
            set(row, map.g_grid_item_columns[k], QString());
            if (remark && !was.xmpl.isEmpty()) set(row, map.remark_column(k), QString());
            if (partner && !was.tzbz.isEmpty()) set(row, map.partner_column(k), QString());
        } else if (!was.mxxm.isEmpty()) {
            // A kept item is written only where its text changed, and this includes a text that
            // was emptied.
            if (remark && now.xmpl != was.xmpl) set(row, map.remark_column(k), now.xmpl);
            if (partner && now.tzbz != was.tzbz) set(row, map.partner_column(k), now.tzbz);
        }
    }
    return row;
}

// ---- Opening ----

ParticipantDialog::ParticipantDialog(ParticipantDialogInputs inputs, QWidget* parent)
    : QDialog(parent), in_(std::move(inputs)) {
    setObjectName("ParticipantDialog");
    setFixedSize(542, 561);

    auto text_row = [this](const char* name, const QString& caption, int y, int limit) {
        label(this, QString(), 8, y, 70, 20, caption);
        auto* e = new ui::GbkLineEdit(limit, this);
        e->setObjectName(QString::fromUtf8(name));
        e->setGeometry(81, y, 440, 20);
        e->setAccessibleName(caption.simplified());
        return e;
    };
    // The limit of 18 is also the length at which leaving the box takes the birth date from the
    // number.
    number_edit = text_row("参赛者号_编辑框1", QStringLiteral("参赛证号"), 8, 18);
    label(this, QString(), 4, 24, 78, 14, QStringLiteral("（身份证号）"));
    name_edit = text_row("姓名_编辑框2", QStringLiteral("姓    名"), 36, 30);

    label(this, QString(), 8, 65, 70, 21, QStringLiteral("性    别"));
    male_radio = place<QRadioButton>(this, "单选框1", 83, 65, 48, 21);
    male_radio->setText(QStringLiteral("男"));
    female_radio = place<QRadioButton>(this, "单选框2", 139, 65, 45, 21);
    female_radio->setText(QStringLiteral("女"));
    auto* sexes = new QButtonGroup(this);
    sexes->addButton(male_radio);
    sexes->addButton(female_radio);
    male_radio->setChecked(true);

    label(this, QString(), 230, 67, 64, 20, QStringLiteral("出生年月"));
    birth_date_box = new ui::NullableDateTimeEdit(this);
    birth_date_box->setObjectName(QStringLiteral("日期框1"));
    birth_date_box->setGeometry(296, 67, 112, 20);
    birth_date_box->setAccessibleName(QStringLiteral("出生年月"));
    label(this, QString(), 420, 66, 40, 20, QStringLiteral("年龄"));
    age_box = place<QLineEdit>(this, "年龄_编辑框1", 464, 66, 56, 20);
    age_box->setReadOnly(true);
    age_box->setAccessibleName(QStringLiteral("年龄"));
    age_box->setStyleSheet(QStringLiteral("background-color: rgb(221, 221, 221);"));

    auto read_only_row = [this](const char* name, const QString& caption, int y) {
        auto* e = after_label<QLineEdit>(this, QString::fromUtf8(name), caption, 8, y, 73, 440, 20);
        e->setAccessibleName(caption.simplified());
        e->setReadOnly(true);
        return e;
    };
    school_box = read_only_row("学校_编辑框4", QStringLiteral("参赛单位"), 92);
    group_box = read_only_row("组别_编辑框5", QStringLiteral("组    别"), 120);
    instructor_edit = text_row("辅导员_编辑框3", QStringLiteral("辅 导 员"), 147, 30);

    label(this, QString(), 8, 176, 70, 20, QStringLiteral("报名项目"));
    item_grid = grid(this, "ParticipantItemGrid", 80, 176, 440, 320);
    item_grid->setAccessibleName(QStringLiteral("报名项目"));
    item_grid->setColumnCount(0);
    item_grid->setRowCount(0);
    item_grid->verticalHeader()->setDefaultSectionSize(22);

    save_button = button(this, "按钮1", 384, 504, 64, 24, QString());
    cancel_button = button(this, "按钮2", 456, 504, 64, 24, QStringLiteral("取消"));

    // save_new takes the sex from here and not from the radio buttons. It has to agree with the
    // button checked above, because setChecked() emits no clicked signal that would bring it here.
    state.g_new_participant_sex = model::sex::kMale;
    school_box->setText(in_.context.g_reg_school_name);
    group_box->setText(model::group_code::name_of(in_.context.g_reg_group_code));
    // Loading runs before the signals are connected. Otherwise setting the birth date would start
    // an age query and replace the stored age, and the handlers would write into state that is
    // still being loaded.
    if (is_new_participant(in_.mode))
        open_new();
    else
        open_existing();

    connect(number_edit, &QLineEdit::textChanged, this, &ParticipantDialog::on_participant_number_changed);
    connect(name_edit, &QLineEdit::textChanged, this, &ParticipantDialog::on_participant_name_changed);
    connect(instructor_edit, &QLineEdit::textChanged, this, &ParticipantDialog::on_instructor_changed);
    connect(male_radio, &QRadioButton::clicked, this, &ParticipantDialog::on_male_radio_clicked);
    connect(female_radio, &QRadioButton::clicked, this, &ParticipantDialog::on_female_radio_clicked);
    connect(birth_date_box, &QDateTimeEdit::dateTimeChanged, this, &ParticipantDialog::on_birth_date_changed);
    connect(item_grid, &QTableWidget::cellChanged, this, &ParticipantDialog::on_item_grid_cell_changed);
    connect(save_button, &QPushButton::clicked, this, &ParticipantDialog::on_participant_save_clicked);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    number_edit->installEventFilter(this);
}

bool ParticipantDialog::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it still goes on to the base class and then to the box, so the
    // box's own handling of the focus loss is kept.
    if (watched == number_edit && event->type() == QEvent::FocusOut) on_participant_number_lost_focus();
    return QDialog::eventFilter(watched, event);
}

void ParticipantDialog::open_new() {
    save_button->setText(QStringLiteral("报名"));
    setWindowTitle(in_.category_name + QStringLiteral("运动员报名"));
    birth_date_box->set_value(in_.server_now);
    // The age stays 0 until the birth date changes or a number of length 18 loses the focus. A
    // save stores whatever this box shows.
    age_box->setText(QStringLiteral("0"));
    // No entries are joined, so the loaded and edited choices in the state stay empty, and saving
    // reads the grid instead.
    fill_item_grid(g_db.query(offered_items("select wq_mxxm.mxxm,wq_mxxm.xmmc,wq_mxxm.xmpl,wq_mxxm.tzbz from wq_mxxm",
                                            in_.category, in_.context.g_reg_group_code, {})),
                   false);
}

void ParticipantDialog::open_existing() {
    save_button->setText(QStringLiteral("修改"));
    setWindowTitle(in_.category_name + QStringLiteral("运动员修改"));
    const QString number = in_.participant_number;
    // The state keeps three numbers. The stored one finds the participant's rows in the database,
    // the loaded one tells whether the number was changed, and the edited one is what a save
    // writes.
    state.g_stored_participant_number = number;
    number_edit->setText(number);

    // The participant has one row per item with the same person data on each, and "distinct" folds
    // them into one.
    db::Rows person = g_db.query(db::Statement(
        "select distinct xsxm,xb,fdy,csny,nl from wq_xsbm where yhm=? and lbdm=? and sfzh=?",
        {in_.school, in_.category, number}));
    // A failed read and a participant who is gone look the same here: the dialog opens with empty
    // name and instructor and age 0, and the save tests again whether the rows exist.
    const bool found = person.ok() && person.row_count() > 0;
    name_edit->setText(found ? person.text("xsxm") : QString());
    instructor_edit->setText(found ? person.text("fdy") : QString());
    age_box->setText(QString::number(found ? person.integer("nl") : 0));
    if (found) {
        if (person.text("xb") == model::sex::kMale) male_radio->setChecked(true);
        if (person.text("xb") == model::sex::kFemale) female_radio->setChecked(true);
        birth_date_box->set_value(person.date_time("csny"));
    }
    // Set after the boxes, so they hold the loaded values whatever the boxes did.
    state.g_loaded_participant_number = number;
    state.g_edited_participant_number = number;
    state.g_edited_participant_name = found ? person.text("xsxm") : QString();
    state.g_edited_participant_sex = found ? person.text("xb") : QString();
    state.g_edited_instructor = found ? person.text("fdy") : QString();
    state.g_edited_birth_date = found ? person.date_time("csny") : birth_date_box->value();
    state.g_edited_age = found ? person.integer("nl") : 0;

    // The conditions on school and number belong to the join and not to the where clause. There
    // they would drop the items the participant has not entered, while here those items stay with
    // NULL entry columns. Their two values come before the category's, as their placeholders do.
    fill_item_grid(g_db.query(offered_items(
                       "select wq_mxxm.mxxm,wq_mxxm.xmmc,wq_mxxm.xmpl,wq_mxxm.tzbz,e.mxxm as entry_mxxm,"
                       "e.xmpl as entry_xmpl,e.tzbz as entry_tzbz from wq_mxxm left join wq_xsbm e on "
                       "e.mxxm=wq_mxxm.mxxm and e.lbdm=wq_mxxm.lbdm and e.yhm=? and e.sfzh=?",
                       in_.category, in_.context.g_reg_group_code, {in_.school, number})),
                   true);
}

void ParticipantDialog::fill_item_grid(const db::Rows& items, bool with_entries) {
    // What is set here is loaded, not edited, so the cell handler must not see it as a change to
    // the edited choices.
    QSignalBlocker quiet(item_grid);
    item_grid->clear();
    item_grid->setRowCount(0);
    item_grid->setColumnCount(0);
    // Emptied before the result is tested, so after a failed read grid and item list are both
    // empty and a save finds nothing chosen.
    items_.clear();
    if (!items.ok()) return;
    item_grid->setColumnCount(5);
    // Row 0 holds the headings, so the item at index j of items_ stands in row j + 1. The cell
    // handler and grid_choices rely on this offset.
    item_grid->setRowCount(items.row_count() + 1);
    const std::pair<const char*, int> headers[] = {{"项目码", 45}, {"项目名称", 230}, {"备注", 45}, {"同组", 45},
                                                   {"选择", 45}};
    for (int c = 0; c < 5; ++c) {
        auto* h = new QTableWidgetItem(QString::fromUtf8(headers[c].first));
        h->setFlags(Qt::ItemIsEnabled);
        item_grid->setItem(0, c, h);
        item_grid->setColumnWidth(c, headers[c].second);
    }
    int row = 1;
    for (const db::Row& item : items) {
        Item it{item.text("mxxm"), item.text("xmmc"), column_open(item.text("xmpl")), column_open(item.text("tzbz"))};
        items_.push_back(it);
        for (int c : {kCodeColumn, kNameColumn}) {
            auto* cell = new QTableWidgetItem(c == kCodeColumn ? it.mxxm : it.xmmc);
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item_grid->setItem(row, c, cell);
        }
        ItemChoice loaded;
        // with_entries has to be tested first, because the statement for a new participant selects
        // no entry columns. A NULL entry_mxxm means the item is not entered, and the choice stays
        // empty.
        if (with_entries && !item.is_null("entry_mxxm"))
            loaded = {item.text("entry_mxxm"), item.text("entry_xmpl"), item.text("entry_tzbz")};
        // The remark and partner cells are built alike. A closed cell still shows its text, but it
        // is grey and cannot be edited.
        for (auto [c, open, text] : {std::tuple{kRemarkColumn, it.remark, loaded.xmpl},
                                     std::tuple{kPartnerColumn, it.partner, loaded.tzbz}}) {
            auto* cell = new QTableWidgetItem(text);
            cell->setFlags(open ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (!open) cell->setBackground(kReadOnlyGrey);
            item_grid->setItem(row, c, cell);
        }
        item_grid->setItem(row, kChosenColumn, checked_cell(!loaded.mxxm.isEmpty()));
        // An element is added for each item, entered or not. That keeps both lists at the length
        // of items_, and the save compares them index by index.
        if (with_entries) {
            state.g_loaded_chosen.push_back(loaded);
            state.g_edited_chosen.push_back(loaded);
        }
        ++row;
    }
}

// ---- Editing ----

void ParticipantDialog::set_age_from(const QString& birth_text) {
    // The age is taken at the category's reference date and not today, so it does not depend on
    // the day of registration.
    const qint64 age =
        query_age_at_reference(model::format_date_ymd(in_.context.g_category_age_ref_date), birth_text);
    age_box->setText(QString::number(age));
    // Birth date and age go into the state together, so a change does not store a new date beside
    // the age of the old one.
    if (edits_state()) {
        state.g_edited_birth_date = birth_date_box->value();
        state.g_edited_age = age;
    }
}

void ParticipantDialog::on_participant_number_lost_focus() {
    const QString number = number_edit->text();
    // The length is counted in GBK, where a Chinese character takes two bytes. Any other length
    // leaves birth date and age alone.
    if (db::gbk_length(number) != 18) return;
    {
        // Without the blocker the new date would call on_birth_date_changed and run the age query
        // a second time. The age is set once, after the block.
        QSignalBlocker quiet(birth_date_box);
        const QDate birth = birth_date_from_id_number(number);
        // Digits that form no real date hand the box an invalid value instead of leaving the
        // previous date in place. The age query then gets the same unusable text and gives 0.
        birth_date_box->set_value(birth.isValid() ? QDateTime(birth, QTime(0, 0)) : QDateTime());
    }
    set_age_from(birth_text_from_id_number(number));
}

void ParticipantDialog::on_birth_date_changed() { set_age_from(model::format_date_ymd(birth_date_box->value())); }

// The box keeps what was typed and only the state drops the blanks. A change saves from the state,
// so it stores the number without blanks in both modes, and the same holds for name and instructor
// below.
void ParticipantDialog::on_participant_number_changed() {
    if (edits_state()) state.g_edited_participant_number = without_blanks(number_edit->text());
}

void ParticipantDialog::on_participant_name_changed() {
    if (edits_state()) state.g_edited_participant_name = without_blanks(name_edit->text());
}

void ParticipantDialog::on_instructor_changed() {
    if (edits_state()) state.g_edited_instructor = without_blanks(instructor_edit->text());
}

// Both sex fields are needed: save_new reads the first, save_existing the second.
void ParticipantDialog::on_male_radio_clicked() {
    if (!male_radio->isChecked()) return;
    state.g_new_participant_sex = model::sex::kMale;
    if (edits_state()) state.g_edited_participant_sex = model::sex::kMale;
}

void ParticipantDialog::on_female_radio_clicked() {
    if (!female_radio->isChecked()) return;
    state.g_new_participant_sex = model::sex::kFemale;
    if (edits_state()) state.g_edited_participant_sex = model::sex::kFemale;
}

void ParticipantDialog::on_item_grid_cell_changed(int row, int column) {
    // The heading row is skipped, and so is a row without an edited choice. Grid row 3 belongs to
    // index 2.
    if (!edits_state() || row < 1 || row > int(state.g_edited_chosen.size())) return;
    ItemChoice& choice = state.g_edited_chosen[size_t(row - 1)];
    QTableWidgetItem* cell = item_grid->item(row, column);
    if (!cell) return;
    if (column == kRemarkColumn) choice.xmpl = cell->text();
    if (column == kPartnerColumn) choice.tzbz = cell->text();
    // Unticking empties only the code and keeps remark and partner text, so ticking the item again
    // brings them back. An empty code is what marks an item as not chosen throughout the save.
    if (column == kChosenColumn)
        choice.mxxm = cell->checkState() == Qt::Checked ? items_[size_t(row - 1)].mxxm : QString();
}

// Gives one choice per item, in grid order. An unticked item yields a wholly empty choice, so what
// was typed beside it is dropped, but its place is kept so that the indexes still match the item
// rows.
std::vector<ItemChoice> ParticipantDialog::grid_choices() const {
    std::vector<ItemChoice> out;
    for (int r = 1; r <= int(items_.size()); ++r) {
        QTableWidgetItem* chosen = item_grid->item(r, kChosenColumn);
        if (!chosen || chosen->checkState() != Qt::Checked) {
            out.push_back({});
            continue;
        }
        auto text = [this, r](int c) { return item_grid->item(r, c) ? item_grid->item(r, c)->text() : QString(); };
        out.push_back({items_[size_t(r - 1)].mxxm, text(kRemarkColumn), text(kPartnerColumn)});
    }
    return out;
}

// ---- Saving ----

void ParticipantDialog::on_participant_save_clicked() {
    // A save fills this local result step by step. It reaches saved_ only after success, so a
    // half-filled one is discarded with the function.
    SavedParticipant out;
    out.mode = in_.mode;
    const QString message = is_new_participant(in_.mode) ? save_new(out) : save_existing(out);
    // The transaction lives inside the save function and has ended by now, so no lock is held
    // while the message waits to be closed. The dialog stays open with its input for another try.
    if (!message.isEmpty()) {
        ui::show_message(message == kSaveFailed ? ui::failure_message(g_db, kSaveFailed) : message, ui::Icon::None,
                         this);
        return;
    }
    if (is_new_participant(in_.mode)) {
        state.g_saved_chosen = out.chosen;
    } else {
        // The rows now carry the new number, so the key used to find them has to follow.
        state.g_stored_participant_number = out.person.sfzh;
    }
    // Set before accept() closes the dialog, and only after a save that was committed.
    saved_ = out;
    ui::show_message(is_new_participant(in_.mode) ? QStringLiteral("报名成功") : QStringLiteral("修改成功"),
                     ui::Icon::None, this);
    accept();
}

QString ParticipantDialog::save_new(SavedParticipant& out) {
    // For the own school the blanks are removed before storing. In the other modes the text is
    // stored as typed, blanks included.
    const bool own = is_own_school(in_.mode);
    const QString number = own ? without_blanks(number_edit->text()) : number_edit->text();
    const QString name = own ? without_blanks(name_edit->text()) : name_edit->text();
    const QString instructor = own ? without_blanks(instructor_edit->text()) : instructor_edit->text();
    // An all-blank number or name is no number or name, in either mode.
    if (without_blanks(number).isEmpty() || without_blanks(name).isEmpty() || school_box->text().isEmpty() ||
        group_box->text().isEmpty())
        return kIncompleteNew;

    // Read once, so that the checks, the insert and the result handed back all use the same
    // choices.
    const std::vector<ItemChoice> choices = grid_choices();
    QStringList codes;
    QStringList texts{number, name, instructor};
    for (const ItemChoice& c : choices)
        if (!c.mxxm.isEmpty()) {
            codes << c.mxxm;
            texts << c.xmpl << c.tzbz;
        }
    // Checks that need no database come before the transaction, so input refused here does not
    // take the category lock.
    if (QString refusal = db::gbk_refusal(texts); !refusal.isEmpty()) return refusal;
    if (QString refusal = column_refusal(number, name, instructor, choices); !refusal.isEmpty()) return refusal;

    db::Transaction transaction(g_db);
    if (!transaction.begin()) return kSaveFailed;
    // The lock has to come before the reads below, since they decide what may be written. A
    // missing category is treated like a failed statement.
    if (auto locked = lock_category(in_.category); !locked || !*locked) return kSaveFailed;
    // The cap was tested when the dialog opened; another client may have
    // added participants of the school since.
    db::Rows school = g_db.query(
        db::Statement("select coalesce(max(user3)+1,0) as n,count(distinct sfzh) as people from wq_xsbm "
                      "where yhm=? and lbdm=?",
                      {in_.school, in_.category}));
    // The query also gives the participant's place in registration order: 0 for the school's first
    // one, otherwise the highest user3 plus 1, so after 0, 1 and 4 comes 5. Gaps are not filled.
    if (!school.ok()) return kSaveFailed;
    // The new participant is not counted yet, so the cap refuses as soon as it is reached.
    if (school.integer("people") >= g_max_participants) return participant_cap_refusal(g_max_participants);
    auto rules = read_item_rules(in_.category, codes);
    if (!rules) return kSaveFailed;
    // This must stop the save before the insert, which would have no value groups and so no valid
    // SQL.
    if (codes.isEmpty()) return kNoItem;
    auto used = number_used(in_.category, number);
    if (!used) return kSaveFailed;
    if (*used) return kNumberUsed;
    qint64 counted = 0;
    for (const QString& c : codes)
        if (rules->count(c) && rules->at(c).counted) ++counted;
    // Only items marked as counted use up the maximum. With a maximum of 2, two counted items and
    // one uncounted item pass, and a third counted item is refused.
    if (counted > in_.context.g_category_max_items) return too_many_items(in_.context.g_category_max_items);

    std::optional<std::map<QString, qint64>> entry_counts;
    // The limit of entries per item is checked only when the own school registers. Otherwise a
    // null pointer is passed on, and only the birth dates are checked.
    if (own) {
        entry_counts = count_school_entries(in_.school, in_.category, codes);
        if (!entry_counts) return kSaveFailed;
    }
    const QDate birth = birth_date_box->value().date();
    if (QString failed = per_item_failure(codes, *rules, own ? &*entry_counts : nullptr, birth); !failed.isEmpty())
        return failed;

    out.person = {number, name, state.g_new_participant_sex, birth_date_box->value(),
                  db::Rows::to_integer(age_box->text()), in_.context.g_reg_group_code};
    // All rows of the participant get the same value, which the participant list relies on to show
    // one row per person.
    const qint64 user3 = school.integer("n");
    db::Statement insert(
        db::Sql("insert into wq_xsbm (yhm,xsxm,xb,sfzh,zb,csny,nl,lbdm,mxxm,xmpl,tzbz,fdy,user3) values ") +
        db::Sql::join(std::vector<db::Sql>(size_t(codes.size()), db::Sql("(?,?,?,?,?,?,?,?,?,?,?,?,?)")), ","));
    // Adds the 13 values of one row for each chosen item, in the order of the column list. Three
    // items give three groups and 39 values, and a change to the columns has to be made in all
    // three places: list, group and values.
    for (const ItemChoice& c : choices) {
        if (c.mxxm.isEmpty()) continue;
        for (const db::Value& v : db::Values{in_.school, name, out.person.xb, number, out.person.zb,
                                             date_value(out.person.csny), out.person.nl, in_.category, c.mxxm,
                                             c.xmpl, c.tzbz, instructor, user3})
            insert.bind(v);
    }
    db::Outcome inserted = g_db.execute(insert);
    // Each chosen item has to give one row. Any other number ends the save before the commit, so
    // no partial registration is kept.
    if (!inserted || inserted.affected_rows != codes.size()) return kSaveFailed;
    // Run inside the transaction, so the recount sees the new rows, and entries and counts are
    // committed together.
    auto counts = recount_entries(in_.school, in_.category);
    if (!counts || !transaction.commit()) return kSaveFailed;
    out.chosen = choices;
    out.csrs = counts->csrs;
    out.user6 = counts->user6;
    return {};
}

QString ParticipantDialog::save_existing(SavedParticipant& out) {
    const ParticipantDialogState& s = state;
    if (s.g_edited_participant_number.isEmpty() || s.g_edited_participant_name.isEmpty()) return kIncompleteChange;

    QStringList chosen_codes, new_codes, dropped_codes;
    QStringList texts{s.g_edited_participant_number, s.g_edited_participant_name, s.g_edited_instructor};
    // Sorts the items by comparing both lists. If A and B were loaded and B and C are chosen now,
    // chosen is B and C, new is C, and dropped is A. Only texts of chosen items are checked, as
    // the others are not stored.
    for (size_t j = 0; j < s.g_edited_chosen.size(); ++j) {
        const ItemChoice& was = s.g_loaded_chosen[j];
        const ItemChoice& now = s.g_edited_chosen[j];
        if (!now.mxxm.isEmpty()) {
            chosen_codes << now.mxxm;
            texts << now.xmpl << now.tzbz;
        }
        if (was.mxxm.isEmpty() && !now.mxxm.isEmpty()) new_codes << now.mxxm;
        if (!was.mxxm.isEmpty() && now.mxxm.isEmpty()) dropped_codes << was.mxxm;
    }
    if (QString refusal = db::gbk_refusal(texts); !refusal.isEmpty()) return refusal;
    if (QString refusal = column_refusal(s.g_edited_participant_number, s.g_edited_participant_name,
                                         s.g_edited_instructor, s.g_edited_chosen);
        !refusal.isEmpty())
        return refusal;

    db::Transaction transaction(g_db);
    if (!transaction.begin()) return kSaveFailed;
    if (auto locked = lock_category(in_.category); !locked || !*locked) return kSaveFailed;
    // The dropped items are read as well, because a refusal to drop one shows its name.
    auto rules = read_item_rules(in_.category, chosen_codes + dropped_codes);
    if (!rules) return kSaveFailed;
    if (chosen_codes.isEmpty()) return kNoItem;
    qint64 counted = 0;
    for (const QString& c : chosen_codes)
        if (rules->count(c) && rules->at(c).counted) ++counted;
    if (counted > in_.context.g_category_max_items) return too_many_items(in_.context.g_category_max_items);
    const bool renumbered = s.g_edited_participant_number != s.g_loaded_participant_number;
    // Asked only for a changed number. An unchanged one would find the participant's own rows and
    // be refused as already used.
    if (renumbered) {
        auto used = number_used(in_.category, s.g_edited_participant_number);
        if (!used) return kSaveFailed;
        if (*used) return kNumberUsed;
    }
    const QString stored = s.g_stored_participant_number;
    // One row is enough, as user3 is equal on all of them. It serves twice: rows of newly chosen
    // items take it over, so the participant keeps the place in the list, and finding none shows
    // that the participant is gone.
    db::Rows order = g_db.query(db::Statement("select user3 from wq_xsbm where yhm=? and lbdm=? and sfzh=? limit 1",
                                              {in_.school, in_.category, stored}));
    if (!order.ok()) return kSaveFailed;
    if (order.row_count() == 0) return kParticipantGone;

    std::optional<std::map<QString, qint64>> entry_counts;
    if (is_own_school(in_.mode)) {
        // Only newly chosen items are counted. An item the participant already holds is part of
        // its own count and would be refused once the item is full.
        entry_counts = count_school_entries(in_.school, in_.category, new_codes);
        if (!entry_counts) return kSaveFailed;
    }
    const QDate birth = birth_date_box->value().date();
    // For the same reason the birth-date rule applies to new items only. A changed birth date is
    // not tested against the items kept.
    if (QString failed = per_item_failure(new_codes, *rules, entry_counts ? &*entry_counts : nullptr, birth);
        !failed.isEmpty())
        return failed;

    // A new number would leave the participant's score rows behind: the
    // update renames only while there are none.
    db::Statement person("update wq_xsbm set sfzh=?,xsxm=?,xb=?,fdy=?,csny=?,nl=? where yhm=? and lbdm=? and sfzh=?",
                         {s.g_edited_participant_number, s.g_edited_participant_name, s.g_edited_participant_sex,
                          s.g_edited_instructor, date_value(s.g_edited_birth_date), s.g_edited_age, in_.school,
                          in_.category, stored});
    // The guard's values are bound after those of the where clause, just as its text is added at
    // the end. With the number unchanged it is left out, so a participant with scores can still
    // have name or birth date corrected.
    if (renumbered)
        person.add(" and not exists (select 1 from wq_cjb where wq_cjb.yhm=? and wq_cjb.lbdm=? and wq_cjb.sfzh=?)",
                   {in_.school, in_.category, stored});
    db::Outcome updated = g_db.execute(person);
    if (!updated) return kSaveFailed;
    // No row was updated. With the number unchanged that can only be put down to missing rows, but
    // with a new number the guard may have held the update back, so the scores are counted to
    // choose the message.
    if (updated.affected_rows < 1) {
        if (!renumbered) return kParticipantGone;
        db::Rows scores = g_db.query(db::Statement(
            "select count(*) as n from wq_cjb where yhm=? and lbdm=? and sfzh=?", {in_.school, in_.category, stored}));
        if (!scores.ok()) return kSaveFailed;
        return scores.integer("n") > 0 ? kNumberHasScores : kParticipantGone;
    }
    // From here on the rows carry the new number, also within this transaction. The statements
    // below have to use it and not the stored one.
    const QString number = s.g_edited_participant_number;
    const qint64 user3 = order.integer("user3");

    if (!dropped_codes.isEmpty()) {
        // Deletes the dropped items in one statement, leaving out those with a score. The scores
        // are matched per item, so a score in one item does not keep another from being dropped.
        db::Statement drop(db::Sql("delete from wq_xsbm where yhm=? and lbdm=? and sfzh=? and mxxm in (") +
                               placeholders(size_t(dropped_codes.size())) +
                               ") and not exists (select 1 from wq_cjb where wq_cjb.yhm=wq_xsbm.yhm and "
                               "wq_cjb.lbdm=wq_xsbm.lbdm and wq_cjb.sfzh=wq_xsbm.sfzh and wq_cjb.mxxm=wq_xsbm.mxxm)",
                           {in_.school, in_.category, number});
        for (const QString& c : dropped_codes) drop.bind(c);
        db::Outcome dropped = g_db.execute(drop);
        if (!dropped) return kSaveFailed;
        // Fewer rows went than were asked for. The items with scores are looked up, and the one
        // with the lowest code is named. Returning here gives up the whole save, including the
        // person data already updated above.
        if (dropped.affected_rows != dropped_codes.size()) {
            db::Statement scored(db::Sql("select mxxm from wq_cjb where yhm=? and lbdm=? and sfzh=? and mxxm in (") +
                                     placeholders(size_t(dropped_codes.size())) + ") order by mxxm",
                                 {in_.school, in_.category, number});
            for (const QString& c : dropped_codes) scored.bind(c);
            db::Rows rows = g_db.query(scored);
            if (!rows.ok()) return kSaveFailed;
            if (rows.row_count() == 0) return kParticipantGone;
            const QString code = rows.text("mxxm");
            const QString item_name = rules->count(code) ? rules->at(code).xmmc : QString();
            return code + "." + item_name + QStringLiteral(",该项目已存在成绩数据,不得取消!");
        }
    }
    if (!new_codes.isEmpty()) {
        db::Statement insert(
            db::Sql("insert into wq_xsbm (yhm,xsxm,xb,sfzh,zb,csny,nl,lbdm,mxxm,xmpl,tzbz,fdy,user3) values ") +
            db::Sql::join(std::vector<db::Sql>(size_t(new_codes.size()), db::Sql("(?,?,?,?,?,?,?,?,?,?,?,?,?)")),
                          ","));
        for (size_t j = 0; j < s.g_edited_chosen.size(); ++j) {
            const ItemChoice& now = s.g_edited_chosen[j];
            // The same test that filled new_codes, so the number of rows bound matches the number
            // of value groups in the statement.
            if (!s.g_loaded_chosen[j].mxxm.isEmpty() || now.mxxm.isEmpty()) continue;
            for (const db::Value& v : db::Values{in_.school, s.g_edited_participant_name, s.g_edited_participant_sex,
                                                 number, in_.context.g_reg_group_code,
                                                 date_value(s.g_edited_birth_date), s.g_edited_age, in_.category,
                                                 now.mxxm, now.xmpl, now.tzbz, s.g_edited_instructor, user3})
                insert.bind(v);
        }
        db::Outcome inserted = g_db.execute(insert);
        if (!inserted || inserted.affected_rows != new_codes.size()) return kSaveFailed;
    }
    for (size_t j = 0; j < s.g_edited_chosen.size(); ++j) {
        const ItemChoice& was = s.g_loaded_chosen[j];
        const ItemChoice& now = s.g_edited_chosen[j];
        // Leaves only items that were entered before, are still chosen and have a changed remark
        // or partner text. New and dropped items have been dealt with above.
        if (was.mxxm.isEmpty() || was.mxxm != now.mxxm || (was.xmpl == now.xmpl && was.tzbz == now.tzbz)) continue;
        db::Outcome changed = g_db.execute(
            db::Statement("update wq_xsbm set xmpl=?,tzbz=? where yhm=? and lbdm=? and sfzh=? and mxxm=?",
                          {now.xmpl, now.tzbz, in_.school, in_.category, number, now.mxxm}));
        if (!changed) return kSaveFailed;
        if (changed.affected_rows < 1) return kParticipantGone;
    }
    // Comes after the delete and the insert, so the counts take in both.
    auto counts = recount_entries(in_.school, in_.category);
    if (!counts || !transaction.commit()) return kSaveFailed;

    out.person = {number, s.g_edited_participant_name, s.g_edited_participant_sex, s.g_edited_birth_date,
                  s.g_edited_age, in_.context.g_reg_group_code};
    // The loaded choices go out beside the new ones, because write_saved_participant compares the
    // two to find the cells to change.
    out.loaded = s.g_loaded_chosen;
    out.chosen = s.g_edited_chosen;
    out.csrs = counts->csrs;
    out.user6 = counts->user6;
    return {};
}

}  // namespace registration

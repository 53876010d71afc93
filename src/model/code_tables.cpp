/*
 * Holds the fixed code tables and the lookups between code, text and list position. CodeTable
 * searches its entries from front to back, and the namespaces below wrap one table each with the
 * rules of that code. Tables are function-local statics, built on first use and handed out by
 * reference, so references to them stay valid for the rest of the run. Failed lookups give empty
 * text, 0 or -1, and the wrappers pass these results through one another.
 */
#include "model/code_tables.h"

#include <algorithm>

namespace model {

QStringList CodeTable::texts() const {
    QStringList out;
    for (const CodeEntry& e : entries_) out << e.text;
    return out;
}

QString CodeTable::text_of(qint64 code) const {
    int p = position_of(code);
    return p < 0 ? QString() : entries_[size_t(p)].text;
}

// The comparison is exact, including case and spaces. If two entries shared a text, the first
// one's code would be returned.
qint64 CodeTable::code_of(const QString& text) const {
    for (const CodeEntry& e : entries_)
        if (e.text == text) return e.code;
    return 0;
}

int CodeTable::position_of(qint64 code) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].code == code) return int(i);
    return -1;
}

// Checks both ends of the range before indexing, so the -1 of a failed position_of gives 0 here.
qint64 CodeTable::code_at(int position) const {
    return position >= 0 && position < size() ? entries_[size_t(position)].code : 0;
}

namespace group_code {

// Each code is a separate power of two, so that codes can be combined with OR. 中学 has its own bit
// 8 and is not the sum of 初中 (2) and 高中 (4).
const CodeTable& table() {
    static const CodeTable t{
        {1, QStringLiteral("小学")},   {2, QStringLiteral("初中")},   {4, QStringLiteral("高中")},
        {8, QStringLiteral("中学")},   {16, QStringLiteral("幼儿")},  {32, QStringLiteral("青少年")},
        {64, QStringLiteral("教师")},  {128, QStringLiteral("少年")}, {256, QStringLiteral("青年")},
    };
    return t;
}

QString name_of(qint64 code) { return table().text_of(code); }

// A combined value is no entry of the table either: 3 gives "3", not the names for 1 and 2.
QString name_or_digits(qint64 code) {
    const QString name = name_of(code);
    return name.isEmpty() ? QString::number(code) : name;
}
qint64 code_of(const QString& name) { return table().code_of(name); }

}  // namespace group_code

namespace applicable_groups {

// The values 1 to 31 are all combinations of the five lowest group bits. Above them only the
// listed values count: 96 is 32 + 64 and 448 is 64 + 128 + 256, while 33 and 384 are not
// recognised.
const std::vector<qint64>& recognised_values() {
    static const std::vector<qint64> values = [] {
        std::vector<qint64> v;
        for (qint64 i = 1; i <= 31; ++i) v.push_back(i);
        for (qint64 i : {32, 64, 96, 128, 192, 256, 320, 448}) v.push_back(i);
        return v;
    }();
    return values;
}

bool is_recognised(qint64 value) {
    const auto& v = recognised_values();
    return std::find(v.begin(), v.end(), value) != v.end();
}

// The table lookup makes sure that group is one single known bit; without it a group of 3 would
// match any value holding 1 or 2. For example, value 6 contains group 2 but not 8, and value 33
// contains no group because it is not recognised.
bool contains_group(qint64 value, qint64 group) {
    return group_code::table().position_of(group) >= 0 && is_recognised(value) && (value & group) != 0;
}

}  // namespace applicable_groups

namespace user_type {

const CodeTable& table() {
    static const CodeTable t{
        {1, QStringLiteral("单位用户")},
        {2, QStringLiteral("裁判用户")},
        {3, QStringLiteral("超级用户")},
    };
    return t;
}

QStringList account_form_names() {
    QStringList names = table().texts();
    // Relies on the school user being the first entry. texts() returns a fresh list, so the table
    // keeps its own name.
    names[0] = QStringLiteral("学校用户");
    return names;
}

namespace {
// The table's number for a code text; 0 unless the text is exactly a code.
qint64 number_of(const QString& code) {
    // Compares texts instead of parsing the number, so "01" or " 1" is not taken for code 1.
    for (const CodeEntry& e : table().entries())
        if (code == QString::number(e.code)) return e.code;
    return 0;
}
}  // namespace

QString name_of(const QString& code) { return table().text_of(number_of(code)); }

QString code_at_position(int position) {
    qint64 code = table().code_at(position);
    // Code 0 means the position was outside the table; it must not turn into the text "0".
    return code ? QString::number(code) : QString();
}

// Unknown text becomes 0, which no entry uses, so the result is -1.
int position_of(const QString& code) { return table().position_of(number_of(code)); }

}  // namespace user_type

namespace award_level {

const CodeTable& table() {
    static const CodeTable t{
        {1, QStringLiteral("一等奖")},
        {2, QStringLiteral("二等奖")},
        {3, QStringLiteral("三等奖")},
    };
    return t;
}

QString name_of(qint64 level) { return table().text_of(level); }
qint64 level_of(const QString& name) { return table().code_of(name); }

}  // namespace award_level

namespace ranking_scope {
// Each text starts with its own code, here and in the next two tables, so a changed code needs its
// text changed too.
const CodeTable& table() {
    static const CodeTable t{
        {1, QStringLiteral("1.按所有")},
        {2, QStringLiteral("2.按定点单位")},
        {3, QStringLiteral("3.按学校")},
    };
    return t;
}
}  // namespace ranking_scope

namespace ranking_partition {
const CodeTable& table() {
    static const CodeTable t{
        {1, QStringLiteral("1.按组别>性别")},
        {2, QStringLiteral("2.按组别")},
        {3, QStringLiteral("3.按性别")},
    };
    return t;
}
}  // namespace ranking_partition

namespace score_entry_mode {
const CodeTable& table() {
    static const CodeTable t{
        {1, QStringLiteral("1.手动录入")},
        {2, QStringLiteral("2.现场录入")},
        {3, QStringLiteral("3.两种皆可")},
    };
    return t;
}
}  // namespace score_entry_mode

namespace entry_sort_order {

// The list order matters: order_by_at picks by index, and kCustomPosition (5) must stay the index
// of the custom order. The first five clauses share their two leading sort columns and differ only
// after them.
const std::vector<EntrySortOrder>& all() {
    static const std::vector<EntrySortOrder> orders{
        {QStringLiteral("1、组别/单位/性别/参赛编号"),
         "order by wq_bmxxb.mxlb,wq_xsbm.mxxm,wq_xsbm.zb,wq_bmxxb.xx,wq_xsbm.xb,wq_xsbm.sfzh"},
        {QStringLiteral("2、单位/性别/参赛编号"), "order by wq_bmxxb.mxlb,wq_xsbm.mxxm,wq_bmxxb.xx,wq_xsbm.xb,wq_xsbm.sfzh"},
        {QStringLiteral("3、性别/单位/参赛编号"), "order by wq_bmxxb.mxlb,wq_xsbm.mxxm,wq_xsbm.xb,wq_bmxxb.xx,wq_xsbm.sfzh"},
        {QStringLiteral("4、单位/参赛编号"), "order by wq_bmxxb.mxlb,wq_xsbm.mxxm,wq_bmxxb.xx,wq_xsbm.sfzh"},
        {QStringLiteral("5、参赛编号"), "order by wq_bmxxb.mxlb,wq_xsbm.mxxm,wq_xsbm.sfzh"},
        {QStringLiteral("6、自定义"), "order by wq_xsbm.user4"},
    };
    return orders;
}

QStringList texts() {
    QStringList out;
    for (const EntrySortOrder& o : all()) out << o.text;
    return out;
}

const db::Sql& order_by_at(int position) {
    const auto& orders = all();
    // Any position outside the list, such as the -1 of a combo box without a selection, falls back
    // to the first order.
    if (position < 0 || position >= int(orders.size())) position = 0;
    return orders[size_t(position)].order_by;
}

}  // namespace entry_sort_order

}  // namespace model

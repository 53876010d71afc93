#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

// The fixed code tables of the competition data: each code with the text the
// program shows for it, in the order the program lists them.

namespace model {

struct CodeEntry {
    qint64 code = 0;
    QString text;
};

class CodeTable {
public:
    CodeTable(std::initializer_list<CodeEntry> entries) : entries_(entries) {}

    const std::vector<CodeEntry>& entries() const { return entries_; }
    int size() const { return int(entries_.size()); }
    QStringList texts() const;

    // Empty text for a code that is not in the table.
    QString text_of(qint64 code) const;
    // 0 for a text that is not in the table (no table uses 0 as a code).
    qint64 code_of(const QString& text) const;
    // Position in list order; -1 when the code is not in the table.
    int position_of(qint64 code) const;
    // 0 when the position lies outside the table.
    qint64 code_at(int position) const;

private:
    std::vector<CodeEntry> entries_;
};

// GroupCode (zb): one bit per group.
namespace group_code {
const CodeTable& table();
QString name_of(qint64 code);
// The group's name, or its digits when the table has no such group: a code
// outside the nine groups shows as stored.
QString name_or_digits(qint64 code);
qint64 code_of(const QString& name);
}  // namespace group_code

// ApplicableGroups (xmdyzb): the OR of the group bits an item is open to;
// only the values of recognised_values() mean anything.
namespace applicable_groups {
const std::vector<qint64>& recognised_values();
bool is_recognised(qint64 value);
// An item with this value is open to the group: the value is recognised and
// holds the group's bit.
bool contains_group(qint64 value, qint64 group);
}  // namespace applicable_groups

// UserType (yhlx): a text code; the code is the combo position plus one.
namespace user_type {
inline const QString kSchool = QStringLiteral("1");
inline const QString kJudge = QStringLiteral("2");
inline const QString kSuper = QStringLiteral("3");
// "单位用户", "裁判用户", "超级用户".
const CodeTable& table();
// The account form names the school user "学校用户".
QStringList account_form_names();
QString name_of(const QString& code);
// The code of a combo position ("1" for 0); empty outside the table.
QString code_at_position(int position);
// -1 for a text that is no user type.
int position_of(const QString& code);
}  // namespace user_type

// YesNo: text flags.
namespace yes_no {
inline const QString kYes = QStringLiteral("Y");
inline const QString kNo = QStringLiteral("N");
inline QString from_bool(bool yes) { return yes ? kYes : kNo; }
inline bool is_yes(const QString& flag) { return flag == kYes; }
}  // namespace yes_no

// Sex (xb).
namespace sex {
inline const QString kMale = QStringLiteral("男");
inline const QString kFemale = QStringLiteral("女");
inline QStringList names() { return {kMale, kFemale}; }
}  // namespace sex

// AwardLevel (jjh/jjm, ttjjh/ttjj): 1..3; 0 or empty for none.
namespace award_level {
const CodeTable& table();
// Empty text for 0 and every other number outside 1..3.
QString name_of(qint64 level);
// 0 for empty text and every other text that names no award.
qint64 level_of(const QString& name);
}  // namespace award_level

// RankingScope (pmfs1): 1 "1.按所有", 2 "2.按定点单位", 3 "3.按学校".
namespace ranking_scope {
const CodeTable& table();
}

// RankingPartition (pmfs2): 1 "1.按组别>性别", 2 "2.按组别", 3 "3.按性别".
namespace ranking_partition {
const CodeTable& table();
}

// ScoreEntryMode (lrfs): 1 "1.手动录入", 2 "2.现场录入", 3 "3.两种皆可".
namespace score_entry_mode {
const CodeTable& table();
}

// EntrySortOrder: the six orders of the entry lists (score entry, check-in
// sheet, score record sheet), each with its ORDER BY clause. The ORDER BY
// clauses come from this table only.
struct EntrySortOrder {
    QString text;
    db::Sql order_by;
};

namespace entry_sort_order {
const std::vector<EntrySortOrder>& all();
QStringList texts();
// The ORDER BY clause of a combo position; the first order's outside the table.
const db::Sql& order_by_at(int position);
// The sixth order, by the custom positions user4; it is refused while a
// listed entry has no custom position (0), with kCustomOrderNotSetMessage.
inline constexpr int kCustomPosition = 5;
inline const QString kCustomOrderNotSetMessage = QStringLiteral("此项目当前未设置自定义序，请选其它排序方式！");
}  // namespace entry_sort_order

}  // namespace model

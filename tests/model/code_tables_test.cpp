/*
 * Pins the fixed tables that link stored codes, display texts and combo positions. The lookups are
 * tried with listed values and with values just outside them, which must give an empty text, 0 or
 * -1 and never a near match; only the sort orders fall back to a usable entry. Group codes are
 * single bits, so the applicable-groups tests read a sum of them as a set of groups, though only
 * certain sums count.
 */
#include "model/code_tables.h"

#include <gtest/gtest.h>

#include <set>

using namespace model;

TEST(GroupCode, FixedOrderAndLookupsBothWays) {
    // Each code is a power of two, which lets several groups be added into one number without
    // ambiguity. The sequence matters as well, since the entries are compared index by index.
    const std::pair<qint64, const char*> expected[] = {
        {1, "小学"}, {2, "初中"}, {4, "高中"}, {8, "中学"}, {16, "幼儿"},
        {32, "青少年"}, {64, "教师"}, {128, "少年"}, {256, "青年"},
    };
    const auto& entries = group_code::table().entries();
    // Stops here on a mismatch, as the loop would otherwise index past the end of expected.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].code, expected[i].first);
        EXPECT_EQ(entries[i].text, QString::fromUtf8(expected[i].second));
        EXPECT_EQ(group_code::name_of(expected[i].first), QString::fromUtf8(expected[i].second));
        EXPECT_EQ(group_code::code_of(QString::fromUtf8(expected[i].second)), expected[i].first);
    }
    // Not single groups, and texts that name none.
    for (qint64 code : {0, 3, 96, 512, -1}) EXPECT_EQ(group_code::name_of(code), QString()) << code;
    // 0 means that no group has this name. The trailing blank in "小学 " and the lone "少" show that
    // texts are neither trimmed nor matched in part.
    for (const char* name : {"全部", "", "小学 ", "少"}) EXPECT_EQ(group_code::code_of(QString::fromUtf8(name)), 0) << name;
}

TEST(ApplicableGroups, OnlyTheListedValuesAreRecognised) {
    std::set<qint64> expected;
    // Every non-empty combination of the first five groups: 1 + 2 + 4 + 8 + 16 = 31.
    for (qint64 v = 1; v <= 31; ++v) expected.insert(v);
    // The upper four groups combine only in these ways, such as 96 = 32 + 64 and 448 = 64 + 128 +
    // 256, and never with the first five. 160 = 32 + 128 is not among them.
    for (qint64 v : {32, 64, 96, 128, 192, 256, 320, 448}) expected.insert(v);
    const auto& values = applicable_groups::recognised_values();
    // Comparing as sets ignores the order of the list and any value repeated in it.
    EXPECT_EQ(std::set<qint64>(values.begin(), values.end()), expected);
    // Checks the predicate apart from the list, over a range that takes in negative numbers, zero
    // and values beyond the largest sum, 448.
    for (qint64 v = -2; v <= 520; ++v) EXPECT_EQ(applicable_groups::is_recognised(v), expected.count(v) == 1) << v;
}

// 448 is 64 + 128 + 256, so it contains 64 but not 32. 33 has the bits 1 and 32 set and still
// contains neither, because the value as a whole must be recognised first.
TEST(ApplicableGroups, ContainsAGroupOnlyWhenRecognisedAndTheBitIsSet) {
    struct Case {
        qint64 value, group;
        bool open;
    } cases[] = {
        {3, 1, true},    {3, 2, true},     {3, 4, false},   {31, 16, true},  {31, 32, false},
        {96, 32, true},  {96, 64, true},   {96, 128, false}, {448, 64, true}, {448, 128, true},
        {448, 256, true}, {448, 32, false}, {320, 256, true}, {192, 64, true},
        // The bit is set but the value is not one of the recognised ones.
        {33, 1, false},  {33, 32, false},  {511, 1, false}, {160, 128, false},
        // A group argument that is not a single group code.
        {7, 3, false},   {7, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applicable_groups::contains_group(c.value, c.group), c.open) << c.value << " / " << c.group;
}

TEST(UserType, CodeIsComboPositionPlusOne) {
    const char* names[] = {"单位用户", "裁判用户", "超级用户"};
    for (int pos = 0; pos < 3; ++pos) {
        // The code is a text, not a number: position 0 gives "1".
        QString code = user_type::code_at_position(pos);
        EXPECT_EQ(code, QString::number(pos + 1));
        EXPECT_EQ(user_type::position_of(code), pos);
        EXPECT_EQ(user_type::name_of(code), QString::fromUtf8(names[pos]));
    }
    EXPECT_EQ(user_type::kSchool, "1");
    EXPECT_EQ(user_type::kJudge, "2");
    EXPECT_EQ(user_type::kSuper, "3");
    // The account form calls the first type 学校用户 where name_of says 单位用户, so the two lists of
    // names cannot be merged.
    EXPECT_EQ(user_type::account_form_names(),
              QStringList({QString::fromUtf8("学校用户"), QString::fromUtf8("裁判用户"), QString::fromUtf8("超级用户")}));
    // Stored texts that are not exactly a code are no user type.
    for (const char* code : {"", "0", "4", "01", " 1", "1 ", "１"}) {
        // The whole text has to match. Reading it as a number would let "01" or " 1" pass for code
        // 1.
        EXPECT_EQ(user_type::position_of(QString::fromUtf8(code)), -1) << code;
        EXPECT_EQ(user_type::name_of(QString::fromUtf8(code)), QString()) << code;
    }
    EXPECT_EQ(user_type::code_at_position(-1), QString());
    EXPECT_EQ(user_type::code_at_position(3), QString());
}

// Levels 0 and 4 both have an empty name, and an empty name reads back as 0, so only levels 1 to 3
// survive the way there and back.
TEST(AwardLevel, NoneIsZeroOrEmpty) {
    const char* names[] = {"", "一等奖", "二等奖", "三等奖", ""};
    for (qint64 level = 0; level <= 4; ++level) EXPECT_EQ(award_level::name_of(level), QString::fromUtf8(names[level]));
    EXPECT_EQ(award_level::level_of(QString::fromUtf8("二等奖")), 2);
    EXPECT_EQ(award_level::level_of(""), 0);
    // An unknown award name gives the same 0 as no award; a caller cannot tell the two apart.
    EXPECT_EQ(award_level::level_of(QString::fromUtf8("优秀奖")), 0);
}

TEST(NumberedCodeTables, ComboTextLeadsWithItsCode) {
    for (const CodeTable* t : {&ranking_scope::table(), &ranking_partition::table(), &score_entry_mode::table()}) {
        ASSERT_EQ(t->size(), 3);
        for (int pos = 0; pos < 3; ++pos) {
            qint64 code = t->code_at(pos);
            EXPECT_EQ(code, pos + 1);
            EXPECT_TRUE(t->text_of(code).startsWith(QString::number(code) + ".")) << t->text_of(code).toStdString();
            // The lookup takes the full combo text, number and dot included.
            EXPECT_EQ(t->code_of(t->text_of(code)), code);
        }
        EXPECT_EQ(t->text_of(0), QString());
        // Position 3 is the first one past the end. It gives 0, which has no text either, as the
        // line above shows.
        EXPECT_EQ(t->code_at(3), 0);
    }
    EXPECT_EQ(ranking_partition::table().text_of(1), QString::fromUtf8("1.按组别>性别"));
}

TEST(EntrySortOrder, SixOrdersTheLastByCustomPosition) {
    ASSERT_EQ(entry_sort_order::all().size(), 6u);
    EXPECT_EQ(entry_sort_order::texts().first(), QString::fromUtf8("1、组别/单位/性别/参赛编号"));
    EXPECT_EQ(entry_sort_order::texts().at(entry_sort_order::kCustomPosition), QString::fromUtf8("6、自定义"));
    // The custom order sorts by this column alone, without the item grouping and the participant
    // number of the other five.
    EXPECT_EQ(entry_sort_order::order_by_at(entry_sort_order::kCustomPosition).text(), "order by wq_xsbm.user4");
    // The first five keep the entries of one item together, then break ties
    // by participant number.
    for (int pos = 0; pos < entry_sort_order::kCustomPosition; ++pos) {
        QString order = entry_sort_order::order_by_at(pos).text();
        EXPECT_TRUE(order.startsWith("order by wq_bmxxb.mxlb,wq_xsbm.mxxm,")) << order.toStdString();
        EXPECT_TRUE(order.endsWith(",wq_xsbm.sfzh")) << order.toStdString();
    }
    // A position outside the combo falls back to the first order.
    EXPECT_EQ(entry_sort_order::order_by_at(-1).text(), entry_sort_order::order_by_at(0).text());
    // 6 is the first position past the end.
    EXPECT_EQ(entry_sort_order::order_by_at(6).text(), entry_sort_order::order_by_at(0).text());
}

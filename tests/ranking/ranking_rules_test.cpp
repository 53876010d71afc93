// The ranking rules without a database: ranks with ties, the three award
// rules and their choice, the categories that always use percentages, team
// members and team awards.

#include "ranking/ranking_rules.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using namespace ranking;

namespace {

RankingSettings settings(float p1, float p2, float p3, const char* category = "A", int scope = 1, int partition = 1) {
    RankingSettings s;
    s.category = QString::fromLatin1(category);
    s.scope = scope;
    s.partition = partition;
    s.key_count = 1;
    s.percent1 = p1;
    s.percent2 = p2;
    s.percent3 = p3;
    return s;
}

// One list of records with the given first composite scores, in order.
std::vector<RankingRecord> list_of(const std::vector<double>& values, qint64 list = 1) {
    std::vector<RankingRecord> out;
    for (double v : values) {
        RankingRecord r;
        r.list = list;
        r.keys[0] = v;
        out.push_back(r);
    }
    return out;
}

// n records with distinct scores n, n-1, ..., 1.
std::vector<RankingRecord> distinct(int n) {
    std::vector<double> values;
    for (int i = n; i >= 1; --i) values.push_back(i);
    return list_of(values);
}

std::vector<int> levels(const std::vector<RankAward>& ranked) {
    std::vector<int> out;
    for (const RankAward& a : ranked) out.push_back(a.level);
    return out;
}

std::vector<int> ranks(const std::vector<RankAward>& ranked) {
    std::vector<int> out;
    for (const RankAward& a : ranked) out.push_back(a.rank);
    return out;
}

// Levels of ranks 1..n: `first` ranks of level 1, then `second` of 2, then
// `third` of 3, the rest none.
std::vector<int> runs(int n, int first, int second, int third) {
    std::vector<int> out;
    for (int r = 1; r <= n; ++r)
        out.push_back(r <= first ? 1 : r <= first + second ? 2 : r <= first + second + third ? 3 : 0);
    return out;
}

}  // namespace

TEST(RoundHalfUp, HalvesGoUp) {
    EXPECT_EQ(round_half_up(0.5), 1);
    EXPECT_EQ(round_half_up(1.5), 2);
    EXPECT_EQ(round_half_up(2.5), 3);  // not the even 2
    EXPECT_EQ(round_half_up(2.4999), 2);
    EXPECT_EQ(round_half_up(0.0), 0);
}

TEST(RankRecords, AwardsByListSizeAndPercentages) {
    struct Case {
        const char* name;
        int n;
        float p1, p2, p3;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Small lists (n <= 8, fewer than 8 percentage places): the last
        // rank never gets an award.
        {"1", 1, 10, 30, 60, {0}},
        {"2", 2, 10, 30, 60, {2, 0}},
        {"3", 3, 10, 30, 60, {2, 3, 0}},
        {"4", 4, 10, 30, 60, {1, 2, 3, 0}},
        {"5", 5, 10, 30, 60, {1, 2, 3, 3, 0}},
        {"6", 6, 10, 30, 60, {1, 2, 2, 3, 3, 0}},
        {"7", 7, 10, 30, 60, {1, 2, 2, 3, 3, 3, 0}},
        {"8", 8, 10, 30, 60, runs(8, 1, 3, 3)},
        // Nine and more below 8 percentage places: the eight-place rule.
        {"9", 9, 10, 30, 60, runs(9, 1, 3, 4)},
        {"20 at 10/30/60: 12 places, percentages", 20, 10, 30, 60, runs(20, 2, 4, 6)},
        {"20 at 10/20/30: 6 places, eight places", 20, 10, 20, 30, runs(20, 1, 3, 4)},
        // 25 x 30 / 100 = 7.5 rounds up to 8: percentages, 2.5 giving 3.
        {"25 at 10/20/30", 25, 10, 20, 30, runs(25, 3, 2, 3)},
        {"23 at 10/20/30: 6.9 gives 7", 23, 10, 20, 30, runs(23, 1, 3, 4)},
        {"7 at 0/0/100: 7 places, small list", 7, 0, 0, 100, {1, 2, 2, 3, 3, 3, 0}},
        {"8 at 0/0/100: 8 places, percentages", 8, 0, 0, 100, runs(8, 0, 0, 8)},
        {"9 at 0/0/100", 9, 0, 0, 100, runs(9, 0, 0, 9)},
        {"20 at 15/40/70", 20, 15, 40, 70, runs(20, 3, 5, 6)},
        {"23 at 15/40/70: 3.45, 9.2, 16.1", 23, 15, 40, 70, runs(23, 3, 6, 7)},
        {"25 at 15/40/70: 3.75, 10, 17.5", 25, 15, 40, 70, runs(25, 4, 6, 8)},
        {"20 with no percentages", 20, 0, 0, 0, runs(20, 1, 3, 4)},
        // 500 x 0.3 / 100: the stored 4-byte 0.3 is a little above 0.3, so
        // the share is 1.5000000x and rounds to 2 (a double 0.3 gives 1).
        {"500 at 0.3/30/60", 500, 0.3f, 30, 60, runs(500, 2, 148, 150)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(levels(rank_records(distinct(c.n), settings(c.p1, c.p2, c.p3))), c.expected) << c.name;
}

TEST(RankRecords, TiesShareTheRankAndItsAward) {
    struct Case {
        const char* name;
        std::vector<double> values;
        std::vector<int> ranks;
        std::vector<int> levels;  // at 10/30/60; empty: not checked
    };
    const Case cases[] = {
        {"one tie", {9.0, 8.5, 8.5, 8.0}, {1, 2, 2, 4}, {1, 2, 2, 0}},
        {"a run carries its first rank", {9, 8, 8, 8, 7}, {1, 2, 2, 2, 5}, {}},
        {"all equal, all 0", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
        // Equal as 4-byte reals: differences beyond single precision vanish.
        {"float32 tie", {9.5, 9.50000001, 9.501}, {1, 1, 3}, {}},
        {"no tolerance", {1.0, 1.0 - 1e-6}, {1, 2}, {}},
        // 20 records at 10/30/60: c1 = 2, c2 = 6, c3 = 12. Ranks 1, 2, 2 are
        // all first prizes; two tied at rank 6 both second; 12, 12 third.
        {"ties across the cut-offs",
         {20, 19, 19, 17, 16, 15, 15, 13, 12, 11, 10, 9, 9, 7, 6, 5, 4, 3, 2, 1},
         {1, 2, 2, 4, 5, 6, 6, 8, 9, 10, 11, 12, 12, 14, 15, 16, 17, 18, 19, 20},
         {1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto ranked = rank_records(list_of(c.values), settings(10, 30, 60));
        EXPECT_EQ(ranks(ranked), c.ranks) << c.name;
        if (!c.levels.empty()) { EXPECT_EQ(levels(ranked), c.levels) << c.name; }
    }
}

TEST(RankRecords, TiesCompareTheFirstKeyCountScoresFromCj11) {
    std::vector<RankingRecord> records = list_of({5, 5, 5});
    records[0].keys[1] = 2;
    records[1].keys[1] = 1;
    records[2].keys[1] = 1;
    records[2].keys[2] = 7;  // beyond the key count: no part in the tie
    RankingSettings s = settings(10, 30, 60);
    EXPECT_EQ(ranks(rank_records(records, s)), (std::vector<int>{1, 1, 1}));
    s.key_count = 2;
    EXPECT_EQ(ranks(rank_records(records, s)), (std::vector<int>{1, 2, 2}));
    s.key_count = 3;
    EXPECT_EQ(ranks(rank_records(records, s)), (std::vector<int>{1, 2, 3}));
}

TEST(RankRecords, EachListOnItsOwnAndRecordsInNoListUntouched) {
    // List 1 of two, list 2 of one whose first value equals list 1's last,
    // a record in no list between them.
    std::vector<RankingRecord> records = list_of({9, 8}, 1);
    records.push_back(list_of({8}, 0)[0]);
    records.push_back(list_of({8}, 2)[0]);
    const auto ranked = rank_records(records, settings(10, 30, 60));
    EXPECT_EQ(ranked, (std::vector<RankAward>{{1, 2}, {2, 0}, {0, 0}, {1, 0}}));
}

TEST(RankRecords, NothingRankedOutsideTheKnownScopesPartitionsAndKeyCounts) {
    struct Case {
        int scope, partition, keys;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{4, 1, 1}, Case{1, 0, 1}, Case{1, 4, 1}, Case{1, 1, 0}, Case{1, 1, 7}}) {
        RankingSettings s = settings(10, 30, 60, "A", c.scope, c.partition);
        s.key_count = c.keys;
        EXPECT_EQ(ranks(rank_records(distinct(3), s)), (std::vector<int>{0, 0, 0}))
            << c.scope << " " << c.partition << " " << c.keys;
    }
}

TEST(RankRecords, SomeCategoriesAlwaysUsePercentagesUnderTheirScopeAndPartition) {
    // scope, partition -> the two codes that use percentages there
    struct Case {
        int scope, partition;
        QStringList codes;
    };
    const Case cases[] = {
        {1, 1, {"R", "U"}},   {1, 2, {"R", "U"}},   {1, 3, {"R", "U"}},
        {2, 1, {"R", "U"}},   {2, 2, {"R", "U"}},   {2, 3, {"AH", "AI"}},
        {3, 1, {"AH", "AI"}}, {3, 2, {"AH", "AI"}}, {3, 3, {"AH", "AI"}},
    };
    for (const Case& c : cases)
        for (const char* code : {"R", "U", "AH", "AI", "A", "r"})
            EXPECT_EQ(is_percentage_category(code, c.scope, c.partition), c.codes.contains(code))
                << code << " " << c.scope << " " << c.partition;

    // "R" in a list of 5 at 10/30/60: 3 places, yet percentages: c1 =
    // round(0.5) = 1, c2 = round(1.5) = 2, c3 = 3. Under scope 3 the small
    // list rule.
    EXPECT_EQ(levels(rank_records(distinct(5), settings(10, 30, 60, "R", 1, 2))), (std::vector<int>{1, 2, 3, 0, 0}));
    EXPECT_EQ(levels(rank_records(distinct(5), settings(10, 30, 60, "R", 3, 2))), (std::vector<int>{1, 2, 3, 3, 0}));
    EXPECT_EQ(levels(rank_records(distinct(5), settings(10, 30, 60, "AI", 2, 3))), (std::vector<int>{1, 2, 3, 0, 0}));
    // Without percentages an exception category awards nothing.
    EXPECT_EQ(levels(rank_records(distinct(5), settings(0, 0, 0, "U", 1, 1))), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST(TeamPositions, MixedTeamsTakeTheirFirstMembersTeamsPerSexTheirFirstOfEachSex) {
    struct Case {
        const char* name;
        std::vector<TeamCandidate> candidates;
        int mixed, boys, girls;
        std::vector<int> positions;
    };
    const TeamCandidate a{1, 0, false}, b{2, 0, false}, none{0, 0, false};
    const TeamCandidate boy{1, 1, false}, girl{1, 2, true}, other{1, 3, false}, boy2{2, 4, false};
    const Case cases[] = {
        {"mixed of 3 from 5 and 2", {a, a, a, a, a, b, b}, 3, 0, 0, {1, 2, 3, 0, 0, 1, 2}},
        {"in no team", {none, a}, 3, 0, 0, {0, 1}},
        {"3 boys and 2 girls", {boy, boy, boy, girl, girl, girl}, 0, 3, 2, {1, 2, 3, 1, 2, 0}},
        {"another sex value counts like boys", {other, other, other, other}, 0, 3, 2, {1, 2, 3, 0}},
        {"each team per sex", {boy, boy, boy2, boy2}, 0, 1, 0, {1, 0, 1, 0}},
        {"no girls wanted", {girl, boy}, 0, 1, 0, {0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(team_positions(c.candidates, c.mixed, c.boys, c.girls), c.positions) << c.name;
}

TEST(TeamAwardLevel, EveryPlacedTeamGetsAnAward) {
    struct Case {
        int n;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {1, {1}},
        {2, {1, 2}},
        {3, {1, 2, 3}},
        {4, {1, 2, 3, 3}},
        {5, {1, 2, 2, 3, 3}},
        {6, {1, 2, 2, 3, 3, 3}},
        {9, runs(9, 2, 3, 4)},  // c1 = round(1.5) = 2, c2 = round(4.5) = 5
        {12, runs(12, 2, 4, 6)},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (int t = 1; t <= c.n; ++t) got.push_back(team_award_level(t, c.n));
        EXPECT_EQ(got, c.levels) << c.n;
    }
}

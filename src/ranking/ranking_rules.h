#pragma once

#include <QString>

#include <array>
#include <vector>

// The rules that turn an item's scores into ranks, awards, team members and
// team places: plain functions over records already read, so that every
// rule is checked without a database. The runs that read and write the
// score table (ranking/result_runs.h) call them.

namespace ranking {

// x rounded to the nearest whole number, halves upward: 0.5 gives 1, 2.5
// gives 3 (never to the even neighbour).
int round_half_up(double x);

// What a ranking run needs of the item besides its records.
struct RankingSettings {
    QString category;  // lbdm: some categories always use the percentage rule
    int scope = 0;     // pmfs1: 1 all, 2 per designated unit, 3 per school
    int partition = 0; // pmfs2: 1 group then sex, 2 group, 3 sex
    int key_count = 0; // keys of the ranking order, 1 to 6; ties compare cj11.. up to this many
    // jjbl1..jjbl3 as stored (4-byte reals), cumulative: the share that
    // gets the first prize; the first or the second; any prize.
    float percent1 = 0, percent2 = 0, percent3 = 0;
};

// One record of the item, in the order of its list and then of the ranking
// order.
struct RankingRecord {
    qint64 list = 0;               // the list it falls in; 0: in no list
    std::array<double, 6> keys{};  // cj11..cj16 (NULL read as 0)
};

// Rank and award level (0 none, 1..3) of one record; rank 0: the record is
// in no list and keeps what it holds.
struct RankAward {
    int rank = 0;
    int level = 0;
    bool operator==(const RankAward&) const = default;
};

enum class AwardRule { Percentage, EightPlaces, SmallList };

// The categories whose lists always use the percentage rule under a scope
// and partition.
bool is_percentage_category(const QString& category, int scope, int partition);
// The rule of a list of n records, chosen once per list.
AwardRule award_rule(int n, const RankingSettings& settings);
// The award level of rank r in a list of n records under its rule.
int award_level(AwardRule rule, int rank, int n, const RankingSettings& settings);

// Ranks and awards, one per record, in the records' order. Records of one
// list share ranks where all their first key_count composite scores are
// equal as 4-byte reals (exactly, no tolerance); each list starts at rank 1.
// With a scope, partition or key count outside its range nothing is ranked.
std::vector<RankAward> rank_records(const std::vector<RankingRecord>& records, const RankingSettings& settings);

// One score record as a team member candidate, in team order and, within a
// team, in member order: the ranking order for mixed teams, ascending rank
// within each sex for teams per sex.
struct TeamCandidate {
    qint64 team = 0;      // group and school account; 0: in no team
    qint64 sex_list = 0;  // the team's records of one sex (teams per sex); 0: none
    bool girl = false;    // the sex is "女"
};

// The team position (1, 2, ...) of each candidate; 0: not a member, the
// record keeps what it holds. A mixed team (mixed_size not 0) takes its
// first mixed_size records; a team per sex its first `girls` records of "女"
// and its first `boys` records of every other sex.
std::vector<int> team_positions(const std::vector<TeamCandidate>& candidates, int mixed_size, int boys, int girls);

// The award level (1..3) of the team at place t among n teams of a group:
// every placed team gets one.
int team_award_level(int place, int team_count);

}  // namespace ranking

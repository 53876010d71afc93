#include "ranking/ranking_rules.h"

#include <cmath>
#include <map>

namespace ranking {

namespace {

// Cut-offs are whole numbers and ranks are whole numbers, so "a rank reaches
// a cut-off" (exceeds it by no more than a rounding error) is plain <=.
bool reaches(int rank, int cut_off) { return rank <= cut_off; }

// A share of n records from a stored 4-byte percentage: the percentage is
// widened as it is stored, the product and quotient taken in double.
int share(int n, float percent) { return round_half_up(double(n) * double(percent) / 100.0); }

constexpr int kEightPlaces = 8;

}  // namespace

int round_half_up(double x) { return int(std::floor(x + 0.5)); }

bool is_percentage_category(const QString& category, int scope, int partition) {
    const bool by_unit_and_sex = scope == 2 && partition == 3;
    if (scope == 1 || (scope == 2 && !by_unit_and_sex))
        return category == QLatin1String("R") || category == QLatin1String("U");
    if (scope == 3 || by_unit_and_sex)
        return category == QLatin1String("AH") || category == QLatin1String("AI");
    return false;
}

AwardRule award_rule(int n, const RankingSettings& s) {
    if (share(n, s.percent3) >= kEightPlaces || is_percentage_category(s.category, s.scope, s.partition))
        return AwardRule::Percentage;
    return n > kEightPlaces ? AwardRule::EightPlaces : AwardRule::SmallList;
}

int award_level(AwardRule rule, int rank, int n, const RankingSettings& s) {
    switch (rule) {
    case AwardRule::Percentage:
        if (reaches(rank, share(n, s.percent1))) return 1;
        if (reaches(rank, share(n, s.percent2))) return 2;
        if (reaches(rank, share(n, s.percent3))) return 3;
        return 0;
    case AwardRule::EightPlaces:
        // The fixed cut-offs round(8/6) and round(8/2).
        if (rank <= round_half_up(kEightPlaces / 6.0)) return 1;
        if (rank <= round_half_up(kEightPlaces / 2.0)) return 2;
        return rank <= kEightPlaces ? 3 : 0;
    case AwardRule::SmallList:
        // The last rank of a small list never gets an award.
        if (reaches(rank, round_half_up((n - 1) / 6.0))) return 1;
        if (reaches(rank, round_half_up((n - 1) / 2.0))) return 2;
        return rank <= n - 1 ? 3 : 0;
    }
    return 0;
}

std::vector<RankAward> rank_records(const std::vector<RankingRecord>& records, const RankingSettings& s) {
    std::vector<RankAward> out(records.size());
    if (s.scope < 1 || s.scope > 3 || s.partition < 1 || s.partition > 3 || s.key_count < 1 || s.key_count > 6)
        return out;

    struct List {
        int n = 0;
        int position = 0;
        AwardRule rule = AwardRule::SmallList;
        const RankingRecord* previous = nullptr;
        int previous_rank = 0;
    };
    std::map<qint64, List> lists;
    for (const RankingRecord& r : records)
        if (r.list != 0) ++lists[r.list].n;
    for (auto& [number, list] : lists) list.rule = award_rule(list.n, s);

    auto tied = [&](const RankingRecord& a, const RankingRecord& b) {
        for (int k = 0; k < s.key_count; ++k)
            if (float(a.keys[size_t(k)]) != float(b.keys[size_t(k)])) return false;
        return true;
    };
    for (size_t i = 0; i < records.size(); ++i) {
        const RankingRecord& r = records[i];
        if (r.list == 0) continue;
        List& list = lists[r.list];
        const int position = ++list.position;
        const int rank = list.previous && tied(r, *list.previous) ? list.previous_rank : position;
        out[i] = {rank, award_level(list.rule, rank, list.n, s)};
        list.previous = &r;
        list.previous_rank = rank;
    }
    return out;
}

std::vector<int> team_positions(const std::vector<TeamCandidate>& candidates, int mixed_size, int boys, int girls) {
    std::vector<int> out(candidates.size(), 0);
    // Members counted so far per team (mixed) or per sex of a team.
    std::map<std::pair<qint64, qint64>, int> taken;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const TeamCandidate& c = candidates[i];
        if (c.team == 0) continue;
        const bool mixed = mixed_size != 0;
        if (!mixed && c.sex_list == 0) continue;
        const int size = mixed ? mixed_size : (c.girl ? girls : boys);
        int& count = taken[{c.team, mixed ? 0 : c.sex_list}];
        if (count >= size) continue;
        out[i] = ++count;
    }
    return out;
}

int team_award_level(int place, int team_count) {
    if (team_count == 1) return 1;
    if (team_count == 2) return place == 1 ? 1 : 2;
    if (place <= round_half_up(team_count / 6.0)) return 1;
    if (place <= round_half_up(team_count / 2.0)) return 2;
    return 3;
}

}  // namespace ranking

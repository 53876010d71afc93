#include "ranking/result_runs.h"

#include "model/code_tables.h"
#include "platform/db/batches.h"
#include "platform/db/column_limits.h"
#include "ranking/ranking_rules.h"

#include <optional>
#include <vector>

namespace ranking {

namespace {

// Rows of values written into the item's records, each row matched to its
// record by the row's last values (the record's keys):
//   update wq_cjb [force index (primary)] set <assignments> where <keys> and lbdm=? and mxxm=? <and ...>
// or, joined to a derived table of the bound rows where the server takes no
// arrays of values:
//   update wq_cjb c join (select ? pm,? yhm,? sfzh union all select ?,?,? ...) d
//   on <join> set <assignments> where c.lbdm=? and c.mxxm=? <and ...>
// An update cannot create a record, so a record another client deleted
// stays deleted.
struct RecordsUpdate {
    db::Sql each;       // "update wq_cjb force index (primary) set pm=? where yhm=? and sfzh=? and ..."
    db::Sql first_row;  // "select ? pm,? yhm,? sfzh"
    db::Sql next_row;   // " union all select ?,?,?"
    db::Sql join_set;   // ") d on ... set ..."
    db::Sql also;       // more of the joined form's where clause, after the item's keys
};

// The records the statements matched, or nothing when one failed.
std::optional<qint64> write_rows(db::Session& session, const RecordsUpdate& u, const std::vector<db::Values>& rows,
                                 const QString& category, const QString& item) {
    const db::RowsWrite write{
        u.each,
        {"update wq_cjb c join (", u.first_row, u.next_row,
         u.join_set + db::Sql(" where c.lbdm=? and c.mxxm=?") + u.also, {category, item}}};
    const db::Outcome done = db::write_rows(session, write, rows);
    if (!done) return std::nullopt;
    return done.affected_rows;
}

// "case when a is null or b is null then 0 else dense_rank() over (order by
// a,b) end": the server numbers the lists (or teams), so records share one
// exactly when the server finds their values equal, as "= ?" would (its
// collation decides case and trailing blanks); a NULL value is in none.
db::Sql numbered_by(const std::vector<db::Sql>& columns) {
    std::vector<db::Sql> nulls;
    for (const db::Sql& c : columns) nulls.push_back(c + db::Sql(" is null"));
    return db::Sql("case when ") + db::Sql::join(nulls, " or ") + db::Sql(" then 0 else dense_rank() over (order by ") +
           db::Sql::join(columns, ",") + db::Sql(") end");
}

// The columns that split an item's records into ranking lists; nothing for
// an unknown scope or partition.
std::optional<std::vector<db::Sql>> list_columns(int scope, int partition) {
    std::vector<db::Sql> columns;
    switch (scope) {
    case 1: break;
    case 2: columns.push_back("b.dddw"); break;
    case 3: columns.push_back("b.xx"); break;
    default: return std::nullopt;
    }
    switch (partition) {
    case 1: columns.push_back("c.zb"); columns.push_back("c.xb"); break;
    case 2: columns.push_back("c.zb"); break;
    case 3: columns.push_back("c.xb"); break;
    default: return std::nullopt;
    }
    return columns;
}

const db::Sql kKeyColumns[] = {",c.cj11", ",c.cj12", ",c.cj13", ",c.cj14", ",c.cj15", ",c.cj16"};
const QString kKeyNames[] = {"cj11", "cj12", "cj13", "cj14", "cj15", "cj16"};

}  // namespace

RankingRun rank_item(db::Session& session, const QString& category, const QString& item,
                     const model::RankingOrder& order, int scope, int partition) {
    RankingRun run;
    const int keys = int(order.keys.size());
    const auto columns = list_columns(scope, partition);
    if (keys < 1 || keys > model::kMaxCompositeScores || !columns) return run;

    // Every early return from here on is a rolled-back run.
    run.failed = true;
    db::Transaction transaction(session);
    if (!transaction.begin()) return run;
    db::Rows percentages =
        session.query(db::Statement("select jjbl1,jjbl2,jjbl3 from wq_mxxm where lbdm=? and mxxm=?", {category, item}));
    if (!percentages.ok()) return run;

    db::Sql read = db::Sql("select c.yhm,c.sfzh,") + numbered_by(*columns) + db::Sql(" as ranking_list");
    for (int k = 0; k < keys; ++k) read += kKeyColumns[k];
    read += db::Sql(" from wq_cjb c");
    if (scope != 1) read += db::Sql(" left join wq_bmxxb b on b.yhm=c.yhm and b.mxlb=c.lbdm");
    read += db::Sql(" where c.lbdm=? and c.mxxm=? order by ranking_list,") + order.order_by_sql() +
            db::Sql(",c.yhm,c.sfzh for update");
    db::Rows records = session.query(db::Statement(read, {category, item}));
    if (!records.ok()) return run;

    RankingSettings settings;
    settings.category = category;
    settings.scope = scope;
    settings.partition = partition;
    settings.key_count = keys;
    // Read as 4-byte reals, as stored; an item deleted meanwhile reads 0.
    settings.percent1 = float(percentages.real("jjbl1"));
    settings.percent2 = float(percentages.real("jjbl2"));
    settings.percent3 = float(percentages.real("jjbl3"));
    std::vector<RankingRecord> listed;
    listed.reserve(size_t(records.row_count()));
    for (const db::Row& r : records) {
        RankingRecord record;
        record.list = r.integer("ranking_list");
        for (int k = 0; k < keys; ++k) {
            record.keys[size_t(k)] = r.real(kKeyNames[k]);
            // Ties compare 4-byte reals: beyond their range every value would
            // tie with every other.
            if (!db::fits_real4(record.keys[size_t(k)])) {
                run.failed = false;
                run.overflow = true;
                return run;
            }
        }
        listed.push_back(record);
    }
    const std::vector<RankAward> ranked = rank_records(listed, settings);

    std::vector<db::Values> rows;
    for (int i = 0; i < records.row_count(); ++i) {
        const RankAward& a = ranked[size_t(i)];
        if (a.rank == 0) continue;
        rows.push_back({a.rank, a.level, model::award_level::name_of(a.level), records.row(i).text("yhm"),
                        records.row(i).text("sfzh")});
    }
    const RecordsUpdate write{
        "update wq_cjb force index (primary) set pm=?,jjh=?,jjm=? where yhm=? and sfzh=? and lbdm=? and mxxm=?",
        "select ? pm,? jjh,? jjm,? yhm,? sfzh", " union all select ?,?,?,?,?",
        ") d on c.yhm=d.yhm and c.sfzh=d.sfzh set c.pm=d.pm,c.jjh=d.jjh,c.jjm=d.jjm", {}};
    const std::optional<qint64> matched = write_rows(session, write, rows, category, item);
    if (!matched || !transaction.commit()) return run;
    run.failed = false;
    run.committed = true;
    run.written = *matched;
    return run;
}

TeamRun compute_team_results(db::Session& session, const QString& category, const QString& item, int mixed_size,
                             int boys, int girls, const model::RankingOrder& order) {
    TeamRun run;
    const bool mixed = mixed_size != 0;
    // A mixed team without an order has no best members: none is formed.
    if (mixed && order.keys.empty()) return run;
    const int team_size = mixed ? mixed_size : boys + girls;

    db::Transaction transaction(session);
    if (!transaction.begin()) return run;
    db::Statement read(db::Sql("select c.yhm,c.sfzh,") + numbered_by({"c.zb", "c.yhm"}) + db::Sql(" as team"));
    if (mixed) {
        read.add(" from wq_cjb c where c.lbdm=? and c.mxxm=? order by team,", {category, item})
            .add(order.order_by_sql());
    } else {
        // Every sex value of a team lists its own members; "女" counts girls.
        read.add(",").add(numbered_by({"c.zb", "c.yhm", "c.xb"})).add(" as sex_list,c.xb=? as girl",
                                                                       {model::sex::kFemale});
        read.add(" from wq_cjb c where c.lbdm=? and c.mxxm=? order by team,sex_list,c.pm", {category, item});
    }
    read.add(",c.yhm,c.sfzh for update");
    db::Rows records = session.query(read);
    if (!records.ok()) return run;

    std::vector<TeamCandidate> candidates;
    candidates.reserve(size_t(records.row_count()));
    for (const db::Row& r : records)
        candidates.push_back({r.integer("team"), mixed ? 0 : r.integer("sex_list"), !mixed && r.integer("girl") == 1});
    const std::vector<int> positions = team_positions(candidates, mixed_size, boys, girls);
    std::vector<db::Values> rows;
    for (int i = 0; i < records.row_count(); ++i)
        if (positions[size_t(i)] > 0)
            rows.push_back({positions[size_t(i)], records.row(i).text("yhm"), records.row(i).text("sfzh")});
    const RecordsUpdate write{"update wq_cjb force index (primary) set ttpm=? where yhm=? and sfzh=? and lbdm=? and mxxm=?",
                              "select ? ttpm,? yhm,? sfzh", " union all select ?,?,?",
                              ") d on c.yhm=d.yhm and c.sfzh=d.sfzh set c.ttpm=d.ttpm", {}};
    if (!write_rows(session, write, rows, category, item)) return run;

    // Complete: the team's records holding a position, an earlier run's
    // included, number the team size. The sums are the server's, over
    // those records, grouped inside the derived table so that it is
    // materialised before the update reads it.
    db::Rows complete = session.query(db::Statement(
        "select count(*) as n from (select c.zb from wq_cjb c where c.lbdm=? and c.mxxm=? and c.ttpm>0 "
        "group by c.zb,c.yhm having count(*)=?) t",
        {category, item, team_size}));
    if (!complete.ok()) return run;
    const qint64 teams = complete.integer("n");
    if (teams > 0) {
        db::Outcome sums = session.execute(db::Statement(
            "update wq_cjb c join (select zb,yhm,sum(cj11) s1,sum(cj12) s2,sum(cj13) s3,sum(cj14) s4,sum(cj15) s5,"
            "sum(cj16) s6,sum(pm) spm from wq_cjb where lbdm=? and mxxm=? and ttpm>0 group by zb,yhm "
            "having count(*)=?) t on c.zb=t.zb and c.yhm=t.yhm "
            "set c.ttcj1=t.s1,c.ttcj2=t.s2,c.ttcj3=t.s3,c.ttcj4=t.s4,c.ttcj5=t.s5,c.ttcj6=t.s6,c.ttmch=t.spm "
            "where c.lbdm=? and c.mxxm=? and c.ttpm>0",
            {category, item, team_size, category, item}));
        if (!sums.ok) return run;
    }
    if (!transaction.commit()) return run;
    run.committed = true;
    run.teams = teams;
    return run;
}

PlacesRun place_teams(db::Session& session, const QString& category, const QString& item) {
    PlacesRun run;
    db::Transaction transaction(session);
    if (!transaction.begin()) return run;
    // Teams by their smallest team rank value alone; equal values keep a
    // fixed order, by account.
    db::Rows teams = session.query(db::Statement(
        "select c.zb,c.yhm,min(c.ttmch) as rank_sum,count(*) as members from wq_cjb c "
        "where c.lbdm=? and c.mxxm=? and c.ttmch<>0 group by c.zb,c.yhm order by c.zb,rank_sum,c.yhm for update",
        {category, item}));
    if (!teams.ok()) return run;
    run.read = true;
    for (const db::Row& t : teams) run.records += t.integer("members");
    if (run.records == 0) return run;

    // Places per group: the teams of a group are consecutive in the read.
    std::vector<std::pair<int, int>> groups;  // first row and size of each group
    for (int i = 0; i < teams.row_count(); ++i) {
        if (teams.row(i).is_null("zb")) continue;
        if (!groups.empty() && teams.row(i).integer("zb") == teams.row(groups.back().first).integer("zb"))
            ++groups.back().second;
        else
            groups.emplace_back(i, 1);
    }
    std::vector<db::Values> rows;
    for (const auto& [first, n] : groups)
        for (int place = 1; place <= n; ++place) {
            const db::Row t = teams.row(first + place - 1);
            const int level = team_award_level(place, n);
            rows.push_back({place, model::award_level::name_of(level), level, t.integer("zb"), t.text("yhm")});
        }
    const RecordsUpdate write{
        "update wq_cjb set ttmc=?,ttjj=?,ttjjh=? where zb=? and yhm=? and lbdm=? and mxxm=? and ttmch<>0",
        "select ? ttmc,? ttjj,? ttjjh,? zb,? yhm", " union all select ?,?,?,?,?",
        ") d on c.zb=d.zb and c.yhm=d.yhm set c.ttmc=d.ttmc,c.ttjj=d.ttjj,c.ttjjh=d.ttjjh", " and c.ttmch<>0"};
    if (!write_rows(session, write, rows, category, item) || !transaction.commit()) return run;
    run.placed = qint64(rows.size());
    return run;
}

}  // namespace ranking

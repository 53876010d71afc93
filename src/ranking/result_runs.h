#pragma once

#include "model/score_expressions.h"
#include "platform/db/session.h"

#include <QString>

// The three runs that write results into an item's score records: ranks and
// awards, team members and sums, team places and awards. Each is one
// transaction of a fixed number of statements, whatever the item's size: a
// locking read of the item's records (a second client ranking the same item
// waits for it to end), the work done here, writes joined to derived tables
// of bound rows, commit. On any failure it rolls back and nothing of the run
// stays; no run inserts a row, so none brings back a record another client
// deleted.

namespace ranking {

// The ranking of every record of the category and item that falls in a list
// of the scope and partition, by the parsed order. `written` is the number
// of records the committed writes matched (0 when rolled back, and when the
// order is empty or the scope or partition unknown: nothing is written).
// `failed`: a statement failed and the run was rolled back; `overflow`: a
// record's composite score lies beyond a 4-byte real's range, so nothing was
// ranked.
struct RankingRun {
    bool committed = false;
    qint64 written = 0;
    bool failed = false;
    bool overflow = false;
};
RankingRun rank_item(db::Session& session, const QString& category, const QString& item,
                     const model::RankingOrder& order, int scope, int partition);

// Team positions of every team (group and school account) of the item: a
// mixed team of mixed_size by the parsed order, or per sex by rank, `boys`
// and `girls`; then, for every complete team (its records holding a
// position, stale ones of an earlier run included, number the team size),
// the sums of cj11..cj16 and pm written on those records by the server.
// `teams` is the number of complete teams written (0 when rolled back).
struct TeamRun {
    bool committed = false;
    qint64 teams = 0;
};
TeamRun compute_team_results(db::Session& session, const QString& category, const QString& item, int mixed_size,
                             int boys, int girls, const model::RankingOrder& order);

// Places and awards of the teams holding a team rank value (ttmch not 0),
// per group by ascending ttmch (equal values: consecutive places by account).
// `read` is false when the records could not be read; `records` the records
// with a team rank value; `placed` the teams written (0 when rolled back).
struct PlacesRun {
    bool read = false;
    qint64 records = 0;
    qint64 placed = 0;
};
PlacesRun place_teams(db::Session& session, const QString& category, const QString& item);

}  // namespace ranking

#pragma once

#include "platform/db/session.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The batch upload of typed scores: what it takes from the grid when it is
// confirmed, and what it stores.
namespace scoring {

struct UploadRow {
    QString sfzh, xsxm, xb, group_name, yhm;
    QStringList scores;  // the texts of the k score cells
    bool locked = false;  // any score cell locked in the grid
};

struct UploadSnapshot {
    std::vector<UploadRow> rows;
    int score_count = 0;  // k: the grid's column count minus 7
    QString lbdm, mxxm;
    QString user_name;    // scyh
    QDateTime server_now;  // scrq: the server time last read, no new read
};

// Why a complete row was not stored.
// A score beyond a 4-byte real's range (OutOfRange) is never sent.
enum class NotStoredReason { NotANumber, OutOfRange, UnknownGroup, SavedMeanwhile, ServerError };

struct NotStored {
    QString sfzh;
    QString yhm;
    NotStoredReason reason;
};

struct UploadResult {
    int stored = 0;  // rows whose insert or update was committed
    std::vector<NotStored> not_stored;
};

// A row is uploaded when all k score cells hold text and none is locked.
bool is_complete(const UploadRow& row, int score_count);

// Stores the complete rows in one transaction: the item's records read and
// locked, then the new records inserted and every record that is still open
// (sfyx not "Y", or none of the first k scores) completed by a guarded update,
// all rows in a few requests. When one row is refused, all of it is undone
// and the rows go again one by one, so that each refusal is named. A record
// whose scores are saved is never touched. Safe to run on a worker thread.
UploadResult upload_scores(db::Session& session, const UploadSnapshot& snapshot);

// The plain message naming the rows that were not stored, by reason; empty
// when every complete row was stored.
QString not_stored_message(const UploadResult& result);

}  // namespace scoring

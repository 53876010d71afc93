/*
 * Keeps the participant and entry counts on a school's form in step with its stored entries, and
 * deletes entries that have no scores. Both public deletes build a guarded delete and a matching
 * score count and pass them to one shared routine, which runs delete, recount and commit in that
 * order. The recount can also be called alone by code that changes entries in its own transaction.
 */
#include "registration/entry_store.h"

#include "model/login_state.h"
#include "platform/db/session.h"

namespace registration {

QString entry_count_text(qint64 participants, qint64 entries) {
    return QString::number(participants) + QStringLiteral("人（共") + QString::number(entries) + QStringLiteral("项）");
}

QString participant_cap_refusal(qint64 maximum) {
    return QStringLiteral("单个类别最多报名人数为") + QString::number(maximum) + QStringLiteral(",不能再继续报名。");
}

std::optional<EntryCounts> recount_entries(const QString& school, const QString& category) {
    db::Outcome updated = g_db.execute(db::Statement(
        "update wq_bmxxb set csrs=(select count(distinct sfzh) from wq_xsbm where yhm=? and lbdm=?),"
        "user6=(select count(*) from wq_xsbm where yhm=? and lbdm=?) where yhm=? and mxlb=?",
        {school, category, school, category, school, category}));
    // An update that touches no row is reported like a failed statement, so a missing form does
    // not pass for a form with zero counts.
    if (!updated || updated.affected_rows < 1) return std::nullopt;
    db::Rows counts =
        g_db.query(db::Statement("select csrs,user6 from wq_bmxxb where yhm=? and mxlb=?", {school, category}));
    if (!counts.ok() || counts.row_count() == 0) return std::nullopt;
    return EntryCounts{counts.integer("csrs"), counts.integer("user6")};
}

namespace {

// The guarded delete and the recount as one unit. When the delete matched
// nothing, the score count tells a refusal from a participant that is gone.
DeleteResult delete_guarded(const db::Statement& remove, const db::Statement& scores, bool nothing_is_failure,
                            const QString& school, const QString& category) {
    // The result starts out as Failed, so each early return below reports a failure without
    // setting anything. Returning before commit() leaves the transaction uncommitted.
    DeleteResult result;
    db::Transaction transaction(g_db);
    if (!transaction.begin()) return result;
    db::Outcome deleted = g_db.execute(remove);
    if (!deleted) return result;
    if (deleted.affected_rows < 1) {
        // Asked only when nothing was deleted. A count above zero means the "not exists" guard
        // held the delete back.
        db::Rows counted = g_db.query(scores);
        if (!counted.ok()) return result;
        if (counted.integer("n") > 0) {
            result.outcome = DeleteOutcome::HasScores;
            return result;
        }
        // When an empty delete is allowed, control falls through to the recount, and the outcome
        // is Deleted.
        if (nothing_is_failure) return result;
    }
    result.counts = recount_entries(school, category);
    if (!result.counts || !transaction.commit()) {
        // Counts read in a transaction that did not commit are dropped, so counts are set only
        // together with Deleted.
        result.counts.reset();
        return result;
    }
    result.outcome = DeleteOutcome::Deleted;
    return result;
}

}  // namespace

// The caller names one participant here, so finding no rows and no scores counts as a failure.
DeleteResult delete_participant_entries(const QString& school, const QString& category, const QString& number) {
    return delete_guarded(
        db::Statement("delete from wq_xsbm where yhm=? and lbdm=? and sfzh=? and not exists "
                      "(select 1 from wq_cjb where wq_cjb.yhm=? and wq_cjb.lbdm=? and wq_cjb.sfzh=?)",
                      {school, category, number, school, category, number}),
        db::Statement("select count(*) as n from wq_cjb where yhm=? and lbdm=? and sfzh=?",
                      {school, category, number}),
        true, school, category);
}

DeleteResult delete_all_entries(const QString& school, const QString& category) {
    // A school without entries has nothing to delete: that is no failure.
    return delete_guarded(
        db::Statement("delete from wq_xsbm where yhm=? and lbdm=? and not exists "
                      "(select 1 from wq_cjb where wq_cjb.yhm=? and wq_cjb.lbdm=?)",
                      {school, category, school, category}),
        db::Statement("select count(*) as n from wq_cjb where yhm=? and lbdm=?", {school, category}), false, school,
        category);
}

}  // namespace registration

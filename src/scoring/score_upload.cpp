/*
 * Stores the typed scores of one competition item in two stages. Rows are first parsed and checked
 * in memory, then written in one transaction with a few large statements. If the server refuses
 * any of it, the whole set is written again one statement per row to learn which row was at fault.
 * The public entry point checks the score count and hands over to a one-run object that keeps the
 * session, the snapshot and the growing result. A complete row that drops out is recorded with a
 * reason, and the message builder later groups those records by reason.
 */
#include "scoring/score_upload.h"

#include "model/code_tables.h"
#include "platform/db/batches.h"
#include "platform/db/column_limits.h"
#include "scoring/score_records.h"

#include <QHash>

#include <optional>

namespace scoring {

namespace {

// A row that passed the checks in prepare. It points into the snapshot's rows instead of copying
// them, so it is valid only while that vector lives unchanged.
struct Prepared {
    const UploadRow* row;
    qint64 group;
    std::vector<double> scores;
};

// The zero character keeps apart pairs that would otherwise join to the same text: "a1" with "23"
// and "a12" with "3" would both read "a123" without it.
QString key_of(const QString& yhm, const QString& sfzh) { return yhm + QChar(0) + sfzh; }

// Tells a key clash from other errors by MySQL's wording for a duplicate key. An insert refused
// this way is reported as saved by someone else, not as a server failure.
bool refused_by_key(const db::Outcome& o) { return o.error.contains(QStringLiteral("Duplicate entry")); }

// Meant for a single run: result_ grows on the way and is never reset, and the session and the
// snapshot are held by reference.
class Uploader {
public:
    Uploader(db::Session& session, const UploadSnapshot& s) : session_(session), s_(s), k_(s.score_count) {}

    UploadResult run() {
        std::vector<Prepared> rows = prepare();
        // Rows turned down by prepare are already in result_, so their reasons are returned here
        // without opening a transaction.
        if (rows.empty()) return result_;
        // First every row in a few requests; when one of them is refused (a
        // record another client made meanwhile, a row the server will not
        // take), all of it is undone and the rows go one by one, so that
        // each refusal is named with its own row.
        Attempt fast = attempt(rows, false);
        // Records found already saved do not make the attempt Refused. They come back in its
        // refused list beside the stored rows, and finish names them.
        if (fast.outcome == Attempt::Stored) return finish(fast);
        // Failed means that the transaction, the read or the connection broke down. Going row by
        // row could not blame a single row, so all of them are named.
        if (fast.outcome == Attempt::Failed) return all_failed(rows);
        Attempt exact = attempt(rows, true);
        if (exact.outcome != Attempt::Stored) return all_failed(rows);
        return finish(exact);
    }

private:
    // Starts as Failed, so an early return needs no further marking. The done list may be partly
    // filled by then and counts only when the outcome is Stored.
    struct Attempt {
        enum Outcome { Stored, Refused, Failed } outcome = Failed;
        std::vector<const Prepared*> done;
        std::vector<std::pair<const Prepared*, NotStoredReason>> refused;
    };

    // One transaction over the rows. The item's records are read with their
    // locks, so that a record is either seen saved here or saved by another
    // client only after this commit (its own guard then refuses it).
    // Row by row, a refused row is named and the rest still stored;
    // otherwise the first refusal ends the attempt as Refused, rolled back.
    Attempt attempt(const std::vector<Prepared>& rows, bool row_by_row) {
        Attempt a;
        db::Transaction transaction(session_);
        if (!transaction.begin()) return a;
        db::Rows records = session_.query(db::Statement(db::Sql::trusted(
            "select yhm,sfzh,sfyx," + raw_score_columns(k_, QString()).text() +
            " from wq_cjb where lbdm=? and mxxm=? for update"), {s_.lbdm, s_.mxxm}));
        if (!records) return a;
        QHash<QString, bool> open;  // key -> record exists and is still open
        for (const db::Row& r : records) {
            bool has_score = false;
            for (int i = 1; i <= k_; ++i) has_score = has_score || !r.is_null("cj" + QString::number(i));
            // Open means not marked "Y", or marked with none of the first k scores present. With k
            // = 2, a "Y" record holding cj1 = 5 and a null cj2 is closed; with both null it is
            // open.
            open.insert(key_of(r.text("yhm"), r.text("sfzh")), r.text("sfyx") != model::yes_no::kYes || !has_score);
        }
        std::vector<const Prepared*> inserts, updates;
        for (const Prepared& p : rows) {
            auto found = open.constFind(key_of(p.row->yhm, p.row->sfzh));
            if (found == open.constEnd()) inserts.push_back(&p);
            else if (!found.value()) a.refused.push_back({&p, NotStoredReason::SavedMeanwhile});
            else updates.push_back(&p);
        }
        const db::RowsWrite update = update_write(), insert = insert_write();
        if (row_by_row) {
            // The one-row update ends in the item's two keys, which the joined form keeps as its
            // tail values. Appending them gives the k + 4 values its marks expect.
            const db::Values& keys = update.joined.tail_values;
            for (const Prepared* p : updates) {
                db::Values values = update_values_of(*p);
                values.insert(values.end(), keys.begin(), keys.end());
                db::Outcome o = session_.execute(db::Statement(update.each, values));
                if (o.connection_lost) return a;
                // A matched record is sure to change, since its sfyx turns to "Y" or its null
                // scores get numbers. Zero affected rows therefore means that the keys or the
                // guard no longer matched.
                if (o && o.affected_rows > 0) a.done.push_back(p);
                else a.refused.push_back({p, o ? NotStoredReason::SavedMeanwhile : NotStoredReason::ServerError});
            }
            for (const Prepared* p : inserts) {
                db::Outcome o = session_.execute(db::Statement(insert.each, values_of(*p)));
                if (o.connection_lost) return a;
                if (o) a.done.push_back(p);
                else a.refused.push_back({p, refused_by_key(o) ? NotStoredReason::SavedMeanwhile
                                                                : NotStoredReason::ServerError});
            }
        } else {
            std::vector<db::Values> changed, created;
            for (const Prepared* p : updates) changed.push_back(update_values_of(*p));
            for (const Prepared* p : inserts) created.push_back(values_of(*p));
            for (const auto& [write, values] : {std::pair{&update, &changed}, std::pair{&insert, &created}}) {
                if (values->empty()) continue;
                const db::Outcome o = db::write_rows(session_, *write, *values);
                if (o.connection_lost) return a;
                // The total shows that a row is missing but not which one: 39 affected for 40 rows
                // ends as Refused, and the row-by-row attempt finds the odd one.
                if (!o || o.affected_rows != qint64(values->size())) {
                    a.outcome = Attempt::Refused;
                    return a;
                }
            }
            a.done = updates;
            a.done.insert(a.done.end(), inserts.begin(), inserts.end());
        }
        if (!transaction.commit()) return a;
        a.outcome = Attempt::Stored;
        return a;
    }

    UploadResult finish(const Attempt& a) {
        for (const auto& [p, reason] : a.refused) not_stored(*p, reason);
        result_.stored = int(a.done.size());
        return result_;
    }

    std::vector<Prepared> prepare() {
        std::vector<Prepared> out;
        for (const UploadRow& row : s_.rows) {
            // Incomplete rows are passed over without a reason. The check also guarantees at least
            // k_ texts, which keeps the indexing below in range.
            if (!is_complete(row, k_)) continue;
            Prepared p{&row, model::group_code::code_of(row.group_name), {}};
            bool numbers = true, in_range = true;
            for (int i = 0; i < k_; ++i) {
                std::optional<double> v = parse_score(row.scores[i]);
                numbers = numbers && v.has_value();
                in_range = in_range && (!v || db::fits_real4(*v));
                // The 0 for an unreadable text only keeps the places aligned; such a row is
                // refused below and never reaches the returned list.
                p.scores.push_back(v.value_or(0));
            }
            if (!numbers) not_stored(p, NotStoredReason::NotANumber);
            else if (!in_range) not_stored(p, NotStoredReason::OutOfRange);
            else if (p.group == 0) not_stored(p, NotStoredReason::UnknownGroup);
            else out.push_back(std::move(p));
        }
        return out;
    }

    // New records: a row's values, then 'Y' for saved.
    db::RowsWrite insert_write() const {
        const QString head = "insert into wq_cjb (yhm,xsxm,xb,sfzh,zb,lbdm,mxxm," +
                             raw_score_columns(k_, QString()).text() + ",scrq,scyh,sfyx) values ";
        // With k = 2 this is seven marks for yhm to mxxm, two for the scores, two for scrq and
        // scyh, then 'Y': 11 marks, the 9 + k that values_per_row counts.
        const QString one = "(?,?,?,?,?,?,?," + QString("?,").repeated(k_) + "?,?,'Y')";
        return {db::Sql::trusted(head + one),
                {db::Sql::trusted(head), db::Sql::trusted(one), db::Sql::trusted("," + one), {}, {}}};
    }
    size_t values_per_row() const { return size_t(9 + k_); }
    // The order must follow the column list in insert_write, as the values are bound by position.
    db::Values values_of(const Prepared& p) const {
        db::Values v;
        v.reserve(values_per_row());
        for (const QString* text : {&p.row->yhm, &p.row->xsxm, &p.row->xb, &p.row->sfzh}) v.emplace_back(*text);
        v.emplace_back(p.group);
        v.emplace_back(s_.lbdm);
        v.emplace_back(s_.mxxm);
        for (double score : p.scores) v.emplace_back(score);
        v.emplace_back(s_.server_now);
        v.emplace_back(s_.user_name);
        return v;
    }

    // Completes a record that the grid showed open: its scores, then its
    // keys. The guard keeps it from overwriting scores another client saved.
    db::RowsWrite update_write() const {
        QStringList sets, joined_sets, empties, joined_empties, names;
        for (int i = 1; i <= k_; ++i) {
            const QString cj = "cj" + QString::number(i);
            sets << cj + "=?";
            joined_sets << "c." + cj + "=d." + cj;
            empties << cj + " is null";
            joined_empties << "c." + cj + " is null";
            names << "? " + cj;
        }
        // Together with the "?" in front this makes k + 2 marks, for the scores, yhm and sfzh. The
        // first select names the columns of the derived table d, so the later ones need bare marks
        // only.
        const QString marks = QString(",?").repeated(k_ + 1);
        // The guard repeats in SQL the test for an open record that attempt makes on the rows it
        // read; a change to one needs the same change in the other.
        return {db::Sql::trusted("update wq_cjb force index (primary) set " + sets.join(',') +
                                 ",sfyx='Y' where yhm=? and sfzh=? and lbdm=? and mxxm=? and (sfyx<>'Y' or (" +
                                 empties.join(" and ") + "))"),
                {db::Sql("update wq_cjb c join ("), db::Sql::trusted("select " + names.join(',') + ",? yhm,? sfzh"),
                 db::Sql::trusted(" union all select ?" + marks),
                 db::Sql::trusted(") d on c.yhm=d.yhm and c.sfzh=d.sfzh set " + joined_sets.join(',') +
                                  ",c.sfyx='Y' where c.lbdm=? and c.mxxm=? and (c.sfyx<>'Y' or (" +
                                  joined_empties.join(" and ") + "))"),
                 {s_.lbdm, s_.mxxm}}};
    }
    // An update's row: the scores, then the record's account and number;
    // the item's keys follow in both forms.
    db::Values update_values_of(const Prepared& p) const {
        // Scores come first because the set list stands before the where clause, and the joined
        // form selects its columns in the same order.
        db::Values v(p.scores.begin(), p.scores.end());
        v.emplace_back(p.row->yhm);
        v.emplace_back(p.row->sfzh);
        return v;
    }

    void not_stored(const Prepared& p, NotStoredReason reason) {
        result_.not_stored.push_back({p.row->sfzh, p.row->yhm, reason});
    }

    // Adds to the reasons prepare has already recorded, and leaves the stored count at 0.
    UploadResult all_failed(const std::vector<Prepared>& rows) {
        for (const Prepared& p : rows) not_stored(p, NotStoredReason::ServerError);
        return result_;
    }

    db::Session& session_;
    const UploadSnapshot& s_;
    int k_;
    UploadResult result_;
};

}  // namespace

// A cell of blanks counts as empty, while "abc" counts as filled and is refused later as no
// number. Texts beyond score_count are ignored.
bool is_complete(const UploadRow& row, int score_count) {
    if (row.locked || score_count < 1 || row.scores.size() < score_count) return false;
    for (int i = 0; i < score_count; ++i)
        if (row.scores[i].trimmed().isEmpty()) return false;
    return true;
}

UploadResult upload_scores(db::Session& session, const UploadSnapshot& snapshot) {
    // A rejected count gives an empty result: nothing stored and no row named.
    if (!is_valid_score_count(snapshot.score_count)) return {};
    return Uploader(session, snapshot).run();
}

QString not_stored_message(const UploadResult& result) {
    if (result.not_stored.empty()) return {};
    // The order here is the order of the lines in the message. A reason without an entry would
    // leave its rows out of the text.
    const std::pair<NotStoredReason, QString> reasons[] = {
        {NotStoredReason::NotANumber, QStringLiteral("成绩不是数字")},
        {NotStoredReason::OutOfRange, QStringLiteral("成绩的数值超出可保存的范围")},
        {NotStoredReason::UnknownGroup, QStringLiteral("组别不是九个组别之一")},
        {NotStoredReason::SavedMeanwhile, QStringLiteral("成绩已由他人保存")},
        {NotStoredReason::ServerError, QStringLiteral("服务器未能保存")},
    };
    QStringList lines{QStringLiteral("以下参赛编号的成绩未上传：")};
    for (const auto& [reason, text] : reasons) {
        QStringList numbers;
        for (const NotStored& n : result.not_stored)
            if (n.reason == reason) numbers << n.sfzh;
        if (!numbers.isEmpty()) lines << text + QStringLiteral("：") + numbers.join(QStringLiteral("、"));
    }
    return lines.join('\n');
}

}  // namespace scoring

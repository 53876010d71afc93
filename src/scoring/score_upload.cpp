#include "scoring/score_upload.h"

#include "model/code_tables.h"
#include "platform/db/batches.h"
#include "scoring/score_records.h"

#include <QHash>

#include <optional>

namespace scoring {

namespace {

struct Prepared {
    const UploadRow* row;
    qint64 group;
    std::vector<double> scores;
};

QString key_of(const QString& yhm, const QString& sfzh) { return yhm + QChar(0) + sfzh; }

bool refused_by_key(const db::Outcome& o) { return o.error.contains(QStringLiteral("Duplicate entry")); }

class Uploader {
public:
    Uploader(db::Session& session, const UploadSnapshot& s) : session_(session), s_(s), k_(s.score_count) {}

    UploadResult run() {
        std::vector<Prepared> rows = prepare();
        if (rows.empty()) return result_;

        // Which of the rows already have a record, and whether it is still open.
        db::Rows records = session_.query(db::Statement(db::Sql::trusted(
            "select yhm,sfzh,sfyx," + raw_score_columns(k_, QString()).text() + " from wq_cjb where lbdm=? and mxxm=?"),
            {s_.lbdm, s_.mxxm}));
        if (!records) return all_failed(rows);
        QHash<QString, bool> open;  // key -> record exists and is still open
        for (const db::Row& r : records) {
            bool has_score = false;
            for (int i = 1; i <= k_; ++i) has_score = has_score || !r.is_null("cj" + QString::number(i));
            open.insert(key_of(r.text("yhm"), r.text("sfzh")), r.text("sfyx") != model::yes_no::kYes || !has_score);
        }

        db::Transaction transaction(session_);
        if (!transaction.begin()) return all_failed(rows);
        std::vector<const Prepared*> inserts;
        std::vector<const Prepared*> done;
        for (const Prepared& p : rows) {
            auto found = open.constFind(key_of(p.row->yhm, p.row->sfzh));
            if (found == open.constEnd()) {
                inserts.push_back(&p);
            } else if (!found.value()) {
                not_stored(p, NotStoredReason::SavedMeanwhile);
            } else {
                db::Outcome o = session_.execute(update_of(p));
                if (o && o.affected_rows > 0) done.push_back(&p);
                else not_stored(p, o ? NotStoredReason::SavedMeanwhile : NotStoredReason::ServerError);
            }
        }
        // As few multi-row inserts as the server takes, however many rows.
        std::vector<db::Values> values;
        values.reserve(inserts.size());
        for (const Prepared* p : inserts) values.push_back(values_of(*p));
        size_t from = 0;
        for (const db::Statement& insert : db::rows_statements(insert_shape(), values, session_.max_packet())) {
            const size_t count = insert.binds().size() / values_per_row();
            std::vector<const Prepared*> chunk(inserts.begin() + long(from), inserts.begin() + long(from + count));
            from += count;
            if (session_.execute(insert)) {
                done.insert(done.end(), chunk.begin(), chunk.end());
                continue;
            }
            // Another client created one of these records meanwhile (or one
            // row is refused for another reason): each row on its own.
            for (const Prepared* p : chunk) {
                db::Statement one(insert_shape().head);
                one.add(insert_shape().first_row, values_of(*p));
                db::Outcome o = session_.execute(one);
                if (o) done.push_back(p);
                else not_stored(*p, refused_by_key(o) ? NotStoredReason::SavedMeanwhile : NotStoredReason::ServerError);
            }
        }
        if (!transaction.commit()) {
            for (const Prepared* p : done) not_stored(*p, NotStoredReason::ServerError);
            return result_;
        }
        result_.stored = int(done.size());
        return result_;
    }

private:
    std::vector<Prepared> prepare() {
        std::vector<Prepared> out;
        for (const UploadRow& row : s_.rows) {
            if (!is_complete(row, k_)) continue;
            Prepared p{&row, model::group_code::code_of(row.group_name), {}};
            bool numbers = true;
            for (int i = 0; i < k_; ++i) {
                std::optional<double> v = parse_score(row.scores[i]);
                numbers = numbers && v.has_value();
                p.scores.push_back(v.value_or(0));
            }
            if (!numbers) not_stored(p, NotStoredReason::NotANumber);
            else if (p.group == 0) not_stored(p, NotStoredReason::UnknownGroup);
            else out.push_back(std::move(p));
        }
        return out;
    }

    // The multi-row insert of new records: a row's values, then 'Y' for
    // saved.
    db::RowsStatement insert_shape() const {
        const QString one = "(?,?,?,?,?,?,?," + QString("?,").repeated(k_) + "?,?,'Y')";
        return {db::Sql::trusted("insert into wq_cjb (yhm,xsxm,xb,sfzh,zb,lbdm,mxxm," +
                                 raw_score_columns(k_, QString()).text() + ",scrq,scyh,sfyx) values "),
                db::Sql::trusted(one), db::Sql::trusted("," + one), {}, {}};
    }
    size_t values_per_row() const { return size_t(9 + k_); }
    db::Values values_of(const Prepared& p) const {
        db::Values v{p.row->yhm, p.row->xsxm, p.row->xb, p.row->sfzh, p.group, s_.lbdm, s_.mxxm};
        for (double score : p.scores) v.push_back(score);
        v.push_back(s_.server_now);
        v.push_back(s_.user_name);
        return v;
    }

    // Completes a record that the grid showed open; the guard keeps it from
    // overwriting scores another client saved since the record was read.
    db::Statement update_of(const Prepared& p) const {
        QStringList sets, empties;
        for (int i = 1; i <= k_; ++i) {
            sets << "cj" + QString::number(i) + "=?";
            empties << "cj" + QString::number(i) + " is null";
        }
        db::Statement st(db::Sql::trusted("update wq_cjb set " + sets.join(',') +
                                          ",sfyx='Y' where yhm=? and sfzh=? and lbdm=? and mxxm=? and (sfyx<>'Y' or (" +
                                          empties.join(" and ") + "))"));
        for (double v : p.scores) st.bind(v);
        return st.bind(p.row->yhm).bind(p.row->sfzh).bind(s_.lbdm).bind(s_.mxxm);
    }

    void not_stored(const Prepared& p, NotStoredReason reason) {
        result_.not_stored.push_back({p.row->sfzh, p.row->yhm, reason});
    }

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

bool is_complete(const UploadRow& row, int score_count) {
    if (row.locked || score_count < 1 || row.scores.size() < score_count) return false;
    for (int i = 0; i < score_count; ++i)
        if (row.scores[i].trimmed().isEmpty()) return false;
    return true;
}

UploadResult upload_scores(db::Session& session, const UploadSnapshot& snapshot) {
    if (!is_valid_score_count(snapshot.score_count)) return {};
    return Uploader(session, snapshot).run();
}

QString not_stored_message(const UploadResult& result) {
    if (result.not_stored.empty()) return {};
    const std::pair<NotStoredReason, QString> reasons[] = {
        {NotStoredReason::NotANumber, QStringLiteral("成绩不是数字")},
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

#include "catalogue/catalogue_store.h"

#include <QStringList>

namespace catalogue {

namespace {

db::Value date_or_null(const QDateTime& value) {
    if (db::is_null_date(value)) return db::Value();
    return value.date();
}

SaveResult result(SaveOutcome outcome, const QString& error = {}) { return {outcome, error}; }

// "?,?,?" for n values: the only runtime-built SQL here, made of placeholders.
db::Sql placeholders(std::size_t n, const QString& one) {
    QStringList parts;
    for (std::size_t i = 0; i < n; ++i) parts << one;
    return db::Sql::trusted(parts.join(','));
}

// One multi-row insert of the venue rows; a unit already stored for the
// category keeps its row and own settings and takes the listed flag. One
// statement whatever the number of venues.
db::Outcome store_venues(db::Session& session, const QString& code, const std::vector<VenueChoice>& venues) {
    db::Statement st("insert into wq_mxjsdw (mxlb,dddw,qzcs) values ");
    st.add(placeholders(venues.size(), QStringLiteral("(?,?,?)")));
    st.add(" on duplicate key update qzcs=values(qzcs)");
    for (const VenueChoice& v : venues) st.bind(code).bind(v.unit).bind(v.compulsory);
    return session.execute(st);
}

bool code_taken(db::Session& session, const QString& code, bool* failed) {
    db::Rows rows = session.query(db::Statement("select lbmc from wq_mxlb where lbdm=? order by lbdm asc", {code}));
    *failed = !rows.ok();
    return rows.ok() && rows.row_count() > 0;
}

// A write of the code that failed: when another client stored the code after
// the check, its key refused the write, and the refusal is the code's own.
// Read again after the rollback: the transaction's snapshot predates it.
SaveResult failed_code_write(db::Transaction& tx, db::Session& session, const QString& code, const db::Outcome& o) {
    tx.rollback();
    bool failed = false;
    if (!o.connection_lost && code_taken(session, code, &failed)) return result(SaveOutcome::duplicate_code);
    return result(SaveOutcome::failed, o.error);
}

}  // namespace

SaveResult add_category(db::Session& session, const CategoryFields& f, const std::vector<VenueChoice>& venues,
                        const QDateTime& server_now) {
    db::Transaction tx(session);
    if (!tx.begin()) return result(SaveOutcome::failed);
    bool failed = false;
    if (code_taken(session, f.code, &failed)) return result(SaveOutcome::duplicate_code);
    if (failed) return result(SaveOutcome::failed);
    db::Outcome o = session.execute(db::Statement(
        "insert into wq_mxlb (lbdm,lbmc,sfqy,qsrq,jsrq,zdxzxm,scrq,nlqz) values (?,?,?,?,?,?,?,?)",
        {f.code, f.name, f.enabled, date_or_null(f.start), date_or_null(f.end), f.max_counted_items,
         date_or_null(server_now), date_or_null(f.age_reference)}));
    if (!o) return failed_code_write(tx, session, f.code, o);
    if (!venues.empty()) {
        o = store_venues(session, f.code, venues);
        if (!o) return result(SaveOutcome::failed, o.error);
    }
    if (!tx.commit()) return result(SaveOutcome::failed);
    return result(SaveOutcome::saved);
}

SaveResult modify_category(db::Session& session, const QString& old_code, const CategoryFields& f,
                           const std::vector<VenueChoice>& venues) {
    db::Transaction tx(session);
    if (!tx.begin()) return result(SaveOutcome::failed);
    const bool moves = f.code != old_code;
    if (moves) {
        bool failed = false;
        if (code_taken(session, f.code, &failed)) return result(SaveOutcome::duplicate_code);
        if (failed) return result(SaveOutcome::failed);
    }
    db::Statement update("update wq_mxlb set lbdm=?,lbmc=?,sfqy=?,qsrq=?,jsrq=?,zdxzxm=?,nlqz=? where lbdm=?",
                         {f.code, f.name, f.enabled, date_or_null(f.start), date_or_null(f.end), f.max_counted_items,
                          date_or_null(f.age_reference), old_code});
    if (moves) {
        // A new key only while nothing else names the old one, checked in
        // the same statement so that no row is left naming a lost code.
        update.add(
            " and not exists (select 1 from wq_mxxm where lbdm=?)"
            " and not exists (select 1 from wq_bmxxb where mxlb=?)"
            " and not exists (select 1 from wq_xsbm where lbdm=?)"
            " and not exists (select 1 from wq_cjb where lbdm=?)",
            {old_code, old_code, old_code, old_code});
    }
    db::Outcome o = session.execute(update);
    if (!o) return moves ? failed_code_write(tx, session, f.code, o) : result(SaveOutcome::failed, o.error);
    if (o.affected_rows == 0) {
        if (!moves) return result(SaveOutcome::not_found);
        bool failed = false;
        const bool exists = code_taken(session, old_code, &failed);
        if (failed) return result(SaveOutcome::failed);
        return result(exists ? SaveOutcome::code_in_use : SaveOutcome::not_found);
    }
    if (moves) {
        o = session.execute(db::Statement("update wq_mxjsdw set mxlb=? where mxlb=?", {f.code, old_code}));
        if (!o) return result(SaveOutcome::failed, o.error);
    }
    if (!venues.empty()) {
        o = store_venues(session, f.code, venues);
        if (!o) return result(SaveOutcome::failed, o.error);
    }
    db::Statement drop("delete from wq_mxjsdw where mxlb=?", {f.code});
    if (!venues.empty()) {
        drop.add(" and dddw not in (").add(placeholders(venues.size(), QStringLiteral("?"))).add(")");
        for (const VenueChoice& v : venues) drop.bind(v.unit);
    }
    o = session.execute(drop);
    if (!o) return result(SaveOutcome::failed, o.error);
    if (!tx.commit()) return result(SaveOutcome::failed);
    return result(SaveOutcome::saved);
}

SaveResult delete_category(db::Session& session, const QString& code) {
    const db::Statement count_items(
        "select count(*) as n from wq_mxlb join wq_mxxm on wq_mxxm.lbdm=wq_mxlb.lbdm where wq_mxlb.lbdm=?", {code});
    db::Rows items = session.query(count_items);
    if (!items) return result(SaveOutcome::failed, items.error());
    if (items.integer("n") > 0) return result(SaveOutcome::code_in_use);
    db::Transaction tx(session);
    if (!tx.begin()) return result(SaveOutcome::failed);
    // The guard rides along, so an item added meanwhile keeps its category.
    db::Outcome o = session.execute(db::Statement(
        "delete from wq_mxjsdw where mxlb=? and not exists (select 1 from wq_mxxm where lbdm=?)", {code, code}));
    if (!o) return result(SaveOutcome::failed, o.error);
    o = session.execute(db::Statement(
        "delete from wq_mxlb where lbdm=? and not exists (select 1 from wq_mxxm where lbdm=?)", {code, code}));
    if (!o) return result(SaveOutcome::failed, o.error);
    if (o.affected_rows == 0) {
        // Gone, or an item added by another client after the count.
        tx.rollback();
        items = session.query(count_items);
        return result(items.ok() && items.integer("n") > 0 ? SaveOutcome::code_in_use : SaveOutcome::not_found);
    }
    if (!tx.commit()) return result(SaveOutcome::failed);
    return result(SaveOutcome::saved);
}

}  // namespace catalogue

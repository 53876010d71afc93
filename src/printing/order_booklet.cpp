#include "printing/order_booklet.h"

#include "platform/db/gbk_length.h"

#include <QHash>
#include <QStringList>

namespace printing {

namespace {

QString blanks(int n) { return QString(n, QChar(' ')); }

// The name's halves at a 2-byte boundary; none when a character would be cut.
bool split_after_two_bytes(const QString& name, QString* first, QString* second) {
    for (qsizetype i = 1; i < name.size(); ++i) {
        const int bytes = db::gbk_length(name.left(i));
        if (bytes == 2) {
            *first = name.left(i);
            *second = name.mid(i);
            return true;
        }
        if (bytes > 2) break;
    }
    return false;
}

}  // namespace

QString booklet_notice_block(const QString& title, const QString& content, const QString& signature) {
    return title + kBookletLineEnd + content + kBookletLineEnd + signature + kBookletLineEnd + kBookletLineEnd;
}

QString booklet_athlete_entry(const QString& plate, const QString& name, const QString& sex, const QString& age) {
    const QString tail = QStringLiteral("(") + sex + QStringLiteral(")");
    QString shown = name;
    int after = 8;
    switch (db::gbk_length(name)) {
    case 4: {
        QString first, second;
        // A name that cannot be halved stays whole and keeps the width.
        shown = split_after_two_bytes(name, &first, &second) ? first + blanks(2) + second : name + blanks(2);
        after = 4;
        break;
    }
    case 6: after = 4; break;
    case 8: after = 2; break;
    default: break;
    }
    return plate + blanks(2) + shown + tail + blanks(after) + age + blanks(3);
}

void append_booklet_athlete_list(db::Session& session, const BookletRequest& request,
                                 const std::function<void(const QString&)>& append) {
    append(blanks(38) + QStringLiteral("运动员名单") + kBookletLineEnd);
    const db::Condition schools = db::Condition::all_of(
        {request.category, request.school, db::Condition::equals("wq_bmxxb.dddw", request.unit)});
    const db::Rows registrations = session.query(
        db::Statement("select yhm,mxlb,zb,xx,ldxm,jlxm,byyxm,csrs from wq_bmxxb where ")
            .add(schools)
            .add(" order by zb,xx"));
    if (!registrations) return;
    // A participant's item rows repeat these fields and count as one athlete.
    // Sorted on all of them, the repeats come next to each other and are
    // folded here: a DISTINCT on the server keeps a keyed temporary table that
    // leaves memory for a large category and then slows down much faster than
    // the list grows. Only entries of the form's own group count.
    static const QStringList kAthleteFields{"yhm", "sfzh", "user1", "xsxm", "xb", "nl"};
    const db::Rows athletes = session.query(
        db::Statement("select wq_xsbm.yhm,wq_xsbm.sfzh,wq_xsbm.user1,wq_xsbm.xsxm,wq_xsbm.xb,wq_xsbm.nl"
                      " from wq_bmxxb,wq_xsbm where wq_xsbm.yhm=wq_bmxxb.yhm and wq_xsbm.lbdm=wq_bmxxb.mxlb"
                      " and wq_xsbm.zb=wq_bmxxb.zb and ")
            .add(schools)
            .add(" order by wq_xsbm.yhm,wq_xsbm.user1,wq_xsbm.sfzh,wq_xsbm.xsxm,wq_xsbm.xb,wq_xsbm.nl"));
    QHash<QString, QStringList> entries;  // per account, in plate order
    QStringList previous;
    if (athletes)
        for (const db::Row& a : athletes) {
            QStringList fields;
            for (const QString& f : kAthleteFields)  // a plate never given is not a blank one
                fields << (a.is_null(f) ? QStringLiteral("n") : QStringLiteral("v") + a.text(f));
            if (fields == previous) continue;
            previous = fields;
            entries[a.text("yhm")] << booklet_athlete_entry(a.text("user1"), a.text("xsxm"), a.text("xb"), a.text("nl"));
        }

    for (const db::Row& r : registrations) {
        QString block = QString::number(r.index() + 1) + QStringLiteral(".") + r.text("xx") + QStringLiteral("(") +
                        r.text("csrs") + QStringLiteral(")") + kBookletLineEnd;
        block += QStringLiteral("领  队：") + r.text("ldxm") + kBookletLineEnd;
        block += QStringLiteral("教  练：") + r.text("jlxm") + kBookletLineEnd;
        block += QStringLiteral("保育员：") + r.text("byyxm") + kBookletLineEnd;
        const QStringList list = entries.value(r.text("yhm"));
        for (qsizetype j = 1; j <= list.size(); ++j) {
            if (j == 1)
                block += QStringLiteral("队  员：");
            else if (j % 3 == 1)
                block += blanks(8);
            block += list[j - 1];
            if (j % 3 == 0) block += kBookletLineEnd;
        }
        block += kBookletLineEnd;
        append(block);
    }
    append(kBookletLineEnd);
}

}  // namespace printing

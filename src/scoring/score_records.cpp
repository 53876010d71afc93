/*
 * Supplies the SQL fragments and text conversions that deal with entries and their raw scores. The
 * query with scores extends the plain entry query, so both select through the same joins. Score
 * columns are numbered from 1, title positions from 0.
 */
#include "scoring/score_records.h"

#include "model/code_tables.h"
#include "model/score_values.h"

#include <QLocale>


namespace scoring {

bool is_valid_score_count(qint64 cjs) { return cjs >= 1 && cjs <= kMaxRawScores; }

db::Sql entries_from() {
    return " from wq_xsbm"
           " join wq_bmxxb on wq_bmxxb.yhm=wq_xsbm.yhm and wq_bmxxb.mxlb=wq_xsbm.lbdm"
           " join wq_mxxm on wq_mxxm.lbdm=wq_bmxxb.mxlb and wq_mxxm.mxxm=wq_xsbm.mxxm ";
}

// The left join keeps entries that have no score record; their wq_cjb columns are null.
db::Sql entries_with_scores_from() {
    return db::Sql::trusted(entries_from().text() +
                            " left join wq_cjb on wq_cjb.yhm=wq_xsbm.yhm and wq_cjb.sfzh=wq_xsbm.sfzh"
                            " and wq_cjb.lbdm=wq_xsbm.lbdm and wq_cjb.mxxm=wq_xsbm.mxxm ");
}

// The table text must bring its own dot: 2 with "wq_cjb." gives "wq_cjb.cj1,wq_cjb.cj2". A count
// below 1 gives empty text.
db::Sql raw_score_columns(int count, const QString& table) {
    QStringList columns;
    for (int i = 1; i <= count && i <= kMaxRawScores; ++i) columns << table + "cj" + QString::number(i);
    return db::Sql::trusted(columns.join(','));
}

db::Sql group_name_column() {
    // Built from the code table so that the grid and the table never differ;
    // the names are the program's own constants.
    QString sql = QStringLiteral("case wq_xsbm.zb");
    for (const model::CodeEntry& e : model::group_code::table().entries())
        sql += QStringLiteral(" when %1 then '%2'").arg(e.code).arg(e.text);
    sql += QStringLiteral(" else '' end as zbmc");
    return db::Sql::trusted(sql);
}

// Only the part before the first bar holds titles: "a,b|c" gives a and b.
QStringList raw_score_titles(const QString& cjbt) {
    qsizetype bar = cjbt.indexOf(QLatin1Char('|'));
    return (bar < 0 ? QString() : cjbt.left(bar)).split(QLatin1Char(','));
}

// With two titles, position 2 falls back to 成绩3.
QString raw_score_title(const QStringList& titles, int i) {
    if (i >= 0 && i < titles.size()) return titles[i];
    return QStringLiteral("成绩") + QString::number(i + 1);
}

std::optional<double> parse_score(const QString& text) { return model::parse_number(text); }

// Surrounding blanks are accepted, but empty text, "12.5" or a value beyond 64 bits gives nullopt.
std::optional<qint64> parse_whole_number(const QString& text) {
    bool ok = false;
    qint64 value = QLocale::c().toLongLong(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

QString group_text(qint64 zb) { return model::group_code::name_or_digits(zb); }

}  // namespace scoring

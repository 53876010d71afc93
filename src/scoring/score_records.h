#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <QStringList>

#include <optional>

// Score records (wq_cjb) and how the entry lists meet them. Shared by the
// score-entry grid and the later grids that list entries with their scores.
namespace scoring {

// An item uses the first cjs of the ten raw-score columns cj1..cj10.
inline constexpr int kMaxRawScores = 10;
bool is_valid_score_count(qint64 cjs);

// "from" clause of the entries of an item: each entry (wq_xsbm) with its
// school's registration form (wq_bmxxb, same account and category) and its
// item (wq_mxxm).
db::Sql entries_from();
// The same, left-joined with the score record on all four key columns
// (yhm, sfzh, lbdm, mxxm): an entry without a record reads NULL scores and an
// empty sfyx.
db::Sql entries_with_scores_from();
// "wq_cjb.cj1,...,wq_cjb.cj<count>" (count 1..10).
db::Sql raw_score_columns(int count, const QString& table = QStringLiteral("wq_cjb."));
// The name of the entry's group code (wq_xsbm.zb), worked out by the database,
// as column zbmc; empty for a code outside the nine groups.
db::Sql group_name_column();

// The raw-score titles of an item's cjbt: the text before the first ASCII
// "|" split at every ","; with no "|" that text is empty and the list holds
// one empty title.
QStringList raw_score_titles(const QString& cjbt);
// The title of raw score i (from 0): its piece of the list, or "成绩" + (i+1)
// when the list has no piece for it.
QString raw_score_title(const QStringList& titles, int i);

// A score as the user typed it: surrounding blanks ignored, C-locale digits,
// finite (model::parse_number). Anything else is no number (nullopt), and
// never reaches the server.
std::optional<double> parse_score(const QString& text);
// A rank, place or award number as typed: a whole number, surrounding blanks
// ignored; anything else is none.
std::optional<qint64> parse_whole_number(const QString& text);

// The name of a group code; a code outside the nine groups shows as stored
// (model::group_code::name_or_digits).
QString group_text(qint64 zb);

}  // namespace scoring

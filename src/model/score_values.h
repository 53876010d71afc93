#pragma once

#include "platform/db/rows.h"

#include <QString>
#include <QStringList>

#include <optional>

// How the score grids read an item's score settings and show score values.

namespace model {

// The column titles of an item's scores from its title text (cjbt) and its
// number of raw scores (cjs): the raw titles up to the first ASCII "|", then
// the composite titles after it, each part split at every ","; nothing is
// trimmed and an empty part gives one empty title. A text without "|" is all
// raw titles followed by one empty composite title, so that there are always
// at least two titles. When there are fewer titles than raw scores, "成绩"
// and the score's number stand in for the missing ones, so no raw score runs
// past the titles.
QStringList score_titles(const QString& title_text, int raw_count);

// Scores are kept as 4-byte reals: a stored value is shown as the shortest
// text that reads back as the same 4-byte real (9.1 + 8.2 shows "17.3"), in
// plain decimals from the seventh decimal place up to nine integer digits
// and with an exponent beyond ("3.4e+38"); NULL (a score not entered) shows
// empty.
QString score_text(double value);
QString score_text(const db::Row& row, const QString& column);

// A number as the user typed it (a score, an award amount): surrounding
// blanks ignored, C-locale digits without group separators, finite. Anything
// else is no number (nullopt), and never reaches the server.
std::optional<double> parse_number(const QString& text);

}  // namespace model

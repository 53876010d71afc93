#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The two texts of an item that later run as SQL: the composite-score formula
// (cjgs) and the ranking order (pmfs). Both are typed by users and stored as
// typed, so they are never pasted into a statement: they are parsed by the
// small grammars below, and the SQL that runs is generated from the parse.
// The item form checks them on save; scoring and ranking parse them again
// before they run, since a stored text may come from older data or another
// client.

namespace model {

// A composite-score formula: 1 to 6 pieces split at the ASCII bar "|" (a
// full-width "｜" reads as "|"); piece i gives cj(10+i). Each piece holds only
// cj1..cj10 (any letter case), unsigned decimal numbers, + - * /, parentheses
// and blanks.
class ScoreFormula {
public:
    int piece_count() const { return int(pieces_.size()); }

    // The SQL of piece i (0-based) over the columns cj1..cj10 of wq_cjb. It
    // always yields a number, so that it may go into a NOT NULL column under
    // strict sql_mode: a division by zero reads as NULL (nullif), and a piece
    // whose value is NULL (a raw score not entered, a division by zero)
    // reads as 0.
    db::Sql piece_sql(int i) const;
    // "cj11=<piece 1>,cj12=<piece 2>,...": the set list of the update that
    // stores the composite scores; columns beyond piece_count() are not named.
    db::Sql assignments_sql() const;

    // The formula as it is stored: the pieces as typed, joined by the ASCII
    // bar (a full-width bar becomes ASCII).
    const QString& stored_text() const { return stored_text_; }

private:
    friend std::optional<ScoreFormula> parse_score_formula(const QString& text, QString* error);
    QStringList pieces_;  // generated SQL
    QString stored_text_;
};

// Parses a formula; on refusal returns nothing and, when asked, says why.
std::optional<ScoreFormula> parse_score_formula(const QString& text, QString* error = nullptr);

// A ranking order: empty, or 1 to 6 keys split at ",", each a column
// cj11..cj16 (any letter case) followed by ASC or DESC (any letter case).
struct RankingOrder {
    // Composite column number (11..16) and whether it sorts descending.
    std::vector<std::pair<int, bool>> keys;

    // "cj11 desc,cj12 asc", without the words "order by"; empty for an
    // empty order.
    db::Sql order_by_sql() const;
};

// Parses an order; on refusal returns nothing and, when asked, says why.
std::optional<RankingOrder> parse_ranking_order(const QString& text, QString* error = nullptr);
// The same for an order as stored, before it runs: a stored key written
// without a direction (by older data or another client) sorts ascending, as
// ORDER BY reads it; anything else the form refuses is refused here too.
std::optional<RankingOrder> parse_stored_ranking_order(const QString& text, QString* error = nullptr);

// The most pieces of a formula and keys of an order: there are six composite
// columns, cj11..cj16.
inline constexpr int kMaxCompositeScores = 6;

}  // namespace model

/*
 * Turns typed score formulas and ranking orders into SQL text built from the parse, never from the
 * typed characters. A formula is split at its bars, and a fresh PieceParser reads each piece from
 * left to right, returning generated SQL upward through factor, term and expr. ScoreFormula keeps
 * those pieces and later wraps them into assignments. A ranking order is split at commas into
 * column numbers and directions, from which order_by_sql writes its list. The first refusal ends
 * either parse, and no partial result is returned.
 */
#include "model/score_expressions.h"

namespace model {

namespace {

// Deep enough for any formula a person types; shallow enough that the
// recursion cannot exhaust the stack on a hostile stored text.
constexpr int kMaxNesting = 32;

bool is_blank(QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(QChar c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "cj<n>" in any letter case, n without leading zeros: n, or 0 when the
// word is no such column name.
int column_number(const QString& word) {
    if (word.size() < 3 || word.left(2).compare(QLatin1String("cj"), Qt::CaseInsensitive) != 0) return 0;
    const QString digits = word.mid(2);
    // This also refuses "cj0", which leaves 0 free to mean that the word is no column.
    if (digits.startsWith('0')) return 0;
    for (QChar c : digits)
        if (!is_digit(c)) return 0;
    // Digits too long for an int make toInt fail, and the word then counts as no column.
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : 0;
}

// Recursive descent over one piece of a formula:
//   expr   := term (("+" | "-") term)*
//   term   := factor (("*" | "/") factor)*
//   factor := ("+" | "-") factor | number | column | "(" expr ")"
// Every generated operation is parenthesised, so the SQL means exactly what
// the parse means, and two minus signs never meet to start a comment.
class PieceParser {
public:
    // The parser keeps only a reference (s_), so the text must outlive it.
    explicit PieceParser(const QString& text) : s_(text) {}

    // The SQL of the whole piece, or nothing with error_ set.
    std::optional<QString> parse() {
        skip_blanks();
        if (at_end()) return fail(QStringLiteral("公式为空"));
        auto e = expr(0);
        if (!e) return std::nullopt;
        skip_blanks();
        // expr stops at the first character it cannot use, so leftovers such as the second word of
        // "cj1 cj2" are caught only here.
        if (!at_end()) return fail(unexpected());
        return e;
    }

    QString error() const { return error_; }

private:
    bool at_end() const { return i_ >= s_.size(); }
    // At the end this gives a null character, which matches no operator, digit, letter or bracket,
    // so callers can test it without checking the end first.
    QChar peek() const { return at_end() ? QChar() : s_[i_]; }
    void skip_blanks() {
        while (!at_end() && is_blank(s_[i_])) ++i_;
    }
    std::nullopt_t fail(const QString& why) {
        // Keeps the first reason, the one closest to the offending character.
        if (error_.isEmpty()) error_ = why;
        return std::nullopt;
    }
    QString unexpected() const {
        return at_end() ? QStringLiteral("公式不完整") : QStringLiteral("不能含有“%1”").arg(s_.mid(i_, 1));
    }

    std::optional<QString> expr(int depth) {
        auto left = term(depth);
        if (!left) return std::nullopt;
        for (;;) {
            skip_blanks();
            const QChar op = peek();
            if (op != '+' && op != '-') return left;
            ++i_;
            auto right = term(depth);
            if (!right) return std::nullopt;
            // Folding into left makes equal operators group from the left: "cj1-cj2-3" becomes
            // "((cj1-cj2)-3)". A product on the right is already complete, since term has consumed
            // it.
            left = QStringLiteral("(%1%2%3)").arg(*left, op, *right);
        }
    }

    std::optional<QString> term(int depth) {
        auto left = factor(depth);
        if (!left) return std::nullopt;
        for (;;) {
            skip_blanks();
            const QChar op = peek();
            if (op != '*' && op != '/') return left;
            ++i_;
            auto right = factor(depth);
            if (!right) return std::nullopt;
            // Under strict sql_mode a division by zero fails the whole
            // update; as NULL it becomes the piece's 0 instead.
            left = op == '*' ? QStringLiteral("(%1*%2)").arg(*left, *right)
                             : QStringLiteral("(%1/nullif(%2,0))").arg(*left, *right);
        }
    }

    std::optional<QString> factor(int depth) {
        // Each sign and each opening bracket adds one level, so "-(cj1)" reaches depth 2. Chains
        // of + or * run in loops and add none.
        if (depth > kMaxNesting) return fail(QStringLiteral("括号或符号嵌套过深"));
        skip_blanks();
        const QChar c = peek();
        if (c == '+' || c == '-') {
            ++i_;
            auto operand = factor(depth + 1);
            if (!operand) return std::nullopt;
            // The brackets keep signs apart: "--cj1" becomes "(-(-cj1))". A plus sign leaves no
            // trace in the SQL.
            return c == '-' ? QStringLiteral("(-%1)").arg(*operand) : *operand;
        }
        if (c == '(') {
            ++i_;
            auto inner = expr(depth + 1);
            if (!inner) return std::nullopt;
            skip_blanks();
            if (peek() != ')') return fail(at_end() ? QStringLiteral("括号不匹配") : unexpected());
            ++i_;
            // No brackets are added, because inner is either a single operand or an operation that
            // already carries its own.
            return inner;
        }
        if (is_digit(c) || c == '.') return number();
        if (is_ascii_letter(c)) return column();
        return fail(unexpected());
    }

    // Digits with an optional fraction: "12", "1.5", "0.25", ".5", "3.".
    std::optional<QString> number() {
        const qsizetype start = i_;
        while (is_digit(peek())) ++i_;
        if (peek() == '.') {
            ++i_;
            while (is_digit(peek())) ++i_;
        }
        const QString literal = s_.mid(start, i_ - start);
        if (literal == QLatin1String(".")) return fail(QStringLiteral("数字不正确"));
        // A number must end cleanly, so "1e5", "2cj1" and "1.2.3" are refused instead of being
        // read in part.
        if (is_ascii_letter(peek()) || peek() == '.') return fail(QStringLiteral("数字不正确"));
        // Written back as a decimal literal the server reads exactly as typed.
        QString sql = literal;
        // ".5" is written as "0.5" and "3." as "3". A lone "." was refused above, so a digit
        // always remains.
        if (sql.startsWith('.')) sql.prepend('0');
        if (sql.endsWith('.')) sql.chop(1);
        return sql;
    }

    std::optional<QString> column() {
        // Takes the whole word, underscores and digits included, so that the message can name all
        // of it.
        const qsizetype start = i_;
        while (is_ascii_letter(peek()) || is_digit(peek()) || peek() == '_') ++i_;
        const QString word = s_.mid(start, i_ - start);
        const int n = column_number(word);
        // Composite columns are refused as well, so a formula cannot depend on another formula's
        // result. A word that is no column gives 0 and fails the same test.
        if (n < 1 || n > 10) return fail(QStringLiteral("只能使用cj1至cj10，不能含有“%1”").arg(word));
        // Rebuilt from the number, so "CJ3" comes out as "cj3" and nothing typed is passed on.
        return QStringLiteral("cj%1").arg(n);
    }

    const QString& s_;
    qsizetype i_ = 0;
    QString error_;
};

}  // namespace

db::Sql ScoreFormula::piece_sql(int i) const {
    // An index outside the pieces yields the constant 0 rather than an invalid list access.
    if (i < 0 || i >= piece_count()) return db::Sql("0");
    return db::Sql::trusted(QStringLiteral("coalesce(%1,0)").arg(pieces_[i]));
}

// For "cj1+cj2|cj3" this gives "cj11=coalesce((cj1+cj2),0),cj12=coalesce(cj3,0)".
db::Sql ScoreFormula::assignments_sql() const {
    QStringList parts;
    for (int i = 0; i < piece_count(); ++i)
        parts << QStringLiteral("cj%1=%2").arg(11 + i).arg(piece_sql(i).text());
    return db::Sql::trusted(parts.join(','));
}

std::optional<ScoreFormula> parse_score_formula(const QString& text, QString* error) {
    auto refuse = [&](const QString& why) -> std::optional<ScoreFormula> {
        if (error) *error = why;
        return std::nullopt;
    };
    QString ascii = text;
    ascii.replace(QChar(0xFF5C), QLatin1Char('|'));
    // Empty parts are kept, so "cj1||cj2" is refused for its second piece and the later pieces
    // never move to another composite column.
    const QStringList pieces = ascii.split('|');
    if (pieces.size() > kMaxCompositeScores)
        return refuse(QStringLiteral("最多%1个公式，用|隔开").arg(kMaxCompositeScores));
    ScoreFormula formula;
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        PieceParser parser(pieces[k]);
        auto sql = parser.parse();
        if (!sql) {
            const QString why = parser.error();
            // The piece number is counted from 1 and is given only when there are several pieces.
            return refuse(pieces.size() == 1 ? why : QStringLiteral("第%1个公式：%2").arg(k + 1).arg(why));
        }
        formula.pieces_ << *sql;
    }
    // Set only after every piece has parsed; it keeps the typed blanks and letter case, unlike the
    // generated pieces.
    formula.stored_text_ = ascii;
    return formula;
}

// Written from numbers and flags alone. With no keys the text is empty, so a caller has to leave
// out the "order by" words too.
db::Sql RankingOrder::order_by_sql() const {
    QStringList parts;
    for (const auto& [column, descending] : keys)
        parts << QStringLiteral("cj%1 %2").arg(column).arg(descending ? QLatin1String("desc") : QLatin1String("asc"));
    return db::Sql::trusted(parts.join(','));
}

namespace {

std::optional<RankingOrder> parse_order(const QString& text, QString* error, bool direction_required) {
    auto refuse = [&](const QString& why) -> std::optional<RankingOrder> {
        if (error) *error = why;
        return std::nullopt;
    };
    RankingOrder order;
    // Blank text is a valid order without keys, which differs from the refusal of an empty key, as
    // in "cj11 asc,".
    if (text.trimmed().isEmpty()) return order;
    const QStringList keys = text.split(',');
    if (keys.size() > kMaxCompositeScores) return refuse(QStringLiteral("最多%1个排序项").arg(kMaxCompositeScores));
    for (const QString& key : keys) {
        // Exactly two words: the column and its direction.
        QStringList words;
        QString word;
        // The added blank closes the last word, so "cj11 desc" yields both words without a
        // separate step after the loop.
        for (QChar c : key + QLatin1Char(' ')) {
            if (is_blank(c)) {
                if (!word.isEmpty()) words << word;
                word.clear();
            } else {
                word += c;
            }
        }
        if (words.isEmpty()) return refuse(QStringLiteral("排序项为空"));
        const int n = column_number(words[0]);
        // Raw columns cj1 to cj10 are refused here, as is a word that is no column, for which n is
        // 0.
        if (n < 11 || n > 16) return refuse(QStringLiteral("排序项只能使用cj11至cj16，不能含有“%1”").arg(words[0]));
        // A key alone sorts ascending, as ORDER BY reads it.
        if (words.size() == 1 && !direction_required) {
            order.keys.emplace_back(n, false);
            continue;
        }
        // Catches a missing direction when one is required, and extra words in either mode, such
        // as "cj11 desc cj12" with its comma left out.
        if (words.size() != 2) return refuse(QStringLiteral("每个排序项须为“cj11 ASC”或“cj11 DESC”的形式"));
        const bool asc = words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0;
        const bool desc = words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        if (!asc && !desc) return refuse(QStringLiteral("排序方向只能是ASC或DESC，不能是“%1”").arg(words[1]));
        order.keys.emplace_back(n, desc);
    }
    return order;
}

}  // namespace

std::optional<RankingOrder> parse_ranking_order(const QString& text, QString* error) {
    return parse_order(text, error, true);
}

std::optional<RankingOrder> parse_stored_ranking_order(const QString& text, QString* error) {
    return parse_order(text, error, false);
}

}  // namespace model

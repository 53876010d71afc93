// Formulas and ranking orders are typed by users and later run: only the
// grammar's inputs pass, and what runs is the SQL generated from the parse,
// which the strict server accepts for every row, missing scores and zero
// divisors included.

#include "model/score_expressions.h"
#include "schema/database_fixture.h"

#include <gtest/gtest.h>

using namespace model;

namespace {

// Lets a failed comparison print readable text.
std::string s(const QString& q) { return q.toStdString(); }

// Each piece between bars becomes one expression, with a pair of parentheses for each operation,
// so the expected texts also pin precedence and grouping: cj1-cj2-cj3 groups from the left. A
// divisor is wrapped in nullif(...,0), which turns zero into NULL, and the coalesce around the
// piece turns a NULL result into 0. Numbers are written anew as well: ".5" becomes 0.5 and "3."
// becomes 3.
TEST(ScoreFormula, AcceptedFormulasGiveTheirPiecesAsGeneratedSql) {
    struct Case {
        const char* text;
        std::vector<const char*> pieces;
    } cases[] = {
        {"cj1", {"coalesce(cj1,0)"}},
        {"cj1+cj3|cj2+cj4", {"coalesce((cj1+cj3),0)", "coalesce((cj2+cj4),0)"}},
        // The full-width bar of the help text separates like the ASCII one.
        {"cj1｜cj2", {"coalesce(cj1,0)", "coalesce(cj2,0)"}},
        {" CJ10 * 2 - ( cj9 / 3.5 ) ", {"coalesce(((cj10*2)-(cj9/nullif(3.5,0))),0)"}},
        {"-cj1+ +cj2", {"coalesce(((-cj1)+cj2),0)"}},
        {"--cj1", {"coalesce((-(-cj1)),0)"}},
        {"cj1-cj2-cj3", {"coalesce(((cj1-cj2)-cj3),0)"}},
        {"cj1/(cj2-cj3)", {"coalesce((cj1/nullif((cj2-cj3),0)),0)"}},
        {".5*cj1+3.", {"coalesce(((0.5*cj1)+3),0)"}},
        {"\tcj1\t", {"coalesce(cj1,0)"}},
        {"cj1|cj2|cj3|cj4|cj5|cj6", {"coalesce(cj1,0)", "coalesce(cj2,0)", "coalesce(cj3,0)", "coalesce(cj4,0)",
                                     "coalesce(cj5,0)", "coalesce(cj6,0)"}},
    };
    for (const auto& c : cases) {
        QString error;
        auto f = parse_score_formula(QString::fromUtf8(c.text), &error);
        ASSERT_TRUE(f) << c.text << ": " << s(error);
        // The count has to agree before c.pieces is indexed by it.
        ASSERT_EQ(f->piece_count(), int(c.pieces.size())) << c.text;
        for (int i = 0; i < f->piece_count(); ++i) EXPECT_EQ(s(f->piece_sql(i).text()), c.pieces[i]) << c.text;
    }
    auto f = parse_score_formula(QStringLiteral("cj1+cj3｜cj2"));
    ASSERT_TRUE(f);
    // The full-width bar is stored as the ASCII one, so the stored text has a single form of
    // separator.
    EXPECT_EQ(s(f->stored_text()), "cj1+cj3|cj2");
    // Pieces fill the result columns in order from cj11: the first goes to cj11, the second to
    // cj12.
    EXPECT_EQ(s(f->assignments_sql().text()), "cj11=coalesce((cj1+cj3),0),cj12=coalesce(cj2,0)");
}

// Operands are the raw scores cj1 to cj10 only, so cj0, cj01 and the result column cj11 are
// refused alike. At most six pieces pass, and none may be empty. The full-width bar is the
// exception among wide signs: a full-width plus is refused.
TEST(ScoreFormula, RefusesAnythingButTheGrammarAndSaysWhy) {
    const char* refused[] = {
        "",
        "   ",
        "0 where lbdm<>? or mxxm<>? #",
        "cj1+(select count(*) from wq_yhb)",
        "cj1+sleep(5)",
        "cj11",
        "cj0",
        "cj01",
        "cj1+cj",
        "cj1;delete from wq_cjb",
        "cj1 -- x",
        "cj1 # x",
        "cj1/*x*/",
        "cj1||cj2",
        "cj1|",
        "|cj1",
        "cj1|cj2|cj3|cj4|cj5|cj6|cj7",
        "(cj1",
        "cj1)",
        "()",
        "cj1 cj2",
        "1e5",
        "1.2.3",
        "cj1+'1'",
        "cj1＋cj2",
        "cj1,cj2",
        "pm",
        "cj1_x",
        "+",
    };
    for (const char* text : refused) {
        QString error;
        // The error starts empty for each text, so the check below proves that this very refusal
        // set it.
        EXPECT_FALSE(parse_score_formula(QString::fromUtf8(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    // Deep nesting is refused, not recursed into without bound.
    EXPECT_FALSE(parse_score_formula(QString(5000, '(') + "cj1" + QString(5000, ')')));
    // A chain of signs nests without any parenthesis, so the limit on depth has to count these
    // too.
    EXPECT_FALSE(parse_score_formula(QString(5000, '-') + "cj1"));
    // The limit must still leave room for ordinary nesting.
    EXPECT_TRUE(parse_score_formula(QString(10, '(') + "cj1" + QString(10, ')')));
}

// Each key pairs a column number with a flag that is true for descending. An empty or blank text
// is a valid order without keys, so success shows in the optional and not in the number of keys.
TEST(RankingOrder, AcceptedOrdersGiveTheirKeys) {
    struct Case {
        const char* text;
        const char* sql;
        std::vector<std::pair<int, bool>> keys;
    } cases[] = {
        {"", "", {}},
        {"  ", "", {}},
        {"cj11 desc", "cj11 desc", {{11, true}}},
        {"cj11 DESC,cj12 asc", "cj11 desc,cj12 asc", {{11, true}, {12, false}}},
        {" CJ13\tDesc , cj11 aSc ", "cj13 desc,cj11 asc", {{13, true}, {11, false}}},
        {"cj11 asc,cj12 asc,cj13 asc,cj14 asc,cj15 asc,cj16 desc",
         "cj11 asc,cj12 asc,cj13 asc,cj14 asc,cj15 asc,cj16 desc",
         {{11, false}, {12, false}, {13, false}, {14, false}, {15, false}, {16, true}}},
    };
    for (const auto& c : cases) {
        QString error;
        auto o = parse_ranking_order(QString::fromUtf8(c.text), &error);
        ASSERT_TRUE(o) << c.text << ": " << s(error);
        EXPECT_EQ(o->keys, c.keys) << c.text;
        // The SQL is written from the keys and not copied from the input: " CJ13\tDesc , cj11 aSc
        // " comes out as "cj13 desc,cj11 asc".
        EXPECT_EQ(s(o->order_by_sql().text()), c.sql) << c.text;
    }
}

// Only the result columns cj11 to cj16 can be keys, each with its direction, so cj10, cj17 and the
// raw score cj1 fall outside. The full-width comma does not separate keys, unlike the full-width
// bar in formulas.
TEST(RankingOrder, RefusesAnythingButKeysWithDirections) {
    const char* refused[] = {
        "cj11 DESC,(select sleep(5))",
        "cj11",
        "cj11 desc,",
        ",cj11 desc",
        "cj10 desc",
        "cj17 asc",
        "cj1 asc",
        "pm asc",
        "cj11 down",
        "cj11 desc cj12 asc",
        "cj11 desc;drop table wq_cjb",
        "cj11 desc #",
        "cj11 desc,cj12 asc,cj13 asc,cj14 asc,cj15 asc,cj16 asc,cj11 asc",
        "cj11+0 desc",
        "cj11 desc，cj12 asc",
    };
    for (const char* text : refused) {
        QString error;
        EXPECT_FALSE(parse_ranking_order(QString::fromUtf8(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
        // A stored order is read the same way, except for a key alone.
        if (QString(text) != "cj11") {
            EXPECT_FALSE(parse_stored_ranking_order(QString::fromUtf8(text))) << text;
        }
    }
}

// The missing direction is filled in key by key, so such keys may stand beside one that has its
// own, as CJ12 does here.
TEST(RankingOrder, AStoredKeyWithoutADirectionSortsAscending) {
    auto order = parse_stored_ranking_order(QStringLiteral(" cj11 , CJ12 desc,cj13"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->order_by_sql().text(), QStringLiteral("cj11 asc,cj12 desc,cj13 asc"));
    EXPECT_FALSE(parse_ranking_order(QStringLiteral("cj11")));  // the form still asks for one
}

// The generated SQL on the strict server: a missing raw score and a zero
// divisor neither fail the update nor store NULL into the NOT NULL columns.
class ScoreExpressionsOnServer : public DatabaseFixture {
protected:
    // Runs once, before the first test of the suite.
    static void SetUpTestSuite() { make_database("score_expressions"); }
};

TEST_F(ScoreExpressionsOnServer, GeneratedUpdateRunsUnderStrictModeAndOrdersAsParsed) {
    struct Row {
        const char* sfzh;
        db::Value cj1, cj2, cj3;
    } rows[] = {{"1", 6.0, 3.0, 0.0}, {"2", 6.0, 0.0, 1.0}, {"3", db::Value(), 2.0, 4.0}, {"4", 1.0, 1.0, 1.0}};
    for (const auto& r : rows)
        testing_support::insert_row(session, "wq_cjb",
                                    {{"yhm", "u"}, {"sfzh", r.sfzh}, {"lbdm", "A"}, {"mxxm", "01"},
                                     {"cj1", r.cj1}, {"cj2", r.cj2}, {"cj3", r.cj3}});
    // Row 2 shows that the coalesce covers the whole piece: 6/nullif(0,0)+1 is NULL, so cj11
    // becomes 0 and not 1. Its second piece is worked out on its own and still gives 12.
    auto f = parse_score_formula(QStringLiteral("cj1/cj2+cj3 ｜ cj1*2"));
    ASSERT_TRUE(f);
    db::Statement update(db::Sql("update wq_cjb set "));
    // Only SQL generated from the parse is joined into the statement; the category and item values
    // are bound as parameters.
    update.add(f->assignments_sql()).add(" where lbdm=? and mxxm=?", {"A", "01"});
    db::Outcome done = session.execute(update);
    ASSERT_TRUE(done.ok) << s(done.error);

    auto order = parse_ranking_order(QStringLiteral("cj11 DESC,cj12 asc"));
    ASSERT_TRUE(order);
    db::Statement select(db::Sql("select sfzh,cj11,cj12 from wq_cjb where lbdm=? and mxxm=? order by "),
                         {"A", "01"});
    // The parsed order ends without a comma, so a further key can follow it. sfzh would settle
    // full ties; here cj12 already parts rows 4 and 1, both with cj11 = 2, and rows 3 and 2, both
    // with 0.
    select.add(order->order_by_sql()).add(",sfzh");
    db::Rows got = query(select);
    // 1: 6/3+0 = 2, 12; 2: 6/0 → 0; 3: cj1 missing → 0, 0; 4: 1/1+1 = 2, 2.
    std::vector<std::tuple<QString, double, double>> expected = {
        {"4", 2, 2}, {"1", 2, 12}, {"3", 0, 0}, {"2", 0, 12}};
    // Stops on a wrong count, as the loop indexes expected by the rows received.
    ASSERT_EQ(got.row_count(), int(expected.size()));
    for (int i = 0; i < got.row_count(); ++i) {
        EXPECT_EQ(got.row(i).text("sfzh"), std::get<0>(expected[i])) << i;
        EXPECT_DOUBLE_EQ(got.row(i).real("cj11"), std::get<1>(expected[i])) << i;
        EXPECT_DOUBLE_EQ(got.row(i).real("cj12"), std::get<2>(expected[i])) << i;
    }
}

}  // namespace

#include "bench/seed.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

template <size_t N>
qint64 count(db::Session& session, const char (&sql)[N]) {
    db::Rows rows = session.query(sql);
    EXPECT_TRUE(rows.ok()) << sql << ": " << rows.error().toStdString();
    return rows.integer(0);
}

}  // namespace

TEST(Seeder, FillsTheDemoCatalogueWithConsistentData) {
    struct Case {
        bench::DataSetSize size;
        int entries;
        int scores;
    } cases[] = {
        {{7, 50, 3, 50}, 150, 75},
        {{1, 400, 2, 100}, 800, 800},  // one school with 400 participants
        {{3000, 0, 3, 50}, 0, 0},       // accounts only
        {{4, 10, 9, 0}, 60, 0},         // more items asked than the category has (6)
    };
    for (const auto& c : cases) {
        const bench::DataSetSize& n = c.size;
        std::string what = std::to_string(n.schools) + " schools, " + std::to_string(n.participants) + " participants";
        db::Session session;
        ASSERT_TRUE(session.connect(bench::fresh_demo_database(testing_support::server_settings().socket, "t_seed")));
        // The demo data may hold rows of its own: only what the seeder adds is counted.
        qint64 demo_accounts = count(session, "select count(*) from wq_yhb");
        qint64 demo_participants = count(session, "select count(distinct yhm, sfzh) from wq_xsbm");
        qint64 demo_entries = count(session, "select count(*) from wq_xsbm");
        qint64 demo_scores = count(session, "select count(*) from wq_cjb");
        qint64 demo_forms = count(session, "select count(*) from wq_bmxxb");
        bench::SeedResult r = bench::seed_data_set(session, n);
        ASSERT_TRUE(r.ok) << what << ": " << r.error.toStdString();
        EXPECT_EQ(r.entries, c.entries) << what;
        EXPECT_EQ(r.scores, c.scores) << what;

        EXPECT_EQ(count(session, "select count(*) from wq_yhb") - demo_accounts, n.schools) << what;
        EXPECT_EQ(count(session, "select count(*) from wq_yhb where yhm like 'bench%' and yhlx='1' and sfsh='Y'"),
                  n.schools)
            << what;
        EXPECT_EQ(count(session, "select count(distinct yhm, sfzh) from wq_xsbm") - demo_participants, n.participants) << what;
        EXPECT_EQ(count(session, "select count(*) from wq_xsbm") - demo_entries, c.entries) << what;
        EXPECT_EQ(count(session, "select count(*) from wq_cjb") - demo_scores, c.scores) << what;
        EXPECT_EQ(count(session, "select count(*) from wq_bmxxb") - demo_forms, n.participants > 0 ? n.schools : 0) << what;
        // The stored counts of each form are its persons and entries.
        EXPECT_EQ(count(session,
                        "select count(*) from wq_bmxxb b where b.csrs <> (select count(distinct sfzh) from wq_xsbm x "
                        "where x.yhm=b.yhm and x.lbdm=b.mxlb) or b.user6 <> (select count(*) from wq_xsbm x "
                        "where x.yhm=b.yhm and x.lbdm=b.mxlb)"),
                  0)
            << what;
        // A participant's registration order is one, from 0, on all its rows,
        // so that the grids page one row per participant.
        EXPECT_EQ(count(session,
                        "select count(*) from (select yhm, sfzh from wq_xsbm where yhm like 'bench%' group by yhm, sfzh "
                        "having count(distinct user3) > 1) t"),
                  0)
            << what;
        EXPECT_EQ(count(session,
                        "select count(*) from (select yhm from wq_xsbm where yhm like 'bench%' group by yhm "
                        "having min(user3) <> 0 or max(user3) <> count(distinct sfzh) - 1) t"),
                  0)
            << what;
        // Every entry is for an item of the catalogue, every score for an entry.
        EXPECT_EQ(count(session,
                        "select count(*) from wq_xsbm x left join wq_mxxm m on m.lbdm=x.lbdm and m.mxxm=x.mxxm "
                        "where m.mxxm is null"),
                  0)
            << what;
        EXPECT_EQ(count(session,
                        "select count(*) from wq_cjb c left join wq_xsbm x on x.yhm=c.yhm and x.sfzh=c.sfzh and "
                        "x.lbdm=c.lbdm and x.mxxm=c.mxxm where x.yhm is null"),
                  0)
            << what;
        // Raw scores only as many as the item has; the rest stay NULL.
        EXPECT_EQ(count(session,
                        "select count(*) from wq_cjb c join wq_mxxm m on m.lbdm=c.lbdm and m.mxxm=c.mxxm "
                        "where c.yhm like 'bench%' and ((m.cjs >= 1) <> (c.cj1 is not null) or (m.cjs >= 3) <> (c.cj3 is not null) "
                        "or c.cj4 is not null)"),
                  0)
            << what;
        // An ID-shaped participant number carrying the birth date.
        EXPECT_EQ(count(session,
                        "select count(*) from wq_xsbm where yhm like 'bench%' and (length(sfzh) <> 18 or "
                        "substr(sfzh,7,8) <> date_format(csny,'%Y%m%d'))"),
                  0)
            << what;
    }
}

TEST(Seeder, ASecondSeedingOfTheSameDatabaseFailsWholeAndAddsNothing) {
    db::Session session;
    ASSERT_TRUE(session.connect(bench::fresh_demo_database(testing_support::server_settings().socket, "t_seed2")));
    ASSERT_TRUE(bench::seed_data_set(session, {3, 10, 2, 50}).ok);
    // The same accounts again: the key refuses them, and the larger second
    // set leaves nothing behind.
    bench::SeedResult again = bench::seed_data_set(session, {5, 30, 2, 50});
    EXPECT_FALSE(again.ok);
    EXPECT_FALSE(again.error.isEmpty());
    EXPECT_EQ(count(session, "select count(*) from wq_yhb where yhm like 'bench%'"), 3);
    EXPECT_EQ(count(session, "select count(*) from wq_xsbm where yhm like 'bench%'"), 20);
}

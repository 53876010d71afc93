// Times the item management page on the large data set plus a category of
// 50 items hosted by 30 designated units: choosing the category, the venue
// picker, a category modify and add with 30 venues, an item add and modify.
// Each line gives the statements one action sends, which must not grow with
// the number of venues or items, and its mean wall time.
// Usage: bench_item_management <socket> [delay_ms repetitions]
#include "bench/answering_seams.h"
#include "bench/lists.h"
#include "bench/seed.h"
#include "bench/timing.h"
#include "catalogue/item_management_page.h"
#include "catalogue/unit_picker_dialog.h"
#include "model/login_state.h"
#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <cstdio>
#include <exception>
#include <functional>

namespace {

constexpr int kItems = 50;
constexpr int kUnits = 30;

bool run(db::Session& s, const db::Statement& st) {
    db::Outcome o = s.execute(st);
    if (!o.ok) std::fprintf(stderr, "%s: %s\n", qPrintable(st.sql()), qPrintable(o.error));
    return o.ok;
}

// The benchmark category "Z": 50 items, 30 linked units, all venues of it.
bool add_large_category(db::Session& s) {
    if (!run(s, db::Statement("insert into wq_mxlb (lbdm,lbmc,sfqy,zdxzxm,scrq) values ('Z','bench','Y',3,now())")))
        return false;
    for (int i = 1; i <= kUnits; ++i) {
        const QString unit = QStringLiteral("定点单位%1").arg(i, 2, 10, QChar('0'));
        if (!run(s, db::Statement("insert into wq_dddw (dwmc,user2) values (?,?)",
                                  {unit, QStringLiteral("单位|acc%1").arg(i)})) ||
            !run(s, db::Statement("insert into wq_mxjsdw (mxlb,dddw,qzcs) values ('Z',?,'N')", {unit})))
            return false;
    }
    for (int i = 1; i <= kItems; ++i)
        if (!run(s, db::Statement("insert into wq_mxxm (lbdm,lbmc,mxxm,xmmc,xmdyzb,zdbms,cjtjf,cjs,lc,cjbt,cjgs,pmfs) "
                                  "values ('Z','bench',?,?,3,5,'Y',2,1,'a,b|c','cj1+cj2','cj11 desc')",
                                  {QStringLiteral("I%1").arg(i, 2, 10, QChar('0')), QStringLiteral("项目%1").arg(i)})))
            return false;
    return true;
}

void select_row(QTreeWidget* list, int column, const QString& text) {
    if (!bench::pick(list, text, column)) std::fprintf(stderr, "no row %s\n", qPrintable(text));
}

// Runs the action `repetitions` times (prepare runs before each, untimed
// and uncounted); prints the statements of one run and the mean time.
const bench::Relay* relay = nullptr;

void measure(const char* what, int repetitions, const std::function<void()>& prepare,
             const std::function<void()>& action) {
    double total_ms = 0;
    quint64 statements = 0, trips = 0;
    for (int i = 0; i < repetitions; ++i) {
        if (prepare) prepare();
        bench::Measurement m(g_db, relay);
        action();
        total_ms += m.ms();
        statements = m.statements();
        trips = m.round_trips();
    }
    std::printf("%-44s %8.2f ms %4llu statements %4llu round trips\n", what, total_ms / repetitions,
                (unsigned long long)statements, trips);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv, " repetitions");
    if (!args) return 2;
    const int repetitions = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
    bench::SeedResult seeded = bench::open_seeded_database(g_db, args->socket, "bench_items");
    if (!seeded.ok) return 1;
    bench::Relay through(args->socket, args->delay_ms);
    relay = &through;
    if (!bench::connect_through(g_db, through, seeded.settings)) return 1;
    std::printf("%d ms added per round trip\n", args->delay_ms);
    if (!add_large_category(g_db)) {
        std::fprintf(stderr, "seeding failed: %s\n", qPrintable(seeded.error));
        return 1;
    }
    g_server_now = g_db.query(db::Statement("select now() as t")).date_time("t");
    bench::AnsweringSeams seams;
    ui::install_seams(&seams);

    ItemManagementPage page;
    page.enter_page();
    measure("choose the category (50 items, 30 venues)", repetitions,
            [&] { select_row(page.category_list, 0, "A"); }, [&] { select_row(page.category_list, 0, "Z"); });
    measure("open the venue picker (30 units)", repetitions, {}, [] { UnitPickerDialog picker("Z"); });

    // Modify with all 30 venues, their flags changing each time.
    bool compulsory = false;
    measure("modify the category with 30 venues", repetitions, {}, [&] {
        compulsory = !compulsory;
        for (int i = 0; i < page.venue_list->topLevelItemCount(); ++i)
            page.venue_list->topLevelItem(i)->setText(1, compulsory ? "Y" : "N");
        page.on_modify_category_clicked();
    });
    if (seams.last_message != QStringLiteral("修改成功！")) std::fprintf(stderr, "modify: %s\n", qPrintable(seams.last_message));

    // Add a copy of it under another code; each run deletes the last one.
    measure("add a category with 30 venues", repetitions,
            [&] {
                g_db.execute(db::Statement("delete from wq_mxjsdw where mxlb='Y'"));
                g_db.execute(db::Statement("delete from wq_mxlb where lbdm='Y'"));
                page.category_code_box->setText("Y");
            },
            [&] { page.on_add_category_clicked(); });
    if (seams.last_message != QStringLiteral("添加成功!")) std::fprintf(stderr, "add: %s\n", qPrintable(seams.last_message));

    page.enter_page();
    select_row(page.category_list, 0, "Z");
    measure("choose an item", repetitions, [&] { select_row(page.item_list, 2, "I01"); },
            [&] { select_row(page.item_list, 2, "I02"); });
    measure("modify the item", repetitions, {}, [&] { page.on_modify_item_clicked(); });
    if (seams.last_message != QStringLiteral("修改成功！")) std::fprintf(stderr, "item modify: %s\n", qPrintable(seams.last_message));
    int next = 0;
    measure("add an item", repetitions,
            [&] {
                page.on_item_list_right_clicked();
                page.item_code_box->setText(QStringLiteral("N%1").arg(++next));
                page.item_name_box->setText("n");
                page.group_boxes[0]->click();
            },
            [&] { page.on_add_item_clicked(); });
    if (seams.last_message != QStringLiteral("添加成功！")) std::fprintf(stderr, "item add: %s\n", qPrintable(seams.last_message));

    ui::install_seams(nullptr);
    g_db.execute(db::Statement("drop database bench_items"));
    return 0;
}

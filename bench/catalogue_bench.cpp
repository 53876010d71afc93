// Times the catalogue's pages on the large data set (300 school accounts,
// 10,000 participants, 30,000 entries, every school at the demo unit) and
// counts their statements: entering the designated-units page, choosing a
// unit and a category there, choosing a category on the unit's own settings
// page (its schools grid is one grouped query), and purging the entries.
// Usage: bench_catalogue <socket> [delay_ms]
#include "bench/answering_seams.h"
#include "bench/seed.h"
#include "bench/timing.h"
#include "catalogue/data_management_group.h"
#include "catalogue/designated_units_page.h"
#include "catalogue/own_unit_settings.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdio>
#include <exception>
#include <functional>

namespace {

// Runs the action once; it returns what it shows, for the line printed.
const bench::Relay* relay = nullptr;

void measure(const char* what, const std::function<QString()>& action) {
    bench::Measurement m(g_db, relay);
    QString outcome = action();
    std::printf("%-44s %8.1f ms %4llu statements %4llu round trips %s\n", what, m.ms(), m.statements(),
                m.round_trips(), qPrintable(outcome));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv);
    if (!args) return 2;
    bench::SeedResult seeded = bench::open_seeded_database(g_db, args->socket, "bench_catalogue");
    if (!seeded.ok) return 1;
    bench::Relay through(args->socket, args->delay_ms);
    relay = &through;
    if (!bench::connect_through(g_db, through, seeded.settings)) return 1;
    std::printf("%d ms added per round trip\n", args->delay_ms);
    bench::AnsweringSeams seams(QStringLiteral("admin123"));
    ui::install_seams(&seams);
    g_user_name = QStringLiteral("admin");
    g_user_type = QStringLiteral("3");

    DesignatedUnitsPage units;
    measure("enter the designated-units page", [&] {
        units.enter_page();
        return QString::number(units.unit_list->count()) + " units";
    });
    measure("choose the unit", [&] {
        units.unit_list->setCurrentRow(0);
        return QString::number(units.category_list->topLevelItemCount()) + " categories";
    });
    measure("choose the category: the unit's schools", [&] {
        units.category_list->setCurrentItem(units.category_list->topLevelItem(0));
        return QString::number(units.schools_grid->rowCount() - 2) + " forms";
    });

    // The demo unit's school looks at its venue and the schools registered at it.
    g_user_name = QStringLiteral("xuexiao1");
    g_user_type = QStringLiteral("1");
    g_user_designated_unit = QString::fromUtf8("第一实验小学");
    OwnDesignatedUnitSettings own;
    own.load_own_designated_unit_settings();
    measure("own unit: choose the category", [&] {
        own.own.categories->setCurrentItem(own.own.categories->topLevelItem(0));
        QTableWidget* g = own.own.schools;
        return QString::number(g->rowCount() - 2) + " schools, " + g->item(g->rowCount() - 1, 9)->text() + " entries";
    });

    g_user_name = QStringLiteral("admin");
    g_user_type = QStringLiteral("3");
    g_user_designated_unit.clear();
    DataManagementGroup purges;
    measure("purge the entries", [&] {
        purges.on_purge_entries_clicked();
        return seams.last_message;
    });
    g_db.execute("drop database bench_catalogue");
    return 0;
}

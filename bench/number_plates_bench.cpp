// Times the number plates of a whole category on the data-statistics page,
// through the relay, at 10,000 and at 100,000 participants (three entries
// each): the count of plates already given, the read of the participants in
// plate order, and the updates in one transaction. For each size it prints
// the statements, the round trips and the time with no delay and with the
// delay per round trip.
// Usage: bench_number_plates <socket> [delay_ms]
#include "bench/answering_seams.h"
#include "bench/lists.h"
#include "bench/seed.h"
#include "bench/timing.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"
#include "ranking/data_statistics_page.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv);
    if (!args) return 2;
    const QString socket = args->socket;
    const int delay_ms = args->delay_ms;
    bench::AnsweringSeams seams;
    seams.integer_answer = 1;  // the start number
    ui::install_seams(&seams);
    g_user_type = "3";
    g_user_name = "admin";

    for (const int participants : {10000, 100000}) {
        bench::SeedResult seeded =
            bench::open_seeded_database(g_db, socket, "bench_number_plates", {300, participants, 3, 50});
        if (!seeded.ok) return 1;
        bench::Relay relay(socket, 0);
        if (!bench::connect_through(g_db, relay, seeded.settings)) return 1;
        {
            bench::Timing timing(g_db, relay, seeded.settings, delay_ms);
            DataStatisticsPage page;
            page.load_data_statistics_page();
            bench::pick(page.findChild<QTreeWidget*>("DataStatsCategoryList"), "A");
            const QByteArray what = QStringLiteral("plates of category A (%1 participants)").arg(participants).toUtf8();
            timing.measure(what.constData(), [&] {
                page.on_generate_number_plates_clicked();
                return seams.last_message;
            });

        }
        g_db.execute("drop database bench_number_plates");
    }
    ui::install_seams(nullptr);
    return 0;
}

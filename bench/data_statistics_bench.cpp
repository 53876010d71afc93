// Times the data-statistics page and the entry-statistics window on the
// large data set (300 schools, 10,000 participants, 30,000 entries): the
// "全部" category as a super user, an item, a school, the plates of the
// category, the window's three pages and the entries export. For every
// action it prints the statements and round trips it took through the relay
// and its time measured with no delay and with the delay added to every
// round trip (20 ms by default), which is what a school's connection to a
// distant server costs. After "全部" it prints the process's peak resident
// memory. A third argument seeds that many participants instead of 10,000
// (100,000 gives 300,000 entries).
// Usage: bench_data_statistics <socket> [delay_ms] [participants]
#include "bench/answering_seams.h"
#include "bench/lists.h"
#include "bench/seed.h"
#include "bench/timing.h"
#include "export/excel_export.h"
#include "model/login_state.h"
#include "platform/ui/grid.h"
#include "platform/ui/seams.h"
#include "ranking/data_statistics_page.h"
#include "ranking/entry_statistics_window.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {

// The peak resident memory of the process so far, in MB.
double peak_rss_mb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv, " [participants]");
    if (!args) return 2;
    const QString socket = args->socket;
    const int delay_ms = args->delay_ms;
    bench::DataSetSize size;
    if (argc > 3) size.participants = std::atoi(argv[3]);
    bench::SeedResult seeded = bench::open_seeded_database(g_db, socket, "bench_data_statistics", size);
    if (!seeded.ok) return 1;
    std::printf("seeded %d entries; peak resident memory after seeding %.0f MB\n", seeded.entries, peak_rss_mb());
    bench::Relay relay(socket, 0);
    bench::Timing timing(g_db, relay, seeded.settings, delay_ms);
    auto measure = [&](const char* what, const std::function<void()>& action, const std::function<void()>& reset = {}) {
        timing.measure(what, [&] {
            action();
            return QString();
        }, reset);
    };
    QTemporaryDir dir;
    bench::AnsweringSeams seams;
    seams.integer_answer = 1;  // the start number
    seams.save_path = dir.filePath("entries.xls");
    ui::install_seams(&seams);
    g_user_type = "3";
    g_user_name = "admin";

    DataStatisticsPage page;
    page.resize(1010, 580);
    auto* categories = page.findChild<QTreeWidget*>("DataStatsCategoryList");
    auto* items = page.findChild<QTreeWidget*>("DataStatsItemList");
    auto* schools = page.findChild<QTreeWidget*>("DataStatsSchoolList");
    auto* grid = page.findChild<controls::Grid*>("DataStatsEntryGrid");

    measure("enter the page", [&] { page.load_data_statistics_page(); });
    measure("choose \"全部\" (all entries in the grid)", [&] { bench::pick(categories, QStringLiteral("全部")); },
            [&] { categories->clearSelection(); });
    std::printf("%44s %d grid rows, %d schools; peak resident memory %.0f MB\n", "", grid->rowCount() - 1,
                schools->topLevelItemCount(), peak_rss_mb());
    measure("choose category A", [&] { bench::pick(categories, "A"); }, [&] { categories->clearSelection(); });
    measure("choose an item", [&] {
        if (items->topLevelItemCount() > 1) items->setCurrentItem(items->topLevelItem(1));
    }, [&] { items->clearSelection(); });
    measure("choose a school", [&] { schools->setCurrentItem(schools->topLevelItem(0)); },
            [&] { schools->clearSelection(); });
    measure("choose the sex 男", [&] { page.findChild<QAbstractButton*>(QStringLiteral("数据统计_单选框2"))->click(); },
            [&] { page.findChild<QAbstractButton*>(QStringLiteral("数据统计_单选框3"))->click(); });

    bench::pick(categories, QStringLiteral("全部"));
    measure("export the entries of \"全部\" (read, then write)", [&] {
        page.on_export_data_statistics_entries_button_clicked();
        while (exports::ExcelExport::workbook_run_going()) QApplication::processEvents();
        QApplication::processEvents();
    });
    if (seams.last_message != QStringLiteral("恭喜您，导出成功！")) std::fprintf(stderr, "export: %s\n", qPrintable(seams.last_message));

    bench::pick(categories, "A");
    measure("number plates of category A", [&] { page.on_generate_number_plates_clicked(); });
    std::printf("%44s %s\n", "", qPrintable(seams.last_message));

    EntryStatisticsChoices choices = page.entry_statistics_choices();
    std::unique_ptr<EntryStatisticsWindow> window;
    measure("open the window (entries per item)", [&] { window = std::make_unique<EntryStatisticsWindow>(choices); });
    auto* tabs = window->findChild<QTabWidget*>("EntryStatisticsTabControl");
    measure("entries per registration", [&] { tabs->setCurrentIndex(1); }, [&] { tabs->setCurrentIndex(0); });
    measure("quota verdicts", [&] { tabs->setCurrentIndex(2); }, [&] { tabs->setCurrentIndex(0); });
    window.reset();

    ui::install_seams(nullptr);
    g_db.execute(db::Statement("drop database bench_data_statistics"));
    return 0;
}

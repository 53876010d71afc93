// Times the data-statistics page and the entry-statistics window on the
// large data set (300 schools, 10,000 participants, 30,000 entries): the
// "全部" category as a super user, an item, a school, the plates of the
// category, the window's three pages and the entries export. For every
// action it prints the statements run, the wall time measured on the local
// socket, and the time it would take with 20 ms added to every round trip
// (measured + 20 ms x statements), which is what a school's connection to a
// distant server costs.
// Usage: bench_data_statistics <socket> [delay_ms]
#include "bench/seed.h"
#include "export/excel_export.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"
#include "ranking/data_statistics_page.h"
#include "ranking/entry_statistics_window.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <exception>
#include <functional>

namespace {

// Answers every dialog without showing it: OK, the start number 1, a file in
// the benchmark's folder.
class AnsweringSeams : public ui::Seams {
public:
    void message(QWidget*, const QString& text, ui::Icon) override { last = text; }
    bool question(QWidget*, const QString&) override { return true; }
    QString open_file_name(QWidget*, const QString&, const QString&) override { return {}; }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override { return save_path; }
    QString masked_input(QWidget*, const QString&, const QString&) override { return {}; }
    std::optional<int> integer_input(QWidget*, const QString&, const QString&, const QString&) override { return 1; }
    void open_url(const QString&) override {}
    void exit_program(int) override {}
    QString last;
    QString save_path;
};

int delay_ms = 20;

void measure(const char* what, const std::function<void()>& action) {
    quint64 before = g_db.statement_count();
    QElapsedTimer t;
    t.start();
    action();
    double ms = double(t.nsecsElapsed()) / 1e6;
    quint64 statements = g_db.statement_count() - before;
    std::printf("%-44s %6llu statements %9.1f ms  %9.1f ms with %d ms a round trip\n", what,
                (unsigned long long)statements, ms, ms + double(statements) * delay_ms, delay_ms);
}

void select_row(QTreeWidget* list, int column, const QString& text) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(column) == text) {
            list->setCurrentItem(list->topLevelItem(i));
            return;
        }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <socket> [delay_ms]\n", argv[0]);
        return 2;
    }
    if (argc > 2) delay_ms = std::atoi(argv[2]);
    db::ConnectionSettings settings;
    try {
        settings = bench::fresh_demo_database(QString::fromLocal8Bit(argv[1]), "bench_data_statistics");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!g_db.connect(settings)) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(g_db.connect_error()));
        return 1;
    }
    bench::SeedResult seeded = bench::seed_data_set(g_db);
    if (!seeded.ok) {
        std::fprintf(stderr, "seeding failed: %s\n", qPrintable(seeded.error));
        return 1;
    }
    QTemporaryDir dir;
    AnsweringSeams seams;
    seams.save_path = dir.filePath("entries.xls");
    ui::install_seams(&seams);
    g_user_type = "3";
    g_user_name = "admin";

    DataStatisticsPage page;
    page.resize(1010, 580);
    auto* categories = page.findChild<QTreeWidget*>("DataStatsCategoryList");
    auto* items = page.findChild<QTreeWidget*>("DataStatsItemList");
    auto* schools = page.findChild<QTreeWidget*>("DataStatsSchoolList");
    auto* grid = page.findChild<QTableWidget*>("DataStatsEntryGrid");

    measure("enter the page", [&] { page.load_data_statistics_page(); });
    measure("choose \"全部\" (all entries in the grid)", [&] { select_row(categories, 0, QStringLiteral("全部")); });
    std::printf("%44s %d grid rows, %d schools\n", "", grid->rowCount() - 1, schools->topLevelItemCount());
    measure("choose category A", [&] { select_row(categories, 0, "A"); });
    measure("choose an item", [&] {
        if (items->topLevelItemCount() > 1) items->setCurrentItem(items->topLevelItem(1));
    });
    measure("choose a school", [&] { schools->setCurrentItem(schools->topLevelItem(0)); });
    measure("choose the sex 男", [&] { page.findChild<QAbstractButton*>(QStringLiteral("数据统计_单选框2"))->click(); });

    select_row(categories, 0, QStringLiteral("全部"));
    measure("export the entries of \"全部\" (read, then write)", [&] {
        page.on_export_data_statistics_entries_button_clicked();
        while (exports::ExcelExport::workbook_run_going()) QApplication::processEvents();
        QApplication::processEvents();
    });
    if (seams.last != QStringLiteral("恭喜您，导出成功！")) std::fprintf(stderr, "export: %s\n", qPrintable(seams.last));

    select_row(categories, 0, "A");
    measure("number plates of category A", [&] { page.on_generate_number_plates_clicked(); });
    std::printf("%44s %s\n", "", qPrintable(seams.last));

    EntryStatisticsChoices choices = page.entry_statistics_choices();
    std::unique_ptr<EntryStatisticsWindow> window;
    measure("open the window (entries per item)", [&] { window = std::make_unique<EntryStatisticsWindow>(choices); });
    auto* tabs = window->findChild<QTabWidget*>("EntryStatisticsTabControl");
    measure("entries per registration", [&] { tabs->setCurrentIndex(1); });
    measure("quota verdicts", [&] { tabs->setCurrentIndex(2); });
    window.reset();

    ui::install_seams(nullptr);
    g_db.execute(db::Statement("drop database bench_data_statistics"));
    return 0;
}

// Times the program's start: from the login dialog's creation (connect and
// start-up reads) to the logged-in main window, through a relay that adds a
// delay to every round trip and counts the round trips, at 0 and at 20 ms
// (or the delay given).
// For each it prints the statements, the round trips and the wall time, up
// to the open login dialog and in all.
// Usage: bench_startup <socket> [delay_ms]
#include "app/login_dialog.h"
#include "app/main_window.h"
#include "bench/answering_seams.h"
#include "bench/seed.h"
#include "bench/timing.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

struct Account {
    const char* what;
    QString name, password;
    int type_position;  // in the login dialog's type box
};

struct Run {
    bool ok = false;
    double dialog_ms = 0, total_ms = 0;
    unsigned long long dialog_statements = 0, dialog_trips = 0, statements = 0, trips = 0;
};

// One start: the main window made, its login dialog answered as soon as it
// is open, until the main window is ready.
Run start_once(const db::ConnectionSettings& settings, const bench::Relay& relay, const Account& account) {
    model::login_state = {};
    g_connection_settings.database = settings;
    Run run;
    bench::Measurement m(g_db, &relay);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        run.dialog_ms = m.ms();
        run.dialog_statements = m.statements();
        run.dialog_trips = m.round_trips();
        dialog->findChild<QLineEdit*>(QStringLiteral("登录_编辑框1"))->setText(account.name);
        dialog->findChild<QLineEdit*>(QStringLiteral("密码_编辑框2"))->setText(account.password);
        dialog->findChild<QComboBox*>(QStringLiteral("类型_组合框1"))->setCurrentIndex(account.type_position);
        dialog->findChild<QPushButton*>(QStringLiteral("超级按钮1"))->click();
        if (dialog->isVisible()) dialog->reject();
    });
    auto window = std::make_unique<MainWindow>();
    run.total_ms = m.ms();
    run.statements = m.statements();
    run.trips = m.round_trips();
    run.ok = window->ready();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> arguments = bench::relay_arguments(argc, argv);
    if (!arguments) return 2;
    const QString& socket = arguments->socket;
    db::ConnectionSettings settings;
    {
        db::Session seeding;
        bench::SeedResult seeded = bench::open_seeded_database(seeding, socket, "bench_startup");
        if (!seeded.ok) return 1;
        settings = seeded.settings;
        std::printf("seeded %d accounts, %d entries\n", seeded.accounts, seeded.entries);
    }
    bench::AnsweringSeams seams;
    ui::install_seams(&seams);
    bench::Relay relay(socket, 0);
    if (relay.socket().isEmpty()) {
        std::fprintf(stderr, "the relay could not listen beside %s\n", qPrintable(socket));
        return 1;
    }
    settings.socket = relay.socket();

    const Account accounts[] = {
        {"super user", QStringLiteral("admin"), QStringLiteral("admin123"), 2},
        {"school user", bench::seeded_account(1), QString::fromLatin1(bench::kSeededPassword), 0},
    };
    constexpr int kRuns = 5;
    bool all_fast = true;
    start_once(settings, relay, accounts[0]);  // the first window of a process pays for fonts and styles
    for (const Account& account : accounts) {
        for (int delay : {0, arguments->delay_ms}) {
            relay.set_delay_ms(delay);
            // The fastest of a few starts: the others wait for the machine, not for the program.
            Run best;
            for (int i = 0; i < kRuns; ++i) {
                Run r = start_once(settings, relay, account);
                if (!r.ok) {
                    std::fprintf(stderr, "%s: no main window (%s; %s)\n", account.what, qPrintable(seams.last_message),
                                 qPrintable(g_db.connect_error()));
                    return 1;
                }
                if (i == 0 || r.total_ms < best.total_ms) best = r;
            }
            const bool ok = delay == 0 || (best.total_ms < 500 && best.trips <= 8);
            all_fast = all_fast && ok;
            std::printf("%-12s %2d ms a round trip: login dialog %3llu statements %3llu round trips %7.1f ms; "
                        "main window %3llu statements %3llu round trips %7.1f ms%s\n",
                        account.what, delay, best.dialog_statements, best.dialog_trips, best.dialog_ms,
                        best.statements, best.trips, best.total_ms, ok ? "" : "  TOO SLOW");
        }
    }
    ui::install_seams(nullptr);
    std::printf(all_fast ? "start-up within its target (under 500 ms, at most 8 round trips with the delay)\n"
                         : "START-UP MISSED ITS TARGET\n");
    return 0;
}

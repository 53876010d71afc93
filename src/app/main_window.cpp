#include "app/main_window.h"

#include "app/login_dialog.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"

#include <QLabel>
#include <QTabWidget>
#include <QTimer>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MainWindow");
    on_main_window_created();
}

MainWindow::~MainWindow() { on_main_window_destroyed(); }

void MainWindow::on_main_window_created() {
    {
        LoginDialog login(this);
        if (!ui::program_ending()) login.exec();
        if (ui::program_ending()) return;
        if (!login.logged_in()) {
            ui::end_program(0);
            return;
        }
    }

    setFixedSize(1024, 752);
    auto* central = new QWidget(this);
    setCentralWidget(central);

    g_db.execute("set names 'gbk' ");
    keep_alive_timer = new QTimer(this);
    keep_alive_timer->setObjectName(QString::fromUtf8("时钟1"));
    keep_alive_timer->setInterval(120000);
    connect(keep_alive_timer, &QTimer::timeout, this, &MainWindow::on_keep_alive_tick);
    keep_alive_timer->start();

    ready_ = true;
}

void MainWindow::on_keep_alive_tick() { g_db.execute("set names 'gbk' "); }

void MainWindow::on_main_window_destroyed() {
    if (ready_) g_db.close();
}

#pragma once

#include <QMainWindow>

class QLabel;
class QTabWidget;
class QTimer;

// The start window. Its creation runs the login first; only a logged-in user
// ever sees a page. Closing it closes the database connection.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when the login did not succeed: nothing was built and the program
    // is ending.
    bool ready() const { return ready_; }

    QLabel* welcome_label = nullptr;       // WelcomeLabel (透明标签33)
    QLabel* account_info_label = nullptr;  // AccountInfoLabel (透明标签34)
    QTabWidget* main_tab = nullptr;        // MainTabControl (高级选择夹1)
    QTimer* keep_alive_timer = nullptr;    // 时钟1, KeepAliveTimer

    void on_keep_alive_tick();
    void on_main_window_resized() {}

private:
    void on_main_window_created();
    void on_main_window_destroyed();

    bool ready_ = false;
};

/*
 * Routes dialogs, the browser hand-off and the program's exit through one replaceable Seams
 * object, on the GUI thread. The free functions wrap their calls in on_gui_thread, which runs them
 * at once or blocks a worker until the GUI thread has answered; inside, seams() picks the
 * installed object or the desktop one. The installed pointer is plain and read within those calls,
 * so it should be swapped on the GUI thread too. The ending flag and code are atomic, since
 * program_ending() and exit_code() read them directly on the caller's thread.
 */
#include "platform/ui/seams.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QUrl>

#include <algorithm>

#include <atomic>
#include <limits>

namespace ui {

namespace {

class DesktopSeams : public Seams {
public:
    void message(QWidget* parent, const QString& text, Icon icon) override {
        QMessageBox box(parent);
        box.setWindowTitle(QStringLiteral("信息"));
        box.setText(text);
        box.setIcon(icon == Icon::Information ? QMessageBox::Information
                    : icon == Icon::Error     ? QMessageBox::Critical
                                              : QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }
    bool question(QWidget* parent, const QString& text) override {
        QMessageBox box(parent);
        box.setWindowTitle(QStringLiteral("询问"));
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Enter confirms. Closing the box or pressing Escape counts as Cancel, so the result is
        // then false.
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok;
    }
    QString open_file_name(QWidget* parent, const QString& title, const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, title, {}, filter);
    }
    QString save_file_name(QWidget* parent, const QString& title, const QString& filter,
                           const QString& suggested_name) override {
        return QFileDialog::getSaveFileName(parent, title, suggested_name, filter);
    }
    QString masked_input(QWidget* parent, const QString& title, const QString& prompt) override {
        bool ok = false;
        QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Password, {}, &ok);
        return ok ? text : QString();
    }
    std::optional<int> integer_input(QWidget* parent, const QString& title, const QString& prompt,
                                     const QString& initial_text) override {
        bool ok = false;
        // Text that is no number reads as 0 through toInt(), and the box then starts at 0.
        int value = QInputDialog::getInt(parent, title, prompt, initial_text.trimmed().toInt(),
                                         std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 1, &ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    }
    std::optional<int> integer_input_in_range(QWidget* parent, const QString& title, const QString& prompt,
                                              const QString& initial_text, int minimum, int maximum) override {
        bool ok = false;
        // For 1..10, "25" starts the box at 10, and unreadable text, taken as 0, starts it at 1.
        // std::clamp needs minimum <= maximum.
        int initial = std::clamp(initial_text.trimmed().toInt(), minimum, maximum);
        int value = QInputDialog::getInt(parent, title, prompt, initial, minimum, maximum, 1, &ok);
        return ok && value >= minimum && value <= maximum ? std::optional<int>(value) : std::nullopt;
    }
    void open_url(const QString& url) override { QDesktopServices::openUrl(QUrl(url)); }
    void exit_program(int code) override { QCoreApplication::exit(code); }
};

DesktopSeams desktop;
Seams* current = nullptr;
std::atomic<bool> ending{false};
std::atomic<int> ending_code{0};

// Runs f on the GUI thread and waits for it, so that dialogs are never
// created on a worker.
template <typename F>
auto on_gui_thread(F f) -> decltype(f()) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the caller's own thread would deadlock, so the GUI thread runs f
    // directly. So does a process without an application object, which has nothing to queue the
    // call on.
    if (!app || QThread::currentThread() == app->thread()) return f();
    // Default-constructed first and assigned on the other thread, so f has to return a value;
    // callers with nothing to report return 0.
    decltype(f()) result{};
    QMetaObject::invokeMethod(app, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace

void install_seams(Seams* seams) {
    current = seams;
    // A new installation starts with no end pending, so an end_program() call made under the
    // earlier seams does not carry over.
    ending = false;
    ending_code = 0;
}

Seams& seams() { return current ? *current : desktop; }

void show_message(const QString& text, Icon icon, QWidget* parent) {
    on_gui_thread([&] {
        seams().message(parent, text, icon);
        return 0;
    });
}

bool ask_ok_cancel(const QString& text, QWidget* parent) {
    return on_gui_thread([&] { return seams().question(parent, text); });
}

QString choose_open_file(const QString& title, const QString& filter, QWidget* parent) {
    return on_gui_thread([&] { return seams().open_file_name(parent, title, filter); });
}

QString choose_save_file(const QString& title, const QString& filter, const QString& suggested_name,
                         QWidget* parent) {
    return on_gui_thread([&] { return seams().save_file_name(parent, title, filter, suggested_name); });
}

QString ask_masked_text(const QString& title, const QString& prompt, QWidget* parent) {
    return on_gui_thread([&] { return seams().masked_input(parent, title, prompt); });
}

std::optional<int> Seams::integer_input_in_range(QWidget* parent, const QString& title, const QString& prompt,
                                                 const QString& initial_text, int minimum, int maximum) {
    for (;;) {
        std::optional<int> value = integer_input(parent, title, prompt, initial_text);
        // With 1..10, an entry of 12 asks again from the same initial text; a cancelled box ends
        // the loop with nullopt.
        if (!value || (*value >= minimum && *value <= maximum)) return value;
    }
}

std::optional<int> ask_integer(const QString& prompt, const QString& title, const QString& initial_text,
                               int minimum, int maximum, QWidget* parent) {
    std::optional<int> value = on_gui_thread(
        [&] { return seams().integer_input_in_range(parent, title, prompt, initial_text, minimum, maximum); });
    // Installed seams may override the ranged box, so its answer is checked again here before the
    // caller relies on the range.
    if (value && (*value < minimum || *value > maximum)) return std::nullopt;
    return value;
}

std::optional<int> ask_integer(const QString& prompt, const QString& title, const QString& initial_text,
                               QWidget* parent) {
    return on_gui_thread([&] { return seams().integer_input(parent, title, prompt, initial_text); });
}

bool is_web_address(const QString& url) {
    QUrl u(url.trimmed(), QUrl::StrictMode);
    // Text without a scheme parses as relative and is refused, as is an address without a host.
    if (!u.isValid() || u.isRelative() || u.host().isEmpty()) return false;
    QString scheme = u.scheme().toLower();
    return scheme == "http" || scheme == "https";
}

bool open_web_address(const QString& url) {
    if (!is_web_address(url)) return false;
    on_gui_thread([&] {
        // Trimmed as in is_web_address(), so the text opened is the text that was checked.
        seams().open_url(url.trimmed());
        return 0;
    });
    return true;
}

void end_program(int code) {
    // Set before the exit call: QCoreApplication::exit() has no effect while no event loop runs,
    // so code still building windows learns of the end from these values.
    ending = true;
    ending_code = code;
    on_gui_thread([&] {
        seams().exit_program(code);
        return 0;
    });
}

bool program_ending() { return ending; }
int exit_code() { return ending_code; }

}  // namespace ui

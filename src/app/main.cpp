/*
 * Prepares Qt and the connection settings, then builds the main window and runs the event loop
 * unless the program is already ending.
 */
#include "app/main_window.h"
#include "model/login_state.h"
#include "model/program_settings.h"
#include "platform/ui/seams.h"
#include "platform/ui/window_frame.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

int main(int argc, char** argv) {
    // The website page's embedded view shares the GUI's OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt requires the attribute above to be set before the application object exists.
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(9);
    QApplication::setFont(font);
    ui::load_qt_chinese_texts();

    // Must precede the windows: the login dialog reads website_url while it is constructed.
    g_connection_settings = model::read_connection_settings();

    MainWindow window;
    // The program can end while the window is being built; the event loop is then never entered.
    if (ui::program_ending() || !window.ready()) return ui::exit_code();
    window.show();
    int rc = app.exec();
    // A code given when the program was ended takes precedence over the event loop's own.
    return ui::program_ending() ? ui::exit_code() : rc;
}

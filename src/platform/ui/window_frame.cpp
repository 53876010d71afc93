#include "platform/ui/window_frame.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRect>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstring>

namespace ui {

bool load_qt_chinese_texts() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt" is the catalogue that pulls in qtbase and the other modules' texts.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void centre_on_screen(QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The window's own area is centred: the frame the window manager adds is
    // not known before the window is shown. Setting the place also tells Qt
    // that the window was placed, so it keeps it there.
    QRect place(QPoint(), window->size());
    place.moveCenter(screen->availableGeometry().center());
    window->setGeometry(place);
}

namespace {

// The Motif window manager hints, which X11 window managers read for the
// frame's decorations and the actions they offer.
struct MotifHints {
    uint32_t flags, functions, decorations;
    int32_t input_mode;
    uint32_t status;
};
constexpr uint32_t kHintsFunctions = 1u << 0, kHintsDecorations = 1u << 1;
constexpr uint32_t kFunctionMove = 1u << 2;
constexpr uint32_t kDecorBorder = 1u << 1, kDecorTitle = 1u << 3;

void set_motif_hints(xcb_connection_t* connection, xcb_window_t window, const MotifHints& hints) {
    const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (!atom) return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom->atom, atom->atom, 32, 5, &hints);
    xcb_flush(connection);
    std::free(atom);
}

}  // namespace

void title_only_frame(QWidget* window) {
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Not on X11 (offscreen, Wayland): the flags are all there is to ask.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    // The native window exists from here on, with Qt's hints; ours replace them.
    xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    set_motif_hints(x11->connection(), id,
                    {kHintsFunctions | kHintsDecorations, kFunctionMove, kDecorBorder | kDecorTitle, 0, 0});
}

}  // namespace ui

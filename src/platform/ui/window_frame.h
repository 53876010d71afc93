#pragma once

class QWidget;

namespace ui {

// Qt's own texts (standard buttons, file and print dialogs, context menus) in
// Chinese, from the translations the system's Qt ships. The program's own
// texts are not translated and stay as written. Returns false, and leaves Qt
// in English, when the translations are not installed.
bool load_qt_chinese_texts();

// Places a window, not yet shown, in the middle of the available area of the
// screen it opens on. Qt would otherwise centre a dialog over its parent, even
// a hidden one whose place is not yet known.
void centre_on_screen(QWidget* window);

// Asks the window manager for a frame with a title only: no close, minimise or
// maximise box, and no resizing. Qt's window flags alone leave it to the
// window manager to add the usual boxes, so on X11 the frame's allowed actions
// are also set.
void title_only_frame(QWidget* window);

}  // namespace ui

#include "platform/ui/window_frame.h"

#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

// Every test executable runs its widgets on the offscreen platform.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program does, so that Qt's own buttons read as the user sees them.
    ui::load_qt_chinese_texts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

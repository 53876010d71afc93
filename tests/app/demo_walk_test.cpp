// A new user's walk through the demo: each demo account logs in through the
// login dialog and opens every page it sees. No page may show a message, print
// a warning or hold a control outside the main window. With QELVANT_WALK_DIR
// set, each page is also saved there as a picture for a look by eye.
#include "app_fixture.h"

#include "ranking/score_statistics_page.h"
#include "registration/registration_page.h"
#include "scoring/score_entry_page.h"

#include <QFile>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdio>

#include <cstdlib>

using namespace app_testing;

namespace {

QStringList g_warnings;
QtMessageHandler g_previous_handler = nullptr;

void record_warning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // The offscreen platform's own notes and the web view's missing graphics
    // are not the program's.
    const bool platform = text.contains("propagateSizeHints") || QString(context.category).startsWith("qt.webengine") ||
                          QString(context.category).startsWith("js") ||
                          text.contains("WebEngineContext") || text.contains("graphics backend");
    if ((type == QtWarningMsg || type == QtCriticalMsg) && !platform) g_warnings << text;
    if (g_previous_handler) g_previous_handler(type, context, text);
}

bool inside_scroll_area(QWidget* w, QWidget* page) {
    for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p)) return true;
    return false;
}

// The visible controls of the page that reach past the area the main window
// gives its pages (controls scrolled inside a list or grid aside).
QStringList controls_outside(QTabWidget* tab, QWidget* page) {
    QStringList out;
    QWidget* stack = page->parentWidget();
    const QRect area = stack->rect();
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page) || w->isWindow() || inside_scroll_area(w, page)) continue;
        const QRect r(w->mapTo(stack, QPoint(0, 0)), w->size());
        if (!area.contains(r)) out << w->objectName() + " " + QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return out;
}

// Captions of the page's visible controls holding a Latin word, for review.
QStringList latin_captions(QWidget* page) {
    static const QRegularExpression word("[A-Za-z]{3,}");
    QStringList out;
    auto keep = [&](const QString& t) { if (word.match(t).hasMatch()) out << t; };
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) keep(l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) keep(b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) keep(g->title());
        if (auto* t = qobject_cast<QTableWidget*>(w))
            for (int c = 0; c < t->columnCount(); ++c)
                if (t->horizontalHeaderItem(c)) keep(t->horizontalHeaderItem(c)->text());
        if (auto* t = qobject_cast<QTreeWidget*>(w))
            for (int c = 0; c < t->columnCount(); ++c) keep(t->headerItem()->text(c));
    }
    return out;
}

class DemoWalkTest : public AppFixture {
protected:
    static void SetUpTestSuite() {
        make_database("app_demo_walk");
        QFile demo(QStringLiteral(QELVANT_SOURCE_DIR "/schema/demo.sql"));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        run_sql_script(*settings_, demo.readAll());
    }
    static void TearDownTestSuite() { drop_database(); }
    // The demo data stays as loaded: no tables are emptied.
    void SetUp() override {
        ASSERT_TRUE(admin.connect(*settings_));
        restart();
        g_warnings.clear();
        g_previous_handler = qInstallMessageHandler(record_warning);
    }
    void TearDown() override {
        qInstallMessageHandler(g_previous_handler);
        AppFixture::TearDown();
    }

    void save(QWidget* w, const QString& name) {
        const QString dir = qEnvironmentVariable("QELVANT_WALK_DIR");
        if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
    }

    // What the page now shown must not have: a message, a warning, a control
    // outside the page area. With QELVANT_WALK_DIR set, the window is saved
    // and the page's Latin captions listed.
    void check_shown(MainWindow* w, const char* name, const QString& page, const QString& picture) {
        QWidget* shown = w->main_tab->currentWidget();
        const std::string where = std::string(name) + " " + page.toStdString();
        EXPECT_EQ(seams.message_texts(), QStringList()) << where;
        seams.messages.clear();
        EXPECT_EQ(g_warnings.join("; ").toStdString(), "") << where;
        g_warnings.clear();
        EXPECT_EQ(controls_outside(w->main_tab, shown).join("; ").toStdString(), "") << where;
        if (!qEnvironmentVariableIsEmpty("QELVANT_WALK_DIR")) {
            for (const QString& t : latin_captions(shown)) std::printf("latin %s: %s\n", where.c_str(), qPrintable(t));
            save(w, QString(name) + "-" + picture);
        }
    }

    // Logs in, opens every visible page and each page of the tab controls on
    // it, and returns the main window.
    std::unique_ptr<MainWindow> walk(const char* name, const char* password, int type_position) {
        auto w = log_in(name, password, type_position);
        EXPECT_TRUE(w->ready()) << name;
        if (!w->ready()) return w;
        w->show();
        QTabWidget* tab = w->main_tab;
        for (int i = 0; i < tab->count(); ++i) {
            if (!tab->isTabVisible(i)) continue;
            tab->setCurrentIndex(i);
            QApplication::processEvents();
            check_shown(w.get(), name, tab->tabText(i), QString::number(i));
            for (QTabWidget* inner : tab->widget(i)->findChildren<QTabWidget*>()) {
                if (!inner->isVisibleTo(tab->widget(i))) continue;
                const int first = inner->currentIndex();
                for (int j = 0; j < inner->count(); ++j) {
                    if (j == first || !inner->isTabVisible(j)) continue;
                    inner->setCurrentIndex(j);
                    QApplication::processEvents();
                    check_shown(w.get(), name, tab->tabText(i) + "/" + inner->tabText(j),
                                QString("%1-%2-%3").arg(i).arg(inner->objectName()).arg(j));
                }
                inner->setCurrentIndex(first);
                QApplication::processEvents();
            }
        }
        return w;
    }
};

TEST_F(DemoWalkTest, EveryDemoAccountOpensEachOfItsPagesCleanly) {
    struct Case {
        const char* name;
        const char* password;
        int type_position;
    };
    const Case cases[] = {
        {"admin", "admin123", 2}, {"caipan1", "demo123", 1}, {"xuexiao1", "demo123", 0},
        {"xuexiao2", "demo123", 0}, {"xuexiao4", "demo123", 0}, {"xuexiao5", "demo123", 0},
    };
    for (const Case& c : cases) {
        restart();
        walk(c.name, c.password, c.type_position);
    }
}

void choose_code(QTreeWidget* list, const QString& code) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == code) list->setCurrentItem(list->topLevelItem(i));
    ASSERT_EQ(list->currentItem() ? list->currentItem()->text(0) : QString(), code);
    QApplication::processEvents();
}

// What the demo accounts are told to try first shows rows on the main window.
TEST_F(DemoWalkTest, TheFirstStepsOfEachDemoAccountShowRows) {
    {
        auto w = walk("xuexiao2", "demo123", 0);
        w->main_tab->setCurrentIndex(MainWindow::kRegistrationPage);
        choose_code(w->registration_page->category_list, "A");
        EXPECT_GT(w->registration_page->entry_grid->rowCount(), 1);
        EXPECT_EQ(seams.message_texts(), QStringList());
        save(w.get(), "xuexiao2-registration-A");
    }
    {
        restart();
        auto w = walk("caipan1", "demo123", 1);
        w->main_tab->setCurrentIndex(MainWindow::kScoreEntryPage);
        choose_code(w->score_entry_page->category_list, "A");
        choose_code(w->score_entry_page->item_list, "A6");
        EXPECT_GT(w->score_entry_page->grid->rowCount(), 1);
        EXPECT_EQ(seams.message_texts(), QStringList());
        save(w.get(), "caipan1-score-entry-A6");
    }
    {
        restart();
        auto w = walk("admin", "admin123", 2);
        w->main_tab->setCurrentIndex(MainWindow::kScoreStatisticsPage);
        choose_code(w->score_statistics_page->category_list, "A");
        choose_code(w->score_statistics_page->item_list, "A2");
        EXPECT_GT(w->score_statistics_page->individual_grid->rowCount(), 1);
        EXPECT_EQ(seams.message_texts(), QStringList());
        save(w.get(), "admin-statistics-A2");
    }
}

}  // namespace

// A screen reader names each control by its own caption: a control without
// a name of its own would be read out by the title of the box around it.
TEST_F(DemoWalkTest, NoControlIsNamedByTheBoxAroundIt) {
    const char* accounts[][2] = {{"admin", "admin123"}, {"xuexiao1", "demo123"}};
    const int types[] = {2, 0};
    for (int a = 0; a < 2; ++a) {
        restart();
        auto w = walk(accounts[a][0], accounts[a][1], types[a]);
        QStringList named_by_box;
        for (QWidget* control : w->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
                               qobject_cast<QAbstractItemView*>(control) || qobject_cast<QGroupBox*>(control) ||
                               qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QTextEdit*>(control) ||
                               qobject_cast<QPlainTextEdit*>(control);
            if (!input || (control->focusPolicy() == Qt::NoFocus && !qobject_cast<QGroupBox*>(control))) continue;
            if (qobject_cast<QComboBox*>(control->parentWidget()) || qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
                continue;  // a combo's or a date box's own inner line edit
            QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
            const QString name = access ? access->text(QAccessible::Name) : QString();
            for (QWidget* up = control->parentWidget(); up; up = up->parentWidget())
                if (auto* box = qobject_cast<QGroupBox*>(up); box && !box->title().isEmpty() && name == box->title()) {
                    named_by_box << control->objectName() + "=" + name;
                    break;
                }
        }
        EXPECT_EQ(named_by_box.join("; ").toStdString(), "") << accounts[a][0];
    }
}

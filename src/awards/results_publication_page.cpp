/*
 * Builds a page with two faces, a tab widget and a link label, and switches between them by
 * whether g_publication_url is empty. The constructor creates both once and wires the label
 * presses; enter_page then picks the face, so it must run on each visit for a changed address to
 * show. The press handlers read the address anew at each press.
 */
#include "awards/results_publication_page.h"

#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/seams.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

using namespace controls;

ResultsPublicationPage::ResultsPublicationPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ResultsPublicationPage");
    inner_tab = place<QTabWidget>(this, QStringLiteral("高级选择夹4"), 8, 33, 1004, 618);
    individual_page = tab_page(inner_tab, "IndividualPublicationPage", QStringLiteral("个人成绩公布"));
    team_page = tab_page(inner_tab, "TeamPublicationPage", QStringLiteral("团体成绩公布"));
    merit_award_page = tab_page(inner_tab, "MeritAwardPublicationPage", QStringLiteral("优秀奖公布"));

    // A column of four captioned lists and the results grid beside them;
    // nothing fills them.
    QWidget* p = individual_page;
    label(p, QStringLiteral("透明标签115"), 8, 4, 128, 16, QStringLiteral("选择年份："));
    year_list = list_view(p, QStringLiteral("成绩公布_年份_超级列表框1"), 8, 20, 184, 85, {});
    label(p, QStringLiteral("透明标签113"), 8, 108, 128, 16, QStringLiteral("选择模型类别："));
    category_list = list_view(p, QStringLiteral("成绩公布_模型类别_超级列表框7"), 8, 125, 184, 110, {});
    label(p, QStringLiteral("透明标签114"), 8, 237, 152, 16, QStringLiteral("选择模型类别子项目："));
    item_list = list_view(p, QStringLiteral("模型类别_超级列表框8"), 8, 254, 184, 213, {});
    label(p, QStringLiteral("透明标签116"), 8, 468, 152, 16, QStringLiteral("选择组别："));
    group_list = list_view(p, QStringLiteral("组别_数据统计_超级列表框1"), 8, 486, 184, 105, {});
    // The captions are separate labels, so each list is given its caption's text as its own name
    // for screen readers.
    year_list->setAccessibleName(QStringLiteral("选择年份："));
    category_list->setAccessibleName(QStringLiteral("选择模型类别："));
    item_list->setAccessibleName(QStringLiteral("选择模型类别子项目："));
    group_list->setAccessibleName(QStringLiteral("选择组别："));
    award_results_label = label(p, QStringLiteral("透明标签100"), 200, 3, 128, 16, QStringLiteral("获奖成绩："));
    results_grid = grid(p, QStringLiteral("高级表格8"), 200, 20, 798, 539);
    results_grid->setAccessibleName(QStringLiteral("获奖成绩："));

    // A child of the page, not of the tab, so it stays visible when the tab is hidden. It lies
    // inside the tab's area (x 422 to 622 within 8 to 1012), so only one of the two may show.
    publication_link = label(this, QStringLiteral("透明标签117"), 422, 248, 200, 48, QStringLiteral("成绩公布"));
    publication_link->hide();
    on_left_press(publication_link, [this] { on_publication_link_label_pressed(); });
    on_left_press(award_results_label, [this] { on_award_results_label_pressed(); });
}

void ResultsPublicationPage::on_publication_link_label_pressed() { ui::open_web_address(g_publication_url); }

void ResultsPublicationPage::on_award_results_label_pressed() { on_publication_link_label_pressed(); }

void ResultsPublicationPage::enter_page() {
    // Only emptiness decides here; the form of the address is checked when a label is pressed.
    const bool own_pages = g_publication_url.isEmpty();
    inner_tab->setVisible(own_pages);
    publication_link->setVisible(!own_pages);
    // Each entry starts again at the individual results, whichever tab was left open.
    if (own_pages) inner_tab->setCurrentIndex(0);
}

#include "awards/results_publication_page.h"

#include "platform/ui/controls.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"

#include <QLabel>
#include <QTabWidget>

using namespace controls;

ResultsPublicationPage::ResultsPublicationPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ResultsPublicationPage");
    inner_tab = place<QTabWidget>(this, "高级选择夹4", 4, 4, 1010, 600);
    individual_page = tab_page(inner_tab, "IndividualPublicationPage", QStringLiteral("个人成绩公布"));
    team_page = tab_page(inner_tab, "TeamPublicationPage", QStringLiteral("团体成绩公布"));
    merit_award_page = tab_page(inner_tab, "MeritAwardPublicationPage", QStringLiteral("优秀奖公布"));
    award_results_label = label(individual_page, "获奖成绩_透明标签", 8, 8, 120, 20, QStringLiteral("获奖成绩："));

    publication_link = label(this, "透明标签117", 16, 16, 120, 24, QStringLiteral("成绩公布"));
    publication_link->hide();
    for (QLabel* l : {publication_link, award_results_label}) on_left_press(l, [this] { on_publication_link_clicked(); });
}

void ResultsPublicationPage::on_publication_link_clicked() { ui::open_web_address(g_publication_url); }

void ResultsPublicationPage::enter_page() {
    bool own_pages = g_publication_url.isEmpty();
    inner_tab->setVisible(own_pages);
    publication_link->setVisible(!own_pages);
    if (own_pages) inner_tab->setCurrentIndex(0);
}

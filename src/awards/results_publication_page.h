#pragma once

#include <QWidget>

class QLabel;
class QTabWidget;

// The published results, either on its own inner
// pages or, when the settings name a results address, as a link to it.
class ResultsPublicationPage : public QWidget {
    Q_OBJECT
public:
    explicit ResultsPublicationPage(QWidget* parent = nullptr);

    // What every entry of the page does: the own inner pages, from the first, or the
    // link when the settings name a results address.
    void enter_page();

    QTabWidget* inner_tab;           // 高级选择夹4
    QWidget* individual_page;        // IndividualPublicationPage
    QWidget* team_page;              // TeamPublicationPage
    QWidget* merit_award_page;       // MeritAwardPublicationPage
    QLabel* publication_link;        // 透明标签117
    QLabel* award_results_label;     // "获奖成绩：" on the individual page

    // Opens g_publication_url in the default browser (web addresses only).
    void on_publication_link_clicked();
};

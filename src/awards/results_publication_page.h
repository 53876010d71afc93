#pragma once

#include <QWidget>

class QLabel;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

// "成绩公布": the published results, either as a link to the results web
// address of the settings or, when none is set, as the page's own three inner
// pages (laid out; nothing fills them).
class ResultsPublicationPage : public QWidget {
    Q_OBJECT
public:
    explicit ResultsPublicationPage(QWidget* parent = nullptr);

    // What every entry of the page does: the link alone when the settings
    // name a results address, otherwise the inner pages from the first.
    void enter_page();

    QTabWidget* inner_tab;           // 高级选择夹4
    QWidget* individual_page;        // IndividualPublicationPage
    QWidget* team_page;              // TeamPublicationPage
    QWidget* merit_award_page;       // MeritAwardPublicationPage
    QLabel* publication_link;        // 透明标签117 "成绩公布"
    QLabel* award_results_label;     // 透明标签100 "获奖成绩："
    QTreeWidget* year_list;          // 成绩公布_年份_超级列表框1
    QTreeWidget* category_list;      // 成绩公布_模型类别_超级列表框7
    QTreeWidget* item_list;          // 模型类别_超级列表框8
    QTreeWidget* group_list;         // 组别_数据统计_超级列表框1
    QTableWidget* results_grid;      // 高级表格8

    // Both labels open g_publication_url in the default browser; only an
    // absolute http or https address is opened, anything else (the empty
    // text included) opens nothing.
    void on_publication_link_label_pressed();
    void on_award_results_label_pressed();
};

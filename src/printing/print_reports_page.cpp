#include "printing/print_reports_page.h"

#include "platform/ui/controls.h"
#include "model/login_state.h"
#include "ranking/data_statistics_page.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

using namespace controls;

PrintReportsPage::PrintReportsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("PrintReportsPage");
    inner_tab = place<QTabWidget>(this, "高级选择夹2", 4, 4, 1010, 600);
    order_booklet_page = tab_page(inner_tab, "OrderBookletPage", QStringLiteral("打印秩序册"));
    entry_card_page = tab_page(inner_tab, "EntryCardPage", QStringLiteral("打印参赛证"));
    checkin_sheet_page = tab_page(inner_tab, "CheckInSheetPage", QStringLiteral("打印检录单"));
    score_record_sheet_page = tab_page(inner_tab, "ScoreRecordSheetPage", QStringLiteral("打印成绩记录表"));
    credentials_page = tab_page(inner_tab, "CredentialsPage", QStringLiteral("打印领队、教练证、裁判证"));
    data_statistics_page = new DataStatisticsPage;
    inner_tab->addTab(data_statistics_page, QStringLiteral("数据统计"));

    booklet_notice_list = list_view(order_booklet_page, "通知_超级列表框1", 8, 8, 360, 200,
                                    {QStringLiteral("序号"), QStringLiteral("通知")});
    booklet_notice_list->setColumnWidth(0, 50);
    booklet_notice_list->setColumnWidth(1, 300);
    label(order_booklet_page, "标签29", 380, 8, 200, 16, QStringLiteral("秩序册内容"));
    booklet_text = place<QPlainTextEdit>(order_booklet_page, "编辑框3", 380, 26, 620, 540);
    booklet_text->setAccessibleName(QStringLiteral("秩序册内容"));

    connect(inner_tab, &QTabWidget::currentChanged, this, &PrintReportsPage::on_print_tab_page_changed);
}

void PrintReportsPage::enter_page() {
    if (inner_tab->currentIndex() == 0)
        on_print_tab_page_changed();
    else
        inner_tab->setCurrentIndex(0);
}

void PrintReportsPage::on_print_tab_page_changed() {
    switch (inner_tab->currentIndex()) {
    case 0:
        load_order_booklet_page();
        break;
    case 2:
        checkin_sheet_filters = {};
        break;
    case 3:
        score_record_sheet_filters = {};
        break;
    case 5:
        data_statistics_page->load_data_statistics_page();
        break;
    default:
        break;
    }
}

// The notice list: a first row standing for all notices, then every notice
// by number.
void PrintReportsPage::load_order_booklet_page() {
    booklet_text->clear();
    fill_list(booklet_notice_list, g_db.query("select xh,bt from wq_xxb order by xh"), {"xh", "bt"},
              {QStringLiteral("0"), QStringLiteral("全部")});
}

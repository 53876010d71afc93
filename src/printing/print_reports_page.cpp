/*
 * Builds the print page's tabs and refills a tab whenever it becomes current, so the lists follow
 * the database and nothing chosen or typed earlier on that tab carries over in its grid. The two
 * sheet tabs leave their choices to an EntrySheetList, which calls back into this page to rebuild
 * the grid. The check-in grid then is the source for saving the custom order, printing and
 * exporting, with its rows tied to the choice they were loaded with. The booklet's athlete list is
 * made on a worker thread, which hands its text to the GUI thread through queued calls.
 */
#include "printing/print_reports_page.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/db/batches.h"
#include "platform/db/column_limits.h"
#include "platform/ui/controls.h"
#include "platform/ui/fill.h"
#include "platform/ui/grid_cells.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"
#include "printing/checkin_sheet_print.h"
#include "printing/credentials.h"
#include "printing/entry_cards.h"
#include "printing/order_booklet.h"
#include "printing/print_sheets.h"
#include "printing/score_record_sheet.h"
#include "ranking/data_statistics_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTreeWidget>

#include <limits>

using namespace controls;

namespace {

// Gives an empty string when nothing is selected, which a caller cannot tell from an empty cell;
// on_booklet_category_selected() therefore tests the selection itself.
QString selected_text(const QTreeWidget* list, int column) {
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(column);
}

// Widths apply from column 0 on. A width of 0 hides a column but keeps its text readable, which is
// how the school lists carry the account.
void set_list_widths(QTreeWidget* list, std::initializer_list<int> widths) {
    int c = 0;
    for (int w : widths) list->setColumnWidth(c++, w);
}

// A custom position as typed: a whole number and nothing else; one with
// more digits than any column holds reads as the largest, so that the save
// refuses it instead of skipping it.
std::optional<qint64> whole_number(const QString& text) {
    // Lets blanks surround the number but nothing else: " 20 " gives 20, while an empty cell,
    // "2.5" and "20a" give no value.
    static const QRegularExpression pattern(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (ok) return n;
    // After the pattern has matched, the conversion can fail only on size. A 20-digit
    // 99999999999999999999 becomes the largest qint64, and a negative number of that length the
    // smallest, both outside an int column.
    return text.trimmed().startsWith('-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

}  // namespace

// Writes through a cursor of its own, so the text goes to the end wherever the user's caret is,
// and a selection is not replaced. Line ends are reduced to a single line feed here and turned
// back into CR LF by text() and by copying.
void BookletTextBox::append_text(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(lines);
}

// The document gives its lines joined by a single line feed, so each one found here stands for one
// line end: "a", line feed, "b" comes back as four characters.
QString BookletTextBox::text() const {
    QString t = toPlainText();
    t.replace(QChar('\n'), printing::kBookletLineEnd);
    return t;
}

// Gives copied and dragged text the same CR LF line ends as text(). The object made by the base
// class is changed in place and passed on, and its ownership goes to the caller.
QMimeData* BookletTextBox::createMimeDataFromSelection() const {
    auto* data = QPlainTextEdit::createMimeDataFromSelection();
    QString t = data->text();
    t.replace(QChar('\n'), printing::kBookletLineEnd);
    data->setText(t);
    return data;
}

// The order in which the tabs are added fixes their indexes 0 to 5, which the switch in
// on_print_tab_page_changed() relies on. Moving a tab means changing its case there too.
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

    build_order_booklet_page();
    build_entry_card_page();
    build_checkin_sheet_page();
    build_score_record_sheet_page();
    build_credentials_page();

    // Connected last: adding the first tab already changes the current index, and a loader run at
    // that point would meet controls that are not built yet. The first fill therefore comes from
    // enter_page().
    connect(inner_tab, &QTabWidget::currentChanged, this, &PrintReportsPage::on_print_tab_page_changed);
}

PrintReportsPage::~PrintReportsPage() {
    // A std::thread destroyed while joinable ends the program. Joining here, before the child
    // widgets are destroyed, also keeps the box and the page in existence while the worker posts
    // to them. The worker does not wait for its queued calls, so waiting for it in the GUI thread
    // cannot lock up, but it does last until the list is finished.
    if (booklet_worker_.joinable()) booklet_worker_.join();
}

void PrintReportsPage::build_order_booklet_page() {
    QWidget* p = order_booklet_page;
    label(p, "标签27", 8, 4, 300, 16, QStringLiteral("文件及通知信息生成"));
    booklet_notice_list = list_view(p, "通知_超级列表框1", 8, 22, 360, 180, {QStringLiteral("序号"), QStringLiteral("通知")});
    set_list_widths(booklet_notice_list, {50, 300});
    booklet_add_notices_button = button(p, "秩序册通知添加_按钮6", 8, 206, 80, 24, QStringLiteral("添加"));
    label(p, "标签28", 8, 236, 300, 16, QStringLiteral("参赛运动员生成"));
    booklet_category_list = list_view(p, "模型类别_秩序册超级列表框1", 8, 254, 360, 130,
                                      {QStringLiteral("类别码"), QStringLiteral("竞赛类别名称")});
    set_list_widths(booklet_category_list, {55, 200});
    booklet_school_list =
        list_view(p, "学校_超级列表框2", 8, 390, 360, 150, {QStringLiteral("单位"), QStringLiteral("用户名")});
    // The second column is the account, hidden by its zero width; on_booklet_school_selected()
    // builds its condition from it.
    set_list_widths(booklet_school_list, {300, 0});
    booklet_add_athletes_button = button(p, "秩序册名单添加_按钮7", 8, 544, 80, 24, QStringLiteral("添加"));
    label(p, "标签29", 380, 4, 200, 16, QStringLiteral("秩序册内容"));
    booklet_text = place<BookletTextBox>(p, "编辑框3", 380, 22, 620, 512);
    booklet_text->setAccessibleName(QStringLiteral("秩序册内容"));
    booklet_clear_button = button(p, "按钮16", 380, 540, 80, 24, QStringLiteral("清空"));
    booklet_print_button = button(p, "按钮15", 466, 540, 80, 24, QStringLiteral("打印"));
    label(p, "标签30", 552, 540, 450, 24, QStringLiteral("(*秩序册内容也可复制到文字编辑器如Word、WPS进行编辑打印）"));

    connect(booklet_add_notices_button, &QPushButton::clicked, this,
            &PrintReportsPage::on_booklet_add_notices_button_clicked);
    controls::on_choice(booklet_category_list, [this] { on_booklet_category_selected(); });
    controls::on_choice(booklet_school_list, [this] { on_booklet_school_selected(); });
    connect(booklet_add_athletes_button, &QPushButton::clicked, this,
            &PrintReportsPage::on_booklet_add_athletes_button_clicked);
    connect(booklet_clear_button, &QPushButton::clicked, this, &PrintReportsPage::on_booklet_clear_button_clicked);
    // 按钮15 does nothing: the hint sends the text to a word processor.
}

void PrintReportsPage::build_entry_card_page() {
    QWidget* p = entry_card_page;
    entry_card_category_list =
        under_label<QTreeWidget>(p, "模型类别_打印参赛证", QStringLiteral("1、竞赛类别："), 8, 4, 300, 200);
    report_style(entry_card_category_list, {QStringLiteral("类别代码"), QStringLiteral("竞赛类别名称")});
    set_list_widths(entry_card_category_list, {68, 200});
    entry_card_school_list = under_label<QTreeWidget>(p, "参赛学校_打印参赛证",
                                                      QStringLiteral("2、参赛单位（当前定点单位）："), 8, 228, 300, 300);
    report_style(entry_card_school_list, {QStringLiteral("参赛单位"), QStringLiteral("用户")});
    set_list_widths(entry_card_school_list, {300, 0});
    label(p, QString(), 320, 4, 200, 16, QStringLiteral("参赛运动员："));
    entry_card_grid = grid(p, "高级表格4", 320, 22, 680, 510);
    entry_card_grid->setAccessibleName(QStringLiteral("参赛运动员："));
    // The header setup goes along as a callback, so captions and column widths stay defined in one
    // place, on this page.
    entry_cards = new printing::EntryCards(p, entry_card_category_list, entry_card_school_list, entry_card_grid,
                                           [this] { setup_entry_card_grid_header(); });
}

void PrintReportsPage::build_checkin_sheet_page() {
    QWidget* p = checkin_sheet_page;
    CheckInSheetFilters& f = checkin_sheet_filters;
    CheckInSheetState& s = checkin_sheet_state;
    // Both brace lists are filled by position and must follow the field order of SheetControlNames
    // and SheetState; the radios come as male, female, all. The pointers lead into members of this
    // page. The loader uses checkin_grid, which is created only further down: this works because
    // building the list loads nothing, and loads start with a user's choice.
    checkin_sheet = new printing::EntrySheetList(
        p,
        {"模型类别_打印检录单超级列表框", "模型项目_超级列表框4", "组别_超级列表框6", "学校_组合框2", "单选框8", "单选框7",
         "单选框9", "检录单_分组框", "排序_组合框1", QStringLiteral("1、模型类别："),
         QStringLiteral("2、当前选择模型类别子项目："), "select mxxm,xmmc from wq_mxxm where lbdm=? order by mxxm"},
        {&f.g_checkin_sheet_filter_category, &f.g_checkin_sheet_filter_item, &f.g_checkin_sheet_filter_group_or_school,
         &f.g_checkin_sheet_filter_sex, &s.g_checkin_sheet_order_by, &s.g_checkin_sheet_sex_name,
         &s.g_checkin_sheet_category_name, &s.g_checkin_sheet_item_title},
        [this] { load_checkin_sheet_grid(); });
    label(p, QString(), 256, 4, 200, 16, QStringLiteral("检录单"));
    checkin_grid = grid<Grid>(p, "检录单_高级表格5", 256, 22, 744, 490);
    checkin_grid->setAccessibleName(QStringLiteral("检录单"));
    generate_custom_order_button = button(p, "自定义序列_按钮", 256, 520, 120, 24, QStringLiteral("产生自定义序列"));
    save_custom_order_button = button(p, "保存自定义序列_按钮34", 382, 520, 120, 24, QStringLiteral("保存自定义序列"));
    print_checkin_sheet_button = button(p, "按钮1", 508, 520, 100, 24, QStringLiteral("打印检录单"));
    checkin_export_button = button(p, "按钮2", 614, 520, 80, 24, QStringLiteral("导出"));
    checkin_progress_label = label(p, "标签54", 700, 520, 300, 24, QString());

    // A category choice empties the progress text, the grid stays.
    controls::on_choice(checkin_sheet->category_list, [this] {
        if (!checkin_sheet->category_list->selectedItems().isEmpty()) checkin_progress_label->clear();
    });
    connect(generate_custom_order_button, &QPushButton::clicked, this,
            &PrintReportsPage::on_generate_custom_order_button_clicked);
    connect(save_custom_order_button, &QPushButton::clicked, this, &PrintReportsPage::on_save_custom_order_button_clicked);
    connect(print_checkin_sheet_button, &QPushButton::clicked, this,
            &PrintReportsPage::on_print_checkin_sheet_button_clicked);
    connect(checkin_export_button, &QPushButton::clicked, this, &PrintReportsPage::on_checkin_export_button_clicked);
}

void PrintReportsPage::build_score_record_sheet_page() {
    QWidget* p = score_record_sheet_page;
    ScoreRecordSheetFilters& f = score_record_sheet_filters;
    ScoreRecordSheetState& s = score_record_sheet_state;
    // Same arrangement as the check-in sheet with its own state structs, so the two tabs do not
    // affect each other's choices. The item query differs: only items with cjtjf='Y' are offered
    // here.
    score_record_sheet = new printing::EntrySheetList(
        p,
        {"模型类别_打印成绩记录单超级列表框1", "模型项目_成绩记录表_超级列表框1", "组别_成绩记录表_超级列表框1",
         "学校_成绩记录表_组合框1", "成绩记录表_单选框11", "成绩记录表_单选框10", "成绩记录表_单选框12",
         "成绩记录表_分组框", "排序_成绩记录表_组合框2", QStringLiteral("1、竞赛类别："),
         QStringLiteral("2、当前选择竞赛类别子项目："),
         "select mxxm,xmmc from wq_mxxm where lbdm=? and cjtjf='Y' order by mxxm"},
        {&f.g_score_record_sheet_filter_category, &f.g_score_record_sheet_filter_item,
         &f.g_score_record_sheet_filter_group_or_school, &f.g_score_record_sheet_filter_sex,
         &s.g_score_record_sheet_order_by, &s.g_score_record_sheet_sex_name, &s.g_score_record_sheet_category_name,
         &s.g_score_record_sheet_item_title},
        [this] { load_score_record_sheet_grid(); });
    label(p, QString(), 256, 4, 200, 16, QStringLiteral("成绩记录表"));
    score_record_grid = grid<Grid>(p, "成绩记录表__高级表格1", 256, 22, 744, 490);
    score_record_grid->setAccessibleName(QStringLiteral("成绩记录表"));
    // Created after the list that it receives. The list's loader reaches this object through the
    // member at the time of a load, by when it is set.
    score_record_output = new printing::ScoreRecordSheet(p, score_record_sheet, score_record_grid);
}

void PrintReportsPage::build_credentials_page() {
    QWidget* p = credentials_page;
    credentials_category_combo =
        after_label<QComboBox>(p, "模型类别_组合框2", QStringLiteral("选择竞赛类别："), 8, 8, 110, 260, 22);
    leader_coach_list = under_label<QTreeWidget>(p, "领队教练_超级列表框1", QStringLiteral("领队及教练信息："), 8, 40,
                                                 990, 380);
    report_style(leader_coach_list, {QStringLiteral("序号"), QStringLiteral("参赛单位"), QStringLiteral("参赛人数"),
                                     QStringLiteral("领队"), QStringLiteral("领队电话"), QStringLiteral("教练"),
                                     QStringLiteral("教练电话")});
    set_list_widths(leader_coach_list, {50, 300, 80, 100, 150, 100, 150});
    referee_box = after_label<QLineEdit>(p, "裁判_编辑框4", QStringLiteral("裁判人员："), 8, 450, 80, 600, 24);
    credentials = new printing::Credentials(p, credentials_category_combo, leader_coach_list, referee_box);
}

// setCurrentIndex emits currentChanged only when the index really changes. With the first tab
// already current nothing would be refilled, so the handler is called directly; in the other case
// the signal runs it, once.
void PrintReportsPage::enter_page() {
    if (inner_tab->currentIndex() == 0)
        on_print_tab_page_changed();
    else
        inner_tab->setCurrentIndex(0);
}

// Runs on each change of tab, so positions and remarks typed into the check-in grid but not saved
// are gone when the user comes back to it.
void PrintReportsPage::on_print_tab_page_changed() {
    switch (inner_tab->currentIndex()) {
    case 0: load_order_booklet_page(); break;
    case 1: load_entry_card_page(); break;
    case 2:
        // EntrySheetList::enter() empties the lists and conditions but does not touch the grid, so
        // rows of the earlier choice have to be removed here.
        clear_grid(checkin_grid);
        load_checkin_sheet_page();
        break;
    case 3:
        clear_grid(score_record_grid);
        load_score_record_sheet_page();
        break;
    case 4: load_credentials_page(); break;
    case 5: data_statistics_page->load_data_statistics_page(); break;
    default: break;
    }
}

// ---- Loaders ----

void PrintReportsPage::load_order_booklet_page() {
    {
        // Without the blockers, clearing and filling could run the choice handlers, which write
        // the filters and query the schools. The school list stays empty until a category is
        // chosen, because its rows depend on it.
        const QSignalBlocker b1(booklet_notice_list), b2(booklet_category_list), b3(booklet_school_list);
        booklet_school_list->clear();
        // The "全部" row goes in front of the notices; the add button recognises it by its position
        // 0.
        fill_list(booklet_notice_list, g_db.query("select xh,bt from wq_xxb order by xh"), {"xh", "bt"},
                  {QStringLiteral("0"), QStringLiteral("全部")});
        fill_list(booklet_category_list, g_db.query(printing::enabled_categories()), {"lbdm", "lbmc"});
    }
    // A worker still writing goes on in the emptied box.
    booklet_text->clear();
}

void PrintReportsPage::load_entry_card_page() {
    {
        // Holds back the handlers of the entry card lists while their rows are replaced; the
        // schools wait for a category choice.
        const QSignalBlocker b1(entry_card_category_list), b2(entry_card_school_list);
        entry_card_school_list->clear();
        fill_list(entry_card_category_list, g_db.query(printing::enabled_categories()), {"lbdm", "lbmc"});
    }
    clear_grid(entry_card_grid);
    // Has to follow clear_grid(), since the captions are themselves cells of the grid.
    setup_entry_card_grid_header();
}

void PrintReportsPage::setup_entry_card_grid_header() {
    // One row is left, row 0, which carries the captions; participants belong in the rows below
    // it.
    entry_card_grid->setRowCount(1);
    set_grid_header(entry_card_grid, {QStringLiteral("序号"), QStringLiteral("参赛证号"), QStringLiteral("姓名"),
                                      QStringLiteral("性别"), QStringLiteral("单位"), QStringLiteral("组别"),
                                      QStringLiteral("参赛项目")});
    const int widths[] = {40, 80, 60, 40, 250, 50, 300};
    // The loop takes one width for each of the seven captions above; a new column needs both a
    // caption and a width.
    for (int c = 0; c < 7; ++c) entry_card_grid->setColumnWidth(c, widths[c]);
}

void PrintReportsPage::load_checkin_sheet_page() { checkin_sheet->enter(); }

void PrintReportsPage::load_score_record_sheet_page() { score_record_sheet->enter(); }

void PrintReportsPage::load_credentials_page() {
    leader_coach_list->clear();
    fill_combo(credentials_category_combo, g_db.query(printing::enabled_categories()), {"lbdm", "lbmc"},
               QStringLiteral("、"));
    // Leaves the combo without a choice, in step with the emptied leader and coach list, so that
    // the user picks the category.
    credentials_category_combo->setCurrentIndex(-1);
}

// ---- Order booklet ----

void PrintReportsPage::on_booklet_add_notices_button_clicked() {
    const QList<QTreeWidgetItem*> selected = booklet_notice_list->selectedItems();
    if (selected.isEmpty()) return;
    // Told by position and not by the "0" in the number column, so a notice that is itself
    // numbered 0 could still be chosen alone.
    const bool all = booklet_notice_list->indexOfTopLevelItem(selected.first()) == 0;
    const db::Condition which = all ? db::Condition() : db::Condition::equals("xh", selected.first()->text(0).toLongLong());
    const db::Rows notices =
        g_db.query(db::Statement("select bt,nr,sq from wq_xxb where ").add(which).add(" order by xh"));
    QString text;
    // The blocks are joined in the order of xh and appended in one step, so the notices of one
    // click stay together even while the worker is adding athletes.
    for (const db::Row& n : notices) text += printing::booklet_notice_block(n.text("bt"), n.text("nr"), n.text("sq"));
    booklet_text->append_text(text);
}

void PrintReportsPage::on_booklet_category_selected() {
    const QString code = selected_text(booklet_category_list, 0);
    if (booklet_category_list->selectedItems().isEmpty()) return;
    // Kept for the athlete list as well: the same condition that limits the schools here goes into
    // the request at the click on the add button.
    booklet_state.g_booklet_filter_category = db::Condition::equals("wq_bmxxb.mxlb", code);
    const QSignalBlocker blocker(booklet_school_list);
    // Lists only the forms at the user's own unit, behind a first row for all schools. The blocker
    // above keeps the refill from being taken for a school choice.
    fill_list(booklet_school_list,
              g_db.query(db::Statement("select xx,yhm from wq_bmxxb where ")
                             .add(db::Condition::all_of({printing::own_unit_condition(),
                                                         booklet_state.g_booklet_filter_category}))
                             .add(" order by xx")),
              {"xx", "yhm"}, {QStringLiteral("全部"), QStringLiteral("0")});
}

void PrintReportsPage::on_booklet_school_selected() {
    const QList<QTreeWidgetItem*> selected = booklet_school_list->selectedItems();
    if (selected.isEmpty()) return;
    // The first row stands for every school and leaves the condition empty. The others are matched
    // on the hidden account and not on the name shown, as the athlete query joins on the account
    // too.
    booklet_state.g_booklet_filter_school =
        booklet_school_list->indexOfTopLevelItem(selected.first()) == 0
            ? db::Condition()
            : db::Condition::equals("wq_bmxxb.yhm", selected.first()->text(1));
}

void PrintReportsPage::on_booklet_add_athletes_button_clicked() {
    // Both lists need a selection, even if it is the "全部" row, before anything is started.
    if (booklet_category_list->selectedItems().isEmpty() || booklet_school_list->selectedItems().isEmpty()) {
        ui::show_message(QStringLiteral("请选择生成条件！"));
        return;
    }
    if (booklet_running_) return;  // the button is disabled while one runs
    booklet_add_athletes_button->setEnabled(false);
    // The previous worker has ended its list by now but is still joinable, and assigning a new
    // thread to a joinable one would end the program. The wait is short: booklet_running_ is
    // cleared only by the last call that worker posts.
    if (booklet_worker_.joinable()) booklet_worker_.join();
    // Set and cleared in the GUI thread only, here and in the queued call below, so it needs no
    // lock.
    booklet_running_ = true;
    // The choices and the unit as they stand at the click.
    printing::BookletRequest request{booklet_state.g_booklet_filter_category, booklet_state.g_booklet_filter_school,
                                     g_user_designated_unit};
    // The guarded pointers become null when the widgets are destroyed, so text that arrives late
    // finds no box and is dropped.
    QPointer<BookletTextBox> box(booklet_text);
    QPointer<PrintReportsPage> page(this);
    // The request is captured by value, so choices made while the list is being written do not
    // change it.
    booklet_worker_ = std::thread([request, box, page, this] {
        // Queued calls reach the box in the order they were made.
        printing::append_booklet_athlete_list(g_db, request, [box](const QString& text) {
            // Widgets may be used in the GUI thread only, so the worker never writes to the box
            // itself. Each piece is posted with its own copy of the text, since the reference ends
            // with the callback.
            QMetaObject::invokeMethod(
                box.data(), [box, text] { if (box) box->append_text(text); }, Qt::QueuedConnection);
        });
        // Posted after the last piece of text and handled after it, so the button comes back only
        // when the whole list stands in the box.
        QMetaObject::invokeMethod(
            page.data(),
            [this] {
                booklet_running_ = false;
                booklet_add_athletes_button->setEnabled(true);
            },
            Qt::QueuedConnection);
    });
}

void PrintReportsPage::on_booklet_clear_button_clicked() { booklet_text->clear(); }

// ---- Check-in sheet ----

QString PrintReportsPage::checkin_cell(int row, int column) const { return checkin_grid->item(row, column)->text(); }

// Called through EntrySheetList::load(), which has recorded the choice beforehand. The header is
// built before the query, so when the query fails the grid shows its captions and no entries.
void PrintReportsPage::load_checkin_sheet_grid() {
    checkin_progress_label->clear();
    clear_grid(checkin_grid);
    set_grid_header(checkin_grid, {QStringLiteral("序号"), QStringLiteral("参赛编号"), QStringLiteral("姓名"),
                                   QStringLiteral("性别"), QStringLiteral("单位"), QStringLiteral("组别"),
                                   QStringLiteral("项目"), QStringLiteral("备注"), QStringLiteral("自定义序"),
                                   QStringLiteral("yh")});
    const int widths[kCheckinColumns] = {40, 100, 60, 40, 180, 40, 160, 50, 60, 0};
    for (int c = 0; c < kCheckinColumns; ++c) checkin_grid->setColumnWidth(c, widths[c]);
    // The account is needed to save the custom order but is not meant for the user, so its column
    // is hidden and left out of print and export.
    hide_column(checkin_grid, kAccountColumn);
    for (int c = 0; c < kCheckinColumns; ++c) lock_cell(checkin_grid, 0, c);
    freeze_panes(checkin_grid, 1, 0);

    // Uses the same joins and conditions as the check for unset custom positions, so what that
    // check counts is what would be listed here. The order text comes from the page state and goes
    // last.
    const db::Rows rows = g_db.query(
        db::Statement(db::Sql("select wq_xsbm.sfzh,wq_xsbm.xsxm,wq_xsbm.xb,wq_bmxxb.xx,wq_xsbm.zb,wq_xsbm.mxxm,"
                              "wq_mxxm.xmmc,wq_xsbm.user4,wq_xsbm.yhm") +
                      printing::EntrySheetList::entries_from())
            .add(checkin_sheet->conditions())
            .add(" " + checkin_sheet_state.g_checkin_sheet_order_by));
    if (!rows) return;
    // The remark and the custom order stay open for typing.
    fill_grid(checkin_grid, rows, {"", "sfzh", "xsxm", "xb", "xx", "", "", "", "", "yhm"},
              [this](const db::Row& row, int column, const GridCell& cell) {
                  // Fills the columns whose field name is empty in the list above. Cases that
                  // break go on to the lock at the end; the two that return leave their cell open
                  // for typing.
                  switch (column) {
                      case kNumberColumn: cell->setText(QString::number(row.index() + 1)); break;
                      case kGroupColumn: cell->setText(model::group_code::name_or_digits(row.integer("zb"))); break;
                      case kItemColumn: cell->setText(row.text("mxxm") + QStringLiteral("、") + row.text("xmmc")); break;
                      case kCustomOrderColumn:
                          // A stored 0 means that no position was given and is shown as a blank
                          // cell, which the save then skips.
                          if (const qint64 custom = row.integer("user4"); custom != 0)
                              cell->setText(QString::number(custom));
                          return;
                      case kRemarkColumn: return;
                      default: break;
                  }
                  lock_cell(checkin_grid, cell.row(), column);
              });
}

void PrintReportsPage::on_generate_custom_order_button_clicked() {
    if (!ui::ask_ok_cancel(QStringLiteral("是否以当前排序产生自定义序列!"))) return;
    // Numbers the rows in their present order in steps of ten: rows 1, 2 and 3 get 10, 20 and 30,
    // and typing 15 moves an entry between the first two. Only the grid changes; the database is
    // written by the save button.
    for (int r = 1; r < checkin_grid->rowCount(); ++r)
        cell_at(checkin_grid, r, kCustomOrderColumn)->setText(QString::number(r * 10));
}

void PrintReportsPage::on_save_custom_order_button_clicked() {
    if (!ui::ask_ok_cancel(QStringLiteral("是否保存当前自定义序列!"))) return;
    // Rows are keyed on the choice the grid was loaded with, never on a list
    // choice made since; a cell that is no whole number is skipped.
    std::vector<db::Values> positions;  // position, account, number
    db::ColumnCheck fits;  // user4 is an int column
    // Collects and checks all rows before the first write. Row 0 is the header, so r equals the
    // number shown in the first column and can name the row in the refusal.
    for (int r = 1; r < checkin_grid->rowCount(); ++r) {
        const std::optional<qint64> value = whole_number(checkin_cell(r, kCustomOrderColumn));
        // A skipped row keeps its stored position: emptying a cell does not reset it to 0.
        if (!value) continue;
        fits.integer(QStringLiteral("第%1行的自定义序").arg(r), *value);
        // The order of the values follows the placeholders of the update: user4, yhm, sfzh.
        positions.push_back({*value, checkin_cell(r, kAccountColumn), checkin_cell(r, kIdColumn)});
    }
    if (positions.empty()) return;
    // One value that does not fit refuses the whole save, before a transaction is opened.
    if (!fits.ok()) {
        ui::show_message(fits.refusal());
        return;
    }
    const QString failed = QStringLiteral("保存自定义序列失败，自定义序未作任何修改。");
    const printing::SheetChoice& loaded = checkin_sheet->loaded();
    // Two forms of the same update: one for a single row, and one that joins a table put together
    // from one select per row, so three rows give a first select and two "union all" parts. In
    // both forms the category and item codes come last, after the values of the rows. They are
    // taken from loaded(), so they match the entries in the grid.
    const db::RowsWrite write{"update wq_xsbm force index (primary) set user4=? where yhm=? and sfzh=? and lbdm=? and mxxm=?",
                              {"update wq_xsbm join (", "select ? user4,? yhm,? sfzh", " union all select ?,?,?",
                               ") v on wq_xsbm.yhm=v.yhm and wq_xsbm.sfzh=v.sfzh set wq_xsbm.user4=v.user4"
                               " where wq_xsbm.lbdm=? and wq_xsbm.mxxm=?",
                               {loaded.category_code, loaded.item_code}}};
    // All rows are written in one transaction, so a failure part of the way leaves no mixture of
    // old and new positions, as the failure text promises.
    db::Transaction transaction(g_db);
    if (!transaction.begin()) {
        ui::show_failure(g_db, failed);
        return;
    }
    const db::Outcome outcome = db::write_rows(g_db, write, positions);
    if (!outcome) {
        transaction.rollback();  // before the message: no row stays locked while it shows
        ui::show_failure(g_db, failed);
        return;
    }
    const qint64 matched = outcome.affected_rows;
    if (!transaction.commit()) {
        ui::show_failure(g_db, failed);
        return;
    }
    // Shown only after the commit and only if the update reached at least one row; with none
    // reached there is no message.
    if (matched > 0) ui::show_message(QStringLiteral("保存成功!"));
}

void PrintReportsPage::on_print_checkin_sheet_button_clicked() {
    // Takes the choice the rows were loaded with, so the titles on paper fit the entries even if
    // the lists have moved on.
    printing::CheckinSheetPrint sheet{checkin_sheet->loaded(), {}};
    for (int r = 1; r < checkin_grid->rowCount(); ++r) {
        QStringList cells;
        // Ends at the remark, so the custom order and the account are not printed. Cells are read
        // as they stand in the grid, including remarks typed in since the load.
        for (int c = kNumberColumn; c <= kRemarkColumn; ++c) cells << checkin_cell(r, c);
        sheet.rows.push_back(cells);
    }
    printing::lay_out_checkin_sheet(checkin_sheet_print_source, sheet);
    checkin_sheet_print_source.print_with_preview(this);
}

void PrintReportsPage::on_checkin_export_button_clicked() {
    // While any workbook run goes, a click starts nothing and reads nothing.
    if (exports::ExcelExport::workbook_run_going()) return;
    // A cell being typed in holds its text in the editor until committed.
    if (QWidget* editor = checkin_grid->focusWidget(); editor && editor != checkin_grid) checkin_grid->setFocus();
    // Gathers texts and captions into one request, so the export works from what the grid held at
    // the click.
    exports::ExportRequest request;
    request.workbook_template = exports::WorkbookTemplate::CheckinSheet;
    // Nine captions for nine cells: the running number and the eight columns from the entry number
    // to the custom order. Both must change together.
    request.columns = {QStringLiteral("序号"), QStringLiteral("参赛编号"), QStringLiteral("姓名"),
                       QStringLiteral("性别"), QStringLiteral("学校"),     QStringLiteral("组别"),
                       QStringLiteral("项目"), QStringLiteral("备注"),     QStringLiteral("自定义序")};
    for (int r = 1; r < checkin_grid->rowCount(); ++r) {
        // The first cell is handed over as a running number, the others as the text shown, which
        // keeps leading zeros of an entry number in the data passed on.
        exports::ExportRow row{exports::running_number(checkin_cell(r, kNumberColumn))};
        for (int c = kIdColumn; c <= kCustomOrderColumn; ++c) row.push_back(checkin_cell(r, c));
        request.rows.push_back(std::move(row));
    }
    request.progress_label = checkin_progress_label;
    request.final_label = export_progress_label_;
    request.dialog_parent = this;
    // The request is moved into the export and must not be used after this call.
    checkin_export_.export_rows_to_excel_template(std::move(request));
}

// ---- Score record sheet ----

void PrintReportsPage::load_score_record_sheet_grid() { score_record_output->load_score_record_sheet_grid(); }

/*
 * Fills a grid with the entries of one scored item and turns that grid into a printed sheet or a
 * workbook. Loading reads the item's attempt count and titles, builds the header from them, then
 * adds one row per entry. Printing and exporting take the entries back from the grid's cell texts
 * instead of querying again, so the grid has to be loaded first to give them rows. Grid columns
 * count from 0 with the header in row 0, while the print table's columns count from 1.
 */
#include "printing/score_record_sheet.h"

#include "model/code_tables.h"
#include "model/date_text.h"
#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/grid_cells.h"
#include "platform/ui/seams.h"
#include "printing/checkin_sheet_print.h"
#include "printing/print_reports_page.h"
#include "printing/print_setup.h"
#include "printing/print_sheets.h"
#include "scoring/score_records.h"

#include <QPushButton>
#include <QTreeWidget>

using namespace controls;

namespace printing {

namespace {

// Shared by all attempt columns together, so the sheet's total width hardly changes with their
// number.
constexpr int kAttemptsWidth = 750;

QString chosen_code(const QTreeWidget* list) {
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

}  // namespace

QString score_record_sheet_footer(const SheetChoice& choice, bool last_partial_page, const QString& print_date) {
    return checkin_sheet_footer(choice) + QStringLiteral("\r\n巡视员：") + QString(17, QChar(' ')) +
           QStringLiteral("总裁判长：") + QString(last_partial_page ? 16 : 17, QChar(' ')) + QStringLiteral("现场裁判：") +
           QString(25, QChar(' ')) + QStringLiteral("打印日期：") + print_date;
}

// Columns run in the order identity, attempts, signature. With 4 attempts that is 4 + 7 = 11
// columns: attempts in 7 to 10, signature in 11.
void lay_out_score_record_sheet(print::PrintTable& t, const ScoreRecordSheetPrint& sheet) {
    prepare_print(t, {100, 160, 100, 130}, kSheetTableRowsPerPage);

    const int n = int(sheet.rows.size());
    const int attempts = int(sheet.attempt_titles.size());
    const int columns = attempts + ScoreRecordSheet::kFixedColumns;
    t.set_row_count(sheet_table_rows(n));
    t.set_column_count(columns);
    const int widths[ScoreRecordSheet::kIdentityColumns] = {120, 400, 190, 110, 400, 150};
    for (int c = 0; c < ScoreRecordSheet::kIdentityColumns; ++c) t.set_column_width(c + 1, 1, widths[c]);
    // Whole-number division: 4 attempts get 750 / 4 = 187 each, 748 in all. The test keeps a sheet
    // without attempts from dividing by zero; its signature then takes column 7.
    if (attempts > 0) t.set_column_width(7, attempts, kAttemptsWidth / attempts);
    t.set_column_width(columns, 1, 200);

    QStringList titles{QStringLiteral("序号"), QStringLiteral("参赛编号"), QStringLiteral("姓名"),
                       QStringLiteral("性别"), QStringLiteral("单位"),     QStringLiteral("组别")};
    titles << sheet.attempt_titles << QStringLiteral("签 名");
    const SheetHeading heading{sheet.choice.category_name, QStringLiteral("成绩记录单"),
                               QStringLiteral("项目：") + sheet.choice.item_title +
                                   QStringLiteral("     定点单位(盖章)：") + sheet.designated_unit,
                               titles};
    // At 30 entries a page, 65 entries leave 5 on the last page and the flag is true; 60 fill two
    // pages exactly and it is false.
    const bool partial_last_page = n % kSheetRowsPerPage != 0;
    lay_out_sheet_entries(t, n, heading, [&](int row, int index, bool ends_page) {
        const QStringList& cells = sheet.rows[size_t(index)];
        // Only the identity cells are written here; attempts and signature are left for
        // handwriting. A row with too few cells is filled up with empty text.
        for (int c = 0; c < ScoreRecordSheet::kIdentityColumns; ++c)
            t.set_cell_text(row, c + 1, c < cells.size() ? cells[c] : QString());
        format_sheet_entry_row(t, row, ScoreRecordSheet::kIdentityColumns);
        t.set_bold(row, 3, 1, 1, 1);
        // The footer goes into the table row below the page's last entry. The shorter spacing is
        // used only after the very last entry, and only if its page is not full.
        if (ends_page)
            write_sheet_footer(t, row + 1,
                               score_record_sheet_footer(sheet.choice, index == n - 1 && partial_last_page,
                                                         sheet.print_date));
    });
}

// The page is the QObject parent and so deletes this object. List and grid are only borrowed and
// must stay valid as long as the buttons can be clicked.
ScoreRecordSheet::ScoreRecordSheet(QWidget* page, EntrySheetList* list, controls::Grid* grid)
    : QObject(page), page_(page), list_(list), grid_(grid) {
    print_button = button(page, "成绩记录表_按钮4", 256, 520, 120, 24, QStringLiteral("打印成绩记录单"));
    export_button = button(page, "成绩记录表_按钮5", 382, 520, 80, 24, QStringLiteral("导出"));
    connect(print_button, &QPushButton::clicked, this, &ScoreRecordSheet::on_print_score_record_sheet_button_clicked);
    connect(export_button, &QPushButton::clicked, this, &ScoreRecordSheet::on_export_score_record_sheet_button_clicked);
}

// Returns exactly count titles, because the header puts the signature right after them. Two pieces
// with a count of 3 give both pieces and one empty title.
QStringList ScoreRecordSheet::attempt_titles(const QString& cjbt, int count) {
    const QStringList pieces = scoring::raw_score_titles(cjbt);
    QStringList titles;
    for (int i = 0; i < count; ++i) titles << (i < pieces.size() ? pieces[i] : QString());
    return titles;
}

// The cell must already hold an item, as the pointer is used without a test.
QString ScoreRecordSheet::cell(int row, int column) const { return grid_->item(row, column)->text(); }

void ScoreRecordSheet::load_score_record_sheet_grid() {
    clear_grid(grid_);
    const SheetChoice& choice = list_->loaded();
    const db::Rows item = g_db.query(db::Statement("select cjs,cjbt from wq_mxxm where lbdm=? and mxxm=?",
                                                   {choice.category_code, choice.item_code}));
    // A count outside what the item form allows gives no attempt columns
    // rather than a sheet that cannot be laid out.
    int count = item && item.row_count() > 0 ? int(item.integer("cjs")) : 0;
    if (!scoring::is_valid_score_count(count)) count = 0;

    QStringList header{QStringLiteral("序号"), QStringLiteral("参赛编号"), QStringLiteral("姓名"),
                       QStringLiteral("性别"), QStringLiteral("单位"),     QStringLiteral("组别")};
    header << attempt_titles(item.text("cjbt"), count) << QStringLiteral("签名");
    set_grid_header(grid_, header);
    const int widths[kIdentityColumns] = {40, 100, 60, 40, 180, 50};
    for (int c = 0; c < kIdentityColumns; ++c) grid_->setColumnWidth(c, widths[c]);
    // With a count of 3 the attempts take grid columns 6 to 8 and the signature column 9.
    for (int c = kIdentityColumns; c < kIdentityColumns + count; ++c) grid_->setColumnWidth(c, 50);
    grid_->setColumnWidth(kIdentityColumns + count, 80);
    // One header format for the whole row.
    QFont bold = grid_->font();
    bold.setBold(true);
    for (int c = 0; c < grid_->columnCount(); ++c) {
        cell_at(grid_, 0, c)->setFont(bold);
        set_cell_background(grid_, 0, c, QColor(0xE8, 0xE8, 0xE8));
    }
    freeze_panes(grid_, 1, 0);

    const db::Rows rows = g_db.query(
        db::Statement(db::Sql("select wq_xsbm.sfzh sfzh,wq_xsbm.xsxm xsxm,wq_xsbm.xb xb,wq_bmxxb.xx xx,wq_xsbm.zb zb") +
                      EntrySheetList::entries_from())
            .add(list_->conditions())
            .add(" " + PrintReportsPage::score_record_sheet_state.g_score_record_sheet_order_by));
    // The header is already in place, so a failed read leaves a grid with its columns but no
    // entries.
    if (!rows) return;
    // Columns 0 and 5 have no field name because the callback writes them: a running number from 1
    // and the text for the group code. Attempt and signature columns get no value.
    fill_grid(grid_, rows, {"", "sfzh", "xsxm", "xb", "xx", ""}, [](const db::Row& row, int column, const GridCell& cell) {
        if (column == 0) cell->setText(QString::number(row.index() + 1));
        if (column == 5) cell->setText(model::group_code::name_or_digits(row.integer("zb")));
    });
}

void ScoreRecordSheet::on_print_score_record_sheet_button_clicked() {
    ScoreRecordSheetPrint sheet{list_->loaded(), g_user_designated_unit, model::format_date_cn(g_server_now), {}, {}};
    // A grid never loaded has fewer than the fixed columns: no attempts.
    const int attempts = std::max(0, grid_->columnCount() - kFixedColumns);
    // Titles are read from header row 0. A grid of 10 columns gives 10 - 7 = 3 attempts, in
    // columns 6 to 8.
    for (int c = kIdentityColumns; c < kIdentityColumns + attempts; ++c) sheet.attempt_titles << cell(0, c);
    for (int r = 1; r < grid_->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < kIdentityColumns; ++c) cells << cell(r, c);
        sheet.rows.push_back(cells);
    }
    lay_out_score_record_sheet(print_source, sheet);
    print_source.print_with_preview(page_);
}

void ScoreRecordSheet::on_export_score_record_sheet_button_clicked() {
    if (list_->category_list->selectedItems().isEmpty()) {
        ui::show_message(QStringLiteral("请选择竞赛类别！"), ui::Icon::None, page_);
        return;
    }
    if (list_->item_list->selectedItems().isEmpty()) {
        ui::show_message(QStringLiteral("请选择竞赛子项目！"), ui::Icon::None, page_);
        return;
    }
    // A refused click reads nothing.
    if (exports::ExcelExport::workbook_run_going()) return;
    // A cell being typed in holds its text in the editor until committed.
    if (QWidget* editor = grid_->focusWidget(); editor && editor != grid_) grid_->setFocus();
    // The item row once, on this thread, before the dialog; when it cannot
    // be read the three item columns stay empty and the export goes on.
    const db::Rows item = g_db.query(db::Statement("select lbdm,mxxm,xmmc from wq_mxxm where lbdm=? and mxxm=?",
                                                   {chosen_code(list_->category_list), chosen_code(list_->item_list)}));
    const bool found = item && item.row_count() > 0;
    const QString lbdm = found ? item.text("lbdm") : QString();
    const QString mxxm = found ? item.text("mxxm") : QString();
    const QString xmmc = found ? item.text("xmmc") : QString();

    exports::ExportRequest request;
    request.workbook_template = exports::WorkbookTemplate::ScoreSheet;
    // Nine headings for nine values a row: the running number, five more grid cells, then the
    // three item fields, which repeat on each row.
    request.columns = {QStringLiteral("序号"), QStringLiteral("参赛编号"), QStringLiteral("姓名"),
                       QStringLiteral("性别"), QStringLiteral("学校"),     QStringLiteral("组别"),
                       QStringLiteral("竞赛类别"), QStringLiteral("项目"), QStringLiteral("项目名称")};
    request.dialog_parent = page_;
    for (int r = 1; r < grid_->rowCount(); ++r) {
        exports::ExportRow row{exports::running_number(cell(r, 0))};
        for (int c = 1; c < kIdentityColumns; ++c) row.push_back(cell(r, c));
        row.push_back(lbdm);
        row.push_back(mxxm);
        row.push_back(xmmc);
        request.rows.push_back(std::move(row));
    }
    sheet_export.export_rows_to_excel_template(std::move(request));
}

}  // namespace printing

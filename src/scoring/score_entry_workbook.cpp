// The score-entry page's raw-score workbook (export and import) and its
// progress window.
#include "scoring/score_entry_page.h"

#include "export/excel_export.h"
#include "model/login_state.h"
#include "platform/ui/grid_cells.h"
#include "platform/ui/seams.h"
#include "scoring/raw_score_workbook.h"
#include "scoring/score_entry_progress_window.h"

#include <QPushButton>
#include <QMultiHash>
#include <QTreeWidget>

namespace {

// Qt can keep an item current after its selection is cleared, so both are required. Without a
// chosen item the code is empty.
QString current_code(const QTreeWidget* list) {
    const QTreeWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text(0) : QString();
}

// A cell being typed in holds its text in the editor until it is committed.
void commit_typing(QAbstractItemView* grid) {
    // Moving the focus from the editor to the grid makes the item view commit the text and close
    // the editor.
    if (QWidget* editor = grid->focusWidget(); editor && editor != grid) grid->setFocus();
}

const QString kOpenFailed = QStringLiteral("数据库连接失败！");
const QString kImportFailed = QStringLiteral("导入失败");

}  // namespace

// The buttons must exist before this runs, and scores_export() may be used only afterwards, since
// it dereferences the pointer set here. The page, as parent, deletes the export object.
void ScoreEntryPage::connect_workbook_buttons() {
    scores_export_ = new exports::ExcelExport(this);
    connect(export_button, &QPushButton::clicked, this, &ScoreEntryPage::on_export_entry_scores_button_clicked);
    connect(import_button, &QPushButton::clicked, this, &ScoreEntryPage::on_import_scores_button_clicked);
    connect(progress_button, &QPushButton::clicked, this, &ScoreEntryPage::on_score_entry_progress_button_clicked);
}

void ScoreEntryPage::on_export_entry_scores_button_clicked() { export_entry_scores_to_excel(); }

// The item's record and the grid's rows are taken here, on the GUI thread,
// before the save dialog; the worker only writes the workbook.
void ScoreEntryPage::export_entry_scores_to_excel() {
    // Returns without a message while another workbook run is going, before the database is asked
    // or a typed cell is committed.
    if (exports::ExcelExport::workbook_run_going()) return;
    db::Rows item = g_db.query(db::Statement("select lbdm,mxxm,xmmc from wq_mxxm where lbdm=? and mxxm=?",
                                             {current_code(category_list), current_code(item_list)}));
    if (!item) {
        // Rows without their codes could never be imported again.
        ui::show_message(QStringLiteral("导出数据失败！"), ui::Icon::Error, this);
        return;
    }
    commit_typing(grid);
    // Built after commit_typing, so the text of a cell still being edited reaches the sheet.
    exports::ExportRequest request =
        scoring::raw_score_sheet(grid, {item.text("lbdm"), item.text("mxxm"), item.text("xmmc")});
    request.progress_label = status_label;
    request.final_label = status_label;
    request.dialog_parent = this;
    scores_export_->export_rows_to_excel_template(std::move(request));
}

void ScoreEntryPage::on_import_scores_button_clicked() {
    // The claim is a local of the whole handler, so it spans the file dialog, the reading and the
    // messages.
    exports::WorkbookRunClaim claim;
    if (!claim.claimed()) return;
    const QString path = ui::choose_open_file(QStringLiteral("导入"), QStringLiteral("*.xls"), this);
    // A cancelled dialog ends the import silently.
    if (path.isEmpty()) return;
    workbook::Workbook book;
    if (!book.open(path)) {
        ui::show_message(kOpenFailed, ui::Icon::Error, this);
        return;
    }
    // The sheet is read into memory, so the workbook can be closed before any message is shown or
    // cell filled.
    std::optional<workbook::Table> sheet = book.read_sheet();
    book.close();
    if (!sheet) {
        ui::show_message(QStringLiteral("查询失败!"), ui::Icon::Error, this);
        return;
    }
    commit_typing(grid);
    const int n = state.g_score_entry_score_count;
    scoring::ImportPlan plan =
        scoring::plan_score_import(*sheet, state.g_score_entry_category, state.g_score_entry_item, n);
    // The plan is checked before the first cell is written, so a faulty sheet leaves the grid's
    // scores as they were.
    if (!plan.fault.isEmpty()) {
        ui::show_message(plan.fault, ui::Icon::None, this);
        ui::show_message(kImportFailed, ui::Icon::None, this);
        return;
    }
    // Rows whose scores are stored stay as stored: their grey cells show
    // what the database holds, and the upload skips them anyway.
    QStringList kept;
    // The state's count and the grid's columns are separate values, and the smaller one keeps the
    // writes off the hidden account column. With n = 5 and a grid of 10 columns, 10 - 7 = 3 scores
    // are written to columns 6 to 8, and the account in column 9 is untouched.
    const int columns = std::min(n, grid_score_count());
    QMultiHash<QString, int> rows_of;  // participant number -> grid rows
    // Stops at 1 because row 0 is the header. QMultiHash returns the latest insertion first, so
    // going backwards yields a number's rows from top to bottom.
    for (int r = grid->rowCount() - 1; r >= 1; --r)
        rows_of.insert(grid->item(r, kNumberColumn)->text(), r);
    for (const scoring::ImportRecord& record : plan.records) {
        // A number that the grid does not show yields no rows and its record is passed over; a
        // number on several rows fills each unlocked one.
        for (int r : rows_of.values(record.participant)) {
            if (score_cells_locked(r)) {
                // A participant with several locked rows is named once in the closing message.
                if (!kept.contains(record.participant)) kept << record.participant;
                continue;
            }
            for (int i = 0; i < columns; ++i)
                controls::cell_at(grid, r, kFirstScoreColumn + i)->setText(record.scores[i]);
        }
    }
    if (plan.other_codes) ui::show_message(QStringLiteral("竞赛类别或项目不一致！"), ui::Icon::None, this);
    QString outcome = plan.other_codes ? kImportFailed : QStringLiteral("导入成功");
    // The kept numbers are appended to either outcome, so the user learns of skipped rows after a
    // failure too.
    if (!kept.isEmpty())
        outcome += QStringLiteral("\n以下参赛编号的成绩已保存，未导入：") + kept.join(QStringLiteral("、"));
    ui::show_message(outcome, ui::Icon::None, this);
}

void ScoreEntryPage::on_score_entry_progress_button_clicked() {
    QList<QTreeWidgetItem*> chosen = category_list->selectedItems();
    if (chosen.isEmpty()) {
        ui::show_message(QStringLiteral("请选择竞赛类别！"), ui::Icon::None, this);
        return;
    }
    // The caption comes from the selected list row, but the restriction comes from the page state,
    // so the two must be kept in step. exec() blocks until the window closes, which lets it live
    // on the stack.
    ScoreEntryProgressWindow window(chosen.first()->text(1), state.g_score_entry_progress_filter_category,
                                    g_user_designated_unit, this);
    window.exec();
}

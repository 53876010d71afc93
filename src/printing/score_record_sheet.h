#pragma once

// The score record sheet of one scored item: the grid of its entries at the
// user's own designated unit with one empty column per attempt and a
// signature column; the printed sheet on which judges write the attempts by
// hand (30 entries a page, A4 portrait, 35 table rows a page); its workbook
// export on the score sheet template.

#include "export/excel_export.h"
#include "platform/print/print_table.h"
#include "printing/entry_sheet_list.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QPushButton;
namespace controls {
class Grid;
}
class QWidget;

namespace printing {

struct ScoreRecordSheetPrint {
    SheetChoice choice;              // what the grid was loaded with
    QString designated_unit;         // the user's own unit
    QString print_date;              // "2026年5月1日"
    QStringList attempt_titles;      // one per attempt column
    std::vector<QStringList> rows;   // grid columns 0 to 5 of each data row
};

// The footer of a page: the choices, then the signature line; the last page
// of a list that does not fill it has one blank less after "总裁判长：".
QString score_record_sheet_footer(const SheetChoice& choice, bool last_partial_page, const QString& print_date);

void lay_out_score_record_sheet(print::PrintTable& table, const ScoreRecordSheetPrint& sheet);

// The grid, print and export of the "打印成绩记录表" page, on the lists that
// the print page's switch builds and resets.
class ScoreRecordSheet : public QObject {
    Q_OBJECT
public:
    // Grid columns before the attempt columns; with the signature column
    // they are the columns every sheet has.
    static constexpr int kIdentityColumns = 6;
    static constexpr int kFixedColumns = 7;

    ScoreRecordSheet(QWidget* page, EntrySheetList* list, controls::Grid* grid);

    // The attempt titles: the pieces of cjbt before its first "|", split at
    // ","; titles beyond the pieces are empty, pieces beyond the count unused.
    static QStringList attempt_titles(const QString& cjbt, int count);

    void load_score_record_sheet_grid();
    void on_print_score_record_sheet_button_clicked();
    void on_export_score_record_sheet_button_clicked();

    QPushButton* print_button;   // 成绩记录表_按钮4
    QPushButton* export_button;  // 成绩记录表_按钮5
    print::PrintTable print_source;  // ScoreRecordSheetPrintSource
    exports::ExcelExport sheet_export;

private:
    QString cell(int row, int column) const;

    QWidget* page_;
    EntrySheetList* list_;
    controls::Grid* grid_;
};

}  // namespace printing

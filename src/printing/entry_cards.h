#pragma once

// Entry cards of one school's participants in one category, at the user's own
// designated unit: two cards side by side, eight table rows a band, the page
// breaking between bands where it is full (four bands on an A4 page).

#include "platform/print/print_table.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace printing {

// One participant as the grid shows it: number, name, sex, school, group
// name and the items line (grid columns 1 to 6).
using EntryCardRow = QStringList;

void lay_out_entry_cards(print::PrintTable& table, const std::vector<EntryCardRow>& participants,
                         const QString& designated_unit);

// The handlers of the "打印参赛证" page, on the lists and grid that the print
// page's switch builds and resets.
class EntryCards : public QObject {
    Q_OBJECT
public:
    // Grid columns.
    enum Column { kNumber = 0, kId, kName, kSex, kSchool, kGroup, kItems, kColumns };
    // School list columns: the name, and the account (hidden).
    static constexpr int kSchoolAccountColumn = 1;

    EntryCards(QWidget* page, QTreeWidget* category_list, QTreeWidget* school_list, QTableWidget* grid,
               std::function<void()> setup_entry_card_grid_header);

    void on_entry_card_category_selected();
    void on_entry_card_school_selected();
    void on_print_entry_cards_button_clicked();

    QPushButton* print_button;  // 打印参赛证
    print::PrintTable print_source;  // EntryCardPrintSource

private:
    QWidget* page_;
    QTreeWidget* category_list_;
    QTreeWidget* school_list_;
    QTableWidget* grid_;
    std::function<void()> setup_header_;
};

}  // namespace printing

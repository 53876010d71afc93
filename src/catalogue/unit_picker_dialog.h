#pragma once

#include "catalogue/catalogue_store.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// Chooses the venues of a category: every designated unit that an account
// runs, ticked where it is a stored venue of the category. It writes nothing;
// on "确定" the opener takes chosen_venues() into its venue list.
class UnitPickerDialog : public QDialog {
    Q_OBJECT
public:
    // The category code as the category form holds it (upper-cased here).
    explicit UnitPickerDialog(const QString& category_code, QWidget* parent = nullptr);

    // The ticked units in grid order with their compulsory flags; valid after
    // "确定".
    const std::vector<catalogue::VenueChoice>& chosen_venues() const { return chosen_; }

    QTableWidget* grid;            // 高级表格1
    QCheckBox* select_all_box;     // 选择框1 "全选"
    QPushButton* ok_button;        // 按钮1
    QPushButton* cancel_button;    // 按钮2

    static constexpr int kSelectColumn = 2;
    static constexpr int kCompulsoryColumn = 3;

private:
    void on_unit_picker_created(const QString& category_code);
    void on_unit_picker_cell_changed(QTableWidgetItem* cell);
    void on_unit_picker_select_all_clicked();
    void on_unit_picker_ok_clicked();
    void on_unit_picker_cancel_clicked();

    // Lets the user tick the row's compulsory cell (white) or locks it (grey).
    void set_compulsory_editable(int row, bool editable);

    std::vector<catalogue::VenueChoice> chosen_;
};

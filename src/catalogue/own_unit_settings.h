#pragma once

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace ui {
class NullableDateTimeEdit;
class StoredTextEdit;
}  // namespace ui

// The box "定点单位设置" of the personal-information page: how the user's
// school stands as a designated unit (its contact data, and per category its
// notice, dates and whether it takes part, with the schools registered at it)
// and as a participant (the unit it chose per category, with that unit's
// notice and dates, and its own registration summary).
class OwnDesignatedUnitSettings : public QGroupBox {
    Q_OBJECT
public:
    explicit OwnDesignatedUnitSettings(QWidget* parent = nullptr);

    // Run on every entry of the personal-information page, after the account's data.
    void load_own_designated_unit_settings();
    void load_participating_categories();
    void setup_own_unit_schools_grid_header();
    void setup_participating_schools_grid_header();

    void on_own_unit_category_selected();
    void on_participating_category_selected();
    void on_save_own_unit_clicked();

    // The boxes both pages show of a unit.
    struct UnitBoxes {
        QTreeWidget* categories = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* address = nullptr;
        QLineEdit* head = nullptr;
        QLineEdit* head_phone = nullptr;
        QLineEdit* contest_head = nullptr;
        QLineEdit* contest_phone = nullptr;
        ui::StoredTextEdit* introduction = nullptr;
        QLineEdit* region = nullptr;
        ui::StoredTextEdit* notice = nullptr;
        ui::NullableDateTimeEdit* contest_date = nullptr;
        ui::NullableDateTimeEdit* deadline = nullptr;
        QTableWidget* schools = nullptr;
    };

    QTabWidget* tabs = nullptr;             // 高级选择夹3
    QWidget* unit_page = nullptr;           // SchoolAsDesignatedUnitPage
    QWidget* participant_page = nullptr;    // SchoolAsParticipantPage
    UnitBoxes own;                          // SchoolAsDesignatedUnitPage's boxes
    UnitBoxes chosen;                       // SchoolAsParticipantPage's boxes
    QLabel* venue_state_label = nullptr;    // 标签37
    QRadioButton* takes_part_radio = nullptr;   // 单选框5 "参与"
    QRadioButton* stays_out_radio = nullptr;    // 单选框6 "不参与"
    QPushButton* save_button = nullptr;     // 修改个人信息_按钮1

private:
    void enable_venue_controls(bool enabled);
    void reset_own_venue();

    // The venue row of the chosen category was read: the save may write it.
    // Without it (no row, or the read failed) only the unit's own data is saved,
    // so a failed read can never wipe the unit's notice and dates.
    bool venue_loaded_ = false;
};

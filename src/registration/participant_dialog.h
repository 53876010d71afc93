#pragma once

#include "model/registration_context.h"
#include "registration/entry_grid.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ui {
class GbkLineEdit;
class NullableDateTimeEdit;
}  // namespace ui

namespace registration {

// What the dialog does: 1 and 2 add and modify for the logged-in school (the
// registration page), 3 and 4 for the school chosen on the review page.
enum class ParticipantMode { Add = 1, Modify = 2, ReviewAdd = 3, ReviewModify = 4 };

inline bool is_new_participant(ParticipantMode m) { return m == ParticipantMode::Add || m == ParticipantMode::ReviewAdd; }
// The registration page's modes: blanks removed, entry limits applied.
inline bool is_own_school(ParticipantMode m) { return m == ParticipantMode::Add || m == ParticipantMode::Modify; }

// What the opener hands the dialog.
struct ParticipantDialogInputs {
    ParticipantMode mode = ParticipantMode::Add;
    QString category;       // lbdm
    QString category_name;  // lbmc, for the caption
    QString school;         // the school account (yhm) whose participant it is
    // Modes 2 and 4: the participant number in column 1 of the chosen grid row.
    QString participant_number;
    // School name, group, age reference date, counted-item maximum.
    model::RegistrationContext context;
    QDateTime server_now;   // the birth date a new participant starts with
};

// One row of the dialog's item grid: the item code (empty when not chosen),
// remark and partner text.
struct ItemChoice {
    QString mxxm;
    QString xmpl;
    QString tzbz;
    bool operator==(const ItemChoice&) const = default;
};

// What a successful save hands back to the opener, which writes its own grid
// row and count box from it (write_saved_participant, entry_count_text).
struct SavedParticipant {
    ParticipantMode mode = ParticipantMode::Add;
    ParticipantRow person;              // as stored (number, name, sex, birth date, age, group)
    std::vector<ItemChoice> loaded;     // modes 2 and 4: per item row, as loaded
    std::vector<ItemChoice> chosen;     // per item row: what the save stored
    qint64 csrs = 0;                    // recounted participants of the school
    qint64 user6 = 0;                   // recounted entries
};

// Writes a saved participant into a participant grid by the item-column map.
// A new participant (modes 1 and 3) becomes a new last row, below whatever
// page is shown, with csrs as its running number; `row` is ignored. A changed
// one (modes 2 and 4) rewrites cells 1 to 5 of `row` and the cells of the
// items added, dropped or changed; cells 0 and 6 stay. Returns the row.
int write_saved_participant(QTableWidget* grid, int row, const model::ItemColumnMap& map,
                            const SavedParticipant& saved);

// Characters 7 to 14 of an ID number as "yyyy-MM-dd" (the pieces as they
// stand), and as a date (invalid when they name none).
QString birth_text_from_id_number(const QString& number);
QDate birth_date_from_id_number(const QString& number);
// The age the database computes at the reference date for a birth date, both
// "Y-M-D" texts; 0 when the statement fails or gives no value.
qint64 query_age_at_reference(const QString& reference_text, const QString& birth_text);
// Blank characters removed: every white space, the full-width space included.
QString without_blanks(const QString& text);

// The dialog's state while it is open; set afresh at every opening.
struct ParticipantDialogState {
    std::vector<ItemChoice> g_loaded_chosen;   // modes 2, 4
    std::vector<ItemChoice> g_edited_chosen;   // modes 2, 4
    std::vector<ItemChoice> g_saved_chosen;    // modes 1, 3: of the last click
    QString g_stored_participant_number;       // modes 2, 4
    QString g_loaded_participant_number;
    QString g_edited_participant_number;
    QString g_edited_participant_name;
    QString g_edited_participant_sex;
    QString g_edited_instructor;
    QDateTime g_edited_birth_date;
    qint64 g_edited_age = 0;
    QString g_new_participant_sex;             // modes 1, 3
};

// One participant of one school in one category, with the items entered.
// Modal; it writes only when saved, then closes and hands back saved().
//   ParticipantDialog d(inputs, page);
//   if (d.exec() == QDialog::Accepted)
//       write_saved_participant(grid, row, map, *d.saved());
class ParticipantDialog : public QDialog {
    Q_OBJECT
public:
    explicit ParticipantDialog(ParticipantDialogInputs inputs, QWidget* parent = nullptr);

    const std::optional<SavedParticipant>& saved() const { return saved_; }
    const ParticipantDialogInputs& inputs() const { return in_; }
    ParticipantDialogState state;

    void on_participant_number_lost_focus();
    void on_birth_date_changed();
    void on_participant_number_changed();
    void on_participant_name_changed();
    void on_instructor_changed();
    void on_male_radio_clicked();
    void on_female_radio_clicked();
    void on_item_grid_cell_changed(int row, int column);
    void on_participant_save_clicked();

    ui::GbkLineEdit* number_edit;       // 参赛者号_编辑框1
    ui::GbkLineEdit* name_edit;         // 姓名_编辑框2
    QRadioButton* male_radio;           // 单选框1
    QRadioButton* female_radio;         // 单选框2
    ui::NullableDateTimeEdit* birth_date_box;  // 日期框1
    QLineEdit* age_box;                 // 年龄_编辑框1
    QLineEdit* school_box;              // 学校_编辑框4
    QLineEdit* group_box;               // 组别_编辑框5
    ui::GbkLineEdit* instructor_edit;   // 辅导员_编辑框3
    QTableWidget* item_grid;            // ParticipantItemGrid
    QPushButton* save_button;           // 按钮1
    QPushButton* cancel_button;         // 按钮2

    // Item grid columns.
    static constexpr int kCodeColumn = 0, kNameColumn = 1, kRemarkColumn = 2, kPartnerColumn = 3,
                         kChosenColumn = 4;

protected:
    // The number box losing the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QString mxxm, xmmc;
        bool remark = false, partner = false;
    };
    void open_new();
    void open_existing();
    void fill_item_grid(const db::Rows& items, bool with_entries);
    bool edits_state() const { return !is_new_participant(in_.mode); }
    void set_age_from(const QString& birth_text);
    std::vector<ItemChoice> grid_choices() const;
    // Runs one click's save inside its transaction; the message to show when
    // refused or failed, empty when committed.
    QString save_new(SavedParticipant& out);
    QString save_existing(SavedParticipant& out);

    ParticipantDialogInputs in_;
    std::vector<Item> items_;
    std::optional<SavedParticipant> saved_;
};

}  // namespace registration

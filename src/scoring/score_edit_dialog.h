#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QPushButton;
class QTableWidget;

// The stored score record a ScoreEditDialog edits.
struct ScoreEditKey {
    QString g_score_edit_category;     // lbdm
    QString g_score_edit_item;         // mxxm
    QString g_score_edit_account;      // yhm of the row
    QString g_score_edit_participant;  // sfzh of the row
};

// What a successful save stored, in the texts the results grid shows: the
// raw scores, the rank and the award name (the award number has no column
// there).
struct ScoreEditResult {
    QStringList scores;
    QString rank;
    QString award;
};

// Corrects one stored individual result: a one-row grid of the participant's
// raw scores, rank, award name and award number. "修改" writes them in one
// statement and closes, whatever the outcome, except when a cell holds a
// value its column cannot: that is refused naming the cell, nothing is sent
// and the dialog stays open; "取消" closes.
class ScoreEditDialog : public QDialog {
    Q_OBJECT
public:
    // participant_name captions the dialog.
    ScoreEditDialog(const ScoreEditKey& key, const QString& participant_name, QWidget* parent = nullptr);

    // Set after a save that stored the record; the opener copies it into its
    // grid.
    const std::optional<ScoreEditResult>& saved() const { return saved_; }

    // Grid columns: the six identity columns, the raw scores from column 6,
    // then "排名", "奖级" and "奖号".
    int raw_count() const { return g_score_edit_raw_count; }
    int rank_column() const { return g_score_edit_raw_count + 6; }
    int award_column() const { return g_score_edit_raw_count + 7; }
    int award_number_column() const { return g_score_edit_raw_count + 8; }

    void on_score_edit_save_clicked();
    void on_score_edit_cancel_clicked();

    QTableWidget* grid;          // ScoreEditGrid
    QPushButton* save_button;    // 修改_按钮1
    QPushButton* cancel_button;  // 取消_按钮2

private:
    void on_score_edit_dialog_created(const QString& participant_name);
    void build_score_edit_grid();
    // The save's statement; false when a cell is no number or holds a value
    // its column cannot (then refusal_ names it), or nothing matched.
    bool store();

    ScoreEditKey key_;
    QString refusal_;
    int g_score_edit_raw_count = 0;  // cjs as read when the grid was built
    std::optional<ScoreEditResult> saved_;
};

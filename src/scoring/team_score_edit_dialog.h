#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QPushButton;
class QTableWidget;

// The team a TeamScoreEditDialog edits: a school's team in one group of an
// item. The group is the one of the member whose row was clicked.
struct TeamScoreEditKey {
    QString g_team_edit_category;  // lbdm
    QString g_team_edit_item;      // mxxm
    QString g_team_edit_account;   // yhm of the school
    QString member;                // sfzh of the clicked member
};

// What a successful save stored: the team's group (zb, the key of the team
// rows to copy into) and the three texts as the team grid shows them.
struct TeamScoreEditResult {
    qint64 zb = 0;
    QString rank_sum;  // ttmch
    QString place;     // ttmc
    QString award;     // ttjj
};

// Corrects one school's team result: its rank value, team place and team
// award name, written into every team row of that team. A failed save says
// nothing and leaves the dialog open; "取消" closes.
class TeamScoreEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit TeamScoreEditDialog(const TeamScoreEditKey& key, QWidget* parent = nullptr);

    const std::optional<TeamScoreEditResult>& saved() const { return saved_; }

    void on_team_score_edit_save_clicked();
    void on_team_score_edit_cancel_clicked();

    QTableWidget* grid;          // TeamScoreEditGrid
    QPushButton* save_button;    // 修改_按钮1
    QPushButton* cancel_button;  // 取消_按钮2

private:
    void on_team_score_edit_dialog_created();
    bool store();

    TeamScoreEditKey key_;
    std::optional<qint64> zb_;  // the team's group, when its rows were found
    std::optional<TeamScoreEditResult> saved_;
};

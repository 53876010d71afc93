#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace ui {
class StoredTextEdit;
}

namespace scoring {

// What the competition window is opened with: the page's chosen category and
// item with the item's settings, and the participant as the score-entry grid
// row shows it.
struct CompetitionInputs {
    QString category_code, category_name;  // lbdm, lbmc
    QString item_code, item_name;          // mxxm, xmmc
    int score_count = 0;                   // cjs
    int rounds = 0;                        // lc
    QStringList titles;                    // the item's raw-score titles
    QString sfzh, name, sex, school, group_name, yhm;
};

// A round the window stored, for the opener to show in its grid.
struct SavedRound {
    QString yhm, sfzh;
    int first_score = 0;  // number (from 1) of the round's first raw score
    QStringList scores;   // the round's score texts, in order
};

// Rounds of an item divide its raw scores evenly: cjs is a whole multiple of
// lc, with at least one score per round. lc 0 has no rounds at all.
bool has_even_rounds(int score_count, int rounds);
// The round (from 1) offered next: the first whose first slot is empty, the
// other slots not looked at; nullopt when every round has begun (or lc is 0).
// filled[i] tells whether raw score i + 1 holds a value.
std::optional<int> next_round(const std::vector<bool>& filled, int score_count, int rounds);

// The texts of the receipt of one round.
struct ReceiptFields {
    QString category_name, item_code, item_name;
    QString sfzh, name, sex, school;
    QString round_label;  // "第" + r + "轮"
    QStringList titles, scores;  // one per score cell of the round
    QDateTime printed_at;
};
// The receipt's lines, each but the last ended by CR LF.
QString score_receipt_layout(const ReceiptFields& fields);

}  // namespace scoring

// The on-site scoring of one participant in one item, one round at a time:
// it works out from the stored record which round comes next, times the
// round with its stopwatch, stores the round's scores and prints a receipt.
// The opener shows the window only when offers_round() holds; a stored round
// is handed back through round_saved before the window closes.
class CompetitionWindow : public QDialog {
    Q_OBJECT
public:
    explicit CompetitionWindow(scoring::CompetitionInputs inputs, QWidget* parent = nullptr);

    // False when creation found no round to score (and said why).
    bool offers_round() const { return round_ > 0; }
    int round() const { return round_; }
    int round_score_count() const { return k_; }
    // Column of the value row that receives the stopwatch's time; 0 for none.
    int timer_column() const { return timer_column_; }

    void on_cancel_scores_button_clicked();
    void on_stopwatch_start_clicked();
    void on_stopwatch_stop_clicked();
    void on_stopwatch_start_key_pressed(int key, Qt::KeyboardModifiers modifiers);
    void on_stopwatch_display_clicked();
    void on_stopwatch_tick();
    void on_clear_round_scores_clicked();
    void on_submit_scores_button_clicked();

    // The 标签1 text for a number of whole seconds; keeps that number as the
    // stopwatch's whole seconds.
    QString format_elapsed_hms(qint64 seconds);

    bool stopwatch_running() const;
    qint64 stopwatch_base_ms = 0;
    qint64 stopwatch_elapsed_ms = 0;
    qint64 stopwatch_whole_seconds = 0;

    QLabel* item_label;         // 竞赛项目_透明标签2
    QLabel* number_label;       // 参赛编号_透明标签1
    QLabel* name_label;         // 姓名_透明标签3
    QLabel* sex_label;          // 性别_透明标签4
    QLabel* group_label;        // 组别_透明标签5
    QLabel* school_label;       // 学校_透明标签1
    QLabel* round_label;        // 透明标签7
    QTabWidget* tabs;           // 高级选择夹1
    QTableWidget* score_grid;   // RoundScoreGrid
    QLabel* elapsed_label;      // 标签1
    QLabel* hundredths_label;   // 标签2
    QTimer* stopwatch_timer;    // StopwatchTimer
    QPushButton* start_button;  // 超级按钮1
    QPushButton* stop_button;   // 超级按钮2
    QPushButton* clear_button;  // 超级按钮3
    QPushButton* submit_button; // 按钮1
    QPushButton* cancel_button; // 按钮2
    ui::StoredTextEdit* receipt_box;  // ReceiptTextBox

signals:
    void round_saved(const scoring::SavedRound& round);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_competition_window_created();
    QString cell_text(int column) const;

    scoring::CompetitionInputs in_;
    int round_ = 0;
    int k_ = 0;
    int timer_column_ = 0;
};

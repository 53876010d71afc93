/*
 * Runs one round of a competition for one participant: it finds the first round not yet stored,
 * takes that round's scores by hand or from a stopwatch, stores them and prints a receipt. The
 * constructor builds the controls and then loads the round; when no round can be offered it shows
 * why and returns early, and the opener does not run the dialog. Row 1 of the score grid holds the
 * values that the stopwatch, the clear button and the submission share. Submission checks the
 * texts, writes the database, signals the saved round, prints and closes, in that order.
 */
#include "scoring/competition_window.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/db/column_limits.h"
#include "platform/print/text_job.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid_cells.h"
#include "platform/ui/monotonic_clock.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"
#include "platform/ui/stored_text_edit.h"
#include "platform/ui/window_frame.h"
#include "scoring/score_records.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace controls;

namespace {

// A score title containing this mark makes its cell a timed one, filled by the stopwatch and
// locked against typing.
const QString kTimeMark = QStringLiteral("时");
const QString kZeroTime = QStringLiteral("00:00:00");
const QString kZeroHundredths = QStringLiteral("00");
constexpr int kTickMs = 10;
// Columns of the scoring grid before the score cells.
constexpr int kIdentityColumns = 2;

// Pads to at least two digits and never shortens: 7 gives "07", 123 stays "123".
QString two_digits(qint64 n) { return (n < 10 ? QStringLiteral("0") : QString()) + QString::number(n); }

}  // namespace

namespace scoring {

// No rounds at all counts as even, so callers have to handle that case themselves. For the rest, 6
// scores in 3 rounds pass and 6 in 4 do not. The size comparison also refuses 0 scores, which the
// remainder alone would let through, so a pass with rounds above 0 means at least one score per
// round.
bool has_even_rounds(int score_count, int rounds) {
    return rounds <= 0 || (score_count >= rounds && score_count % rounds == 0);
}

// Only the first slot of a round decides whether it is taken. With 6 scores in 3 rounds, k is 2
// and the slots looked at are 0, 2 and 4; if 0 is filled and 2 is not, the result is round 2.
// Slots beyond the end of the vector count as empty. An empty result means either that all rounds
// are taken or that the scores cannot be split.
std::optional<int> next_round(const std::vector<bool>& filled, int score_count, int rounds) {
    if (rounds <= 0 || !has_even_rounds(score_count, rounds)) return std::nullopt;
    const int k = score_count / rounds;
    for (int r = 1; r <= rounds; ++r) {
        const size_t first_slot = size_t((r - 1) * k);
        if (first_slot >= filled.size() || !filled[first_slot]) return r;
    }
    return std::nullopt;
}

QString score_receipt_layout(const ReceiptFields& f) {
    const QDateTime& t = f.printed_at;
    QStringList lines{
        QString(29, QLatin1Char('=')),
        f.category_name,
        QStringLiteral("项目：") + f.item_code + "." + f.item_name,
        QStringLiteral("参赛编号：") + f.sfzh,
        QStringLiteral("姓名:") + f.name + QStringLiteral("   性别:") + f.sex,
        QStringLiteral("单位：") + f.school,
        QString(23, QLatin1Char(' ')) + f.round_label,
        QString(55, QLatin1Char('-')),
    };
    // The titles set the number of lines; a title without a matching score prints with an empty
    // value, because value() tolerates an index past the end.
    for (int i = 0; i < f.titles.size(); ++i) lines << f.titles[i] + QStringLiteral("： ") + f.scores.value(i);
    lines << QString() << QStringLiteral("签名：") << QString()
          << QStringLiteral("打印时间：%1/%2/%3 %4:%5:%6")
                 .arg(t.date().year())
                 .arg(t.date().month())
                 .arg(t.date().day())
                 .arg(t.time().hour())
                 .arg(t.time().minute())
                 .arg(t.time().second())
          << QString(31, QLatin1Char('='));
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace scoring

CompetitionWindow::CompetitionWindow(scoring::CompetitionInputs inputs, QWidget* parent)
    : QDialog(parent), in_(std::move(inputs)) {
    setObjectName("CompetitionWindow");
    setWindowTitle(QStringLiteral("竞赛界面"));
    setFixedSize(780, 560);
    ui::centre_on_screen(this);

    const struct {
        const char* caption;
        int x, y;
    } captions[] = {{"竞赛项目：", 20, 12}, {"参赛编号：", 20, 42}, {"姓名：", 320, 42},
                    {"性别：", 560, 42},     {"组别：", 20, 72},     {"单位：", 320, 72}};
    for (const auto& c : captions) label(this, QString(), c.x, c.y, 80, 22, QString::fromUtf8(c.caption));
    item_label = label(this, QStringLiteral("竞赛项目_透明标签2"), 100, 12, 660, 22, QString());
    number_label = label(this, QStringLiteral("参赛编号_透明标签1"), 100, 42, 210, 22, QString());
    name_label = label(this, QStringLiteral("姓名_透明标签3"), 370, 42, 180, 22, QString());
    sex_label = label(this, QStringLiteral("性别_透明标签4"), 610, 42, 60, 22, QString());
    group_label = label(this, QStringLiteral("组别_透明标签5"), 100, 72, 210, 22, QString());
    school_label = label(this, QStringLiteral("学校_透明标签1"), 370, 72, 390, 22, QString());
    round_label = label(this, QStringLiteral("透明标签7"), 20, 100, 200, 26, QString());
    QFont round_font = round_label->font();
    round_font.setBold(true);
    round_font.setPixelSize(18);
    round_label->setFont(round_font);

    tabs = place<QTabWidget>(this, QStringLiteral("高级选择夹1"), 10, 130, 760, 340);
    QWidget* page = tab_page(tabs, QStringLiteral("第一页"), QString());
    score_grid = grid(page, QStringLiteral("RoundScoreGrid"), 10, 10, 735, 90);
    score_grid->setAccessibleName(QStringLiteral("成绩"));

    elapsed_label = label(page, QStringLiteral("标签1"), 10, 120, 300, 60, kZeroTime);
    QFont elapsed_font(QStringLiteral("Noto Sans CJK SC"));  // 黑体
    elapsed_font.setPixelSize(35);
    elapsed_label->setFont(elapsed_font);
    hundredths_label = label(page, QStringLiteral("标签2"), 310, 140, 60, 30, kZeroHundredths);
    QFont hundredths_font(QStringLiteral("Noto Serif CJK SC"));  // 宋体
    hundredths_font.setPixelSize(16);
    hundredths_label->setFont(hundredths_font);
    // Clicking the time display gives the focus back to the start button, where the keys 1 and 2
    // work the stopwatch.
    on_left_press(elapsed_label, [this] { on_stopwatch_display_clicked(); });

    stopwatch_timer = new QTimer(this);
    stopwatch_timer->setObjectName(QStringLiteral("StopwatchTimer"));
    stopwatch_timer->setTimerType(Qt::PreciseTimer);
    stopwatch_timer->setInterval(kTickMs);

    start_button = button(page, QStringLiteral("超级按钮1"), 10, 200, 120, 34, QStringLiteral("开始竞赛"));
    stop_button = button(page, QStringLiteral("超级按钮2"), 140, 200, 120, 34, QStringLiteral("结束竞赛"));
    clear_button = button(page, QStringLiteral("超级按钮3"), 270, 200, 120, 34, QStringLiteral("清空成绩"));
    start_button->installEventFilter(this);

    // The receipt is composed here only to be printed; the window closes
    // right after.
    receipt_box = place<ui::StoredTextEdit>(this, QStringLiteral("ReceiptTextBox"), 10, 480, 500, 70);
    receipt_box->setReadOnly(true);
    receipt_box->hide();
    // This is also the font on paper: the submission reads family, weight and size back from the
    // box when it prints.
    QFont receipt_font(QStringLiteral("Arial"));
    receipt_font.setBold(true);
    receipt_font.setPointSize(12);
    receipt_box->setFont(receipt_font);

    submit_button = button(this, QStringLiteral("按钮1"), 540, 490, 105, 34, QStringLiteral("提交成绩"));
    cancel_button = button(this, QStringLiteral("按钮2"), 660, 490, 105, 34, QStringLiteral("取消成绩"));

    connect(stopwatch_timer, &QTimer::timeout, this, &CompetitionWindow::on_stopwatch_tick);
    connect(start_button, &QPushButton::clicked, this, &CompetitionWindow::on_stopwatch_start_clicked);
    connect(stop_button, &QPushButton::clicked, this, &CompetitionWindow::on_stopwatch_stop_clicked);
    connect(clear_button, &QPushButton::clicked, this, &CompetitionWindow::on_clear_round_scores_clicked);
    connect(submit_button, &QPushButton::clicked, this, &CompetitionWindow::on_submit_scores_button_clicked);
    connect(cancel_button, &QPushButton::clicked, this, &CompetitionWindow::on_cancel_scores_button_clicked);

    // Must stay last, since loading the round fills the controls made above and may return at
    // several points.
    on_competition_window_created();
}

// Loads the participant and works out which round to offer. The early returns all come before
// round_ and k_ are assigned, so a refused window never names a round or lays out its score cells.
void CompetitionWindow::on_competition_window_created() {
    // Zero means that no title is timed; score cells start at column 2, so it cannot be mistaken
    // for one.
    timer_column_ = 0;
    setWindowTitle(in_.category_name);
    item_label->setText(in_.item_code + "." + in_.item_name);
    number_label->setText(in_.sfzh);
    name_label->setText(in_.name);
    sex_label->setText(in_.sex);
    group_label->setText(in_.group_name);
    school_label->setText(in_.school);

    // Rounds that do not divide the scores evenly could be timed but never
    // stored (the columns they would name do not exist), so they are refused
    // before a judge starts.
    if (!scoring::has_even_rounds(in_.score_count, in_.rounds) ||
        (in_.rounds > 0 && !scoring::is_valid_score_count(in_.score_count))) {
        ui::show_message(QStringLiteral("当前项目的成绩个数不能按轮次平分，不能竞赛录入！"), ui::Icon::None, this);
        return;
    }
    // An item without rounds passes the check above and ends here.
    if (in_.rounds <= 0) {
        ui::show_message(QStringLiteral("该运动员已完成当前项目竞赛！"), ui::Icon::None, this);
        return;
    }

    db::Rows record = g_db.query(db::Statement(
        "select sfzh,cj1,cj2,cj3,cj4,cj5,cj6,cj7,cj8,cj9,cj10 from wq_cjb where yhm=? and lbdm=? and mxxm=? and sfzh=?",
        {in_.yhm, in_.category_code, in_.item_code, in_.sfzh}));
    // Offering round 1 after a failed read would overwrite the stored first
    // round on the next submission.
    if (!record) {
        ui::show_message(ui::failure_message(record, QStringLiteral("读取运动员成绩失败，请重试！")), ui::Icon::None, this);
        return;
    }
    // Index 0 stands for cj1. Without a record all slots stay empty and round 1 is offered; a null
    // and an empty text both count as not filled.
    std::vector<bool> filled(scoring::kMaxRawScores, false);
    if (record.row_count() > 0)
        for (int i = 0; i < scoring::kMaxRawScores; ++i) {
            const QString column = "cj" + QString::number(i + 1);
            filled[size_t(i)] = !record.is_null(column) && !record.text(column).isEmpty();
        }
    // Uneven and missing rounds were turned away above, so an empty result can only mean that each
    // round has its first score.
    std::optional<int> r = scoring::next_round(filled, in_.score_count, in_.rounds);
    if (!r) {
        ui::show_message(QStringLiteral("该运动员已完成当前项目竞赛！"), ui::Icon::None, this);
        return;
    }
    round_ = *r;
    k_ = in_.score_count / in_.rounds;

    const QString round_text = QStringLiteral("第") + QString::number(round_) + QStringLiteral("轮");
    round_label->setText(round_text);
    tabs->setTabText(0, round_text);

    // Row 0 holds the titles and row 1 the values, with score j of the round in column 1 + j. In
    // round 2 with two scores per round, j = 1 takes the title at index (2 - 1) * 2 + 1 - 1 = 2,
    // the third of the item, and puts it in column 2.
    score_grid->setColumnCount(k_ + kIdentityColumns);
    score_grid->setRowCount(2);
    cell_at(score_grid, 0, 0)->setText(QStringLiteral("参赛编号"));
    cell_at(score_grid, 0, 1)->setText(QStringLiteral("姓名"));
    cell_at(score_grid, 1, 0)->setText(in_.sfzh);
    cell_at(score_grid, 1, 1)->setText(in_.name);
    score_grid->setColumnWidth(0, 150);
    score_grid->setColumnWidth(1, 120);
    for (int j = 1; j <= k_; ++j) {
        const int column = 1 + j;
        cell_at(score_grid, 0, column)->setText(scoring::raw_score_title(in_.titles, (round_ - 1) * k_ + j - 1));
        cell_at(score_grid, 1, column);
        score_grid->setColumnWidth(column, 120);
    }
    // The titles are read back from this row for the receipt and for the check of the values, so
    // they must not be edited.
    for (int c = 0; c < score_grid->columnCount(); ++c) lock_cell(score_grid, 0, c);
    lock_cell(score_grid, 1, 0);
    lock_cell(score_grid, 1, 1);
    freeze_panes(score_grid, 1, kIdentityColumns);
    // Every timed title locks its cell; the last one receives the time.
    for (int j = 1; j <= k_; ++j) {
        if (!cell_at(score_grid, 0, 1 + j)->text().contains(kTimeMark)) continue;
        timer_column_ = 1 + j;
        lock_cell(score_grid, 1, timer_column_);
    }
    // The key filter watches this button only, so the keys 1 and 2 work from the start because it
    // has the focus.
    start_button->setFocus();
}

// Reads the value row; a cell that has no item yet reads as empty.
QString CompetitionWindow::cell_text(int column) const {
    const QTableWidgetItem* cell = score_grid->item(1, column);
    return cell ? cell->text() : QString();
}

void CompetitionWindow::on_cancel_scores_button_clicked() { reject(); }

bool CompetitionWindow::stopwatch_running() const { return stopwatch_timer->isActive(); }

// Refuses to start while the timed cell holds a value, so a measured time has to be cleared before
// it can be taken again. An item without a timed title can still run the stopwatch, but its time
// goes into no cell.
void CompetitionWindow::on_stopwatch_start_clicked() {
    if (timer_column_ > 0 && !cell_text(timer_column_).isEmpty()) {
        ui::show_message(QStringLiteral("当前竞赛已存在成绩数据,请先清空成绩!"), ui::Icon::None, this);
        return;
    }
    stopwatch_whole_seconds = 0;
    // After a stop the elapsed time is 0 and the base is simply now. Pressed during a run, it sets
    // the base back by the time already shown, so the count goes on instead of returning to zero.
    stopwatch_base_ms = ui::monotonic_ms() - stopwatch_elapsed_ms;
    // Only the stop handler enables submission again, so no round is sent while the time is still
    // running.
    submit_button->setEnabled(false);
    stopwatch_timer->start();
}

void CompetitionWindow::on_stopwatch_tick() {
    // Always from the clock, so late or skipped ticks never make it drift.
    stopwatch_elapsed_ms = ui::monotonic_ms() - stopwatch_base_ms;
    // The hundredths are cut off, not rounded: 83456 ms gives s = 83, shown as 00:01:23, and
    // (83456 - 83000) / 10 = 45.
    const qint64 s = stopwatch_elapsed_ms / 1000;
    const QString t = format_elapsed_hms(s);
    if (t != elapsed_label->text()) elapsed_label->setText(t);
    hundredths_label->setText(two_digits((stopwatch_elapsed_ms - s * 1000) / 10));
}

// Besides formatting, this keeps the whole seconds that the stop handler writes into the cell, so
// the tick has to call it even when the text stays the same. 3725 seconds give 1 hour, 2 minutes
// and 5 seconds, "01:02:05".
QString CompetitionWindow::format_elapsed_hms(qint64 seconds) {
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds - h * 3600) / 60;
    const qint64 sec = seconds - h * 3600 - m * 60;
    stopwatch_whole_seconds = seconds;
    return two_digits(h) + ":" + two_digits(m) + ":" + two_digits(sec);
}

void CompetitionWindow::on_stopwatch_stop_clicked() {
    // A stopwatch that is not running has measured nothing: writing its
    // display would put a time in the cell that was never taken.
    if (!stopwatch_running()) return;
    stopwatch_timer->stop();
    // The cell takes plain seconds, not the clock format: a display of 00:01:23 with 45 hundredths
    // becomes "83.45", which can be read as a number on submission. Both parts come from the last
    // tick, so the cell agrees with what the judge sees.
    if (timer_column_ > 0)
        cell_at(score_grid, 1, timer_column_)
            ->setText(QString::number(stopwatch_whole_seconds) + "." + hundredths_label->text());
    // Without this reset the next start would continue from the old time.
    stopwatch_elapsed_ms = 0;
    submit_button->setEnabled(true);
}

void CompetitionWindow::on_stopwatch_start_key_pressed(int key, Qt::KeyboardModifiers modifiers) {
    // The digits of the main keyboard only; the keypad's send the same codes.
    if (modifiers & Qt::KeypadModifier) return;
    if (key == Qt::Key_1) on_stopwatch_start_clicked();
    else if (key == Qt::Key_2) on_stopwatch_stop_clicked();
}

void CompetitionWindow::on_stopwatch_display_clicked() { start_button->setFocus(); }

bool CompetitionWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == start_button && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        on_stopwatch_start_key_pressed(key->key(), key->modifiers());
        // Both digits are consumed here, those of the keypad too, although the handler ignores
        // them. Other keys go on to the button, so Space still presses it.
        return key->key() == Qt::Key_1 || key->key() == Qt::Key_2;
    }
    return QDialog::eventFilter(watched, event);
}

// Empties typed scores as well as the timed one, which also lifts the refusal in the start
// handler.
void CompetitionWindow::on_clear_round_scores_clicked() {
    elapsed_label->setText(kZeroTime);
    hundredths_label->setText(kZeroHundredths);
    for (int c = kIdentityColumns; c < score_grid->columnCount(); ++c) cell_at(score_grid, 1, c)->setText(QString());
}

// Stores the round in steps that each may end the submission: texts, number range, record lookup,
// write. The window stays open after such an end, with the scores still in the grid for another
// try.
void CompetitionWindow::on_submit_scores_button_clicked() {
    QStringList texts;
    for (int i = 1; i <= k_; ++i) texts << cell_text(1 + i).trimmed();
    // The texts are trimmed, so a cell of blanks counts as empty. An empty list contains no empty
    // text, which is why k_ is tested on its own.
    if (k_ < 1 || texts.contains(QString())) {
        ui::show_message(QStringLiteral("当前竞赛成绩有空值,不得上传!"), ui::Icon::None, this);
        return;
    }
    // Numbers are read here, so that a text that is none sends nothing.
    std::vector<double> scores;
    db::ColumnCheck fits;
    for (int i = 1; i <= k_; ++i) {
        std::optional<double> v = scoring::parse_score(texts[i - 1]);
        if (!v) return;
        // The score's title goes along as the name under which the value is checked.
        fits.real4(score_grid->item(0, 1 + i)->text(), *v);
        scores.push_back(*v);
    }
    if (!fits.ok()) {
        ui::show_message(fits.refusal(), ui::Icon::None, this);
        return;
    }
    const db::Values key{in_.yhm, in_.category_code, in_.item_code, in_.sfzh};
    db::Rows count = g_db.query(
        db::Statement("select count(*) as n from wq_cjb where yhm=? and lbdm=? and mxxm=? and sfzh=?", key));
    if (!count || count.row_count() == 0) {
        if (count.connection_lost()) ui::show_unreachable_server(this);
        return;
    }
    // Without a record one has to be inserted before the round can be written by the update.
    const bool create = count.integer("n") == 0;
    const qint64 group = model::group_code::code_of(in_.group_name);
    // The group is written only on insert, so an unknown group name stops a new record but not a
    // further round of an existing one.
    if (create && group == 0) return;
    // Refreshes the shared server time used for the new record and the receipt; if the query
    // fails, the previous value stays in use.
    if (db::Rows now = g_db.query("select now()"); now && now.row_count() > 0) g_server_now = now.date_time("now()");

    // Column numbers count from 1: round 2 with two scores per round starts at (2 - 1) * 2 + 1 = 3
    // and sets cj3 and cj4.
    const int first = (round_ - 1) * k_ + 1;
    const QString first_slot = "cj" + QString::number(first);
    QStringList sets;
    for (int i = 0; i < k_; ++i) sets << "cj" + QString::number(first + i) + "=?";
    // The round goes in only while its first slot is still empty: another
    // judge may have stored this round since the window offered it, and a
    // second save would replace those scores unseen.
    db::Statement update(db::Sql::trusted("update wq_cjb set " + sets.join(',') +
                                          ",sfyx='Y' where yhm=? and lbdm=? and mxxm=? and sfzh=? and " +
                                          first_slot + " is null"));
    // The binding order follows the question marks in the statement: first the scores of the set
    // list, then the four key values of the condition.
    for (double v : scores) update.bind(v);
    for (const db::Value& v : key) update.bind(v);

    // The new record and its first round are stored together, so a failed
    // update leaves no unsaved record behind. When another client's record
    // came first (the insert fails on the key), the round goes into that
    // record as the update allows. An update that matches nothing stored
    // nothing: the round was taken meanwhile, or the record deleted.
    db::Transaction transaction(g_db);
    bool created = false;
    // An existing record needs a single update, so a transaction is opened only for the insert and
    // update pair.
    if (create) {
        if (!transaction.begin()) {
            ui::show_if_unreachable(g_db, this);
            return;
        }
        // The record goes in with sfyx 'N'; the update that adds the scores turns it to 'Y'. A
        // failed insert does not return here, it only leaves created false.
        created = g_db.execute(db::Statement(
            "insert into wq_cjb (yhm,xsxm,xb,sfzh,zb,lbdm,mxxm,scrq,scyh,sfyx) values (?,?,?,?,?,?,?,?,?,'N')",
            {in_.yhm, in_.name, in_.sex, in_.sfzh, group, in_.category_code, in_.item_code, g_server_now,
             g_user_name})).ok;
    }
    db::Outcome updated = g_db.execute(update);
    if (!updated) {
        transaction.rollback();
        ui::show_if_unreachable(g_db, this);
        return;
    }
    if (updated.affected_rows == 0) {
        transaction.rollback();
        // The slot is read again to tell the two cases apart. Only a slot that is now filled
        // brings the message about another user; a missing record or a failed read ends without
        // it.
        db::Rows taken = g_db.query(db::Statement(
            db::Sql::trusted("select " + first_slot + " from wq_cjb where yhm=? and lbdm=? and mxxm=? and sfzh=?"),
            key));
        if (taken && taken.row_count() > 0 && !taken.is_null(first_slot))
            ui::show_message(QStringLiteral("该运动员") + round_label->text() +
                                 QStringLiteral("成绩已由其他用户提交，本次成绩未保存！"),
                             ui::Icon::None, this);
        return;
    }
    // After a plain update no transaction is active and there is nothing to commit.
    if (transaction.active() && !transaction.commit()) {
        ui::show_if_unreachable(g_db, this);
        return;
    }

    // Sent only once the round is stored, because the score-entry page copies these texts into its
    // own grid and locks the cells. The number passed is that of the round's first score, counted
    // from 1, and the page derives its columns from it.
    emit round_saved({in_.yhm, in_.sfzh, first, texts});
    ui::show_message(created ? QStringLiteral("上传成功") : QStringLiteral("成功"), ui::Icon::None, this);

    scoring::ReceiptFields receipt{in_.category_name, in_.item_code, in_.item_name, number_label->text(),
                                   name_label->text(), sex_label->text(), school_label->text(),
                                   round_label->text(), {}, {}, g_server_now};
    // Titles and scores are added in pairs, so both lists keep the same length and order.
    for (int c = kIdentityColumns; c < score_grid->columnCount(); ++c) {
        receipt.titles << score_grid->item(0, c)->text();
        receipt.scores << cell_text(c);
    }
    receipt_box->set_stored(scoring::score_receipt_layout(receipt));
    const QFont f = receipt_box->font();
    // The record is stored and the window closes whatever the printer does;
    // the judge is told when no receipt came out.
    if (!print::print_text_job(receipt_box->stored_text(), {f.family(), f.bold(), f.pointSize()}))
        ui::show_message(QStringLiteral("成绩已保存，但回执未能打印：没有可用的打印机。"), ui::Icon::None, this);
    accept();
}

/*
 * Shows one stored result as an editable row and writes the corrected row back in a single update.
 * The constructor builds the widgets, then reads the item's score count and titles, lays out the
 * columns from them and fills the row. That score count is kept, because the save finds the score,
 * rank and award columns by it and builds its statement from it. Saving parses and checks every
 * cell before anything is sent, and its outcome decides whether the dialog accepts, stays open or
 * rejects.
 */
#include "scoring/score_edit_dialog.h"

#include "model/login_state.h"
#include "model/score_values.h"
#include "platform/db/column_limits.h"
#include "platform/ui/controls.h"
#include "platform/ui/fill.h"
#include "platform/ui/grid_cells.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"
#include "scoring/score_records.h"

#include <QPushButton>
#include <QTableWidget>

using namespace controls;

namespace {

const QColor kRankBackground(128, 224, 0);
// Columns that stay in view while the grid scrolls sideways: 序号, 参赛编号, 姓名 and 性别.
constexpr int kFixedColumns = 4;
constexpr int kAwardNameLength = 20;  // wq_cjb.jjm

}  // namespace

// The key is stored before the body runs because the last step of the body already queries with
// it, and the grid must exist by then.
ScoreEditDialog::ScoreEditDialog(const ScoreEditKey& key, const QString& participant_name, QWidget* parent)
    : QDialog(parent), key_(key) {
    setObjectName("ScoreEditDialog");
    setModal(true);
    setFixedSize(884, 176);
    grid = controls::grid(this, "ScoreEditGrid", 8, 8, 864, 88);
    grid->setAccessibleName(QStringLiteral("成绩修改"));
    save_button = button(this, QStringLiteral("修改_按钮1"), 366, 112, 80, 24, QStringLiteral("修改"));
    cancel_button = button(this, QStringLiteral("取消_按钮2"), 462, 112, 80, 24, QStringLiteral("取消"));
    connect(save_button, &QPushButton::clicked, this, &ScoreEditDialog::on_score_edit_save_clicked);
    connect(cancel_button, &QPushButton::clicked, this, &ScoreEditDialog::on_score_edit_cancel_clicked);
    on_score_edit_dialog_created(participant_name);
}

void ScoreEditDialog::on_score_edit_dialog_created(const QString& participant_name) {
    setWindowTitle(participant_name + QStringLiteral("的成绩修改"));
    build_score_edit_grid();
}

void ScoreEditDialog::build_score_edit_grid() {
    clear_grid(grid);
    grid->setRowCount(2);
    db::Rows item = g_db.query(db::Statement("select cjs,cjbt from wq_mxxm where lbdm=? and mxxm=?",
                                             {key_.g_score_edit_category, key_.g_score_edit_item}));
    // A failed read or an unknown item gives 0, which is not a valid count: the grid then gets no
    // scores and store() refuses to write.
    g_score_edit_raw_count = item && item.row_count() > 0 ? int(item.integer("cjs")) : 0;
    const int n = g_score_edit_raw_count;
    const bool valid = scoring::is_valid_score_count(n);
    // The titles the statistics grid shows above the same scores.
    const QStringList titles = model::score_titles(item.text("cjbt"), valid ? n : 0);

    // An unusable score count still shows the rank and award columns after
    // the identity columns, with no score columns between.
    const int scores = valid ? n : 0;
    QStringList header{QStringLiteral("序号"), QStringLiteral("参赛编号"), QStringLiteral("姓名"),
                       QStringLiteral("性别"), QStringLiteral("单位"), QStringLiteral("组别")};
    // With three scores they take columns 6 to 8, and 排名, 奖级 and 奖号 follow in 9, 10 and 11, where
    // rank_column() and its neighbours expect them.
    for (int i = 0; i < scores; ++i) header << titles[i];
    header << QStringLiteral("排名") << QStringLiteral("奖级") << QStringLiteral("奖号");
    set_grid_header(grid, header);
    const int widths[] = {40, 100, 60, 35, 180, 40};
    for (int c = 0; c < 6; ++c) grid->setColumnWidth(c, widths[c]);
    for (int c = 6; c < 6 + scores; ++c) grid->setColumnWidth(c, 55);
    grid->setColumnWidth(6 + scores, 40);
    grid->setColumnWidth(7 + scores, 80);
    grid->setColumnWidth(8 + scores, 40);
    // Locks the titles and the six identity cells. The scores, rank, award name and award number
    // stay open for correction.
    for (int c = 0; c < grid->columnCount(); ++c) lock_cell(grid, 0, c);
    for (int c = 0; c < 6; ++c) lock_cell(grid, 1, c);  // fixed columns, school and group
    freeze_panes(grid, 1, kFixedColumns);
    // rank_column() and its neighbours count with the raw score count, not with the 0 used for the
    // layout, so they must not be used on an unusable count. Leaving here keeps to that.
    if (!valid) return;

    db::Statement query(
        db::Sql("select wq_xsbm.sfzh,wq_xsbm.xsxm,wq_xsbm.xb,wq_bmxxb.xx,wq_xsbm.zb,") +
        scoring::raw_score_columns(n) + db::Sql(",wq_cjb.pm,wq_cjb.jjm,wq_cjb.jjh") + scoring::entries_from() +
        db::Sql(" join wq_cjb on wq_cjb.yhm=wq_xsbm.yhm and wq_cjb.sfzh=wq_xsbm.sfzh and wq_cjb.lbdm=wq_xsbm.lbdm"
                " and wq_cjb.mxxm=wq_xsbm.mxxm"
                " where wq_cjb.sfyx='Y' and wq_cjb.lbdm=? and wq_cjb.mxxm=? and wq_cjb.yhm=? and wq_cjb.sfzh=?"
                " order by wq_cjb.pm"));
    query.bind(key_.g_score_edit_category)
        .bind(key_.g_score_edit_item)
        .bind(key_.g_score_edit_account)
        .bind(key_.g_score_edit_participant);
    db::Rows rows = g_db.query(query);
    // No counting record under this key: the row keeps its empty cells.
    if (!rows || rows.row_count() == 0) return;
    const db::Row& row = rows.row(0);
    // The texts must follow the header's order, since each is written to the column of its
    // position in the list.
    QStringList texts{QStringLiteral("1"), row.text("sfzh"), row.text("xsxm"), row.text("xb"), row.text("xx"),
                      scoring::group_text(row.integer("zb"))};
    for (int i = 1; i <= n; ++i) texts << model::score_text(row, "cj" + QString::number(i));
    texts << row.text("pm") << row.text("jjm") << row.text("jjh");
    for (int c = 0; c < texts.size(); ++c) cell_at(grid, 1, c)->setText(texts[c]);
    for (int c = rank_column(); c <= award_number_column(); ++c) set_cell_background(grid, 1, c, kRankBackground);
}

// Works in three stages: parse every cell, check every value against its column, then send. A cell
// that is no number ends the first stage with refusal_ still empty, which the caller treats as a
// failure that closes the dialog. Only a value that parses but does not fit its column sets
// refusal_.
bool ScoreEditDialog::store() {
    const int n = g_score_edit_raw_count;
    if (!scoring::is_valid_score_count(n)) return false;
    auto text = [this](int c) {
        const QTableWidgetItem* cell = grid->item(1, c);
        return cell ? cell->text() : QString();
    };
    auto title = [this](int c) {
        const QTableWidgetItem* cell = grid->item(0, c);
        return cell ? cell->text() : QString();
    };
    QStringList assignments;
    std::vector<double> values;
    ScoreEditResult result;
    db::ColumnCheck fits;
    for (int i = 1; i <= n; ++i) {
        // Score i counts from 1 and sits in grid column 5 + i, so cj1 is read from column 6.
        std::optional<double> score = scoring::parse_score(text(5 + i));
        if (!score) return false;
        fits.real4(title(5 + i), *score);
        assignments << "cj" + QString::number(i) + "=?";
        values.push_back(*score);
        // The opener gets the text of the parsed number, not the characters that were typed.
        result.scores << model::score_text(*score);
    }
    std::optional<qint64> rank = scoring::parse_whole_number(text(rank_column()));
    std::optional<qint64> award_number = scoring::parse_whole_number(text(award_number_column()));
    if (!rank || !award_number) return false;
    result.rank = QString::number(*rank);
    result.award = text(award_column());
    fits.integer(title(rank_column()), *rank)
        .varchar(title(award_column()), result.award, kAwardNameLength)
        .integer(title(award_number_column()), *award_number);
    // Asked only after all columns went through the check, so nothing is sent when a single value
    // does not fit.
    if (!fits.ok()) {
        refusal_ = fits.refusal();
        return false;
    }

    // The assignments name the first n of the fixed columns cj1..cj10.
    db::Statement update(db::Sql("update wq_cjb set ") + db::Sql::trusted(assignments.join(',')) +
                         db::Sql(",pm=?,jjm=?,jjh=? where lbdm=? and mxxm=? and yhm=? and sfzh=?"));
    // Binding order must match the placeholders: the scores, then rank, award name and award
    // number, then the four key parts. With three scores that makes ten values.
    for (double v : values) update.bind(v);
    update.bind(*rank)
        .bind(result.award)
        .bind(*award_number)
        .bind(key_.g_score_edit_category)
        .bind(key_.g_score_edit_item)
        .bind(key_.g_score_edit_account)
        .bind(key_.g_score_edit_participant);
    // A record deleted meanwhile matches nothing: nothing was stored.
    db::Outcome outcome = g_db.execute(update);
    if (!outcome || outcome.affected_rows == 0) return false;
    // Set only once a row was really changed, so saved() stays empty after every other outcome.
    saved_ = result;
    return true;
}

void ScoreEditDialog::on_score_edit_save_clicked() {
    // A cell being typed in holds its text in the editor until it is committed.
    if (QWidget* editor = grid->focusWidget(); editor && editor != grid) grid->setFocus();
    // A refusal left from an earlier attempt would make a later failure look like a value to
    // correct and keep the dialog open.
    refusal_.clear();
    if (store()) {
        ui::show_message(QStringLiteral("修改成功!!!"), ui::Icon::None, this);
        accept();
    } else if (!refusal_.isEmpty()) {
        // A value its column cannot hold: nothing was sent; the dialog stays
        // so that the cell can be corrected.
        ui::show_message(refusal_, ui::Icon::None, this);
    } else {
        ui::show_failure(g_db, QStringLiteral("修改不成功!!!"), this);
        reject();
    }
}

void ScoreEditDialog::on_score_edit_cancel_clicked() { reject(); }

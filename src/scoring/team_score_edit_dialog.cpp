/*
 * Shows one school's team result as a single editable grid row and writes the corrections back to
 * the score table. Construction builds the controls and then loads the row, remembering the team's
 * group code; without that code nothing can be saved. Saving parses the cells, checks them against
 * the column limits and updates the team's rows by account, item and group. The stored values are
 * then kept for the caller, and a save closes the dialog only when the update matched something.
 */
#include "scoring/team_score_edit_dialog.h"

#include "model/login_state.h"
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

// The header texts, the widths and both lists of cell texts follow this order. kAccount has to
// stay last, because the loops run up to it.
enum Column { kSchool, kGroup, kRankSum, kPlace, kAward, kAccount };

}  // namespace

TeamScoreEditDialog::TeamScoreEditDialog(const TeamScoreEditKey& key, QWidget* parent)
    : QDialog(parent), key_(key) {
    setObjectName("TeamScoreEditDialog");
    setModal(true);
    setFixedSize(533, 161);
    grid = controls::grid(this, "TeamScoreEditGrid", 8, 8, 512, 72);
    grid->setAccessibleName(QStringLiteral("修改团体成绩"));
    save_button = button(this, QStringLiteral("修改_按钮1"), 182, 96, 80, 24, QStringLiteral("修改"));
    cancel_button = button(this, QStringLiteral("取消_按钮2"), 278, 96, 80, 24, QStringLiteral("取消"));
    connect(save_button, &QPushButton::clicked, this, &TeamScoreEditDialog::on_team_score_edit_save_clicked);
    connect(cancel_button, &QPushButton::clicked, this, &TeamScoreEditDialog::on_team_score_edit_cancel_clicked);
    // Comes last because it fills the grid created above.
    on_team_score_edit_dialog_created();
}

void TeamScoreEditDialog::on_team_score_edit_dialog_created() {
    setWindowTitle(QStringLiteral("修改团体成绩"));
    clear_grid(grid);
    grid->setRowCount(2);
    set_grid_header(grid, {QStringLiteral("单位"), QStringLiteral("组别"), QStringLiteral("名次和"),
                           QStringLiteral("团体名次"), QStringLiteral("团体奖级"), QStringLiteral("用户名")});
    const int widths[] = {250, 40, 70, 70, 70};
    // Stops before kAccount, which has no width in the list and is hidden.
    for (int c = 0; c < kAccount; ++c) grid->setColumnWidth(c, widths[c]);
    hide_column(grid, kAccount);
    for (int c = 0; c <= kAccount; ++c) lock_cell(grid, 0, c);
    freeze_panes(grid, 1, 0);

    // The team is the school's in the clicked member's group: a school has
    // one team per group.
    db::Rows rows = g_db.query(db::Statement(
        "select distinct wq_bmxxb.xx,wq_cjb.zb,wq_cjb.ttmch,wq_cjb.ttmc,wq_cjb.ttjj,wq_cjb.yhm"
        " from wq_cjb join wq_bmxxb on wq_bmxxb.yhm=wq_cjb.yhm and wq_bmxxb.mxlb=wq_cjb.lbdm"
        " where wq_cjb.lbdm=? and wq_cjb.mxxm=? and wq_cjb.yhm=? and wq_cjb.ttmch<>0"
        " and wq_cjb.zb=(select m.zb from wq_cjb m where m.lbdm=? and m.mxxm=? and m.yhm=? and m.sfzh=?)",
        {key_.g_team_edit_category, key_.g_team_edit_item, key_.g_team_edit_account, key_.g_team_edit_category,
         key_.g_team_edit_item, key_.g_team_edit_account, key_.member}));
    // zb_ stays unset when the query fails, so store will refuse to write.
    if (!rows) return;
    // Also reached when the school has rows in the group but each has ttmch 0, which the query
    // leaves out. The zeros are for show; zb_ remains unset.
    if (rows.row_count() == 0) {
        const QString texts[] = {QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), QString(),
                                 QString()};
        for (int c = 0; c <= kAccount; ++c) cell_at(grid, 1, c)->setText(texts[c]);
    } else {
        // "distinct" folds the members' rows with equal team values into one. If several remain,
        // the first is shown.
        const db::Row& row = rows.row(0);
        // Serves both as the sign that a team was found and as a key of the update.
        zb_ = row.integer("zb");
        const QString texts[] = {row.text("xx"),    scoring::group_text(*zb_), row.text("ttmch"),
                                 row.text("ttmc"),  row.text("ttjj"),          row.text("yhm")};
        for (int c = 0; c <= kAccount; ++c) cell_at(grid, 1, c)->setText(texts[c]);
    }
    // Group and account identify the team; store takes them from zb_ and key_, not from these
    // cells.
    lock_cell(grid, 1, kGroup);
    lock_cell(grid, 1, kAccount);
}

bool TeamScoreEditDialog::store() {
    if (!zb_) return false;  // no team rows: nothing to write
    auto text = [this](int c) {
        const QTableWidgetItem* cell = grid->item(1, c);
        return cell ? cell->text() : QString();
    };
    std::optional<qint64> rank_sum = scoring::parse_whole_number(text(kRankSum));
    std::optional<qint64> place = scoring::parse_whole_number(text(kPlace));
    // An emptied or non-numeric cell ends the save here, before the column check and before
    // anything is sent.
    if (!rank_sum || !place) return false;
    const QString award = text(kAward);
    db::ColumnCheck fits;
    fits.integer(QStringLiteral("名次和"), *rank_sum)
        .integer(QStringLiteral("团体名次"), *place)
        .varchar(QStringLiteral("团体奖级"), award, 20);  // ttjj
    if (!fits.ok()) {
        // Nothing is sent; the dialog stays open for the correction.
        ui::show_message(fits.refusal(), ui::Icon::None, this);
        return false;
    }
    // The team award number (ttjjh) is left as it is.
    db::Outcome outcome = g_db.execute(db::Statement(
        "update wq_cjb set ttmch=?,ttmc=?,ttjj=? where yhm=? and lbdm=? and mxxm=? and zb=? and ttmch<>0",
        {*rank_sum, *place, award, key_.g_team_edit_account, key_.g_team_edit_category, key_.g_team_edit_item,
         *zb_}));
    // A team reset or deleted meanwhile matches nothing: not a save.
    if (!outcome || outcome.affected_rows == 0) return false;
    // Built from the parsed numbers, so a rank typed as " 7 " is handed back as "7".
    saved_ = TeamScoreEditResult{*zb_, QString::number(*rank_sum), QString::number(*place), award};
    return true;
}

void TeamScoreEditDialog::on_team_score_edit_save_clicked() {
    // A cell still being edited has its text in the editor. Moving the focus to the grid closes
    // the editor and puts the text into the cell, where store reads it.
    if (QWidget* editor = grid->focusWidget(); editor && editor != grid) grid->setFocus();
    if (!store()) {  // silent; the dialog stays open for another try
        ui::show_if_unreachable(g_db, this);
        return;
    }
    ui::show_message(QStringLiteral("修改成功！"), ui::Icon::None, this);
    // saved_ is already filled, so the caller can read the result once the dialog has closed.
    accept();
}

void TeamScoreEditDialog::on_team_score_edit_cancel_clicked() { reject(); }

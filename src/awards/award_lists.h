#pragma once

// The three lists printed from the score-statistics grids: the award list,
// the score ranking list and the team award list. Each lays out what a grid
// held at the click into the one shared printable table, page by page: three
// title rows, the header row, the entries (30 a page, 28 for teams) and a
// footer with the referees' signature fields and the print time.

#include "platform/print/print_table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class QTableView;

namespace awards {

// The texts of a grid at one moment: row 0 its header, then its data rows,
// every row as wide as the grid.
struct GridSnapshot {
    int columns = 0;
    QStringList header;
    std::vector<QStringList> rows;  // data rows 1..n of the grid

    static GridSnapshot of(const QTableView* grid);
    int row_count() const { return int(rows.size()); }
};

// The heading texts of a list: the category name, "code.name" of the item,
// the chosen group name and sex ("男", "女"; empty for all).
struct ListTitles {
    QString category_name;
    QString item_title;
    QString group_name;
    QString sex_text;
};

// "组别：小学男子组", "组别：小学组", "组别：男子组" or nothing.
QString group_wording(const QString& group, const QString& sex);
// "组别：小学组团体", or nothing when no group is chosen (the sex plays no part).
QString team_group_wording(const QString& group);
// The signature fields with `first_gap` and `second_gap` blanks after them,
// then "打印日期：" with the date in 年月日 and the time as HH:MM:SS.
QString list_footer(int first_gap, int second_gap, const QDateTime& print_time);

// "获奖成绩": the rows of the individual grid that carry an award, in grid
// order, with their composite scores, rank and award; no raw scores.
struct AwardListLayout {
    GridSnapshot grid;   // the individual results grid
    int raw_count = 0;   // its raw-score columns
    int formula_count = 0;  // its composite-score columns
    ListTitles titles;
    QDateTime print_time;

    void lay_out(print::PrintTable& table) const;
};

// "竞赛成绩单": every row of the individual grid with all its scores and its
// rank, without the award.
struct ScoreRankingListLayout {
    GridSnapshot grid;
    ListTitles titles;
    QDateTime print_time;

    void lay_out(print::PrintTable& table) const;
};

// "获奖成绩" of the teams: every row of the team grid, the rank sum, place
// and award of a team merged over its members' rows on a page.
struct TeamAwardListLayout {
    GridSnapshot grid;  // the team results grid
    ListTitles titles;  // as the team grid was loaded with
    QDateTime print_time;

    void lay_out(print::PrintTable& table) const;
};

}  // namespace awards

#include "awards/award_lists.h"

#include "model/date_text.h"

#include <QTableView>

#include <algorithm>

namespace awards {

namespace {

using print::PrintPageSetup;

enum Alignment { kLeft = 4, kCentred = 5 };
constexpr int kAllLines = 63;
constexpr int kEntrySize = 41;
const QString kHeadingFont = QStringLiteral("黑体");

// One column of a list: its header, width and the alignment of its entries.
struct ListColumn {
    QString header;
    int width = 0;
    int alignment = kCentred;
};

// The six identity columns every individual list starts with.
std::vector<ListColumn> identity_columns() {
    return {{QStringLiteral("序号"), 110, kCentred}, {QStringLiteral("参赛编号"), 400, kLeft},
            {QStringLiteral("姓名"), 190, kCentred}, {QStringLiteral("性别"), 110, kCentred},
            {QStringLiteral("单位"), 430, kLeft},    {QStringLiteral("组别"), 120, kCentred}};
}

// What differs between the three lists' page schemes.
struct PageScheme {
    int entries_per_page = 30;
    int quality = -2;  // set-up field 18
    QString title;     // the second title row
    QString item_line;  // the third title row
    QString footer;
    // Team list: the first entry row of a page, and every row of a partial
    // last page, 90 high (else 92); no closing borders.
    bool team = false;
};

int table_rows(int n, int per_page) {
    if (n == 0) return 5;
    const int full = n / per_page, rest = n % per_page;
    return full * (per_page + 5) + (rest > 0 ? rest + 5 : 0);
}

void write_title_rows(print::PrintTable& t, int r0, int columns, const QString& category, const PageScheme& s,
                      const std::vector<ListColumn>& list_columns) {
    const struct {
        QString text;
        int height, size, alignment;
    } titles[3] = {{category, 90, 60, kCentred}, {s.title, 120, 90, kCentred}, {s.item_line, 90, 50, kLeft}};
    for (int i = 0; i < 3; ++i) {
        const int row = r0 + 1 + i;
        t.merge_cells(row, 1, 1, columns);
        t.set_cell_text(row, 1, titles[i].text);
        t.set_row_height(row, 1, titles[i].height);
        t.set_font_name(row, 1, 1, 1, kHeadingFont);
        t.set_font_size(row, 1, 1, 1, titles[i].size);
        t.set_alignment(row, 1, 1, 1, titles[i].alignment);
    }
    const int header = r0 + 4;
    for (int c = 0; c < columns; ++c) t.set_cell_text(header, c + 1, list_columns[size_t(c)].header);
    t.set_row_height(header, 1, 100);
    t.set_bold(header, 1, 1, columns, 1);
    t.set_alignment(header, 1, 1, columns, kCentred);
    t.set_borders(header, 1, 1, columns, kAllLines);
}

// Lays out the entries (texts by table column) page by page. `team_of`, when
// given, names each entry's team: the team columns 7 to 9 are merged over
// each run of one team's rows within a page.
void lay_out_pages(print::PrintTable& t, const ListTitles& titles, const PageScheme& s,
                   const std::vector<ListColumn>& list_columns, const std::vector<QStringList>& entries,
                   const QStringList& team_of = {}) {
    PrintPageSetup setup = t.get_page_setup();
    setup[PrintPageSetup::kPaper] = PrintPageSetup::kPaperA4;
    setup[PrintPageSetup::kOrientation] = 0;
    setup[PrintPageSetup::kMarginLeft] = 100;
    setup[PrintPageSetup::kMarginTop] = 120;
    setup[PrintPageSetup::kMarginRight] = 100;
    setup[PrintPageSetup::kMarginBottom] = 120;
    setup[PrintPageSetup::kFitting] = PrintPageSetup::kFitPage;
    setup[PrintPageSetup::kPlacement] = 0;
    setup[PrintPageSetup::kRowsPerPage] = s.entries_per_page + 5;
    setup[PrintPageSetup::kQuality] = s.quality;
    t.set_page_setup(setup);
    t.clear_table(0, 0);

    const int n = int(entries.size());
    const int columns = int(list_columns.size());
    const int per = s.entries_per_page;
    t.set_row_count(table_rows(n, per));
    t.set_column_count(columns);
    for (int c = 0; c < columns; ++c) t.set_column_width(c + 1, 1, list_columns[size_t(c)].width);

    int run_start = 0;  // table row of the first row of the current team run
    for (int r = 1; r <= n; ++r) {
        const int p = (r - 1) / per, i = (r - 1) % per + 1;
        const int r0 = p * (per + 5);
        const bool full_page = n - p * per >= per;
        if (i == 1) write_title_rows(t, r0, columns, titles.category_name, s, list_columns);

        const int row = r0 + 4 + i;
        const QStringList& texts = entries[size_t(r - 1)];
        for (int c = 0; c < columns; ++c) {
            t.set_cell_text(row, c + 1, texts.value(c));
            t.set_alignment(row, c + 1, 1, 1, list_columns[size_t(c)].alignment);
        }
        const bool low = s.team && (i == 1 || !full_page);
        t.set_row_height(row, 1, low ? 90 : 92);
        t.set_font_size(row, 1, 1, (i == 1 && full_page) ? 6 : 8, kEntrySize);
        t.set_bold(row, 3, 1, 1, 1);
        t.set_borders(row, 1, 1, columns, kAllLines);

        if (!team_of.isEmpty()) {
            // A run ends at the page's last entry, the list's last entry or
            // before an entry of another team.
            if (i == 1 || team_of[r - 1] != team_of[r - 2]) run_start = row;
            const bool run_ends = i == per || r == n || team_of[r] != team_of[r - 1];
            if (run_ends && row > run_start)
                for (int c = 7; c <= 9; ++c) t.merge_cells(run_start, c, row - run_start + 1, 1);
        }

        if (i == per || r == n) {
            const int footer = row + 1;
            t.merge_cells(footer, 1, 1, columns);
            t.set_cell_text(footer, 1, s.footer);
            t.set_row_height(footer, 1, 180);
        }
    }
    if (!s.team) t.set_borders(1, 1, t.get_row_count(), t.get_column_count(), kAllLines);
}

// The grid's data rows taken column by column into the list's columns.
std::vector<QStringList> entries_of(const std::vector<QStringList>& rows, const std::vector<int>& grid_columns) {
    std::vector<QStringList> out;
    out.reserve(rows.size());
    for (const QStringList& row : rows) {
        QStringList texts;
        texts.reserve(qsizetype(grid_columns.size()));
        for (int g : grid_columns) texts << row.value(g);
        out.push_back(std::move(texts));
    }
    return out;
}

std::vector<int> identity_grid_columns() { return {0, 1, 2, 3, 4, 5}; }

QString item_line(const ListTitles& titles, const QString& wording) {
    return QStringLiteral("项目：") + titles.item_title + QStringLiteral("    ") + wording;
}

// The scheme of the two individual lists: 30 entries a page under `title`.
PageScheme individual_scheme(const QString& title, const ListTitles& titles, const QDateTime& print_time) {
    PageScheme scheme;
    scheme.title = title;
    scheme.item_line = item_line(titles, group_wording(titles.group_name, titles.sex_text));
    scheme.footer = list_footer(26, 29, print_time);
    return scheme;
}

// The identity columns and `count` score columns from grid column `first`
// on, which share `share` in equal whole widths.
struct IndividualColumns {
    std::vector<ListColumn> columns = identity_columns();
    std::vector<int> grid_columns = identity_grid_columns();

    IndividualColumns(const QStringList& header, int first, int count, int share) {
        for (int j = 0; j < count; ++j) {
            columns.push_back({header.value(first + j), share / count, kCentred});
            grid_columns.push_back(first + j);
        }
    }
};

}  // namespace

GridSnapshot GridSnapshot::of(const QTableView* grid) {
    GridSnapshot s;
    const QAbstractItemModel* model = grid->model();
    s.columns = model->columnCount();
    const int rows = model->rowCount();
    auto texts = [&](int r) {
        QStringList cells;
        cells.reserve(s.columns);
        for (int c = 0; c < s.columns; ++c) cells << model->index(r, c).data().toString();
        return cells;
    };
    if (rows > 0) s.header = texts(0);
    s.rows.reserve(size_t(std::max(0, rows - 1)));
    for (int r = 1; r < rows; ++r) s.rows.push_back(texts(r));
    return s;
}

QString group_wording(const QString& group, const QString& sex) {
    if (!group.isEmpty() && !sex.isEmpty()) return QStringLiteral("组别：") + group + sex + QStringLiteral("子组");
    if (!group.isEmpty()) return QStringLiteral("组别：") + group + QStringLiteral("组");
    if (!sex.isEmpty()) return QStringLiteral("组别：") + sex + QStringLiteral("子组");
    return {};
}

QString team_group_wording(const QString& group) {
    return group.isEmpty() ? QString() : QStringLiteral("组别：") + group + QStringLiteral("组团体");
}

QString list_footer(int first_gap, int second_gap, const QDateTime& print_time) {
    return QStringLiteral("总裁判长：") + QString(first_gap, QLatin1Char(' ')) + QStringLiteral("成统裁判：") +
           QString(second_gap, QLatin1Char(' ')) + QStringLiteral("打印日期：") + model::format_date_cn(print_time) +
           " " + print_time.time().toString(QStringLiteral("HH:mm:ss"));
}

void AwardListLayout::lay_out(print::PrintTable& table) const {
    const int c = raw_count, f = formula_count, G = grid.columns;
    const PageScheme scheme = individual_scheme(QStringLiteral("获奖成绩"), titles, print_time);
    // A grid not filled for the counts (never loaded for an item): the empty
    // list, so no width is divided by nothing and no column count is negative.
    const bool filled = c >= 0 && f >= 0 && G == c + f + 9;
    IndividualColumns list(grid.header, c + 6, filled ? f : 0, 500);
    std::vector<ListColumn>& columns = list.columns;
    std::vector<int>& grid_columns = list.grid_columns;
    columns.push_back({QStringLiteral("名次"), 110, kCentred});
    columns.push_back({QStringLiteral("奖级"), 300, kCentred});
    grid_columns.push_back(c + f + 6);
    grid_columns.push_back(c + f + 7);

    // Every winner, wherever the grid lists it: unranked rows sort first and
    // several ranking groups interleave by rank.
    std::vector<QStringList> winners;
    if (filled)
        for (const QStringList& row : grid.rows)
            if (!row.value(G - 2).isEmpty()) winners.push_back(row);
    lay_out_pages(table, titles, scheme, columns, entries_of(winners, grid_columns));
}

void ScoreRankingListLayout::lay_out(print::PrintTable& table) const {
    const int s = grid.columns - 9;
    const PageScheme scheme = individual_scheme(QStringLiteral("竞赛成绩单"), titles, print_time);
    IndividualColumns list(grid.header, 6, std::max(s, 0), 750);
    std::vector<ListColumn>& columns = list.columns;
    std::vector<int>& grid_columns = list.grid_columns;
    columns.push_back({QStringLiteral("名次"), 100, kCentred});
    grid_columns.push_back(s + 6);
    // Without a score column the grid was never filled for an item.
    lay_out_pages(table, titles, scheme, columns, entries_of(s >= 1 ? grid.rows : std::vector<QStringList>{},
                                                              grid_columns));
}

void TeamAwardListLayout::lay_out(print::PrintTable& table) const {
    constexpr int kTeamColumns = 10;  // the nine printed and the account
    PageScheme scheme;
    scheme.entries_per_page = 28;
    scheme.quality = -1;
    scheme.title = QStringLiteral("获奖成绩");
    scheme.item_line = item_line(titles, team_group_wording(titles.group_name));
    scheme.footer = list_footer(23, 23, print_time);
    scheme.team = true;

    const std::vector<ListColumn> columns = {
        {QStringLiteral("参赛编号"), 400, kLeft}, {QStringLiteral("姓名"), 190, kCentred},
        {QStringLiteral("性别"), 110, kCentred},   {QStringLiteral("单位"), 480, kLeft},
        {QStringLiteral("组别"), 120, kCentred},   {QStringLiteral("名次"), 120, kCentred},
        {QStringLiteral("名次和"), 230, kCentred}, {QStringLiteral("团体名次"), 230, kCentred},
        {QStringLiteral("团体奖级"), 230, kCentred}};
    const bool filled = grid.columns >= kTeamColumns;
    const std::vector<QStringList> rows = filled ? grid.rows : std::vector<QStringList>{};
    // A team: its group, its school's account and its rank sum. The unit
    // separator keeps texts from running into each other.
    QStringList team_of;
    for (const QStringList& row : rows)
        team_of << row.value(4) + QChar(0x1f) + row.value(9) + QChar(0x1f) + row.value(6);
    lay_out_pages(table, titles, scheme, columns, entries_of(rows, {0, 1, 2, 3, 4, 5, 6, 7, 8}), team_of);
}

}  // namespace awards

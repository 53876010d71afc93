/*
 * Keeps a printable table as parallel vectors of cells, line flags, sizes and merged blocks, and
 * hands the finished layout to the installed previewer. Edits arrive through PrintTable, and those
 * on a range are mostly cut to the grid by clipped() before they touch a cell. The flat indices
 * depend on the column count, so the grid changes size in resize() alone, which rebuilds every
 * vector together. owners_ is derived from blocks_ and has to be brought up to date after each
 * change to it. Live tables are also listed in a mutex-guarded registry, so that one call can
 * reset them all.
 */
#include "platform/print/print_table.h"

#include "platform/print/preview.h"

#include <algorithm>
#include <mutex>

namespace print {

// Fields not named here stay 0 from the array's own initialiser. The margins of 100 are 10 mm on
// each side.
PrintPageSetup::PrintPageSetup() {
    numbers[kPaper] = kPaperA4;
    numbers[kOrientation] = 0;
    numbers[kMarginLeft] = 100;
    numbers[kMarginTop] = 100;
    numbers[kMarginRight] = 100;
    numbers[kMarginBottom] = 100;
    numbers[kFitting] = kFitPage;
    numbers[kPlacement] = 0;
    numbers[kRowsPerPage] = 0;
    numbers[kQuality] = -2;
}

// --- TableLayout ---

int TableLayout::row_height(int row) const {
    return row >= 1 && row <= rows_ ? row_heights_[row - 1] : 0;
}

int TableLayout::column_width(int column) const {
    return column >= 1 && column <= columns_ ? column_widths_[column - 1] : 0;
}

QString TableLayout::text(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return {};
    return cells_[cell_index(row, column)].text;
}

CellFont TableLayout::font(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return {};
    return cells_[cell_index(row, column)].font;
}

int TableLayout::alignment(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return kDefaultAlignment;
    // -1 marks a cell whose alignment was never set. A stored 0 is a real choice, left and top,
    // and is returned as it is.
    int code = cells_[cell_index(row, column)].alignment;
    return code < 0 ? kDefaultAlignment : code;
}

QColor TableLayout::text_colour(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return Qt::black;
    return cells_[cell_index(row, column)].text_colour;
}

QColor TableLayout::background_colour(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return {};
    return cells_[cell_index(row, column)].background;
}

// A cell in no merged block, or outside the table, comes back as a block of one cell at the
// position asked for, so callers need no special case.
Block TableLayout::block_at(int row, int column) const {
    if (row >= 1 && row <= rows_ && column >= 1 && column <= columns_) {
        int owner = owners_[cell_index(row, column)];
        if (owner >= 0) return blocks_[owner];
    }
    return Block{row, column, 1, 1};
}

bool TableLayout::horizontal_line(int row, int column) const {
    if (row < 1 || row > rows_ + 1 || column < 1 || column > columns_) return false;
    return corners_[corner_index(row, column)] & kLineAcross;
}

bool TableLayout::top_line(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return false;
    // Tests one side only. After a bottom border on rows 1 to 2, horizontal_line(3, c) and
    // bottom_line(2, c) are true but top_line(3, c) is false.
    return corners_[corner_index(row, column)] & kLineOverBelow;
}

bool TableLayout::bottom_line(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return false;
    // The bottom edge of a row is the boundary above the next one; for the last row that is the
    // extra row of corners.
    return corners_[corner_index(row + 1, column)] & kLineUnderAbove;
}

bool TableLayout::vertical_line(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_ + 1) return false;
    return corners_[corner_index(row, column)] & kLineDown;
}

void TableLayout::resize(int rows, int columns) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    if (rows == rows_ && columns == columns_) return;

    // The new grids are filled while rows_ and columns_ still hold the old size, because
    // cell_index and corner_index read the old vectors with the old row length.
    std::vector<Cell> cells(static_cast<size_t>(rows) * columns);
    std::vector<uint8_t> corners(static_cast<size_t>(rows + 1) * (columns + 1), 0);
    for (int r = 1; r <= std::min(rows, rows_); ++r)
        for (int c = 1; c <= std::min(columns, columns_); ++c)
            cells[(r - 1) * columns + (c - 1)] = std::move(cells_[cell_index(r, c)]);
    // One boundary more than the cells kept: cutting 5 rows to 3 copies boundaries 1 to 4, so the
    // line between rows 3 and 4 becomes the table's bottom line.
    for (int r = 1; r <= std::min(rows, rows_) + 1; ++r)
        for (int c = 1; c <= std::min(columns, columns_) + 1; ++c)
            corners[(r - 1) * (columns + 1) + (c - 1)] = corners_[corner_index(r, c)];
    cells_ = std::move(cells);
    corners_ = std::move(corners);
    row_heights_.resize(rows, kDefaultRowHeight);
    column_widths_.resize(columns, kDefaultColumnWidth);
    rows_ = rows;
    columns_ = columns;

    // Blocks that now start outside the table go; the others are cut at its edge.
    std::vector<Block> kept;
    // A block on rows 2 to 5 of a table cut to 3 rows keeps min(5, 3) - 2 + 1 = 2 rows. A block
    // cut down to one cell stays in the list.
    for (Block b : blocks_) {
        if (b.row > rows_ || b.column > columns_) continue;
        b.rows = std::min(b.last_row(), rows_) - b.row + 1;
        b.columns = std::min(b.last_column(), columns_) - b.column + 1;
        kept.push_back(b);
    }
    blocks_ = std::move(kept);
    // Needed even without blocks: owners_ must have one entry per cell, and dropped blocks shift
    // the indices of those after them.
    rebuild_owners();
}

// Blocks never overlap, since merge() removes those in its way, so the order of writing does not
// matter.
void TableLayout::rebuild_owners() {
    owners_.assign(cells_.size(), -1);
    for (size_t i = 0; i < blocks_.size(); ++i) {
        const Block& b = blocks_[i];
        for (int r = b.row; r <= b.last_row(); ++r)
            for (int c = b.column; c <= b.last_column(); ++c) owners_[cell_index(r, c)] = static_cast<int>(i);
    }
}

// Gives nothing for a range that starts outside the table or has no extent. In a table of 10 rows,
// 5 rows from row 8 become min(5, 10 - 8 + 1) = 3.
std::optional<Block> TableLayout::clipped(int row, int column, int rows, int columns) const {
    if (row < 1 || column < 1 || row > rows_ || column > columns_ || rows < 1 || columns < 1) return std::nullopt;
    Block b{row, column, std::min(rows, rows_ - row + 1), std::min(columns, columns_ - column + 1)};
    return b;
}

// Visits the cells hidden under a merged block too, so a format set on a range is stored in each
// of them.
template <typename F>
void TableLayout::for_each_cell(const Block& b, F f) {
    for (int r = b.row; r <= b.last_row(); ++r)
        for (int c = b.column; c <= b.last_column(); ++c) f(cells_[cell_index(r, c)]);
}

void TableLayout::clear(int rows, int columns) {
    rows_ = 0;
    columns_ = 0;
    cells_.clear();
    // Even an empty table has one corner, and resize() reads it: its corner loops run to the
    // smaller size plus one.
    corners_.assign(1, 0);
    row_heights_.clear();
    column_widths_.clear();
    blocks_.clear();
    owners_.clear();
    resize(rows, columns);
}

void TableLayout::set_row_heights(int first, int count, int height) {
    for (int r = std::max(first, 1); r < first + count && r <= rows_; ++r) row_heights_[r - 1] = std::max(height, 0);
}

void TableLayout::set_column_widths(int first, int count, int width) {
    for (int c = std::max(first, 1); c < first + count && c <= columns_; ++c)
        column_widths_[c - 1] = std::max(width, 0);
}

// Merging a single cell stores no block but still removes the one covering it, which makes it the
// way to undo a merge.
void TableLayout::merge(int row, int column, int rows, int columns) {
    std::optional<Block> block = clipped(row, column, rows, columns);
    if (!block) return;
    auto overlaps = [&](const Block& b) {
        return b.row <= block->last_row() && block->row <= b.last_row() && b.column <= block->last_column() &&
               block->column <= b.last_column();
    };
    bool replaced = std::erase_if(blocks_, overlaps) > 0;
    if (block->rows > 1 || block->columns > 1) {
        blocks_.push_back(*block);
        // With nothing erased, the indices already in owners_ still hold and only the new block's
        // cells need marking. An erase shifts later blocks, so everything is rebuilt.
        if (!replaced) {
            const Block& b = blocks_.back();
            for (int r = b.row; r <= b.last_row(); ++r)
                for (int c = b.column; c <= b.last_column(); ++c)
                    owners_[cell_index(r, c)] = static_cast<int>(blocks_.size() - 1);
            return;
        }
    }
    rebuild_owners();
}

void TableLayout::set_text(int row, int column, const QString& text) {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return;
    cells_[cell_index(row, column)].text = text;
}

void TableLayout::change_font(int row, int column, int rows, int columns, const FontChange& change) {
    std::optional<Block> block = clipped(row, column, rows, columns);
    if (!block) return;
    for_each_cell(*block, [&](Cell& cell) {
        if (change.name) cell.font.name = *change.name;
        if (change.size) cell.font.size = std::max(*change.size, 0);
        if (change.bold) cell.font.bold = *change.bold;
    });
}

void TableLayout::set_alignment(int row, int column, int rows, int columns, int code) {
    std::optional<Block> block = clipped(row, column, rows, columns);
    if (!block) return;
    // Negative codes become 0, as a negative value in the cell would read as unset.
    for_each_cell(*block, [&](Cell& cell) { cell.alignment = std::max(code, 0); });
}

// A colour not given leaves the cell's own alone. An invalid background that is given does get
// stored, and so removes the fill.
void TableLayout::set_colours(int row, int column, int rows, int columns, const std::optional<QColor>& text,
                              const std::optional<QColor>& background) {
    std::optional<Block> block = clipped(row, column, rows, columns);
    if (!block) return;
    for_each_cell(*block, [&](Cell& cell) {
        if (text) cell.text_colour = *text;
        if (background) cell.background = *background;
    });
}

void TableLayout::set_borders(int row, int column, int rows, int columns, int code) {
    std::optional<Block> block = clipped(row, column, rows, columns);
    if (!block) return;
    const Block& b = *block;
    // Whether the code asks for the line on edge `at` of the edges first to
    // last + 1 of one direction.
    auto wanted = [code](int at, int first, int last, int start_bit, int end_bit, int inner_bit) {
        // For rows 2 to 4, edge 2 takes the start bit, edge 5 the end bit, and edges 3 and 4 the
        // inner bit.
        return code & (at == first ? start_bit : at == last + 1 ? end_bit : inner_bit);
    };
    for (int r = b.row; r <= b.last_row() + 1; ++r) {
        if (!wanted(r, b.row, b.last_row(), kBorderTop, kBorderBottom, kBorderInnerHorizontal)) continue;
        // An outer edge is credited to the block's side only, an inner one to the cells on both
        // sides; top_line and bottom_line rely on this.
        const uint8_t side = r == b.row ? kLineOverBelow : r == b.last_row() + 1 ? kLineUnderAbove : kLineAcross;
        for (int c = b.column; c <= b.last_column(); ++c) corners_[corner_index(r, c)] |= side;
    }
    for (int c = b.column; c <= b.last_column() + 1; ++c)
        if (wanted(c, b.column, b.last_column(), kBorderLeft, kBorderRight, kBorderInnerVertical))
            for (int r = b.row; r <= b.last_row(); ++r) corners_[corner_index(r, c)] |= kLineDown;
}

// --- PrintTable and the registry of live tables ---

namespace {

std::mutex registry_mutex;
// The list is built on first use, so a table constructed during static initialisation finds it
// ready.
std::vector<PrintTable*>& registry() {
    static std::vector<PrintTable*> tables;
    return tables;
}

}  // namespace

PrintTable::PrintTable() {
    std::lock_guard lock(registry_mutex);
    registry().push_back(this);
}

// Without this, reset_print_tables() would reach a destroyed table.
PrintTable::~PrintTable() {
    std::lock_guard lock(registry_mutex);
    std::erase(registry(), this);
}

void PrintTable::reset_print_tables() {
    std::lock_guard lock(registry_mutex);
    // The lock is held throughout and is not recursive, so reset() must not create or destroy a
    // PrintTable.
    for (PrintTable* table : registry()) table->reset();
}

// Unlike clear_table(), this also puts the page set-up back to its defaults.
void PrintTable::reset() {
    layout_.clear(0, 0);
    layout_.setup_ = PrintPageSetup();
}

void PrintTable::set_font_name(int row, int column, int rows, int columns, const QString& name) {
    // Only the named part is given; the others stay empty and change_font leaves them as they are.
    layout_.change_font(row, column, rows, columns, {.name = name});
}

void PrintTable::set_font_size(int row, int column, int rows, int columns, int size) {
    layout_.change_font(row, column, rows, columns, {.size = size});
}

void PrintTable::set_bold(int row, int column, int rows, int columns, int value) {
    layout_.change_font(row, column, rows, columns, {.bold = value != 0});
}

// The layout goes by reference and the preview dialog reads it whenever it asks for pages, so this
// table must stay alive until the call returns.
void PrintTable::print_with_preview(QWidget* table_control) const { previewer().preview(layout_, table_control); }

}  // namespace print

#pragma once

// A printable table: a grid of cells that a print sizes, merges, fills and
// styles, then shows in a print preview from which the user prints.
//
// Rows and columns count from 1. Every length is in tenths of a millimetre,
// font sizes too (the height of a character). Ranges that reach past the
// table's last row or column are cut at its edge; a range that starts outside
// the table does nothing. Every operation runs on the GUI thread.

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace print {

// Alignment code: a set of bits. Neither horizontal bit means left-aligned,
// no vertical bit means at the top of the cell. When both horizontal bits are
// given, centring wins.
enum AlignmentBit : int {
    kAlignHCentre = 1,
    kAlignRight = 2,
    kAlignVCentre = 4,
};

// Border code: a set of lines of a block.
enum BorderBit : int {
    kBorderLeft = 1,
    kBorderTop = 2,
    kBorderRight = 4,
    kBorderBottom = 8,
    kBorderInnerVertical = 16,    // between the block's columns
    kBorderInnerHorizontal = 32,  // between the block's rows
    kBorderAll = 63,
};

enum class Orientation { Portrait, Landscape };

// The page set-up record of a table: fields 0 to 18, field 10 a text and the
// others whole numbers. Fields without a name here are kept as written and
// have no effect on a print.
struct PrintPageSetup {
    static constexpr int kFieldCount = 19;

    // Paper: 1 A3, 2 A4, 3 A5; any other value prints on A4.
    static constexpr int kPaper = 0;
    static constexpr int kPaperA3 = 1;
    static constexpr int kPaperA4 = 2;
    static constexpr int kPaperA5 = 3;
    // Orientation: 1 landscape; any other value portrait.
    static constexpr int kOrientation = 1;
    static constexpr int kLandscape = 1;
    // Margins in tenths of a millimetre.
    static constexpr int kMarginLeft = 2;
    static constexpr int kMarginTop = 3;
    static constexpr int kMarginRight = 4;
    static constexpr int kMarginBottom = 5;
    // Fitting. A table wider than the printable width is always shrunk to fit
    // it. With kFitPage a table with a fixed number of rows a page is also
    // shrunk until its tallest page fits the printable height, so that every
    // page holds the rows it was laid out for.
    static constexpr int kFitting = 6;
    static constexpr int kFitPage = 6;
    // Field 10 is the text field; see `text`.
    static constexpr int kTextField = 10;
    // Horizontal placement: 1 centres the table between the margins; any other
    // value puts it at the left margin.
    static constexpr int kPlacement = 14;
    static constexpr int kCentred = 1;
    // Table rows a printed page holds; 0 means no fixed number: a page breaks
    // where it is full, and not inside a merged block that fits a page.
    static constexpr int kRowsPerPage = 17;
    // Print quality: -1 draft (150 dpi), -2 low (300 dpi), -3 medium (600 dpi),
    // -4 high (1200 dpi); a positive value is the resolution in dpi; 0 or any
    // other value gives 300 dpi.
    static constexpr int kQuality = 18;

    PrintPageSetup();

    int& operator[](int field) { return numbers.at(static_cast<size_t>(field)); }
    int operator[](int field) const { return numbers.at(static_cast<size_t>(field)); }
    bool operator==(const PrintPageSetup&) const = default;

    std::array<int, kFieldCount> numbers{};  // numbers[10] is unused
    QString text;                            // field 10
};

// A merged block, or any block of cells: first row and column, and extent.
struct Block {
    int row = 1;
    int column = 1;
    int rows = 1;
    int columns = 1;

    int last_row() const { return row + rows - 1; }
    int last_column() const { return column + columns - 1; }
    bool contains(int r, int c) const {
        return r >= row && r <= last_row() && c >= column && c <= last_column();
    }
    bool operator==(const Block&) const = default;
};

// The font of a cell as set; unset parts take the table's default.
struct CellFont {
    QString name{};  // empty: the default font
    int size = 0;  // character height; 0: the default size
    bool bold = false;
};

// The laid-out table: a plain value that the painter reads and recorders of
// prints copy. Only a PrintTable lays it out.
class TableLayout {
public:
    static constexpr int kDefaultRowHeight = 60;
    static constexpr int kDefaultColumnWidth = 200;
    static constexpr int kDefaultFontSize = 35;
    static constexpr int kDefaultAlignment = kAlignVCentre;  // left, centred vertically
    static inline const QString kDefaultFontName = QStringLiteral("宋体");

    int row_count() const { return rows_; }
    int column_count() const { return columns_; }
    int row_height(int row) const;
    int column_width(int column) const;
    QString text(int row, int column) const;
    CellFont font(int row, int column) const;
    // The code set on the cell, or the default alignment.
    int alignment(int row, int column) const;
    // Black unless set.
    QColor text_colour(int row, int column) const;
    // Invalid (no fill) unless set.
    QColor background_colour(int row, int column) const;
    // The merged block that holds the cell, or the cell alone.
    Block block_at(int row, int column) const;
    const std::vector<Block>& merged_blocks() const { return blocks_; }
    // Line on the boundary above row `row` (row_count() + 1: below the last
    // row) across column `column`; and the line left of `column`
    // (column_count() + 1: right of the last column) along row `row`. These
    // are the lines as set, including those a merged block hides.
    bool horizontal_line(int row, int column) const;
    bool vertical_line(int row, int column) const;
    // The lines along the top and the bottom of a cell as set on the cell or
    // on a block around it (its outer or inner lines), not on its neighbour:
    // a page drawn from the middle of the table opens and closes with these.
    bool top_line(int row, int column) const;
    bool bottom_line(int row, int column) const;
    const PrintPageSetup& page_setup() const { return setup_; }

private:
    friend class PrintTable;

    // A font change on a block: only the parts given change.
    struct FontChange {
        std::optional<QString> name{};
        std::optional<int> size{};
        std::optional<bool> bold{};
    };

    void clear(int rows, int columns);
    void set_row_heights(int first, int count, int height);
    void set_column_widths(int first, int count, int width);
    void merge(int row, int column, int rows, int columns);
    void set_text(int row, int column, const QString& text);
    void change_font(int row, int column, int rows, int columns, const FontChange& change);
    void set_alignment(int row, int column, int rows, int columns, int code);
    void set_borders(int row, int column, int rows, int columns, int code);
    void set_colours(int row, int column, int rows, int columns, const std::optional<QColor>& text,
                     const std::optional<QColor>& background);
    void resize(int rows, int columns);

    struct Cell {
        QString text;
        CellFont font;
        int alignment = -1;  // -1: the default
        QColor text_colour = Qt::black;
        QColor background;  // invalid: no fill
    };
    // Line flags stored at the corner above and left of each cell; the extra
    // row and column hold the table's bottom and right lines. A line across
    // remembers which side set it: the cell above (as its bottom), the cell
    // below (as its top), or both.
    enum : uint8_t {
        kLineUnderAbove = 1,
        kLineDown = 2,
        kLineOverBelow = 4,
        kLineAcross = kLineUnderAbove | kLineOverBelow
    };

    std::optional<Block> clipped(int row, int column, int rows, int columns) const;
    int cell_index(int row, int column) const { return (row - 1) * columns_ + (column - 1); }
    int corner_index(int row, int column) const { return (row - 1) * (columns_ + 1) + (column - 1); }
    void rebuild_owners();
    template <typename F>
    void for_each_cell(const Block& block, F f);

    int rows_ = 0;
    int columns_ = 0;
    std::vector<Cell> cells_;
    std::vector<uint8_t> corners_ = std::vector<uint8_t>(1, 0);  // (rows_ + 1) x (columns_ + 1)
    std::vector<int> owners_;       // per cell: index into blocks_, or -1
    std::vector<int> row_heights_;
    std::vector<int> column_widths_;
    std::vector<Block> blocks_;
    PrintPageSetup setup_;
};

// A print data source: one table that a print lays out and shows. Every
// live table is known to reset_print_tables().
class PrintTable {
public:
    PrintTable();
    ~PrintTable();
    PrintTable(const PrintTable&) = delete;
    PrintTable& operator=(const PrintTable&) = delete;

    // Resets every live table as reset() does.
    static void reset_print_tables();
    // Forgets the previous print: no rows or columns, default page set-up.
    void reset();

    PrintPageSetup get_page_setup() const { return layout_.page_setup(); }
    // The record governs the next print of this table.
    void set_page_setup(const PrintPageSetup& setup) { layout_.setup_ = setup; }

    // Rows by columns of empty cells: no text, format, lines or merges,
    // default sizes. The page set-up stays.
    void clear_table(int rows, int columns) { layout_.clear(rows, columns); }
    // Rows 1 to `rows`, columns 1 to `columns`; cells inside both the old and
    // the new size keep what was set on them.
    void set_row_count(int rows) { layout_.resize(rows, layout_.column_count()); }
    void set_column_count(int columns) { layout_.resize(layout_.row_count(), columns); }
    int get_row_count() const { return layout_.row_count(); }
    int get_column_count() const { return layout_.column_count(); }
    void set_column_width(int first_column, int columns, int width) {
        layout_.set_column_widths(first_column, columns, width);
    }
    void set_row_height(int first_row, int rows, int height) { layout_.set_row_heights(first_row, rows, height); }

    // One merged cell showing the text and format of its first cell. It
    // replaces any earlier merged block it overlaps.
    void merge_cells(int row, int column, int rows, int columns) { layout_.merge(row, column, rows, columns); }
    // CR LF starts a new line; blanks are kept as typed. A CR LF at the very
    // end closes the last line and starts no empty one. A line wider than its
    // cell is narrowed to fit it; lines beyond the cell's height are cut.
    void set_cell_text(int row, int column, const QString& text) { layout_.set_text(row, column, text); }

    // Formats of a block. 黑体 and 宋体 print in the installed CJK fonts.
    void set_font_name(int row, int column, int rows, int columns, const QString& name);
    void set_font_size(int row, int column, int rows, int columns, int size);
    // 1 bold, 0 regular.
    void set_bold(int row, int column, int rows, int columns, int value);
    void set_alignment(int row, int column, int rows, int columns, int code) {
        layout_.set_alignment(row, column, rows, columns, code);
    }
    // Lines add to those set before; reset and clear_table remove them.
    void set_borders(int row, int column, int rows, int columns, int code) {
        layout_.set_borders(row, column, rows, columns, code);
    }

    // Colours of a block: the text's, and the fill behind it.
    void set_text_colour(int row, int column, int rows, int columns, const QColor& colour) {
        layout_.set_colours(row, column, rows, columns, colour, std::nullopt);
    }
    void set_background_colour(int row, int column, int rows, int columns, const QColor& colour) {
        layout_.set_colours(row, column, rows, columns, std::nullopt, colour);
    }

    // Shows the print preview; the user prints from it. The table control is
    // the preview's parent window.
    void print_with_preview(QWidget* table_control = nullptr) const;

    const TableLayout& layout() const { return layout_; }

private:
    TableLayout layout_;
};

}  // namespace print

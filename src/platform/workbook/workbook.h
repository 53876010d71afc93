#pragma once

// Excel 97 (BIFF8) workbooks in a compound document: open a file, append rows
// to its sheet "Sheet1" by header names, read "Sheet1" as records by header
// name, close. There is no Excel driver on Linux; this stands in its place.
//
// A Workbook is one independent object per run and may live on any thread.
// Appended rows are held in memory and the file is rewritten once, on close.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace workbook {

// One cell as read: a text, a number, or nothing. A formula reads as the value
// it last computed (a truth value as 1 or 0, an error as empty).
struct Cell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    QString text;
    double number = 0;

    static Cell of_text(QString t) { return {Kind::Text, std::move(t), 0}; }
    static Cell of_number(double v) { return {Kind::Number, {}, v}; }
    bool operator==(const Cell&) const = default;
};

// A value to append: nothing (no cell), a number (a number cell) or a text (a
// text cell, whatever it looks like: "0001" stays a text). Never a formula.
using Value = std::variant<std::monostate, double, QString>;

// "Sheet1" read by header names: the first row names the columns, every
// further row, up to the last one that holds a cell, is a record.
class Table {
public:
    using Row = std::vector<std::pair<int, Cell>>;  // cells held, by column, sorted
    Table() = default;
    Table(QStringList header, std::vector<Row> rows) : header_(std::move(header)), rows_(std::move(rows)) {}

    const QStringList& header() const { return header_; }
    int row_count() const { return static_cast<int>(rows_.size()); }
    // Index of the first column with this header text, -1 when none has it.
    int column(const QString& name) const { return name.isEmpty() ? -1 : static_cast<int>(header_.indexOf(name)); }
    // Record r (0 = the sheet's second row); empty outside the table.
    Cell cell(int r, int column) const;
    Cell cell(int r, const QString& name) const { return cell(r, column(name)); }

private:
    QStringList header_;
    std::vector<Row> rows_;
};

// Rows a sheet holds, its header row included.
inline constexpr int kSheetRows = 65536;

class Workbook {
public:
    Workbook();
    ~Workbook();  // closes
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Fails on a missing, unreadable or unwritable file, or one that is not an
    // Excel 97 workbook. A workbook already open is closed first.
    bool open(const QString& path);
    // Opens a workbook held in memory (a template's bytes). close() never
    // writes it anywhere; finish() gives its bytes.
    bool open_bytes(const QByteArray& file);
    bool is_open() const;

    // Appends one row below the last used row of "Sheet1", values[i] under the
    // header column columns[i]. Fails, leaving the rows before it, when a name
    // is not in the header or is given twice, the sheet is missing or full, or
    // a text is longer than a cell holds.
    bool append_row(const QStringList& columns, const std::vector<Value>& values);

    // "Sheet1" as it stands, appended rows included; nothing when the workbook
    // has no such sheet or is not open.
    std::optional<Table> read_sheet() const;

    // Writes the workbook back when rows were appended and releases it.
    // False when the file could not be written.
    bool close();

    // The bytes of the workbook with the appended rows, and releases it;
    // nothing when it is not open or cannot be built.
    std::optional<QByteArray> finish();

    // Why the last call failed, for diagnostics.
    QString error() const;

private:
    bool load(const QString& path, const QByteArray& file);

    struct State;
    std::unique_ptr<State> d_;
    QString error_;
};

// New workbooks: one default font, a header row per sheet in one cell format,
// column widths, a default row height and no document properties.
struct Font {
    QString name = QStringLiteral("Arial");
    int height_twips = 200;  // 20 per point
    int charset = 0;         // 134 is GB2312
    // Width in pixels of the widest digit at 96 dpi, which relates Excel's
    // column widths in characters to what it stores.
    int digit_width_px = 7;
};

enum class HorizontalAlignment { General = 0, Left = 1, Centre = 2, Right = 3 };
enum class VerticalAlignment { Top = 0, Centre = 1, Bottom = 2 };

struct ColumnWidth {
    int column = 0;
    double characters = 8;
};

struct SheetLayout {
    QString name;
    QStringList header;  // row 1, text cells
    std::vector<ColumnWidth> widths;
};

struct WorkbookLayout {
    Font font;
    int default_column_width = 8;  // characters
    int row_height_twips = 255;
    HorizontalAlignment header_horizontal = HorizontalAlignment::General;
    VerticalAlignment header_vertical = VerticalAlignment::Bottom;
    // Vertical alignment of the default cell format, which new rows use.
    VerticalAlignment cell_vertical = VerticalAlignment::Bottom;
    std::vector<SheetLayout> sheets;  // the first one is active
};

// The stored width of a column of this many characters, in 1/256 of a
// character, as Excel keeps it (padding included).
int stored_column_width(double characters, int digit_width_px);

// The bytes of a compound document holding the workbook; empty on failure.
QByteArray build_workbook(const WorkbookLayout& layout, QString* error = nullptr);
bool write_workbook(const QString& path, const WorkbookLayout& layout, QString* error = nullptr);

// Parses the bytes of a workbook file and reads its "Sheet1"; for callers
// that hold the bytes (and for fuzzing). Never throws.
std::optional<Table> read_sheet_from_bytes(const QByteArray& file, QString* error = nullptr);

}  // namespace workbook

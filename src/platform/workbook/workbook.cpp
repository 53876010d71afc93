/*
 * Opens an Excel 97 workbook, offers the cells of its worksheet "Sheet1" as a table, appends rows
 * to that sheet, and builds new workbooks from a layout. Loading unpacks the compound file, parses
 * its workbook stream and keeps the result in a State together with the original bytes. Appended
 * rows collect in that State twice, as records for the file and as placed cells for reading, and
 * reach the sheet's record list only in finish(). finish() then serializes the stream and wraps it
 * in a compound file with the original's other streams. New workbooks take the same last steps,
 * starting from a Stream assembled record by record.
 */
#include "platform/workbook/workbook.h"

#include "platform/workbook/biff.h"
#include "platform/workbook/ole.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <set>

namespace workbook {

using namespace biff;

namespace {

constexpr qint64 kMaxFile = 256ll * 1024 * 1024;
// The row limit callers see and the one the record code uses must stay equal, since append_row()
// checks the latter and stores row numbers in 16 bits.
static_assert(kSheetRows == kMaxRows);

// Header text of a first-row cell; Excel's driver names a numbered column by
// the number's text.
QString header_text(const Cell& c) {
    if (c.kind == Cell::Kind::Text) return c.text;
    if (c.kind == Cell::Kind::Number) return QString::number(c.number, 'g', 15);
    return {};
}

// Nothing replaces the target until commit(), which runs only after a full write. The fallback
// lets Qt write straight into the file where no temporary file can be created beside it, and then
// that protection does not apply.
bool save_bytes(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// The records that make up the cell table. merge_appended() puts new rows after the last of them,
// so a cell record type missing here could end up behind the appended rows.
bool is_table_record(uint16_t t) {
    switch (t) {
    case kRow: case kBlank: case kMulBlank: case kNumber: case kRk: case kMulRk: case kLabel:
    case kLabelSst: case kRString: case kBoolErr: case kFormula: case kString: case kSharedFormula:
    case kArray: case kTable: case kDbCell:
        return true;
    default:
        return false;
    }
}

// Returns the first worksheet whose name matches without regard to case, or -1. The type byte is
// at offset 5 of the BOUNDSHEET body, after the 4-byte sheet offset and one more byte, hence the
// size check.
int sheet1_index(const Stream& s) {
    for (size_t i = 0; i < s.sheets.size(); ++i)
        if (s.sheets[i].name.compare(QStringLiteral("Sheet1"), Qt::CaseInsensitive) == 0) {
            // Only a worksheet (type byte 0 of its BOUNDSHEET) holds cells.
            const QByteArray& bs = s.globals[s.sheets[i].boundsheet].data;
            if (bs.size() > 5 && bs[5] == 0) return static_cast<int>(i);
        }
    return -1;
}

// First-row texts and records from placed cells (a later cell at the same place wins).
Table make_table(const std::vector<PlacedCell>& cells) {
    // The map orders places by row, then column. The header loop can therefore stop at the first
    // cell outside row 0, and each row's cells come out in ascending column order, which the
    // binary search in Table::cell() relies on. It holds pointers into `cells`, so that vector
    // must not change meanwhile.
    std::map<std::pair<int, int>, const Cell*> grid;
    for (const PlacedCell& p : cells) grid[{p.row, p.column}] = &p.cell;
    QStringList header;
    for (auto it = grid.begin(); it != grid.end() && it->first.first == 0; ++it) {
        QString text = header_text(*it->second);
        // Cells without header text are skipped, and a gap is padded only once a later header
        // needs it. With "id" in column 0 and "name" in column 2 the header becomes "id", "",
        // "name", so list positions equal sheet columns and trailing blanks add nothing.
        if (text.isEmpty()) continue;
        while (header.size() < it->first.second) header.append(QString());
        header.append(text);
    }
    // `last` is the last sheet row holding a non-empty cell under the header, so trailing blank
    // rows vanish while blank rows in between stay as empty entries. Sheet row 1 becomes rows[0];
    // with data in rows 1 and 4 the table has four rows.
    int last = 0;
    for (const auto& [place, cell] : grid)
        if (place.first > 0 && place.second < header.size() && cell->kind != Cell::Kind::Empty)
            last = std::max(last, place.first);
    std::vector<Table::Row> rows(last);
    for (const auto& [place, cell] : grid)
        if (place.first > 0 && place.first <= last && place.second < header.size() &&
            cell->kind != Cell::Kind::Empty)
            rows[place.first - 1].emplace_back(place.second, *cell);
    return Table(std::move(header), std::move(rows));
}

}  // namespace

// Row 0 is the first row below the header. A place outside the table or without a stored cell
// gives an empty Cell.
Cell Table::cell(int r, int column) const {
    if (r < 0 || r >= row_count() || column < 0) return {};
    const auto& row = rows_[r];
    auto it = std::lower_bound(row.begin(), row.end(), column, [](const auto& p, int c) { return p.first < c; });
    return it != row.end() && it->first == column ? it->second : Cell{};
}

// Everything known about an open workbook; it exists only between a successful load and finish()
// or close(). `cells` holds both the cells read and those appended, so read_sheet() shows new rows
// before they are saved. `next_row` and `header` come from the loaded cells, and appending moves
// only the former.
struct Workbook::State {
    QString path;
    QByteArray file;
    Stream stream;
    int sheet = -1;  // index of "Sheet1" among stream.sheets
    std::vector<PlacedCell> cells;
    QStringList header;
    int next_row = 0;
    int row_height = 255;
    int xf = 0;
    bool strings_indexed = false;
    QHash<QString, uint32_t> string_index;
    std::vector<Record> appended;
    bool dirty = false;

    // Gives the shared string index for one more cell using `text`, adding the string if needed.
    // The lookup is built on the first call. Entries with formatting runs or phonetic data are
    // left out, since a plain cell reusing them would take on that formatting; of equal plain
    // entries the first is used. The reference count grows on every call, reused string or not,
    // because it counts cells.
    uint32_t intern(const QString& text) {
        if (!strings_indexed) {
            for (size_t i = 0; i < stream.strings.size(); ++i) {
                const SharedString& s = stream.strings[i];
                if (s.runs.isEmpty() && s.phonetic.isEmpty() && !string_index.contains(s.text))
                    string_index.insert(s.text, static_cast<uint32_t>(i));
            }
            strings_indexed = true;
        }
        ++stream.sst_references;
        auto it = string_index.constFind(text);
        if (it != string_index.constEnd()) return *it;
        uint32_t index = static_cast<uint32_t>(stream.strings.size());
        stream.strings.push_back({text, {}, {}});
        string_index.insert(text, index);
        return index;
    }

    // Sheet1 with the appended rows after its last cell, stale row indexes
    // dropped and its used range widened.
    void merge_appended() {
        std::vector<Record>& recs = stream.sheets[sheet].records;
        std::vector<Record> out;
        out.reserve(recs.size() + appended.size());
        int depth = 0;
        int insert_at = -1, fallback = -1, dimensions = -1;
        for (Record& r : recs) {
            // A nested substream raises the depth to 2, so its records are copied but never taken
            // for the sheet's own. The EOF lowers the depth before the tests, which is why the
            // sheet's closing EOF is seen at depth 0.
            if (r.type == kBof) ++depth;
            if (r.type == kEof) --depth;
            if (depth == 1 && (r.type == kIndex || r.type == kDbCell)) continue;
            if (depth == 1 && r.type == kDimensions) dimensions = static_cast<int>(out.size());
            // The insertion point is one past the latest cell record, counted in `out` because
            // dropped records shift the positions. For BOF, DIMENSIONS, ROW, NUMBER, WINDOW2, EOF
            // it ends as 4, just before WINDOW2. A CONTINUE directly behind a cell record moves it
            // on, so that the pair is not split.
            if (depth == 1 && is_table_record(r.type)) insert_at = static_cast<int>(out.size()) + 1;
            if (depth == 1 && r.type == kContinue && insert_at == static_cast<int>(out.size()))
                insert_at = static_cast<int>(out.size()) + 1;
            if (fallback < 0 && ((depth == 1 && r.type == kWindow2) || (depth == 0 && r.type == kEof)))
                fallback = static_cast<int>(out.size());
            out.push_back(std::move(r));
        }
        // A sheet without cell records takes the rows before its WINDOW2, or else before its
        // closing EOF.
        if (insert_at < 0) insert_at = fallback >= 0 ? fallback : static_cast<int>(out.size()) - 1;
        out.insert(out.begin() + insert_at, std::make_move_iterator(appended.begin()),
                   std::make_move_iterator(appended.end()));
        // Inserting behind DIMENSIONS leaves its position valid, which this condition ensures. The
        // upper bounds are exclusive: a range of rows 0 to 3 with a cell appended in row index 3
        // becomes 0 to 4. An existing range that is too short or empty is ignored and rebuilt from
        // the cells alone.
        if (dimensions >= 0 && dimensions < insert_at) {
            uint32_t row_lo = UINT32_MAX, row_hi = 0;
            unsigned col_lo = UINT16_MAX, col_hi = 0;
            QByteArray& d = out[dimensions].data;
            if (d.size() >= 14 && get_u32(d, 4) > get_u32(d, 0) && get_u16(d, 10) > get_u16(d, 8)) {
                row_lo = get_u32(d, 0), row_hi = get_u32(d, 4);
                col_lo = get_u16(d, 8), col_hi = get_u16(d, 10);
            }
            for (const PlacedCell& p : cells) {
                row_lo = std::min<uint32_t>(row_lo, p.row), row_hi = std::max<uint32_t>(row_hi, p.row + 1u);
                col_lo = std::min<unsigned>(col_lo, p.column), col_hi = std::max<unsigned>(col_hi, p.column + 1u);
            }
            Writer w;
            if (row_hi == 0) w.zeros(14);
            else w.u32(row_lo).u32(row_hi).u16(col_lo).u16(col_hi).u16(0);
            d = w.data;
        }
        recs = std::move(out);
        appended.clear();
    }
};

Workbook::Workbook() = default;
// Destroying a workbook with appended rows saves them to its path, as close() does.
Workbook::~Workbook() { close(); }

bool Workbook::is_open() const { return d_ != nullptr; }
QString Workbook::error() const { return error_; }

bool Workbook::open(const QString& path) {
    close();
    error_.clear();
    QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        error_ = QStringLiteral("no such file: ") + path;
        return false;
    }
    // Rows are written back only on closing, so a read-only file is refused here, before any row
    // is accepted.
    if (!info.isWritable()) {
        error_ = QStringLiteral("file is not writable: ") + path;
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    if (f.size() > kMaxFile) {
        error_ = QStringLiteral("file too large: ") + path;
        return false;
    }
    return load(path, f.readAll());
}

bool Workbook::open_bytes(const QByteArray& file) {
    close();
    error_.clear();
    if (file.size() > kMaxFile) {
        error_ = QStringLiteral("workbook too large");
        return false;
    }
    return load(QString(), file);
}

// Fills a separate State and moves it into d_ only at the end, so a failure leaves the workbook
// closed with error_ set. A workbook without Sheet1 still opens; append_row() and read_sheet()
// then refuse.
bool Workbook::load(const QString& path, const QByteArray& file) {
    auto st = std::make_unique<State>();
    st->path = path;
    st->file = file;
    std::optional<QByteArray> bytes = ole::read_workbook_stream(st->file, &error_);
    if (!bytes) return false;
    try {
        st->stream = parse_stream(*bytes);
        st->sheet = sheet1_index(st->stream);
        if (st->sheet >= 0) {
            const Substream& sh = st->stream.sheets[st->sheet];
            st->cells = read_cells(sh, st->stream.strings);
            for (const Record& r : sh.records)
                if (r.type == kDefaultRowHeight && r.data.size() >= 4) st->row_height = get_u16(r.data, 2) & 0x7FFF;
        }
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
        return false;
    }
    int last = -1;
    for (const PlacedCell& p : st->cells) last = std::max<int>(last, p.row);
    st->next_row = last + 1;
    st->header = make_table(st->cells).header();
    // New cells take the default cell format when the workbook has one.
    st->xf = st->stream.xf_count > 15 ? 15 : 0;
    d_ = std::move(st);
    return true;
}

// Every check comes before the first change to the State, so a refused row uses up no row number
// and adds no string. A null value is dropped from the row, but its column name must still exist.
bool Workbook::append_row(const QStringList& columns, const std::vector<Value>& values) {
    error_.clear();
    if (!d_) {
        error_ = QStringLiteral("workbook not open");
        return false;
    }
    State& s = *d_;
    if (s.sheet < 0) {
        error_ = QStringLiteral("the workbook has no sheet Sheet1");
        return false;
    }
    if (columns.size() != static_cast<qsizetype>(values.size()) || columns.size() > kMaxColumns) {
        error_ = QStringLiteral("column and value counts differ");
        return false;
    }
    if (s.next_row >= kMaxRows) {
        error_ = QStringLiteral("the sheet is full");
        return false;
    }
    std::vector<std::pair<int, const Value*>> placed;
    std::set<int> seen;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // An empty name is rejected explicitly because it would match the padding entries of the
        // header. If the sheet repeats a header text, the leftmost column is meant.
        int c = columns[i].isEmpty() ? -1 : static_cast<int>(s.header.indexOf(columns[i]));
        if (c < 0 || !seen.insert(c).second) {
            error_ = QStringLiteral("no such column or named twice: ") + columns[i];
            return false;
        }
        const Value& v = values[i];
        if (const QString* t = std::get_if<QString>(&v); t && t->size() > kMaxCellText) {
            error_ = QStringLiteral("text too long for a cell in column ") + columns[i];
            return false;
        }
        if (!std::holds_alternative<std::monostate>(v)) placed.emplace_back(c, &v);
    }
    // The cells are written in column order whatever order the caller used, and the ROW record
    // needs the lowest and highest column. Values for columns 4, 1 and 2 give a row spanning 1 to
    // 4.
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const int row = s.next_row++;
    s.dirty = true;
    // A row of nulls takes its row number and marks the workbook changed, but produces no records.
    if (placed.empty()) return true;
    s.appended.push_back(row_record(row, placed.front().first, placed.back().first, s.row_height));
    for (const auto& [c, v] : placed) {
        if (const double* n = std::get_if<double>(v)) {
            s.appended.push_back(number_record(row, c, s.xf, *n));
            s.cells.push_back({static_cast<uint16_t>(row), static_cast<uint16_t>(c), Cell::of_number(*n)});
        } else {
            const QString& t = std::get<QString>(*v);
            s.appended.push_back(label_sst_record(row, c, s.xf, s.intern(t)));
            s.cells.push_back({static_cast<uint16_t>(row), static_cast<uint16_t>(c), Cell::of_text(t)});
        }
    }
    return true;
}

std::optional<Table> Workbook::read_sheet() const {
    if (!d_ || d_->sheet < 0) return std::nullopt;
    return make_table(d_->cells);
}

// Saves appended rows to the file the workbook was opened from. One opened from bytes has no path,
// so closing it drops its changes; finish() is the way to get them. The path is copied first
// because finish() gives up the State.
bool Workbook::close() {
    if (!d_) return true;
    if (!d_->dirty || d_->path.isEmpty()) {
        d_.reset();
        return true;
    }
    const QString path = d_->path;
    std::optional<QByteArray> file = finish();
    QString err;
    if (!file) return false;
    if (!save_bytes(path, *file, &err)) {
        error_ = err;
        return false;
    }
    return true;
}

// The State is moved out before any work, so the workbook is closed afterwards whatever the
// result. Without appended rows the original bytes come back unchanged instead of being rebuilt.
std::optional<QByteArray> Workbook::finish() {
    error_.clear();
    if (!d_) {
        error_ = QStringLiteral("workbook not open");
        return std::nullopt;
    }
    std::unique_ptr<State> s = std::move(d_);
    if (!s->dirty) return s->file;
    s->merge_appended();
    QByteArray stream = serialize(s->stream);
    std::optional<QByteArray> file = ole::build_file(stream, s->file, &error_);
    return file;
}

std::optional<Table> read_sheet_from_bytes(const QByteArray& file, QString* error) {
    QString err;
    std::optional<QByteArray> bytes = ole::read_workbook_stream(file, &err);
    std::optional<Table> out;
    if (bytes) {
        try {
            Stream s = parse_stream(*bytes);
            int sheet = sheet1_index(s);
            if (sheet >= 0) out = make_table(read_cells(s.sheets[sheet], s.strings));
            else err = QStringLiteral("the workbook has no sheet Sheet1");
        } catch (const std::exception& e) {
            err = QString::fromUtf8(e.what());
        }
    }
    // *error is written only on failure, so a caller must test the result and not the string.
    if (!out && error) *error = err;
    return out;
}

// ---- new workbooks ----

int stored_column_width(double characters, int digit_width_px) {
    return static_cast<int>((characters * digit_width_px + 5.0) / digit_width_px * 256.0);
}

namespace {

Record bof(unsigned kind) {
    Writer w;
    w.u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0x41).u32(6);
    return record(kBof, w.data);
}

Record xf(int font, bool style, HorizontalAlignment h, VerticalAlignment v, unsigned used) {
    Writer w;
    w.u16(font).u16(0).u16(style ? 0xFFF5 : 0x0001);
    w.u8(static_cast<unsigned>(h) | (static_cast<unsigned>(v) << 4)).u8(0).u8(0).u8(used);
    w.u32(0).u32(0).u16(0x20C0);
    return record(kXf, w.data);
}

// Builds the same Stream that parsing would give, so serialize() handles new and loaded workbooks
// alike. Other records refer to formats by position: the loop below makes 0 to 14, the plain cell
// format is 15 and the header format 16. Adding or moving one means changing xf_count and the 15
// and 16 used further down.
Stream layout_stream(const WorkbookLayout& layout) {
    Stream s;
    std::vector<Record>& g = s.globals;
    g.push_back(bof(0x0005));
    g.push_back(record(kCodepage, Writer().u16(1200).data));  // texts are UTF-16
    g.push_back(record(kWindow1, Writer().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).data));
    g.push_back(record(kDateMode, Writer().u16(0).data));
    Writer font;
    font.u16(layout.font.height_twips).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(layout.font.charset).u8(0)
        .short_unicode(layout.font.name);
    for (int i = 0; i < 4; ++i) g.push_back(record(kFont, font.data));
    for (int i = 0; i < 15; ++i)
        g.push_back(xf(0, true, HorizontalAlignment::General, i == 0 ? layout.cell_vertical : VerticalAlignment::Bottom,
                       i == 0 ? 0x00 : 0xF4));
    g.push_back(xf(0, false, HorizontalAlignment::General, layout.cell_vertical, 0x00));
    g.push_back(xf(0, false, layout.header_horizontal, layout.header_vertical, 0x10));
    s.xf_count = 17;
    g.push_back(record(kStyle, Writer().u16(0x8000).u8(0).u8(0xFF).data));
    for (const SheetLayout& sheet : layout.sheets) {
        Substream sub;
        sub.name = sheet.name;
        // The index must be taken before the push so that it names this sheet's own record. The
        // offset written as 0 is a placeholder, as serialize() puts in the sheet offsets.
        sub.boundsheet = static_cast<int>(g.size());
        g.push_back(record(kBoundSheet, Writer().u32(0).u8(0).u8(0).short_unicode(sheet.name).data));
        s.sheets.push_back(std::move(sub));
    }
    g.push_back(record(kEof, {}));

    // One index serves all sheets, so a header text found on two sheets is stored once but counted
    // as two references.
    QHash<QString, uint32_t> index;
    for (size_t k = 0; k < layout.sheets.size(); ++k) {
        const SheetLayout& sheet = layout.sheets[k];
        std::vector<Record>& r = s.sheets[k].records;
        r.push_back(bof(0x0010));
        r.push_back(record(kDefaultRowHeight, Writer().u16(0).u16(layout.row_height_twips).data));
        r.push_back(record(0x0081, Writer().u16(0x04C1).data));  // WSBOOL
        r.push_back(record(kDefColWidth, Writer().u16(layout.default_column_width).data));
        for (const ColumnWidth& cw : sheet.widths)
            r.push_back(record(kColInfo, Writer().u16(cw.column).u16(cw.column)
                                             .u16(stored_column_width(cw.characters, layout.font.digit_width_px))
                                             .u16(15).u16(0x0002).u16(0).data));
        const int n = static_cast<int>(sheet.header.size());
        Writer dims;
        // The bounds here are exclusive, while row_record() takes the last column itself: three
        // headers give columns 0 to 3 here and 0 to 2 there.
        if (n > 0) dims.u32(0).u32(1).u16(0).u16(n).u16(0);
        else dims.zeros(14);
        r.push_back(record(kDimensions, dims.data));
        if (n > 0) {
            r.push_back(row_record(0, 0, n - 1, layout.row_height_twips));
            for (int c = 0; c < n; ++c) {
                const QString& text = sheet.header[c];
                auto it = index.constFind(text);
                uint32_t i = it != index.constEnd() ? *it : static_cast<uint32_t>(s.strings.size());
                if (it == index.constEnd()) {
                    index.insert(text, i);
                    s.strings.push_back({text, {}, {}});
                }
                ++s.sst_references;
                r.push_back(label_sst_record(0, c, 16, i));
            }
        }
        r.push_back(record(kWindow2, Writer().u16(k == 0 ? 0x06B6 : 0x00B6).u16(0).u16(0).u32(64).u16(0).u16(0).u32(0).data));
        r.push_back(record(kEof, {}));
    }
    return s;
}

}  // namespace

// An empty array signals failure, and write_workbook() relies on that to leave the target file
// untouched.
QByteArray build_workbook(const WorkbookLayout& layout, QString* error) {
    std::optional<QByteArray> file = ole::build_file(serialize(layout_stream(layout)), {}, error);
    return file ? *file : QByteArray();
}

bool write_workbook(const QString& path, const WorkbookLayout& layout, QString* error) {
    QByteArray bytes = build_workbook(layout, error);
    return !bytes.isEmpty() && save_bytes(path, bytes, error);
}

}  // namespace workbook

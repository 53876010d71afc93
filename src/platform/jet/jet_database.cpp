/*
 * Creates and opens Jet 4 database files and appends rows to them, holding the whole file in
 * memory as an array of pages. Changes go through page(), which notes the page number, and
 * write_dirty later writes the noted pages to disk. create builds the complete image before it
 * touches the file; connect checks the header and password, then finds the table definitions
 * through the catalog. insert encodes a row, places it on a data page, brings the usage maps up to
 * date and writes at once. After a failed write, insert refuses rows until the database is created
 * or connected again.
 */
#include "platform/jet/jet_database.h"

#include "platform/jet/jet_format.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <set>

namespace jet {

using namespace format;

namespace {

using Page = std::array<uint8_t, kPageSize>;

constexpr uint32_t kCatalogPage = 2;  // the system catalog's definition is always here
constexpr uint32_t kMapRowsPage = 1;  // usage map rows; row 0 is the global map
// The header stores the password uncompressed at two bytes a character, so half the field's bytes
// is the most that write_database_page can copy in.
constexpr int kMaxPasswordChars = kHeaderPasswordBytes / 2;
// The row that exactly fills a fresh page: init_data_page starts the free count at kPageSize -
// kDataRowOffsets, and fits asks for the row plus its 2-byte offset. A row within this bound
// therefore fits on a newly allocated page.
constexpr int kMaxRowSize = kPageSize - kDataRowOffsets - 2;
constexpr int kLvalChunkOverhead = 4;  // next-chunk pointer at the head of each chunk

// Catalog ids of the containers under which the objects are filed.
constexpr qint64 kContainerRoot = 0x0F000000;
constexpr qint64 kTablesContainer = 0x0F000001;
constexpr qint64 kDatabasesContainer = 0x0F000002;
constexpr qint64 kRelationshipsContainer = 0x0F000003;
// Negative because encode_value takes a LongInteger only within the qint32 range: 0x80000000 as a
// positive 2147483648 would be refused, while -2147483648 is stored as the same four bytes.
constexpr qint64 kSystemObjectFlags = qint64(std::numeric_limits<qint32>::min());  // 0x80000000
constexpr int kObjectTable = 1;
constexpr int kObjectContainer = 3;

uint8_t type_code(ColumnType t) {
    switch (t) {
        case ColumnType::Boolean:
            return 0x01;
        case ColumnType::Integer:
            return 0x03;
        case ColumnType::LongInteger:
            return 0x04;
        case ColumnType::Double:
            return 0x07;
        case ColumnType::DateTime:
            return 0x08;
        case ColumnType::Binary:
            return 0x09;
        case ColumnType::Text:
            return 0x0A;
        case ColumnType::LongBinary:
            return 0x0B;
        case ColumnType::Memo:
            return 0x0C;
    }
    return 0;
}

// Searches type_code's own results, so the two directions cannot disagree. A new ColumnType has to
// be added to this list as well as to the switch, or files that use it are refused as having an
// unsupported column.
std::optional<ColumnType> type_from_code(uint8_t code) {
    for (ColumnType t :
         {ColumnType::Boolean, ColumnType::Integer, ColumnType::LongInteger, ColumnType::Double, ColumnType::DateTime,
          ColumnType::Binary, ColumnType::Text, ColumnType::LongBinary, ColumnType::Memo})
        if (type_code(t) == code) return t;
    return std::nullopt;
}

// Bytes a fixed column takes in a row; -1 for a variable column. A Boolean
// lives in the null mask and takes none.
int fixed_size(ColumnType t) {
    switch (t) {
        case ColumnType::Boolean:
            return 0;
        case ColumnType::Integer:
            return 2;
        case ColumnType::LongInteger:
            return 4;
        case ColumnType::Double:
        case ColumnType::DateTime:
            return 8;
        default:
            return -1;
    }
}

bool is_long_value(ColumnType t) {
    return t == ColumnType::Memo || t == ColumnType::LongBinary;
}
bool is_textual(ColumnType t) {
    return t == ColumnType::Text || t == ColumnType::Memo;
}

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int number = 0;        // position in the row's null mask
    int var_index = -1;    // slot in the variable-column offset table, -1 when fixed
    int fixed_offset = 0;  // start in the fixed area, fixed columns only
    int length = 0;        // declared byte length (Text: two per character)
    bool compressed = false;
};

// The pages one usage map marks, and where the map lives.
struct UsageMap {
    uint32_t row_page = 0;
    int row = 0;
    std::set<uint32_t> pages;
    bool indirect = false;            // type 1: pointers to usage map pages
    std::vector<uint32_t> map_pages;  // the usage map pages of a type 1 map (0 = none)
    // Set when the stored row has to be written again; encode skips a map without it.
    bool dirty = false;
};

struct Table {
    QString name;
    uint32_t tdef_page = 0;
    bool system = false;
    std::vector<Column> columns;
    int fixed_area = 0;
    int var_count = 0;
    uint32_t row_count = 0;
    UsageMap owned;
    UsageMap free_space;
    uint32_t data_page = 0;            // page that takes the next row; 0 before the first
    uint32_t lval_page = 0;            // page that takes the next long value; each session starts a new one
    QHash<QString, int> column_index;  // case-folded name -> column
};

// Table and column names are looked up by this key, so Orders and ORDERS are the same name and
// cannot both be created.
QString key_of(const QString& name) {
    return name.toCaseFolded();
}

}  // namespace

// The image of the file and the work on it. Page pointers point into the pages vector, which may
// move when allocate_page appends: take a pointer again after anything that may allocate, and
// carry page numbers and offsets across such calls instead.
struct Database::Impl {
    QFile file;
    std::vector<Page> pages;
    std::set<uint32_t> dirty;
    std::vector<Table> tables;  // the catalog first
    QHash<QString, int> by_name;
    UsageMap global;
    std::vector<uint32_t> map_row_pages;
    QString error;
    bool open = false;
    bool broken = false;

    bool fail(const QString& message) {
        error = message;
        return false;
    }

    // --- pages --------------------------------------------------------------

    uint8_t* page(uint32_t n) {
        // Asking for a writable pointer is what schedules the page for writing; code that only
        // reads uses page_view, so that opening a file writes nothing.
        dirty.insert(n);
        return pages[n].data();
    }
    const uint8_t* page_view(uint32_t n) const { return pages[n].data(); }

    // New pages go at the end of the file; no page is given back or reused. The zero fill matters:
    // init_data_page writes no row count and relies on finding 0.
    uint32_t allocate_page() {
        pages.emplace_back();
        pages.back().fill(0);
        const uint32_t n = uint32_t(pages.size() - 1);
        dirty.insert(n);
        mark(global, n);
        return n;
    }

    // Turns a zeroed page into an empty data page. The owner field tells whose rows it holds: a
    // table's definition page number, LVAL for long values, or 0 for usage map rows. Free space
    // starts as everything after the page header.
    void init_data_page(uint32_t n, const uint8_t owner[4]) {
        uint8_t* p = page(n);
        p[0] = kDataPage;
        p[1] = 0x01;
        put16(p + 2, uint16_t(kPageSize - kDataRowOffsets));
        std::memcpy(p + 4, owner, 4);
    }

    uint32_t new_data_page(uint32_t owner_page) {
        const uint32_t n = allocate_page();
        uint8_t owner[4];
        put32(owner, owner_page);
        init_data_page(n, owner);
        return n;
    }

    // The four letters stand where other pages have the owner's page number, so the owner checks
    // in parse_definition and read_catalog do not take this for a page of table rows.
    uint32_t new_lval_page() {
        const uint32_t n = allocate_page();
        static const uint8_t lval[4] = {'L', 'V', 'A', 'L'};
        init_data_page(n, lval);
        return n;
    }

    int free_bytes(uint32_t n) const { return get16(page_view(n) + 2); }
    int row_count_of(uint32_t n) const { return get16(page_view(n) + kDataRowCount); }

    // Room for one more row of this length on the page.
    bool fits(uint32_t n, int length) const { return row_count_of(n) < kMaxRowsPerPage && free_bytes(n) >= length + 2; }

    // Rows grow from the end of the page toward its header.
    int add_row(uint32_t n, const uint8_t* data, int length) {
        // The caller must have checked fits; nothing here does. The new row ends where the last
        // one starts, with the flag bits masked off that offset. If the last row starts at 4000, a
        // 30-byte row is copied to 3970, and the free count falls by 32: the row and its 2-byte
        // entry in the offset table.
        uint8_t* p = page(n);
        const int rows = get16(p + kDataRowCount);
        const int end = rows == 0 ? kPageSize : (get16(p + kDataRowOffsets + 2 * (rows - 1)) & kRowOffsetMask);
        const int start = end - length;
        std::memcpy(p + start, data, size_t(length));
        put16(p + kDataRowOffsets + 2 * rows, uint16_t(start));
        put16(p + kDataRowCount, uint16_t(rows + 1));
        put16(p + 2, uint16_t(get16(p + 2) - length - 2));
        return rows;
    }

    // Start and end of a row of a page, or nullopt for a missing or deleted row.
    std::optional<std::pair<int, int>> row_bounds(uint32_t n, int row) const {
        if (n >= pages.size()) return std::nullopt;
        const uint8_t* p = page_view(n);
        const int rows = get16(p + kDataRowCount);
        if (row < 0 || row >= rows) return std::nullopt;
        const uint16_t raw = get16(p + kDataRowOffsets + 2 * row);
        if (raw & (kRowDeleted | kRowOverflow)) return std::nullopt;
        const int start = raw & kRowOffsetMask;
        // The end is the start of the row before, taken without its flags so that a deleted
        // neighbour still gives the boundary: with starts 4000 and 3970, row 1 spans 3970 to 4000.
        const int end = row == 0 ? kPageSize : (get16(p + kDataRowOffsets + 2 * (row - 1)) & kRowOffsetMask);
        // Refuses offsets that run backwards, leave the page or reach into the offset table, which
        // takes two bytes a row. An empty row counts as missing too.
        if (start >= end || end > kPageSize || start < kDataRowOffsets + 2 * rows) return std::nullopt;
        return std::make_pair(start, end);
    }

    // --- usage maps -----------------------------------------------------------

    void mark(UsageMap& map, uint32_t n) {
        if (map.pages.insert(n).second) map.dirty = true;
    }

    // Reserves a blank row for a map. The first call, from create, uses the already allocated page
    // 1 and so does not touch the global map, which is only just being made; when that page is
    // full, later calls allocate another one.
    UsageMap new_map() {
        if (map_row_pages.empty() || !fits(map_row_pages.back(), kUsageMapRowSize)) {
            const uint32_t n = map_row_pages.empty() ? kMapRowsPage : new_data_page(0);
            if (map_row_pages.empty()) {
                static const uint8_t none[4] = {0, 0, 0, 0};
                init_data_page(n, none);
            }
            map_row_pages.push_back(n);
        }
        UsageMap map;
        map.row_page = map_row_pages.back();
        uint8_t blank[kUsageMapRowSize] = {};
        map.row = add_row(map.row_page, blank, kUsageMapRowSize);
        map.dirty = true;
        return map;
    }

    // Writes the map row (and its usage map pages) from the set of pages.
    bool encode(UsageMap& map) {
        if (!map.dirty) return true;
        const auto bounds = row_bounds(map.row_page, map.row);
        if (!bounds || bounds->second - bounds->first != kUsageMapRowSize) return fail("damaged usage map");
        uint8_t row[kUsageMapRowSize] = {};
        const uint32_t first = map.pages.empty() ? 0 : *map.pages.begin();
        const uint32_t last = map.pages.empty() ? 0 : *map.pages.rbegin();
        // An inline row is a bitmap that starts at the lowest marked page and covers
        // kInlineMapPages pages; a wider span needs usage map pages. A map that has become
        // indirect is not turned back.
        if (!map.indirect && last - first >= uint32_t(kInlineMapPages)) map.indirect = true;
        if (!map.indirect) {
            row[0] = 0;
            // With pages 10, 12 and 19 the row holds 10 as its start, then bits 0, 2 and 9: bytes
            // 0x05 and 0x02.
            put32(row + 1, first);
            for (uint32_t n : map.pages) row[5 + (n - first) / 8] |= uint8_t(1u << ((n - first) % 8));
        } else {
            row[0] = 1;
            // Usage map page i covers the pages from i * kPagesPerMapPage on, counted from page 0,
            // so the highest marked page decides how many are needed.
            const size_t needed = map.pages.empty() ? 1 : last / kPagesPerMapPage + 1;
            if (needed > size_t(kMapPagePointers)) return fail("database file too large");
            map.map_pages.resize(std::max(map.map_pages.size(), needed), 0);
            // Existing map pages are kept and cleared, to be filled again from the set; a 0 entry
            // gets a new page. For the global map that allocation adds to map.pages itself, so the
            // bits are set in a separate loop afterwards, when the new page is in the set too.
            for (uint32_t& mp : map.map_pages) {
                if (mp == 0) mp = allocate_page();
                uint8_t* p = page(mp);
                std::memset(p, 0, kPageSize);
                p[0] = kUsageMapPage;
                p[1] = 0x01;
            }
            for (size_t i = 0; i < map.map_pages.size(); ++i) put32(row + 1 + 4 * i, map.map_pages[i]);
            for (uint32_t n : map.pages) {
                uint8_t* p = page(map.map_pages[n / kPagesPerMapPage]);
                const uint32_t bit = n % kPagesPerMapPage;
                p[4 + bit / 8] |= uint8_t(1u << (bit % 8));
            }
        }
        std::memcpy(page(map.row_page) + bounds->first, row, kUsageMapRowSize);
        map.dirty = false;
        return true;
    }

    // Returns the marked pages and notes in the map whether it is indirect and where its usage map
    // pages are; the caller stores the set. A missing row gives an empty set. It leaves dirty
    // alone, as nothing has changed against the file.
    std::set<uint32_t> decode(UsageMap& map) {
        std::set<uint32_t> out;
        const auto bounds = row_bounds(map.row_page, map.row);
        if (!bounds) return out;
        const uint8_t* row = page_view(map.row_page) + bounds->first;
        const int size = bounds->second - bounds->first;
        if (row[0] == 0 && size >= 5) {
            // Bit i stands for page first + i, the reverse of encode: a start of 10 and a byte
            // 0x05 give pages 10 and 12.
            const uint32_t first = get32(row + 1);
            for (int i = 0; i < (size - 5) * 8; ++i)
                if (row[5 + i / 8] & (1u << (i % 8))) out.insert(first + uint32_t(i));
        } else if (row[0] == 1) {
            map.indirect = true;
            for (int i = 0; 1 + 4 * i + 4 <= size; ++i) {
                const uint32_t mp = get32(row + 1 + 4 * i);
                // Pushed even when 0, because the position in the list decides which range of
                // pages an entry covers.
                map.map_pages.push_back(mp);
                if (mp == 0 || mp >= pages.size()) continue;
                const uint8_t* p = page_view(mp);
                for (int bit = 0; bit < kPagesPerMapPage; ++bit)
                    if (p[4 + bit / 8] & (1u << (bit % 8))) out.insert(uint32_t(i) * kPagesPerMapPage + uint32_t(bit));
            }
            while (!map.map_pages.empty() && map.map_pages.back() == 0) map.map_pages.pop_back();
        }
        return out;
    }

    // The free-space map names the page that takes the next row.
    void point_free_space(Table& t) {
        std::set<uint32_t> now;
        if (t.data_page) now.insert(t.data_page);
        if (now != t.free_space.pages) {
            t.free_space.pages = now;
            t.free_space.dirty = true;
        }
    }

    // --- tables -------------------------------------------------------------

    static bool lay_out(const TableDefinition& def, Table& t, QString& why) {
        // Gives columns their places in the order of the definition. Fixed columns get offsets in
        // the fixed area, the others slots in the offset table: Integer, Text, Double gives offset
        // 0, slot 0, offset 2, and a fixed area of 10 bytes. On failure why holds the reason, and
        // t is to be dropped.
        t.name = def.name;
        if (def.name.isEmpty() || def.name.size() > 64) {
            why = "invalid table name";
            return false;
        }
        QSet<QString> seen;
        int fixed = 0;
        int var = 0;
        for (const ColumnDefinition& cd : def.columns) {
            if (cd.name.isEmpty() || cd.name.size() > 64 || seen.contains(key_of(cd.name))) {
                why = QStringLiteral("invalid or repeated column name in %1").arg(def.name);
                return false;
            }
            seen.insert(key_of(cd.name));
            Column c;
            c.name = cd.name;
            c.type = cd.type;
            c.number = int(t.columns.size());
            const int size = fixed_size(cd.type);
            // A Boolean has size 0 and counts as fixed; it shares its offset with whatever fixed
            // column follows and adds nothing to the area.
            if (size >= 0) {
                c.fixed_offset = fixed;
                c.length = cd.type == ColumnType::Boolean ? 1 : size;
                fixed += size;
            } else {
                c.var_index = var++;
                if (cd.type == ColumnType::Text) {
                    if (cd.max_chars < 1 || cd.max_chars > 255) {
                        why = QStringLiteral("text column %1 must hold 1 to 255 characters").arg(cd.name);
                        return false;
                    }
                    // In bytes, two for each UTF-16 unit: 50 characters give 100, and encode_value
                    // compares against this.
                    c.length = cd.max_chars * 2;
                } else if (cd.type == ColumnType::Binary) {
                    c.length = 255;
                }
                c.compressed = is_textual(cd.type);
            }
            t.column_index.insert(key_of(c.name), int(t.columns.size()));
            t.columns.push_back(c);
        }
        if (t.columns.empty() || t.columns.size() > 255) {
            why = QStringLiteral("table %1 needs 1 to 255 columns").arg(def.name);
            return false;
        }
        t.fixed_area = fixed;
        t.var_count = var;
        return true;
    }

    // Builds the contents of the definition page: a header, one block of fixed size per column,
    // then the names in column order, each after its 2-byte length. parse_definition walks the
    // same layout. The maps must already have their rows, since the header points to them.
    QByteArray table_definition(const Table& t) const {
        QByteArray names;
        for (const Column& c : t.columns) {
            const QByteArray n = encode_text(c.name, false);
            uint8_t len[2];
            put16(len, uint16_t(n.size()));
            names.append(reinterpret_cast<const char*>(len), 2);
            names.append(n);
        }
        QByteArray out(kTdefColumnBlocks + int(t.columns.size()) * kColumnBlockSize, '\0');
        out.append(names);
        auto* p = reinterpret_cast<uint8_t*>(out.data());
        p[0] = kTableDefinitionPage;
        p[1] = 0x01;
        put16(p + 2, uint16_t(kPageSize - out.size() - 8));
        put32(p + 4, 0);
        put32(p + kTdefLength, uint32_t(out.size()));
        put32(p + 12, kStructureTag);
        put32(p + kTdefRowCount, t.row_count);
        p[kTdefTableType] = t.system ? kSystemTable : kUserTable;
        put16(p + kTdefMaxColumns, uint16_t(t.columns.size()));
        put16(p + kTdefVarColumns, uint16_t(t.var_count));
        put16(p + kTdefColumns, uint16_t(t.columns.size()));
        put32(p + kTdefLogicalIndexes, 0);
        put32(p + kTdefRealIndexes, 0);
        put32(p + kTdefOwnedPages, row_pointer(t.owned.row_page, t.owned.row));
        put32(p + kTdefFreePages, row_pointer(t.free_space.row_page, t.free_space.row));
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const Column& c = t.columns[i];
            uint8_t* b = p + kTdefColumnBlocks + i * kColumnBlockSize;
            b[0] = type_code(c.type);
            put32(b + 1, kStructureTag);
            put16(b + 5, uint16_t(c.number));
            // A fixed column writes 0 as its slot and a variable one 0 as its offset; the
            // kColumnFixed flag in byte 15 tells the reader which of the two counts.
            put16(b + 7, uint16_t(c.var_index < 0 ? 0 : c.var_index));
            put16(b + 9, uint16_t(c.number));
            if (is_textual(c.type)) put16(b + 11, kGeneralSortOrder);
            b[15] = uint8_t(kColumnUpdatable | (c.var_index < 0 ? kColumnFixed : 0));
            b[16] = c.compressed ? kColumnCompressedUnicode : 0;
            put16(b + 21, uint16_t(c.var_index < 0 ? c.fixed_offset : 0));
            put16(b + 23, uint16_t(c.length));
        }
        return out;
    }

    bool write_definition(const Table& t) {
        const QByteArray def = table_definition(t);
        // A definition may take only one page, which limits the number of columns and the length
        // of their names together.
        if (def.size() > kPageSize) return fail(QStringLiteral("definition of %1 is too large").arg(t.name));
        uint8_t* p = page(t.tdef_page);
        std::memset(p, 0, kPageSize);
        std::memcpy(p, def.constData(), size_t(def.size()));
        return true;
    }

    bool parse_definition(uint32_t n, const QString& name, Table& t) {
        if (n >= pages.size() || page_view(n)[0] != kTableDefinitionPage) return fail("damaged table definition");
        const uint8_t* p = page_view(n);
        t.name = name;
        t.tdef_page = n;
        t.system = p[kTdefTableType] == kSystemTable;
        t.row_count = get32(p + kTdefRowCount);
        const int columns = get16(p + kTdefColumns);
        const int real_indexes = int(get32(p + kTdefRealIndexes));
        // insert_row updates no index, so a table with one is refused when the file is opened, and
        // the whole connect fails with it.
        if (real_indexes != 0) return fail("indexed tables are not supported");
        // Names begin after the last column block. The bound on name_at inside the loop therefore
        // also covers the blocks, whatever column count the page claims.
        int name_at = kTdefColumnBlocks + columns * kColumnBlockSize;
        for (int i = 0; i < columns; ++i) {
            const uint8_t* b = p + kTdefColumnBlocks + i * kColumnBlockSize;
            const auto type = type_from_code(b[0]);
            if (!type || name_at + 2 > kPageSize) return fail("unsupported column in " + name);
            const int len = get16(p + name_at);
            if (name_at + 2 + len > kPageSize) return fail("damaged table definition");
            Column c;
            c.name = decode_text(p + name_at + 2, len);
            name_at += 2 + len;
            c.type = *type;
            c.number = get16(b + 5);
            const bool fixed = b[15] & kColumnFixed;
            c.var_index = fixed ? -1 : get16(b + 7);
            c.fixed_offset = get16(b + 21);
            c.length = get16(b + 23);
            c.compressed = b[16] & kColumnCompressedUnicode;
            t.column_index.insert(key_of(c.name), int(t.columns.size()));
            // Both totals are worked out from the columns: with an Integer at offset 0 and a
            // Double at 2, the fixed area becomes max(0 + 2, 2 + 8) = 10, and the highest slot
            // plus one is the slot count.
            if (fixed)
                t.fixed_area = std::max(t.fixed_area, c.fixed_offset + std::max(0, fixed_size(c.type)));
            else
                t.var_count = std::max(t.var_count, c.var_index + 1);
            t.columns.push_back(c);
        }
        const uint32_t owned = get32(p + kTdefOwnedPages);
        const uint32_t free_space = get32(p + kTdefFreePages);
        // A row pointer packs the page above the row: 0x00000503 is page 5, row 3.
        t.owned.row_page = owned >> 8;
        t.owned.row = int(owned & 0xFF);
        t.free_space.row_page = free_space >> 8;
        t.free_space.row = int(free_space & 0xFF);
        t.owned.pages = decode(t.owned);
        t.free_space.pages = decode(t.free_space);
        // The set is in ascending order, so this ends on the highest-numbered page of the table's
        // rows, and inserts go on filling that one. Pages that are not data pages owned by this
        // table are passed over.
        for (uint32_t pg : t.owned.pages) {
            if (pg >= pages.size()) return fail("damaged usage map");
            const uint8_t* q = page_view(pg);
            if (q[0] == kDataPage && get32(q + 4) == n) t.data_page = pg;
        }
        return true;
    }

    // The maps come before the definition because it points to their rows. A failure part way
    // leaves allocated pages behind; create, the caller, then drops the whole image.
    bool add_table(const TableDefinition& def, bool system, std::optional<uint32_t> at_page) {
        if (by_name.contains(key_of(def.name))) return fail("table exists: " + def.name);
        Table t;
        QString why;
        if (!lay_out(def, t, why)) return fail(why);
        t.system = system;
        // Only the catalog has a set page; other tables take the next one, so page order follows
        // the order of creation.
        if (at_page) {
            t.tdef_page = *at_page;
        } else {
            t.tdef_page = allocate_page();
        }
        t.owned = new_map();
        t.free_space = new_map();
        if (!write_definition(t)) return false;
        tables.push_back(std::move(t));
        by_name.insert(key_of(def.name), int(tables.size() - 1));
        return true;
    }

    // --- rows ---------------------------------------------------------------

    bool encode_value(const Column& c, const Value& v, QByteArray& out, QString& why) const {
        // A kind of value that the column does not take breaks out of the switch to the common
        // refusal at the end. Nulls do not get here: build_row filters them out.
        const auto& data = v.data();
        switch (c.type) {
            case ColumnType::Integer:
            case ColumnType::LongInteger: {
                const qint64* n = std::get_if<qint64>(&data);
                if (!n) break;
                // For Integer the range is -32768 to 32767; without the check a value such as
                // 40000 would be cut to 16 bits and read back as -25536.
                const qint64 lo = c.type == ColumnType::Integer ? std::numeric_limits<qint16>::min()
                                                                : std::numeric_limits<qint32>::min();
                const qint64 hi = c.type == ColumnType::Integer ? std::numeric_limits<qint16>::max()
                                                                : std::numeric_limits<qint32>::max();
                if (*n < lo || *n > hi) {
                    why = QStringLiteral("value out of range for %1").arg(c.name);
                    return false;
                }
                out.resize(c.type == ColumnType::Integer ? 2 : 4);
                auto* b = reinterpret_cast<uint8_t*>(out.data());
                if (c.type == ColumnType::Integer)
                    put16(b, uint16_t(*n));
                else
                    put32(b, uint32_t(*n));
                return true;
            }
            case ColumnType::Double: {
                double x;
                if (const double* d = std::get_if<double>(&data))
                    x = *d;
                else if (const qint64* n = std::get_if<qint64>(&data))
                    x = double(*n);
                else
                    break;
                out.resize(8);
                put_double(reinterpret_cast<uint8_t*>(out.data()), x);
                return true;
            }
            case ColumnType::DateTime: {
                const QDateTime* m = std::get_if<QDateTime>(&data);
                if (!m) break;
                if (!m->isValid()) {
                    why = QStringLiteral("invalid date-time for %1").arg(c.name);
                    return false;
                }
                out.resize(8);
                put_double(reinterpret_cast<uint8_t*>(out.data()), to_day_count(*m));
                return true;
            }
            case ColumnType::Text:
            case ColumnType::Memo: {
                const QString* s = std::get_if<QString>(&data);
                if (!s) break;
                if (c.type == ColumnType::Text && s->size() * 2 > c.length) {
                    why = QStringLiteral("text too long for %1").arg(c.name);
                    return false;
                }
                // A Text column may be compressed at any length it allows, a Memo only up to
                // kMemoCompressibleChars.
                const bool compress =
                    c.compressed && (c.type == ColumnType::Text || s->size() <= kMemoCompressibleChars);
                out = encode_text(*s, compress);
                return true;
            }
            default:
                break;
        }
        why = QStringLiteral("value does not fit column %1").arg(c.name);
        return false;
    }

    // Places a long value in long-value pages and returns its 12-byte header.
    QByteArray place_long_value(Table& t, const QByteArray& bytes) {
        QByteArray header(kMemoHeaderSize, '\0');
        auto* h = reinterpret_cast<uint8_t*>(header.data());
        const int length = int(bytes.size());
        auto page_for = [&](int needed) {
            if (!t.lval_page || !fits(t.lval_page, needed)) {
                // Long-value pages stay out of the table's map: readers take
                // every page of that map for a page of rows.
                t.lval_page = new_lval_page();
            }
            return t.lval_page;
        };
        // A value that fits one page is stored as a single row, and the flag in the length word
        // tells readers that no chain pointer heads it.
        if (length <= kMaxRowSize) {
            const uint32_t pg = page_for(length);
            const int row = add_row(pg, reinterpret_cast<const uint8_t*>(bytes.constData()), length);
            put32(h, uint32_t(length) | kMemoSinglePage);
            put32(h + 4, row_pointer(pg, row));
            return header;
        }
        // A chain of chunks, each headed by the pointer to the next.
        struct Chunk {
            uint32_t page;
            int row;
            int from;
            int size;
        };
        std::vector<Chunk> chunks;
        for (int from = 0; from < length;) {
            // Asks for room for the pointer and one byte of data, so that the loop advances on
            // each turn. A page with 100 free bytes takes 94 of the value: 2 go to the row offset
            // and 4 to the pointer.
            uint32_t pg = page_for(kLvalChunkOverhead + 1);
            const int room = std::min(free_bytes(pg) - 2 - kLvalChunkOverhead, length - from);
            const int size = std::max(1, room);
            QByteArray chunk(kLvalChunkOverhead + size, '\0');
            std::memcpy(chunk.data() + kLvalChunkOverhead, bytes.constData() + from, size_t(size));
            const int row = add_row(pg, reinterpret_cast<const uint8_t*>(chunk.constData()), int(chunk.size()));
            chunks.push_back({pg, row, from, size});
            from += size;
        }
        // A chunk's successor has no address until it has been placed, so the pointers are filled
        // in now. The last chunk keeps the zeros it was made with, which end the chain.
        for (size_t i = 0; i + 1 < chunks.size(); ++i) {
            const auto bounds = row_bounds(chunks[i].page, chunks[i].row);
            put32(page(chunks[i].page) + bounds->first, row_pointer(chunks[i + 1].page, chunks[i + 1].row));
        }
        put32(h, uint32_t(length));
        put32(h + 4, row_pointer(chunks[0].page, chunks[0].row));
        return header;
    }

    // Turns the values into bytes, adds up the size, then places long values and assembles the
    // row. values has one entry per column; a null pointer, like a null Value, is stored as NULL.
    // Both checks that can fail come before place_long_value, so a refused row leaves the pages
    // unchanged, and insert relies on that.
    bool build_row(Table& t, const std::vector<const Value*>& values, QByteArray& row) {
        const int n = int(t.columns.size());
        std::vector<QByteArray> encoded(static_cast<size_t>(n));
        QString why;
        for (int i = 0; i < n; ++i) {
            const Value* v = values[size_t(i)];
            if (v && !v->is_null() && !encode_value(t.columns[size_t(i)], *v, encoded[size_t(i)], why))
                return fail(why);
        }
        // Long values go inline when short, else to long-value pages.
        std::vector<bool> inline_long(size_t(n), false);
        // Column count, fixed area, variable part (end offset, one offset per slot, slot count)
        // and null mask. With 2 fixed bytes, two variable values of 3 and 4 bytes and up to 8
        // columns this is 2 + 2 + 8 + 1 = 13, and 20 once the values are added.
        int size = 2 + t.fixed_area + (t.var_count > 0 ? 2 + 2 * t.var_count + 2 : 0) + (n + 7) / 8;
        for (int i = 0; i < n; ++i) {
            const Column& c = t.columns[size_t(i)];
            if (c.var_index < 0 || !values[size_t(i)] || values[size_t(i)]->is_null()) continue;
            if (is_long_value(c.type)) {
                inline_long[size_t(i)] = encoded[size_t(i)].size() <= kMemoInlineMax;
                size += kMemoHeaderSize + (inline_long[size_t(i)] ? int(encoded[size_t(i)].size()) : 0);
            } else {
                size += int(encoded[size_t(i)].size());
            }
        }
        // A long value stored outside the row counts only as its header, so a Memo far longer than
        // a page can pass.
        if (size > kMaxRowSize) return fail("row too large for " + t.name);
        for (int i = 0; i < n; ++i) {
            const Column& c = t.columns[size_t(i)];
            if (!is_long_value(c.type) || !values[size_t(i)] || values[size_t(i)]->is_null()) continue;
            if (inline_long[size_t(i)]) {
                QByteArray header(kMemoHeaderSize, '\0');
                put32(reinterpret_cast<uint8_t*>(header.data()), uint32_t(encoded[size_t(i)].size()) | kMemoInline);
                encoded[size_t(i)].prepend(header);
            } else {
                encoded[size_t(i)] = place_long_value(t, encoded[size_t(i)]);
            }
        }

        row = QByteArray(2 + t.fixed_area, '\0');
        auto* b = reinterpret_cast<uint8_t*>(row.data());
        put16(b, uint16_t(n));
        std::vector<const Column*> var_columns(size_t(t.var_count), nullptr);
        QByteArray mask((n + 7) / 8, '\0');
        for (int i = 0; i < n; ++i) {
            const Column& c = t.columns[size_t(i)];
            const bool present = values[size_t(i)] && !values[size_t(i)]->is_null();
            // A set bit means that a value is present: column 9 is bit 1 of byte 1.
            if (present) mask[c.number / 8] = char(uint8_t(mask[c.number / 8]) | (1u << (c.number % 8)));
            if (c.var_index >= 0)
                var_columns[size_t(c.var_index)] = &c;
            else if (present)
                std::memcpy(b + 2 + c.fixed_offset, encoded[size_t(i)].constData(), size_t(encoded[size_t(i)].size()));
        }
        if (t.var_count > 0) {
            std::vector<uint16_t> offsets;
            for (const Column* c : var_columns) {
                // A null value adds an offset but no bytes, so its slot starts and ends at the
                // same place; the mask is what tells it from an empty value.
                offsets.push_back(uint16_t(row.size()));
                if (c) row.append(encoded[size_t(c->number)]);
            }
            uint8_t word[2];
            put16(word, uint16_t(row.size()));  // end of the variable data
            row.append(reinterpret_cast<const char*>(word), 2);
            // Offsets are stored backwards, so that read_value can find slot 0 at a known distance
            // from the end of the row. For values of 3 and 4 bytes after 2 fixed bytes, the words
            // are 11, 7, 4 and then the count 2.
            for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) {
                put16(word, *it);
                row.append(reinterpret_cast<const char*>(word), 2);
            }
            put16(word, uint16_t(t.var_count));
            row.append(reinterpret_cast<const char*>(word), 2);
        }
        row.append(mask);
        return true;
    }

    bool store_row(Table& t, const QByteArray& row) {
        // Only the current data page is tried; when the row does not fit, the table moves on to a
        // new page and the room left on the old one stays unused.
        if (!t.data_page || !fits(t.data_page, int(row.size()))) {
            t.data_page = new_data_page(t.tdef_page);
            // Readers find the table's rows through this map, so a page absent from it would hide
            // its rows.
            mark(t.owned, t.data_page);
        }
        add_row(t.data_page, reinterpret_cast<const uint8_t*>(row.constData()), int(row.size()));
        ++t.row_count;
        put32(page(t.tdef_page) + kTdefRowCount, t.row_count);
        point_free_space(t);
        return true;
    }

    bool insert_row(Table& t, const QStringList& columns, const std::vector<Value>& values) {
        if (columns.size() != qsizetype(values.size())) return fail("column and value counts differ");
        // Lines the given values up with the table's columns; columns not named keep a null
        // pointer and become NULL.
        std::vector<const Value*> by_column(t.columns.size(), nullptr);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const auto it = t.column_index.constFind(key_of(columns[i]));
            if (it == t.column_index.constEnd())
                return fail(QStringLiteral("no column %1 in %2").arg(columns[i], t.name));
            const size_t at = size_t(*it);
            if (by_column[at]) return fail("column named twice: " + columns[i]);
            by_column[at] = &values[size_t(i)];
        }
        QByteArray row;
        if (!build_row(t, by_column, row)) return false;
        return store_row(t, row);
    }

    // Encodes the changed maps; a map that grows may take a usage map page,
    // which the global map then records.
    bool settle_maps() {
        for (Table& t : tables) {
            if (!encode(t.owned) || !encode(t.free_space)) return false;
        }
        // The global map has to come last, or pages allocated for the tables' maps would be absent
        // from it.
        return encode(global);
    }

    bool write_dirty() {
        for (uint32_t n : dirty) {
            if (!file.seek(qint64(n) * kPageSize) ||
                file.write(reinterpret_cast<const char*>(pages[n].data()), kPageSize) != kPageSize) {
                dirty.clear();
                // Some pages of the change may be on disk and others not, while memory holds all
                // of them; further rows would build on that mixture.
                broken = true;
                return fail("cannot write " + file.fileName() + ": " + file.errorString());
            }
        }
        dirty.clear();
        if (!file.flush()) {
            broken = true;
            return fail("cannot write " + file.fileName());
        }
        return true;
    }

    // --- database page --------------------------------------------------------

    static void mask_password(uint8_t* plain_header, const uint8_t* created) {
        // XORs the password field with the whole part of the creation day count, its four bytes
        // repeated: byte 5 of the field uses mask[1]. XOR undoes itself, so the same function
        // masks and unmasks, provided that the creation time is in plain form both times.
        const int32_t stamp = int32_t(get_double(created));
        uint8_t mask[4];
        put32(mask, uint32_t(stamp));
        for (int i = 0; i < kHeaderPasswordBytes; ++i) plain_header[kHeaderPassword + i] ^= mask[i % 4];
    }

    // The order of the last steps is fixed: the password mask needs the creation time, and rc4
    // then covers the part of the header that check_database_page decodes first. The caller has to
    // keep the password within kMaxPasswordChars, as create does.
    void write_database_page(const QString& password) {
        uint8_t* p = page(0);
        std::memset(p, 0, kPageSize);
        p[0] = kDatabasePage;
        p[1] = 0x01;
        std::memcpy(p + 4, kEngineName, sizeof kEngineName);
        p[0x14] = kVersionJet4;
        put16(p + kHeaderCodePage, 1252);
        put32(p + kHeaderDatabaseKey, 0);
        put32(p + kHeaderSortOrder, kGeneralSortOrder);
        put_double(p + kHeaderCreated, to_day_count(QDateTime::currentDateTime()));
        const QByteArray secret = encode_text(password, false);
        std::memcpy(p + kHeaderPassword, secret.constData(), size_t(secret.size()));
        mask_password(p, p + kHeaderCreated);
        rc4(kHeaderKey, 4, p + kHeaderMaskedFrom, kHeaderMaskedLength);
    }

    bool check_database_page(const QString& password) {
        const uint8_t* raw = page_view(0);
        if (raw[0] != kDatabasePage || std::memcmp(raw + 4, kEngineName, sizeof kEngineName - 1) != 0 ||
            raw[0x14] != kVersionJet4)
            return fail("not an Access 2000 database");
        // Decoded in a copy, so that the page in memory stays as the file holds it.
        Page plain = pages[0];
        rc4(kHeaderKey, 4, plain.data() + kHeaderMaskedFrom, kHeaderMaskedLength);
        if (get32(plain.data() + kHeaderDatabaseKey) != 0) return fail("encrypted databases are not supported");
        mask_password(plain.data(), plain.data() + kHeaderCreated);
        QString stored = decode_text(plain.data() + kHeaderPassword, kHeaderPasswordBytes);
        // The unused rest of the field unmasks to zeros, so the stored password ends at the first
        // NUL. create refuses a password containing one, since it would come back shortened.
        const qsizetype end = stored.indexOf(QChar(u'\0'));
        if (end >= 0) stored.truncate(end);
        if (stored != password) return fail("wrong database password");
        return true;
    }

    // --- catalog ------------------------------------------------------------

    static std::vector<TableDefinition> system_tables() {
        using T = ColumnType;
        // The catalog has to come first: create puts the first entry on kCatalogPage. read_catalog
        // finds Id, Name and Type by exactly these spellings.
        return {
            {"MSysObjects",
             {{"Id", T::LongInteger},
              {"ParentId", T::LongInteger},
              {"Name", T::Text},
              {"Type", T::Integer},
              {"DateCreate", T::DateTime},
              {"DateUpdate", T::DateTime},
              {"Owner", T::Binary},
              {"Flags", T::LongInteger},
              {"Database", T::Memo},
              {"Connect", T::Memo},
              {"ForeignName", T::Text},
              {"RmtInfoShort", T::Binary},
              {"RmtInfoLong", T::LongBinary},
              {"Lv", T::LongBinary},
              {"LvProp", T::LongBinary},
              {"LvModule", T::LongBinary},
              {"LvExtra", T::LongBinary}}},
            {"MSysACEs",
             {{"ACM", T::LongInteger}, {"FInheritable", T::Boolean}, {"ObjectId", T::LongInteger}, {"SID", T::Binary}}},
            {"MSysQueries",
             {{"Attribute", T::Integer},
              {"Expression", T::Memo},
              {"Flag", T::Integer},
              {"LvExtra", T::LongBinary},
              {"Name1", T::Text},
              {"Name2", T::Text},
              {"ObjectId", T::LongInteger},
              {"Order", T::Binary}}},
            {"MSysRelationships",
             {{"ccolumn", T::LongInteger},
              {"grbit", T::LongInteger},
              {"icolumn", T::LongInteger},
              {"szColumn", T::Text},
              {"szObject", T::Text},
              {"szReferencedColumn", T::Text},
              {"szReferencedObject", T::Text},
              {"szRelationship", T::Text}}},
        };
    }

    // Writes to tables[0], so the catalog must have been added first. The columns not listed here
    // are stored as NULL.
    bool add_catalog_entry(const QString& name, qint64 id, qint64 parent, int type, qint64 flags,
                           const QDateTime& now) {
        return insert_row(tables[0], {"Id", "ParentId", "Name", "Type", "DateCreate", "DateUpdate", "Flags"},
                          {Value(id), Value(parent), Value(name), Value(type), Value(now), Value(now), Value(flags)});
    }

    // Reads a column of a catalog row: whole numbers and texts only.
    Value read_value(const Table& t, const uint8_t* row, int size, const Column& c) const {
        if (size < 2) return {};
        const int n = get16(row);
        const int mask_size = (n + 7) / 8;
        // A row states its own column count, so a column numbered beyond it reads as absent.
        if (c.number >= n || size < mask_size + 2) return {};
        const uint8_t* mask = row + size - mask_size;
        if (!(mask[c.number / 8] & (1u << (c.number % 8)))) return {};
        if (c.var_index < 0) {
            const uint8_t* at = row + 2 + c.fixed_offset;
            if (2 + c.fixed_offset + fixed_size(c.type) > size) return {};
            if (c.type == ColumnType::LongInteger) return Value(qint64(int32_t(get32(at))));
            if (c.type == ColumnType::Integer) return Value(qint64(int16_t(get16(at))));
            return {};
        }
        const int var_count = get16(row + size - mask_size - 2);
        if (c.var_index >= var_count || t.var_count == 0) return {};
        // Slot 0 lies next to the slot count and higher slots lie before it. In a 20-byte row with
        // a 1-byte mask and 2 slots, slot 0 is at 15, slot 1 at 13 and the end offset at 11, so
        // the end of a value is read as the start of the next slot.
        auto slot = [&](int i) { return get16(row + size - mask_size - 4 - 2 * i); };  // i == var_count: end
        const int from = slot(c.var_index);
        const int to = slot(c.var_index + 1);
        if (from > to || to > size || c.type != ColumnType::Text) return {};
        return Value(decode_text(row + from, to - from));
    }

    bool read_catalog() {
        Table catalog;
        if (!parse_definition(kCatalogPage, "MSysObjects", catalog)) return false;
        auto column = [&](const char* name) -> const Column* {
            for (const Column& c : catalog.columns)
                if (c.name == QLatin1String(name)) return &c;
            return nullptr;
        };
        const Column* id = column("Id");
        const Column* name = column("Name");
        const Column* type = column("Type");
        if (!id || !name || !type) return fail("damaged system catalog");
        struct Entry {
            QString name;
            uint32_t page;
        };
        std::vector<Entry> entries;
        for (uint32_t pg : catalog.owned.pages) {
            const uint8_t* p = page_view(pg);
            if (p[0] != kDataPage || get32(p + 4) != kCatalogPage) continue;
            for (int r = 0; r < row_count_of(pg); ++r) {
                const auto bounds = row_bounds(pg, r);
                if (!bounds) continue;
                const uint8_t* row = p + bounds->first;
                const int size = bounds->second - bounds->first;
                const Value v_type = read_value(catalog, row, size, *type);
                const Value v_id = read_value(catalog, row, size, *id);
                const Value v_name = read_value(catalog, row, size, *name);
                const qint64* ty = std::get_if<qint64>(&v_type.data());
                const qint64* ident = std::get_if<qint64>(&v_id.data());
                const QString* nm = std::get_if<QString>(&v_name.data());
                // The catalog lists itself as well; it is left out because it has been parsed
                // above. A table's id is the page of its definition, taken from the low 24 bits.
                if (ty && *ty == kObjectTable && ident && nm && *ident != kCatalogPage)
                    entries.push_back({*nm, uint32_t(*ident) & 0x00FFFFFF});
            }
        }
        tables.push_back(std::move(catalog));
        by_name.insert(key_of("MSysObjects"), 0);
        // Definition pages are handed out in order of creation, so this brings back the order in
        // which create received the tables.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.page < b.page; });
        for (const Entry& e : entries) {
            Table t;
            if (!parse_definition(e.page, e.name, t)) return false;
            tables.push_back(std::move(t));
            by_name.insert(key_of(e.name), int(tables.size() - 1));
        }
        return true;
    }

    // Drops the image and closes the file without writing anything. error stays, so the reason for
    // a failure can still be asked for.
    void reset() {
        if (file.isOpen()) file.close();
        pages.clear();
        dirty.clear();
        tables.clear();
        by_name.clear();
        global = UsageMap();
        map_row_pages.clear();
        open = false;
        broken = false;
    }
};

Database::Database() : d(std::make_unique<Impl>()) {}
Database::~Database() {
    close();
}

// Whatever was open before is dropped first. The image is built in the order of header and global
// map, system tables, given tables, catalog rows, usage maps; an error in any of these leaves an
// existing file at path as it was.
bool Database::create(const QString& path, const QString& password, const std::vector<TableDefinition>& tables) {
    d->reset();
    d->error.clear();
    if (password.isEmpty() || password.size() > kMaxPasswordChars)
        return d->fail(QStringLiteral("the database password must have 1 to %1 characters").arg(kMaxPasswordChars));
    for (QChar c : password)
        if (c.unicode() == 0) return d->fail("the database password must not contain NUL");

    // Page 0 is the header, page 1 holds usage map rows and page 2 the catalog's definition;
    // allocate_page hands out numbers from 3 on.
    d->pages.resize(3);
    for (Page& p : d->pages) p.fill(0);
    for (uint32_t n = 0; n < 3; ++n) d->dirty.insert(n);
    d->write_database_page(password);
    d->global = d->new_map();   // page 1, row 0
    d->global.indirect = true;  // the global map covers the whole file through usage map pages
    // These pages were not made by allocate_page, so they have to be marked here.
    for (uint32_t n = 0; n < 3; ++n) d->mark(d->global, n);

    const auto system = Impl::system_tables();
    bool ok = d->add_table(system[0], true, kCatalogPage);
    for (size_t i = 1; ok && i < system.size(); ++i) ok = d->add_table(system[i], true, std::nullopt);
    for (size_t i = 0; ok && i < tables.size(); ++i) {
        if (tables[i].name.startsWith("MSys", Qt::CaseInsensitive))
            ok = d->fail("reserved table name: " + tables[i].name);
        else
            ok = d->add_table(tables[i], false, std::nullopt);
    }
    const QDateTime now = QDateTime::currentDateTime();
    ok = ok &&
         d->add_catalog_entry("Tables", kTablesContainer, kContainerRoot, kObjectContainer, kSystemObjectFlags, now) &&
         d->add_catalog_entry("Databases", kDatabasesContainer, kContainerRoot, kObjectContainer, kSystemObjectFlags,
                              now) &&
         d->add_catalog_entry("Relationships", kRelationshipsContainer, kContainerRoot, kObjectContainer,
                              kSystemObjectFlags, now);
    // Runs after all tables exist, since a row needs the page of the definition. The first entry
    // describes the catalog itself.
    for (size_t i = 0; ok && i < d->tables.size(); ++i) {
        const Table& t = d->tables[i];
        ok = d->add_catalog_entry(t.name, t.tdef_page, kTablesContainer, kObjectTable,
                                  t.system ? kSystemObjectFlags : 0, now);
    }
    // Follows the catalog rows, because those may take new data pages that the maps have to show.
    ok = ok && d->settle_maps();
    if (!ok) {
        const QString why = d->error;
        d->reset();
        d->error = why;
        return false;
    }
    d->file.setFileName(path);
    // Opening truncates, so earlier contents are lost from here on, also if the write below fails.
    if (!d->file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
        const QString why = "cannot create " + path + ": " + d->file.errorString();
        d->reset();
        return d->fail(why);
    }
    if (!d->write_dirty()) {
        const QString why = d->error;
        d->reset();
        return d->fail(why);
    }
    d->open = true;
    return true;
}

bool Database::connect(const QString& path, const QString& password) {
    d->reset();
    d->error.clear();
    d->file.setFileName(path);
    if (!d->file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return d->fail("cannot open " + path + ": " + d->file.errorString());
    const QByteArray all = d->file.readAll();
    auto give_up = [&] {
        const QString why = d->error;
        d->reset();
        d->error = why;
        return false;
    };
    // A file consists of whole pages, and the header, map and catalog pages are the least it can
    // have.
    if (all.size() < 3 * kPageSize || all.size() % kPageSize != 0) {
        d->fail("not an Access 2000 database");
        return give_up();
    }
    d->pages.resize(size_t(all.size() / kPageSize));
    for (size_t n = 0; n < d->pages.size(); ++n)
        std::memcpy(d->pages[n].data(), all.constData() + n * kPageSize, kPageSize);
    if (!d->check_database_page(password)) return give_up();

    d->global.row_page = kMapRowsPage;
    d->global.row = 0;
    d->global.pages = d->decode(d->global);
    d->global.indirect = true;
    // Every page in the file counts as used. They are inserted directly instead of through mark,
    // so that opening alone does not make the map dirty; an insert that allocates a page does, and
    // the full set is then written.
    for (uint32_t n = 0; n < d->pages.size(); ++n) d->global.pages.insert(n);
    if (!d->read_catalog()) return give_up();
    d->dirty.clear();
    d->open = true;
    return true;
}

bool Database::insert(const QString& table, const QStringList& columns, const std::vector<Value>& values) {
    d->error.clear();
    if (!d->open) return d->fail("the database is not open");
    if (d->broken) return d->fail("an earlier write failed; the database is closed for changes");
    const auto it = d->by_name.constFind(key_of(table));
    // System tables are answered as if absent, so the catalog cannot be changed through insert.
    if (it == d->by_name.constEnd() || d->tables[size_t(*it)].system) return d->fail("no table " + table);
    Table& t = d->tables[size_t(*it)];
    if (!d->insert_row(t, columns, values)) {
        d->dirty.clear();  // nothing was changed: the checks come before any page is touched
        return false;
    }
    return d->settle_maps() && d->write_dirty();
}

// Nothing is left to write, since insert has written its pages before returning.
void Database::close() {
    if (d->file.isOpen()) d->file.close();
    const QString why = d->error;
    d->reset();
    d->error = why;
}

bool Database::is_open() const {
    return d->open;
}

// create, connect and insert clear the message when they begin, so it is empty after one that
// succeeded.
QString Database::error() const {
    return d->error;
}

QStringList Database::table_names() const {
    QStringList out;
    for (const Table& t : d->tables)
        if (!t.system) out << t.name;
    return out;
}

}  // namespace jet

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <cstring>

// Byte-level facts of the Jet 4 file format shared by the writer and its
// reading of its own files.
namespace jet::format {

inline constexpr int kPageSize = 4096;

// Page types (first byte of a page).
inline constexpr uint8_t kDatabasePage = 0x00;
inline constexpr uint8_t kDataPage = 0x01;
inline constexpr uint8_t kTableDefinitionPage = 0x02;
inline constexpr uint8_t kUsageMapPage = 0x05;

// Data page header: type, 1, free space (2), owning table page or "LVAL" (4),
// write stamp (4), row count (2), then one 2-byte row offset per row.
inline constexpr int kDataRowCount = 12;
inline constexpr int kDataRowOffsets = 14;
inline constexpr int kMaxRowsPerPage = 255;  // a row pointer keeps its row in one byte
inline constexpr uint16_t kRowOffsetMask = 0x1FFF;
inline constexpr uint16_t kRowDeleted = 0x8000;
inline constexpr uint16_t kRowOverflow = 0x4000;

// Usage map rows: a type byte, then either a start page and a bitmap (type 0)
// or pointers to usage map pages (type 1), each covering this many pages.
inline constexpr int kUsageMapRowSize = 64;
inline constexpr int kInlineMapPages = (kUsageMapRowSize - 5) * 8;
inline constexpr int kPagesPerMapPage = (kPageSize - 4) * 8;
inline constexpr int kMapPagePointers = (kUsageMapRowSize - 1) / 4;

// Table definition offsets.
inline constexpr int kTdefLength = 8;
inline constexpr int kTdefRowCount = 16;
inline constexpr int kTdefTableType = 40;
inline constexpr int kTdefMaxColumns = 41;
inline constexpr int kTdefVarColumns = 43;
inline constexpr int kTdefColumns = 45;
inline constexpr int kTdefLogicalIndexes = 47;
inline constexpr int kTdefRealIndexes = 51;
inline constexpr int kTdefOwnedPages = 55;
inline constexpr int kTdefFreePages = 59;
inline constexpr int kTdefColumnBlocks = 63;
inline constexpr int kColumnBlockSize = 25;
inline constexpr uint32_t kStructureTag = 1625;
inline constexpr uint8_t kUserTable = 0x4E;
inline constexpr uint8_t kSystemTable = 0x53;

// Column blocks.
inline constexpr uint8_t kColumnFixed = 0x01;
inline constexpr uint8_t kColumnUpdatable = 0x02;
inline constexpr uint8_t kColumnCompressedUnicode = 0x01;  // in the second flag byte
inline constexpr uint16_t kGeneralSortOrder = 0x0409;

// Memo field header bits (top two bits of its 32-bit length).
inline constexpr uint32_t kMemoInline = 0x80000000u;
inline constexpr uint32_t kMemoSinglePage = 0x40000000u;
inline constexpr int kMemoHeaderSize = 12;
inline constexpr int kMemoInlineMax = 64;
inline constexpr int kMemoCompressibleChars = 1024;

// Database definition page.
inline constexpr int kHeaderMaskedFrom = 0x18;
inline constexpr int kHeaderMaskedLength = 128;
inline constexpr int kHeaderCodePage = 0x3C;
inline constexpr int kHeaderDatabaseKey = 0x3E;
inline constexpr int kHeaderPassword = 0x42;
inline constexpr int kHeaderPasswordBytes = 40;
inline constexpr int kHeaderSortOrder = 0x6E;
inline constexpr int kHeaderCreated = 0x72;
inline constexpr uint8_t kVersionJet4 = 0x01;
inline constexpr char kEngineName[] = "Standard Jet DB";

inline void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void put_double(uint8_t* p, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(bits >> (8 * i));
}
inline uint16_t get16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline double get_double(const uint8_t* p) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t(p[i]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// A row pointer: page in the upper three bytes, row in the low byte.
inline uint32_t row_pointer(uint32_t page, int row) {
    return (page << 8) | uint32_t(row);
}

// RC4 over data in place (the database page's masked block uses it).
void rc4(const uint8_t* key, int key_length, uint8_t* data, int length);

// The key that masks the database page's block.
inline constexpr uint8_t kHeaderKey[4] = {0xC7, 0xDA, 0x39, 0x6B};

// Text as Jet 4 stores it: little-endian UCS-2, or, when allowed and shorter,
// the compressed form (0xFF 0xFE, then runs of one-byte characters and of
// two-byte characters separated by 0x00 switches).
QByteArray encode_text(const QString& text, bool allow_compressed);
QString decode_text(const uint8_t* data, int length);

// A date-time as Jet's day count: days since 1899-12-30 plus the fraction of
// the day; before that day the fraction counts away from zero.
double to_day_count(const QDateTime& moment);

}  // namespace jet::format

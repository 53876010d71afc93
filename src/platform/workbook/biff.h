#pragma once

// BIFF8 records of an Excel 97 workbook stream: parsing a stream into its
// substreams, reading the cells of a worksheet, and writing a stream back.
// Internal to the workbook library (and its fuzz target); callers use
// workbook.h.

#include "platform/workbook/workbook.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace workbook::biff {

// Record types used here.
enum : uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kCodepage = 0x0042,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kDefColWidth = 0x0055,
    kColInfo = 0x007D,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kDbCell = 0x00D7,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kExtSst = 0x00FF,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRow = 0x0208,
    kIndex = 0x020B,
    kArray = 0x0221,
    kDefaultRowHeight = 0x0225,
    kTable = 0x0236,
    kWindow2 = 0x023E,
    kRk = 0x027E,
    kStyle = 0x0293,
    kFont = 0x0031,
    kXf = 0x00E0,
    kSharedFormula = 0x04BC,
    kBof = 0x0809,
};

// Longest record body BIFF8 allows; longer data goes on in CONTINUE records.
constexpr int kMaxRecordData = 8224;
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxCellText = 32767;

// The file is damaged: a length, offset or index points outside its data.
struct Broken : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The stream is readable but is not an Excel 97 (BIFF8) workbook.
struct NotBiff8 : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Record {
    uint16_t type = 0;
    QByteArray data;
};

// One shared string with its formatting runs and phonetic block kept as they
// were read, so a rewritten table keeps them.
struct SharedString {
    QString text;
    QByteArray runs;
    QByteArray phonetic;
};

struct Substream {
    QString name;       // the sheet's name from its BOUNDSHEET record
    int boundsheet = 0; // index of that record among the globals
    std::vector<Record> records;  // BOF to its EOF, nested substreams included
};

struct Stream {
    std::vector<Record> globals;  // verbatim, SST, its CONTINUEs and EXTSST removed
    int sst_position = -1;        // where the shared strings stood among the globals
    uint32_t sst_references = 0;
    std::vector<SharedString> strings;
    int xf_count = 0;
    std::vector<Substream> sheets;  // in BOUNDSHEET order
};

// Throws Broken or NotBiff8.
Stream parse_stream(const QByteArray& bytes);

struct PlacedCell {
    uint16_t row = 0;
    uint16_t column = 0;
    Cell cell;
};

// The cells of a worksheet substream in record order (a later record for the
// same place wins when the caller keeps the last one). Blank cells come as
// Empty cells. Throws Broken.
std::vector<PlacedCell> read_cells(const Substream& sheet, const std::vector<SharedString>& strings);

// The whole workbook stream: globals with fresh shared strings and sheet
// offsets, then every sheet. Pads to the 4096 bytes below which a compound
// file would keep the stream in its small-block area.
QByteArray serialize(const Stream& stream);

// Little-endian record body builder.
class Writer {
public:
    Writer& u8(unsigned v);
    Writer& u16(unsigned v);
    Writer& u32(uint32_t v);
    Writer& f64(double v);
    Writer& bytes(const QByteArray& b);
    Writer& zeros(int n);
    // 8-bit length, flags, UTF-16 characters (sheet and font names).
    Writer& short_unicode(const QString& s);
    QByteArray data;
};

Record record(uint16_t type, const QByteArray& data);

// A ROW record for one row of cells columns first..last.
Record row_record(int row, int first_column, int last_column, int height_twips);
Record number_record(int row, int column, int xf, double value);
Record label_sst_record(int row, int column, int xf, uint32_t string_index);

// Little-endian reads with bounds checks (throw Broken).
uint16_t get_u16(const QByteArray& b, int at);
uint32_t get_u32(const QByteArray& b, int at);

}  // namespace workbook::biff

/*
 * Checks that .xls workbooks are written, extended and read correctly, and that damaged ones end
 * in an error. Files come from three sources: the layer's own write_workbook, xlwt, and records
 * put together by hand and wrapped in a compound file. The usual path is open, append_row, close,
 * and then a second reading with xlrd, whose view of the cells serves as the independent answer.
 * The file is compared after close or after the Workbook is gone, not while it is open. The last
 * tests feed in cut and altered bytes and run two workbooks on two threads.
 */
#include "platform/workbook/biff.h"
#include "platform/workbook/ole.h"
#include "platform/workbook/workbook.h"
#include "xlrd_json.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <thread>

using workbook::Cell;
using workbook::Value;
using workbook::Workbook;
using Kind = workbook::Cell::Kind;
namespace biff = workbook::biff;

namespace {

// A file that can't be opened gives the same empty array as an empty file, so callers that depend
// on the content check it themselves.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

workbook::WorkbookLayout layout_with(const QStringList& header) {
    workbook::WorkbookLayout l;
    l.font = {QStringLiteral("宋体"), 240, 134, 8};
    l.row_height_twips = 285;
    l.sheets = {{QStringLiteral("Sheet1"), header, {{0, 5.125}, {1, 20.5}}},
                {QStringLiteral("Sheet2"), {}, {}},
                {QStringLiteral("Sheet3"), {}, {}}};
    return l;
}

// xlrd's view of one cell as our kinds: text, number (booleans as 1/0), empty.
Cell xlrd_cell(const QJsonArray& c) {
    // These are xlrd's type codes: 1 text, 2 number, 4 boolean. Blank and error cells fall to the
    // default and compare equal to no cell at all.
    switch (c[0].toInt()) {
    case 1: return Cell::of_text(c[1].toString());
    case 2: case 4: return Cell::of_number(c[1].toDouble());
    default: return Cell{};
    }
}

// Every cell below the header as xlrd reads it equals what the layer reads.
void expect_same_as_xlrd(const workbook::Table& table, const QJsonObject& sheet) {
    QJsonArray rows = sheet["cells"].toArray();
    ASSERT_FALSE(rows.isEmpty());
    QJsonArray header = rows[0].toArray();
    ASSERT_EQ(table.header().size(), header.size());
    for (int c = 0; c < header.size(); ++c) EXPECT_EQ(table.header()[c], header[c].toArray()[1].toString());
    ASSERT_EQ(table.row_count(), rows.size() - 1);
    // The table counts its rows without the header, so row r of the sheet is row r - 1 of the
    // table.
    for (int r = 1; r < rows.size(); ++r) {
        QJsonArray row = rows[r].toArray();
        for (int c = 0; c < row.size(); ++c)
            EXPECT_EQ(table.cell(r - 1, c), xlrd_cell(row[c].toArray())) << "row " << r << " column " << c;
    }
}

// Sheet i of xlrd's report; a failure (and an empty sheet) when xlrd refused the file.
QJsonObject xlrd_sheet(const QJsonObject& book, int i) {
    QJsonArray sheets = book.value("sheets").toArray();
    if (i >= sheets.size()) {
        // ADD_FAILURE marks the test as failed but lets it run on, which is why an empty object is
        // returned for the caller to work with.
        ADD_FAILURE() << "xlrd: " << qPrintable(book.value("error").toString());
        return {};
    }
    return sheets[i].toObject();
}

// A workbook stream from hand-written records: globals (with the given
// shared-string records) and one sheet "Sheet1" with the given cell records.
QByteArray rec(uint16_t type, const QByteArray& data) {
    // A record is a two-byte type, a two-byte length and then the data, so its data begins 4 bytes
    // after its start. Several offsets in the tests below count on this.
    biff::Writer w;
    w.u16(type).u16(data.size()).bytes(data);
    return w.data;
}

// Version 0x0600 is BIFF8; kind 0x0005 opens the globals and 0x0010 a worksheet. With 16 bytes of
// data the whole record takes 20 bytes.
QByteArray bof(unsigned kind) {
    return rec(biff::kBof, biff::Writer().u16(0x0600).u16(kind).u16(0).u16(0).u32(0).u32(6).data);
}

QByteArray handmade_stream(const QByteArray& sst, const QByteArray& cells) {
    // One font and one cell format (0), which every cell uses.
    QByteArray g = bof(0x0005) +
                   rec(biff::kFont, biff::Writer().u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0)
                                        .short_unicode("Arial").data) +
                   rec(biff::kXf, biff::Writer().u16(0).u16(0).u16(1).u8(0x20).u8(0).u8(0).u8(0).u32(0).u32(0)
                                      .u16(0x20C0).data) +
                   sst;
    // The sheet's offset is the first field of the BOUNDSHEET record, 4 bytes in, after the type
    // and length. Its place is noted now because the value isn't known until the globals are
    // complete.
    qsizetype at = g.size() + 4;
    g += rec(biff::kBoundSheet, biff::Writer().u32(0).u8(0).u8(0).short_unicode("Sheet1").data);
    g += rec(biff::kEof, {});
    biff::Writer offset;
    // The globals end here and the sheet's BOF follows at once, so their length is the sheet's
    // offset. A record added to the globals after this point would make the offset wrong.
    offset.u32(static_cast<uint32_t>(g.size()));
    g.replace(at, 4, offset.data);
    return g + bof(0x0010) + cells + rec(biff::kEof, {});
}

QByteArray wrap(const QByteArray& stream) {
    QString err;
    auto file = workbook::ole::build_file(stream, {}, &err);
    // A failed build is reported here and gives an empty array, so the test goes on with bytes
    // that are no workbook.
    EXPECT_TRUE(file) << qPrintable(err);
    return file.value_or(QByteArray());
}

// Cell records begin with row, column, format.
biff::Writer cell_head(int row, int column) {
    biff::Writer w;
    w.u16(row).u16(column).u16(0);
    return w;
}

// googletest makes a new fixture for each test, so each gets its own temporary directory, which is
// removed with the fixture. Equal file names in different tests don't clash.
class WorkbookTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QString new_workbook(const QStringList& header, const QString& name = QStringLiteral("book.xls")) {
        QString p = path(name);
        QString err;
        // This has to be EXPECT: ASSERT returns without a value and doesn't compile in a function
        // that returns one.
        EXPECT_TRUE(workbook::write_workbook(p, layout_with(header), &err)) << qPrintable(err);
        return p;
    }
    QTemporaryDir dir;
};

// The position in this list is the column number the tests use: 姓名 is column 2, 分数 column 5.
const QStringList kHeader{"序号", "参赛编号", "姓名", "出生年月", "备注", "分数"};

}  // namespace

TEST_F(WorkbookTest, AppendedRowsReadBackInXlrdWithTheirKinds) {
    QString p = new_workbook(kHeader);
    Workbook book;
    ASSERT_TRUE(book.open(p)) << qPrintable(book.error());
    EXPECT_EQ(book.read_sheet()->header(), kHeader);
    // The type of the value decides the kind of cell, not its look: 1.0 becomes a number, while
    // the long identity number and "0001" are strings and keep all their digits and leading zeros.
    ASSERT_TRUE(book.append_row(kHeader, {1.0, QString("110101200001011234"), QString("张三"), QString("2017-9-1"),
                                          QString("O'Brien \"q\""), QString("0001")}));
    ASSERT_TRUE(book.append_row(kHeader, {2.0, QString("440301199912319876"), QString("李四"), QString(),
                                          std::monostate{}, 95.5}));
    // Values go to columns by name, not by order: the text lands in column 2 and 3.0 in column 0,
    // and the columns not named get no cell.
    ASSERT_TRUE(book.append_row({"姓名", "序号"}, {QString("王'五"), 3.0}));
    ASSERT_TRUE(book.close()) << qPrintable(book.error());

    QJsonObject x = testing_support::read_with_xlrd(p);
    ASSERT_FALSE(x.contains("error")) << qPrintable(x["error"].toString());
    QJsonArray sheets = x["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0].toObject()["name"].toString(), "Sheet1");
    EXPECT_EQ(sheets[1].toObject()["name"].toString(), "Sheet2");
    EXPECT_EQ(sheets[2].toObject()["name"].toString(), "Sheet3");
    EXPECT_TRUE(sheets[0].toObject()["selected"].toBool());
    EXPECT_EQ(sheets[1].toObject()["nrows"].toInt(), 0);
    QJsonObject s = sheets[0].toObject();
    // The header and three appended rows.
    ASSERT_EQ(s["nrows"].toInt(), 4);
    QJsonArray cells = s["cells"].toArray();
    auto at = [&](int r, int c) { return xlrd_cell(cells[r].toArray()[c].toArray()); };
    for (int c = 0; c < kHeader.size(); ++c) EXPECT_EQ(at(0, c), Cell::of_text(kHeader[c]));
    EXPECT_EQ(at(1, 0), Cell::of_number(1));
    EXPECT_EQ(at(1, 1), Cell::of_text("110101200001011234"));
    EXPECT_EQ(at(1, 2), Cell::of_text("张三"));
    EXPECT_EQ(at(1, 3), Cell::of_text("2017-9-1"));
    EXPECT_EQ(at(1, 4), Cell::of_text("O'Brien \"q\""));
    EXPECT_EQ(at(1, 5), Cell::of_text("0001"));
    EXPECT_EQ(at(2, 3), Cell::of_text(""));  // an empty text is still a text cell
    EXPECT_EQ(at(2, 4), Cell{});             // nothing is no cell
    EXPECT_EQ(at(2, 5), Cell::of_number(95.5));
    EXPECT_EQ(at(3, 0), Cell::of_number(3));
    EXPECT_EQ(at(3, 2), Cell::of_text("王'五"));
    EXPECT_EQ(at(3, 1), Cell{});

    QJsonObject widths = s["widths"].toObject();
    EXPECT_EQ(widths["0"].toInt(), 1472);  // 5.125 characters of an 8-pixel digit, padding included
    // Worked out like the first: 20.5 × 8 + 5 = 169 pixels, and 169 / 8 × 256 = 5408. For 5.125
    // characters it is 46 pixels and 1472.
    EXPECT_EQ(widths["1"].toInt(), 5408);
    EXPECT_FALSE(widths.contains("2"));
    EXPECT_EQ(s["defcolwidth"].toInt(), 8);
    EXPECT_EQ(s["default_row_height"].toInt(), 285);
    QJsonArray formats = s["formats"].toArray();
    // Row 0 is the header and row 1 an appended row, so the layout's font has to reach both.
    for (int r : {0, 1}) {
        QJsonObject f = formats[r].toArray()[1].toObject();
        EXPECT_EQ(f["font"].toString(), "宋体");
        EXPECT_EQ(f["height"].toInt(), 240);
        EXPECT_EQ(f["charset"].toInt(), 134);
    }

    // The same Workbook object can open a file again after close. This compares our reading with
    // xlrd's, where the checks above looked at xlrd's alone.
    ASSERT_TRUE(book.open(p));
    expect_same_as_xlrd(*book.read_sheet(), s);
}

// Each case appends a good row, then one that has to be refused as a whole. In the first case 序号
// is a valid name that comes before the unknown one, so a row written value by value would leave
// half of itself behind. The long text has 32768 characters, one more than the 32767 a cell can
// hold.
TEST_F(WorkbookTest, FailedAppendKeepsTheRowsBeforeIt) {
    struct Case {
        const char* what;
        QStringList columns;
        std::vector<Value> values;
    };
    const std::vector<Case> cases{
        {"name not in the header", {"序号", "电话"}, {1.0, QString("1")}},
        {"name given twice", {"姓名", "姓名"}, {QString("a"), QString("b")}},
        {"empty name", {""}, {QString("a")}},
        {"more values than names", {"姓名"}, {QString("a"), QString("b")}},
        {"text longer than a cell", {"姓名"}, {QString(32768, QChar('x'))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString p = new_workbook(kHeader);
        Workbook book;
        ASSERT_TRUE(book.open(p));
        ASSERT_TRUE(book.append_row({"序号", "姓名"}, {1.0, QString("甲")}));
        EXPECT_FALSE(book.append_row(c.columns, c.values));
        ASSERT_TRUE(book.close());
        QJsonObject s = xlrd_sheet(testing_support::read_with_xlrd(p), 0);
        // Two rows are the header and the good one; a third would be a trace of the refused
        // append.
        ASSERT_EQ(s["nrows"].toInt(), 2);
        EXPECT_EQ(xlrd_cell(s["cells"].toArray()[1].toArray()[2].toArray()), Cell::of_text("甲"));
    }
}

TEST_F(WorkbookTest, SheetHoldsNoMoreRowsThanExcel97) {
    QString p = new_workbook({"n"});
    Workbook book;
    ASSERT_TRUE(book.open(p));
    // The header takes one row, so kMaxRows - 1 appends fit and the next has to fail. Number i
    // lands in table row i - 1, which puts the last, kMaxRows - 1, in row kMaxRows - 2.
    for (int i = 1; i < biff::kMaxRows; ++i) ASSERT_TRUE(book.append_row({"n"}, {double(i)})) << i;
    EXPECT_FALSE(book.append_row({"n"}, {0.0}));
    ASSERT_TRUE(book.close());
    ASSERT_TRUE(book.open(p));
    auto t = book.read_sheet();
    ASSERT_EQ(t->row_count(), biff::kMaxRows - 1);
    EXPECT_EQ(t->cell(biff::kMaxRows - 2, "n"), Cell::of_number(biff::kMaxRows - 1));
}

// Appends in two sessions to a file another program wrote, so the second one opens what the first
// one saved. Old rows, their formats and the second sheet must look the same to xlrd as before.
TEST_F(WorkbookTest, ReopenedWorkbookAppendsBelowAndKeepsEverythingElse) {
    QString p = path("xlwt.xls");
    ASSERT_TRUE(testing_support::write_with_xlwt(p));
    QJsonObject before = testing_support::read_with_xlrd(p);
    Workbook book;
    ASSERT_TRUE(book.open(p)) << qPrintable(book.error());
    ASSERT_TRUE(book.append_row({"姓名", "参赛编号", "整数"}, {QString("新'行"), QString("000123"), 42.0}));
    ASSERT_TRUE(book.close()) << qPrintable(book.error());
    ASSERT_TRUE(book.open(p));
    // 9000 two-byte characters make 18000 bytes, and a BIFF8 record holds at most 8224 bytes of
    // data, so the text needs at least three records.
    ASSERT_TRUE(book.append_row({"长文"}, {QString(9000, QChar(0x957F))}));  // runs over CONTINUE records
    ASSERT_TRUE(book.close());

    QJsonObject after = testing_support::read_with_xlrd(p);
    ASSERT_FALSE(after.contains("error")) << qPrintable(after["error"].toString());
    QJsonArray old_cells = xlrd_sheet(before, 0)["cells"].toArray();
    QJsonArray new_cells = xlrd_sheet(after, 0)["cells"].toArray();
    ASSERT_EQ(new_cells.size(), old_cells.size() + 2);
    for (int r = 0; r < old_cells.size(); ++r) ASSERT_EQ(new_cells[r], old_cells[r]) << "row " << r;
    EXPECT_EQ(xlrd_sheet(after, 0)["formats"].toArray()[1], xlrd_sheet(before, 0)["formats"].toArray()[1]);
    EXPECT_EQ(xlrd_sheet(after, 1), xlrd_sheet(before, 1));  // Sheet2 moved, unchanged
    // The old row count is also the index of the first new row; the second session's row is n + 1.
    // Columns follow the header of the xlwt file, where 参赛编号 is 0, 姓名 1, 整数 2 and 长文 8.
    int n = old_cells.size();
    EXPECT_EQ(xlrd_cell(new_cells[n][1].toArray()), Cell::of_text("新'行"));
    EXPECT_EQ(xlrd_cell(new_cells[n][0].toArray()), Cell::of_text("000123"));
    EXPECT_EQ(xlrd_cell(new_cells[n][2].toArray()), Cell::of_number(42));
    EXPECT_EQ(xlrd_cell(new_cells[n + 1][8].toArray()), Cell::of_text(QString(9000, QChar(0x957F))));
}

TEST_F(WorkbookTest, ClosingWithoutRowsLeavesTheFileAsItWas) {
    QString p = path("xlwt.xls");
    ASSERT_TRUE(testing_support::write_with_xlwt(p));
    QByteArray before = read_file(p);
    {
        Workbook book;
        ASSERT_TRUE(book.open(p));
        ASSERT_TRUE(book.read_sheet());
        // The unknown column makes this append fail, so the workbook has nothing new when the
        // block ends and destroys it. There is no call to close: the destructor alone must leave
        // the file byte for byte the same.
        EXPECT_FALSE(book.append_row({"没有"}, {1.0}));
    }
    EXPECT_EQ(read_file(p), before);
}

TEST_F(WorkbookTest, XlwtWorkbookReadsWithItsKindsAndValues) {
    QString p = path("xlwt.xls");
    ASSERT_TRUE(testing_support::write_with_xlwt(p));
    Workbook book;
    ASSERT_TRUE(book.open(p)) << qPrintable(book.error());
    auto t = book.read_sheet();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->header(), QStringList({"参赛编号", "姓名", "整数", "实数", "大数", "空", "真假", "公式", "长文"}));
    EXPECT_EQ(t->cell(0, "参赛编号"), Cell::of_text("110101200001011234"));
    EXPECT_EQ(t->cell(0, "整数"), Cell::of_number(7));
    EXPECT_EQ(t->cell(0, "实数"), Cell::of_number(2.5));
    EXPECT_EQ(t->cell(0, "大数"), Cell::of_number(123456789012.0));
    EXPECT_EQ(t->cell(0, "空"), Cell{});
    EXPECT_EQ(t->cell(0, "真假"), Cell::of_number(1));
    EXPECT_EQ(t->cell(0, "长文"), Cell::of_text(QString(5000, QChar(0x957F)) + "x"));
    EXPECT_EQ(t->cell(1, "参赛编号"), Cell::of_text("0001"));
    EXPECT_EQ(t->cell(1, "姓名"), Cell::of_text("O'Brien \"q\""));
    EXPECT_EQ(t->cell(1, "整数"), Cell::of_number(-3));
    EXPECT_EQ(t->cell(1, "实数"), Cell::of_number(-0.125));
    EXPECT_EQ(t->cell(1, "大数"), Cell::of_number(1e300));
    EXPECT_EQ(t->cell(1, "长文"), Cell::of_text("2017-9-1"));
    // Asking for a column the header lacks gives an empty cell, not an error.
    EXPECT_EQ(t->cell(1, "没有这列"), Cell{});
    // Table rows count from 0 and the numbers in the texts from 1, so row 1500 holds 01501. A row
    // this far down shows that the whole sheet was read.
    EXPECT_EQ(t->cell(1500, "参赛编号"), Cell::of_text("编号01501"));
    // The checks above pick out cells by hand; this one covers the rest, among them the formula
    // column.
    expect_same_as_xlrd(*t, xlrd_sheet(testing_support::read_with_xlrd(p), 0));
}

TEST_F(WorkbookTest, EveryCellRecordReadsAsXlrdReadsIt) {
    // Shared strings split over a CONTINUE inside a text, whose second part
    // changes from one-byte to two-byte characters.
    biff::Writer sst;
    sst.u32(3).u32(3);
    sst.u16(2).u8(0).bytes(QByteArray("ab"));
    // The text declares 6 characters but this record holds 3 of them; the other 3 stand at the
    // start of the CONTINUE record.
    sst.u16(6).u8(0).bytes(QByteArray("xyz"));
    biff::Writer cont;
    // A text that goes on in a CONTINUE record has a new flag byte there: 1 means two-byte
    // characters from here on. The parts join to "xyz中文!", and a reader that kept the old width
    // would get this wrong.
    cont.u8(1).u16(0x4E2D).u16(0x6587).u16('!');
    cont.u16(1).u8(0x08).u16(1).u16('r').u32(0);  // a formatted text with one run
    QByteArray strings = rec(biff::kSst, sst.data) + rec(biff::kContinue, cont.data);

    QByteArray cells;
    auto head = cell_head;
    // Columns 3 to 7 first get string 0, "ab". The records below write the same cells again, so
    // the expected header also shows that the later record for a cell wins.
    for (int c = 0; c < 8; ++c)
        cells += rec(biff::kLabelSst, head(0, c).u32(c < 3 ? c : 0).data);  // header row
    cells += rec(biff::kLabelSst, head(0, 0).u32(0).data);
    // A LABEL record carries its text itself: length, flag, then characters, here 名, 称 and 3 at
    // two bytes each.
    cells += rec(biff::kLabel, head(0, 3).u16(3).u8(1).u16(0x540D).u16(0x79F0).u16('3').data);
    cells += rec(biff::kLabel, head(0, 4).u16(2).u8(0).bytes(QByteArray("h5")).data);
    cells += rec(biff::kRString, head(0, 5).u16(2).u8(0).bytes(QByteArray("h6")).u16(0).data);
    cells += rec(biff::kLabel, head(0, 6).u16(2).u8(0).bytes(QByteArray("h7")).data);
    cells += rec(biff::kLabel, head(0, 7).u16(2).u8(0).bytes(QByteArray("h8")).data);
    cells += rec(biff::kLabelSst, head(1, 0).u32(1).data);
    cells += rec(biff::kLabelSst, head(1, 1).u32(2).data);
    // The low two bits of an RK value are flags: 2 marks an integer in the upper 30 bits and 1 a
    // division by 100, so 1234 reads as 12.34.
    cells += rec(biff::kRk, head(1, 2).u32((1234u << 2) | 2 | 1).data);  // 12.34
    biff::Writer mulrk;
    // Row 1 and first column 3, then pairs of format and RK value, then last column 4. The second
    // value has no flag bits, so it is the upper half of a double, and 0x3FF00000 is 1.0.
    mulrk.u16(1).u16(3).u16(0).u32((uint32_t(-5) << 2) | 2).u16(0).u32(0x3FF00000u).u16(4);  // -5, 1.0
    cells += rec(biff::kMulRk, mulrk.data);
    cells += rec(biff::kNumber, head(1, 5).f64(-1.5e-7).data);
    // Blank cells in columns 6 and 7 carry a format but no value, so they read as no cell.
    cells += rec(biff::kMulBlank, biff::Writer().u16(1).u16(6).u16(0).u16(0).u16(7).data);
    // A formula with a cached text, a cached truth value and a cached number.
    biff::Writer text_formula = head(2, 0);
    // The eight bytes of the result would normally be a double. 0xFFFF in the last two marks
    // another kind, given by the first byte: 0 is a text, which follows in a STRING record.
    text_formula.u8(0).zeros(5).u16(0xFFFF).u16(0).u32(0).u16(0);
    cells += rec(biff::kFormula, text_formula.data) + rec(biff::kString, biff::Writer().u16(3).u8(0).bytes(QByteArray("f=1")).data);
    biff::Writer bool_formula = head(2, 1);
    // Kind 1 is a truth value, held in the third byte; 1 there reads as the number 1.
    bool_formula.u8(1).u8(0).u8(1).zeros(3).u16(0xFFFF).u16(0).u32(0).u16(0);
    cells += rec(biff::kFormula, bool_formula.data);
    cells += rec(biff::kFormula, head(2, 2).f64(2.25).u16(0).u32(0).u16(0).data);
    // The second byte tells an error (1) from a truth value (0). An error reads as no cell, FALSE
    // as the number 0.
    cells += rec(biff::kBoolErr, head(2, 3).u8(0x07).u8(1).data);  // #DIV/0!
    cells += rec(biff::kBoolErr, head(2, 4).u8(0).u8(0).data);     // FALSE

    QString p = path("handmade.xls");
    write_file(p, wrap(handmade_stream(strings, cells)));
    Workbook book;
    ASSERT_TRUE(book.open(p)) << qPrintable(book.error());
    auto t = book.read_sheet();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->header(), QStringList({"ab", "xyz中文!", "r", "名称3", "h5", "h6", "h7", "h8"}));
    ASSERT_EQ(t->row_count(), 2);
    const std::vector<std::pair<int, Cell>> row1{
        {0, Cell::of_text("xyz中文!")}, {1, Cell::of_text("r")}, {2, Cell::of_number(12.34)},
        {3, Cell::of_number(-5)},       {4, Cell::of_number(1)}, {5, Cell::of_number(-1.5e-7)},
        {6, Cell{}},                    {7, Cell{}}};
    for (const auto& [c, expected] : row1) EXPECT_EQ(t->cell(0, c), expected) << "column " << c;
    const std::vector<std::pair<int, Cell>> row2{
        {0, Cell::of_text("f=1")}, {1, Cell::of_number(1)}, {2, Cell::of_number(2.25)}, {3, Cell{}},
        {4, Cell::of_number(0)}};
    for (const auto& [c, expected] : row2) EXPECT_EQ(t->cell(1, c), expected) << "column " << c;
    // Guards against a mistake in the expected values above: xlrd reads the same bytes and has to
    // agree.
    expect_same_as_xlrd(*t, xlrd_sheet(testing_support::read_with_xlrd(p), 0));
}

// Starts from a well-formed stream and spoils one thing per case. Each variant has to be refused
// on opening, both as a file and as bytes, and the file must stay as it was.
TEST_F(WorkbookTest, OpenFailsOnWhatIsNotAWritableExcel97Workbook) {
    const QByteArray good_stream = handmade_stream({}, rec(biff::kNumber, cell_head(0, 0).f64(1).data));
    auto with_stream = [](const QByteArray& s) { return wrap(s); };
    QByteArray book_named_book = with_stream(good_stream);
    {
        // The same compound file with its stream named as Excel 5 named it.
        QByteArray from = QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0\0\0", 18);
        // Padded to the 18 bytes of the name it replaces, so that nothing after it in the
        // directory entry moves.
        QByteArray to = QByteArray("B\0o\0o\0k\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 18);
        qsizetype at = book_named_book.indexOf(from);
        ASSERT_GE(at, 0);
        book_named_book.replace(at, 18, to);
        // The name's length in bytes stands 64 bytes into the directory entry and counts the
        // closing zero: four letters and the zero at two bytes each make 10.
        book_named_book[at + 64] = 10;
    }
    QByteArray biff5 = good_stream;
    // Bytes 0 to 3 are the type and length, so the version stands in bytes 4 and 5, low byte
    // first. Changing byte 5 turns 0x0600 into 0x0500.
    biff5[5] = 0x05;  // BOF version 0x0500
    QByteArray lying_length = good_stream;
    // The four bytes searched for are the head of the NUMBER record: type 0x0203 and length 14,
    // for a 6-byte cell head and an 8-byte double. The new length is 127, but just 18 bytes follow
    // the head in this stream.
    lying_length[good_stream.indexOf(QByteArray("\x03\x02\x0E\x00", 4)) + 2] = '\x7F';
    QByteArray past_end_sheet = handmade_stream({}, {});
    // Finds the BOUNDSHEET record by its type, steps over its 4-byte head and sets the sheet's
    // offset to 65535, far beyond the end of this small stream.
    past_end_sheet.replace(past_end_sheet.indexOf(QByteArray("\x85\x00", 2)) + 4, 4, QByteArray("\xFF\xFF\x00\x00", 4));
    QByteArray encrypted = handmade_stream({}, {});
    encrypted.insert(20, rec(biff::kFilePass, QByteArray(6, '\0')));  // right after the BOF
    // The text claims 500 characters, but the record holds 2 and no CONTINUE follows.
    QByteArray sst_too_long = handmade_stream(rec(biff::kSst, biff::Writer().u32(1).u32(1).u16(500).u8(0).bytes(QByteArray("ab")).data),
                                              {});
    // With one shared string the only valid index is 0; the cell asks for 1.
    QByteArray bad_index = handmade_stream(rec(biff::kSst, biff::Writer().u32(1).u32(1).u16(1).u8(0).bytes(QByteArray("a")).data),
                                           rec(biff::kLabelSst, cell_head(0, 0).u32(1).data));
    // First column 3 and last column 9 call for seven values, but the record holds one.
    QByteArray bad_mulrk = handmade_stream({}, rec(biff::kMulRk, biff::Writer().u16(0).u16(3).u16(0).u32(2).u16(9).data));
    // A BIFF8 sheet has 256 columns, so 255 is the last valid one.
    QByteArray bad_column = handmade_stream({}, rec(biff::kNumber, cell_head(0, 300).f64(1).data));
    // An EOF record has no data, so the last 4 bytes are the whole record.
    QByteArray no_eof = good_stream.left(good_stream.size() - 4);

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const std::vector<Case> cases{
        {"empty file", {}},
        {"plain text", "序号,姓名\n1,张三\n"},
        {"garbage", QByteArray(8192, '\xA7')},
        {"compound file without a Workbook stream", book_named_book},
        {"Excel 5 BOF", with_stream(biff5)},
        {"record longer than the stream", with_stream(lying_length)},
        {"sheet offset outside the stream", with_stream(past_end_sheet)},
        {"encrypted", with_stream(encrypted)},
        {"shared string longer than its data", with_stream(sst_too_long)},
        {"shared string index out of range", with_stream(bad_index)},
        {"MULRK range that does not match its length", with_stream(bad_mulrk)},
        {"column outside the sheet", with_stream(bad_column)},
        {"sheet without EOF", with_stream(no_eof)},
        {"truncated compound file", with_stream(good_stream).left(1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString p = path("bad.xls");
        write_file(p, c.bytes);
        Workbook book;
        EXPECT_FALSE(book.open(p));
        EXPECT_FALSE(book.is_open());
        EXPECT_FALSE(book.append_row({"x"}, {1.0}));
        EXPECT_FALSE(workbook::read_sheet_from_bytes(c.bytes));
        EXPECT_EQ(read_file(p), c.bytes);  // nothing written back
    }
    // The well-formed stream opens.
    write_file(path("good.xls"), with_stream(good_stream));
    // The counterpart to the cases above: the unaltered stream is accepted, so the hand-made form
    // as such isn't what gets refused.
    Workbook good;
    EXPECT_TRUE(good.open(path("good.xls"))) << qPrintable(good.error());

    Workbook book;
    EXPECT_FALSE(book.open(path("missing.xls")));
    EXPECT_FALSE(book.open(dir.path()));
    if (geteuid() != 0) {  // root reads and writes whatever the mode says
        // Each mode grants one of the two rights. Opening needs both, even if no row is ever
        // appended.
        QFile::setPermissions(path("good.xls"), QFileDevice::ReadOwner);
        EXPECT_FALSE(book.open(path("good.xls")));  // not writable
        QFile::setPermissions(path("good.xls"), QFileDevice::WriteOwner);
        EXPECT_FALSE(book.open(path("good.xls")));  // not readable
    }
}

TEST_F(WorkbookTest, TruncatedAndMangledWorkbooksAreErrorsNotCrashes) {
    QString p = path("xlwt.xls");
    ASSERT_TRUE(testing_support::write_with_xlwt(p));
    const QByteArray file = read_file(p);
    QString err;
    const QByteArray stream = workbook::ole::read_workbook_stream(file, &err).value_or(QByteArray());
    ASSERT_FALSE(stream.isEmpty()) << qPrintable(err);

    // The result isn't checked, because a cut near the end may lose nothing that matters. What
    // counts is that the call returns.
    for (qsizetype cut = 0; cut < file.size(); cut += 61) workbook::read_sheet_from_bytes(file.left(cut));
    // A stream cut anywhere in its first half loses an EOF at least.
    for (qsizetype cut = 0; cut < stream.size() / 2; cut += 37)
        EXPECT_FALSE(workbook::read_sheet_from_bytes(wrap(stream.left(cut)))) << "cut at " << cut;

    // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(20260101);
    for (int round = 0; round < 3000; ++round) {
        QByteArray mangled = stream;
        int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i) mangled[random() % mangled.size()] = static_cast<char>(random());
        // The altered stream is wrapped anew, so the compound file around it is intact and the
        // damage reaches the record parser. The second loop alters the whole file instead,
        // container included.
        workbook::read_sheet_from_bytes(wrap(mangled));
    }
    for (int round = 0; round < 300; ++round) {
        QByteArray mangled = file;
        for (int i = 0; i < 4; ++i) mangled[random() % mangled.size()] = static_cast<char>(random());
        workbook::read_sheet_from_bytes(mangled);
    }
}

TEST_F(WorkbookTest, WorkbooksOnSeparateThreadsDoNotMeet) {
    std::vector<QString> paths{new_workbook({"a", "b"}, "t1.xls"), new_workbook({"a", "b"}, "t2.xls")};
    std::vector<std::thread> threads;
    // int, not bool: std::vector<bool> packs its elements into shared words, and two threads
    // writing neighbouring elements would race.
    std::vector<int> ok(paths.size(), 0);
    for (size_t k = 0; k < paths.size(); ++k)
        threads.emplace_back([&, k] {
            // Each thread has its own Workbook and its own file. An early return leaves ok[k] at
            // 0, and the main thread reports it after the join.
            Workbook book;
            if (!book.open(paths[k])) return;
            for (int i = 0; i < 3000; ++i)
                if (!book.append_row({"a", "b"}, {double(i), QStringLiteral("线程%1-%2").arg(k).arg(i)})) return;
            // Set after the last append, so 1 means that all 3000 rows were taken and close
            // succeeded.
            ok[k] = book.close();
        });
    for (auto& t : threads) t.join();
    for (size_t k = 0; k < paths.size(); ++k) {
        ASSERT_TRUE(ok[k]);
        Workbook book;
        ASSERT_TRUE(book.open(paths[k]));
        auto t = book.read_sheet();
        ASSERT_EQ(t->row_count(), 3000);
        EXPECT_EQ(t->cell(2999, "b"), Cell::of_text(QStringLiteral("线程%1-2999").arg(k)));
    }
}

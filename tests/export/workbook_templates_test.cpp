// glib's headers before Qt's: they use the name "signals".
#include <gsf/gsf.h>

#include "export/excel_export.h"
#include "export/workbook_templates.h"
#include "xlrd_json.h"

#include <QTemporaryDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>

using exports::WorkbookTemplate;

namespace {

// Both tests walk the same list. The first compares the shipped file with every field but
// cell_valign, which shows only once a row has been appended in the second.
struct Expected {
    WorkbookTemplate which;
    QString file;
    QStringList header;
    // Keys are zero-based columns. A column missing here must have no width of its own in the
    // file, not merely one equal to the default.
    std::map<int, double> widths;  // in characters; the other columns keep the default 8
    int cell_valign;               // of new cells: 2 bottom, 1 centred
};

// The list is taken by value, so kScoreFixed itself stays unchanged between calls.
// with_scores(kScoreFixed, 10) gives 9 + 10 = 19 headings, ending in 成绩10.
QStringList with_scores(QStringList fixed, int n) {
    for (int i = 1; i <= n; ++i) fixed << QStringLiteral("成绩%1").arg(i);
    return fixed;
}

const QStringList kScoreFixed{"序号", "参赛编号", "姓名", "性别", "学校", "组别", "竞赛类别", "项目", "项目名称"};
// Column 2 and the score columns from 9 on are left out, so both score templates must keep the
// default width there.
const std::map<int, double> kScoreWidths{{0, 5.125}, {1, 20.5}, {3, 5.5}, {4, 26}, {5, 8.25}, {6, 9.25}, {7, 6.75}, {8, 27.125}};

std::vector<Expected> expected_templates() {
    return {
        {WorkbookTemplate::EntryList, "entry_list_template.xls",
         {"序号", "参赛编号", "姓名", "性别", "出生年月", "年龄", "单位", "组别", "辅导教师", "号码牌", "定点单位",
          "竞赛类别", "项目", "项目名称", "备注", "同组"},
         {{0, 5.125}, {1, 20.5}, {3, 5.5}, {4, 13}, {5, 6.375}, {6, 26}, {7, 8.25}, {10, 29.125}, {11, 9.25},
          {12, 6.75}, {13, 27.125}, {14, 6.25}, {15, 9.5}},
         2},
        {WorkbookTemplate::ScoreEntrySheet, "score_entry_sheet_template.xls", with_scores(kScoreFixed, 10), kScoreWidths, 2},
        {WorkbookTemplate::SchoolRegistration, "school_registration_template.xls",
         {"序号", "学校", "学校地址", "邮政编码", "联系电话", "竞赛类别", "组别", "预计人数", "参赛人数", "参赛人项",
          "定点单位", "领队姓名", "领队电话", "教练姓名", "教练电话", "保育员姓名", "保育员电话", "领队男住宿",
          "领队男住宿天", "领队女住宿", "领队女住宿天", "学生男住宿", "学生男住宿天", "学生女住宿", "学生女住宿天",
          "报到否"},
         {{0, 5.5},     {1, 22.25},   {2, 26.25},   {3, 9.5},     {4, 14},      {5, 9.5},     {6, 5.5},
          {7, 9.625},   {8, 9.5},     {9, 9.5},     {10, 9.5},    {11, 9.5},    {12, 13.875}, {13, 9.5},
          {14, 13.875}, {15, 11.625}, {16, 13.875}, {17, 11.625}, {18, 13.875}, {19, 11.625}, {20, 13.875},
          {21, 11.625}, {22, 13.875}, {23, 11.625}, {24, 13.875}},
         2},
        {WorkbookTemplate::CheckinSheet, "checkin_sheet_template.xls",
         {"序号", "参赛编号", "姓名", "性别", "学校", "组别", "项目", "备注", "自定义序"},
         {{0, 5.5}, {1, 20}, {2, 12.375}, {3, 6.5}, {4, 37.25}, {5, 8.5}, {6, 37.125}},
         2},
        {WorkbookTemplate::ScoreSheet, "score_sheet_template.xls", with_scores(kScoreFixed, 18), kScoreWidths, 1},
    };
}

// Excel keeps a width of n characters of a d-pixel digit as
// (n * d + 5 pixels of padding) / d in 1/256 of a character; 宋体 12 pt has 8-pixel digits.
int stored_width(double characters) { return static_cast<int>((characters * 8 + 5) / 8 * 256); }

// Names of the properties in a property-set stream of the compound file;
// "error" when the stream is missing or unreadable.
QStringList property_names(const QByteArray& file, const char* stream) {
    // FALSE leaves the buffer with the QByteArray: libgsf does not free it, so file has to outlive
    // the input.
    GsfInput* memory = gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()), file.size(), FALSE);
    GsfInfile* ole = gsf_infile_msole_new(memory, nullptr);
    // This value survives unless the properties are really read. It differs from the list the test
    // expects, so an unreadable stream fails the comparison instead of passing as one without
    // properties.
    QStringList names{"error"};
    // Bytes that are no compound file leave ole null, and a missing stream leaves in null; both
    // skip the block and keep "error".
    if (GsfInput* in = ole ? gsf_infile_child_by_name(ole, stream) : nullptr) {
        GsfDocMetaData* meta = gsf_doc_meta_data_new();
        // The reader returns null on success and otherwise an error that the caller has to free.
        if (GError* err = gsf_doc_meta_data_read_from_msole(meta, in)) {
            g_error_free(err);
        } else {
            names.clear();
            // A lambda without captures converts to the C function pointer that libgsf takes, so
            // the list has to travel through the user-data argument.
            GHFunc collect = [](gpointer name, gpointer, gpointer out) {
                static_cast<QStringList*>(out)->append(QString::fromUtf8(static_cast<const char*>(name)));
            };
            gsf_doc_meta_data_foreach(meta, collect, &names);
        }
        g_object_unref(meta);
        g_object_unref(in);
    }
    // g_object_unref does not accept null, and ole is null when the bytes could not be opened as a
    // compound file.
    if (ole) g_object_unref(ole);
    g_object_unref(memory);
    return names;
}

}  // namespace

// Each template is read twice: by xlrd, for what the file itself stores, and by the workbook
// layer, for what the program gets from it. A failing ASSERT ends the whole test, so the templates
// after a broken one are then not looked at.
TEST(WorkbookTemplates, EachOpensInXlrdWithItsHeaderOnTheFirstOfThreeSheets) {
    for (const Expected& e : expected_templates()) {
        SCOPED_TRACE(e.file.toStdString());
        EXPECT_EQ(exports::template_file_name(e.which), e.file);
        QString path = exports::template_path(e.which);
        ASSERT_TRUE(QFile::exists(path)) << qPrintable(path);
        QJsonObject book = testing_support::read_with_xlrd(path);
        ASSERT_FALSE(book.contains("error")) << qPrintable(book["error"].toString());
        EXPECT_EQ(book["codepage"].toInt(), 1200);
        QJsonArray sheets = book["sheets"].toArray();
        // Has to stop the test on failure, because the sheets are indexed up to 2 below.
        ASSERT_EQ(sheets.size(), 3);
        QJsonObject first = sheets[0].toObject();
        EXPECT_EQ(first["name"].toString(), "Sheet1");
        EXPECT_TRUE(first["selected"].toBool());
        for (int i : {1, 2}) {
            EXPECT_EQ(sheets[i].toObject()["name"].toString(), QStringLiteral("Sheet%1").arg(i + 1));
            EXPECT_EQ(sheets[i].toObject()["nrows"].toInt(), 0);
        }
        // Exactly one row: the header must exist before row 0 is read, and a leftover data row
        // would end up in every workbook made from the template.
        ASSERT_EQ(first["nrows"].toInt(), 1);
        QJsonArray header = first["cells"].toArray()[0].toArray();
        QStringList texts;
        for (const auto& c : header) {
            EXPECT_EQ(c.toArray()[0].toInt(), 1);  // a text cell
            texts << c.toArray()[1].toString();
        }
        EXPECT_EQ(texts, e.header);
        for (const auto& f : first["formats"].toArray()[0].toArray()) {
            QJsonObject fmt = f.toObject();
            EXPECT_EQ(fmt["font"].toString(), "宋体");
            // In twentieths of a point, so 240 is the 12 pt for which stored_width takes 8-pixel
            // digits; another size would make the expected widths wrong too.
            EXPECT_EQ(fmt["height"].toInt(), 240);
            EXPECT_EQ(fmt["charset"].toInt(), 134);
            EXPECT_FALSE(fmt["bold"].toBool());
            EXPECT_EQ(fmt["halign"].toInt(), 2);
            EXPECT_EQ(fmt["valign"].toInt(), 1);
        }
        EXPECT_EQ(first["defcolwidth"].toInt(), 8);
        EXPECT_EQ(first["default_row_height"].toInt(), 285);
        EXPECT_EQ(first["row_heights"].toObject()["0"].toInt(), 285);
        QJsonObject widths = first["widths"].toObject();
        for (int c = 0; c < e.header.size(); ++c) {
            // For column 0 at 5.125 characters the stored value is (41 + 5) / 8 * 256 = 1472.
            auto it = e.widths.find(c);
            if (it == e.widths.end()) EXPECT_FALSE(widths.contains(QString::number(c))) << "column " << c;
            else EXPECT_EQ(widths[QString::number(c)].toInt(), stored_width(it->second)) << "column " << c;
        }

        // The raw bytes serve both remaining checks, the property sets and the reading through the
        // layer.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        // Only the code page of the property sets themselves: no author, program or dates.
        EXPECT_EQ(property_names(bytes, "\005SummaryInformation"), QStringList({"msole:codepage"}));
        EXPECT_EQ(property_names(bytes, "\005DocumentSummaryInformation"), QStringList({"msole:codepage"}));

        // Through the layer: the same header, and new rows take the default cell format.
        auto table = workbook::read_sheet_from_bytes(bytes);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->header(), e.header);
        EXPECT_EQ(exports::template_header(e.which), e.header);
    }
}

TEST(WorkbookTemplates, RowsAddedToACopyUseTheTemplateFontAndAlignment) {
    // One directory holds all the copies, as their file names differ, and it is removed with them
    // at the end of the test. The shipped templates are never opened for writing.
    QTemporaryDir dir;
    for (const Expected& e : expected_templates()) {
        SCOPED_TRACE(e.file.toStdString());
        QString copy = dir.filePath(e.file);
        ASSERT_TRUE(QFile::copy(exports::template_path(e.which), copy));
        workbook::Workbook book;
        ASSERT_TRUE(book.open(copy));
        // Only the first two columns are given, one number and one text. The text goes to column
        // 1, whose format is read back below.
        ASSERT_TRUE(book.append_row({e.header[0], e.header[1]}, {1.0, QString("测试")}));
        // xlrd reads the copy from disk, so the book has to be closed, and closed without error,
        // before that.
        ASSERT_TRUE(book.close());
        QJsonObject first = testing_support::read_with_xlrd(copy)["sheets"].toArray()[0].toObject();
        ASSERT_EQ(first["nrows"].toInt(), 2);
        // Row 1, column 1: the appended text cell, not the header above it.
        QJsonObject fmt = first["formats"].toArray()[1].toArray()[1].toObject();
        EXPECT_EQ(fmt["font"].toString(), "宋体");
        EXPECT_EQ(fmt["height"].toInt(), 240);
        // The header is centred vertically in every template, but new cells are so only in
        // ScoreSheet. A row that copied the header's format would fail here for the other four.
        EXPECT_EQ(fmt["valign"].toInt(), e.cell_valign);
    }
}

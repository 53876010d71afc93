/*
 * Turns each template value into a file name, a list of header texts and a complete workbook
 * layout. columns_of holds the headers and widths of all five templates, and both template_header
 * and template_layout read from it, so the header list and the generated sheet agree in text and
 * order. The two score templates share score_columns, which adds numbered score columns behind the
 * fixed ones. A new enum value needs a case in columns_of and in template_file_name, else both
 * give empty results.
 */
#include "export/workbook_templates.h"

#include <vector>

namespace exports {

namespace {

struct Column {
    // UTF-8 bytes that are not owned here: they must outlive the column, as string literals and
    // the static names in score_columns do.
    const char* header;
    double width;  // characters; 0 keeps the sheet's default of 8
};

using Columns = std::vector<Column>;

// Appends the numbered score headers to its own copy of the fixed columns. At most 18 scores are
// allowed, the number of names built below; a larger count would read past their end. With nine
// fixed columns, 10 scores give 19 columns and 18 give 27.
Columns score_columns(Columns fixed, int scores) {
    // Static because the columns keep bare pointers into these byte arrays after the function
    // returns.
    static const std::vector<QByteArray> names = [] {
        std::vector<QByteArray> n;
        for (int i = 1; i <= 18; ++i) n.push_back(QStringLiteral("成绩%1").arg(i).toUtf8());
        return n;
    }();
    for (int i = 0; i < scores; ++i) fixed.push_back({names[i].constData(), 0});
    return fixed;
}

Columns columns_of(WorkbookTemplate t) {
    switch (t) {
    case WorkbookTemplate::EntryList:
        return {{"序号", 5.125}, {"参赛编号", 20.5}, {"姓名", 0},        {"性别", 5.5},     {"出生年月", 13},
                {"年龄", 6.375}, {"单位", 26},       {"组别", 8.25},     {"辅导教师", 0},   {"号码牌", 0},
                {"定点单位", 29.125}, {"竞赛类别", 9.25}, {"项目", 6.75}, {"项目名称", 27.125}, {"备注", 6.25},
                {"同组", 9.5}};
    case WorkbookTemplate::ScoreEntrySheet:
        return score_columns({{"序号", 5.125}, {"参赛编号", 20.5}, {"姓名", 0}, {"性别", 5.5}, {"学校", 26},
                              {"组别", 8.25}, {"竞赛类别", 9.25}, {"项目", 6.75}, {"项目名称", 27.125}},
                             10);
    case WorkbookTemplate::SchoolRegistration:
        return {{"序号", 5.5},          {"学校", 22.25},         {"学校地址", 26.25},     {"邮政编码", 9.5},
                {"联系电话", 14},        {"竞赛类别", 9.5},       {"组别", 5.5},           {"预计人数", 9.625},
                {"参赛人数", 9.5},       {"参赛人项", 9.5},       {"定点单位", 9.5},       {"领队姓名", 9.5},
                {"领队电话", 13.875},    {"教练姓名", 9.5},       {"教练电话", 13.875},    {"保育员姓名", 11.625},
                {"保育员电话", 13.875},  {"领队男住宿", 11.625},  {"领队男住宿天", 13.875}, {"领队女住宿", 11.625},
                {"领队女住宿天", 13.875}, {"学生男住宿", 11.625}, {"学生男住宿天", 13.875}, {"学生女住宿", 11.625},
                {"学生女住宿天", 13.875}, {"报到否", 0}};
    case WorkbookTemplate::CheckinSheet:
        return {{"序号", 5.5}, {"参赛编号", 20}, {"姓名", 12.375}, {"性别", 6.5},   {"学校", 37.25},
                {"组别", 8.5}, {"项目", 37.125}, {"备注", 0},      {"自定义序", 0}};
    case WorkbookTemplate::ScoreSheet:
        return score_columns({{"序号", 5.125}, {"参赛编号", 20.5}, {"姓名", 0}, {"性别", 5.5}, {"学校", 26},
                              {"组别", 8.25}, {"竞赛类别", 9.25}, {"项目", 6.75}, {"项目名称", 27.125}},
                             18);
    }
    return {};
}

}  // namespace

QString template_file_name(WorkbookTemplate t) {
    switch (t) {
    case WorkbookTemplate::EntryList: return QStringLiteral("entry_list_template.xls");
    case WorkbookTemplate::ScoreEntrySheet: return QStringLiteral("score_entry_sheet_template.xls");
    case WorkbookTemplate::SchoolRegistration: return QStringLiteral("school_registration_template.xls");
    case WorkbookTemplate::CheckinSheet: return QStringLiteral("checkin_sheet_template.xls");
    case WorkbookTemplate::ScoreSheet: return QStringLiteral("score_sheet_template.xls");
    }
    return {};
}

QStringList template_header(WorkbookTemplate t) {
    QStringList out;
    for (const Column& c : columns_of(t)) out.append(QString::fromUtf8(c.header));
    return out;
}

workbook::WorkbookLayout template_layout(WorkbookTemplate t) {
    workbook::WorkbookLayout layout;
    // The height is in twentieths of a point: 240 / 20 = 12 pt.
    layout.font = {QStringLiteral("宋体"), 240, 134, 8};
    layout.default_column_width = 8;
    // Twentieths of a point again: 285 / 20 = 14.25 pt.
    layout.row_height_twips = 285;
    layout.header_horizontal = workbook::HorizontalAlignment::Centre;
    layout.header_vertical = workbook::VerticalAlignment::Centre;
    // The score sheet centres every cell vertically, rows added later included.
    if (t == WorkbookTemplate::ScoreSheet) layout.cell_vertical = workbook::VerticalAlignment::Centre;
    workbook::SheetLayout first{QStringLiteral("Sheet1"), {}, {}};
    Columns columns = columns_of(t);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        first.header.append(QString::fromUtf8(columns[c].header));
        // Only explicit widths are recorded, each with its zero-based column index. In the entry
        // list column 2 has width 0, so the recorded indexes run 0, 1, 3 and that column keeps the
        // default.
        if (columns[c].width > 0) first.widths.push_back({c, columns[c].width});
    }
    layout.sheets = {first, {QStringLiteral("Sheet2"), {}, {}}, {QStringLiteral("Sheet3"), {}, {}}};
    return layout;
}

}  // namespace exports

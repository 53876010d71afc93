/*
 * Turns a school's stored entries in one category into sheet rows and hands them to the Excel
 * exporter. The rows are read first, and the request is then put together from them and the
 * entry-list template's header, so a failed read ends before there is a request.
 */
#include "registration/entered_students_export.h"

#include "model/code_tables.h"
#include "model/date_text.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"

namespace registration {

std::optional<std::vector<exports::ExportRow>> entered_students_rows(const QString& school, const QString& category) {
    // Both joins are inner joins, so an entry without a matching form row or item row does not
    // reach the sheet.
    db::Rows rows = g_db.query(db::Statement(
        "select wq_xsbm.sfzh,wq_xsbm.xsxm,wq_xsbm.xb,wq_xsbm.csny,wq_xsbm.nl,wq_bmxxb.xx,wq_xsbm.zb,wq_xsbm.fdy,"
        "wq_bmxxb.dddw,wq_xsbm.lbdm,wq_xsbm.mxxm,wq_mxxm.xmmc,wq_xsbm.xmpl,wq_xsbm.tzbz "
        "from wq_xsbm join wq_bmxxb on wq_bmxxb.yhm=wq_xsbm.yhm and wq_bmxxb.mxlb=wq_xsbm.lbdm "
        "join wq_mxxm on wq_mxxm.lbdm=wq_xsbm.lbdm and wq_mxxm.mxxm=wq_xsbm.mxxm "
        "where wq_xsbm.yhm=? and wq_xsbm.lbdm=? order by wq_xsbm.mxxm,wq_xsbm.user3,wq_xsbm.sfzh",
        {school, category}));
    if (!rows.ok()) return std::nullopt;
    std::vector<exports::ExportRow> out;
    out.reserve(size_t(rows.row_count()));
    double i = 0;
    for (const db::Row& r : rows) {
        // The counter is raised before use, so the first row is number 1. Cells carry no column
        // names: their order has to stay in step with the header.
        out.push_back({++i, r.text("sfzh"), r.text("xsxm"), r.text("xb"), model::format_date_ymd(r.date_time("csny")),
                       r.text("nl"), r.text("xx"), model::group_code::name_of(r.integer("zb")), r.text("fdy"),
                       r.text("dddw"), r.text("lbdm"), r.text("mxxm"), r.text("xmmc"), r.text("xmpl"),
                       r.text("tzbz")});
    }
    return out;
}

bool export_entered_students_to_excel(exports::ExcelExport& excel, const QString& school, const QString& category,
                                      QWidget* parent) {
    // Tested before the query, so a refused click costs no database read.
    if (exports::ExcelExport::workbook_run_going()) return false;
    auto rows = entered_students_rows(school, category);
    if (!rows) {
        ui::show_message(QStringLiteral("导出数据失败！"), ui::Icon::Error, parent);
        return false;
    }
    exports::ExportRequest request;
    request.workbook_template = exports::WorkbookTemplate::EntryList;
    request.columns = exports::template_header(exports::WorkbookTemplate::EntryList);
    // The rows hold no value for this column, so its heading has to go too.
    request.columns.removeAll(QStringLiteral("号码牌"));
    request.rows = std::move(*rows);
    request.dialog_parent = parent;
    return excel.export_rows_to_excel_template(std::move(request));
}

}  // namespace registration

#include "awards/result_exports.h"

namespace awards {

QString TeamValuesByRecord::key(const QString& account, const QString& number) {
    // The server's gbk_chinese_ci ignores letter case and trailing blanks.
    auto folded = [](QString text) {
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        return text.toUpper();
    };
    return folded(account) + QChar(0x1f) + folded(number);
}

void TeamValuesByRecord::add(const QString& account, const QString& number, TeamValues values) {
    values_.insert(key(account, number), std::move(values));
}

std::optional<TeamValues> TeamValuesByRecord::find(const QString& account, const QString& number) const {
    auto it = values_.constFind(key(account, number));
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

exports::ExportRequest result_rows(const GridSnapshot& grid, const ExportedItem& item, const TeamValuesByRecord* team) {
    exports::ExportRequest request;
    request.workbook_template = exports::WorkbookTemplate::ScoreSheet;
    const int c = grid.columns;
    const bool supported = c >= kFewestExportColumns && c <= kMostExportColumns;
    const bool with_team = team && c <= kMostTeamExportColumns;
    const int score_columns = (c - 7) + (with_team ? 4 : 0);
    request.columns = QStringList{QStringLiteral("序号"), QStringLiteral("参赛编号"), QStringLiteral("姓名"),
                                  QStringLiteral("性别"), QStringLiteral("学校"), QStringLiteral("组别"),
                                  QStringLiteral("竞赛类别"), QStringLiteral("项目"), QStringLiteral("项目名称")};
    for (int k = 1; supported && k <= score_columns; ++k) request.columns << QStringLiteral("成绩%1").arg(k);

    for (const QStringList& row : grid.rows) {
        // A grid the sheet has no room for builds no row: an empty one, which
        // the workbook refuses, so the export stops at the first row.
        if (!supported) {
            request.rows.push_back({});
            break;
        }
        // A running number that is none fails its row.
        exports::ExportRow values{exports::running_number(row.value(0))};
        for (int g = 1; g <= 5; ++g) values.push_back(row.value(g));
        values.push_back(item.lbdm);
        values.push_back(item.mxxm);
        values.push_back(item.xmmc);
        // The scores, the rank and the award name; the account column stays behind.
        for (int g = 6; g <= c - 2; ++g) values.push_back(row.value(g));
        if (with_team) {
            const TeamValues v = team->find(row.value(c - 1), row.value(1)).value_or(TeamValues{});
            for (const QString* text : {&v.ttpm, &v.ttcj1, &v.ttcj2, &v.ttmch}) values.push_back(*text);
        }
        request.rows.push_back(std::move(values));
    }
    return request;
}

}  // namespace awards

/*
 * Shows, for one school and one category, how the entries in each item measure up to the item's
 * count and ratio requirements. The constructor builds the heading and the grid and then fills
 * them once; nothing refreshes them later. A single grouped query delivers the counts,
 * model::check_quota turns each row of them into texts and a verdict, and the texts go into the
 * grid in column order.
 */
#include "registration/registration_info_window.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "model/quota.h"
#include "platform/ui/controls.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

using namespace controls;

RegistrationInfoWindow::RegistrationInfoWindow(const QString& g_reg_info_category,
                                               const QString& g_reg_info_category_name,
                                               const QString& g_reg_info_user, QWidget* parent)
    : QDialog(parent) {
    setObjectName("RegistrationInfoWindow");
    setFixedSize(615, 369);
    heading = label(this, "RegistrationInfoHeading", 4, 4, 608, 40, QString());
    heading->setAlignment(Qt::AlignCenter);
    grid = controls::grid(this, "RegistrationInfoGrid", 4, 48, 608, 288);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    on_registration_info_window_created(g_reg_info_category, g_reg_info_category_name, g_reg_info_user);
}

void RegistrationInfoWindow::on_registration_info_window_created(const QString& category,
                                                                 const QString& category_name,
                                                                 const QString& school) {
    clear_grid(grid);
    setWindowTitle(category + "." + category_name + QStringLiteral("报名信息"));
    heading->setText(category + "." + category_name + QStringLiteral("\r\n各项目报名信息"));

    // Texts and widths in the order of the `texts` list below; a change to one needs the same
    // change in the other, and in the fixed 9 and the verdict column 8. The captions are plain
    // char strings, hence the fromUtf8.
    const std::pair<const char*, int> columns[] = {{"项目码", 45},  {"项目名称", 160}, {"报名人数", 60},
                                                   {"男人数", 45},  {"女人数", 45},    {"男女比例", 55},
                                                   {"人数要求", 55}, {"比例要求", 55}, {"成功否", 70}};
    grid->setColumnCount(9);
    for (int c = 0; c < 9; ++c) {
        // The headings are ordinary cells of row 0, so the items start at row 1 and the grid needs
        // one row more than there are items.
        grid->setItem(0, c, new QTableWidgetItem(QString::fromUtf8(columns[c].first)));
        grid->setColumnWidth(c, columns[c].second);
    }

    // Every item of the category, also those without entries; a participant
    // of neither sex counts in the total only.
    db::Rows items = g_db.query(db::Statement(
        "select wq_mxxm.mxxm,wq_mxxm.xmmc,count(wq_xsbm.mxxm) as t,"
        "coalesce(sum(case when wq_xsbm.xb=? then 1 else 0 end),0) as b,"
        "coalesce(sum(case when wq_xsbm.xb=? then 1 else 0 end),0) as g,wq_mxxm.zsbms,wq_mxxm.nnbl "
        "from wq_mxxm left join wq_xsbm on wq_xsbm.lbdm=wq_mxxm.lbdm and wq_xsbm.mxxm=wq_mxxm.mxxm and wq_xsbm.yhm=? "
        "where wq_mxxm.lbdm=? group by wq_mxxm.lbdm,wq_mxxm.mxxm,wq_mxxm.xmmc,wq_mxxm.zsbms,wq_mxxm.nnbl "
        "order by wq_mxxm.mxxm",
        {model::sex::kMale, model::sex::kFemale, school, category}));
    // After a failed read the window still opens, with its title and headings but no items.
    if (!items.ok()) return;
    grid->setRowCount(items.row_count() + 1);
    int row = 1;
    for (const db::Row& item : items) {
        const qint64 total = item.integer("t"), boys = item.integer("b"), girls = item.integer("g");
        const model::QuotaCheck check =
            model::check_quota(total, boys, girls, item.integer("zsbms"), item.text("nnbl"));
        // The placeholders of the query are bound in textual order: the two sexes, the school,
        // then the category. The school is tested in the join condition; in the where clause it
        // would drop the items nobody has entered, and count(wq_xsbm.mxxm) gives those items 0.
        const QStringList texts{item.text("mxxm"),   item.text("xmmc"),         QString::number(total),
                                QString::number(boys), QString::number(girls), check.ratio_text,
                                check.count_requirement, check.ratio_requirement, check.verdict_text};
        for (int c = 0; c < texts.size(); ++c) grid->setItem(row, c, new QTableWidgetItem(texts[c]));
        // Without a colour the verdict keeps the grid's own text colour. Cell 8 exists here
        // because the loop above has just set it.
        if (check.verdict_rgb) grid->item(row, 8)->setForeground(QColor::fromRgb(QRgb(*check.verdict_rgb)));
        ++row;
    }
}

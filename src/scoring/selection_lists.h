#pragma once

#include "platform/ui/controls.h"

#include <QTreeWidget>

// The three lists down the left of the score-entry and score-statistics
// pages, from which the user picks a category, one of its items and a group.
struct SelectionLists {
    QTreeWidget* category_list = nullptr;
    QTreeWidget* item_list = nullptr;
    QTreeWidget* group_list = nullptr;

    // The lists at their places on the page, under their labels; the group
    // list is group_height high.
    static SelectionLists build(QWidget* page, const QString& category_name, const QString& item_name,
                                const QString& group_name, int group_height) {
        using namespace controls;
        SelectionLists l;
        l.category_list = report_style(
            under_label<QTreeWidget>(page, category_name, QStringLiteral("1、竞赛类别："), 8, 8, 240, 140),
            {QStringLiteral("类别码"), QStringLiteral("竞赛类别名称")});
        l.item_list = report_style(
            under_label<QTreeWidget>(page, item_name, QStringLiteral("2、当前选择竞赛类别子项目："), 8, 172, 240, 200),
            {QStringLiteral("项目码"), QStringLiteral("竞赛子项目名称")});
        l.group_list = report_style(
            under_label<QTreeWidget>(page, group_name, QStringLiteral("3、组别"), 8, 396, 240, group_height),
            {QStringLiteral("组别码"), QStringLiteral("组别")});
        for (QTreeWidget* list : {l.category_list, l.item_list, l.group_list}) list->setColumnWidth(0, 55);
        l.category_list->setColumnWidth(1, 200);
        l.item_list->setColumnWidth(1, 300);
        l.group_list->setColumnWidth(1, 120);
        return l;
    }

    void clear() const {
        for (QTreeWidget* list : {category_list, item_list, group_list}) list->clear();
    }
};

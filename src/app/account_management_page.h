#pragma once

#include "platform/db/statement.h"

#include <QWidget>

class QLineEdit;

// The school accounts with their audit.
class AccountManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountManagementPage(QWidget* parent = nullptr);

    // What every entry of the page does: the search box emptied and every school account listed.
    void enter_page();

    QLineEdit* search_box;  // 查找用户_编辑框4

    // The order of every listing: unaudited first, newest application first.
    static inline const QString kDefaultOrder = QStringLiteral(" order by sfsh,sqrq desc");

    // Lists the school accounts that meet the condition, in the given order
    // (one of the page's fixed ORDER BY texts).
    void load_school_account_list(const db::Condition& condition, const QString& order_by);
};

#pragma once

#include "platform/db/statement.h"

#include <QWidget>

class QLineEdit;

// Page 10 of the main window: the school accounts with their audit. Its list
// and buttons come with the account pages.
class AccountManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountManagementPage(QWidget* parent = nullptr);

    QLineEdit* search_box;  // 查找用户_编辑框4

    // The order of every listing: unaudited first, newest application first.
    static inline const QString kDefaultOrder = QStringLiteral(" order by sfsh,sqrq desc");

    // Lists the school accounts that meet the condition, in the given order
    // (one of the page's fixed ORDER BY texts).
    void load_school_account_list(const db::Condition& condition, const QString& order_by);
};

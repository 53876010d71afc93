#include "app/account_management_page.h"

#include "platform/ui/controls.h"

#include <QLineEdit>

AccountManagementPage::AccountManagementPage(QWidget* parent) : QWidget(parent) {
    setObjectName("AccountManagementPage");
    search_box =
        controls::after_label<QLineEdit>(this, "查找用户_编辑框4", QStringLiteral("查找用户："), 8, 8, 70, 160, 22);
}

void AccountManagementPage::load_school_account_list(const db::Condition&, const QString&) {}

void AccountManagementPage::enter_page() {
    search_box->clear();
    load_school_account_list(db::Condition(), kDefaultOrder);
}

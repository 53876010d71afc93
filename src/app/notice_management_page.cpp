#include "app/notice_management_page.h"

NoticeManagementPage::NoticeManagementPage(QWidget* parent) : QWidget(parent) {
    setObjectName("NoticeManagementPage");
}

void NoticeManagementPage::load_notice_management_list() {}

void NoticeManagementPage::enter_page() {
    load_notice_management_list();
}

#pragma once

#include <QWidget>

// Super users add, change and delete notices.
class NoticeManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit NoticeManagementPage(QWidget* parent = nullptr);

    // What every entry of the page does: the notices listed.
    void enter_page();

    void load_notice_management_list();
};

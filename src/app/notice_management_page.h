#pragma once

#include <QWidget>

// Page 9 of the main window: super users add, change and delete notices.
// Its list and buttons come with the account pages.
class NoticeManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit NoticeManagementPage(QWidget* parent = nullptr);

    void load_notice_management_list();
};

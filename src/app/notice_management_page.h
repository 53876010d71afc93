#pragma once

#include <QString>
#include <QWidget>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The page's state for the whole run. `state = {}` resets it.
struct NoticeManagementState {
    // The number of the notice last chosen in the list, as the item gave it;
    // it survives refills and page changes. Empty until one is chosen.
    QString g_selected_notice_no;
};

// Super users add, change and delete notices.
class NoticeManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit NoticeManagementPage(QWidget* parent = nullptr);

    static inline NoticeManagementState state;

    // What every entry of the page does: the notices listed.
    void enter_page();

    QListWidget* notice_list;       // 通知管理_列表框2
    QPlainTextEdit* text_box;       // 编辑框2
    QPushButton* publish_button;    // 发布新通知
    QPushButton* modify_button;     // 修改通知
    QPushButton* delete_button;     // 删除通知

    // Refills the list ("<xh>.<bt>", newest first); the text box and the
    // current notice stay.
    void load_notice_management_list();

    void on_managed_notice_selected();
    void on_publish_new_notice_clicked();
    void on_modify_notice_clicked();
    void on_delete_notice_clicked();
};

#pragma once

#include <QGroupBox>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class NullableDateTimeEdit;
}

// The box "系统设置": the single settings row (ID "123456") of wq_qxsz.
// Every client reads the row once when it starts, so a saved change counts
// from the next start of each client, this one included.
class SystemSettingsGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit SystemSettingsGroup(QWidget* parent = nullptr);

    // The first step of every entry of the rights page. A failed read, or a
    // missing row, leaves the box as it was.
    void load_system_settings();
    void on_save_system_settings_clicked();

    QLineEdit* title_edit = nullptr;                 // 编辑框54
    ui::NullableDateTimeEdit* open_date = nullptr;   // 日期框1
    ui::NullableDateTimeEdit* close_date = nullptr;  // 日期框2
    QRadioButton* signup_on = nullptr;               // 单选框16 "开"
    QRadioButton* signup_off = nullptr;              // 单选框17 "关"
    QRadioButton* login_on = nullptr;                // 单选框14 "开"
    QRadioButton* login_off = nullptr;               // 单选框15 "关"
    QLineEdit* max_participants_edit = nullptr;      // 编辑框50
    QLineEdit* max_entries_edit = nullptr;           // 编辑框53
    QLineEdit* publication_url_edit = nullptr;       // 编辑框48
    QPushButton* save_button = nullptr;              // 按钮24 "修改"
    QPushButton* restore_button = nullptr;           // 按钮25 "还原", no action
};

#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;

// A designated unit's notice for one category, as the unit wrote it on its
// own settings page; read when the window opens, not refreshed while open.
class UnitNoticeWindow : public QDialog {
    Q_OBJECT
public:
    UnitNoticeWindow(const QString& category_code, const QString& unit_name, QWidget* parent = nullptr);

    QLabel* banner = nullptr;            // 图片框1
    QLabel* banner_caption = nullptr;    // 透明标签1
    QPlainTextEdit* notice_box = nullptr;  // 编辑框1
    QPushButton* close_button = nullptr;   // 按钮1

    void on_unit_notice_close_clicked();

private:
    void on_unit_notice_created(const QString& category_code, const QString& unit_name);
};

namespace catalogue {

// Opens the notice of the unit (the unit combo's text, also when empty) for
// the category with that code, modally; nothing happens after it closes.
void open_unit_notice_window(QWidget* parent, const QString& category_code, const QString& unit_text);

// What the registration page's "公告" button does with its chosen category
// row (nullptr when none: "请选择模型类别！") and its unit combo's text.
void on_unit_notice_clicked(QWidget* parent, const QTreeWidgetItem* chosen_category, const QString& unit_text);

}  // namespace catalogue

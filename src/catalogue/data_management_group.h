#pragma once

#include "platform/db/statement.h"

#include <QGroupBox>

#include <functional>

class QLabel;
class QPushButton;

namespace catalogue {

// Empties one whole table after the user has seen how many rows it holds,
// typed the login password again and confirmed. Each purge deletes from its
// own table only.
class TablePurge {
public:
    TablePurge(db::Sql count_statement, db::Sql delete_statement)
        : count_(std::move(count_statement)), delete_(std::move(delete_statement)) {}

    // after_prompt gets the count right after the password box was shown.
    void run(QWidget* parent, const std::function<void(qint64 count)>& after_prompt = {}) const;

private:
    db::Sql count_;
    db::Sql delete_;
};

}  // namespace catalogue

// The box "数据管理" of the rights page: the five purges and the export of
// the data to a local Access file.
class DataManagementGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DataManagementGroup(QWidget* parent = nullptr);

    void on_purge_categories_clicked();
    void on_purge_items_clicked();
    void on_purge_entries_clicked();
    void on_purge_registrations_clicked();
    void on_purge_school_accounts_clicked();

    QPushButton* purge_categories_button = nullptr;       // 超级按钮5
    QPushButton* purge_items_button = nullptr;            // 超级按钮6
    QPushButton* purge_entries_button = nullptr;          // 超级按钮8
    QPushButton* purge_registrations_button = nullptr;    // 超级按钮7
    QPushButton* purge_school_accounts_button = nullptr;  // 超级按钮11
    // 超级按钮15 "导出到本地数据库": the export to a local Access file connects its handler.
    QPushButton* export_to_access_button = nullptr;
    QLabel* warning_label = nullptr;
};

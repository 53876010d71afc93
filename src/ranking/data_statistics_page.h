#pragma once

#include <QWidget>

// The print-reports page's "数据统计": entry statistics of the
// registrations.
class DataStatisticsPage : public QWidget {
    Q_OBJECT
public:
    explicit DataStatisticsPage(QWidget* parent = nullptr);

    // Brings the page to its starting state each time it becomes current.
    void load_data_statistics_page();
};

#pragma once

#include <QWidget>

// Inner page 5 "数据统计" of the print-reports page: entry statistics of the
// registrations. Its lists and buttons come with the statistics pages.
class DataStatisticsPage : public QWidget {
    Q_OBJECT
public:
    explicit DataStatisticsPage(QWidget* parent = nullptr);

    // Brings the page to its starting state each time it becomes current.
    void load_data_statistics_page();
};

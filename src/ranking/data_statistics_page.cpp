#include "ranking/data_statistics_page.h"

DataStatisticsPage::DataStatisticsPage(QWidget* parent) : QWidget(parent) { setObjectName("DataStatisticsPage"); }

void DataStatisticsPage::load_data_statistics_page() {}

#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QTableWidget;

// For one school and one category: every item with the school's entries,
// boys and girls, their ratio, the item's two requirements and the verdict.
// Reads only; opened by the registration page (the logged-in school) and the
// review page (the school under review).
//   RegistrationInfoWindow w(code, name, school, page);
//   w.exec();
class RegistrationInfoWindow : public QDialog {
    Q_OBJECT
public:
    RegistrationInfoWindow(const QString& g_reg_info_category, const QString& g_reg_info_category_name,
                           const QString& g_reg_info_user, QWidget* parent = nullptr);

    QLabel* heading;      // RegistrationInfoHeading
    QTableWidget* grid;   // RegistrationInfoGrid

private:
    void on_registration_info_window_created(const QString& category, const QString& category_name,
                                             const QString& school);
};

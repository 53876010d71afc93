#pragma once

#include <QWidget>

// A school registers its participants for the
// items of a category.
class RegistrationPage : public QWidget {
    Q_OBJECT
public:
    explicit RegistrationPage(QWidget* parent = nullptr);

    // What every entry of the page does: the page brought to its starting state.
    void enter_page();

    // Brings the page to its starting state on every entry.
    void load_registration_page();
};

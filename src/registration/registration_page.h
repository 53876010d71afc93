#pragma once

#include <QWidget>

// Page 2 of the main window: a school registers its participants for the
// items of a category. Its form and grids come with the registration pages.
class RegistrationPage : public QWidget {
    Q_OBJECT
public:
    explicit RegistrationPage(QWidget* parent = nullptr);

    // Brings the page to its starting state on every entry.
    void load_registration_page();
};

#include "registration/registration_page.h"

RegistrationPage::RegistrationPage(QWidget* parent) : QWidget(parent) { setObjectName("RegistrationPage"); }

void RegistrationPage::load_registration_page() {}

void RegistrationPage::enter_page() {
    load_registration_page();
}

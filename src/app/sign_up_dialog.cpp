#include "app/sign_up_dialog.h"

void open_sign_up_dialog(QWidget*) {}

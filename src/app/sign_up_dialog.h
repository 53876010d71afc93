#pragma once

class QWidget;

// Opens the dialog in which a school applies for an account. The dialog
// comes with the account pages; until then this opens nothing.
void open_sign_up_dialog(QWidget* parent);

#pragma once

class QWidget;

// Opens the dialog in which a school applies for an account.
void open_sign_up_dialog(QWidget* parent);

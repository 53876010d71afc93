#pragma once

#include "platform/db/value.h"

#include <QDateTime>
#include <QDateTimeEdit>

namespace ui {

// A date-time box that can hold the null date (0100-01-01, the earliest value
// it accepts) and shows it as an empty box. NULL, empty and zero dates set
// here read as the null date; value() gives it back as such, value_text() as
// empty text.
//   NullableDateTimeEdit box(form);
//   box.set_value(rows.date_time("qsnl"));   // NULL: shown empty
//   if (box.is_null()) ...
class NullableDateTimeEdit : public QDateTimeEdit {
public:
    explicit NullableDateTimeEdit(QWidget* parent = nullptr);

    void set_value(const QDateTime& value);
    void set_null() { set_value({}); }
    QDateTime value() const;
    bool is_null() const;
    // "yyyy-MM-dd HH:mm:ss", or empty for the null date.
    QString value_text() const;
    // The value to bind: the date-time as shown, NULL when the box is empty.
    db::Value bound_value() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui

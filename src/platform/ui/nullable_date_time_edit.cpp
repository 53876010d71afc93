#include "platform/ui/nullable_date_time_edit.h"

#include "platform/db/value.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>

namespace ui {

NullableDateTimeEdit::NullableDateTimeEdit(QWidget* parent) : QDateTimeEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // The box shows its special text at its minimum; the null date is made the
    // minimum, so nothing earlier can be typed and the null date shows blank.
    // (A special text of "" would switch the feature off, hence the blank.)
    setMinimumDateTime(db::null_date_time());
    setSpecialValueText(QStringLiteral(" "));
    setDateTime(db::null_date_time());
    calendarWidget()->installEventFilter(this);
}

void NullableDateTimeEdit::set_value(const QDateTime& value) {
    setDateTime(db::is_null_date(value) ? db::null_date_time() : value);
}

QDateTime NullableDateTimeEdit::value() const { return is_null() ? db::null_date_time() : dateTime(); }

bool NullableDateTimeEdit::is_null() const { return db::is_null_date(dateTime()); }

QString NullableDateTimeEdit::value_text() const {
    return is_null() ? QString() : dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

db::Value NullableDateTimeEdit::bound_value() const {
    if (is_null()) return db::Null{};
    return dateTime();
}

void NullableDateTimeEdit::keyPressEvent(QKeyEvent* event) {
    // The blank of an empty box has no sections to type into: a digit starts
    // from today's date with the first section selected, so typing a whole
    // date replaces it section by section.
    if (is_null() && !event->text().isEmpty() && event->text()[0].isDigit()) {
        setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        setSelectedSection(sectionAt(0));
    }
    QDateTimeEdit::keyPressEvent(event);
}

bool NullableDateTimeEdit::eventFilter(QObject* watched, QEvent* event) {
    // An empty box opens its calendar at this month, not at the year 100.
    if (watched == calendarWidget() && event->type() == QEvent::Show && is_null()) {
        QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

}  // namespace ui

#include "registration/form_limits.h"

#include "platform/db/column_limits.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <limits>

namespace registration {

namespace {

// A box's whole number, saturated when it has too many digits for any
// column; nothing when the box holds no whole number.
std::optional<qint64> typed_whole_number(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (ok) return n;
    return text.startsWith('-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

}  // namespace

QString form_column_refusal(const FormBoxes& b) {
    const struct {
        const QLineEdit* box;
        QString name;  // the two "电话" boxes are told apart by whose they are
        int characters;
    } texts[] = {
        {b.school, b.school->accessibleName(), 100},
        {b.address, b.address->accessibleName(), 255},
        {b.postcode, b.postcode->accessibleName(), 20},
        {b.phone, b.phone->accessibleName(), 50},
        {b.leaders, b.leaders->accessibleName(), 255},
        {b.leader_phones, b.leader_phones->accessibleName(), 100},
        {b.coaches, b.coaches->accessibleName(), 255},
        {b.coach_phones, QStringLiteral("教练电话"), 100},
        {b.caretakers, b.caretakers->accessibleName(), 255},
        {b.caretaker_phones, QStringLiteral("保育员电话"), 100},
    };
    db::ColumnCheck fits;
    for (const auto& t : texts) fits.varchar(t.name, t.box->text(), t.characters);
    std::vector<const QLineEdit*> numbers{b.expected_count};
    numbers.insert(numbers.end(), b.lodging.begin(), b.lodging.end());
    for (const QLineEdit* box : numbers)
        if (std::optional<qint64> n = typed_whole_number(box->text())) fits.integer(box->accessibleName(), *n);
    return fits.refusal();
}

}  // namespace registration

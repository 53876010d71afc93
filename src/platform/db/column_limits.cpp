/*
 * Tests values against what their columns hold and words the refusal. The fits_ functions decide,
 * the _fault functions turn a misfit into a phrase, and ColumnCheck puts the value's name in front
 * of it.
 */
#include "platform/db/column_limits.h"

#include <cmath>
#include <limits>

namespace db {

bool fits_real4(double value) { return std::fabs(value) < kReal4Limit; }  // false for NaN too

bool fits_int(qint64 value) {
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

int character_count(const QString& text) {
    // Skipping low surrogates counts a surrogate pair once: a letter and an emoji are three UTF-16
    // units but two characters.
    int n = 0;
    for (QChar c : text)
        if (!c.isLowSurrogate()) ++n;
    return n;
}

bool fits_varchar(const QString& text, int n) { return character_count(text) <= n; }

QString real4_fault(double value) {
    return fits_real4(value) ? QString() : QStringLiteral("的数值超出可保存的范围");
}

QString int_fault(qint64 value) {
    return fits_int(value) ? QString()
                           : QStringLiteral("须为%1至%2之间的整数")
                                 .arg(std::numeric_limits<qint32>::min())
                                 .arg(std::numeric_limits<qint32>::max());
}

QString varchar_fault(const QString& text, int n) {
    return fits_varchar(text, n) ? QString() : QStringLiteral("最多可保存%1个字").arg(n);
}

ColumnCheck& ColumnCheck::add(const QString& name, const QString& fault) {
    // An empty refusal_ means no fault so far; once it is set, later faults in the chain leave it
    // alone.
    if (refusal_.isEmpty() && !fault.isEmpty())
        refusal_ = QStringLiteral("“") + name + QStringLiteral("”") + fault + QStringLiteral("！");
    return *this;
}

}  // namespace db

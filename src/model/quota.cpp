/*
 * Judges one school's entries in an item against its least count and its largest sex ratio.
 * check_quota works the ratio out in whole hundredths first, writes number and text from that same
 * value, then picks the verdict from the ratio just stored, so the ratio must be set before the
 * verdict is chosen.
 */
#include "model/quota.h"

#include "platform/db/rows.h"

#include <algorithm>

namespace model {

namespace {

// Hundredths of larger / smaller, rounded half up, in integers only.
qint64 ratio_hundredths(qint64 larger, qint64 smaller) { return (200 * larger + smaller) / (2 * smaller); }

// 133 -> "1.33", 150 -> "1.5", 200 -> "2": the shortest decimal text.
QString hundredths_text(qint64 hundredths) {
    QString text = QString::number(hundredths / 100);
    qint64 rest = hundredths % 100;
    if (rest == 0) return text;
    // Padding to two digits keeps 105 as "1.05" instead of "1.5". One chop is enough, because a
    // rest of 0 has already returned.
    QString decimals = QStringLiteral("%1").arg(rest, 2, 10, QChar('0'));
    if (decimals.endsWith('0')) decimals.chop(1);
    return text + '.' + decimals;
}

}  // namespace

QuotaCheck check_quota(qint64 entries, qint64 boys, qint64 girls, qint64 zsbms, const QString& nnbl) {
    QuotaCheck c;
    if (boys > 0 && girls > 0 && boys != girls) {
        // With 4 boys and 3 girls this is (800 + 3) / 6 = 133, shown as "1.33 : 1". Both counts
        // are above 0 here, so the division is defined.
        qint64 h = ratio_hundredths(std::max(boys, girls), std::min(boys, girls));
        c.ratio = float(double(h) / 100.0);
        c.ratio_text = boys > girls ? hundredths_text(h) + QStringLiteral(" : 1") : QStringLiteral("1 : ") + hundredths_text(h);
    } else if (boys > 0 && boys == girls) {
        c.ratio = 1;
        c.ratio_text = QStringLiteral("1 : 1");
    } else {
        c.ratio = 0;
        c.ratio_text = QStringLiteral("0");
    }
    c.count_requirement = zsbms == 0 ? QStringLiteral("无") : QStringLiteral("≥") + QString::number(zsbms);
    c.ratio_requirement = nnbl.isEmpty() ? QStringLiteral("无") : QStringLiteral("≤") + nnbl;

    double limit = db::Rows::to_real(nnbl);
    // Tested first, so a school without entries gets this verdict even when zsbms is 0, and
    // verdict_rgb stays unset.
    if (entries < 1) {
        c.verdict = QuotaVerdict::NoEntries;
        c.verdict_text = QStringLiteral("无报名");
    } else if (entries >= zsbms && (nnbl.isEmpty() || double(c.ratio) - limit <= 0.0000001)) {
        c.verdict = QuotaVerdict::Met;
        c.verdict_text = QStringLiteral("要求达标");
        c.verdict_rgb = kMetRgb;
    } else if (entries < zsbms) {
        c.verdict = QuotaVerdict::CountShort;
        c.verdict_text = QStringLiteral("人数不达标");
        c.verdict_rgb = kShortfallRgb;
    } else {
        c.verdict = QuotaVerdict::RatioExceeded;
        c.verdict_text = QStringLiteral("比值不达标");
        c.verdict_rgb = kShortfallRgb;
    }
    return c;
}

}  // namespace model

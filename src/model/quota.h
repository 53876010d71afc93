#pragma once

#include <QString>

#include <optional>

// The entry requirements of an item checked against one school's entries in
// it: the least number of entries (zsbms) and the largest ratio of the larger
// to the smaller of its male and female entry counts (nnbl). The
// registration-info window and the entry statistics judge with this one
// function, so that a school reads the same verdict wherever it looks.

namespace model {

enum class QuotaVerdict {
    NoEntries,      // "无报名": the school has no entry in the item
    Met,            // "要求达标"
    CountShort,     // "人数不达标": fewer entries than zsbms, whatever the ratio
    RatioExceeded,  // "比值不达标"
};

struct QuotaCheck {
    // The larger count over the smaller one, rounded half up to two decimals
    // from the integers (201 : 200 gives 1.01, which dividing doubles first
    // would make 1.00), then held in single precision; 0 when a sex has no
    // entry.
    float ratio = 0;
    QString ratio_text;         // "1.33 : 1", "1 : 3", "1 : 1", "0"
    QString count_requirement;  // "≥" + zsbms, "无" when zsbms is 0
    QString ratio_requirement;  // "≤" + nnbl as stored, "无" when nnbl is empty
    QuotaVerdict verdict = QuotaVerdict::NoEntries;
    QString verdict_text;
    // Text colour of the verdict as 0xRRGGBB: blue when met, red when not;
    // none for "无报名" (the grid's own colour).
    std::optional<unsigned> verdict_rgb;
};

inline constexpr unsigned kMetRgb = 0x0000FF;
inline constexpr unsigned kShortfallRgb = 0xFF0000;

// entries counts every entry, boys and girls those with sex "男" and "女".
// nnbl is read as the number it begins with (0 when it begins with none), so
// a limit that is not a number fails every mixed school and passes those of
// one sex.
QuotaCheck check_quota(qint64 entries, qint64 boys, qint64 girls, qint64 zsbms, const QString& nnbl);

}  // namespace model

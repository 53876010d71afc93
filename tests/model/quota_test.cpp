#include "model/quota.h"

#include <gtest/gtest.h>

namespace {

inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

struct Case {
    qint64 entries, boys, girls, zsbms;
    const char* nnbl;
    const char* ratio_text;
    float ratio;
    const char* count_req;
    const char* ratio_req;
    model::QuotaVerdict verdict;
    const char* verdict_text;
};

using V = model::QuotaVerdict;

TEST(QuotaCheck, CountsAndRequirementsGiveRatioTextsVerdictAndColour) {
    const Case cases[] = {
        // Ratios: larger over smaller, rounded half up from the integers.
        {4, 3, 1, 0, "", "3 : 1", 3.0f, "无", "无", V::Met, "要求达标"},
        {7, 4, 3, 0, "", "1.33 : 1", 1.33f, "无", "无", V::Met, "要求达标"},
        {4, 1, 3, 0, "", "1 : 3", 3.0f, "无", "无", V::Met, "要求达标"},
        {4, 2, 2, 0, "", "1 : 1", 1.0f, "无", "无", V::Met, "要求达标"},
        {17, 9, 8, 0, "", "1.13 : 1", 1.13f, "无", "无", V::Met, "要求达标"},      // 1.125 rounds up
        {401, 201, 200, 0, "", "1.01 : 1", 1.01f, "无", "无", V::Met, "要求达标"},  // 1.005 rounds up
        {5, 2, 3, 0, "", "1 : 1.5", 1.5f, "无", "无", V::Met, "要求达标"},
        // Limits.
        {4, 3, 1, 0, "2", "3 : 1", 3.0f, "无", "≤2", V::RatioExceeded, "比值不达标"},
        {4, 3, 1, 0, "3", "3 : 1", 3.0f, "无", "≤3", V::Met, "要求达标"},
        {5, 3, 2, 0, "1.5", "1.5 : 1", 1.5f, "无", "≤1.5", V::Met, "要求达标"},   // equal to the limit passes
        {5, 3, 2, 0, "1.4", "1.5 : 1", 1.5f, "无", "≤1.4", V::RatioExceeded, "比值不达标"},
        {7, 4, 3, 0, "1.33", "1.33 : 1", 1.33f, "无", "≤1.33", V::Met, "要求达标"},  // float 1.33 within 1e-7
        {5, 2, 3, 0, "1", "1 : 1.5", 1.5f, "无", "≤1", V::RatioExceeded, "比值不达标"},
        {2, 2, 0, 0, "1", "0", 0.0f, "无", "≤1", V::Met, "要求达标"},               // one sex never fails the ratio
        {2, 0, 2, 0, "abc", "0", 0.0f, "无", "≤abc", V::Met, "要求达标"},
        {2, 1, 1, 0, "abc", "1 : 1", 1.0f, "无", "≤abc", V::RatioExceeded, "比值不达标"},  // no number reads as 0
        {2, 1, 1, 0, "1:1", "1 : 1", 1.0f, "无", "≤1:1", V::Met, "要求达标"},      // its leading number
        // Counts: the shortfall in number is tested before the ratio.
        {3, 2, 1, 4, "1.5", "2 : 1", 2.0f, "≥4", "≤1.5", V::CountShort, "人数不达标"},
        {4, 2, 2, 4, "", "1 : 1", 1.0f, "≥4", "无", V::Met, "要求达标"},
        // No entry at all: its own verdict in the grid's colour.
        {0, 0, 0, 3, "1", "0", 0.0f, "≥3", "≤1", V::NoEntries, "无报名"},
        // A sex that is neither counts in the total only.
        {3, 1, 1, 3, "", "1 : 1", 1.0f, "≥3", "无", V::Met, "要求达标"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.boys << ":" << c.girls << " zsbms " << c.zsbms << " nnbl " << c.nnbl);
        model::QuotaCheck q = model::check_quota(c.entries, c.boys, c.girls, c.zsbms, u(c.nnbl));
        EXPECT_EQ(q.ratio_text, u(c.ratio_text));
        EXPECT_EQ(q.ratio, c.ratio);
        EXPECT_EQ(q.count_requirement, u(c.count_req));
        EXPECT_EQ(q.ratio_requirement, u(c.ratio_req));
        EXPECT_EQ(q.verdict, c.verdict);
        EXPECT_EQ(q.verdict_text, u(c.verdict_text));
        if (c.verdict == V::NoEntries)
            EXPECT_FALSE(q.verdict_rgb.has_value());
        else
            EXPECT_EQ(q.verdict_rgb, c.verdict == V::Met ? model::kMetRgb : model::kShortfallRgb);
    }
}

}  // namespace

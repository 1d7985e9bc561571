/*
 * Pins the fixed-point easing curves and the tweens that run on them, with 0xFFFF as the whole
 * way. A tween's step first fills a delay and, in the step that fills it, already moves the
 * progress. The eased progress then scales the distance between the two ends into the caller's
 * variable. The curves are checked alone, then stepping, scaling, the forced finish and the
 * three-component form.
 */
#include "frontend/Tween.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Easing, CurvesOnTheSixteenBitScale) {
    struct Case {
        const char* name;
        std::unique_ptr<Easing> easing;
        int32_t at0, atHalf, atEnd, at1000;
    };
    // The input 1000 pins the rounding: its square over the scale is 15.26, kept as 15, and the
    // outward curve gives 2 * 1000 - 15 = 1985.
    Case cases[] = {
        {"curve in", std::make_unique<EaseCurve>(true), 0, 16384, 0xFFFF, 15},
        {"curve out", std::make_unique<EaseCurve>(false), 0, 49152, 0xFFFF, 1985},
        {"cubic in", std::make_unique<EaseCubic>(true), 0, 8192, 0xFFFF, 0},
        {"cubic out", std::make_unique<EaseCubic>(false), 0, 57344, 0xFFFF, 2955},
        {"linear", std::make_unique<EaseLinear>(), 0, 0x8000, 0xFFFF, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.easing->value(0), c.at0);
        EXPECT_EQ(c.easing->value(0x8000), c.atHalf);
        EXPECT_EQ(c.easing->value(0xFFFF), c.atEnd);
        EXPECT_EQ(c.easing->value(1000), c.at1000);
    }
}

// The step at which a tween first reports finished, and the values it wrote.
struct TweenRun {
    int finishedAt = -1;
    std::vector<int32_t> values;
};

TweenRun runTween(int32_t delayRate, int32_t speed, int limit = 40) {
    // No tween from 0 to 1000 writes -1, so a step spent in the delay shows as an untouched value.
    int32_t value = -1;
    ValueTween t(0, 1000, &value, delayRate, speed, std::make_unique<EaseLinear>());
    TweenRun r;
    // The limit ends the loop for a tween that does not finish, and finishedAt then stays -1.
    for (int step = 1; step <= limit && r.finishedAt < 0; ++step) {
        t.step();
        r.values.push_back(value);
        if (t.isFinished()) r.finishedAt = step;
    }
    return r;
}

// Progress must reach 65535: six steps of 10922 give only 65532, so a seventh is needed. The first
// step writes 1000 * 10922 / 65535 = 166.
TEST(Tween, StepsToTheEnd) {
    struct Case {
        const char* name;
        int32_t delayRate, speed;
        int finishedAt;
        int32_t firstValue;  // written by the first step (-1: untouched)
    } cases[] = {
        {"vertical scroll speed", 0xFFFF, 10922, 7, 166},
        {"horizontal scroll speed", 0xFFFF, 5461, 13, 83},
        {"full speed", 0xFFFF, 0xFFFF, 1, 1000},
        {"delay rate 0x8000 waits one step", 0x8000, 0xFFFF, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenRun r = runTween(c.delayRate, c.speed);
        EXPECT_EQ(r.finishedAt, c.finishedAt);
        ASSERT_FALSE(r.values.empty());
        EXPECT_EQ(r.values.front(), c.firstValue);
        EXPECT_EQ(r.values.back(), 1000);  // the last step writes the exact end
    }
}

// The divisor is 0xFFFF, not 0x10000: half way along a distance of 2^31 is 2^30 + 16384, hence
// 16384 and not 0. The product needs more than 32 bits.
TEST(Tween, ValuesTruncateTowardZeroWithoutOverflow) {
    struct Case {
        const char* name;
        int32_t from, to, eased, expected;
    } cases[] = {
        {"10 to 0 at the start", 10, 0, 0, 10},
        {"10 to 0 at the end", 10, 0, 0xFFFF, 0},
        {"a negative half truncates toward zero", 0, -3, 0x8000, -1},
        {"a positive half truncates too", 0, 3, 0x8000, 1},
        {"far-apart ends at the end", -(1 << 30), 1 << 30, 0xFFFF, 1 << 30},
        {"far-apart ends half way", -(1 << 30), 1 << 30, 0x8000, 16384},
        {"the widest range", INT32_MIN, INT32_MAX, 0xFFFF, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t v = 12345;
        ValueTween t(c.from, c.to, &v, 0xFFFF, 0xFFFF, nullptr);
        t.apply(c.eased);
        EXPECT_EQ(v, c.expected);
    }
}

TEST(Tween, WithoutAnEasingItEasesLinearly) {
    int32_t v = 0;
    ValueTween t(0, 0xFFFF, &v, 0xFFFF, 0x4000, nullptr);
    t.step();
    EXPECT_EQ(v, 0x4000);
}

TEST(Tween, FinishWritesTheEasedEnd) {
    int32_t v = 0;
    ValueTween t(5, -7, &v, 0, 1, std::make_unique<EaseCubic>(true));
    t.finish();
    EXPECT_TRUE(t.isFinished());
    EXPECT_EQ(v, -7);
}

TEST(Tween, HugeRatesClampWithoutOverflow) {
    int32_t v = 0;
    ValueTween t(0, 100, &v, INT32_MAX, INT32_MAX, std::make_unique<EaseCurve>(false));
    // Both counters stand one short of full, so adding INT32_MAX leaves the 32-bit range; a sum
    // wrapped to a negative value would leave the tween unfinished.
    t.delay = 0xFFFE;
    t.progress = 0xFFFE;
    t.step();
    EXPECT_TRUE(t.isFinished());
    EXPECT_EQ(v, 100);
}

TEST(VectorTween, WritesAllThreeComponents) {
    int32_t v[3] = {0, 0, 0};
    const int32_t from[3] = {0, 100, -100};
    const int32_t to[3] = {30, 0, 100};
    VectorTween t(from, to, v, 0xFFFF, 0x8000, std::make_unique<EaseCurve>(false));
    t.step();  // eased 0x8000 -> 49152
    EXPECT_EQ(v[0], 22);
    EXPECT_EQ(v[1], 25);
    EXPECT_EQ(v[2], 50);
    t.step();
    EXPECT_TRUE(t.isFinished());
    EXPECT_EQ(v[0], 30);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 100);
}

}  // namespace

/*
 * Unit tests for the meter display helpers: elapsed-fraction timing, glide-down interpolation, the
 * Infinity maximum and its limit, hold-position rounding and over-LED latching. Each test lists
 * rows of inputs and expected outputs in a local table, and a loop checks every row with
 * EXPECT_EQ. The inputs are streamed into each failure message so it names the failing row. The
 * comparisons are exact, including for floats, so expected values must match bit for bit.
 */
#include "common/BlockInterpolation.h"
#include "common/InfiniteHold.h"
#include "common/OverLed.h"

#include <gtest/gtest.h>

#include <limits>

namespace velk
{
namespace
{
// NaN and infinity are inputs that must fall back to a fixed result rather than pass through.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

//==============================================================================
TEST (ElapsedFraction, FollowsTheClockFromTheBlockStart)
{
    struct Case
    {
        const char* what;
        juce::uint32 nowMs;
        double blockStart, blockDuration;
        float expected;
    };

    // A 10 ms block (441 samples at 44100 Hz) stamped at 1 s.
    const double tenMs = 441.0 / 44100.0;
    // The rows give elapsed time over block duration: at 1005 ms, 5 ms into a 10 ms block is 0.5.
    // A clock before the stamp yields 0, as do a zero, NaN or infinite duration or start and a
    // quotient too large for a float.
    const Case cases[] = {
        { "at the block start", 1000, 1.0, tenMs, 0.0f },
        { "half-way", 1005, 1.0, tenMs, 0.5f },
        { "one block later", 1010, 1.0, tenMs, 1.0f },
        { "twice the duration, not limited", 1020, 1.0, tenMs, 2.0f },
        { "a minute without a block", 61000, 1.0, tenMs, 6000.0f },
        { "clock before the stamp", 999, 1.0, tenMs, 0.0f },
        { "no block yet", 5000, 0.0, 0.0, 0.0f },
        { "block of no samples, same millisecond", 1000, 1.0, 0.0, 0.0f },
        { "block of no samples, later", 1010, 1.0, 0.0, 0.0f },
        { "block of no samples, earlier", 990, 1.0, 0.0, 0.0f },
        { "duration not a number", 1005, 1.0, nan, 0.0f },
        { "start not a number", 1005, nan, tenMs, 0.0f },
        { "infinite duration", 1005, 1.0, infinity, 0.0f },
        { "quotient beyond single precision", 1005, 1.0, 1.0e-300, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (elapsedFraction (c.nowMs, c.blockStart, c.blockDuration), c.expected) << c.what;
}

TEST (DisplayInterpolation, RisesAtOnceAndGlidesDownFromTheSnapshot)
{
    struct Case
    {
        float current, snapshot, fraction, expected;
    };

    // Per the rows, a falling value is snapshot − fraction × (snapshot − current): from 1.0 toward
    // 0.5 at fraction 0.5 gives 1 − 0.25 = 0.75. A value at or above the snapshot is returned as
    // it is.
    const Case cases[] = {
        { 0.5f, 1.0f, 0.5f, 0.75f },  // 5 ms into a 10 ms block
        { 0.5f, 1.0f, 2.0f, 0.0f },   // 20 ms: the glide goes on below the current value
        { 0.5f, 1.0f, 3.0f, -0.5f },
        { 0.5f, 1.0f, 0.0f, 1.0f },   // clock before the stamp: the snapshot
        { 0.5f, 1.0f, 1.0f, 0.5f },
        { 1.2f, 1.0f, 0.5f, 1.2f },   // a rise shows at once
        { 1.2f, 1.0f, 2.0f, 1.2f },
        { 0.5f, 0.5f, 3.0f, 0.5f },   // unchanged counts as falling and stays
        { 0.0f, 0.0f, 6000.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (interpolatedValue (c.current, c.snapshot, c.fraction), c.expected)
            << c.current << " from " << c.snapshot << " at " << c.fraction;
}

TEST (InfinityMaximum, HoldsTheLargestShownValue)
{
    struct Case
    {
        float shown;
        double maximum;
        float expectedShown;
        double expectedMaximum;
    };

    // The shown value is raised to the stored maximum, and the maximum rises to a larger shown
    // value. A NaN shown value leaves the maximum and shows it. After a restart the first shown
    // value becomes the maximum, widened from float to double.
    const Case cases[] = {
        { 0.8f, restartedInfiniteMaximum, 0.8f, (double) 0.8f },
        { 0.5f, 0.8, 0.8f, 0.8 },
        { 0.9f, 0.8, 0.9f, (double) 0.9f },
        { std::numeric_limits<float>::quiet_NaN(), 0.8, 0.8f, 0.8 },
        { 0.1f, 3.5, 3.5f, 3.5 }, // no limit here
    };

    for (const auto& c : cases)
    {
        double maximum = c.maximum;
        EXPECT_EQ (followInfiniteMaximum (c.shown, maximum), c.expectedShown) << c.shown << " over " << c.maximum;
        EXPECT_EQ (maximum, c.expectedMaximum) << c.shown << " over " << c.maximum;
    }

    struct Limit
    {
        double maximum, expected;
    };

    // Maxima of 3.0 and above, −0.05 and below, NaN and infinity become restartedInfiniteMaximum;
    // 2.999 down to −0.04 stay as they are.
    const Limit limits[] = {
        { 3.5, restartedInfiniteMaximum }, { 3.0, restartedInfiniteMaximum }, { 2.999, 2.999 },
        { 0.0, 0.0 }, { -0.04, -0.04 }, { -0.05, restartedInfiniteMaximum }, { -0.06, restartedInfiniteMaximum },
        { nan, restartedInfiniteMaximum }, { infinity, restartedInfiniteMaximum },
    };

    for (const auto& l : limits)
    {
        double maximum = l.maximum;
        limitRightInfiniteMaximum (maximum);
        EXPECT_EQ (maximum, l.expected) << l.maximum;
    }
}

TEST (HoldPosition, RoundsTheHoldParameterToItsThreePositions)
{
    // The boundaries sit at 0.25 and 0.75: below 0.25 is position 0, from 0.75 up is 2, and
    // between them is 1.
    const std::pair<float, float> cases[] = {
        { 0.0f, 0.0f }, { 0.2499f, 0.0f }, { 0.25f, 1.0f }, { 0.5f, 1.0f },
        { 0.7499f, 1.0f }, { 0.75f, 2.0f }, { 1.0f, 2.0f },
    };

    for (auto [parameter, position] : cases)
        EXPECT_EQ (holdPositionOf (parameter), position) << parameter;
}

TEST (OverLed, LightsAtTheLimitLatchesAndClearsWhenShownOff)
{
    struct Step
    {
        double count, limit;
        bool latchedBefore;
        float shown;
        float expectedLed;
        double expectedCount;
        bool expectedLatched;
    };

    // Rows: a count at or above the limit lights the LED, zeroes the count and latches. Below the
    // limit it stays off with its count kept. While latched, a lit or held LED shows as held, and
    // an LED shown off clears the latch.
    const Step steps[] = {
        { 3.0, 3.0, false, ledOff, ledLit, 0.0, true },      // at the limit
        { 7.0, 3.0, false, ledOff, ledLit, 0.0, true },      // beyond it
        { 2.0, 3.0, false, ledOff, ledOff, 2.0, false },     // below it
        { 0.0, 3.0, true, ledLit, ledHeld, 0.0, true },      // latched and shown lit: held
        { 0.0, 3.0, true, ledHeld, ledHeld, 0.0, true },
        { 0.0, 3.0, true, ledOff, ledOff, 0.0, false },      // shown off: latch cleared
    };

    for (const auto& s : steps)
    {
        double count = s.count;
        bool latched = s.latchedBefore;
        EXPECT_EQ (decideOverLed (count, s.limit, latched, s.shown), s.expectedLed) << s.count << " / " << s.limit;
        EXPECT_EQ (count, s.expectedCount);
        EXPECT_EQ (latched, s.expectedLatched);
    }

    // Only a held LED is released to off; lit and off are returned unchanged.
    EXPECT_EQ (releaseHeldLed (ledHeld), ledOff);
    EXPECT_EQ (releaseHeldLed (ledLit), ledLit);
    EXPECT_EQ (releaseHeldLed (ledOff), ledOff);
}
} // namespace
} // namespace velk

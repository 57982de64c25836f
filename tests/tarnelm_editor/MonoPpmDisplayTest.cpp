// The mono PPM's display refresh: interpolation, hold needle, over LED, meter clicks.

#include "MonoPpmEditorFixture.h"

#include <limits>

namespace velk::tarnelm
{
namespace
{
// A falling needle moves from the snapshot toward the level by elapsed time over block duration,
// without clamping. A block of 441 samples at 44100 Hz lasts 10 ms, so 5 ms in gives 2 + (1 - 2) ×
// 0.5 = 1.5, and 15 ms gives 0.5. A rising level is shown at once.
TEST_F (MonoPpmEditorTest, AFallingNeedleGlidesByTheElapsedFractionARisingOneJumps)
{
    openEditor();
    processBlock (441); // 10 ms
    // blockStartTime is in seconds; rounding it to whole ms lines the test clock up with the block
    // start.
    const auto start = (juce::uint32) juce::roundToInt (Access::blockStartTime (*processor) * 1000.0);
    Access::levelSnapshot (*processor) = 2.0f;
    Access::level (*processor) = 1.0;

    clockMs = start + 5; // half the block
    tick();
    EXPECT_FLOAT_EQ (meter().needleValue, 1.5f);
    clockMs = start + 10;
    tick();
    EXPECT_FLOAT_EQ (meter().needleValue, 1.0f);
    clockMs = start + 15; // past the block: it keeps falling
    tick();
    EXPECT_FLOAT_EQ (meter().needleValue, 0.5f);

    Access::level (*processor) = 3.0;
    tick();
    EXPECT_EQ (meter().needleValue, 3.0f);
}

// Before any block, or after a zero-sample one, the duration is 0, so the fraction 0/0 is NaN and
// the needle and displayed level stay on the snapshot.
TEST_F (MonoPpmEditorTest, NoBlockYetOrAnEmptyBlockLeavesTheNeedleAtRest)
{
    openEditor();
    Access::levelSnapshot (*processor) = 2.0f;
    Access::level (*processor) = 1.0;
    clockMs = 123456;
    tick(); // block duration 0: the fraction is not a number
    EXPECT_EQ (meter().needleValue, 2.0f);
    EXPECT_EQ (Access::displayedLevel (*processor), 2.0f);

    juce::AudioBuffer<float> empty (2, 0);
    process (*processor, empty);
    Access::levelSnapshot (*processor) = 2.0f;
    tick();
    EXPECT_EQ (meter().needleValue, 2.0f);
}

// Parameter 0 is the hold mode; the hold needle shows for 0.5 and 1.0 but not for 0.0 or 0.1.
TEST_F (MonoPpmEditorTest, TheHoldNeedleShowsInInfinityAndOnOnly)
{
    openEditor();
    for (auto [value, shown] : { std::pair { 0.0f, false }, { 0.5f, true }, { 1.0f, true }, { 0.1f, false } })
    {
        processor->setParameter (0, value);
        tick();
        EXPECT_EQ (meter().showHoldNeedle, shown) << value;
    }
}

// In Infinity the shown hold keeps the highest value seen while hold and its snapshot fall. A
// click clears the request and restarts hold from the current level, 0.4.
TEST_F (MonoPpmEditorTest, InInfinityTheHoldNeedleNeverFallsUntilTheMeterIsClicked)
{
    openEditor();
    processor->setParameter (0, 0.5f);
    Access::hold (*processor) = 2.0;
    Access::holdSnapshot (*processor) = 2.0f;
    tick();
    EXPECT_EQ (meter().holdValue, 2.0f);

    for (const double falling : { 1.5, 0.5, 0.0 })
    {
        Access::hold (*processor) = falling;
        Access::holdSnapshot (*processor) = (float) falling;
        tick();
        EXPECT_EQ (meter().holdValue, 2.0f) << falling;
    }

    Access::level (*processor) = 0.4;
    meter().holdResetRequested = true;
    tick();
    EXPECT_FALSE (meter().holdResetRequested);
    EXPECT_EQ (Access::hold (*processor).get(), 0.4);
    EXPECT_FLOAT_EQ (meter().holdValue, 0.4f);
}

// In each mode a click sets hold and the Infinity maximum to the level and resets the hold age to
// 0. In Infinity the maximum then equals 0.3 rounded to float.
TEST_F (MonoPpmEditorTest, AClickRestartsTheHoldInEveryMode)
{
    openEditor();
    for (const float mode : { 0.0f, 0.5f, 1.0f })
    {
        processor->setParameter (0, mode);
        Access::level (*processor) = 0.3;
        Access::hold (*processor) = 1.7;
        Access::infiniteMax (*processor) = 1.7;
        Access::holdAge (*processor) = 40;
        meter().holdResetRequested = true;
        tick();
        EXPECT_EQ (Access::hold (*processor).get(), 0.3) << mode;
        // In Infinity the same tick's display lifts the maximum to the shown (single-precision) hold.
        EXPECT_EQ (Access::infiniteMax (*processor).get(), mode == 0.5f ? (double) 0.3f : 0.3) << mode;
        EXPECT_EQ (Access::holdAge (*processor).get(), 0) << mode;
    }
}

// ledState -1 is off, 1 is a new over and 0 is held. The refresh lights the LED once the count
// reaches the limit and zeroes the count. The LED then stays held until a click turns it off and
// clears the latch.
TEST_F (MonoPpmEditorTest, OverLedLightsForOneTickThenHoldsUntilTheMeterIsClicked)
{
    store ("tarnelOver", "0.222"); // limit 3
    openEditor();
    ASSERT_EQ (monoPpmSettings.overCountLimit.get(), 3.0);

    tick();
    EXPECT_EQ (meter().ledState, -1);

    Access::overCount (*processor) = 2.0;
    tick();
    EXPECT_EQ (meter().ledState, -1) << "below the limit nothing lights";

    Access::overCount (*processor) = 3.0;
    tick();
    EXPECT_EQ (meter().ledState, 1);
    EXPECT_EQ (Access::overCount (*processor), 0.0) << "the refresh takes the count";
    for (int i = 0; i < 5; ++i)
    {
        tick();
        EXPECT_EQ (meter().ledState, 0);
    }

    meter().ledResetRequested = true;
    tick();
    EXPECT_EQ (meter().ledState, -1);
    EXPECT_FALSE (meter().ledResetRequested);
    tick();
    EXPECT_EQ (meter().ledState, -1);
    EXPECT_FALSE (editor->overLedLatched);
}

// An over and a click in the same tick restart the hold, yet the LED stays on for the new over, so
// a second click is needed to turn it off.
TEST_F (MonoPpmEditorTest, AClickInTheTickOfANewOverLeavesTheLedHeld)
{
    openEditor();
    Access::overCount (*processor) = 3.0;
    tick();
    ASSERT_EQ (meter().ledState, 1);

    // A new over and a click in the same tick: the holds restart, the LED shows the new over.
    Access::level (*processor) = 0.2;
    Access::hold (*processor) = 1.0;
    Access::overCount (*processor) = 3.0;
    meter().holdResetRequested = meter().ledResetRequested = true;
    tick();
    EXPECT_EQ (meter().ledState, 1);
    EXPECT_EQ (Access::hold (*processor).get(), 0.2);
    tick();
    EXPECT_EQ (meter().ledState, 0) << "still held";

    meter().ledResetRequested = true;
    tick();
    EXPECT_EQ (meter().ledState, -1) << "a second click turns it off";
}

// A level of 100 is limited to 32 on the meter, and a NaN hold with snapshot 0 shows 0.16 rather
// than NaN.
TEST_F (MonoPpmEditorTest, ValuesReachTheMeterWithinItsScale)
{
    openEditor();
    processor->setParameter (0, 1.0f);
    Access::level (*processor) = 100.0;
    Access::hold (*processor) = std::numeric_limits<double>::quiet_NaN();
    Access::holdSnapshot (*processor) = 0.0f;
    tick();
    EXPECT_EQ (meter().needleValue, 32.0f);
    EXPECT_EQ (meter().holdValue, 0.16f);
}
} // namespace
} // namespace velk::tarnelm

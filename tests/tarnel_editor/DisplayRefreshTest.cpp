/*
 * Tests how the editor's tick turns the processor's metered state into what the two meters show.
 * Each test writes levels, snapshots, holds, maxima or over counts straight into the processor
 * through the test access. It then sets the fixture's clock relative to the start of the last
 * processed block, calls tick, and reads the meter fields. The cases cover the glide of a falling
 * needle, hold needle visibility and restart, the over LED latch, the meters waiting while the
 * audio thread holds the callback lock, and repaints that leave no stale pixels.
 */
#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace velk::tarnel
{
namespace
{
// A 10 ms block of 441 samples has just run; the tick clock is set relative to its start.
class DisplayRefreshTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        openEditor();
        // Gives the processor a block start time and a nonzero duration, which the glide fraction
        // is measured against.
        processBlock (441);
    }

    // The clock is unsigned milliseconds, offset from the block start that the processor recorded.
    void tickAt (int millisecondsAfterBlockStart)
    {
        clockMs = blockStartMs() + (juce::uint32) millisecondsAfterBlockStart;
        tick();
    }

    void setHoldMode (float parameter)
    {
        processor->setParameter (holdSetting, parameter);
    }
};

TEST_F (DisplayRefreshTest, FallingValuesGlideAcrossTheBlockAndRisingOnesShowAtOnce)
{
    struct Case
    {
        const char* what;
        double level;
        float snapshot;
        int afterMs;
        float shown;
    };
    // The fraction is the elapsed time over the block duration and is not capped at 1. At 5 ms it
    // is 0.5, giving 0.5 × 1.0 + 0.5 × 0.5 = 0.75; at 20 ms it is 2, giving -1.0 + 1.0 = 0. A
    // level above the snapshot shows at once, whatever the time.
    const Case cases[] = {
        { "half way down", 0.5, 1.0f, 5, 0.75f },
        { "past the block's end", 0.5, 1.0f, 20, 0.16f }, // 0.0, kept on the scale
        { "at the block start", 0.5, 1.0f, 0, 1.0f },
        { "rising", 1.2, 1.0f, 5, 1.2f },
        { "rising, long after", 1.2, 1.0f, 500, 1.2f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Access::setLevels (*processor, c.level, c.level);
        Access::setSnapshots (*processor, c.snapshot, c.snapshot);
        tickAt (c.afterMs);
        EXPECT_EQ (leftMeter().needleValue, c.shown);
        EXPECT_EQ (rightMeter().needleValue, c.shown);
    }
}

TEST_F (DisplayRefreshTest, ALevelInDoublePrecisionIsWeighedInDouble)
{
    // (1 - f) x snapshot in single precision, f x level in double, the sum narrowed.
    const double level = 0.30000000000000004;
    const float snapshot = 0.9f;
    Access::setLevels (*processor, level, level);
    Access::setSnapshots (*processor, snapshot, snapshot);
    tickAt (3);

    // The same formula as the tick: clock seconds minus the block start, over the block duration,
    // narrowed to float before weighing.
    const float fraction = (float) (((double) (blockStartMs() + 3u) * 0.001 - Access::blockStartTime (*processor))
                                    / Access::blockDuration (*processor));
    const auto expected = (float) ((double) ((1.0f - fraction) * snapshot) + (double) fraction * level);
    EXPECT_EQ (leftMeter().needleValue, expected);
}

TEST_F (DisplayRefreshTest, AFractionThatIsNoNumberShowsTheSnapshot)
{
    // A block of no samples: its duration is 0.
    processBlock (0);
    // With a zero duration, the fraction is 0 / 0, so only the snapshot can show, whatever the
    // clock says.
    Access::setLevels (*processor, 0.5, 0.5);
    Access::setSnapshots (*processor, 2.0f, 2.0f);

    for (const int afterMs : { 0, 7, 5000 })
    {
        tickAt (afterMs);
        EXPECT_EQ (leftMeter().needleValue, 2.0f) << afterMs;
        EXPECT_EQ (rightMeter().needleValue, 2.0f) << afterMs;
    }
}

TEST_F (DisplayRefreshTest, HoldNeedlesShowInInfinityAndOnAndHideInOff)
{
    struct Case
    {
        float parameter;
        bool shown;
    };
    // Values below 0.25 select Off and hide the needles; 0.25 and above show them.
    for (const auto& c : { Case { 0.0f, false }, Case { 0.24f, false }, Case { 0.25f, true }, Case { 1.0f, true } })
    {
        setHoldMode (c.parameter);
        tickAt (1);
        EXPECT_EQ (leftMeter().showHoldNeedle, c.shown) << c.parameter;
        EXPECT_EQ (rightMeter().showHoldNeedle, c.shown) << c.parameter;
    }
}

TEST_F (DisplayRefreshTest, InInfinityTheHoldNeedleNeverFallsUntilAMeterClick)
{
    // 0.5 selects Infinity, as in the next test.
    setHoldMode (0.5f);
    Access::setInfiniteMaxima (*processor, -0.05, -0.05);

    Access::setHolds (*processor, 0.8, 0.8, 0);
    Access::setSnapshots (*processor, 0.0f, 0.0f);
    tickAt (1);
    EXPECT_EQ (leftMeter().holdValue, 0.8f);

    Access::setHolds (*processor, 0.3, 0.3, 0);
    // Lower holds do not pull the needle down at any later time; it keeps the highest value it has
    // shown.
    for (const int afterMs : { 5, 20, 200 })
    {
        tickAt (afterMs);
        EXPECT_EQ (leftMeter().holdValue, 0.8f) << afterMs;
        EXPECT_EQ (rightMeter().holdValue, 0.8f) << afterMs;
    }

    // A click on either meter restarts both from the current levels.
    Access::setLevels (*processor, 0.4, 0.6);
    Access::setSnapshots (*processor, 0.0f, 0.0f);
    rightMeter().holdResetRequested = true;
    tickAt (200);
    // The tick consumes both click requests.
    EXPECT_FALSE (leftMeter().holdResetRequested || rightMeter().holdResetRequested);
    EXPECT_EQ (leftMeter().holdValue, 0.4f);
    EXPECT_EQ (rightMeter().holdValue, 0.6f);
}

TEST_F (DisplayRefreshTest, AMeterClickRestartsTheHeldValuesInEveryHoldMode)
{
    // One value each for Off, Infinity and On.
    for (const float parameter : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (parameter);
        setHoldMode (parameter);
        Access::setLevels (*processor, 0.25, 0.5);
        // Holds and maxima start above the levels with age 100, so the restart must bring each of
        // them down to the current level and reset the age to 0.
        Access::setHolds (*processor, 3.0, 4.0, 100);
        Access::setInfiniteMaxima (*processor, 3.0, 4.0);

        leftMeter().holdResetRequested = true;
        tickAt (1);

        EXPECT_EQ (Access::hold (*processor, 0), 0.25);
        EXPECT_EQ (Access::hold (*processor, 1), 0.5);
        EXPECT_EQ (Access::infiniteMax (*processor, 0), 0.25);
        EXPECT_EQ (Access::infiniteMax (*processor, 1), 0.5);
        EXPECT_EQ (Access::holdAge (*processor, 0), 0);
        EXPECT_FALSE (leftMeter().holdResetRequested);
    }
}

TEST_F (DisplayRefreshTest, OverLedLightsLatchesAndClearsOnAClickOnEitherMeter)
{
    const double limit = tarnelSettings.overCountLimit;
    ASSERT_GE (limit, 1.0);

    struct Step
    {
        const char* what;
        double overLeft, overRight;
        bool clickLeft, clickRight;
        int ledLeft, ledRight;
    };
    // ledState reads -1 for unlit, 1 on the tick an over count reaches the limit, and 0 when
    // latched afterwards. A later count below the limit does not relight the LED, and an over in
    // the same tick as a click still lights it.
    const Step steps[] = {
        { "nothing yet", 0, 0, false, false, -1, -1 },
        { "left over", limit, 0, false, false, 1, -1 },
        { "left latched", 0, 0, false, false, 0, -1 },
        { "still latched", 0, 0, false, false, 0, -1 },
        { "right over", 0, limit, false, false, 0, 1 },
        { "right latched", 0, 0, false, false, 0, 0 },
        { "click on the right meter clears both", 0, 0, false, true, -1, -1 },
        { "both stay off", 0, 0, false, false, -1, -1 },
        { "over with a click", limit, 0, true, false, 1, -1 },
        { "then latched", 0, 0, false, false, 0, -1 },
        { "count below the limit", limit - 1, 0, false, false, 0, -1 },
        { "click on the left meter", 0, 0, true, false, -1, -1 },
    };

    int ms = 1;
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        Access::overCount (*processor, 0) = s.overLeft;
        Access::overCount (*processor, 1) = s.overRight;
        leftMeter().ledResetRequested = s.clickLeft;
        rightMeter().ledResetRequested = s.clickRight;
        tickAt (ms++);

        EXPECT_EQ (leftMeter().ledState, s.ledLeft);
        EXPECT_EQ (rightMeter().ledState, s.ledRight);
        EXPECT_FALSE (leftMeter().ledResetRequested || rightMeter().ledResetRequested);
        // A tick that lights the LED also zeroes the over count that reached the limit.
        if (s.overLeft >= limit)
        {
            EXPECT_EQ (Access::overCount (*processor, 0), 0.0);
        }
    }
}

TEST_F (DisplayRefreshTest, WhileTheAudioThreadHoldsTheLockTheMetersWaitButTheSwitchesFollowTheHost)
{
    Access::setLevels (*processor, 2.0, 2.0);
    Access::setSnapshots (*processor, 0.0f, 0.0f);
    tickAt (1);
    ASSERT_EQ (leftMeter().needleValue, 2.0f);

    std::atomic<bool> locked { false }, release { false };
    // Stands in for the audio thread by holding the callback lock until released.
    std::thread audio ([&]
    {
        const juce::ScopedLock lock (processor->getCallbackLock());
        locked = true;
        while (! release)
            std::this_thread::yield();
    });
    while (! locked)
        std::this_thread::yield();

    // Every change below reaches the editor while the lock is held.
    Access::overCount (*processor, 0) = 100.0;
    leftMeter().holdResetRequested = true;
    processor->setParameter (holdSetting, 1.0f);
    processor->setParameter (lrmsSetting, 1.0f);
    Access::setLevels (*processor, 0.5, 0.5);
    Access::setSnapshots (*processor, 0.0f, 0.0f);
    tickAt (2);

    // The needle, LED, click request and over count stay as before, while the hold switch and LRMS
    // button already follow the host parameters.
    EXPECT_EQ (leftMeter().needleValue, 2.0f);
    EXPECT_EQ (leftMeter().ledState, -1);
    EXPECT_TRUE (leftMeter().holdResetRequested);
    EXPECT_EQ (Access::overCount (*processor, 0), 100.0);
    EXPECT_EQ (front().holdSwitch->getValue(), 2.0);
    EXPECT_TRUE (front().lrmsButton->getToggleState());

    release = true;
    audio.join();

    // Once the lock is free, the next tick applies everything at once: the new needle level, the
    // LED lit by the count of 100, and the consumed request.
    tickAt (3);
    EXPECT_EQ (leftMeter().needleValue, 0.5f);
    EXPECT_EQ (leftMeter().ledState, 1);
    EXPECT_FALSE (leftMeter().holdResetRequested);
}

TEST_F (EditorTest, BeforeTheFirstBlockTheNeedlesShowTheSnapshots)
{
    openEditor();
    Access::setLevels (*processor, 0.5, 0.5);
    Access::setSnapshots (*processor, 2.0f, 2.0f);

    // No block has run yet, so the snapshot shows for any clock value, including one near the top
    // of the 32-bit range.
    for (const juce::uint32 now : { 0u, 12345u, 4000000000u })
    {
        clockMs = now;
        tick();
        EXPECT_EQ (leftMeter().needleValue, 2.0f) << now;
        EXPECT_EQ (rightMeter().needleValue, 2.0f) << now;
    }
}

// Ticks with audio repaint only what changed, and leave nothing stale on the face, also
// when the hold needles are hidden.
TEST_F (DisplayRefreshTest, TicksLeaveNoStalePixelsOnTheFace)
{
    test::HeadlessScreen screen (*editor);
    screen.paintAll();

    // A mix of rising and falling levels moves the needles by small and large amounts between
    // ticks.
    const float levels[] = { 0.2f, 1.5f, 8.0f, 30.0f, 0.9f, 0.16f, 3.0f };
    const float holdParameters[] = { 1.0f, 0.5f, 0.0f };
    int ms = 1;

    for (const float hold : holdParameters)
        for (const float level : levels)
        {
            setHoldMode (hold);
            Access::setLevels (*processor, level, level * 0.5);
            // Holds at 1.5 times the level keep the hold needles apart from the level needles.
            Access::setHolds (*processor, level * 1.5, level, 0);
            Access::setSnapshots (*processor, level, level);
            tickAt (ms++);
            screen.paintDirty();

            const auto fresh = test::renderWhole (*editor);
            // The incrementally repainted framebuffer must match a full fresh render of the
            // editor.
            const int stale = test::countDifferences (screen.framebuffer(), fresh, fresh.getBounds());
            EXPECT_EQ (stale, 0) << "hold " << hold << ", level " << level;
        }

    // A steady tick repaints the needle bands and LEDs only, far less than the face.
    tickAt (ms);
    // With nothing changing, the dirty area stays under a third of a 540 by 167 face.
    EXPECT_LT (screen.paintDirty(), 540 * 167 / 3);
}
} // namespace
} // namespace velk::tarnel

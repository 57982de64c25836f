/*
 * Drives the mono VU editor's tick by hand against a processor whose meter state the tests write
 * directly, and checks what the front-panel meter is told to show. The needle is placed between
 * the snapshot taken at the last block and the live level. Its position there comes from the block
 * start, the block duration and the test's clock. The cases cover the rest position, the falling
 * needle's glide, the hold needle's switch, the over LED's latch and the infinity hold mode.
 */
#include "MonoEditorFixture.h"

#include <cmath>

namespace velk::orvidm
{
namespace
{
class MonoDisplay : public MonoEditorTest
{
protected:
    void SetUp() override
    {
        MonoEditorTest::SetUp();
        openEditor();
    }

    // Writes both the live values and the snapshots that the display interpolates between.
    void setLevels (float level, float snapshot, float hold, float holdSnapshot)
    {
        auto& m = Access::meter (*processor);
        m.level = level;
        Access::levelSnapshot (*processor) = snapshot;
        m.hold = hold;
        Access::holdSnapshot (*processor) = holdSnapshot;
    }
};

TEST_F (MonoDisplay, NeedlesRestBeforeTheFirstBlockAndAfterAnEmptyOne)
{
    clockMs = 123456;
    tick();
    // Before any block the needles stay at 0, whatever the clock.
    EXPECT_EQ (meter().needleValue, 0.0f);
    EXPECT_EQ (meter().holdValue, 0.0f);

    // A block of no samples: the fraction has no finite value and is taken as 0.
    setLevels (0.4f, 0.4f, 0.6f, 0.6f);
    processBlock (0);
    ASSERT_EQ (Access::blockDuration (*processor), 0.0);
    setLevels (0.2f, 0.4f, 0.6f, 0.6f);
    clockMs = blockStartMs() + 500;
    tick();
    // With fraction 0 the needle shows the snapshot 0.4, not the level 0.2, both 500 ms after the
    // start and at it.
    EXPECT_EQ (meter().needleValue, 0.4f);
    clockMs = blockStartMs();
    tick();
    EXPECT_EQ (meter().needleValue, 0.4f);
}

TEST_F (MonoDisplay, AFallingNeedleGlidesAndKeepsFallingWithoutBlocks)
{
    processBlock (441); // 10 ms
    const auto start = blockStartMs();

    struct Case
    {
        juce::uint32 after;
        float level, snapshot, shown;
    };
    // The block lasts 10 ms. At 5 ms the fraction is 0.5, so the needle moves from 1.0 halfway to
    // 0.5 and shows 0.75. At 20 ms it reaches 1.0 - 2 × 0.5 = 0, past the level. At 40 ms it would
    // be -1 and is held at -0.05. The rising case shows 1.2 at once.
    const Case cases[] = {
        { 5, 0.5f, 1.0f, 0.75f }, { 20, 0.5f, 1.0f, 0.0f }, { 20, 1.2f, 1.0f, 1.2f },
        { 0, 0.5f, 1.0f, 1.0f },  { 40, 0.5f, 1.0f, -0.05f }, // the meter's lower limit
    };
    for (const auto& c : cases)
    {
        setLevels (c.level, c.snapshot, 0.0f, 0.0f);
        clockMs = start + c.after;
        tick();
        EXPECT_EQ (meter().needleValue, c.shown) << c.after << " ms";
    }

    // A clock reading before the block's start uses the fraction 0.
    setLevels (0.5f, 1.0f, 0.0f, 0.0f);
    // The block start now lies 50 ms after the clock, so the elapsed time is negative.
    Access::blockStartTime (*processor) = (start + 50) * 0.001;
    tick();
    EXPECT_EQ (meter().needleValue, 1.0f);
}

TEST_F (MonoDisplay, TheHoldNeedleShowsByTheRawParameter)
{
    processBlock (441);
    setLevels (0.3f, 0.3f, 0.9f, 0.9f);
    // 0.25 is the smallest raw value that shows the hold needle.
    const std::pair<float, bool> cases[] = { { 0.0f, false }, { 0.24999999f, false }, { 0.25f, true }, { 1.0f, true } };
    for (auto [parameter, shown] : cases)
    {
        processor->setParameter (0, parameter);
        tick();
        EXPECT_EQ (meter().showHoldNeedle, shown) << parameter;
        // The hold value is passed on whether or not its needle shows.
        EXPECT_EQ (meter().holdValue, 0.9f);
    }
}

// Reaching the limit of 3 lights the LED (1) for one tick, clears the count and latches. Later
// ticks show 0 until a click.
TEST_F (MonoDisplay, AnOverLightsTheLedForOneTickThenHoldsItUntilAClick)
{
    processBlock (441);
    auto& count = Access::meter (*processor).overCount;
    ASSERT_EQ (monoVuSettings.overCountLimit.get(), 3.0);

    tick();
    EXPECT_EQ (meter().ledState, -1.0f);

    count = 3.0;
    tick();
    EXPECT_EQ (meter().ledState, 1.0f);
    // The tick consumes the over by clearing the count.
    EXPECT_EQ (count, 0.0);
    EXPECT_TRUE (editor->overLedLatched);

    for (int i = 0; i < 3; ++i)
    {
        tick();
        EXPECT_EQ (meter().ledState, 0.0f);
    }

    // A click releases it; the next tick clears the latch.
    meter().holdResetRequested = meter().ledResetRequested = true;
    tick();
    EXPECT_EQ (meter().ledState, -1.0f);
    EXPECT_FALSE (meter().ledResetRequested);
    tick();
    EXPECT_FALSE (editor->overLedLatched);
    EXPECT_EQ (meter().ledState, -1.0f);

    // A click on the tick of a new over keeps it lit.
    count = 4.0;
    meter().ledResetRequested = true;
    tick();
    EXPECT_EQ (meter().ledState, 1.0f);
    tick();
    EXPECT_EQ (meter().ledState, 0.0f);

    // Below the limit nothing lights.
    meter().ledResetRequested = true;
    tick();
    tick();
    count = 2.0;
    tick();
    EXPECT_EQ (meter().ledState, -1.0f);
    // Below the limit the count is left as it is.
    EXPECT_EQ (count, 2.0);
}

// The click must clear its request in every mode.
TEST_F (MonoDisplay, AClickRestartsTheHoldInTheInfinityModeOnly)
{
    processBlock (441);
    clockMs = blockStartMs();

    for (const float mode : { 0.0f, 1.0f })
    {
        processor->setParameter (0, mode);
        setLevels (0.3f, 0.3f, 0.9f, 0.9f);
        meter().holdResetRequested = true;
        tick();
        EXPECT_FALSE (meter().holdResetRequested);
        // In modes 0 and 1 the hold keeps its value after a click.
        EXPECT_EQ (Access::meter (*processor).hold, 0.9f) << mode;
    }

    // Infinity: the maximum follows the hold up, stays when it falls, restarts on a click.
    processor->setParameter (0, 0.5f);
    Access::infiniteMax (*processor) = 0.0;
    setLevels (0.3f, 0.3f, 0.8f, 0.8f);
    tick();
    EXPECT_EQ (meter().holdValue, 0.8f);
    setLevels (0.3f, 0.3f, 0.5f, 0.5f);
    tick();
    EXPECT_EQ (meter().holdValue, 0.8f);

    meter().holdResetRequested = true;
    tick();
    // The click restarts the maximum from the current hold, 0.5.
    EXPECT_EQ (Access::infiniteMax (*processor).get(), (double) 0.5f);
    EXPECT_EQ (meter().holdValue, 0.5f);
}
} // namespace
} // namespace velk::orvidm

/*
 * Calls the editor's display tick directly, on a clock the test sets, to check how the meters are
 * fed from the processor. The cases cover the needle glide from the block-start snapshot toward
 * the current level, the rest position after audio stops, the Infinity hold maxima and their
 * restart by a click, and the over LED latch. They also cover a tick that finds the processor's
 * callback lock held by another thread. The fixture opens an editor, processes one block so that a
 * block start time exists, and records that time. tickAt sets clockMs relative to that time;
 * setLevels and setHolds write the current and snapshot values through the access class, so every
 * case fixes what the tick reads.
 */
#include "EditorFixture.h"

#include "common/BlockInterpolation.h"
#include "common/InfiniteHold.h"
#include "common/OverLed.h"

#include <cmath>
#include <limits>
#include <thread>

namespace velk::orvid
{
namespace
{

//==============================================================================
// The display ticks of an open editor, on a clock the test sets.
class DisplayRefresh : public EditorTest
{
protected:
    // The order matters: the editor must be open before the first block, and start can only be
    // read after that block has stamped the clock.
    void SetUp() override
    {
        EditorTest::SetUp();
        openEditor();
        Access::bypassInputFilters (*processor);
        processBlock (441); // a 10 ms block stamps the clock
        start = blockStartMs();
    }

    // The arguments come in pairs of current value and block-start snapshot for each channel; the
    // needle glides from the snapshot toward the current value.
    void setLevels (float left, float snapshotLeft, float right, float snapshotRight)
    {
        Access::levelLeft (*processor) = left;
        Access::levelSnapshotLeft (*processor) = snapshotLeft;
        Access::levelRight (*processor) = right;
        Access::levelSnapshotRight (*processor) = snapshotRight;
    }

    void setHolds (float left, float snapshotLeft, float right, float snapshotRight)
    {
        Access::holdLeft (*processor) = left;
        Access::holdSnapshotLeft (*processor) = snapshotLeft;
        Access::holdRight (*processor) = right;
        Access::holdSnapshotRight (*processor) = snapshotRight;
    }

    // The int addition happens before the cast, so a negative offset such as -3 gives a time just
    // before the block start.
    void tickAt (int millisecondsAfterBlockStart)
    {
        clockMs = (juce::uint32) ((int) start + millisecondsAfterBlockStart);
        tick();
    }

    juce::uint32 start = 0;
};

TEST_F (DisplayRefresh, NeedlesFollowTheInterpolationRule)
{
    struct Case
    {
        float level, snapshot;
        int msAfterStart;
        float expected;
    };

    // At 5 ms into the 10 ms block the fraction is 0.5, so 1.0 + 0.5 × (0.5 − 1.0) = 0.75. At 20
    // ms the fraction is 2, giving 0.0. Before the block start the snapshot 1.0 shows. A level
    // above its snapshot, such as 1.2, shows at once.
    const Case cases[] = {
        { 0.5f, 1.0f, 5, 0.75f },
        { 0.5f, 1.0f, 20, 0.0f },
        { 1.2f, 1.0f, 5, 1.2f },
        { 1.2f, 1.0f, 20, 1.2f },
        { 0.5f, 1.0f, -3, 1.0f },
    };

    for (const auto& c : cases)
    {
        // The right channel mirrors the left one at half the values.
        setLevels (c.level, c.snapshot, c.level * 0.5f, c.snapshot * 0.5f);
        tickAt (c.msAfterStart);

        EXPECT_EQ (leftMeter().needleValue, c.expected) << c.level << " from " << c.snapshot << " at " << c.msAfterStart;
        EXPECT_EQ (rightMeter().needleValue, c.expected * 0.5f) << c.level << " at " << c.msAfterStart;
        // The interpolated value is also written back to the processor as its displayed level.
        EXPECT_EQ (Access::displayedLevelLeft (*processor), c.expected);
    }
}

TEST_F (DisplayRefresh, NeedlesSinkToRestAfterTheAudioStops)
{
    setLevels (0.4f, 0.8f, 0.4f, 0.8f);

    // Without a new block the glide goes on below the current value down to the meter's limit.
    const float expected[] = { 0.8f, 0.4f, 0.0f, -0.05f, -0.05f };
    // Snapshot 0.8 and level 0.4 give 0.8 at fraction 0, 0.4 at 1 and 0.0 at 2; at 3 the value
    // would be −0.4, which is held at the meter's −0.05.
    for (int i = 0; i < 5; ++i)
    {
        tickAt (10 * i);
        EXPECT_EQ (leftMeter().needleValue, expected[i]) << 10 * i << " ms";
    }
}

TEST_F (DisplayRefresh, RestsAndStaysFiniteBeforeTheFirstBlockAndAfterAnEmptyBlock)
{
    // A new processor has metered nothing: no block duration yet.
    closeEditor();
    // The editor is closed first, because the new processor replaces the one it was opened on; no
    // block has run on the fresh processor.
    processor = makePreparedProcessor (2, 2, sampleRate, 441);
    openEditor();

    // The first pass has no block at all; the second runs a block of zero samples, and both must
    // give a fraction of 0.
    for (const bool emptyBlock : { false, true })
    {
        if (emptyBlock)
            processBlock (0);

        processor->setParameter (1, 0.5f); // Infinity
        setLevels (0.3f, 0.6f, 0.2f, 0.4f);
        setHolds (0.3f, 0.6f, 0.2f, 0.4f);
        // Any clock value will do here, since the result must not depend on a block duration.
        clockMs = 123456;
        tick();
        // The reset flag is raised only after a first tick, so the second tick handles it with
        // Infinity already in effect.
        leftMeter().holdResetRequested = true; // a click restarts the maxima from the shown levels
        tick();

        // Fraction 0: the block-start values, nothing turned into NaN.
        EXPECT_EQ (leftMeter().needleValue, 0.6f) << emptyBlock;
        EXPECT_EQ (rightMeter().needleValue, 0.4f) << emptyBlock;
        EXPECT_EQ (Access::holdLeft (*processor), 0.6f) << emptyBlock;
        EXPECT_EQ (Access::holdRight (*processor), 0.4f) << emptyBlock;
        EXPECT_EQ (leftMeter().holdValue, 0.6f) << emptyBlock;
        EXPECT_EQ (rightMeter().holdValue, 0.4f) << emptyBlock;
        // The left maximum is restarted from the level shown, the snapshot 0.6.
        EXPECT_EQ (Access::infiniteMaxLeft (*processor).get(), (double) 0.6f) << emptyBlock;
    }
}

TEST_F (DisplayRefresh, InfinityKeepsTheLargestHoldUntilAClickRestartsIt)
{
    processor->setParameter (1, 0.5f);
    setLevels (0.8f, 0.8f, 0.7f, 0.7f);
    setHolds (0.8f, 0.8f, 0.7f, 0.7f);
    tickAt (5);
    EXPECT_EQ (leftMeter().holdValue, 0.8f);
    EXPECT_EQ (rightMeter().holdValue, 0.7f);

    // The held values fall, the needles stay at the maxima.
    setLevels (0.3f, 0.3f, 0.2f, 0.2f);
    // The held inputs fall to 0.5 and 0.4, but the meters keep showing the largest values seen.
    setHolds (0.5f, 0.5f, 0.4f, 0.4f);
    tickAt (5);
    EXPECT_EQ (leftMeter().holdValue, 0.8f);
    EXPECT_EQ (rightMeter().holdValue, 0.7f);
    EXPECT_TRUE (leftMeter().showHoldNeedle);

    // A click on the right meter restarts both maxima from the levels shown now.
    setLevels (0.3f, 0.5f, 0.2f, 0.4f);
    setHolds (0.5f, 0.4f, 0.4f, 0.3f);
    rightMeter().holdResetRequested = true;
    tickAt (5); // fraction 0.5: levels 0.4 and 0.3 shown
    EXPECT_FALSE (leftMeter().holdResetRequested);
    EXPECT_FALSE (rightMeter().holdResetRequested);
    EXPECT_EQ (Access::holdLeft (*processor), 0.4f);
    EXPECT_EQ (Access::holdRight (*processor), 0.3f);
    EXPECT_EQ (Access::infiniteMaxLeft (*processor).get(), (double) 0.4f);
    EXPECT_EQ (Access::infiniteMaxRight (*processor).get(), (double) 0.3f);
    EXPECT_EQ (leftMeter().holdValue, 0.4f);
    EXPECT_EQ (rightMeter().holdValue, 0.3f);
}

TEST_F (DisplayRefresh, OnlyTheRightInfinityMaximumIsLimited)
{
    processor->setParameter (1, 0.5f);
    setLevels (0.2f, 0.2f, 0.2f, 0.2f);
    setHolds (0.6f, 0.6f, 0.6f, 0.6f);
    Access::infiniteMaxLeft (*processor) = 3.5;
    Access::infiniteMaxRight (*processor) = 3.5;
    // Both maxima start at 3.5. The left keeps 3.5 in the processor and only its display is held
    // at 3.0, while the right maximum becomes the current hold 0.6.
    tickAt (5);

    EXPECT_EQ (Access::infiniteMaxLeft (*processor).get(), 3.5);
    EXPECT_EQ (leftMeter().holdValue, 3.0f); // pinned at the meter's top
    EXPECT_EQ (rightMeter().holdValue, 0.6f);
    EXPECT_EQ (Access::infiniteMaxRight (*processor).get(), (double) 0.6f);
}

TEST_F (DisplayRefresh, HoldNeedleShowsFromTheInfinityPosition)
{
    struct Case
    {
        float parameter;
        bool shown;
    };

    // Host value 0.25 is the switch position at which the hold needle appears; below it the needle
    // stays hidden, and from there to 1.0 it shows.
    for (const auto& c : { Case { 0.0f, false }, Case { 0.24f, false }, Case { 0.25f, true },
                           Case { 0.74f, true }, Case { 0.75f, true }, Case { 1.0f, true } })
    {
        processor->setParameter (1, c.parameter);
        tickAt (5);
        EXPECT_EQ (leftMeter().showHoldNeedle, c.shown) << c.parameter;
        EXPECT_EQ (rightMeter().showHoldNeedle, c.shown) << c.parameter;
    }
}

TEST_F (DisplayRefresh, ClicksOutsideInfinityRestartNothing)
{
    // Host values 0.0 and 1.0 put the switch outside Infinity. The click flag is still used up,
    // but the holds keep their values.
    for (const float parameter : { 0.0f, 1.0f })
    {
        processor->setParameter (1, parameter);
        setLevels (0.2f, 0.2f, 0.2f, 0.2f);
        setHolds (0.6f, 0.6f, 0.5f, 0.5f);
        leftMeter().holdResetRequested = true;
        tickAt (5);

        EXPECT_FALSE (leftMeter().holdResetRequested) << parameter;
        EXPECT_EQ (Access::holdLeft (*processor), 0.6f) << parameter;
        EXPECT_EQ (Access::holdRight (*processor), 0.5f) << parameter;
        EXPECT_EQ (leftMeter().holdValue, 0.6f) << parameter;
    }
}

//==============================================================================
// One tick of the over LED: what the processor counted, whether a meter was clicked,
// and the LED each meter shows afterwards.
struct LedStep
{
    // Over counts written into the processor before the tick.
    double overLeft, overRight;
    bool clickLeft;
    float ledLeft, ledRight;
    // Counters expected after the tick: they are zeroed when they lit an LED and kept when they
    // stayed below the limit.
    double counterLeftAfter, counterRightAfter;
};

TEST_F (DisplayRefresh, OverLedLightsLatchesAndIsReleasedByAClickOnEitherMeter)
{
    processor->setInternalParameter (0.222f, overCountSetting); // limit 3
    ASSERT_EQ (vuSettings.overCountLimit.get(), 3.0);

    const LedStep steps[] = {
        { 0, 0, false, ledOff, ledOff, 0, 0 },
        { 2, 0, false, ledOff, ledOff, 2, 0 },     // below the limit: nothing, the counter stays
        { 3, 4, false, ledLit, ledLit, 0, 0 },     // three overs in a row light both
        { 0, 0, false, ledHeld, ledHeld, 0, 0 },
        { 0, 0, false, ledHeld, ledHeld, 0, 0 },
        { 0, 0, true, ledOff, ledOff, 0, 0 },      // a click on the left meter clears both
        { 0, 0, false, ledOff, ledOff, 0, 0 },     // and the latch is gone
        { 3, 0, true, ledLit, ledOff, 0, 0 },      // lit stays lit in the click's tick
        { 0, 0, false, ledHeld, ledOff, 0, 0 },    // the click was used up
        { 0, 5, false, ledHeld, ledLit, 0, 0 },
        { 3, 0, false, ledLit, ledHeld, 0, 0 },    // held, then lit again
    };

    // Row index, printed with each failed expectation.
    int row = 0;
    for (const auto& s : steps)
    {
        Access::overCountLeft (*processor) = s.overLeft;
        Access::overCountRight (*processor) = s.overRight;
        leftMeter().ledResetRequested = s.clickLeft;
        tickAt (5);

        EXPECT_EQ (leftMeter().ledState, s.ledLeft) << "row " << row;
        EXPECT_EQ (rightMeter().ledState, s.ledRight) << "row " << row;
        EXPECT_EQ (Access::overCountLeft (*processor), s.counterLeftAfter) << "row " << row;
        EXPECT_EQ (Access::overCountRight (*processor), s.counterRightAfter) << "row " << row;
        // The click flag is always used up by the tick, whether or not it was raised in that row.
        EXPECT_FALSE (leftMeter().ledResetRequested) << "row " << row;
        ++row;
    }
}

TEST_F (DisplayRefresh, OversCountedInTheProcessorLightTheLedAtTheNextTick)
{
    // Over reference step 1 (0 dBFS) with limit 3: three samples at full scale count.
    processor->setInternalParameter (0.222f, overCountSetting);
    processor->setInternalParameter (0.999f, overReferenceSetting);
    processor->setInternalParameter (1.0f, referenceSetting);

    // Five samples; samples 1 to 3 of the left channel are at full scale, so only the left counter
    // reaches the limit of 3.
    juce::AudioBuffer<float> buffer (2, 5);
    buffer.clear();
    for (int i = 1; i <= 3; ++i)
        buffer.setSample (0, i, 1.0f);
    process (*processor, buffer);
    ASSERT_EQ (Access::overCountLeft (*processor), 3.0);

    // The tick runs at the block start, right after the processor counted the overs.
    clockMs = blockStartMs();
    tick();
    EXPECT_EQ (leftMeter().ledState, ledLit);
    EXPECT_EQ (rightMeter().ledState, ledOff);
    EXPECT_EQ (Access::overCountLeft (*processor), 0.0);
}

//==============================================================================
TEST_F (DisplayRefresh, ABusyLockLeavesTheMeterStateForTheNextTickButSyncsTheControls)
{
    processor->setParameter (1, 0.5f);
    setLevels (0.4f, 0.4f, 0.3f, 0.3f);
    setHolds (0.4f, 0.4f, 0.3f, 0.3f);
    tickAt (5);
    ASSERT_EQ (leftMeter().needleValue, 0.4f);

    // A limit of 3 and a left counter already at 3, so the LED would light if the tick could read
    // the meter state.
    processor->setInternalParameter (0.222f, overCountSetting);
    setLevels (0.9f, 0.9f, 0.8f, 0.8f);
    Access::overCountLeft (*processor) = 3.0;
    leftMeter().holdResetRequested = true;
    leftMeter().ledResetRequested = true;

    // Another instance's editor changes the over reference meanwhile.
    processor->setInternalParameter (0.999f, overReferenceSetting);

    // The thread holds the callback lock until release is set; locked tells the main thread that
    // the lock is taken.
    std::atomic<bool> locked { false }, release { false };
    std::thread audio ([&]
    {
        const juce::ScopedLock lock (processor->getCallbackLock());
        locked = true;
        while (! release)
            std::this_thread::yield();
    });
    // Spins until the lock is surely held, so the next tick always finds it busy.
    while (! locked)
        std::this_thread::yield();

    // With the lock busy, this tick must leave needles, LED, counters and click flags untouched,
    // yet still move the back panel's knob to the new over reference.
    tickAt (5);

    EXPECT_EQ (leftMeter().needleValue, 0.4f);
    EXPECT_EQ (rightMeter().needleValue, 0.3f);
    EXPECT_EQ (leftMeter().ledState, ledOff);
    EXPECT_TRUE (leftMeter().holdResetRequested);
    EXPECT_TRUE (leftMeter().ledResetRequested);
    EXPECT_EQ (Access::overCountLeft (*processor), 3.0);
    EXPECT_EQ (back().overReferenceKnob->getValue(), 3.0); // the control still follows

    // The lock must be free and the thread joined before the next tick, which then applies
    // everything left pending.
    release = true;
    audio.join();

    tickAt (5);
    EXPECT_EQ (leftMeter().needleValue, 0.9f);
    EXPECT_EQ (leftMeter().ledState, ledLit); // the over waited in the counter
    EXPECT_FALSE (leftMeter().holdResetRequested);
    EXPECT_FALSE (leftMeter().ledResetRequested);
    EXPECT_EQ (Access::infiniteMaxLeft (*processor).get(), (double) 0.9f);
}

TEST_F (DisplayRefresh, AnIntegrationChangeSeenWhileTheLockIsBusyWaitsForTheBlockAndRetunes)
{
    // Another instance stores a new integration time: this processor is not retuned yet.
    applySetting (vuSettings, integrationSetting, 0.7f);
    const double before = Access::attackLeft (*processor).getFrequency();

    // The thread keeps the lock for 50 ms after the tick begins, so a tick that waits for the lock
    // takes at least that long.
    std::atomic<bool> locked { false }, ticking { false };
    std::thread audio ([&]
    {
        const juce::ScopedLock lock (processor->getCallbackLock());
        locked = true;
        while (! ticking)
            std::this_thread::yield();
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    });
    while (! locked)
        std::this_thread::yield();

    const auto started = juce::Time::getMillisecondCounterHiRes();
    ticking = true;
    tickAt (5);
    const auto waited = juce::Time::getMillisecondCounterHiRes() - started;
    audio.join();

    // A wait of more than 30 ms shows the tick blocked on the lock to retune, rather than skipping
    // the retune as the meter update does.
    EXPECT_GT (waited, 30.0);
    EXPECT_EQ (back().integrationText, "600ms");
    EXPECT_NE (Access::attackLeft (*processor).getFrequency(), before);
    EXPECT_NEAR (Access::attackLeft (*processor).getFrequency(), 804.0 / 700.2, 1.0e-9);
}
} // namespace
} // namespace velk::orvid

// The mono PPM editor: what it shares with the mono VU's, then its over LED at opening, its
// held peak under the hold switch, its store reading at opening and the face its meter keeps.

#include "MonoPpmEditorFixture.h"

#include "tests/common/MeterFaceCheck.h"
#include "tests/mono_editor/MonoEditorCases.h"

#include <functional>
#include <utility>

namespace velk::tarnelm
{
namespace
{
// Hooks and expected values that the shared MonoEditorCases suite reads for the mono PPM. Each
// shared test reaches the PPM's settings, store and processor through these members rather than by
// the PPM's own names.
struct MonoPpmEditorCases
{
    using Fixture = MonoPpmEditorEvents;
    using Editor = VelkTarnelMAudioProcessorEditor;

    static constexpr const char* stateTag = "VELKTARNELMsettings";
    static constexpr const char* referenceKey = "tarnelReference";
    static double referenceGainInverse() { return monoPpmSettings.referenceGainInverse.get(); }
    // A stored return setting of "0" is expected to read back as 100.0 through otherStoredResult,
    // giving the shared cases a second key beside the reference.
    static constexpr test::StoredCase otherStored { "tarnelReturn", "0", 100.0 };
    static double otherStoredResult() { return monoPpmSettings.returnTimeMs.get(); }
    static constexpr int storeReadsPerReload = 6;
    static void setStoredSettingReader (std::function<float (int)> r) { setStoredSettingReaderForTesting (std::move (r)); }
    // Pairs of automation value and expected switch position. 0.24 gives 0 while 0.25 gives 1, so
    // the step up from Off sits at 0.25, and 0.75 reaches 2.
    static constexpr std::pair<float, double> automationCases[] = {
        { 0.5f, 1.0 }, { 0.24f, 0.0 }, { 0.25f, 1.0 }, { 0.75f, 2.0 }, { 0.0f, 0.0 }
    };
    static void setLevel (VelkTarnelMAudioProcessor& p, float level) { Access::level (p) = level; }
    static constexpr int refreshIntervalMs = 30;
};
} // namespace
} // namespace velk::tarnelm

namespace velk::test
{
INSTANTIATE_TYPED_TEST_SUITE_P (MonoPpm, MonoEditorCases, tarnelm::MonoPpmEditorCases);
} // namespace velk::test

namespace velk::tarnelm
{
namespace
{
TEST_F (MonoPpmEditorTest, OpensWithTheOverLedUnlatched)
{
    openEditor();
    EXPECT_FALSE (editor->overLedLatched);
}

TEST_F (MonoPpmEditorTest, OpeningReadsTheStoreAgain)
{
    makeProcessor();
    store ("tarnelReference", "1");
    store ("tarnelOver", "0");
    // Asserting before opening makes sure the value differs from 1.0. The checks after opening can
    // then show that the editor read the stored "1" again, rather than keeping what the processor
    // already had.
    ASSERT_EQ (monoPpmSettings.referenceGainInverse.get(), 3.9810717874921617);
    openEditor();
    EXPECT_EQ (monoPpmSettings.referenceGainInverse.get(), 1.0);
    EXPECT_EQ (monoPpmSettings.overCountLimit.get(), 1.0);
    EXPECT_EQ (monoPpmSettings.holdSamples.get(), 44100.0) << "derived with the processor's own rate";
}

TEST_F (MonoPpmEditorEvents, NeitherAHelpClickNorAPressOnTheSwitchPositionRestartsTheHeldPeak)
{
    openWindow();
    processor->setParameter (0, 1.0f);
    tick();
    Access::hold (*processor) = 0.9;
    // Cleared so that only changes caused by the two clicks below are counted.
    host.changes.clear();
    events->click (test::mono::helpButtonPoint);
    // Pending messages are delivered so that any change a click posts would land before the
    // checks.
    test::deliverPendingMessages();
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (Access::hold (*processor).get(), 0.9);

    events->click (test::mono::holdSwitchPoint (*front().holdSwitch, 2.0));
    test::deliverPendingMessages();
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (Access::hold (*processor).get(), 0.9);
}

// The one face.
TEST_F (MonoPpmEditorTest, AMeterThatKeepsItsFaceShowsWhatAFreshPaintShows)
{
    openEditor();

    // The setter drives the meter one step at a time, and the tick lambda refreshes the editor
    // between steps.
    test::expectKeptFacesShowWhatAFreshPaintShows<Editor, tarnel::COldVuMeter2> (
        *editor, { front().meter.get() }, 1, [this] (int) { tick(); },
        [] (tarnel::COldVuMeter2& meter, const test::NeedleStep& step) {
            meter.showHoldNeedle = step.holdShown;
            meter.setMeterValues (step.needle, step.led, step.hold);
        },
        0.1f, 40.0f);
}
} // namespace
} // namespace velk::tarnelm

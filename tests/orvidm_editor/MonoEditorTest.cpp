// The mono VU editor: what it shares with the mono PPM's, then its needle and backlight at
// opening, the stereo meter's values at the periodic reload and the face its meter keeps.

#include "MonoEditorFixture.h"

#include "tests/common/MeterFaceCheck.h"
#include "tests/mono_editor/MonoEditorCases.h"

#include <functional>
#include <utility>

namespace velk::orvidm
{
namespace
{
// Connects the mono VU editor to the shared mono editor cases. It supplies the state tag, the
// stored key names, readers for the derived results and the number of store reads per reload. It
// also supplies automation cases and the refresh interval.
struct MonoVuEditorCases
{
    using Fixture = MonoEditorEvents;
    using Editor = VelkOrvidMAudioProcessorEditor;

    static constexpr const char* stateTag = "VELKORVIDMsettings";
    static constexpr const char* referenceKey = "vuReference";
    static double referenceGainInverse() { return monoVuSettings.referenceGainInverse.get(); }
    // A stored over count of 0 must come out as a limit of 1.0.
    static constexpr test::StoredCase otherStored { "vuOver", "0", 1.0 };
    static double otherStoredResult() { return monoVuSettings.overCountLimit.get(); }
    // One read per setting index from 2 to 8, as in the settings tests.
    static constexpr int storeReadsPerReload = 7;
    static void setStoredSettingReader (std::function<float (int)> r) { setStoredSettingReaderForTesting (std::move (r)); }
    // Raw parameter values paired with the expected result. 0.25 is the first value that gives 1.
    static constexpr std::pair<float, double> automationCases[] = {
        { 0.5f, 1.0 }, { 0.24999999f, 0.0 }, { 0.25f, 1.0 }, { 0.75f, 2.0 }, { 0.0f, 0.0 }
    };
    static void setLevel (VelkOrvidMAudioProcessor& p, float level) { Access::meter (p).level = level; }
    static constexpr int refreshIntervalMs = 20;
};
} // namespace
} // namespace velk::orvidm

namespace velk::test
{
INSTANTIATE_TYPED_TEST_SUITE_P (MonoVu, MonoEditorCases, orvidm::MonoVuEditorCases);
} // namespace velk::test

namespace velk::orvidm
{
namespace
{
TEST_F (MonoEditorTest, OpensWithTheNeedlesAtRestAndTheStoredBacklightDrawn)
{
    // A backlight of 0 selects frame 0, which differs from the panel's starting frame 2.
    store ("vuBacklit", "0"); // frame 0
    openEditor();

    EXPECT_EQ (meter().needleValue, 0.0f);
    EXPECT_EQ (meter().holdValue, 0.0f);
    EXPECT_FALSE (meter().showHoldNeedle);
    EXPECT_EQ (meter().ledState, 0.0f);

    EXPECT_EQ (front().backlightFrame, 0);
    EXPECT_TRUE (windowShowsFrame (front().background, front().backlightStrip, 0));
    EXPECT_EQ (front().holdSwitch->getValue(), 0.0);
    // Opening must not report any change to the host or mark the controls as changed.
    EXPECT_TRUE (host.changes.empty());
    EXPECT_FALSE (front().controlsChanged);
}

TEST_F (MonoEditorTest, TheFirstFrameIsDrawnEvenWhenItIsTheStartingOne)
{
    openEditor(); // backlight 0.5: frame 2, as the panel starts
    // Frame 2 matches the panel's starting frame, yet the window must still be painted with it.
    EXPECT_EQ (front().backlightFrame, 2);
    EXPECT_TRUE (windowShowsFrame (front().background, front().backlightStrip, 2));
}

// The processor is built before anything is stored, so only the editor's opening can pick up these
// values.
TEST_F (MonoEditorTest, OpeningReadsTheStoreAgain)
{
    makeProcessor();
    store ("vuReference", "1");
    store ("vuType", "0");
    ASSERT_EQ (monoVuSettings.referenceGainInverse.get(), 3.9810717874921617);
    openEditor();
    EXPECT_EQ (monoVuSettings.referenceGainInverse.get(), 1.0);
    // The stored type 0 is type A, whose attack Q is 0.57.
    EXPECT_EQ (Access::attack (*processor).getQ(), 0.57); // retuned for type A
}

TEST_F (MonoEditorTest, AStoredBacklightReachesTheFaceOnTheNextTick)
{
    openEditor();
    for (const int frame : { 4, 1, 3, 0 })
    {
        // Backlight frames step by 0.25, so frame 4 is 1.0 and frame 0 is 0.
        processor->setInternalParameter (backlightSetting, (float) frame * 0.25f);
        tick();
        EXPECT_EQ (front().backlightFrame, frame);
        EXPECT_TRUE (windowShowsFrame (front().background, front().backlightStrip, frame)) << frame;
    }
}

TEST_F (MonoEditorTest, AValueTheStereoMeterStoredReachesARunningInstanceAtThePeriodicReload)
{
    openEditor();
    processBlock (441, 0.5f);
    ASSERT_EQ (Access::attack (*processor).getFrequency(), 804.0 / 350.1000000726761);

    store ("vuReference", "1");
    store ("vuIntegration", "1");
    // The tick count is set one short of ticksBetweenReloads. The first tick leaves the record at
    // its default and the second reloads it.
    editor->reloadTurn.tickCount = Editor::ticksBetweenReloads - 1;
    tick();
    EXPECT_EQ (monoVuSettings.referenceGainInverse.get(), 3.9810717874921617);

    tick();
    EXPECT_EQ (monoVuSettings.referenceGainInverse.get(), 1.0);
    // The running processor meters with the new integration time at once.
    EXPECT_EQ (Access::attack (*processor).getFrequency(), 804.0 / monoVuSettings.integrationTimeMs.get());
    EXPECT_NEAR (monoVuSettings.integrationTimeMs.get(), 1980.464673, 5.0e-7);
}

// The five backlight frames.
TEST_F (MonoEditorTest, AMeterThatKeepsItsFaceShowsWhatAFreshPaintShows)
{
    openEditor();

    // Each of the five faces is chosen by setting the backlight to face × 0.25 and ticking.
    test::expectKeptFacesShowWhatAFreshPaintShows<Editor, COldVuMeter2> (
        *editor, { front().meter.get() }, 5,
        [this] (int face) {
            processor->setInternalParameter (backlightSetting, (float) face * 0.25f);
            tick();
        },
        [] (COldVuMeter2& meter, const test::NeedleStep& step) {
            meter.setMeterValues (step.needle, step.hold, step.holdShown ? 1.0f : 0.0f, step.led);
        },
        0.02f, 1.6f);
}
} // namespace
} // namespace velk::orvidm

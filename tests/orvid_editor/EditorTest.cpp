/*
 * Tests the whole stereo VU editor against its processor and the shared stored settings. The cases
 * cover the state it opens in, how back-panel knobs store their steps and update labels, and when
 * stored defaults are written. They also check which changes reach the host, meter clicks, the
 * type button, a raised controlsChanged flag, host automation of the switches, what a tick
 * repaints, two editors following each other, and kept meter faces. EditorTest opens the editor
 * with its timer stopped, so each test advances the display with tick or timerCallback.
 * EditorEvents adds a window for simulated mouse events, and EditorRepaints paints into a headless
 * screen to inspect dirty regions.
 */
#include "EditorFixture.h"

#include "tests/common/MeterFaceCheck.h"
#include "common/OverLed.h"

#include <VelkArt.h>

#include <memory>

namespace velk::orvid
{
namespace
{
// In editor coordinates, a click at the first point turns to the back and one at the second turns
// back to the front; the third hits the help button, which must send nothing to the host.
const juce::Point<int> flipZonePoint { 270, 155 };
const juce::Point<int> backBackgroundPoint { 300, 20 };
const juce::Point<int> helpButtonPoint { 532, 6 };

// The left attack filter shows whether a new integration time or meter type has reached the
// processor.
double attackFrequency (VelkOrvidAudioProcessor& p) { return Access::attackLeft (p).getFrequency(); }
double attackQ (VelkOrvidAudioProcessor& p) { return Access::attackLeft (p).getQ(); }

// Whether a window of the face shows a backlight frame: the rows below the meter are
// covered by nothing else.
bool windowShowsFrame (const juce::Image& face, const juce::Image& strip, int frame)
{
    // Frames are stacked 122 rows apart in the strip, so frame 2 starts at strip row 244. Every
    // pixel of both windows must match, and the first mismatch returns false.
    for (const auto& window : { FrontPanel::leftWindow, FrontPanel::rightWindow })
        for (int y = 0; y < window.getHeight(); ++y)
            for (int x = 0; x < window.getWidth(); ++x)
                if (face.getPixelAt (window.getX() + x, window.getY() + y).getARGB()
                    != strip.getPixelAt (x, frame * 122 + y).getARGB())
                    return false;
    return true;
}

class EditorEvents : public test::EditorWindowFixture<EditorTest>
{
protected:
    // Bounds are relative to the control's parent, so the point is in that parent's coordinates.
    juce::Point<int> centreOf (juce::Component& c) { return c.getBounds().getCentre(); }
};

//==============================================================================
TEST_F (EditorTest, OpensInLineWithTheSettingsAndRetunesItsProcessor)
{
    // The fixture's processor is replaced before opening and registered with the host listener, so
    // every host change sent from here on is recorded.
    processor = makePreparedProcessor (2, 2, sampleRate, 441);
    processor->addListener (&host);
    // Another instance stored a new integration time; this processor is still tuned to 350.1 ms.
    applySetting (vuSettings, integrationSetting, 0.7f);
    // Before the editor opens, the processor still carries the old tuning.
    ASSERT_NEAR (attackFrequency (*processor), 804.0 / 350.1, 1.0e-9);

    openEditor();

    EXPECT_EQ (editor->getWidth(), 540);
    EXPECT_EQ (editor->getHeight(), 167);
    EXPECT_TRUE (front().isVisible());
    EXPECT_FALSE (back().isVisible());
    EXPECT_TRUE (front().isOpaque());
    EXPECT_TRUE (back().isOpaque());
    // Child index 1 puts the front panel above the back panel.
    EXPECT_EQ (editor->getIndexOfChildComponent (&front()), 1); // above the back panel

    EXPECT_EQ (back().integrationText, "600ms");
    EXPECT_EQ (back().referenceText, "-12.0dBFS");
    EXPECT_EQ (back().holdText, "1.00s");
    EXPECT_EQ (front().integrationText, "600ms");
    EXPECT_EQ (front().referenceText, "-12.0dBFS");
    // Opening the editor retunes the processor to the stored 700.2 ms.
    EXPECT_NEAR (attackFrequency (*processor), 804.0 / 700.2, 1.0e-9);

    struct Control
    {
        const char* name;
        double value, expected;
    };
    // Each knob position must match its stored setting; integration 14, for example, matches the
    // 600ms label above.
    const Control controls[] = {
        { "integration", back().integrationKnob->getValue(), 14 },
        { "reference", back().referenceKnob->getValue(), 12 },
        { "hold", back().holdKnob->getValue(), 10 },
        { "backlight", back().backlightKnob->getValue(), 2 },
        { "over reference", back().overReferenceKnob->getValue(), 3 },
        { "over count", back().overCountKnob->getValue(), 2 },
        { "mid attenuation", back().midAttenSwitch->getValue(), 1 },
        { "hold switch", front().holdSwitch->getValue(), 0 },
    };
    for (const auto& c : controls)
        EXPECT_EQ (c.value, c.expected) << c.name;

    // A missing stored type reads 0.5, which meters as type B and shows it.
    EXPECT_TRUE (back().typeButton->getToggleState());
    EXPECT_FALSE (front().lrmsButton->getToggleState());

    // The change callback that the backlight knob's first move caused stored the knob steps.
    EXPECT_EQ (processor->getInternalParameter (overReferenceSetting), 0.999f);
    EXPECT_EQ (vuSettings.overReferenceStep.get(), 1.0);
    EXPECT_EQ (processor->getInternalParameter (overCountSetting), 0.222f);

    // Frame 2 is the default; the face must show it in both windows and use the LR background
    // while mid/side is off.
    EXPECT_EQ (front().backlightFrame, 2);
    EXPECT_TRUE (windowShowsFrame (front().background, front().backlightStrip, 2));
    EXPECT_EQ (front().background.getPixelData(), front().backgroundLr.getPixelData());

    // Meters start at rest, with no hold needle and the LED off.
    for (auto* meter : { &leftMeter(), &rightMeter() })
    {
        EXPECT_EQ (meter->needleValue, 0.0f);
        EXPECT_EQ (meter->holdValue, 0.0f);
        EXPECT_FALSE (meter->showHoldNeedle);
        EXPECT_EQ (meter->ledState, 0.0f);
    }

    // Opening the window tells the host nothing.
    EXPECT_TRUE (host.changes.empty());
}

TEST_F (EditorEvents, KnobsStoreTheirStepsAndTheLabelsFollow)
{
    openWindow();
    events->click (flipZonePoint);
    ASSERT_TRUE (back().isVisible());

    // Integration 10 -> 14: the command retunes this processor at once.
    events->dragUp (centreOf (*back().integrationKnob), 50);
    EXPECT_EQ (back().integrationKnob->getValue(), 14.0);
    // 50 of 250 pixels over a range of 20 gives 4 steps, 10 to 14; 0.699999988f is the float
    // nearest 0.7.
    EXPECT_EQ (processor->getInternalParameter (integrationSetting), 0.699999988f);
    EXPECT_NEAR (vuSettings.integrationTimeMs.get(), 700.2, 1.0e-6);
    EXPECT_NEAR (attackFrequency (*processor), 804.0 / 700.2, 1.0e-9);
    EXPECT_EQ (back().integrationText, "600ms");

    struct Case
    {
        const char* what;
        juce::Slider* knob;
        int pixels;
        int setting;
        float stored;
        const char* label;
    };
    // 125 pixels is half the distance: reference moves 12 steps to 24 and back, and hold moves 10
    // steps to 20. Then −225 pixels are −18 steps, taking hold from 20 to 2.
    const Case cases[] = {
        { "reference to 24", back().referenceKnob.get(), 125, referenceSetting, 0.999984f, "-0.0dBFS" },
        { "reference back to 12", back().referenceKnob.get(), -125, referenceSetting, 0.499992f, "-12.0dBFS" },
        { "hold to 20", back().holdKnob.get(), 125, holdTimeSetting, 1.0f, "10.00s" },
        { "hold to 2", back().holdKnob.get(), -225, holdTimeSetting, 0.1f, "0.15s" },
    };
    for (const auto& c : cases)
    {
        events->dragUp (centreOf (*c.knob), c.pixels);
        EXPECT_EQ (processor->getInternalParameter (c.setting), c.stored) << c.what;
        const auto& label = c.setting == referenceSetting ? back().referenceText : back().holdText;
        EXPECT_EQ (label, c.label) << c.what;
    }

    // Over count 2 -> 9: the limit becomes 10.
    events->dragUp (centreOf (*back().overCountKnob), 250);
    EXPECT_EQ (back().overCountKnob->getValue(), 9.0);
    EXPECT_EQ (processor->getInternalParameter (overCountSetting), 0.999f);
    EXPECT_EQ (vuSettings.overCountLimit.get(), 10.0);

    // Mid attenuation and backlight go through the change callback.
    events->click (back().midAttenSwitch->getPosition()
                   + juce::Point<int> ((int) back().midAttenSwitch->getPositionOfValue (2.0), 20));
    EXPECT_EQ (processor->getInternalParameter (midAttenuationSetting), 1.0f);
    // 112 pixels cover the backlight range, so the knob reaches 4, the setting 1.0 and the face
    // frame 4.
    events->dragUp (centreOf (*back().backlightKnob), 112);
    EXPECT_EQ (processor->getInternalParameter (backlightSetting), 1.0f);
    EXPECT_EQ (front().backlightFrame, 4);
    EXPECT_TRUE (windowShowsFrame (front().background, front().backlightStrip, 4));
    // Neither drag leaves the back panel's flag raised, since the change callback has already
    // handled it.
    EXPECT_FALSE (back().controlsChanged);

    // Only the three command ids are understood.
    const float before[] = { processor->getInternalParameter (5), processor->getInternalParameter (6),
                             processor->getInternalParameter (8) };
    // The knobs are moved silently to 3, so any id handled by mistake would store a new value that
    // the checks below detect.
    back().referenceKnob->setValue (3.0, juce::dontSendNotification);
    back().integrationKnob->setValue (3.0, juce::dontSendNotification);
    back().holdKnob->setValue (3.0, juce::dontSendNotification);
    // The ids lie around 5, 6 and 8 and include a negative one.
    for (const int id : { -1, 0, 1, 2, 3, 4, 7, 9, 10, 11 })
        editor->handleCommandMessage (id);
    EXPECT_EQ (processor->getInternalParameter (5), before[0]);
    EXPECT_EQ (processor->getInternalParameter (6), before[1]);
    EXPECT_EQ (processor->getInternalParameter (8), before[2]);
}

TEST_F (EditorEvents, TurningAroundReadsNoControlAndLeavingTheBackSavesTheDefaults)
{
    openWindow();

    // A knob that disagrees with its setting is not read by the turn.
    back().backlightKnob->setValue (4.0, juce::dontSendNotification);
    events->click (flipZonePoint);
    EXPECT_TRUE (back().isVisible());
    EXPECT_FALSE (front().isVisible());
    EXPECT_EQ (editor->getIndexOfChildComponent (&back()), 1);
    EXPECT_FALSE (front().flipRequested);
    // The turn stores nothing: the setting stays 0.5 although the knob shows 4.
    EXPECT_EQ (processor->getInternalParameter (backlightSetting), 0.5f);

    // Keys are read with name + 1, which skips the leading backslash; failure messages print the
    // full name.
    const char* const names[] = { "\\vuIntegration", "\\vuReference", "\\vuType", "\\vuBacklit",
                                  "\\vuM", "\\vuHold", "\\vuOver", "\\vuOverRef" };
    for (auto* name : names)
        ASSERT_EQ (stored (name + 1), "<missing>") << name;

    // Another instance changes the backlight while the back is shown; leaving the back must store
    // this value, not the knob's stale 4.
    processor->setInternalParameter (0.75f, backlightSetting);
    events->click (backBackgroundPoint);
    EXPECT_TRUE (front().isVisible());
    EXPECT_FALSE (back().isVisible());
    EXPECT_EQ (editor->getIndexOfChildComponent (&front()), 1);
    EXPECT_FALSE (back().closeRequested);
    EXPECT_EQ (processor->getInternalParameter (backlightSetting), 0.75f);

    // Stored values are the current settings as text, among them the 0.75 written above and the
    // float forms of 0.222 and 0.999.
    const char* const expected[] = { "0.5", "0.5", "1", "0.75", "0.5", "0.5", "0.222000003", "0.999000013" };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (stored (names[i] + 1), expected[i]) << names[i];
}

TEST_F (EditorEvents, HostParametersAreSentOnlyWhenTheirControlMoves)
{
    openWindow();
    processor->setParameter (1, 0.3f); // automation: Infinity, not exactly 0.5
    // The tick moves the hold switch to position 1 without sending the host anything.
    tick();
    ASSERT_EQ (front().holdSwitch->getValue(), 1.0);
    // Maxima are set so that any unwanted restart of Infinity would show up below.
    Access::infiniteMaxLeft (*processor) = 0.8;
    Access::infiniteMaxRight (*processor) = 0.7;
    host.changes.clear();

    // None of these moves the hold switch or the LR/MS switch.
    events->click (helpButtonPoint);
    processor->setInternalParameter (0.75f, backlightSetting); // another instance
    tick();
    test::deliverPendingMessages();
    events->click (flipZonePoint);
    events->dragUp (centreOf (*back().backlightKnob), 28);
    events->click (centreOf (*back().typeButton));
    events->dragUp (centreOf (*back().overCountKnob), 28);
    events->click (backBackgroundPoint);

    // Nothing was sent: host value 1 keeps its 0.3 although the switch shows Infinity, and both
    // maxima are untouched.
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (processor->getParameter (1), 0.3f);
    EXPECT_EQ (Access::infiniteMaxLeft (*processor).get(), 0.8);
    EXPECT_EQ (Access::infiniteMaxRight (*processor).get(), 0.7);

    // Each switch sends its own parameter, and only that one.
    auto& hold = *front().holdSwitch;
    // The click sends host value 1.0 for parameter 1 and resets the left maximum to −0.05, the
    // meter's bottom.
    events->click (hold.getPosition() + juce::Point<int> ((int) hold.getPositionOfValue (2.0), 12));
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].index, 1);
    EXPECT_EQ (host.changes[0].value, 1.0f);
    EXPECT_EQ (Access::infiniteMaxLeft (*processor).get(), -0.05);

    host.changes.clear();
    // The LR/MS button sends only parameter 0, with value 1.0.
    events->click (centreOf (*front().lrmsButton));
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].index, 0);
    EXPECT_EQ (host.changes[0].value, 1.0f);
    EXPECT_EQ (processor->getParameter (0), 1.0f);
}

TEST_F (EditorEvents, AClickOnAMeterRestartsTheInfinityHoldAndReleasesTheLeds)
{
    openWindow();
    processor->setParameter (1, 0.5f);
    Access::levelLeft (*processor) = Access::levelSnapshotLeft (*processor) = 0.3f;
    Access::levelRight (*processor) = Access::levelSnapshotRight (*processor) = 0.2f;
    Access::holdLeft (*processor) = Access::holdSnapshotLeft (*processor) = 0.9f;
    Access::holdRight (*processor) = Access::holdSnapshotRight (*processor) = 0.8f;
    // Ten overs on the right exceed the limit of 3 that the stored default over count gives.
    Access::overCountRight (*processor) = 10.0;
    // The first tick lights the right LED and the second shows it held.
    tick();
    tick();
    ASSERT_EQ (leftMeter().holdValue, 0.9f);
    ASSERT_EQ (rightMeter().ledState, ledHeld);

    events->click ({ 140, 60 }); // the left meter
    // The click only raises the flag; the tick does the work.
    EXPECT_TRUE (leftMeter().holdResetRequested);
    tick();
    // Snapshot and level are equal, so the holds restart from the shown levels 0.3 and 0.2. The
    // right LED is released although the left meter was clicked.
    EXPECT_EQ (Access::holdLeft (*processor), 0.3f);
    EXPECT_EQ (Access::holdRight (*processor), 0.2f);
    EXPECT_EQ (rightMeter().ledState, ledOff);
}

TEST_F (EditorEvents, TheTypeButtonStoresAtOnceAndTheFiltersFollowAtTheNextTick)
{
    // Stored type 0, so the button starts off and the filter Q is 0.57.
    store ("vuType", "0");
    openWindow();
    ASSERT_FALSE (back().typeButton->getToggleState());
    ASSERT_EQ (attackQ (*processor), 0.57);

    events->click (flipZonePoint);
    events->click (centreOf (*back().typeButton));
    EXPECT_EQ (processor->getInternalParameter (meterTypeSetting), 1.0f);
    // The setting is stored at once, but the filters keep their Q until the next tick applies the
    // new type.
    EXPECT_EQ (attackQ (*processor), 0.57);
    tick();
    EXPECT_EQ (attackQ (*processor), 0.5);
    EXPECT_NEAR (attackFrequency (*processor), 804.0 / 350.1, 1.0e-9);

    events->click (centreOf (*back().typeButton));
    EXPECT_EQ (processor->getInternalParameter (meterTypeSetting), 0.0f);
    tick();
    EXPECT_EQ (attackQ (*processor), 0.57);
    // Switching back restores Q 0.57 and changes the frequency again, at the same 350.1 ms
    // integration time.
    EXPECT_NEAR (attackFrequency (*processor), 857.6 / 350.1, 1.0e-9);
}

//==============================================================================
TEST_F (EditorTest, ARaisedControlFlagHoldsEveryControlWhereItIs)
{
    openEditor();

    // Writes every setting and both host parameters, so every control would move if syncing were
    // allowed.
    const auto changeEverything = [this] (float a, float b)
    {
        processor->setInternalParameter (a, overCountSetting);
        processor->setInternalParameter (a, overReferenceSetting);
        processor->setInternalParameter (a, backlightSetting);
        processor->setInternalParameter (a, integrationSetting);
        processor->setInternalParameter (a, referenceSetting);
        processor->setInternalParameter (a, holdTimeSetting);
        processor->setInternalParameter (b, meterTypeSetting);
        processor->setInternalParameter (a, midAttenuationSetting);
        processor->setParameter (0, b);
        processor->setParameter (1, b);
    };

    // The order of values here is the order of the vector expected after the flag is cleared.
    const auto controls = [this]
    {
        return std::vector<double> { back().overCountKnob->getValue(), back().overReferenceKnob->getValue(),
                                     back().backlightKnob->getValue(), back().integrationKnob->getValue(),
                                     back().referenceKnob->getValue(), back().holdKnob->getValue(),
                                     (double) back().typeButton->getToggleState(), back().midAttenSwitch->getValue(),
                                     (double) front().lrmsButton->getToggleState(), front().holdSwitch->getValue() };
    };

    const auto atStart = controls();
    changeEverything (1.0f, 1.0f);

    // Either panel's flag alone must freeze every control and the labels; 300ms is the label at
    // start.
    for (const bool frontFlag : { true, false })
    {
        front().controlsChanged = frontFlag;
        back().controlsChanged = ! frontFlag;
        tick();
        EXPECT_EQ (controls(), atStart) << (frontFlag ? "front" : "back");
        EXPECT_EQ (back().integrationText, "300ms");
    }

    back().controlsChanged = false;
    tick();
    // One tick with no flag raised brings every control to the values written, integration 20
    // among them with its label 1697ms.
    EXPECT_EQ (controls(), (std::vector<double> { 9, 3, 4, 20, 24, 20, 1, 2, 1, 2 }));
    EXPECT_EQ (back().integrationText, "1697ms");
    EXPECT_EQ (back().referenceText, "0.0dBFS");
    EXPECT_EQ (back().holdText, "10.00s");
}

TEST_F (EditorTest, HostAutomationMovesTheSwitches)
{
    openEditor();

    struct Case
    {
        int index;
        float value;
        double holdPosition;
        bool midSide;
    };
    // For parameter 1, values below 0.25 give position 0, 0.25 to below 0.75 give 1, and 0.75 and
    // up give 2. For parameter 0, 0.5 and up mean mid/side.
    const Case cases[] = {
        { 1, 0.5f, 1, false }, { 1, 0.24f, 0, false }, { 1, 0.25f, 1, false }, { 1, 0.75f, 2, false },
        { 0, 0.5f, 2, true }, { 0, 0.49f, 2, false }, { 0, 1.0f, 2, true },
    };
    for (const auto& c : cases)
    {
        processor->setParameter (c.index, c.value);
        tick();
        EXPECT_EQ (front().holdSwitch->getValue(), c.holdPosition) << c.index << " at " << c.value;
        EXPECT_EQ (front().lrmsButton->getToggleState(), c.midSide) << c.index << " at " << c.value;
        // The face swaps between its LR and MS backgrounds while keeping backlight frame 2.
        EXPECT_EQ (front().background.getPixelData(),
                   (c.midSide ? front().backgroundMs : front().backgroundLr).getPixelData()) << c.index << " at " << c.value;
        EXPECT_TRUE (windowShowsFrame (front().background, front().backlightStrip, 2)) << c.index << " at " << c.value;
    }
    // Automation moves the switches without sending any change back to the host.
    EXPECT_TRUE (host.changes.empty());
}

//==============================================================================
// What a window would repaint after each tick.
class EditorRepaints : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        openEditor();
        screen = std::make_unique<test::HeadlessScreen> (*editor);
        // Painting everything first leaves a clean screen, so that the dirty region holds only
        // what the ticks ask for.
        screen->paintAll();
    }

    void TearDown() override
    {
        // The screen refers to the editor, so it is released before the fixture tears the editor
        // down.
        screen.reset();
        EditorTest::TearDown();
    }

    // Ticks, delivers what the tick posted and paints what was asked for.
    int tickAndPaint()
    {
        tick();
        test::deliverPendingMessages();
        return screen->paintDirty();
    }

    std::unique_ptr<test::HeadlessScreen> screen;
};

TEST_F (EditorRepaints, ATickWithoutChangesRepaintsOnlyNeedlesAndLeds)
{
    juce::RectangleList<int> needlesAndLeds;
    for (auto* meter : { &leftMeter(), &rightMeter() })
    {
        // Per meter, the needle area and the LED area, moved by the meter's position within the
        // front panel.
        needlesAndLeds.add (juce::Rectangle<int> (20, 20, 220, 96) + meter->getPosition());
        needlesAndLeds.add (juce::Rectangle<int> (181, 90, 20, 20) + meter->getPosition());
    }

    // The default backlight frame is 2: the face must still not be redrawn every tick.
    ASSERT_EQ (front().backlightFrame, 2);
    for (int i = 0; i < 3; ++i)
    {
        tick();
        test::deliverPendingMessages();
        juce::RectangleList<int> outside (screen->dirtyRegion());
        outside.subtract (needlesAndLeds);
        EXPECT_TRUE (outside.isEmpty()) << "tick " << i << ": " << outside.getBounds().toString();
        // Needles repaint on every tick, so something must always be dirty.
        EXPECT_FALSE (screen->dirtyRegion().isEmpty());
        screen->paintDirty();
    }

    // A new backlight from another instance redraws the face once, with the new frame.
    processor->setInternalParameter (1.0f, backlightSetting);
    // A new frame repaints the whole 540 × 167 window once, and the result must match a fresh
    // render pixel for pixel.
    EXPECT_EQ (tickAndPaint(), 540 * 167);
    EXPECT_TRUE (windowShowsFrame (front().background, front().backlightStrip, 4));
    EXPECT_EQ (test::countDifferences (screen->framebuffer(), test::renderWhole (*editor), { 0, 0, 540, 167 }), 0);
    // The following tick is back to needles and LEDs only.
    EXPECT_LT (tickAndPaint(), 540 * 167);

    // So does a turn to mid/side by the host.
    processor->setParameter (0, 1.0f);
    EXPECT_EQ (tickAndPaint(), 540 * 167);
    EXPECT_EQ (front().background.getPixelData(), front().backgroundMs.getPixelData());
    EXPECT_LT (tickAndPaint(), 540 * 167);
}

TEST_F (EditorRepaints, ChangedLabelsLeaveNoStalePixels)
{
    // Turns to the back without any mouse event by raising the flag and calling the listener
    // directly.
    front().flipRequested = true;
    editor->changeListenerCallback (&front());
    ASSERT_TRUE (back().isVisible());
    screen->paintAll();

    struct Case
    {
        int setting;
        float value;
        const char* label;
    };
    // Wide and narrow texts in turn, so that every edge of each label area is reached.
    const Case cases[] = {
        { integrationSetting, 1.0f, "1697ms" }, { integrationSetting, 0.0f, "53ms" },
        { integrationSetting, 0.7f, "600ms" }, { integrationSetting, 0.5f, "300ms" },
        { referenceSetting, 0.0f, "-24.0dBFS" }, { referenceSetting, 0.999984f, "-0.0dBFS" },
        { referenceSetting, 0.5f, "-12.0dBFS" },
        { holdTimeSetting, 1.0f, "10.00s" }, { holdTimeSetting, 0.0f, "0.10s" },
        { holdTimeSetting, 0.9125f, "7.08s" }, { holdTimeSetting, 0.1f, "0.15s" },
        { holdTimeSetting, 0.5f, "1.00s" },
    };

    for (const auto& c : cases)
    {
        processor->setInternalParameter (c.value, c.setting);
        tick();
        test::deliverPendingMessages();

        // At least the whole area the label is drawn in is repainted.
        const auto& area = c.setting == integrationSetting ? BackPanel::integrationLabelArea
                         : c.setting == referenceSetting   ? BackPanel::referenceLabelArea
                                                           : BackPanel::holdLabelArea;
        // The whole label area must be repainted, or a narrower text would leave pixels of the
        // wider one behind.
        EXPECT_TRUE (screen->dirtyRegion().containsRectangle (area)) << "after " << c.label;
        screen->paintDirty();

        const auto& label = c.setting == integrationSetting ? back().integrationText
                          : c.setting == referenceSetting   ? back().referenceText
                                                            : back().holdText;
        EXPECT_EQ (label, c.label);
        EXPECT_EQ (test::countDifferences (screen->framebuffer(), test::renderWhole (*editor), { 0, 0, 540, 167 }), 0)
            << "after " << c.label;
    }
}

//==============================================================================
TEST_F (EditorEvents, TwoEditorsFollowEachOthersSetUpWithinOneTick)
{
    openWindow();
    auto otherProcessor = makePreparedProcessor (2, 2, sampleRate, 441);
    // A second editor on a second processor shares the stored settings; its timer is stopped, so
    // it follows only when called.
    auto other = std::make_unique<Editor> (*otherProcessor);
    other->stopTimer();
    test::deliverPendingMessages();

    events->click (flipZonePoint);
    events->dragUp (centreOf (*back().integrationKnob), 50);   // 14: 600ms
    events->dragUp (centreOf (*back().overCountKnob), 56);     // 4
    events->dragUp (centreOf (*back().backlightKnob), 56);     // 4
    events->click (centreOf (*back().typeButton));             // type A
    // This processor is retuned at once, while the other one keeps its old tuning until its
    // editor's timer runs.
    ASSERT_NEAR (attackFrequency (*processor), 804.0 / 700.2, 1.0e-9);
    ASSERT_NEAR (attackFrequency (*otherProcessor), 804.0 / 350.1, 1.0e-9);

    // A single timer callback must bring the other editor's knobs, labels, face and filters into
    // line.
    other->timerCallback();
    test::deliverPendingMessages();

    auto& otherBack = *other->backPanel;
    EXPECT_EQ (otherBack.integrationKnob->getValue(), 14.0);
    EXPECT_EQ (otherBack.integrationText, "600ms");
    EXPECT_EQ (otherBack.overCountKnob->getValue(), 4.0);
    EXPECT_EQ (otherBack.backlightKnob->getValue(), 4.0);
    // Type A shows as an off button, and its Q is 0.57.
    EXPECT_FALSE (otherBack.typeButton->getToggleState());
    EXPECT_EQ (other->frontPanel->backlightFrame, 4);
    EXPECT_TRUE (windowShowsFrame (other->frontPanel->background, other->frontPanel->backlightStrip, 4));
    EXPECT_NEAR (attackFrequency (*otherProcessor), 857.6 / 700.2, 1.0e-9);
    EXPECT_EQ (attackQ (*otherProcessor), 0.57);

    // And back: this editor follows the other one.
    other->frontPanel->flipRequested = true;
    // With flipRequested raised, the callback turns the other editor to its back; the source
    // passed is null.
    other->changeListenerCallback (nullptr);
    // A synchronous notification, so the change is stored before this editor's next tick reads it.
    otherBack.referenceKnob->setValue (24.0, juce::sendNotificationSync);
    test::deliverPendingMessages();
    tick();
    EXPECT_EQ (back().referenceKnob->getValue(), 24.0);
    EXPECT_EQ (back().referenceText, "-0.0dBFS");

    // The editor is destroyed before its processor.
    other.reset();
    otherProcessor.reset();
}

// Five backlight frames on either face, LR and MS.
TEST_F (EditorTest, MetersThatKeepTheirFacesShowWhatAFreshPaintShows)
{
    openEditor();

    test::expectKeptFacesShowWhatAFreshPaintShows<Editor, COldVuMeter2> (
        *editor, { front().leftMeter.get(), front().rightMeter.get() }, 10,
        [this] (int face) {
            // Faces 0 to 4 step the backlight through 0, 0.25, 0.5, 0.75 and 1 on the LR face;
            // faces 5 to 9 repeat them on mid/side.
            processor->setInternalParameter ((float) (face % 5) * 0.25f, backlightSetting);
            processor->setParameter (lrmsSetting, face >= 5 ? 1.0f : 0.0f);
            tick();
        },
        [] (COldVuMeter2& meter, const test::NeedleStep& step) {
            // A shown hold needle is passed as 2.0 in the third argument and a hidden one as 0.
            meter.setMeterValues (step.needle, step.hold, step.holdShown ? 2.0f : 0.0f, step.led);
        },
        0.02f, 1.6f);
}
} // namespace
} // namespace velk::orvid

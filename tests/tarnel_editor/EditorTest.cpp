/*
 * Drives the stereo PPM's editor through the fixture's processor, host listener and stored
 * defaults, with its timer stopped so each refresh comes from an explicit tick(). A test stores
 * defaults, opens the editor, moves a control or a parameter, and then checks the processor
 * settings, the recorded host changes, the knob and switch positions, the visible panel or the
 * painted pixels. A control moved with sendNotificationSync only marks a panel as changed, and
 * test::deliverPendingMessages() then runs the editor's change callback. Settings changed
 * elsewhere reach the panels only when tick() runs the timer body. tarnelSettings, host.changes
 * and the stored-defaults folder are shared, so each check reads the state the earlier steps left.
 */
#include "EditorFixture.h"

#include "tests/common/MeterFaceCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velk::tarnel
{
namespace
{
using Changes = std::vector<HostNotifications::Change>;

// Each stored default sets a knob position that is traced below: reference 0.5 shows 12,
// integration 0.25 shows 5, hold 0.75 shows 15, return 1 shows 20, and tarnelMS 1 puts the mid
// attenuation switch on 2.
TEST_F (EditorTest, OpensOnTheFrontPanelWithTheControlsShowingTheSettings)
{
    store ("tarnelReference", "0.5");
    store ("tarnelIntegration", "0.25");
    store ("tarnelHold", "0.75");
    store ("tarnelReturn", "1");
    store ("tarnelOver", "0.333");
    store ("tarnelOverReference", "0.667");
    store ("tarnelMS", "1");
    openEditor();

    EXPECT_EQ (editor->getWidth(), 540);
    EXPECT_EQ (editor->getHeight(), 167);
    // The back panel is child 0 and the front panel child 1, so whichever panel is shown sits on
    // top in z-order.
    ASSERT_EQ (editor->getNumChildComponents(), 2);
    EXPECT_EQ (editor->getChildComponent (0), &back());
    EXPECT_EQ (editor->getChildComponent (1), &front());
    EXPECT_TRUE (front().isVisible());
    EXPECT_FALSE (back().isVisible());
    EXPECT_TRUE (front().isOpaque());
    EXPECT_TRUE (back().isOpaque());
    EXPECT_EQ (front().getBounds(), juce::Rectangle<int> (0, 0, 540, 167));
    EXPECT_EQ (back().getBounds(), juce::Rectangle<int> (0, 0, 540, 167));
    EXPECT_FALSE (editor->overLedLatchedLeft || editor->overLedLatchedRight);

    EXPECT_EQ (back().referenceKnob->getValue(), 12.0);
    EXPECT_EQ (back().integrationKnob->getValue(), 5.0);
    EXPECT_EQ (back().holdKnob->getValue(), 15.0);
    EXPECT_EQ (back().returnKnob->getValue(), 20.0);
    EXPECT_EQ (back().overCountKnob->getValue(), 3.0);
    EXPECT_EQ (back().overReferenceKnob->getValue(), 2.0);
    EXPECT_EQ (back().midAttenSwitch->getValue(), 2.0);

    // The labels are compared with the processor's own label text rather than fixed strings.
    EXPECT_EQ (back().referenceText, processor->makeLabelText (referenceSetting));
    EXPECT_EQ (back().integrationText, processor->makeLabelText (integrationSetting));
    EXPECT_EQ (back().holdText, processor->makeLabelText (holdTimeSetting));
    EXPECT_EQ (back().returnText, processor->makeLabelText (returnSetting));
    // This check stops the comparisons above from passing when both sides are empty.
    EXPECT_FALSE (back().referenceText.isEmpty());

    // The opening broadcast wrote the knob positions back: the same values.
    EXPECT_FLOAT_EQ (tarnelSettings.overValue.get(), 0.333f);
    // The stored 0.667 puts the over reference knob on 2, and the broadcast writes 2 × 0.333 =
    // 0.666 back. The stored over value 0.333 shows as count 3 and comes back as 3 × 0.111 =
    // 0.333.
    EXPECT_FLOAT_EQ (tarnelSettings.overReferenceValue.get(), 0.666f);
    EXPECT_EQ (tarnelSettings.msValue.get(), 1.0);
    // The opening broadcast's callback has already run and cleared both flags.
    EXPECT_FALSE (front().controlsChanged);
    EXPECT_FALSE (back().controlsChanged);
}

// The hold parameter shows on a three-position switch and LR/MS shows on a toggle. Opening resends
// a parameter only when the shown position stands for another value. For example, hold 0.3 shows
// position 1 and sends 0.5, hold 0.9 shows 2 and sends 1.0, LR/MS 0.5 turns MS on and sends 1.0,
// and LR/MS 0.49 stays off and sends 0.0.
TEST_F (EditorTest, OpeningSendsAHostParameterOnlyWhenItsSwitchShowsAnotherValue)
{
    struct Case
    {
        const char* what;
        float hold, lrms;
        double holdSwitch;
        bool midSide;
        Changes sent;
    };
    const Case cases[] = {
        { "switch positions", 0.0f, 0.0f, 0, false, {} },
        { "Infinity and MS", 0.5f, 1.0f, 1, true, {} },
        { "On", 1.0f, 0.0f, 2, false, {} },
        { "hold between positions", 0.3f, 0.0f, 1, false, { { holdSetting, 0.5f } } },
        { "hold near On", 0.9f, 0.0f, 2, false, { { holdSetting, 1.0f } } },
        { "LR/MS at one half", 0.0f, 0.5f, 0, true, { { lrmsSetting, 1.0f } } },
        { "LR/MS below one half", 0.0f, 0.49f, 0, false, { { lrmsSetting, 0.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from a new processor, so the parameters of the previous case do not
        // carry over.
        makeFreshProcessor();
        processor->setParameter (holdSetting, c.hold);
        processor->setParameter (lrmsSetting, c.lrms);
        // Clearing here means only what the opening sends is compared.
        host.changes.clear();

        openEditor();
        EXPECT_EQ (front().holdSwitch->getValue(), c.holdSwitch);
        EXPECT_EQ (front().lrmsButton->getToggleState(), c.midSide);
        EXPECT_EQ (host.changes, c.sent);
        EXPECT_EQ (front().background.getPixelData(),
                   (c.midSide ? front().backgroundMs : front().backgroundLr).getPixelData());

        // The editor is closed and the host listener detached before the processor is released,
        // and the next case makes a new one.
        closeEditor();
        processor->removeListener (&host);
        processor.reset();
    }
}

// A labelled knob writes its internal parameter in the same pass. Integration 12 stores 0.6, hold
// 4 stores 0.2 and return 14 stores 0.7, which is 0.05 per step for each of these three.
TEST_F (EditorTest, KnobsCommandTheirSettingsAtOnceAndTheLabelsFollow)
{
    openEditor();

    struct Case
    {
        const char* name;
        juce::Slider& knob;
        double position;
        int index;
        float stored; // as set, quantised for the times
    };
    const Case cases[] = {
        { "reference top", *back().referenceKnob, 24, referenceSetting, (float) (24 * 0.041666001081466675) },
        { "reference middle", *back().referenceKnob, 12, referenceSetting, (float) (12 * 0.041666001081466675) },
        { "integration", *back().integrationKnob, 12, integrationSetting, 0.6f },
        { "hold", *back().holdKnob, 4, holdTimeSetting, 0.2f },
        { "return", *back().returnKnob, 14, returnSetting, 0.7f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.knob.setValue (c.position, juce::sendNotificationSync);
        // Any queued change callback runs before the settings and labels are compared.
        test::deliverPendingMessages();

        // Internal parameter numbers count from referenceSetting, so the reference knob is number
        // 0.
        const int number = c.index - referenceSetting;
        EXPECT_EQ (VelkTarnelAudioProcessor::getInternalParameter (number), c.stored);
        EXPECT_EQ (back().referenceText, processor->makeLabelText (referenceSetting));
        EXPECT_EQ (back().integrationText, processor->makeLabelText (integrationSetting));
        EXPECT_EQ (back().holdText, processor->makeLabelText (holdTimeSetting));
        EXPECT_EQ (back().returnText, processor->makeLabelText (returnSetting));
        // Labelled knobs do not leave controlsChanged set, unlike the unlabelled controls in the
        // next test.
        EXPECT_FALSE (back().controlsChanged);

        // The next tick finds the labels equal and leaves the knob where it is.
        tick();
        EXPECT_EQ (c.knob.getValue(), c.position);
    }
}

// These three controls only set controlsChanged, and their values are read when the change
// callback runs. Over reference 3 gives 3 × 0.333, over count 9 gives 9 × 0.111 with a count limit
// of 10, and mid attenuation 1 gives msValue 0.5.
TEST_F (EditorTest, UnlabelledControlsAreReadInTheChangeCallback)
{
    openEditor();

    back().overReferenceKnob->setValue (3.0, juce::sendNotificationSync);
    back().overCountKnob->setValue (9.0, juce::sendNotificationSync);
    back().midAttenSwitch->setValue (1.0, juce::sendNotificationSync);
    EXPECT_TRUE (back().controlsChanged);
    test::deliverPendingMessages();

    EXPECT_EQ (tarnelSettings.overReferenceValue.get(), (float) (3.0 * 0.3330000042915344));
    EXPECT_EQ (tarnelSettings.overValue.get(), (float) (9.0 * 0.11100000143051147));
    EXPECT_EQ (tarnelSettings.overCountLimit.get(), 10.0);
    EXPECT_EQ (tarnelSettings.msValue.get(), 0.5);
    EXPECT_FALSE (back().controlsChanged);
}

// Every control change reaches the host only through the switch that moved.
TEST_F (EditorTest, AControlChangeSendsOnlyTheHostParameterWhoseSwitchMoved)
{
    // The fixture's processor is dropped first, so the new one starts with hold at 0.5. That opens
    // the switch on its middle position, which stands for the same value, so opening sends
    // nothing.
    processor = nullptr;
    makeFreshProcessor();
    processor->setParameter (holdSetting, 0.5f);
    openEditor();

    struct Case
    {
        const char* what;
        std::function<void()> act;
        Changes sent;
    };
    // The cases run in order on one editor: LR/MS goes on and then off, and hold goes to 2 and
    // then to 0, so each send is a real change.
    const Case cases[] = {
        { "reference knob", [this] { back().referenceKnob->setValue (20, juce::sendNotificationSync); }, {} },
        { "over count knob", [this] { back().overCountKnob->setValue (5, juce::sendNotificationSync); }, {} },
        { "mid attenuation", [this] { back().midAttenSwitch->setValue (2, juce::sendNotificationSync); }, {} },
        { "help button", [this] { front().helpButton->triggerClick(); }, {} },
        { "LR/MS on", [this] { front().lrmsButton->triggerClick(); }, { { lrmsSetting, 1.0f } } },
        { "hold to On", [this] { front().holdSwitch->setValue (2, juce::sendNotificationSync); }, { { holdSetting, 1.0f } } },
        { "LR/MS off", [this] { front().lrmsButton->triggerClick(); }, { { lrmsSetting, 0.0f } } },
        { "hold to Off", [this] { front().holdSwitch->setValue (0, juce::sendNotificationSync); }, { { holdSetting, 0.0f } } },
        { "over reference knob", [this] { back().overReferenceKnob->setValue (1, juce::sendNotificationSync); }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        host.changes.clear();
        c.act();
        test::deliverPendingMessages();
        EXPECT_EQ (host.changes, c.sent);
        EXPECT_FALSE (front().controlsChanged || back().controlsChanged);
    }

    // The last hold case left the host parameter at Off.
    EXPECT_EQ (processor->getParameter (holdSetting), 0.0f);
}

TEST_F (EditorTest, TheLrmsSwitchChangesTheFace)
{
    openEditor();

    // The click sets the parameter to 1, and the editor swaps the front background to the MS face
    // when the callback runs.
    front().lrmsButton->triggerClick();
    test::deliverPendingMessages();
    EXPECT_EQ (processor->getParameter (lrmsSetting), 1.0f);
    EXPECT_EQ (front().background.getPixelData(), front().backgroundMs.getPixelData());

    front().lrmsButton->triggerClick();
    test::deliverPendingMessages();
    EXPECT_EQ (front().background.getPixelData(), front().backgroundLr.getPixelData());
}

TEST_F (EditorTest, TurningToTheBackWritesNothingAndLeavingItWritesTheStoredDefaults)
{
    openEditor();
    // Nothing is stored before the back panel closes, so the default reads as the "<missing>"
    // marker.
    ASSERT_EQ (stored ("tarnelReference"), "<missing>");

    front().flipRequested = true;
    front().sendChangeMessage();
    test::deliverPendingMessages();
    EXPECT_TRUE (back().isVisible());
    EXPECT_FALSE (front().isVisible());
    EXPECT_EQ (editor->getChildComponent (1), &back());
    // The editor clears the request, so a later change message from the front panel does not flip
    // again.
    EXPECT_FALSE (front().flipRequested);
    EXPECT_EQ (stored ("tarnelReference"), "<missing>");

    back().referenceKnob->setValue (24, juce::sendNotificationSync);
    test::deliverPendingMessages();

    back().closeRequested = true;
    back().sendChangeMessage();
    test::deliverPendingMessages();
    EXPECT_TRUE (front().isVisible());
    EXPECT_FALSE (back().isVisible());
    EXPECT_EQ (editor->getChildComponent (1), &front());
    // All seven defaults are written only when the back panel is left.
    EXPECT_FALSE (back().closeRequested);

    for (const char* name : { "tarnelReference", "tarnelIntegration", "tarnelHold", "tarnelReturn",
                              "tarnelOver", "tarnelOverReference", "tarnelMS" })
        EXPECT_NE (stored (name), "<missing>") << name;

    // The written default is the reference setting the knob commanded, 24 reference steps.
    EXPECT_EQ (stored ("tarnelReference").getFloatValue(), (float) (24 * 0.041666001081466675));
}

// setInternalParameter goes around the editor, so the knobs and labels follow only when the next
// tick runs.
TEST_F (EditorTest, SettingsChangedElsewhereReachTheKnobsAndLabelsAtTheNextTick)
{
    openEditor();

    struct Case
    {
        const char* what;
        int index;
        float value;
        juce::Slider& knob;
        double position;
    };
    // A setting of 0.51 stays on position 12, while 0.52 already moves the knob to 13.
    const Case cases[] = {
        { "reference -12 dB", referenceSetting, 0.5f, *back().referenceKnob, 12 },
        { "reference between steps", referenceSetting, 0.51f, *back().referenceKnob, 12 },
        { "reference at a half step", referenceSetting, 0.52f, *back().referenceKnob, 13 },
        { "integration", integrationSetting, 0.25f, *back().integrationKnob, 5 },
        { "hold", holdTimeSetting, 0.9f, *back().holdKnob, 18 },
        { "return", returnSetting, 0.1f, *back().returnKnob, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor->setInternalParameter (c.value, c.index);
        tick();
        EXPECT_EQ (c.knob.getValue(), c.position);
        // The interval stays at 1, so a refresh never leaves a knob in its Shift fine step.
        EXPECT_EQ (c.knob.getInterval(), 1.0);
    }

    EXPECT_EQ (back().referenceText, processor->makeLabelText (referenceSetting));

    // While a control change waits for its callback no control moves.
    back().controlsChanged = true;
    processor->setInternalParameter (0.0f, referenceSetting);
    processor->setParameter (holdSetting, 1.0f);
    tick();
    // The reference knob stays on 13, where the last reference case left it. The hold switch stays
    // on 0, its starting position.
    EXPECT_EQ (back().referenceKnob->getValue(), 13.0);
    EXPECT_EQ (front().holdSwitch->getValue(), 0.0);
    back().controlsChanged = false;
    tick();
    // Once the flag is clear, one tick applies both pending changes: reference 0.0 shows 0 and
    // hold 1.0 shows 2.
    EXPECT_EQ (back().referenceKnob->getValue(), 0.0);
    EXPECT_EQ (front().holdSwitch->getValue(), 2.0);
}

TEST_F (EditorTest, HostAutomationMovesTheSwitchesAtTheNextTick)
{
    openEditor();

    struct Case
    {
        int index;
        float value;
        double holdSwitch;
        bool midSide;
    };
    // Hold 0.5 shows 1, hold 0.8 shows 2 and hold 0.24 shows 0. LR/MS 0.5 turns MS on and 0.49
    // turns it off. The cases run in order, so the LR/MS rows keep hold at 0.
    const Case cases[] = {
        { holdSetting, 0.5f, 1, false }, { holdSetting, 0.8f, 2, false }, { holdSetting, 0.24f, 0, false },
        { lrmsSetting, 0.5f, 0, true },  { lrmsSetting, 0.49f, 0, false },
    };

    for (const auto& c : cases)
    {
        processor->setParameter (c.index, c.value);
        tick();
        EXPECT_EQ (front().holdSwitch->getValue(), c.holdSwitch) << c.index << " " << c.value;
        EXPECT_EQ (front().lrmsButton->getToggleState(), c.midSide) << c.index << " " << c.value;
        EXPECT_EQ (front().background.getPixelData(),
                   (c.midSide ? front().backgroundMs : front().backgroundLr).getPixelData());
    }
}

// Every label of the back panel is repainted wherever it is drawn, so a longer or shorter
// text leaves nothing of the old one behind.
TEST_F (EditorTest, LabelChangesLeaveNoStalePixelsOnTheBackPanel)
{
    openEditor();
    // The panel is turned to the back first, so its labels are on screen.
    front().flipRequested = true;
    front().sendChangeMessage();
    test::deliverPendingMessages();

    test::HeadlessScreen screen (*editor);
    // paintAll fills the whole framebuffer once, and each paintDirty later repaints only the areas
    // marked dirty since then.
    screen.paintAll();

    struct Case
    {
        const char* what;
        int index;
        float value;
    };
    const Case cases[] = {
        { "reference longest", referenceSetting, 0.0f },  { "reference shortest", referenceSetting, 1.0f },
        { "integration long", integrationSetting, 1.0f }, { "integration short", integrationSetting, 0.0f },
        { "hold long", holdTimeSetting, 1.0f },           { "hold short", holdTimeSetting, 0.0f },
        { "return long", returnSetting, 1.0f },           { "return short", returnSetting, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor->setInternalParameter (c.value, c.index);
        tick();
        screen.paintDirty();
        const auto fresh = test::renderWhole (*editor);
        // Any pixel that differs from a full fresh render shows an area the label change did not
        // mark for repainting.
        const int stale = test::countDifferences (screen.framebuffer(), fresh, fresh.getBounds());
        EXPECT_EQ (stale, 0);
        // The render is saved for inspection and named after the setting index.
        if (stale != 0)
            test::saveRender (fresh, juce::String ("stale_label_") + juce::String (c.index));
    }
}

// The LR face and the MS face.
TEST_F (EditorTest, MetersThatKeepTheirFacesShowWhatAFreshPaintShows)
{
    openEditor();

    // The meters are checked on two faces. The first callback switches the face through the LR/MS
    // parameter and a tick, and the second puts a needle step on one meter.
    test::expectKeptFacesShowWhatAFreshPaintShows<Editor, COldVuMeter2> (
        *editor, { front().leftMeter.get(), front().rightMeter.get() }, 2,
        [this] (int face) {
            processor->setParameter (lrmsSetting, (float) face);
            tick();
        },
        [] (COldVuMeter2& meter, const test::NeedleStep& step) {
            meter.showHoldNeedle = step.holdShown;
            meter.setMeterValues (step.needle, step.led, step.hold);
        },
        0.1f, 40.0f);
}
} // namespace
} // namespace velk::tarnel

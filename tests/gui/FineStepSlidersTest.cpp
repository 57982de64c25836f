/*
 * Checks the back-panel knobs that switch to quarter steps while Shift is held. In that mode the
 * interval becomes 0.25 and the drag sensitivity four times the owner's dragDistance, so each
 * pixel moves the value by the same amount in either step. The tests feed modifierKeysChanged
 * calls and mouse events built by dragUp, record listener notifications with ValueLog, and drain
 * the message queue before checking values. One thing they check is that leaving fine mode snaps
 * to a whole step without notifying. knobKinds runs the same checks over three knob classes with
 * different maxima.
 */
#include "common/FineStepSliders.h"
#include "common/VuReferenceSlider.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <memory>
#include <set>
#include <vector>

namespace
{
using juce::ModifierKeys;

// Shared modifier sets. leftButton and shiftWithButton add the mouse button, so the tests can show
// that the button alone never selects fine mode.
const ModifierKeys noKeys;
const ModifierKeys shift { ModifierKeys::shiftModifier };
const ModifierKeys ctrl { ModifierKeys::ctrlModifier };
const ModifierKeys alt { ModifierKeys::altModifier };
const ModifierKeys shiftCtrl { ModifierKeys::shiftModifier | ModifierKeys::ctrlModifier };
const ModifierKeys leftButton { ModifierKeys::leftButtonModifier };
const ModifierKeys shiftWithButton { ModifierKeys::shiftModifier | ModifierKeys::leftButtonModifier };

// Records each value the slider reports, in order. An empty vector means no listener was notified.
struct ValueLog : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider* slider) override { values.push_back (slider->getValue()); }
    std::vector<double> values;
};

// A back-panel time or level knob, configured as its panel does, dragDistance last.
template <typename Knob>
std::unique_ptr<juce::Slider> makeKnob (double maximum, double value, int fullRangePixels = 250)
{
    // Sensitivity is set before anything else and copied into dragDistance last. The knob then
    // knows the whole-step distance that fine mode multiplies by four (250 to 1000, 112 to 448).
    auto knob = std::make_unique<Knob>();
    knob->setMouseDragSensitivity (fullRangePixels);
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setBounds (0, 0, 43, 41);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Interval 1 is the whole-step mode that every test starts in.
    knob->setRange (0.0, maximum, 1.0);
    knob->setValue (value, juce::dontSendNotification);
    knob->dragDistance = knob->getMouseDragSensitivity();
    return knob;
}

// One knob class under test: its display name, its maximum, and a factory taking the starting
// value and the full-range drag distance in pixels.
struct KnobKind
{
    const char* name;
    double maximum;
    std::function<std::unique_ptr<juce::Slider> (double value, int fullRangePixels)> make;
};

const KnobKind knobKinds[] = {
    { "mySlider", 20.0, [] (double v, int pixels) { return makeKnob<velk::mySlider> (20.0, v, pixels); } },
    { "myholdSlider", 20.0, [] (double v, int pixels) { return makeKnob<velk::myholdSlider> (20.0, v, pixels); } },
    { "mySlider1", 24.0, [] (double v, int pixels) { return makeKnob<velk::orvid::mySlider1> (24.0, v, pixels); } },
};

// Presses at the knob's centre and drags straight up (down when pixels is negative),
// stepPixels at a time.
void dragUp (juce::Slider& knob, float pixels, ModifierKeys keys, float stepPixels = 1.0f)
{
    // Close to the centre of the 43 x 41 knob.
    const juce::Point<float> start { 21.0f, 20.0f };
    // Drags carry the left button as held. The mouseUp below gets the bare keys, because the
    // button is up by then.
    const auto mods = keys.withFlags (ModifierKeys::leftButtonModifier);
    const float distance = std::abs (pixels), direction = pixels < 0.0f ? -1.0f : 1.0f;

    knob.mouseDown (velk::test::mouseEvent (knob, start, mods, start, false));

    // The last step is clamped to distance, so the final drag lands exactly there. For example, 25
    // pixels in 1-pixel steps give drags at 1 to 25, while stepPixels equal to pixels gives one
    // drag. With 0 pixels the loop never runs, leaving a bare press and release.
    for (float travelled = stepPixels; travelled < distance + stepPixels; travelled += stepPixels)
    {
        // Screen y grows downward, so a drag up subtracts from y.
        const auto at = start.translated (0.0f, -direction * juce::jmin (travelled, distance));
        knob.mouseDrag (velk::test::mouseEvent (knob, at, mods, start, true));
    }

    const auto end = start.translated (0.0f, -pixels);
    knob.mouseUp (velk::test::mouseEvent (knob, end, keys, start, true));
}

//==============================================================================
TEST (FineStepSliders, ShiftSwitchesToQuarterStepsOverFourTimesTheDistance)
{
    struct Step
    {
        const char* keys;
        ModifierKeys mods;
        bool fine;
    };

    // One sequence of modifier changes; Ctrl, Alt and the mouse buttons play no part.
    const Step steps[] = {
        { "Shift", shift, true },        { "Shift again", shift, true },
        { "Ctrl alone", ctrl, false },   { "Shift and Ctrl", shiftCtrl, true },
        { "nothing", noKeys, false },    { "nothing again", noKeys, false },
        { "Shift with a button", shiftWithButton, true },
        { "Alt", alt, false },           { "button alone", leftButton, false },
    };

    for (const auto& kind : knobKinds)
    {
        // Fine mode must depend only on whether Shift is among the keys, whatever came before. The
        // range must stay 0 to maximum throughout.
        auto knob = kind.make (0.0, 250);

        for (const auto& step : steps)
        {
            SCOPED_TRACE (juce::String (kind.name) + ", " + step.keys);
            knob->modifierKeysChanged (step.mods);

            EXPECT_EQ (knob->getInterval(), step.fine ? 0.25 : 1.0);
            EXPECT_EQ (knob->getMouseDragSensitivity(), step.fine ? 1000 : 250);
            EXPECT_EQ (knob->getMinimum(), 0.0);
            EXPECT_EQ (knob->getMaximum(), kind.maximum);
        }
    }
}

// The fine distance follows whatever the owner set: 112 pixels become 4 x 112 = 448 with Shift and
// 112 again without it.
TEST (FineStepSliders, FollowTheOwnersDragDistance)
{
    for (const auto& kind : knobKinds)
    {
        SCOPED_TRACE (kind.name);
        auto knob = kind.make (0.0, 112);

        knob->modifierKeysChanged (shift);
        EXPECT_EQ (knob->getMouseDragSensitivity(), 448);
        knob->modifierKeysChanged (noKeys);
        EXPECT_EQ (knob->getMouseDragSensitivity(), 112);
    }
}

TEST (FineStepSliders, DragDistanceForTheFullRange)
{
    struct Case
    {
        const char* name;
        ModifierKeys keys;
        float pixels;
        double value;
    };

    // A 0 .. 20 knob with the panels' 250 pixels for the full range.
    const Case cases[] = {
        { "whole range", noKeys, 250.0f, 20.0 },
        { "one step", noKeys, 12.5f, 1.0 },
        { "half the range", noKeys, 125.0f, 10.0 },
        { "less than half a step", noKeys, 6.0f, 0.0 },
        { "fine, whole range", shift, 1000.0f, 20.0 },
        { "fine, one quarter step", shift, 12.5f, 0.25 },
        { "fine, 250 pixels", shift, 250.0f, 5.0 },
        { "fine, less than half a quarter", shift, 6.0f, 0.0 },
    };

    // Whole steps on 0 to 20 over 250 pixels are 12.5 pixels each, so 6 pixels rounds back to 0.
    // Fine mode spreads the range over 1000 pixels, so 12.5 pixels make one quarter step and 250
    // pixels make 5.0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto knob = makeKnob<velk::mySlider> (20.0, 0.0);
        knob->modifierKeysChanged (c.keys);
        // One drag event covering the whole distance.
        dragUp (*knob, c.pixels, c.keys, c.pixels);
        EXPECT_EQ (knob->getValue(), c.value);
    }
}

TEST (FineStepSliders, ReleasingShiftSnapsSilentlyToTheNearestWholeStep)
{
    // Shift held, the integration knob dragged from 7 by one fine step.
    auto knob = makeKnob<velk::mySlider> (20.0, 7.0);
    // 7.25 is one quarter step up, and releasing Shift must snap it back to the nearest whole
    // step, 7, without telling listeners.
    ValueLog log;
    knob->addListener (&log);

    knob->modifierKeysChanged (shift);
    EXPECT_EQ (knob->getValue(), 7.0);
    // 12.5 pixels over 1000 for the range 0 to 20 is 0.25, so the only notification is 7.25.
    dragUp (*knob, 12.5f, shift, 12.5f);
    EXPECT_EQ (log.values, std::vector<double> { 7.25 });

    // The log must still hold only 7.25 after the queue is drained, so the snap is silent, even
    // once queued messages have been delivered.
    knob->modifierKeysChanged (noKeys);
    velk::test::deliverPendingMessages();
    EXPECT_EQ (knob->getValue(), 7.0);
    EXPECT_EQ (log.values, std::vector<double> { 7.25 });
    knob->removeListener (&log);

    struct Case
    {
        double fineValue, snapped;
    };

    // Halves round up (7.5 to 8), and snapping stays within 0 to maximum (19.75 to 20, 0.25 to 0).
    const Case cases[] = { { 7.25, 7.0 }, { 7.5, 8.0 }, { 7.75, 8.0 }, { 19.75, 20.0 }, { 0.25, 0.0 } };

    // Leaving the fine mode: a modifier change without Shift, or a press without Shift on a
    // knob that missed the release (it snaps before the drag starts).
    const std::pair<const char*, std::function<void (juce::Slider&)>> leavings[] = {
        { "Ctrl alone", [] (juce::Slider& k) { k.modifierKeysChanged (ctrl); } },
        { "a plain press", [] (juce::Slider& k) { dragUp (k, 0.0f, noKeys); } },
    };

    // Every knob kind, fine value and way of leaving fine mode is tried in combination.
    for (const auto& kind : knobKinds)
        for (const auto& c : cases)
            for (const auto& [leaving, leave] : leavings)
            {
                SCOPED_TRACE (juce::String (kind.name) + " at " + juce::String (c.fineValue) + ", " + leaving);
                auto fine = kind.make (0.0, 250);
                // Shift is set first, so setValue keeps the quarter value instead of snapping to a
                // whole step; the ASSERT stops the case if it did not.
                fine->modifierKeysChanged (shift);
                fine->setValue (c.fineValue, juce::dontSendNotification);
                ASSERT_EQ (fine->getValue(), c.fineValue);

                ValueLog silent;
                fine->addListener (&silent);
                leave (*fine);
                velk::test::deliverPendingMessages();

                EXPECT_EQ (fine->getValue(), c.snapped);
                EXPECT_TRUE (silent.values.empty());
                fine->removeListener (&silent);
            }
}

// 1000 pixels cover 0 to 24 in fine mode, and the extra 10 check that the value stops at 24. 24 /
// 0.25 = 96 distinct values. The start value 0 is never reported, so the smallest value seen is
// 0.25.
TEST (FineStepSliders, ReferenceKnobTakesAllNinetySixQuarterStepsUpTo24)
{
    auto knob = makeKnob<velk::orvid::mySlider1> (24.0, 0.0);
    ValueLog log;
    knob->addListener (&log);

    knob->modifierKeysChanged (shift);
    dragUp (*knob, 1010.0f, shift);

    const std::set<double> seen (log.values.begin(), log.values.end());
    EXPECT_EQ (seen.size(), 96u);
    EXPECT_EQ (*seen.rbegin(), 24.0);
    EXPECT_EQ (*seen.begin(), 0.25);

    for (const auto v : seen)
        EXPECT_EQ (std::fmod (v, 0.25), 0.0) << v;

    knob->removeListener (&log);
}
} // namespace

namespace
{
// JUCE tells a knob of Shift only while the pointer is over it; a press carries the keys
// held as it happens, and the drag that follows runs in the step those keys choose.
TEST (FineStepSliders, APressTakesItsStepFromTheKeysHeldAsItHappens)
{
    // lastHeard sets the mode the knob believes in before the press, while atPress is what the
    // press itself carries.
    struct Case
    {
        const char* name;
        ModifierKeys lastHeard;  // what modifierKeysChanged was last told
        double value;            // before the press
        ModifierKeys atPress;
        float pixels;
        double expected;
        bool fine;
    };

    // Both ranges give the same values: 25 pixels are 2 (or 2.4) whole steps, or half a
    // whole step (0.6 of one) in quarter steps.
    const Case cases[] = {
        { "Shift release missed, plain drag", shift, 12.75, noKeys, 25.0f, 15.0, false },
        { "Shift release missed, plain drag from a half step", shift, 12.5, noKeys, 25.0f, 15.0, false },
        { "Shift release missed, plain drag down", shift, 12.25, noKeys, -25.0f, 10.0, false },
        { "Shift press missed, Shift drag", noKeys, 12.0, shift, 25.0f, 12.5, true },
        { "Shift press missed, Shift drag down", noKeys, 12.0, shift, -25.0f, 11.5, true },
        { "both heard, plain drag", noKeys, 12.0, noKeys, 25.0f, 14.0, false },
        { "both heard, Shift drag", shift, 12.0, shift, 25.0f, 12.5, true },
    };

    // From 12.75 a plain press snaps to 13 and 25 pixels add 2, giving 15. From 12.25 it snaps to
    // 12 and 25 pixels down give 10. With Shift at the press, 25 pixels move half a whole step: 12
    // to 12.5.
    for (const auto& kind : knobKinds)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (kind.name) + ", " + c.name);
            auto knob = kind.make (0.0, 250);
            knob->modifierKeysChanged (c.lastHeard);
            knob->setValue (c.value, juce::dontSendNotification);
            ASSERT_EQ (knob->getValue(), c.value);

            ValueLog log;
            knob->addListener (&log);
            dragUp (*knob, c.pixels, c.atPress);
            velk::test::deliverPendingMessages();

            EXPECT_EQ (knob->getValue(), c.expected);
            EXPECT_EQ (knob->getInterval(), c.fine ? 0.25 : 1.0);
            EXPECT_EQ (knob->getMouseDragSensitivity(), c.fine ? 1000 : 250);
            EXPECT_EQ (knob->getMaximum(), kind.maximum);
            // back() on an empty log would be undefined, so an empty log stops the case here.
            ASSERT_FALSE (log.values.empty());
            EXPECT_EQ (log.values.back(), c.expected);
            // Every notified value must lie on the grid of the mode in force, so no quarter value
            // leaks out during a plain drag.
            for (const auto v : log.values)
                EXPECT_EQ (std::fmod (v, c.fine ? 0.25 : 1.0), 0.0) << "told of " << v;
            knob->removeListener (&log);
        }
}
} // namespace

// The stereo PPM's own looks and knob classes, drawn and driven alone.

#include "EditorTestSupport.h"

#include "tarnel/PpmBackPanelLooks.h"
#include "tarnel/PpmSliders.h"

#include <VelkArt.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace velk::tarnel
{
namespace
{
using juce::ModifierKeys;

// These are the modifier sets the knobs are given. A Shift press with a mouse button held still
// counts as Shift.
const ModifierKeys noKeys;
const ModifierKeys shift { ModifierKeys::shiftModifier };
const ModifierKeys ctrl { ModifierKeys::ctrlModifier };
const ModifierKeys shiftWithButton { ModifierKeys::shiftModifier | ModifierKeys::leftButtonModifier };

juce::Image decode (const void* data, int size)
{
    // The PNG bytes are decoded at their full size, and the result is compared pixel by pixel.
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// A control painted alone into a transparent image of its size.
juce::Image paintAlone (juce::Component& c)
{
    // The image is cleared to transparent, so pixels the control does not draw keep an alpha of 0.
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

// The frames of a strip that the image's top-left area copies exactly.
std::vector<int> framesShown (const juce::Image& image, const juce::Image& strip, int frameWidth, int frameHeight)
{
    std::vector<int> frames;

    // The strip holds frames stacked vertically. Integer division drops a partial frame at the
    // bottom.
    for (int frame = 0; frame < strip.getHeight() / frameHeight; ++frame)
    {
        bool same = true;

        for (int y = 0; y < frameHeight && same; ++y)
            for (int x = 0; x < frameWidth && same; ++x)
                same = image.getPixelAt (x, y).getARGB() == strip.getPixelAt (x, frame * frameHeight + y).getARGB();

        // Every matching frame is collected, so expecting exactly one frame also rules out a paint
        // that matches two frames.
        if (same)
            frames.push_back (frame);
    }

    return frames;
}

bool blank (const juce::Image& image)
{
    // Any pixel with a non-zero alpha means something was drawn.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

std::unique_ptr<juce::Slider> makeControl (juce::LookAndFeel& look, juce::Slider::SliderStyle style,
                                           int width, int height, double maximum, double interval, double value)
{
    auto control = std::make_unique<juce::Slider>();
    control->setSliderStyle (style);
    control->setBounds (0, 0, width, height);
    // With no text box, the whole bounds go to the look's drawing.
    control->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    control->setRange (0.0, maximum, interval);
    control->setLookAndFeel (&look);
    // The value is set without notification, so only the look's drawing is tested.
    control->setValue (value, juce::dontSendNotification);
    return control;
}

//==============================================================================
TEST (PpmLooks, KnobsCopyTheFrameOfTheirValue)
{
    Slider1Look stepLook;
    Slider2Look overReferenceLook;
    Slider3Look overCountLook;
    const auto knobStrip = decode (VelkArt::knobStrip_png, VelkArt::knobStrip_pngSize);

    struct Case
    {
        const char* look;
        juce::LookAndFeel* lookAndFeel;
        double maximum, interval, value;
        int frame; // -1: nothing drawn
    };

    // The frame for a value is not in proportion to the value. A value between the positions of
    // the over reference and over count knobs draws nothing, while the time knob with a fine step
    // still picks a frame: 9.75 gives frame 24.
    const Case cases[] = {
        { "time knob", &stepLook, 20, 1, 0, 0 },
        { "time knob", &stepLook, 20, 1, 1, 2 },
        { "time knob", &stepLook, 20, 1, 10, 25 },
        { "time knob", &stepLook, 20, 1, 19, 47 },
        { "time knob", &stepLook, 20, 1, 20, 50 },
        { "time knob, fine step", &stepLook, 20, 0.25, 9.75, 24 },
        { "over reference", &overReferenceLook, 3, 1, 0, 6 },
        { "over reference", &overReferenceLook, 3, 1, 1, 19 },
        { "over reference", &overReferenceLook, 3, 1, 2, 32 },
        { "over reference", &overReferenceLook, 3, 1, 3, 44 },
        { "over reference between", &overReferenceLook, 3, 0.25, 0.5, -1 },
        { "over count", &overCountLook, 9, 1, 0, 2 },
        { "over count", &overCountLook, 9, 1, 1, 8 },
        { "over count", &overCountLook, 9, 1, 2, 12 },
        { "over count", &overCountLook, 9, 1, 3, 18 },
        { "over count", &overCountLook, 9, 1, 4, 23 },
        { "over count", &overCountLook, 9, 1, 5, 28 },
        { "over count", &overCountLook, 9, 1, 6, 33 },
        { "over count", &overCountLook, 9, 1, 7, 37 },
        { "over count", &overCountLook, 9, 1, 8, 42 },
        { "over count", &overCountLook, 9, 1, 9, 48 },
        { "over count near 0", &overCountLook, 9, 0.25, 0.25, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.look) + " at " + juce::String (c.value));
        // Every knob is 43 by 41, the size of one frame of the knob strip.
        auto knob = makeControl (*c.lookAndFeel, juce::Slider::RotaryVerticalDrag, 43, 41, c.maximum, c.interval, c.value);
        const auto image = paintAlone (*knob);

        // A frame of -1 in the table means the image must stay fully transparent.
        if (c.frame < 0)
            EXPECT_TRUE (blank (image));
        else
            EXPECT_EQ (framesShown (image, knobStrip, 43, 41), std::vector<int> { c.frame });
    }
}

TEST (PpmLooks, MidAttenuationSwitchDrawsTallFramesAtTheOrigin)
{
    SliderMidAttenLook look;
    const auto strip = decode (VelkArt::ppmMidAttenStrip_png, VelkArt::ppmMidAttenStrip_pngSize);
    // The strip is 201 pixels high, which is three frames of 67.
    ASSERT_EQ (strip.getWidth(), 70);
    ASSERT_EQ (strip.getHeight(), 201);
    EXPECT_EQ (look.image.getHeight(), 201);

    struct Case
    {
        double interval, value;
        int frame;
    };
    // With a half step, 0.5 and 1.5 both draw frame 1, the middle position.
    const Case cases[] = { { 1, 0, 0 }, { 1, 1, 1 }, { 1, 2, 2 }, { 0.5, 1.5, 1 }, { 0.5, 0.5, 1 } };
    std::vector<juce::Image> sheet;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        auto control = makeControl (look, juce::Slider::LinearHorizontal, 70, 67, 2.0, c.interval, c.value);
        const auto image = paintAlone (*control);
        sheet.push_back (image);
        EXPECT_EQ (framesShown (image, strip, 70, 67), std::vector<int> { c.frame });
    }

    // A bigger control still gets one unscaled 70 x 67 frame at its origin.
    auto wide = makeControl (look, juce::Slider::LinearHorizontal, 120, 90, 2.0, 1.0, 2.0);
    const auto image = paintAlone (*wide);
    EXPECT_EQ (framesShown (image, strip, 70, 67), std::vector<int> { 2 });
    // The parts of the control right of and below the 70 × 67 frame stay transparent.
    EXPECT_TRUE (blank (image.getClippedImage ({ 70, 0, 50, 90 })));
    EXPECT_TRUE (blank (image.getClippedImage ({ 0, 67, 120, 23 })));
}

//==============================================================================
// Knobs as the back panel builds them: 250 pixels for the full range, dragDistance last.
std::unique_ptr<mySlider1> makeReferenceKnob (double value, float fullRangePixels = 250.0f)
{
    auto knob = std::make_unique<mySlider1>();
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setBounds (0, 0, 43, 41);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob->setRange (0.0, 24.0, 1.0);
    knob->setValue (value, juce::dontSendNotification);
    // In fine mode the drag sensitivity is four times this distance: 250 gives 1000, and 112.7
    // gives 450.
    knob->dragDistance = fullRangePixels;
    return knob;
}

std::unique_ptr<mySlider2> makeIntegrationKnob (double value)
{
    auto knob = std::make_unique<mySlider2>();
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setBounds (0, 0, 43, 41);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob->setRange (0.0, 20.0, 1.0);
    knob->setValue (value, juce::dontSendNotification);
    // The integration knob takes the slider's current sensitivity, and the checks below show it as
    // 250.
    knob->dragDistance = knob->getMouseDragSensitivity();
    return knob;
}

// Records each value a listener is told of, so a test can prove a change was made silently.
struct ValueLog : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider* slider) override { values.push_back (slider->getValue()); }
    std::vector<double> values;
};

TEST (PpmSliders, ShiftPicksTheFineModeOfEachKnob)
{
    struct Step
    {
        const char* keys;
        ModifierKeys mods;
        bool fine;
    };
    const Step steps[] = {
        { "Shift", shift, true },          { "Ctrl alone", ctrl, false },
        { "Shift with a button", shiftWithButton, true }, { "nothing", noKeys, false },
    };

    auto reference = makeReferenceKnob (0.0);
    auto integration = makeIntegrationKnob (0.0);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.keys);
        reference->modifierKeysChanged (step.mods);
        integration->modifierKeysChanged (step.mods);

        // Only Shift picks fine mode, with or without a mouse button held. The reference knob then
        // steps by 0.1 and the integration knob by 0.25, and each drags four times slower.
        EXPECT_EQ (reference->getInterval(), step.fine ? 0.1 : 1.0);
        EXPECT_EQ (reference->getMouseDragSensitivity(), step.fine ? 1000 : 250);
        EXPECT_EQ (reference->getMaximum(), 24.0);
        EXPECT_EQ (integration->getInterval(), step.fine ? 0.25 : 1.0);
        EXPECT_EQ (integration->getMouseDragSensitivity(), step.fine ? 1000 : 250);
        EXPECT_EQ (integration->getMaximum(), 20.0);
    }
}

TEST (PpmSliders, ReferenceDragDistanceIsTruncatedToWholePixels)
{
    // 112.7 x 4 is 450.8 in single precision.
    auto knob = makeReferenceKnob (0.0, 112.7f);
    knob->modifierKeysChanged (shift);
    EXPECT_EQ (knob->getMouseDragSensitivity(), 450);
    knob->modifierKeysChanged (noKeys);
    // Without Shift the distance is truncated rather than rounded, so 112.7 gives 112.
    EXPECT_EQ (knob->getMouseDragSensitivity(), 112);
}

TEST (PpmSliders, ReleasingShiftSnapsTheReferenceToTheNearestWholeStepSilently)
{
    struct Case
    {
        double fineValue, snapped;
    };
    // A fine value snaps to the nearest whole step, and a half goes up: 12.5 becomes 13 and 0.1
    // becomes 0.
    const Case cases[] = { { 12.3, 12.0 }, { 12.5, 13.0 }, { 12.7, 13.0 }, { 23.9, 24.0 }, { 0.1, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fineValue);
        auto knob = makeReferenceKnob (0.0);
        knob->modifierKeysChanged (shift);
        knob->setValue (c.fineValue, juce::dontSendNotification);
        ASSERT_NEAR (knob->getValue(), c.fineValue, 1.0e-9);

        ValueLog silent;
        knob->addListener (&silent);
        knob->modifierKeysChanged (noKeys);
        test::deliverPendingMessages();

        EXPECT_EQ (knob->getValue(), c.snapped);
        // The snap tells no listener.
        EXPECT_TRUE (silent.values.empty());
        knob->removeListener (&silent);
    }
}

// The knob hears of Shift only while the pointer is over it; a press that comes through the
// window without any modifier-key change still drags in the step of the keys it carries.
TEST (PpmSliders, APressTakesItsStepFromTheKeysHeldAsItHappens)
{
    struct Case
    {
        const char* name;
        bool reference;
        ModifierKeys lastHeard;
        double value;
        ModifierKeys atPress;
        double expected, interval;
    };
    // 25 pixels: 2.4 or 2 whole steps, or 0.6 or 0.5 in fine steps.
    const Case cases[] = {
        { "reference, Shift release missed, plain drag", true, shift, 12.3, noKeys, 14.0, 1.0 },
        { "reference, Shift release missed at a half step", true, shift, 12.5, noKeys, 15.0, 1.0 },
        { "reference, Shift press missed, Shift drag", true, noKeys, 12.0, shift, 12.6, 0.1 },
        { "integration, Shift release missed, plain drag", false, shift, 12.75, noKeys, 15.0, 1.0 },
        { "integration, Shift press missed, Shift drag", false, noKeys, 12.0, shift, 12.5, 0.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::unique_ptr<juce::Slider> knob;
        if (c.reference)
            knob = makeReferenceKnob (0.0);
        else
            knob = makeIntegrationKnob (0.0);
        // This sets the mode the knob last heard of, which the press in the case then contradicts.
        knob->modifierKeysChanged (c.lastHeard);
        knob->setValue (c.value, juce::dontSendNotification);

        test::DesktopEvents events (*knob);
        // A desktop peer is needed so the drag goes through the window.
        ASSERT_TRUE (events.hasPeer()) << "needs an X display (run under xvfb-run)";
        ValueLog log;
        knob->addListener (&log);
        // A 25-pixel upward drag starts at (21, 20). For example, a reference of 12.3 without
        // Shift ends at 14, a whole step, rather than at 14.7.
        events.dragUp ({ 21, 20 }, 25, c.atPress);

        EXPECT_NEAR (knob->getValue(), c.expected, 1.0e-9);
        EXPECT_EQ (knob->getInterval(), c.interval);
        EXPECT_EQ (knob->getMouseDragSensitivity(), c.interval == 1.0 ? 250 : 1000);
        // Every value the listener was told of is a whole multiple of the step in use.
        for (const auto v : log.values)
            EXPECT_NEAR (v / c.interval, std::round (v / c.interval), 1.0e-6) << "told of " << v;
        knob->removeListener (&log);
    }
}
} // namespace
} // namespace velk::tarnel

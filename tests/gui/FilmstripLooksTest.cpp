/*
 * Checks that each filmstrip look paints the strip frame that matches a control's value or toggle
 * state, pixel for pixel, and leaves every pixel outside that frame fully transparent. Each test
 * builds a JUCE slider or toggle button at the panels' size, with the look attached. It paints the
 * control into a transparent image, through the component or by calling a draw method directly. It
 * then asks matchingFrames which frames of the decoded PNG strip the painted area equals. Most
 * tests also lay their renders side by side and save them, so a person can inspect the states.
 */
#include "common/ButtonLooks.h"
#include "common/HoldSwitchLook.h"
#include "common/KnobLooks.h"
#include "common/VuBackPanelLooks.h"

#include "GuiTestSupport.h"

#include <VelkArt.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <type_traits>
#include <vector>

namespace
{
using velk::test::decodePng;
using velk::test::isBlank;
using velk::test::matchingFrames;

// Looks are members of their panels; JUCE's shutdown list must never own one.
static_assert (! std::is_base_of_v<juce::DeletedAtShutdown, velk::FilmstripLook>);
// Deriving from LookAndFeel_V2 is what lets every look below be given to setLookAndFeel and have
// its drawRotarySlider, drawLinearSlider or drawToggleButton called directly.
static_assert (std::is_base_of_v<juce::LookAndFeel_V2, velk::FilmstripLook>);

// An expected frame of none means the whole render must be blank, checked with isBlank instead of
// matchingFrames.
constexpr int none = -1;

// gtest builds a new fixture for each test, so every strip is decoded again per test. Each strip
// holds its frames stacked top to bottom, which matchingFrames relies on.
struct FilmstripLooks : ::testing::Test
{
    const juce::Image knobStrip = decodePng (VelkArt::knobStrip_png, VelkArt::knobStrip_pngSize);
    const juce::Image helpStrip = decodePng (VelkArt::helpButtonStrip_png, VelkArt::helpButtonStrip_pngSize);
    const juce::Image typeStrip = decodePng (VelkArt::typeButtonStrip_png, VelkArt::typeButtonStrip_pngSize);
    const juce::Image lrmsStrip = decodePng (VelkArt::lrmsButtonStrip_png, VelkArt::lrmsButtonStrip_pngSize);
    const juce::Image holdStrip = decodePng (VelkArt::holdSwitchStrip_png, VelkArt::holdSwitchStrip_pngSize);
    const juce::Image midAttenStrip = decodePng (VelkArt::midAttenStrip_png, VelkArt::midAttenStrip_pngSize);
};

// A back-panel knob: 43 x 41, no text box.
std::unique_ptr<juce::Slider> makeKnob (juce::LookAndFeel& look, double maximum, double interval, double value)
{
    // Every setter runs before setValue, so the value is constrained by the final range and
    // interval. The caller's ASSERT_EQ on getValue then catches any case whose value was snapped.
    auto knob = std::make_unique<juce::Slider>();
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setBounds (0, 0, 43, 41);
    // Without a text box the rotary area is the whole 43 x 41 bounds, so the frame is expected at
    // the image origin, where matchingFrames compares it.
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob->setRange (0.0, maximum, interval);
    knob->setLookAndFeel (&look);
    knob->setValue (value, juce::dontSendNotification);
    return knob;
}

// A three-position switch: range 0 to 2 in whole steps, so its values are exactly 0, 1 and 2.
std::unique_ptr<juce::Slider> makeSwitch (juce::LookAndFeel& look, int width, int height, double value)
{
    auto control = std::make_unique<juce::Slider>();
    control->setSliderStyle (juce::Slider::LinearHorizontal);
    control->setBounds (0, 0, width, height);
    control->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    control->setRange (0.0, 2.0, 1.0);
    control->setLookAndFeel (&look);
    control->setValue (value, juce::dontSendNotification);
    return control;
}

// Only the toggle state is set here. Hover and press reach the look through drawToggleButton's
// flags or through the button's own state.
std::unique_ptr<juce::ToggleButton> makeButton (juce::LookAndFeel& look, int width, int height, bool on)
{
    auto button = std::make_unique<juce::ToggleButton>();
    button->setBounds (0, 0, width, height);
    button->setLookAndFeel (&look);
    button->setToggleState (on, juce::dontSendNotification);
    return button;
}

//==============================================================================
TEST_F (FilmstripLooks, KnobsCopyTheFrameOfTheirValue)
{
    // Each look is one instance shared by all its cases. The name string in each case groups the
    // renders into one contact sheet per look.
    velk::SliderRefLook referenceLook;
    velk::SliderUniLook stepLook;
    velk::SliderRefLedLook overReferenceLook;
    velk::SliderOverLedLook overCountLook;
    velk::orvid::Slider1Look backlightLook;

    struct Case
    {
        const char* look;
        juce::LookAndFeel* lookAndFeel;
        double maximum, interval, value;
        int frame;
    };

    // Interval 0 leaves the slider continuous, so 0.9, 0.6 and 0.45 can stay off the grid. Those
    // rows pin what the look shows between steps: 0.9 must show the same frame as 1 (19), while
    // 0.6, 0.45 and Slider1Look's 2.5 must draw nothing at all.
    const Case cases[] = {
        { "SliderRefLook", &referenceLook, 24, 0.25, 0, 0 },
        { "SliderRefLook", &referenceLook, 24, 0.25, 1, 2 },
        { "SliderRefLook", &referenceLook, 24, 0.25, 12, 25 },
        { "SliderRefLook", &referenceLook, 24, 0.25, 23, 48 },
        { "SliderRefLook", &referenceLook, 24, 0.25, 23.75, 49 },
        { "SliderRefLook", &referenceLook, 24, 0.25, 24, 50 },

        { "SliderUniLook", &stepLook, 20, 0.25, 0, 0 },
        { "SliderUniLook", &stepLook, 20, 0.25, 1, 2 },
        { "SliderUniLook", &stepLook, 20, 0.25, 9.75, 24 },
        { "SliderUniLook", &stepLook, 20, 0.25, 10, 25 },
        { "SliderUniLook", &stepLook, 20, 0.25, 19, 47 },
        { "SliderUniLook", &stepLook, 20, 0.25, 20, 50 },
        { "SliderUniLook", &stepLook, 10, 1, 5, 25 },

        { "SliderRefLedLook", &overReferenceLook, 3, 1, 0, 6 },
        { "SliderRefLedLook", &overReferenceLook, 3, 1, 1, 19 },
        { "SliderRefLedLook", &overReferenceLook, 3, 1, 2, 32 },
        { "SliderRefLedLook", &overReferenceLook, 3, 1, 3, 44 },
        { "SliderRefLedLook", &overReferenceLook, 3, 0, 0.9, 19 },
        { "SliderRefLedLook", &overReferenceLook, 3, 0, 0.6, none },

        { "SliderOverLedLook", &overCountLook, 9, 1, 0, 2 },
        { "SliderOverLedLook", &overCountLook, 9, 1, 1, 8 },
        { "SliderOverLedLook", &overCountLook, 9, 1, 2, 12 },
        { "SliderOverLedLook", &overCountLook, 9, 1, 3, 18 },
        { "SliderOverLedLook", &overCountLook, 9, 1, 4, 23 },
        { "SliderOverLedLook", &overCountLook, 9, 1, 5, 28 },
        { "SliderOverLedLook", &overCountLook, 9, 1, 6, 33 },
        { "SliderOverLedLook", &overCountLook, 9, 1, 7, 37 },
        { "SliderOverLedLook", &overCountLook, 9, 1, 8, 42 },
        { "SliderOverLedLook", &overCountLook, 9, 1, 9, 48 },
        { "SliderOverLedLook", &overCountLook, 9, 0, 0.45, none },

        { "Slider1Look", &backlightLook, 4, 0.5, 0, 15 },
        { "Slider1Look", &backlightLook, 4, 0.5, 1, 20 },
        { "Slider1Look", &backlightLook, 4, 0.5, 2, 25 },
        { "Slider1Look", &backlightLook, 4, 0.5, 2.5, none },
        { "Slider1Look", &backlightLook, 4, 0.5, 3, 30 },
        { "Slider1Look", &backlightLook, 4, 0.5, 4, 35 },
    };

    // std::map visits names in sorted order, so each saved sheet gathers one look's renders in
    // case order whatever order the cases use.
    std::map<juce::String, std::vector<juce::Image>> sheets;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.look) + " at " + juce::String (c.value));
        auto knob = makeKnob (*c.lookAndFeel, c.maximum, c.interval, c.value);
        // ASSERT rather than EXPECT: if the slider snapped the value, the frame expectation would
        // test a different value, so the case stops here.
        ASSERT_EQ (knob->getValue(), c.value);

        const auto image = velk::test::render (*knob);
        sheets[c.look].push_back (image);

        // Expecting a one-element vector also fails when the render matches two identical frames,
        // or none at all.
        if (c.frame == none)
            EXPECT_TRUE (isBlank (image, image.getBounds()));
        else
            EXPECT_EQ (matchingFrames (image, {}, knobStrip, 43, 41), std::vector<int> { c.frame });
    }

    // One file per look, named look_ followed by the look's name.
    for (const auto& [look, images] : sheets)
        velk::test::saveRender (velk::test::sideBySide (images), "look_" + look);
}

// Draws straight into a 60 x 60 image at (10, 12), so the look must place its frame at the x and y
// JUCE passes in, not at the origin. The blank band above and the blank band to the left both
// prove that.
TEST_F (FilmstripLooks, KnobFrameFillsTheAreaJucePasses)
{
    velk::SliderUniLook look;
    auto knob = makeKnob (look, 20, 1, 10);
    juce::Image image (juce::Image::ARGB, 60, 60, true);
    juce::Graphics g (image);

    // The slider's value (10 of 20) and sliderPos 0.5 agree here. Either one gives frame 25, as in
    // the earlier SliderUniLook case at 10.
    look.drawRotarySlider (g, 10, 12, 43, 41, 0.5f, 0.0f, 1.0f, *knob);

    EXPECT_EQ (matchingFrames (image, { 10, 12 }, knobStrip, 43, 41), std::vector<int> { 25 });
    EXPECT_TRUE (isBlank (image, { 0, 0, 60, 12 }));
    EXPECT_TRUE (isBlank (image, { 0, 0, 10, 60 }));
}

// The frames are not in value order: value 1 shows frame 2 and value 2 shows frame 1.
TEST_F (FilmstripLooks, HoldSwitchShowsOffOnInfinityFromTheTrackOrigin)
{
    velk::SliderHoldLook look;

    struct Case
    {
        double value;
        int frame;
    };

    const Case cases[] = { { 0, 0 }, { 1, 2 }, { 2, 1 } };
    std::vector<juce::Image> sheet;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // The front panels' hold switch: 87 x 24, whose track starts at the thumb radius, 9.
        auto control = makeSwitch (look, 87, 24, c.value);
        const auto image = velk::test::render (*control);
        sheet.push_back (image);

        // The first 9 columns must be empty, because the frame starts at the track origin and not
        // at x = 0.
        EXPECT_TRUE (isBlank (image, { 0, 0, 9, 24 }));
        // Only 87 - 9 = 78 columns of each frame fit between the track origin and the control's
        // right edge, so only those columns are compared.
        EXPECT_EQ (matchingFrames (image, { 9, 0 }, holdStrip, 87 - 9, 24), std::vector<int> { c.frame });
    }

    velk::test::saveRender (velk::test::sideBySide (sheet), "look_SliderHoldLook");
}

// Drawn at (3, 2) with a width of 81, yet 86 columns must match frame 0. So the frame keeps its
// own width instead of being scaled to the area. Everything from x = 3 + 86 = 89 on must stay
// blank.
TEST_F (FilmstripLooks, HoldSwitchDrawsTheClippedStripUnscaled)
{
    velk::SliderHoldLook look;
    auto control = makeSwitch (look, 87, 24, 0);
    juce::Image image (juce::Image::ARGB, 100, 30, true);
    juce::Graphics g (image);

    look.drawLinearSlider (g, 3, 2, 81, 24, 0.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, *control);

    EXPECT_EQ (matchingFrames (image, { 3, 2 }, holdStrip, 86, 24), std::vector<int> { 0 });
    EXPECT_TRUE (isBlank (image, { 89, 0, 11, 30 }));
}

// Unlike the hold switch, there is no blank margin here: the 70 x 41 frame fills the control from
// its origin, and values 0, 1 and 2 show frames 0, 1 and 2.
TEST_F (FilmstripLooks, MidAttenSwitchIgnoresTheTrackOrigin)
{
    velk::orvid::SliderMidAttenLook look;

    struct Case
    {
        double value;
        int frame;
    };

    const Case cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 } };
    std::vector<juce::Image> sheet;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        auto control = makeSwitch (look, 70, 41, c.value);
        const auto image = velk::test::render (*control);
        sheet.push_back (image);

        EXPECT_EQ (matchingFrames (image, {}, midAttenStrip, 70, 41), std::vector<int> { c.frame });
    }

    velk::test::saveRender (velk::test::sideBySide (sheet), "look_SliderMidAttenLook");
}

// Frame 1 is expected exactly when the mouse is over the button. The toggle state and the pressed
// flag never change the frame, as the "toggled on" and "pressed without hover" rows show.
TEST_F (FilmstripLooks, HelpButtonHighlightsOnlyUnderTheMouse)
{
    velk::ButtonHelpLook look;

    struct Case
    {
        const char* name;
        bool on, over, down;
        int frame;
    };

    const Case cases[] = {
        { "idle", false, false, false, 0 },
        { "mouse over", false, true, false, 1 },
        { "toggled on", true, false, false, 0 },
        { "toggled on, mouse over", true, true, false, 1 },
        { "pressed without hover", false, false, true, 0 },
        { "pressed under the mouse", true, true, true, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The 11 x 11 frame sits in the top-left of a 16 x 14 button. The 5 columns to its right
        // and the 3 rows below it must stay transparent.
        auto button = makeButton (look, 16, 14, c.on);
        juce::Image image (juce::Image::ARGB, 16, 14, true);
        juce::Graphics g (image);
        look.drawToggleButton (g, *button, c.over, c.down);

        EXPECT_EQ (matchingFrames (image, {}, helpStrip, 11, 11), std::vector<int> { c.frame });
        EXPECT_TRUE (isBlank (image, { 11, 0, 5, 14 }));
        EXPECT_TRUE (isBlank (image, { 0, 11, 16, 3 }));
    }

    // Through the button's own paint: the front panels' 16 x 14 help button.
    auto button = makeButton (look, 16, 14, true);
    // Going through render makes the button's own paint decide the hover flag. setState
    // (buttonOver) alone must switch the frame from 0 to 1.
    const auto idle = velk::test::render (*button);
    button->setState (juce::Button::buttonOver);
    const auto hovered = velk::test::render (*button);

    EXPECT_EQ (matchingFrames (idle, {}, helpStrip, 11, 11), std::vector<int> { 0 });
    EXPECT_EQ (matchingFrames (hovered, {}, helpStrip, 11, 11), std::vector<int> { 1 });
    velk::test::saveRender (velk::test::sideBySide ({ idle, hovered }), "look_ButtonHelpLook");
}

// Frame 0 is off and frame 1 is on. Here the frame is stretched to the button's size, not copied
// at its own.
TEST_F (FilmstripLooks, TypeButtonScalesItsFrameToTheButton)
{
    velk::ButtonLook look;
    std::vector<juce::Image> sheet;

    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on);
        auto button = makeButton (look, 65, 41, on);
        const auto image = velk::test::render (*button);
        sheet.push_back (image);

        EXPECT_EQ (matchingFrames (image, {}, typeStrip, 65, 41), std::vector<int> { on ? 1 : 0 });
        // stateFrame is a public member of the look, read after render, so it holds the frame
        // chosen by the latest draw.
        EXPECT_EQ (look.stateFrame, on ? 1 : 0);

        // Twice the size: every source pixel becomes a 2 x 2 block (JUCE blends the last
        // column with the edge, so it is left out).
        auto large = makeButton (look, 130, 82, on);
        // Low resampling quality gives nearest-neighbour scaling, so a 2x enlargement copies each
        // strip pixel into an exact 2 x 2 block; the default medium quality would blend
        // neighbours.
        const auto scaled = velk::test::render (*large, juce::Graphics::lowResamplingQuality);
        sheet.push_back (scaled);
        // Mismatches are counted over the whole image instead of stopping at the first, so a
        // failure shows how much differs.
        int mismatches = 0;

        // Rendered pixel (x, y) must equal strip pixel (x / 2, y / 2), shifted down one 41-row
        // frame when on. For example, (7, 5) on maps to strip pixel (3, 43).
        for (int y = 0; y < 82; ++y)
            for (int x = 0; x < 129; ++x)
                if (scaled.getPixelAt (x, y).getARGB() != typeStrip.getPixelAt (x / 2, (on ? 41 : 0) + y / 2).getARGB())
                    ++mismatches;

        EXPECT_EQ (mismatches, 0);
    }

    velk::test::saveRender (velk::test::sideBySide (sheet), "look_ButtonLook");
}

// A 100 x 30 button with an 87 x 24 frame: the frame is copied unscaled at the origin, and the
// strip of columns to its right and the rows below it stay blank.
TEST_F (FilmstripLooks, LrmsButtonDrawsItsFrameUnscaledAtTheOrigin)
{
    velk::ButtonLook1 look;
    std::vector<juce::Image> sheet;

    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on);
        auto button = makeButton (look, 100, 30, on);
        const auto image = velk::test::render (*button);
        sheet.push_back (image);

        EXPECT_EQ (matchingFrames (image, {}, lrmsStrip, 87, 24), std::vector<int> { on ? 1 : 0 });
        EXPECT_EQ (look.stateFrame, on ? 1 : 0);
        EXPECT_TRUE (isBlank (image, { 87, 0, 13, 30 }));
        EXPECT_TRUE (isBlank (image, { 0, 24, 100, 6 }));
    }

    velk::test::saveRender (velk::test::sideBySide (sheet), "look_ButtonLook1");
}

// A context left translucent by earlier drawing must not fade the copied frame.
TEST_F (FilmstripLooks, FramesAreCopiedFullyOpaque)
{
    // The context colour is set to 25% white before each draw. If a look drew its frame with the
    // current colour's opacity, the copy would be faded and no strip frame would match.
    velk::SliderRefLook referenceLook;
    velk::SliderUniLook stepLook;
    velk::SliderRefLedLook overReferenceLook;
    velk::SliderOverLedLook overCountLook;
    velk::orvid::Slider1Look backlightLook;
    velk::SliderHoldLook holdLook;
    velk::orvid::SliderMidAttenLook midAttenLook;
    velk::ButtonHelpLook helpLook;
    velk::ButtonLook typeLook;
    velk::ButtonLook1 lrmsLook;

    // The knob is attached to referenceLook, but every knob look is called directly on it, so only
    // the value matters (0 of 24). The expected frames 0, 0, 6, 2 and 15 are those of value 0 in
    // the first test.
    auto knob = makeKnob (referenceLook, 24, 1, 0);
    auto control = makeSwitch (holdLook, 87, 24, 0);
    auto button = makeButton (typeLook, 65, 41, false);

    struct Case
    {
        const char* look;
        std::function<void (juce::Graphics&)> draw;
        const juce::Image* strip;
        int frameWidth, frameHeight, frame;
    };

    // The hold look again copies an 86-wide frame when given 87. The mid-atten look draws the same
    // switch at 0, and the three button looks draw the same button while it is off.
    const Case cases[] = {
        { "SliderRefLook", [&] (auto& g) { referenceLook.drawRotarySlider (g, 0, 0, 43, 41, 0.0f, 0, 1, *knob); }, &knobStrip, 43, 41, 0 },
        { "SliderUniLook", [&] (auto& g) { stepLook.drawRotarySlider (g, 0, 0, 43, 41, 0.0f, 0, 1, *knob); }, &knobStrip, 43, 41, 0 },
        { "SliderRefLedLook", [&] (auto& g) { overReferenceLook.drawRotarySlider (g, 0, 0, 43, 41, 0.0f, 0, 1, *knob); }, &knobStrip, 43, 41, 6 },
        { "SliderOverLedLook", [&] (auto& g) { overCountLook.drawRotarySlider (g, 0, 0, 43, 41, 0.0f, 0, 1, *knob); }, &knobStrip, 43, 41, 2 },
        { "Slider1Look", [&] (auto& g) { backlightLook.drawRotarySlider (g, 0, 0, 43, 41, 0.0f, 0, 1, *knob); }, &knobStrip, 43, 41, 15 },
        { "SliderHoldLook", [&] (auto& g) { holdLook.drawLinearSlider (g, 0, 0, 87, 24, 0, 0, 0, juce::Slider::LinearHorizontal, *control); }, &holdStrip, 86, 24, 0 },
        { "SliderMidAttenLook", [&] (auto& g) { midAttenLook.drawLinearSlider (g, 0, 0, 70, 41, 0, 0, 0, juce::Slider::LinearHorizontal, *control); }, &midAttenStrip, 70, 41, 0 },
        { "ButtonHelpLook", [&] (auto& g) { helpLook.drawToggleButton (g, *button, false, false); }, &helpStrip, 11, 11, 0 },
        { "ButtonLook", [&] (auto& g) { typeLook.drawToggleButton (g, *button, false, false); }, &typeStrip, 65, 41, 0 },
        { "ButtonLook1", [&] (auto& g) { lrmsLook.drawToggleButton (g, *button, false, false); }, &lrmsStrip, 87, 24, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.look);
        // 90 x 45 holds the largest frames (87 x 24, 70 x 41, 65 x 41), and starts fully
        // transparent for every case.
        juce::Image image (juce::Image::ARGB, 90, 45, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        c.draw (g);

        EXPECT_EQ (matchingFrames (image, {}, *c.strip, c.frameWidth, c.frameHeight), std::vector<int> { c.frame });
    }
}
} // namespace

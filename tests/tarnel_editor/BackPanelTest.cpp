/*
 * Drives the back panel through a window fixture. The tests check where its seven controls sit and
 * what they range over, how each reports a drag to the parent's log, and what a double-click does.
 * They also cover drag distances, the Shift fine mode of the reference knob, which strip frame
 * each value paints, and where the label and version text may change pixels. The knob helper maps
 * a table name to a control, so one table can drive the same check for every control.
 */
#include "EditorTestSupport.h"

#include "tarnel/BackPanel.h"
#include "tests/common/PanelFixtures.h"

#include <VelkArt.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace velk::tarnel
{
namespace
{
// Held while dragging to move the knobs in fine steps.
const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };

using test::Log;

// Collects every value the slider reports. The set keeps each value once and in order, so the
// count and the first and last entries can be checked directly.
struct ValueLog : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider* slider) override { values.insert (slider->getValue()); }
    std::set<double> values;
};

class BackPanelTest : public test::BackPanelWindowFixture<BackPanel>
{
protected:
    // Any name not listed, including "midAtten", returns the mid-attenuation switch, so a misspelt
    // name in a table also lands there.
    juce::Slider& knob (const std::string& name)
    {
        if (name == "reference") return *panel->referenceKnob;
        if (name == "integration") return *panel->integrationKnob;
        if (name == "hold") return *panel->holdKnob;
        if (name == "return") return *panel->returnKnob;
        if (name == "overReference") return *panel->overReferenceKnob;
        if (name == "overCount") return *panel->overCountKnob;
        return *panel->midAttenSwitch;
    }
};

//==============================================================================
TEST_F (BackPanelTest, ControlsSitOnTheArtworkWithTheirRangesAndDistances)
{
    EXPECT_EQ (panel->getWidth(), 540);
    EXPECT_EQ (panel->getHeight(), 167);
    EXPECT_TRUE (panel->getWantsKeyboardFocus());
    EXPECT_EQ (panel->background.getWidth(), 540);
    EXPECT_EQ (panel->background.getHeight(), 167);

    // The table order must match the order in which the panel created its children, because the
    // loop below compares child i with case i.
    const KnobSetUp cases[] = {
        { "reference", { 24, 34, 43, 41 }, 24, 12, 250, &panel->referenceLook },
        { "integration", { 136, 33, 43, 41 }, 20, 10, 250, &panel->stepLook },
        { "hold", { 80, 109, 43, 41 }, 20, 10, 250, &panel->stepLook },
        { "return", { 192, 109, 43, 41 }, 20, 10, 250, &panel->stepLook },
        { "overReference", { 418, 33, 43, 41 }, 3, 3, 120, &panel->overReferenceLook },
        { "overCount", { 475, 109, 43, 41 }, 9, 2, 250, &panel->overCountLook },
        { "midAtten", { 200, 34, 70, 67 }, 2, 0, 250, &panel->midAttenLook },
    };

    // Children in the order they were created.
    ASSERT_EQ (panel->getNumChildComponents(), 7);

    // Checks both that each control is the child at its position and that its bounds, range and
    // look match the table.
    for (int i = 0; i < 7; ++i)
    {
        auto& s = knob (cases[i].name);
        EXPECT_EQ (panel->getChildComponent (i), &s) << cases[i].name;
        expectSetUp (s, cases[i]);
    }

    EXPECT_EQ (panel->referenceKnob->dragDistance, 250.0f);
    EXPECT_EQ (panel->integrationKnob->dragDistance, 250);
    EXPECT_EQ (panel->holdKnob->dragDistance, 250);
    EXPECT_EQ (panel->returnKnob->dragDistance, 250);
    // A fresh panel has asked for nothing and holds no label text.
    EXPECT_FALSE (panel->closeRequested);
    EXPECT_FALSE (panel->controlsChanged);
    EXPECT_TRUE (panel->referenceText.isEmpty() && panel->integrationText.isEmpty()
                 && panel->returnText.isEmpty() && panel->holdText.isEmpty());
}

TEST_F (BackPanelTest, EachControlReportsItsChangeAndTheFourTimeAndLevelKnobsCommandFirst)
{
    struct Case
    {
        const char* name;
        double start;
        int dragPixels; // one step up
        double expected;
        Log log;
    };
    // dragPixels is the drag for one step. For example, overReference spans 3 over 120 pixels, so
    // 40 pixels moves it by 1, and overCount spans 9 over 250 pixels, so 28 pixels just passes one
    // step. The four time and level knobs log their command before the change, while the two over
    // knobs log only the change.
    const Case cases[] = {
        { "reference", 12, 10, 13, { "command 3", "change" } },
        { "integration", 9, 13, 10, { "command 4", "change" } },
        { "hold", 3, 13, 4, { "command 5", "change" } },
        { "return", 9, 13, 10, { "command 6", "change" } },
        { "overReference", 1, 40, 2, { "change" } },
        { "overCount", 4, 28, 5, { "change" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectStepReports (knob (c.name), c.start, c.dragPixels, c.expected, c.log);
    }

    expectSwitchClickReports (*panel->midAttenSwitch, 2.0, 33);
    EXPECT_FALSE (panel->closeRequested);
}

TEST_F (BackPanelTest, AClickOnThePanelItselfAsksToTurnBack)
{
    // Points on the background, the version text or a label ask to turn back; points on a control
    // do not.
    expectClosesOnlyOnThePanelItself ({
        { "empty background", { 300, 20 }, true },
        { "version text", { 335, 92 }, true },
        { "hold label", { 100, 155 }, true },
        { "far corner", { 539, 166 }, true },
        { "reference knob", { 45, 54 }, false },
        { "return knob", { 213, 129 }, false },
        { "mid attenuation switch", { 235, 67 }, false, true },
    });
}

TEST_F (BackPanelTest, DoubleClickReturnsEachControlToItsValue)
{
    struct Case
    {
        const char* name;
        double start, expected;
    };
    // Each start differs from the value the double-click must restore, so a double-click that did
    // nothing would fail.
    const Case cases[] = {
        { "reference", 20, 12 }, { "integration", 3, 10 }, { "hold", 17, 10 }, { "return", 0, 10 },
        { "overReference", 0, 3 }, { "overCount", 8, 2 }, { "midAtten", 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectDoubleClickReturns (knob (c.name), c.start, c.expected);
    }
}

TEST_F (BackPanelTest, DragDistancesCoverTheWholeRange)
{
    struct Case
    {
        const char* name;
        int pixels;
        bool withShift;
        double expected;
    };
    // Without Shift, the control's drag distance covers the whole range; with Shift, four times as
    // many pixels do. For example, reference reaches 24 at 250 pixels or at 1000 with Shift, and
    // half of each gives 12.
    const Case cases[] = {
        { "overReference", 120, false, 3 },
        { "overReference", 40, false, 1 },
        { "overCount", 250, false, 9 },
        { "reference", 250, false, 24 },
        { "reference", 125, false, 12 },
        { "reference", 1000, true, 24 },
        { "reference", 500, true, 12 },
        { "integration", 250, false, 20 },
        { "integration", 1000, true, 20 },
        { "integration", 10, true, 0.25 },
        { "hold", 1000, true, 20 },
        { "return", 250, false, 20 },
        { "return", 500, true, 10 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (dragFromZero (knob (c.name), c.pixels, c.withShift), c.expected, 1.0e-9)
            << c.name << " dragged " << c.pixels << (c.withShift ? " with Shift" : "");
}

TEST_F (BackPanelTest, ReferenceMovesInTenthsWithShiftAndSnapsBackWhenReleased)
{
    auto& reference = *panel->referenceKnob;
    reference.setValue (0.0, juce::dontSendNotification);
    const auto at = centreOf (reference);
    ValueLog seen;
    reference.addListener (&seen);

    events->move (at);
    events->setKeys (shift);
    EXPECT_EQ (reference.getInterval(), 0.1);
    // 1010 pixels with Shift goes past the 1000 needed for the full range, so the drag ends at the
    // top value.
    events->dragUp (at, 1010, shift);

    // Every tenth from 0.1 to 24, nothing between: 23.9 and 24.0 with no value in between.
    EXPECT_EQ (seen.values.size(), 240u);
    EXPECT_NEAR (*seen.values.begin(), 0.1, 1.0e-9);
    EXPECT_EQ (*seen.values.rbegin(), 24.0);
    for (const auto v : seen.values)
        EXPECT_NEAR (v * 10.0, std::round (v * 10.0), 1.0e-6) << v;
    EXPECT_EQ (seen.values.count (24.0), 1u);
    EXPECT_EQ (std::count_if (seen.values.begin(), seen.values.end(), [] (double v) { return v > 23.9 + 1.0e-9 && v < 24.0; }), 0);

    reference.removeListener (&seen);

    struct Case
    {
        double fine, snapped;
    };
    // Releasing Shift rounds the fine value to a whole step, with 12.5 going up to 13. The
    // interval and sensitivity return to 1 and 250, and the snap reports nothing to the parent.
    for (const auto& c : { Case { 12.3, 12.0 }, Case { 12.5, 13.0 } })
    {
        events->move (at);
        events->setKeys (shift);
        reference.setValue (c.fine, juce::dontSendNotification);
        reset();
        // Releasing Shift here is what triggers the snap checked below.
        events->setKeys ({});
        EXPECT_EQ (reference.getValue(), c.snapped) << c.fine;
        EXPECT_EQ (reference.getInterval(), 1.0);
        EXPECT_EQ (reference.getMouseDragSensitivity(), 250);
        EXPECT_TRUE (parent->log.empty()) << c.fine;
        EXPECT_FALSE (panel->controlsChanged);
    }
}

//==============================================================================
TEST_F (BackPanelTest, ControlsShowTheFramesOfTheirValues)
{
    // The knob frames and the switch frames come from separate strips of the embedded art.
    const auto knobStrip = juce::ImageFileFormat::loadFrom (VelkArt::knobStrip_png, (size_t) VelkArt::knobStrip_pngSize);
    const auto midStrip = juce::ImageFileFormat::loadFrom (VelkArt::ppmMidAttenStrip_png, (size_t) VelkArt::ppmMidAttenStrip_pngSize);

    struct Case
    {
        const char* name;
        double value;
        int sourceRow;
    };
    // Frames are stacked down the strip, so the source row is the frame index times the frame
    // height: 41 for knobs and 67 for the switch. For example, reference at 24 uses frame 50 and
    // at 12 uses frame 25.
    const Case cases[] = {
        { "reference", 24, 50 * 41 },   { "reference", 12, 25 * 41 }, { "integration", 10, 25 * 41 },
        { "hold", 20, 50 * 41 },        { "return", 1, 2 * 41 },      { "overReference", 2, 32 * 41 },
        { "overCount", 9, 48 * 41 },    { "midAtten", 1, 67 },        { "midAtten", 2, 134 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (c.value));
        auto& s = knob (c.name);
        s.setValue (c.value, juce::dontSendNotification);

        juce::Image image (juce::Image::ARGB, s.getWidth(), s.getHeight(), true);
        {
            juce::Graphics g (image);
            s.paintEntireComponent (g, true);
        }

        const auto& strip = std::string (c.name) == "midAtten" ? midStrip : knobStrip;
        // Only the switch strip is 70 wide, so its width picks the 70 by 67 frame; every other
        // control uses 43 by 41, matching the bounds in the set-up table.
        const int w = strip.getWidth() == 70 ? 70 : 43, h = strip.getWidth() == 70 ? 67 : 41;
        int differences = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (image.getPixelAt (x, y).getARGB() != strip.getPixelAt (x, c.sourceRow + y).getARGB())
                    ++differences;

        // The painted control must match its frame exactly, pixel for pixel.
        EXPECT_EQ (differences, 0);
    }
}

TEST_F (BackPanelTest, DrawsTheVersionAndTheFourLabelsInTheirAreas)
{
    EXPECT_EQ (BackPanel::textColour, juce::Colour (204, 203, 203));

    // The render with empty labels is the baseline that the labelled render is compared with.
    const auto blank = test::renderWhole (*panel);

    panel->referenceText = "-24.0dBFS";
    panel->integrationText = "10ms";
    panel->returnText = "2.80s";
    panel->holdText = "1.00s";
    const auto labelled = test::renderWhole (*panel);
    test::saveRender (labelled, "tarnel_back_panel_labels");

    const std::vector<test::NamedArea> areas {
        { "reference", { 14, 73, 62, 14 } },
        { "integration", { 132, 72, 52, 14 } },
        { "return", { 187, 147, 52, 14 } },
        { "hold", { 75, 147, 52, 14 } },
    };
    // Pixels may differ only inside the four areas, so each label must stay within its own area.
    test::expectDifferencesOnlyIn (blank, labelled, areas);

    // The hold label lies left of the return label on the same line.
    EXPECT_LT (areas[3].area.getRight(), areas[2].area.getX() + 1);

    // The version text is there without any label, in its area only.
    panel->referenceText = panel->integrationText = panel->returnText = panel->holdText = {};
    // With the labels cleared, only this area may hold painted text.
    expectOnlyTheVersionTextIn ({ 280, 84, 110, 14 });
}
} // namespace
} // namespace velk::tarnel

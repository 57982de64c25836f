/*
 * Tests the back panel in a window fixture. They cover where each control sits, its range, default
 * and drag distance, and which messages the parent receives when a control changes. They also
 * cover what a click on the background or a double click does, how Shift fine drags behave, and
 * where the labels are drawn. The knob helper turns a case name into the panel's slider, so that
 * table-driven cases can loop over all seven controls. Each test drives the panel with simulated
 * mouse and key events and then reads the parent's log and the panel's closeRequested and
 * controlsChanged flags.
 */
#include "EditorTestSupport.h"

#include "orvid/BackPanel.h"
#include "tests/common/PanelFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velk::orvid
{
namespace
{
// Passed both as held keys and as drag modifiers; with it held, a step knob's drag distance grows
// fourfold and it moves in quarter steps, as the drag cases below show.
const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };

using test::Log;
using BackPanelTest = test::BackPanelWindowFixture<BackPanel>;

// Any name not listed, a misspelt one included, falls through to the over count knob, so a typo in
// a case table quietly tests that knob instead.
juce::Slider& knob (BackPanel& panel, const char* name)
{
    const std::string n (name);
    if (n == "backlight") return *panel.backlightKnob;
    if (n == "integration") return *panel.integrationKnob;
    if (n == "reference") return *panel.referenceKnob;
    // The mid attenuation control is a switch but still a juce::Slider, which lets every slider
    // helper here handle it.
    if (n == "midAtten") return *panel.midAttenSwitch;
    if (n == "hold") return *panel.holdKnob;
    if (n == "overReference") return *panel.overReferenceKnob;
    return *panel.overCountKnob;
}

//==============================================================================
TEST_F (BackPanelTest, ControlsSitOnTheArtworkWithTheirRangesAndDistances)
{
    // Each row holds the name, the bounds on the artwork, the top of the range, the value a double
    // click returns, the drag distance in pixels and the look the control must use; integration
    // and hold share one look.
    const KnobSetUp cases[] = {
        { "backlight", { 195, 33, 43, 41 }, 4, 2, 112, &panel->backlightLook },
        { "integration", { 105, 33, 43, 41 }, 20, 10, 250, &panel->stepLook },
        { "reference", { 24, 34, 43, 41 }, 24, 12, 250, &panel->referenceLook },
        { "midAtten", { 215, 125, 70, 41 }, 2, 0, 250, &panel->midAttenLook },
        { "hold", { 64, 108, 43, 41 }, 20, 10, 250, &panel->stepLook },
        { "overReference", { 434, 33, 43, 41 }, 3, 3, 120, &panel->overReferenceLook },
        { "overCount", { 475, 109, 43, 41 }, 9, 2, 250, &panel->overCountLook },
    };

    for (const auto& c : cases)
        expectSetUp (knob (*panel, c.name), c);

    EXPECT_EQ (panel->integrationKnob->dragDistance, 250);
    EXPECT_EQ (panel->referenceKnob->dragDistance, 250);
    EXPECT_EQ (panel->holdKnob->dragDistance, 250);
    // The type button has no entry in the table, so its bounds and off state are checked on their
    // own, together with the two flags that a fresh panel must not have raised.
    EXPECT_EQ (panel->typeButton->getBounds(), juce::Rectangle<int> (140, 125, 65, 41));
    EXPECT_FALSE (panel->typeButton->getToggleState());
    EXPECT_FALSE (panel->closeRequested);
    EXPECT_FALSE (panel->controlsChanged);
}

TEST_F (BackPanelTest, EachControlReportsItsChangeAndTheThreeStepKnobsCommandFirst)
{
    // Pixels for one step are the drag distance divided by the range, rounded to the nearest step:
    // integration 250 / 20 = 12.5, so 13 pixels move 9 to 10; reference 250 / 24 ≈ 10.4, so 10
    // pixels still round to one step.
    struct Case
    {
        const char* name;
        double start;
        int dragPixels; // one step up
        double expected;
        Log log;
    };
    // Only the three step knobs post a command before their change; the ids are 6 for integration,
    // 5 for reference and 8 for hold, the same three ids the editor accepts.
    const Case cases[] = {
        { "integration", 9, 13, 10, { "command 6", "change" } },
        { "reference", 12, 10, 13, { "command 5", "change" } },
        { "hold", 3, 13, 4, { "command 8", "change" } },
        { "backlight", 1, 28, 2, { "change" } },
        { "overReference", 1, 40, 2, { "change" } },
        { "overCount", 4, 28, 5, { "change" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectStepReports (knob (*panel, c.name), c.start, c.dragPixels, c.expected, c.log);
    }

    // Clears the log and flags left by the knob cases, so the type button's single change is all
    // that is checked.
    reset();
    events->click (centreOf (*panel->typeButton));
    EXPECT_TRUE (panel->typeButton->getToggleState());
    EXPECT_EQ (parent->log, Log { "change" });
    EXPECT_TRUE (panel->controlsChanged);

    // Clicks the switch at the x position of value 2.0, 20 pixels down, and expects the same
    // change report.
    expectSwitchClickReports (*panel->midAttenSwitch, 2.0, 20);
}

TEST_F (BackPanelTest, AClickOnTheBackgroundAsksToTurnBack)
{
    // Each row names the spot, gives a point in panel coordinates and says whether a close is
    // expected; labels and the version text count as background, but the knobs do not.
    expectClosesOnlyOnThePanelItself ({
        { "empty background", { 300, 20 }, true },
        { "version text", { 345, 92 }, true },
        { "integration label", { 126, 80 }, true },
        { "far corner", { 539, 166 }, true },
        { "integration knob", { 126, 53 }, false },
        { "over count knob", { 496, 129 }, false },
    });
}

TEST_F (BackPanelTest, DoubleClickReturnsEachControlToItsValue)
{
    struct Case
    {
        const char* name;
        double start, expected;
    };
    // Every start value differs from its expected value, so a double click that did nothing would
    // fail.
    const Case cases[] = {
        { "backlight", 4, 2 }, { "integration", 3, 10 }, { "reference", 20, 12 }, { "midAtten", 1, 0 },
        { "hold", 17, 10 }, { "overReference", 0, 3 }, { "overCount", 8, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectDoubleClickReturns (knob (*panel, c.name), c.start, c.expected);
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
    // From zero, integration needs 250 pixels for 20 and 125 for 10; with Shift, 1000 pixels cover
    // the range, so 10 pixels give 0.25. For reference, 990 / 1000 × 24 = 23.76 snaps to the
    // quarter step 23.75.
    const Case cases[] = {
        { "backlight", 112, false, 4 },
        { "backlight", 56, false, 2 },
        { "overReference", 120, false, 3 },
        { "overReference", 40, false, 1 },
        { "integration", 250, false, 20 },
        { "integration", 125, false, 10 },
        { "integration", 1000, true, 20 },
        { "integration", 500, true, 10 },
        { "integration", 10, true, 0.25 },
        { "hold", 1000, true, 20 },
        { "reference", 250, false, 24 },
        { "reference", 1000, true, 24 },
        { "reference", 990, true, 23.75 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (dragFromZero (knob (*panel, c.name), c.pixels, c.withShift), c.expected)
            << c.name << " dragged " << c.pixels << (c.withShift ? " with Shift" : "");
}

// A Shift drag leaves a fractional value; letting go of Shift alone, with no further mouse move,
// must put the knob back on a whole step.
TEST_F (BackPanelTest, ReleasingShiftSnapsAFineStepBackSilently)
{
    auto& integration = *panel->integrationKnob;
    integration.setValue (7.0, juce::dontSendNotification);
    const auto at = centreOf (integration);

    events->move (at);
    events->setKeys (shift);
    reset();
    events->dragUp (at, 13, shift); // 13 of 1000 pixels: a quarter step
    EXPECT_EQ (integration.getValue(), 7.25);
    EXPECT_EQ (parent->log, (Log { "command 6", "change" }));

    reset();
    // Only the key state changes here: 7.25 falls back to 7.0, the interval returns to 1, and
    // neither the parent nor the controlsChanged flag hears of it.
    events->setKeys ({});
    EXPECT_EQ (integration.getValue(), 7.0);
    EXPECT_EQ (integration.getInterval(), 1.0);
    EXPECT_TRUE (parent->log.empty());
    EXPECT_FALSE (panel->controlsChanged);
}

TEST_F (BackPanelTest, DrawsTheVersionAndTheThreeLabelsInTheirAreas)
{
    EXPECT_EQ (BackPanel::textColour, juce::Colour (204, 203, 203));

    // Rendered with the label texts still empty, as the baseline the labelled render is compared
    // with.
    const auto blank = test::renderWhole (*panel);

    panel->referenceText = "-12.0dBFS";
    panel->integrationText = "300ms";
    panel->holdText = "1.00s";
    const auto labelled = test::renderWhole (*panel);

    const std::vector<test::NamedArea> areas {
        { "reference", { 14, 73, 62, 14 } },
        { "integration", { 100, 72, 52, 14 } },
        { "hold", { 59, 147, 52, 14 } },
    };
    // Pixels may differ only inside the three label rectangles; a label drawn outside its area, or
    // not drawn at all, fails here.
    test::expectDifferencesOnlyIn (blank, labelled, areas);

    // The version text is there without any label, in the text colour.
    panel->referenceText = panel->integrationText = panel->holdText = {};
    expectOnlyTheVersionTextIn ({ 290, 84, 110, 14 });
}
} // namespace
} // namespace velk::orvid

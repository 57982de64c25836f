/*
 * Checks the mono editor's front and back panels and the COldVuMeter2 needle meter.
 * PanelWindowFixture builds each panel alone in a window over MonoStoreTest. The front-panel tests
 * pin down its size, child bounds, meter geometry, hold switch range, flip zone and help button,
 * and check that it paints unscaled. The back-panel tests check that any click asks to close and
 * that only the version area differs from the artwork. The meter tests check the hold needle's
 * show rule for every float near its edges, and that the needle is drawn only when shown.
 */
#include "MonoEditorFixture.h"

#include "orvidm/BackPanel.h"
#include "orvidm/FrontPanel.h"
#include "platform/DocumentOpener.h"
#include "platform/StoredDefaults.h"
#include "tests/common/PanelFixtures.h"

#include <VelkArt.h>

#include <cmath>
#include <memory>
#include <vector>

namespace velk::orvidm
{
namespace
{
using test::manualPathValue;

// A panel alone in a window, with a listener in the editor's place.
template <typename Panel>
using PanelTest = test::PanelWindowFixture<MonoStoreTest, Panel>;

using MonoFrontPanelTest = PanelTest<FrontPanel>;
using MonoBackPanelTest = PanelTest<BackPanel>;

TEST_F (MonoFrontPanelTest, IsBuiltAsTheNarrowFace)
{
    store ("vuBacklit", "1"); // the first frame does not come from the settings
    openPanel();

    EXPECT_EQ (panel->getWidth(), 274);
    EXPECT_EQ (panel->getHeight(), 167);
    EXPECT_EQ (panel->backlightFrame, 2);
    EXPECT_FALSE (panel->flipRequested);
    EXPECT_FALSE (panel->controlsChanged);

    // Each entry pairs a child with its x, y, width and height in panel coordinates.
    test::expectChildren (*panel, {
        { panel->meter.get(), { 12, 16, 250, 116 } },
        { panel->helpButton.get(), { 262, 0, 16, 14 } },
        { panel->holdSwitch.get(), { 167, 142, 87, 24 } },
    });

    // The standalone meter tests below pass these same six values to the COldVuMeter2 constructor,
    // so they test the meter as the panel builds it.
    const auto& m = *panel->meter;
    EXPECT_EQ (m.pivotX, 128.0f);
    EXPECT_EQ (m.pivotY, 155.0f);
    EXPECT_EQ (m.needleInnerRadius, 3.0f);
    EXPECT_EQ (m.needleOuterRadius, 134.0f);
    EXPECT_EQ (m.holdInnerRadius, 121.0f);
    EXPECT_EQ (m.holdOuterRadius, 134.0f);

    // The switch has three positions, 0, 1 and 2, one step apart, with no text box, and a
    // double-click returns it to 0.
    const auto& hold = *panel->holdSwitch;
    EXPECT_EQ (hold.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (hold.getMinimum(), 0.0);
    EXPECT_EQ (hold.getMaximum(), 2.0);
    EXPECT_EQ (hold.getInterval(), 1.0);
    EXPECT_EQ (hold.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (hold.getDoubleClickReturnValue(), 0.0);

    // The background is exactly the panel's 274 by 167. The strip is as wide as the 250-wide
    // meter.
    EXPECT_EQ (panel->background.getWidth(), 274);
    EXPECT_EQ (panel->background.getHeight(), 167);
    EXPECT_EQ (panel->backlightStrip.getWidth(), 250);
    EXPECT_EQ (panel->backlightStrip.getHeight(), 610);
}

TEST_F (MonoFrontPanelTest, OnlyTheLowerLeftZoneAsksToTurnAround)
{
    openPanel();
    // Points marked true lie in x 5 to 123 and y 142 to 166, which is down to the panel's last
    // row. Each false point sits one pixel outside that box: x 4, x 124 or y 141. A third value of
    // true marks a point over a child, which takes the click itself.
    expectFlipsOnlyInTheZone ({
        { { 5, 142 }, true }, { { 123, 166 }, true }, { { 60, 155 }, true },
        { { 4, 150 }, false }, { { 124, 150 }, false }, { { 60, 141 }, false },
        { { 210, 154 }, false, true }, // the hold switch takes its own click
        { { 266, 6 }, false, true },   // so does the help button
        { { 140, 60 }, false },        // and the meter
    });
}

TEST_F (MonoFrontPanelTest, HelpButtonOpensTheStoredManualAndCountsAsAControlChange)
{
    // (266, 6) lies inside the help button's bounds, x 262 upward and y 0 to 13.
    expectHelpButtonOpensTheStoredManual ({ 266, 6 });
}

TEST_F (MonoFrontPanelTest, ManualPathIsReadWhenThePanelIsBuilt)
{
    expectManualPathReadWhenBuilt ({ 266, 6 });
}

TEST_F (MonoFrontPanelTest, HoldSwitchReportsItsChange)
{
    openPanel();
    expectHoldSwitchClickReports();
}

TEST_F (MonoFrontPanelTest, PaintsItsBackgroundUnscaled)
{
    openPanel();
    const auto artwork = juce::ImageFileFormat::loadFrom (VelkArt::monoFrontImage_png, (size_t) VelkArt::monoFrontImage_pngSize);
    // The front artwork is decoded from the embedded PNG. Zero differing pixels shows it is
    // painted at its own 274 by 167 size.
    EXPECT_EQ (differencesFromArtworkAlone (artwork), 0);
}

//==============================================================================
TEST_F (MonoBackPanelTest, APressAnywhereAsksToTurnBack)
{
    openPanel();
    EXPECT_EQ (panel->getWidth(), 274);
    EXPECT_EQ (panel->getHeight(), 167);
    // The panel has no children, so every press lands on the panel itself.
    EXPECT_EQ (panel->getNumChildComponents(), 0);

    // The two corners are the first and last pixels of the 274 by 167 panel, and (137, 90) is near
    // its middle.
    expectEveryClickAsksToClose ({ { 0, 0 }, { 137, 90 }, { 273, 166 } });
}

TEST_F (MonoBackPanelTest, DrawsTheVersionInItsPlace)
{
    openPanel();
    const auto artwork = juce::ImageFileFormat::loadFrom (VelkArt::monoBackImage_png, (size_t) VelkArt::monoBackImage_pngSize);
    const auto rendered = test::renderWhole (*panel);
    test::saveRender (rendered, "mono_back");

    // The version text may change only pixels in x 84 to 193 and y 84 to 97. Every other pixel
    // must equal the back artwork.
    const juce::Rectangle<int> versionArea { 84, 84, 110, 14 };
    EXPECT_EQ (test::countDifferencesOutside (rendered, artwork, juce::RectangleList<int> (versionArea)), 0);

    // The text is drawn in the opaque grey (204, 203, 203): its most covered pixels have it,
    // and it sits at the bottom of the area, centred.
    int exact = 0, minX = 999, maxX = -1, maxY = -1;
    // Each pixel in the area that differs from the artwork widens the bounds of the drawn text. It
    // also counts toward exact if it has the text colour exactly.
    for (int y = versionArea.getY(); y < versionArea.getBottom(); ++y)
        for (int x = versionArea.getX(); x < versionArea.getRight(); ++x)
            if (rendered.getPixelAt (x, y) != artwork.getPixelAt (x, y))
            {
                minX = std::min (minX, x);
                maxX = std::max (maxX, x);
                maxY = std::max (maxY, y);
                exact += rendered.getPixelAt (x, y) == juce::Colour (204, 203, 203) ? 1 : 0;
            }
    EXPECT_GT (exact, 5);
    // The midpoint of the changed columns must lie within 2 pixels of the area's centre, 84 + 110
    // / 2 = 139.
    EXPECT_NEAR ((minX + maxX) / 2.0, versionArea.getCentreX(), 2.0);
    // The area's bottom is 98, so the lowest changed row must be at least 94, within the area's
    // last four rows.
    EXPECT_GE (maxY, versionArea.getBottom() - 4);
    EXPECT_EQ (BackPanel::textColour, juce::Colour (204, 203, 203));
}

//==============================================================================
// The mono meter shows its hold needle by its own rule on the raw parameter.
TEST (MonoNeedleMeter, ShowsTheHoldNeedleFromAQuarterUp)
{
    COldVuMeter2 m (128.0f, 155.0f, 3.0f, 134.0f, 121.0f, 134.0f);
    // Each pair is a raw hold parameter and whether the needle shows. 0.24999999f rounds to the
    // float just below 0.25, so the needle stays hidden. NaN is hidden too, because trunc of NaN
    // is NaN and compares false.
    const std::pair<float, bool> cases[] = {
        { 0.0f, false }, { 0.2499f, false }, { 0.24999999f, false }, { 0.25f, true },
        { 0.5f, true },  { 0.7499f, true },  { 1.0f, true },         { std::nanf (""), false },
    };
    for (auto [parameter, shown] : cases)
    {
        // Only the third argument decides showHoldNeedle. The needle, hold and LED values must
        // come through unchanged.
        m.setMeterValues (0.4f, 0.6f, parameter, -1.0f);
        EXPECT_EQ (m.showHoldNeedle, shown) << parameter;
        EXPECT_EQ (m.needleValue, 0.4f);
        EXPECT_EQ (m.holdValue, 0.6f);
        EXPECT_EQ (m.ledState, -1.0f);
    }

    // The whole kind: the rule, 2 p in single precision and 0.5 added in double, for every
    // parameter near the edges.
    for (const float edge : { 0.25f, 0.75f })
        for (float p = edge - 1.0e-6f; p <= edge + 1.0e-6f; p = std::nextafter (p, 2.0f))
        {
            m.setMeterValues (0.0f, 0.0f, p, 0.0f);
            // Worked example: p = 0.25 gives 0.5 + 0.5 = 1, so the needle is shown. The float just
            // below gives about 0.99999997, which truncates to 0, so it is hidden. Doubling a
            // float is exact, so the edge is decided only by the addition in double.
            EXPECT_EQ (m.showHoldNeedle, std::trunc ((double) (p * 2.0f) + 0.5) >= 1.0) << p;
            // monoHoldPositionOf gives the same truncated value as a float: 0 below 0.25, 1 from
            // 0.25 to just under 0.75, and 2 from 0.75 to 1.
            EXPECT_EQ (monoHoldPositionOf (p), (float) std::trunc ((double) (p * 2.0f) + 0.5)) << p;
        }
}

TEST (MonoNeedleMeter, DrawsTheHoldNeedleOnlyWhenShown)
{
    COldVuMeter2 m (128.0f, 155.0f, 3.0f, 134.0f, 121.0f, 134.0f);
    // These are the meter's 250 by 116 bounds on the front panel, so the snapshots cover its whole
    // face.
    m.setBounds (0, 0, 250, 116);
    // A hold value of 1.0 with parameter 0 keeps the hold needle hidden. The next call changes
    // only the parameter, to 0.25, which shows it.
    m.setMeterValues (0.0f, 1.0f, 0.0f, -1.0f);
    const auto hidden = m.createComponentSnapshot (m.getLocalBounds());
    m.setMeterValues (0.0f, 1.0f, 0.25f, -1.0f);
    const auto shown = m.createComponentSnapshot (m.getLocalBounds());

    // The red hold needle at value 1.0 (77.75 degrees) near the outer end of its radius.
    int red = 0;
    for (int y = 0; y < 116; ++y)
        for (int x = 0; x < 250; ++x)
        {
            const auto c = shown.getPixelAt (x, y);
            // A pixel counts as red when red is above 150, green is below 80 and it is more than
            // half opaque.
            red += (c.getRed() > 150 && c.getGreen() < 80 && c.getAlpha() > 128) ? 1 : 0;
        }
    EXPECT_GT (red, 10);
    // The two snapshots must also differ by more than 10 pixels, so the needle is absent from the
    // hidden one.
    EXPECT_GT (test::countDifferences (hidden, shown, { 0, 0, 250, 116 }), 10);
}
} // namespace
} // namespace velk::orvidm

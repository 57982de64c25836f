// The mono PPM's front and back panels: layout, clicks, renders.

#include "MonoPpmEditorFixture.h"

#include "tests/common/PanelFixtures.h"

#include <VelkArt.h>

namespace velk::tarnelm
{
namespace
{
// A panel alone in a window, with a listener in the editor's place.
template <typename Panel>
using PanelTest = test::PanelWindowFixture<MonoPpmStoreTest, Panel>;

using MonoPpmFrontPanelTest = PanelTest<FrontPanel>;
using MonoPpmBackPanelTest = PanelTest<BackPanel>;

TEST_F (MonoPpmFrontPanelTest, FrontPanelPlacesOnePpmMeterTheSwitchAndTheButton)
{
    openPanel();
    // The panel is 274 by 167, the same size that the back panel and the renders below use.
    EXPECT_EQ (panel->getWidth(), 274);
    EXPECT_EQ (panel->getHeight(), 167);

    test::expectChildren (*panel, {
        { panel->meter.get(), { 12, 16, 250, 115 } },
        { panel->holdSwitch.get(), { 167, 142, 87, 24 } },
        { panel->helpButton.get(), { 262, 0, 16, 14 } },
    });

    // The hold needle spans radius 108 to 121, the outer end of the main needle's 3 to 121 span,
    // and both turn around the pivot at (126, 149.8).
    const auto& m = *panel->meter;
    EXPECT_EQ (m.pivotX, 126.0f);
    EXPECT_EQ (m.pivotY, 149.8f);
    EXPECT_EQ (m.needleInnerRadius, 3.0f);
    EXPECT_EQ (m.needleOuterRadius, 121.0f);
    EXPECT_EQ (m.holdInnerRadius, 108.0f);
    EXPECT_EQ (m.holdOuterRadius, 121.0f);

    // A range of 0 to 2 with an interval of 1 gives the switch three positions: 0, 1 and 2.
    EXPECT_EQ (panel->holdSwitch->getMinimum(), 0.0);
    EXPECT_EQ (panel->holdSwitch->getMaximum(), 2.0);
    EXPECT_EQ (panel->holdSwitch->getInterval(), 1.0);
    EXPECT_EQ (panel->helpButton->getButtonText(), "");
    EXPECT_TRUE (panel->background.isValid());
    EXPECT_EQ (panel->background.getWidth(), 274);
    // A fresh panel has no pending flip and no pending change, shows no hold needle and has an LED
    // state of -1.
    EXPECT_FALSE (panel->flipRequested);
    EXPECT_FALSE (panel->controlsChanged);
    EXPECT_FALSE (m.showHoldNeedle);
    EXPECT_EQ (m.ledState, -1);
}

TEST_F (MonoPpmFrontPanelTest, OnlyTheLowerLeftZoneTurnsToTheBack)
{
    openPanel();
    // The points bracket the zone's edges. x 5 and 123 flip while 4 and 124 do not, and y 142
    // flips while 141 does not, so the zone runs from (5, 142) to at least (123, 166).
    expectFlipsOnlyInTheZone ({
        { { 5, 142 }, true }, { { 123, 166 }, true }, { { 60, 155 }, true },
        { { 4, 150 }, false }, { { 124, 150 }, false }, { { 60, 141 }, false },
        { { 150, 150 }, false },
        { { 210, 154 }, false, true }, // the hold switch takes its own click
        { { 266, 6 }, false, true },   // so does the help button, with no manual stored
        { { 140, 60 }, false },        // and the meter
    });
}

TEST_F (MonoPpmFrontPanelTest, HelpButtonOpensTheStoredManualAndCountsAsAControlChange)
{
    expectHelpButtonOpensTheStoredManual ({ 266, 6 });
}

TEST_F (MonoPpmFrontPanelTest, ManualPathIsReadWhenThePanelIsBuilt)
{
    expectManualPathReadWhenBuilt ({ 266, 6 });
}

TEST_F (MonoPpmFrontPanelTest, HoldSwitchReportsItsChange)
{
    openPanel();
    expectHoldSwitchClickReports();
}

TEST_F (MonoPpmFrontPanelTest, DoubleClickTurnsTheHoldSwitchOff)
{
    openPanel();
    expectDoubleClickTurnsTheHoldSwitchOff();

    // Also at the switch's centre, from On.
    auto& hold = *panel->holdSwitch;
    // Set without notification so that only the double-click below counts; the flag and the
    // counter are reset for the same reason.
    hold.setValue (2.0, juce::dontSendNotification);
    panel->controlsChanged = false;
    changes.count = 0;
    events->doubleClick (hold.getBounds().getCentre());
    EXPECT_EQ (hold.getValue(), 0.0) << "a double-click sets Off";
    EXPECT_TRUE (panel->controlsChanged);
    EXPECT_GE (changes.count, 1);
}

TEST_F (MonoPpmFrontPanelTest, PaintsItsBackgroundUnscaled)
{
    openPanel();
    // A count of zero means the panel draws nothing over its artwork and draws it without scaling.
    const auto artwork = juce::ImageFileFormat::loadFrom (VelkArt::monoPpmFrontImage_png, (size_t) VelkArt::monoPpmFrontImage_pngSize);
    EXPECT_EQ (differencesFromArtworkAlone (artwork), 0);
}

//==============================================================================
TEST_F (MonoPpmBackPanelTest, AnyClickOnTheBackTurnsToTheFront)
{
    openPanel();
    // The points include both corners and (60, 155), a point that lies inside the flip zone on the
    // front panel.
    expectEveryClickAsksToClose ({ { 137, 92 }, { 1, 1 }, { 273, 166 }, { 60, 155 } });
}

TEST_F (MonoPpmBackPanelTest, BackPanelDrawsTheVersionTextOverItsArtwork)
{
    openPanel();
    auto& back = *panel;
    EXPECT_EQ (back.getWidth(), 274);
    EXPECT_EQ (back.getHeight(), 167);
    EXPECT_TRUE (back.getWantsKeyboardFocus());
    EXPECT_EQ (BackPanel::textColour, juce::Colour (204, 203, 203));

    const auto rendered = test::renderWhole (back);
    test::saveRender (rendered, "mono_ppm_back");

    // The reference is the artwork alone on black, so the text is the only expected difference:
    // more than 20 pixels inside versionArea and none outside it.
    juce::Image plain (juce::Image::RGB, 274, 167, true);
    {
        juce::Graphics g (plain);
        g.fillAll (juce::Colours::black);
        g.drawImage (back.background, 0, 0, 274, 167, 0, 0, back.background.getWidth(), back.background.getHeight());
    }
    EXPECT_GT (test::countDifferences (rendered, plain, BackPanel::versionArea), 20);
    EXPECT_EQ (test::countDifferencesOutside (rendered, plain, juce::RectangleList<int> (BackPanel::versionArea)), 0);

    // The text is in the text colour somewhere in its area.
    int textPixels = 0;
    // The text colour's red is 204, so counting pixels inside versionArea with a red of at least
    // 190 finds text drawn in that colour.
    for (int y = BackPanel::versionArea.getY(); y < BackPanel::versionArea.getBottom(); ++y)
        for (int x = BackPanel::versionArea.getX(); x < BackPanel::versionArea.getRight(); ++x)
            textPixels += rendered.getPixelAt (x, y).getRed() >= 190 ? 1 : 0;
    EXPECT_GT (textPixels, 5);
}

TEST_F (MonoPpmEditorTest, FrontRendersTheNeedleTheHoldNeedleAndTheLedOnlyInsideTheMeter)
{
    openEditor();
    tick();
    const auto atRest = test::renderWhole (*editor);
    test::saveRender (atRest, "mono_ppm_front_rest");

    // Three renders follow: at rest, with hold switched On, and with a level, a hold and an over
    // count set.
    processor->setParameter (0, 1.0f); // hold On
    tick();
    const auto switched = test::renderWhole (*editor);

    // Each value and its snapshot are both set, so the next tick shows a full-scale level, a hold
    // of 2.0 and an over count of 3.
    Access::level (*processor) = 1.0;
    Access::levelSnapshot (*processor) = 1.0f;
    Access::hold (*processor) = 2.0;
    Access::holdSnapshot (*processor) = 2.0f;
    Access::overCount (*processor) = 3.0;
    tick();
    const auto playing = test::renderWhole (*editor);
    test::saveRender (playing, "mono_ppm_front_playing");

    // Between the switched and playing renders only the meter area changes, by more than 100
    // pixels. Switching hold on changes the switch area by more than 20 pixels.
    EXPECT_EQ (test::countDifferencesOutside (switched, playing, juce::RectangleList<int> (FrontPanel::meterBounds)), 0);
    EXPECT_GT (test::countDifferences (switched, playing, FrontPanel::meterBounds), 100);
    EXPECT_GT (test::countDifferences (atRest, switched, FrontPanel::holdSwitchBounds), 20);
    // With the over count at 3, the LED state is 1.
    EXPECT_EQ (meter().ledState, 1);
}
} // namespace
} // namespace velk::tarnelm

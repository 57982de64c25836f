/*
 * Tests of FrontPanel, each run with the panel alone in a window on an isolated settings store.
 * They check the built layout and the needle geometry, and that only the bare zone between the
 * switches asks for a flip. They also cover the help button and manual path, how the switches
 * report, and the double-click reset of the hold switch. A last test checks that the background
 * paints at the artwork's own size.
 */
#include "EditorFixture.h"

#include "orvid/FrontPanel.h"
#include "platform/DocumentOpener.h"
#include "platform/StoredDefaults.h"
#include "tests/common/PanelFixtures.h"

#include <VelkArt.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velk::orvid
{
namespace
{
using test::manualPathValue;

// A front panel alone in a window, with a listener in the editor's place.
using FrontPanelTest = test::PanelWindowFixture<IsolatedStoreTest, FrontPanel>;

TEST_F (FrontPanelTest, IsBuiltAsTheFaceOfTheMeter)
{
    store ("vuBacklit", "1"); // the backlight frame does not come from the settings
    openPanel();

    EXPECT_EQ (panel->getWidth(), 540);
    EXPECT_EQ (panel->getHeight(), 167);
    EXPECT_EQ (panel->backlightFrame, 2);
    EXPECT_FALSE (panel->flipRequested);
    EXPECT_FALSE (panel->controlsChanged);
    EXPECT_TRUE (panel->integrationText.isEmpty());
    EXPECT_TRUE (panel->referenceText.isEmpty());

    test::expectChildren (*panel, {
        { panel->leftMeter.get(), { 12, 16, 250, 116 } },
        { panel->rightMeter.get(), { 277, 16, 250, 116 } },
        { panel->lrmsButton.get(), { 8, 142, 87, 24 } },
        { panel->holdSwitch.get(), { 433, 142, 87, 24 } },
        { panel->helpButton.get(), { 528, 0, 16, 14 } },
    });

    // Both meters share the same geometry; pivotY 155 lies below the 116-pixel meter height, so
    // the pivot sits outside the meter's bounds.
    for (auto* meter : { panel->leftMeter.get(), panel->rightMeter.get() })
    {
        EXPECT_EQ (meter->pivotX, 128.0f);
        EXPECT_EQ (meter->pivotY, 155.0f);
        EXPECT_EQ (meter->needleInnerRadius, 3.0f);
        EXPECT_EQ (meter->needleOuterRadius, 134.0f);
        EXPECT_EQ (meter->holdInnerRadius, 121.0f);
        EXPECT_EQ (meter->holdOuterRadius, 134.0f);
    }

    const auto& hold = *panel->holdSwitch;
    EXPECT_EQ (hold.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (hold.getMinimum(), 0.0);
    // With interval 1 the hold switch has three positions, 0, 1 and 2, and a double-click returns
    // it to 0.
    EXPECT_EQ (hold.getMaximum(), 2.0);
    EXPECT_EQ (hold.getInterval(), 1.0);
    EXPECT_EQ (hold.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (hold.getDoubleClickReturnValue(), 0.0);

    EXPECT_EQ (panel->background.getWidth(), 540);
    // Comparing pixel-data pointers checks that background is the LR image itself, not just equal
    // pixels, and that the MS image is a separate one.
    EXPECT_EQ (panel->background.getPixelData(), panel->backgroundLr.getPixelData());
    EXPECT_NE (panel->backgroundMs.getPixelData(), panel->backgroundLr.getPixelData());
    EXPECT_EQ (panel->backlightStrip.getWidth(), 250);
    EXPECT_EQ (panel->backlightStrip.getHeight(), 610);
}

TEST_F (FrontPanelTest, OnlyTheBareZoneBetweenTheSwitchesAsksToTurnAround)
{
    openPanel();
    // The zone spans x 216 to 329 and y 142 to 166; x 215, x 330 and y 141 each fall one pixel
    // outside it.
    expectFlipsOnlyInTheZone ({
        { { 216, 142 }, true }, { { 329, 166 }, true }, { { 270, 155 }, true },
        { { 215, 150 }, false }, { { 330, 150 }, false }, { { 250, 141 }, false },
        { { 50, 150 }, false, true }, // the LR/MS switch takes its own click
        { { 140, 60 }, false },       // a meter takes its own click
    });
}

TEST_F (FrontPanelTest, HelpButtonOpensTheStoredManualAndCountsAsAControlChange)
{
    // (532, 6) lies inside the help button's bounds, x 528 to 543 and y 0 to 13.
    expectHelpButtonOpensTheStoredManual ({ 532, 6 });
}

TEST_F (FrontPanelTest, ManualPathIsReadWhenThePanelIsBuilt)
{
    expectManualPathReadWhenBuilt ({ 532, 6 });
}

TEST_F (FrontPanelTest, SwitchesReportTheirChangeAndLeaveTheFaceToTheEditor)
{
    openPanel();
    // (50, 150) lies inside the LR/MS button, x 8 to 94 and y 142 to 165.
    expectLrmsSwitchLeavesTheFaceToTheEditor ({ 50, 150 });
}

TEST_F (FrontPanelTest, DoubleClickReturnsTheHoldSwitchToOff)
{
    openPanel();
    expectDoubleClickTurnsTheHoldSwitchOff();
}

TEST_F (FrontPanelTest, PaintsItsBackgroundUnscaled)
{
    openPanel();
    const auto artwork = juce::ImageFileFormat::loadFrom (VelkArt::frontMsImage_png, (size_t) VelkArt::frontMsImage_pngSize);
    // With the MS image in place, zero differing pixels means the panel draws the artwork
    // unscaled.
    panel->background = panel->backgroundMs;

    EXPECT_EQ (differencesFromArtworkAlone (artwork), 0);
}
} // namespace
} // namespace velk::orvid

/*
 * Tests the front panel on its own in a window: its layout and meter geometry, the hold and LR/MS
 * switches, the help button, the click zone that asks to turn around, and the painted face. The
 * window fixture stands in for the editor as the change listener and supplies shared checks such
 * as expectFlipsOnlyInTheZone. It also supplies the stored-defaults folder that the manual path is
 * read from. A test calls openPanel() before it touches the panel, except where a shared check
 * builds the panel itself.
 */
#include "EditorTestSupport.h"

#include "tarnel/FrontPanel.h"
#include "platform/DocumentOpener.h"
#include "platform/StoredDefaults.h"
#include "tests/common/PanelFixtures.h"
#include "tests/tarnel/TarnelTestSupport.h"

#include <VelkArt.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velk::tarnel
{
namespace
{
using test::manualPathValue;

// A front panel alone in a window, with a listener in the editor's place, a stored-defaults
// folder of its own and the document opener replaced.
using FrontPanelTest = test::PanelWindowFixture<StoreTest, FrontPanel>;

TEST_F (FrontPanelTest, IsBuiltAsTheFaceOfTheMeter)
{
    openPanel();

    EXPECT_EQ (panel->getWidth(), 540);
    EXPECT_EQ (panel->getHeight(), 167);
    EXPECT_FALSE (panel->flipRequested);
    EXPECT_FALSE (panel->controlsChanged);

    // The bounds are in panel coordinates. The help button's 528 + 16 runs past the panel's width
    // of 540.
    test::expectChildren (*panel, {
        { panel->leftMeter.get(), { 12, 16, 250, 115 } },
        { panel->rightMeter.get(), { 277, 16, 250, 115 } },
        { panel->lrmsButton.get(), { 8, 142, 87, 24 } },
        { panel->holdSwitch.get(), { 433, 142, 87, 24 } },
        { panel->helpButton.get(), { 528, 0, 16, 14 } },
    });

    // The two meters differ only in the pivot's x; every other geometry value below is shared.
    EXPECT_EQ (panel->leftMeter->pivotX, 126.0f);
    EXPECT_EQ (panel->rightMeter->pivotX, 127.0f);

    for (auto* meter : { panel->leftMeter.get(), panel->rightMeter.get() })
    {
        EXPECT_EQ (meter->pivotY, 149.8f);
        EXPECT_EQ (meter->needleInnerRadius, 3.0f);
        EXPECT_EQ (meter->needleOuterRadius, 121.0f);
        EXPECT_EQ (meter->holdInnerRadius, 108.0f);
        EXPECT_EQ (meter->holdOuterRadius, 121.0f);
        // Before any meter values arrive, the needle rests at 0.19 and the LED state is -1.
        EXPECT_EQ (meter->needleValue, 0.19f);
        EXPECT_EQ (meter->ledState, -1);
    }

    const auto& hold = *panel->holdSwitch;
    EXPECT_EQ (hold.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (hold.getMinimum(), 0.0);
    EXPECT_EQ (hold.getMaximum(), 2.0);
    EXPECT_EQ (hold.getInterval(), 1.0);
    EXPECT_EQ (hold.getValue(), 0.0);
    EXPECT_EQ (hold.getTextBoxPosition(), juce::Slider::NoTextBox);
    // A double click returns the switch to 0, which expectDoubleClickTurnsTheHoldSwitchOff relies
    // on.
    EXPECT_EQ (hold.getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (&hold.getLookAndFeel(), &panel->holdLook);
    EXPECT_EQ (&panel->lrmsButton->getLookAndFeel(), &panel->lrmsLook);
    EXPECT_EQ (&panel->helpButton->getLookAndFeel(), &panel->helpLook);
    EXPECT_TRUE (panel->lrmsButton->getClickingTogglesState());
    EXPECT_TRUE (panel->helpButton->getClickingTogglesState());
    EXPECT_FALSE (panel->lrmsButton->getToggleState());

    // The panel starts on the LR face. The MS face is a separate image of the same size.
    EXPECT_EQ (panel->background.getPixelData(), panel->backgroundLr.getPixelData());
    EXPECT_NE (panel->backgroundMs.getPixelData(), panel->backgroundLr.getPixelData());
    EXPECT_EQ (panel->backgroundMs.getWidth(), 540);
    EXPECT_EQ (panel->backgroundMs.getHeight(), 167);
}

TEST_F (FrontPanelTest, OnlyTheBareZoneBetweenTheSwitchesAsksToTurnAround)
{
    openPanel();
    // The zone runs from x 216 to 329 and from y 142 to 166, both ends included. The cases test
    // its corners and points one pixel outside it.
    expectFlipsOnlyInTheZone ({
        { { 216, 142 }, true }, { { 329, 166 }, true }, { { 270, 155 }, true },
        { { 215, 150 }, false }, { { 330, 150 }, false }, { { 300, 141 }, false },
        { { 50, 150 }, false, true }, // the LR/MS switch takes its own click
        { { 140, 60 }, false },       // a meter takes its own click
    });

    // The meter took its click as a request to restart the held values.
    EXPECT_TRUE (panel->leftMeter->holdResetRequested);
    EXPECT_TRUE (panel->leftMeter->ledResetRequested);
    EXPECT_FALSE (panel->rightMeter->holdResetRequested);
}

TEST_F (FrontPanelTest, HelpButtonOpensTheStoredManualAndCountsAsAControlChange)
{
    // The click at (532, 6) falls inside the help button's bounds of 528, 0, 16, 14.
    expectHelpButtonOpensTheStoredManual ({ 532, 6 });
}

TEST_F (FrontPanelTest, ManualPathIsReadWhenThePanelIsBuilt)
{
    expectManualPathReadWhenBuilt ({ 532, 6 });
}

TEST_F (FrontPanelTest, LrmsSwitchReportsItsChangeAndLeavesTheFaceToTheEditor)
{
    openPanel();
    expectLrmsSwitchLeavesTheFaceToTheEditor ({ 50, 150 });
}

TEST_F (FrontPanelTest, HoldSwitchMovesReachTheEditorInOneBroadcastAndDoubleClickTurnsItOff)
{
    openPanel();
    auto& hold = *panel->holdSwitch;

    // Two moves before the message loop runs: one change callback.
    hold.setValue (1.0, juce::sendNotificationSync);
    hold.setValue (2.0, juce::sendNotificationSync);
    EXPECT_TRUE (panel->controlsChanged);
    test::deliverPendingMessages();
    // ChangeBroadcaster merges the change messages still waiting to be delivered, so the two moves
    // give one callback.
    EXPECT_EQ (changes.count, 1);

    expectDoubleClickTurnsTheHoldSwitchOff();
}

TEST_F (FrontPanelTest, PaintsEitherFaceUnscaledWithoutABacklight)
{
    openPanel();

    struct Case
    {
        const char* face;
        const juce::Image& image;
        const void* png;
        int size;
    };
    const Case cases[] = {
        { "LR", panel->backgroundLr, VelkArt::ppmFrontLrImage_png, VelkArt::ppmFrontLrImage_pngSize },
        { "MS", panel->backgroundMs, VelkArt::ppmFrontMsImage_png, VelkArt::ppmFrontMsImage_pngSize },
    };

    for (const auto& c : cases)
    {
        // The background is set straight to each face and then compared with the artwork decoded
        // from that face's PNG.
        panel->background = c.image;
        const auto artwork = juce::ImageFileFormat::loadFrom (c.png, (size_t) c.size);
        EXPECT_EQ (differencesFromArtworkAlone (artwork), 0) << c.face;
    }
}
} // namespace
} // namespace velk::tarnel

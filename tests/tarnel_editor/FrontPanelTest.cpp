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

    struct Child
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    const Child children[] = {
        { panel->leftMeter.get(), { 12, 16, 250, 115 } },
        { panel->rightMeter.get(), { 277, 16, 250, 115 } },
        { panel->lrmsButton.get(), { 8, 142, 87, 24 } },
        { panel->holdSwitch.get(), { 433, 142, 87, 24 } },
        { panel->helpButton.get(), { 528, 0, 16, 14 } },
    };
    ASSERT_EQ (panel->getNumChildComponents(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (panel->getChildComponent (i), children[i].component) << "child " << i;
        EXPECT_EQ (children[i].component->getBounds(), children[i].bounds) << "child " << i;
    }

    EXPECT_EQ (panel->leftMeter->pivotX, 126.0f);
    EXPECT_EQ (panel->rightMeter->pivotX, 127.0f);

    for (auto* meter : { panel->leftMeter.get(), panel->rightMeter.get() })
    {
        EXPECT_EQ (meter->pivotY, 149.8f);
        EXPECT_EQ (meter->needleInnerRadius, 3.0f);
        EXPECT_EQ (meter->needleOuterRadius, 121.0f);
        EXPECT_EQ (meter->holdInnerRadius, 108.0f);
        EXPECT_EQ (meter->holdOuterRadius, 121.0f);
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
    EXPECT_EQ (hold.getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (&hold.getLookAndFeel(), &panel->holdLook);
    EXPECT_EQ (&panel->lrmsButton->getLookAndFeel(), &panel->lrmsLook);
    EXPECT_EQ (&panel->helpButton->getLookAndFeel(), &panel->helpLook);
    EXPECT_TRUE (panel->lrmsButton->getClickingTogglesState());
    EXPECT_TRUE (panel->helpButton->getClickingTogglesState());
    EXPECT_FALSE (panel->lrmsButton->getToggleState());

    EXPECT_EQ (panel->background.getPixelData(), panel->backgroundLr.getPixelData());
    EXPECT_NE (panel->backgroundMs.getPixelData(), panel->backgroundLr.getPixelData());
    EXPECT_EQ (panel->backgroundMs.getWidth(), 540);
    EXPECT_EQ (panel->backgroundMs.getHeight(), 167);
}

TEST_F (FrontPanelTest, OnlyTheBareZoneBetweenTheSwitchesAsksToTurnAround)
{
    openPanel();

    struct Case
    {
        juce::Point<int> at;
        bool flips;
        bool control; // a control takes the click and reports it
    };
    const Case cases[] = {
        { { 216, 142 }, true, false }, { { 329, 166 }, true, false }, { { 270, 155 }, true, false },
        { { 215, 150 }, false, false }, { { 330, 150 }, false, false }, { { 300, 141 }, false, false },
        { { 50, 150 }, false, true },   // the LR/MS switch takes its own click
        { { 140, 60 }, false, false },  // a meter takes its own click
    };

    for (const auto& c : cases)
    {
        panel->flipRequested = false;
        panel->controlsChanged = false;
        changes.count = 0;
        events->click (c.at);

        EXPECT_EQ (panel->flipRequested, c.flips) << c.at.toString();
        EXPECT_EQ (changes.count, c.flips || c.control ? 1 : 0) << c.at.toString();
        EXPECT_EQ (panel->controlsChanged, c.control) << c.at.toString();
    }

    // The meter took its click as a request to restart the held values.
    EXPECT_TRUE (panel->leftMeter->holdResetRequested);
    EXPECT_TRUE (panel->leftMeter->ledResetRequested);
    EXPECT_FALSE (panel->rightMeter->holdResetRequested);
}

TEST_F (FrontPanelTest, HelpButtonOpensTheStoredManualAndCountsAsAControlChange)
{
    const auto manual = folder.getChildFile ("manual.pdf");
    ASSERT_TRUE (manual.replaceWithText ("manual"));

    struct Case
    {
        const char* what;
        bool stored;
        juce::String path;
        std::vector<juce::String> expected;
    };
    const Case cases[] = {
        { "no stored path", false, {}, {} },
        { "a missing file", true, folder.getChildFile ("gone.pdf").getFullPathName(), {} },
        { "the manual", true, manual.getFullPathName(), { manual.getFullPathName() } },
    };

    for (const auto& c : cases)
    {
        if (c.stored)
            platform::writeStoredValue (manualPathValue, c.path);

        openPanel();
        opened.clear();
        events->click ({ 532, 6 });

        EXPECT_TRUE (panel->controlsChanged) << c.what;
        EXPECT_EQ (changes.count, 1) << c.what;
        EXPECT_EQ (opened, c.expected) << c.what;

        events.reset();
        panel.reset();
        changes.count = 0;
    }
}

TEST_F (FrontPanelTest, LrmsSwitchReportsItsChangeAndLeavesTheFaceToTheEditor)
{
    openPanel();

    events->click ({ 50, 150 });
    EXPECT_TRUE (panel->lrmsButton->getToggleState());
    EXPECT_TRUE (panel->controlsChanged);
    EXPECT_EQ (changes.count, 1);
    EXPECT_FALSE (panel->flipRequested);
    EXPECT_EQ (panel->background.getPixelData(), panel->backgroundLr.getPixelData());

    events->click ({ 50, 150 });
    EXPECT_FALSE (panel->lrmsButton->getToggleState());
    EXPECT_EQ (changes.count, 2);
}

TEST_F (FrontPanelTest, HoldSwitchMovesReachTheEditorInOneBroadcastAndDoubleClickTurnsItOff)
{
    openPanel();
    auto& hold = *panel->holdSwitch;
    const auto positionOf = [&hold] (double value)
    {
        return hold.getBounds().getPosition() + juce::Point<int> ((int) hold.getPositionOfValue (value), hold.getHeight() / 2);
    };

    // Two moves before the message loop runs: one change callback.
    hold.setValue (1.0, juce::sendNotificationSync);
    hold.setValue (2.0, juce::sendNotificationSync);
    EXPECT_TRUE (panel->controlsChanged);
    test::deliverPendingMessages();
    EXPECT_EQ (changes.count, 1);

    for (const double start : { 1.0, 2.0 })
    {
        hold.setValue (start, juce::dontSendNotification);
        panel->controlsChanged = false;
        changes.count = 0;

        events->doubleClick (positionOf (start));

        EXPECT_EQ (hold.getValue(), 0.0) << start;
        EXPECT_TRUE (panel->controlsChanged) << start;
        EXPECT_EQ (changes.count, 1) << start;
    }
}

TEST_F (FrontPanelTest, PaintsEitherFaceUnscaledWithoutABacklight)
{
    openPanel();

    for (int i = 0; i < panel->getNumChildComponents(); ++i)
        panel->getChildComponent (i)->setVisible (false);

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
        panel->background = c.image;
        const auto artwork = juce::ImageFileFormat::loadFrom (c.png, (size_t) c.size);

        juce::Image rendered (juce::Image::ARGB, 540, 167, true);
        {
            juce::Graphics g (rendered);
            panel->paintEntireComponent (g, true);
        }

        EXPECT_EQ (test::countDifferences (rendered, artwork, rendered.getBounds()), 0) << c.face;
    }
}
} // namespace
} // namespace velk::tarnel

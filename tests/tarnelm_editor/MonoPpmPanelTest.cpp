// The mono PPM's front and back panels: layout, clicks, renders.

#include "MonoPpmEditorFixture.h"

#include "tests/common/PanelFixtures.h"

#include <VelkArt.h>

namespace velk::tarnelm
{
namespace
{
using Broadcasts = test::ChangeCounter;

class MonoPpmPanels : public MonoPpmStoreTest
{
protected:
    void TearDown() override
    {
        events.reset();
        test::deliverPendingMessages();
        MonoPpmStoreTest::TearDown();
    }

    void put (juce::Component& panel)
    {
        events = std::make_unique<test::DesktopEvents> (panel);
        ASSERT_TRUE (events->hasPeer()) << "needs an X display (run under xvfb-run)";
    }

    std::unique_ptr<test::DesktopEvents> events;
};

TEST_F (MonoPpmPanels, FrontPanelPlacesOnePpmMeterTheSwitchAndTheButton)
{
    FrontPanel front;
    EXPECT_EQ (front.getWidth(), 274);
    EXPECT_EQ (front.getHeight(), 167);
    EXPECT_EQ (front.meter->getBounds(), juce::Rectangle<int> (12, 16, 250, 115));
    EXPECT_EQ (front.meter->pivotX, 126.0f);
    EXPECT_EQ (front.meter->pivotY, 149.8f);
    EXPECT_EQ (front.meter->needleInnerRadius, 3.0f);
    EXPECT_EQ (front.meter->needleOuterRadius, 121.0f);
    EXPECT_EQ (front.meter->holdInnerRadius, 108.0f);
    EXPECT_EQ (front.meter->holdOuterRadius, 121.0f);
    EXPECT_EQ (front.holdSwitch->getBounds(), juce::Rectangle<int> (167, 142, 87, 24));
    EXPECT_EQ (front.holdSwitch->getMinimum(), 0.0);
    EXPECT_EQ (front.holdSwitch->getMaximum(), 2.0);
    EXPECT_EQ (front.holdSwitch->getInterval(), 1.0);
    EXPECT_EQ (front.helpButton->getBounds(), juce::Rectangle<int> (262, 0, 16, 14));
    EXPECT_EQ (front.helpButton->getButtonText(), "");
    EXPECT_TRUE (front.background.isValid());
    EXPECT_EQ (front.background.getWidth(), 274);
    EXPECT_FALSE (front.flipRequested);
    EXPECT_FALSE (front.controlsChanged);
    EXPECT_FALSE (front.meter->showHoldNeedle);
    EXPECT_EQ (front.meter->ledState, -1);
}

TEST_F (MonoPpmPanels, OnlyTheLowerLeftZoneTurnsToTheBack)
{
    struct Case { juce::Point<int> at; bool flips; };
    const Case cases[] = { { { 5, 142 }, true },  { { 123, 166 }, true }, { { 60, 155 }, true },
                           { { 4, 150 }, false }, { { 124, 150 }, false }, { { 60, 141 }, false },
                           { { 150, 150 }, false } };

    for (const auto& c : cases)
    {
        FrontPanel front;
        Broadcasts b;
        front.addChangeListener (&b);
        put (front);
        events->click (c.at);
        test::deliverPendingMessages();
        EXPECT_EQ (front.flipRequested, c.flips) << c.at.toString();
        EXPECT_EQ (b.count, c.flips ? 1 : 0) << c.at.toString();
        EXPECT_FALSE (front.controlsChanged);
        events.reset();
    }
}

TEST_F (MonoPpmPanels, SwitchAndHelpButtonReportAChange)
{
    FrontPanel front;
    Broadcasts b;
    front.addChangeListener (&b);
    put (front);

    front.holdSwitch->setValue (2.0, juce::dontSendNotification);
    const auto switchCentre = front.holdSwitch->getBounds().getCentre();
    events->doubleClick (switchCentre);
    test::deliverPendingMessages();
    EXPECT_EQ (front.holdSwitch->getValue(), 0.0) << "a double-click sets Off";
    EXPECT_TRUE (front.controlsChanged);
    EXPECT_GE (b.count, 1);

    // With no manual installed the help button still reports.
    front.controlsChanged = false;
    b.count = 0;
    events->click ({ 266, 6 });
    test::deliverPendingMessages();
    EXPECT_TRUE (front.controlsChanged);
    EXPECT_EQ (b.count, 1);
    EXPECT_FALSE (front.flipRequested);
}

TEST_F (MonoPpmPanels, AnyClickOnTheBackTurnsToTheFront)
{
    for (const auto at : { juce::Point<int> (137, 92), juce::Point<int> (1, 1), juce::Point<int> (273, 166),
                           juce::Point<int> (60, 155) })
    {
        BackPanel back;
        Broadcasts b;
        back.addChangeListener (&b);
        put (back);
        events->click (at);
        test::deliverPendingMessages();
        EXPECT_TRUE (back.closeRequested) << at.toString();
        EXPECT_EQ (b.count, 1);
        events.reset();
    }
}

TEST_F (MonoPpmPanels, BackPanelDrawsTheVersionTextOverItsArtwork)
{
    BackPanel back;
    EXPECT_EQ (back.getWidth(), 274);
    EXPECT_EQ (back.getHeight(), 167);
    EXPECT_TRUE (back.getWantsKeyboardFocus());
    EXPECT_EQ (BackPanel::textColour, juce::Colour (204, 203, 203));

    const auto rendered = test::renderWhole (back);
    test::saveRender (rendered, "mono_ppm_back");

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

    processor->setParameter (0, 1.0f); // hold On
    tick();
    const auto switched = test::renderWhole (*editor);

    Access::level (*processor) = 1.0;
    Access::levelSnapshot (*processor) = 1.0f;
    Access::hold (*processor) = 2.0;
    Access::holdSnapshot (*processor) = 2.0f;
    Access::overCount (*processor) = 3.0;
    tick();
    const auto playing = test::renderWhole (*editor);
    test::saveRender (playing, "mono_ppm_front_playing");

    EXPECT_EQ (test::countDifferencesOutside (switched, playing, juce::RectangleList<int> (FrontPanel::meterBounds)), 0);
    EXPECT_GT (test::countDifferences (switched, playing, FrontPanel::meterBounds), 100);
    EXPECT_GT (test::countDifferences (atRest, switched, FrontPanel::holdSwitchBounds), 20);
    EXPECT_EQ (meter().ledState, 1);
}
} // namespace
} // namespace velk::tarnelm

#include "MonoEditorFixture.h"

#include <atomic>
#include <thread>

namespace velk::orvidm
{
namespace
{
const juce::Point<int> flipZonePoint { 60, 155 };
const juce::Point<int> backPoint { 137, 60 };
const juce::Point<int> helpButtonPoint { 266, 6 };

juce::Point<int> holdSwitchPoint (juce::Slider& hold, double position)
{
    return hold.getBounds().getPosition() + juce::Point<int> ((int) hold.getPositionOfValue (position), hold.getHeight() / 2);
}

//==============================================================================
TEST_F (MonoEditorTest, OpensWithTheFrontShownAndTellsTheHostNothing)
{
    store ("vuBacklit", "0"); // frame 0
    openEditor();

    EXPECT_EQ (editor->getWidth(), 274);
    EXPECT_EQ (editor->getHeight(), 167);
    EXPECT_TRUE (front().isVisible());
    EXPECT_FALSE (back().isVisible());
    EXPECT_TRUE (front().isOpaque());
    EXPECT_TRUE (back().isOpaque());
    EXPECT_EQ (editor->getIndexOfChildComponent (&front()), 1);

    EXPECT_EQ (meter().needleValue, 0.0f);
    EXPECT_EQ (meter().holdValue, 0.0f);
    EXPECT_FALSE (meter().showHoldNeedle);
    EXPECT_EQ (meter().ledState, 0.0f);

    EXPECT_EQ (front().backlightFrame, 0);
    EXPECT_TRUE (windowShowsFrame (front().background, front().backlightStrip, 0));
    EXPECT_EQ (front().holdSwitch->getValue(), 0.0);
    EXPECT_TRUE (host.changes.empty());
    EXPECT_FALSE (front().controlsChanged);
}

TEST_F (MonoEditorTest, TheFirstFrameIsDrawnEvenWhenItIsTheStartingOne)
{
    openEditor(); // backlight 0.5: frame 2, as the panel starts
    EXPECT_EQ (front().backlightFrame, 2);
    EXPECT_TRUE (windowShowsFrame (front().background, front().backlightStrip, 2));
}

TEST_F (MonoEditorTest, OpeningReadsTheStoreAgain)
{
    makeProcessor();
    store ("vuReference", "1");
    store ("vuType", "0");
    ASSERT_EQ (monoVuSettings.referenceGainInverse.get(), 3.9810717874921617);
    openEditor();
    EXPECT_EQ (monoVuSettings.referenceGainInverse.get(), 1.0);
    EXPECT_EQ (Access::attack (*processor).getQ(), 0.57); // retuned for type A
}

TEST_F (MonoEditorTest, ARestoredHoldShowsOnTheSwitchWithoutBeingSentBack)
{
    makeProcessor();
    juce::XmlElement xml ("VELKORVIDMsettings");
    xml.setAttribute ("hold", 1.0);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    processor->setStateInformation (state.getData(), (int) state.getSize());

    openEditor();
    EXPECT_EQ (front().holdSwitch->getValue(), 2.0);
    EXPECT_EQ (processor->getParameterText (0), "On");
    EXPECT_TRUE (host.changes.empty());
}

TEST_F (MonoEditorEvents, TheHoldSwitchSetsTheParameterOnlyWhenItMoves)
{
    openWindow();
    auto& hold = *front().holdSwitch;

    struct Case
    {
        double position;
        float sent;
    };
    for (const auto& c : { Case { 1.0, 0.5f }, Case { 2.0, 1.0f }, Case { 0.0, 0.0f } })
    {
        host.changes.clear();
        events->click (holdSwitchPoint (hold, c.position));
        test::deliverPendingMessages();
        ASSERT_EQ (host.changes.size(), 1u) << c.position;
        EXPECT_EQ (host.changes[0].index, 0);
        EXPECT_EQ (host.changes[0].value, c.sent);
        EXPECT_EQ (processor->getParameter (0), c.sent);
    }

    // A help-button click broadcasts a change too, but the switch did not move.
    host.changes.clear();
    events->click (helpButtonPoint);
    test::deliverPendingMessages();
    EXPECT_TRUE (host.changes.empty());

    // Nor does a press on the switch's own position send anything.
    events->click (holdSwitchPoint (hold, 0.0));
    test::deliverPendingMessages();
    EXPECT_TRUE (host.changes.empty());
}

TEST_F (MonoEditorTest, HostAutomationMovesTheSwitchUnlessAChangeIsPending)
{
    openEditor();
    const std::pair<float, double> cases[] = { { 0.5f, 1.0 }, { 0.24999999f, 0.0 }, { 0.25f, 1.0 }, { 0.75f, 2.0 }, { 0.0f, 0.0 } };
    for (auto [value, position] : cases)
    {
        processor->setParameter (0, value);
        tick();
        EXPECT_EQ (front().holdSwitch->getValue(), position) << value;
    }

    front().controlsChanged = true;
    processor->setParameter (0, 1.0f);
    tick();
    EXPECT_EQ (front().holdSwitch->getValue(), 0.0);
}

TEST_F (MonoEditorTest, AStoredBacklightReachesTheFaceOnTheNextTick)
{
    openEditor();
    for (const int frame : { 4, 1, 3, 0 })
    {
        processor->setInternalParameter (backlightSetting, (float) frame * 0.25f);
        tick();
        EXPECT_EQ (front().backlightFrame, frame);
        EXPECT_TRUE (windowShowsFrame (front().background, front().backlightStrip, frame)) << frame;
    }
}

//==============================================================================
TEST_F (MonoEditorEvents, TurningToTheBackAndToTheFrontReadsWhatTheStereoMeterStored)
{
    openWindow();
    events->click (flipZonePoint);
    test::deliverPendingMessages();
    EXPECT_FALSE (front().isVisible());
    EXPECT_TRUE (back().isVisible());
    EXPECT_FALSE (front().flipRequested);

    store ("vuReference", "1");
    store ("vuOver", "0");
    EXPECT_EQ (monoVuSettings.referenceGainInverse.get(), 3.9810717874921617);

    events->click (backPoint);
    test::deliverPendingMessages();
    EXPECT_TRUE (front().isVisible());
    EXPECT_FALSE (back().isVisible());
    EXPECT_FALSE (back().closeRequested);
    EXPECT_EQ (editor->getIndexOfChildComponent (&front()), 1);
    EXPECT_EQ (monoVuSettings.referenceGainInverse.get(), 1.0);
    EXPECT_EQ (monoVuSettings.overCountLimit.get(), 1.0);
    EXPECT_TRUE (host.changes.empty());
}

TEST_F (MonoEditorTest, EveryReloadReadsTheStoreBeforeItTakesTheCallbackLock)
{
    makeProcessor();
    std::atomic<int> reads { 0 }, readsUnderLock { 0 };
    setStoredSettingReaderForTesting ([&] (int) {
        ++reads;
        bool free = false;
        std::thread probe ([&] {
            free = processor->getCallbackLock().tryEnter();
            if (free)
                processor->getCallbackLock().exit();
        });
        probe.join();
        readsUnderLock += free ? 0 : 1;
        return 0.5f;
    });

    openEditor(); // opening
    editor->reloadTurn.tickCount = Editor::ticksBetweenReloads;
    tick();       // the periodic reload, from a tick that took the lock
    back().closeRequested = true;
    back().sendChangeMessage();
    test::deliverPendingMessages(); // turning to the front

    EXPECT_EQ (reads.load(), 21);
    EXPECT_EQ (readsUnderLock.load(), 0);
}

//==============================================================================
TEST_F (MonoEditorTest, OneOpenEditorCountsTicksAndReloadsOnThe1501st)
{
    openEditor();
    auto second = makeEditor();
    ASSERT_TRUE (editor->reloadTurn.owns);
    ASSERT_FALSE (second->reloadTurn.owns);

    store ("vuReference", "1");
    for (int i = 0; i < Editor::ticksBetweenReloads; ++i)
    {
        tick();
        second->timerCallback();
    }
    EXPECT_EQ (editor->reloadTurn.tickCount, 1500);
    EXPECT_EQ (second->reloadTurn.tickCount, 0);
    EXPECT_EQ (monoVuSettings.referenceGainInverse.get(), 3.9810717874921617);

    tick(); // the 1501st counted tick
    EXPECT_EQ (monoVuSettings.referenceGainInverse.get(), 1.0);
    EXPECT_EQ (editor->reloadTurn.tickCount, 0);

    // When the holder closes, the other editor takes the turn at its next tick, which does
    // not count, and reloads 1501 ticks later.
    closeEditor();
    EXPECT_FALSE (Editor::reloadTurnTaken);
    store ("vuReference", "0");
    second->timerCallback();
    EXPECT_TRUE (second->reloadTurn.owns);
    EXPECT_EQ (second->reloadTurn.tickCount, 0);
    second->reloadTurn.tickCount = Editor::ticksBetweenReloads - 1;
    second->timerCallback();
    EXPECT_EQ (monoVuSettings.referenceGainInverse.get(), 1.0);
    second->timerCallback();
    EXPECT_NE (monoVuSettings.referenceGainInverse.get(), 1.0);
    EXPECT_EQ (second->reloadTurn.tickCount, 0);
}

TEST_F (MonoEditorTest, AValueTheStereoMeterStoredReachesARunningInstanceAtThePeriodicReload)
{
    openEditor();
    processBlock (441, 0.5f);
    ASSERT_EQ (Access::attack (*processor).getFrequency(), 804.0 / 350.1000000726761);

    store ("vuReference", "1");
    store ("vuIntegration", "1");
    editor->reloadTurn.tickCount = Editor::ticksBetweenReloads - 1;
    tick();
    EXPECT_EQ (monoVuSettings.referenceGainInverse.get(), 3.9810717874921617);

    tick();
    EXPECT_EQ (monoVuSettings.referenceGainInverse.get(), 1.0);
    // The running processor meters with the new integration time at once.
    EXPECT_EQ (Access::attack (*processor).getFrequency(), 804.0 / monoVuSettings.integrationTimeMs.get());
    EXPECT_NEAR (monoVuSettings.integrationTimeMs.get(), 1980.464673, 5.0e-7);
}

TEST_F (MonoEditorTest, ATickThatFindsTheLockBusyStillSyncsAndCounts)
{
    openEditor();
    processBlock (441, 0.5f);
    tick();
    const float shown = meter().needleValue;
    const int count = editor->reloadTurn.tickCount;

    std::atomic<bool> held { false }, release { false };
    std::thread audio ([&] {
        const juce::ScopedLock lock (processor->getCallbackLock());
        held = true;
        while (! release)
            std::this_thread::yield();
    });
    while (! held)
        std::this_thread::yield();

    Access::meter (*processor).level = 1.0f;
    processor->setParameter (0, 1.0f);
    tick();
    EXPECT_EQ (meter().needleValue, shown);
    EXPECT_EQ (front().holdSwitch->getValue(), 2.0);
    EXPECT_EQ (editor->reloadTurn.tickCount, count + 1);

    release = true;
    audio.join();
    tick();
    EXPECT_EQ (meter().needleValue, 1.0f);
}
} // namespace
} // namespace velk::orvidm

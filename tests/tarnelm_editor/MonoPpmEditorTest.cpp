// The mono PPM editor: opening, the hold switch and the host, turning the panels, reloads.

#include "MonoPpmEditorFixture.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace velk::tarnelm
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

juce::MemoryBlock stateWithHold (double hold)
{
    juce::XmlElement xml ("VELKTARNELMsettings");
    xml.setAttribute ("hold", hold);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

TEST_F (MonoPpmEditorTest, OpensWithTheFrontShownAndTellsTheHostNothing)
{
    openEditor();
    EXPECT_EQ (editor->getWidth(), 274);
    EXPECT_EQ (editor->getHeight(), 167);
    EXPECT_TRUE (front().isVisible());
    EXPECT_FALSE (back().isVisible());
    EXPECT_TRUE (front().isOpaque());
    EXPECT_TRUE (back().isOpaque());
    EXPECT_EQ (editor->getIndexOfChildComponent (&front()), 1);
    EXPECT_EQ (front().holdSwitch->getValue(), 0.0);
    EXPECT_TRUE (host.changes.empty());
    EXPECT_FALSE (front().controlsChanged);
    EXPECT_FALSE (editor->overLedLatched);
    EXPECT_TRUE (processor->hasEditor());
}

TEST_F (MonoPpmEditorTest, ARestoredHoldShowsOnTheSwitchWithoutBeingSentBack)
{
    struct Case { double hold; double position; const char* text; };
    for (const auto& c : { Case { 1.0, 2.0, "On" }, Case { 0.5, 1.0, "Infinity" }, Case { 0.3, 1.0, "Infinity" } })
    {
        makeProcessor();
        const auto state = stateWithHold (c.hold);
        processor->setStateInformation (state.getData(), (int) state.getSize());
        openEditor();
        EXPECT_EQ (front().holdSwitch->getValue(), c.position) << c.hold;
        EXPECT_EQ (processor->getParameterText (0), c.text) << c.hold;
        EXPECT_TRUE (host.changes.empty()) << c.hold;
        closeEditor();
    }
}

TEST_F (MonoPpmEditorTest, OpeningReadsTheStoreAgain)
{
    makeProcessor();
    store ("tarnelReference", "1");
    store ("tarnelOver", "0");
    ASSERT_EQ (monoPpmSettings.referenceGainInverse.get(), 3.9810717874921617);
    openEditor();
    EXPECT_EQ (monoPpmSettings.referenceGainInverse.get(), 1.0);
    EXPECT_EQ (monoPpmSettings.overCountLimit.get(), 1.0);
    EXPECT_EQ (monoPpmSettings.holdSamples.get(), 44100.0) << "derived with the processor's own rate";
}

TEST_F (MonoPpmEditorEvents, TheHoldSwitchSetsTheParameterOnlyWhenItMoves)
{
    openWindow();
    auto& hold = *front().holdSwitch;

    struct Case { double position; float sent; };
    for (const auto& c : { Case { 1.0, 0.5f }, Case { 2.0, 1.0f }, Case { 0.0, 0.0f } })
    {
        host.changes.clear();
        events->click (holdSwitchPoint (hold, c.position));
        test::deliverPendingMessages();
        ASSERT_EQ (host.changes.size(), 1u) << c.position;
        EXPECT_EQ (host.changes[0].index, 0);
        EXPECT_EQ (host.changes[0].value, c.sent);
        EXPECT_EQ (processor->getParameter (0), c.sent);
        EXPECT_FALSE (front().controlsChanged);
    }

    // A help-button click broadcasts too, but the switch did not move: the held peak stays.
    processor->setParameter (0, 1.0f);
    tick();
    Access::hold (*processor) = 0.9;
    host.changes.clear();
    events->click (helpButtonPoint);
    test::deliverPendingMessages();
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (Access::hold (*processor).get(), 0.9);

    // Nor does a press on the switch's own position send anything.
    events->click (holdSwitchPoint (hold, 2.0));
    test::deliverPendingMessages();
    EXPECT_TRUE (host.changes.empty());
}

TEST_F (MonoPpmEditorTest, HostAutomationMovesTheSwitchUnlessAChangeIsPending)
{
    openEditor();
    const std::pair<float, double> cases[] = { { 0.5f, 1.0 }, { 0.24f, 0.0 }, { 0.25f, 1.0 }, { 0.75f, 2.0 }, { 0.0f, 0.0 } };
    for (auto [value, position] : cases)
    {
        processor->setParameter (0, value);
        tick();
        EXPECT_EQ (front().holdSwitch->getValue(), position) << value;
    }
    EXPECT_TRUE (host.changes.empty()) << "moving the switch for the host reports nothing back";

    front().controlsChanged = true;
    processor->setParameter (0, 1.0f);
    tick();
    EXPECT_EQ (front().holdSwitch->getValue(), 0.0);
}

//==============================================================================
TEST_F (MonoPpmEditorEvents, AValueTheStereoPpmStoredReachesARunningMonoPpmAtTheFlip)
{
    openWindow();
    events->click (flipZonePoint);
    test::deliverPendingMessages();
    EXPECT_FALSE (front().isVisible());
    EXPECT_TRUE (back().isVisible());
    EXPECT_FALSE (front().flipRequested);

    store ("tarnelReference", "1");
    store ("tarnelReturn", "0");
    EXPECT_EQ (monoPpmSettings.referenceGainInverse.get(), 3.9810717874921617);

    events->click (backPoint);
    test::deliverPendingMessages();
    EXPECT_TRUE (front().isVisible());
    EXPECT_FALSE (back().isVisible());
    EXPECT_FALSE (back().closeRequested);
    EXPECT_EQ (editor->getIndexOfChildComponent (&front()), 1);
    EXPECT_EQ (monoPpmSettings.referenceGainInverse.get(), 1.0);
    EXPECT_EQ (monoPpmSettings.returnTimeMs.get(), 100.0);
    EXPECT_TRUE (host.changes.empty());
}

TEST_F (MonoPpmEditorTest, NoReloadReadsTheStoreUnderTheCallbackLock)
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
    tick(); // the periodic reload, from a tick that took the lock
    back().closeRequested = true;
    back().sendChangeMessage();
    test::deliverPendingMessages(); // turning to the front

    EXPECT_EQ (reads.load(), 18);
    EXPECT_EQ (readsUnderLock.load(), 0);
}

TEST_F (MonoPpmEditorTest, OneOpenEditorCountsTicksAndReloadsOnThe1501st)
{
    openEditor();
    auto second = makeEditor();
    ASSERT_TRUE (editor->reloadTurn.owns);
    ASSERT_FALSE (second->reloadTurn.owns);

    store ("tarnelReference", "1");
    for (int i = 0; i < Editor::ticksBetweenReloads; ++i)
    {
        tick();
        second->timerCallback();
    }
    EXPECT_EQ (editor->reloadTurn.tickCount, 1500);
    EXPECT_EQ (second->reloadTurn.tickCount, 0);
    EXPECT_EQ (monoPpmSettings.referenceGainInverse.get(), 3.9810717874921617);

    tick(); // the 1501st counted tick
    EXPECT_EQ (monoPpmSettings.referenceGainInverse.get(), 1.0);
    EXPECT_EQ (editor->reloadTurn.tickCount, 0);

    // When the holder closes, the other takes the turn at its next tick, which does not
    // count, and reloads 1501 ticks later.
    closeEditor();
    EXPECT_FALSE (Editor::reloadTurnTaken);
    store ("tarnelReference", "0");
    second->timerCallback();
    EXPECT_TRUE (second->reloadTurn.owns);
    EXPECT_EQ (second->reloadTurn.tickCount, 0);
    second->reloadTurn.tickCount = Editor::ticksBetweenReloads - 1;
    second->timerCallback();
    EXPECT_EQ (monoPpmSettings.referenceGainInverse.get(), 1.0);
    second->timerCallback();
    EXPECT_EQ (monoPpmSettings.referenceGainInverse.get(), 1.0 / std::pow (10.0, -24.0 * 0.05000000074505806));
    EXPECT_EQ (second->reloadTurn.tickCount, 0);
}

TEST_F (MonoPpmEditorTest, ATickThatFindsTheLockBusyStillSyncsAndCounts)
{
    openEditor();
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

    Access::level (*processor) = 1.0;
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

TEST_F (MonoPpmEditorTest, TheTimerRunsEvery30Milliseconds)
{
    makeProcessor();
    Editor e (*processor);
    EXPECT_TRUE (e.isTimerRunning());
    EXPECT_EQ (e.getTimerInterval(), 30);
}
} // namespace
} // namespace velk::tarnelm

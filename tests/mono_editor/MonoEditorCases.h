#pragma once

// What both mono editors do alike: opening, the hold switch and the host, turning the
// panels, and the periodic reload turn. A deliverable's test program instantiates these
// with a record of what differs:
//
//   Fixture, Editor               its editor fixture with desktop events, its editor
//   stateTag                      the saved state's tag
//   referenceKey                  the stored reference of the stereo meter it follows
//   referenceGainInverse()        the record's reference gain inverse
//   otherStored                   a second stored value, its text and what it gives,
//   otherStoredResult()           read back from the record
//   storeReadsPerReload           values one reload reads
//   setStoredSettingReader (r)    replaces the store's reader
//   automationCases               host "Hold" values and the switch positions they show
//   setLevel (processor, level)   puts a level into the meter's state
//   refreshIntervalMs             the display refresh interval

#include "tests/orvid_editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace velk::test
{
/** Where a click lands on a mono editor's panels. */
namespace mono
{
const juce::Point<int> flipZonePoint { 60, 155 };
const juce::Point<int> backPoint { 137, 60 };
const juce::Point<int> helpButtonPoint { 266, 6 };

inline juce::Point<int> holdSwitchPoint (juce::Slider& hold, double position)
{
    return hold.getBounds().getPosition() + juce::Point<int> ((int) hold.getPositionOfValue (position), hold.getHeight() / 2);
}
} // namespace mono

/** A second stored value, its text and what the record derives from it. */
struct StoredCase
{
    const char* key;
    const char* text;
    double result;
};

/** A saved state that holds a "Hold" value under a tag. */
inline juce::MemoryBlock stateWithHold (const char* tag, double hold)
{
    juce::XmlElement xml (tag);
    xml.setAttribute ("hold", hold);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

template <typename Cases>
class MonoEditorCases : public Cases::Fixture
{
};

TYPED_TEST_SUITE_P (MonoEditorCases);

TYPED_TEST_P (MonoEditorCases, OpensWithTheFrontShownAndTellsTheHostNothing)
{
    this->openEditor();
    auto& window = *this->editor;
    EXPECT_EQ (window.getWidth(), 274);
    EXPECT_EQ (window.getHeight(), 167);
    EXPECT_TRUE (this->front().isVisible());
    EXPECT_FALSE (this->back().isVisible());
    EXPECT_TRUE (this->front().isOpaque());
    EXPECT_TRUE (this->back().isOpaque());
    EXPECT_EQ (window.getIndexOfChildComponent (&this->front()), 1);
    EXPECT_EQ (this->front().holdSwitch->getValue(), 0.0);
    EXPECT_TRUE (this->host.changes.empty());
    EXPECT_FALSE (this->front().controlsChanged);
    EXPECT_TRUE (this->processor->hasEditor());
}

TYPED_TEST_P (MonoEditorCases, ARestoredHoldShowsOnTheSwitchWithoutBeingSentBack)
{
    struct Case { double hold; double position; const char* text; };
    for (const auto& c : { Case { 1.0, 2.0, "On" }, Case { 0.5, 1.0, "Infinity" }, Case { 0.3, 1.0, "Infinity" } })
    {
        this->makeProcessor();
        const auto state = stateWithHold (TypeParam::stateTag, c.hold);
        this->processor->setStateInformation (state.getData(), (int) state.getSize());
        this->openEditor();
        EXPECT_EQ (this->front().holdSwitch->getValue(), c.position) << c.hold;
        EXPECT_EQ (this->processor->getParameterText (0), c.text) << c.hold;
        EXPECT_TRUE (this->host.changes.empty()) << c.hold;
        this->closeEditor();
    }
}

TYPED_TEST_P (MonoEditorCases, TheHoldSwitchSetsTheParameterOnlyWhenItMoves)
{
    this->openWindow();
    auto& hold = *this->front().holdSwitch;
    auto& heard = this->host.changes;

    struct Case { double position; float sent; };
    for (const auto& c : { Case { 1.0, 0.5f }, Case { 2.0, 1.0f }, Case { 0.0, 0.0f } })
    {
        heard.clear();
        this->events->click (mono::holdSwitchPoint (hold, c.position));
        deliverPendingMessages();
        ASSERT_EQ (heard.size(), 1u) << c.position;
        EXPECT_EQ (heard[0].index, 0);
        EXPECT_EQ (heard[0].value, c.sent);
        EXPECT_EQ (this->processor->getParameter (0), c.sent);
        EXPECT_FALSE (this->front().controlsChanged);
    }

    // A help-button click broadcasts a change too, but the switch did not move.
    heard.clear();
    this->events->click (mono::helpButtonPoint);
    deliverPendingMessages();
    EXPECT_TRUE (heard.empty());

    // Nor does a press on the switch's own position send anything.
    this->events->click (mono::holdSwitchPoint (hold, 0.0));
    deliverPendingMessages();
    EXPECT_TRUE (heard.empty());
}

TYPED_TEST_P (MonoEditorCases, HostAutomationMovesTheSwitchUnlessAChangeIsPending)
{
    this->openEditor();
    for (auto [value, position] : TypeParam::automationCases)
    {
        this->processor->setParameter (0, value);
        this->tick();
        EXPECT_EQ (this->front().holdSwitch->getValue(), position) << value;
    }
    EXPECT_TRUE (this->host.changes.empty()) << "moving the switch for the host reports nothing back";

    this->front().controlsChanged = true;
    this->processor->setParameter (0, 1.0f);
    this->tick();
    EXPECT_EQ (this->front().holdSwitch->getValue(), 0.0);
}

//==============================================================================
TYPED_TEST_P (MonoEditorCases, TurningToTheBackAndToTheFrontReadsWhatTheStereoMeterStored)
{
    this->openWindow();
    this->events->click (mono::flipZonePoint);
    deliverPendingMessages();
    EXPECT_FALSE (this->front().isVisible());
    EXPECT_TRUE (this->back().isVisible());
    EXPECT_FALSE (this->front().flipRequested);

    this->store (TypeParam::referenceKey, "1");
    this->store (TypeParam::otherStored.key, TypeParam::otherStored.text);
    EXPECT_EQ (TypeParam::referenceGainInverse(), 3.9810717874921617);

    this->events->click (mono::backPoint);
    deliverPendingMessages();
    EXPECT_TRUE (this->front().isVisible());
    EXPECT_FALSE (this->back().isVisible());
    EXPECT_FALSE (this->back().closeRequested);
    EXPECT_EQ (this->editor->getIndexOfChildComponent (&this->front()), 1);
    EXPECT_EQ (TypeParam::referenceGainInverse(), 1.0);
    EXPECT_EQ (TypeParam::otherStoredResult(), TypeParam::otherStored.result);
    EXPECT_TRUE (this->host.changes.empty());
}

TYPED_TEST_P (MonoEditorCases, EveryReloadReadsTheStoreBeforeItTakesTheCallbackLock)
{
    this->makeProcessor();
    auto& plugin = *this->processor;
    std::atomic<int> reads { 0 }, readsUnderLock { 0 };
    TypeParam::setStoredSettingReader ([&] (int) {
        ++reads;
        bool free = false;
        std::thread probe ([&] {
            free = plugin.getCallbackLock().tryEnter();
            if (free)
                plugin.getCallbackLock().exit();
        });
        probe.join();
        readsUnderLock += free ? 0 : 1;
        return 0.5f;
    });

    this->openEditor(); // opening
    this->editor->reloadTurn.tickCount = TypeParam::Editor::ticksBetweenReloads;
    this->tick(); // the periodic reload, from a tick that took the lock
    this->back().closeRequested = true;
    this->back().sendChangeMessage();
    deliverPendingMessages(); // turning to the front

    EXPECT_EQ (reads.load(), 3 * TypeParam::storeReadsPerReload);
    EXPECT_EQ (readsUnderLock.load(), 0);
}

TYPED_TEST_P (MonoEditorCases, OneOpenEditorCountsTicksAndReloadsOnThe1501st)
{
    using Editor = typename TypeParam::Editor;
    this->openEditor();
    auto& first = *this->editor;
    auto second = this->makeEditor();
    ASSERT_TRUE (first.reloadTurn.owns);
    ASSERT_FALSE (second->reloadTurn.owns);

    this->store (TypeParam::referenceKey, "1");
    for (int i = 0; i < Editor::ticksBetweenReloads; ++i)
    {
        this->tick();
        second->timerCallback();
    }
    EXPECT_EQ (first.reloadTurn.tickCount, 1500);
    EXPECT_EQ (second->reloadTurn.tickCount, 0);
    EXPECT_EQ (TypeParam::referenceGainInverse(), 3.9810717874921617);

    this->tick(); // the 1501st counted tick
    EXPECT_EQ (TypeParam::referenceGainInverse(), 1.0);
    EXPECT_EQ (first.reloadTurn.tickCount, 0);

    // When the holder closes, the other editor takes the turn at its next tick, which does
    // not count, and reloads 1501 ticks later.
    this->closeEditor();
    EXPECT_FALSE (Editor::reloadTurnTaken);
    this->store (TypeParam::referenceKey, "0");
    second->timerCallback();
    EXPECT_TRUE (second->reloadTurn.owns);
    EXPECT_EQ (second->reloadTurn.tickCount, 0);
    second->reloadTurn.tickCount = Editor::ticksBetweenReloads - 1;
    second->timerCallback();
    EXPECT_EQ (TypeParam::referenceGainInverse(), 1.0);
    second->timerCallback();
    EXPECT_EQ (TypeParam::referenceGainInverse(), 1.0 / std::pow (10.0, -24.0 * 0.05000000074505806));
    EXPECT_EQ (second->reloadTurn.tickCount, 0);
}

TYPED_TEST_P (MonoEditorCases, ATickThatFindsTheLockBusyStillSyncsAndCounts)
{
    this->openEditor();
    this->processBlock (441, 0.5f);
    this->tick();
    auto& plugin = *this->processor;
    const float shown = this->meter().needleValue;
    const int count = this->editor->reloadTurn.tickCount;

    std::atomic<bool> held { false }, release { false };
    std::thread audio ([&] {
        const juce::ScopedLock lock (plugin.getCallbackLock());
        held = true;
        while (! release)
            std::this_thread::yield();
    });
    while (! held)
        std::this_thread::yield();

    TypeParam::setLevel (plugin, 1.0f);
    plugin.setParameter (0, 1.0f);
    this->tick();
    EXPECT_EQ (this->meter().needleValue, shown);
    EXPECT_EQ (this->front().holdSwitch->getValue(), 2.0);
    EXPECT_EQ (this->editor->reloadTurn.tickCount, count + 1);

    release = true;
    audio.join();
    this->tick();
    EXPECT_EQ (this->meter().needleValue, 1.0f);
}

TYPED_TEST_P (MonoEditorCases, TheTimerRunsAtTheRefreshInterval)
{
    this->makeProcessor();
    typename TypeParam::Editor e (*this->processor);
    EXPECT_TRUE (e.isTimerRunning());
    EXPECT_EQ (e.getTimerInterval(), TypeParam::refreshIntervalMs);
}

REGISTER_TYPED_TEST_SUITE_P (MonoEditorCases,
                             OpensWithTheFrontShownAndTellsTheHostNothing,
                             ARestoredHoldShowsOnTheSwitchWithoutBeingSentBack,
                             TheHoldSwitchSetsTheParameterOnlyWhenItMoves,
                             HostAutomationMovesTheSwitchUnlessAChangeIsPending,
                             TurningToTheBackAndToTheFrontReadsWhatTheStereoMeterStored,
                             EveryReloadReadsTheStoreBeforeItTakesTheCallbackLock,
                             OneOpenEditorCountsTicksAndReloadsOnThe1501st,
                             ATickThatFindsTheLockBusyStillSyncsAndCounts,
                             TheTimerRunsAtTheRefreshInterval);
} // namespace velk::test

#pragma once

#include "common/BlockInterpolation.h"
#include "common/SettingsReloadTurn.h"
#include "tarnelm/BackPanel.h"
#include "tarnelm/FrontPanel.h"
#include "tarnelm/VelkTarnelMAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velk::tarnelm
{
/** The mono PPM's window. Shows the front or the back panel, turns the hold switch into the
    "Hold" parameter, moves the needle every 30 ms and re-reads the set-up values: when it
    opens, when the back panel turns to the front, and, for the one open editor that holds
    the reload turn, every 1501st counted tick.

    A display tick never waits for the audio thread, and a reload never reads the store while
    the tick holds the callback lock. */
class VelkTarnelMAudioProcessorEditor : public juce::AudioProcessorEditor,
                                        public juce::Timer,
                                        public juce::ChangeListener
{
public:
    explicit VelkTarnelMAudioProcessorEditor (VelkTarnelMAudioProcessor&);
    ~VelkTarnelMAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void handleCommandMessage (int commandId) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Puts the hold switch where the "Hold" parameter says, without a change report; does
        nothing unless go. */
    void syncControls (bool go);

    /** Replaces the millisecond clock of the display refresh. */
    void setClockForTesting (MillisecondClock clock);

    static constexpr int refreshIntervalMs = 30;
    static constexpr int ticksBetweenReloads = SettingsReloadTurn::ticksBetweenReloads;

    /** One open editor of the deliverable holds the periodic reload turn. */
    static bool reloadTurnTaken;

    std::unique_ptr<FrontPanel> frontPanel;
    std::unique_ptr<BackPanel> backPanel;
    SettingsReloadTurn reloadTurn { reloadTurnTaken };
    bool overLedLatched = false;

private:
    VelkTarnelMAudioProcessor& meter;
    MillisecondClock clock;

    void tickSettingsReload();
    void refreshMeter();
    void sendHoldToHost (float value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkTarnelMAudioProcessorEditor)
};
} // namespace velk::tarnelm

#pragma once

#include "common/BlockInterpolation.h"
#include "common/SettingsReloadTurn.h"
#include "orvidm/BackPanel.h"
#include "orvidm/FrontPanel.h"
#include "orvidm/VelkOrvidMAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velk::orvidm
{
/** The mono VU meter's window. Shows the front or the back panel, turns the hold switch into
    the "Hold" parameter, keeps the switch and the backlight in line, moves the needle every
    20 ms and re-reads the set-up values: when it opens, when the back panel turns to the
    front, and, for the one open editor that holds the reload turn, every 1501st tick.

    A display tick never waits for the audio thread; a reload reads the store first and only
    then waits, at most for the block in progress, to apply what it read. */
class VelkOrvidMAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public juce::Timer,
                                       public juce::ChangeListener
{
public:
    explicit VelkOrvidMAudioProcessorEditor (VelkOrvidMAudioProcessor&);
    ~VelkOrvidMAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void handleCommandMessage (int commandId) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Brings the hold switch and the backlight frame in line; does nothing unless go. */
    void syncControls (bool go);

    /** Replaces the millisecond clock of the display refresh. */
    void setClockForTesting (MillisecondClock clock);

    static constexpr int refreshIntervalMs = 20;
    static constexpr int ticksBetweenReloads = SettingsReloadTurn::ticksBetweenReloads;

    /** One open editor of the deliverable holds the periodic reload turn. */
    static bool reloadTurnTaken;

    std::unique_ptr<FrontPanel> frontPanel;
    std::unique_ptr<BackPanel> backPanel;
    SettingsReloadTurn reloadTurn { reloadTurnTaken };
    bool overLedLatched = false;

private:
    VelkOrvidMAudioProcessor& meter;
    MillisecondClock clock;

    void tickSettingsReload();
    void drawBacklightFrame (int frame);
    int storedBacklightFrame() const;
    void sendHoldToHost (float value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkOrvidMAudioProcessorEditor)
};
} // namespace velk::orvidm

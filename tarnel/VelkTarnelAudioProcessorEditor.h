#pragma once

#include "common/BlockInterpolation.h"
#include "tarnel/BackPanel.h"
#include "tarnel/FrontPanel.h"
#include "tarnel/VelkTarnelAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velk::tarnel
{
/** The stereo PPM's window. Shows the front or the back panel, turns the panels' control
    actions into set-up values and host parameters, keeps the controls, labels and face in
    line with them, and moves the needles every 30 ms. It never waits for the audio
    thread: a tick that finds the callback lock taken leaves the meters for the next one. */
class VelkTarnelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public juce::Timer,
                                       public juce::ChangeListener
{
public:
    explicit VelkTarnelAudioProcessorEditor (VelkTarnelAudioProcessor&);
    ~VelkTarnelAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void handleCommandMessage (int commandId) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Brings the controls, labels and face in line with the set-up values and host
        parameters; does nothing unless controlsIdle. */
    void syncControls (bool controlsIdle);

    /** Replaces the millisecond clock of the display refresh. */
    void setClockForTesting (MillisecondClock clock);

    static constexpr int refreshIntervalMs = 30;

    std::unique_ptr<FrontPanel> frontPanel;
    std::unique_ptr<BackPanel> backPanel;
    bool overLedLatchedRight = false;
    bool overLedLatchedLeft = false;

private:
    VelkTarnelAudioProcessor& meter;
    MillisecondClock clock;

    void showFace (bool midSide);
    void sendToHost (int index, float value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkTarnelAudioProcessorEditor)
};
} // namespace velk::tarnel

#pragma once

#include "orvid/BackPanel.h"
#include "common/BlockInterpolation.h"
#include "orvid/FrontPanel.h"
#include "orvid/VelkOrvidAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velk::orvid
{
/** The stereo VU meter's window. Shows the front or the back panel, turns the panels'
    control actions into set-up values and host parameters, keeps controls, labels and the
    backlit face in line with them, and moves the needles every 20 ms.

    It never waits for the audio thread, except to retune its processor's ballistics
    filters after an integration or type change that a display tick could not do under
    the lock it tried. */
class VelkOrvidAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::Timer,
                                      public juce::ChangeListener
{
public:
    explicit VelkOrvidAudioProcessorEditor (VelkOrvidAudioProcessor&);
    ~VelkOrvidAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void handleCommandMessage (int commandId) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    /** Brings controls, labels and the face in line with the set-up values and host
        parameters; does nothing unless controlsIdle. */
    void syncControls (bool controlsIdle);

    /** Replaces the millisecond clock of the display refresh. */
    void setClockForTesting (MillisecondClock clock);

    static constexpr int refreshIntervalMs = 20;

    std::unique_ptr<FrontPanel> frontPanel;
    std::unique_ptr<BackPanel> backPanel;
    bool overLedLatchedRight = false;
    bool overLedLatchedLeft = false;

private:
    VelkOrvidAudioProcessor& meter;
    MillisecondClock clock;

    // What the face images show; a redraw only happens when this changes.
    bool faceDrawn = false;
    bool faceMidSide = false;
    int faceFrame = 0;

    void redrawFaceIfNeeded (bool midSide);
    void retuneBallistics();
    void sendToHost (int index, float value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkOrvidAudioProcessorEditor)
};
} // namespace velk::orvid

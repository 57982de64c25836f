#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/HostSwitchParameter.h"

namespace velk
{
/** What every meter's processor answers alike: a stereo input and output, channels named by
    their numbers and paired, no MIDI, no tail, no programs, an editor, and its host switches
    (HostSwitchParameter), which every format's host sees as the same parameter objects, also
    reached by their indices. */
class MeterProcessor : public juce::AudioProcessor
{
public:
    /** An index without a parameter has the name and the text noParameterText. */
    explicit MeterProcessor (const char* noParameterText);

    // The host switches by index, in the order they were added.
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    void setParameter (int index, float newValue) override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;

    bool silenceInProducesSilenceOut() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    /** The host switch at an index, or nullptr. */
    HostSwitchParameter* hostSwitch (int index) const;

protected:
    /** Adds a host switch at the next index; read and write keep its value in the processor. */
    HostSwitchParameter& addHostSwitch (const HostSwitchKind& kind, std::function<float()> read,
                                        std::function<void (float)> write);

    /** After a restored state: the hosts of the VST3 and LV2 formats are told every switch's
        value. A VST 2.4 host reads them itself after it sets a chunk; a processor outside a
        wrapper tells nobody. */
    void notifyHostOfRestoredValues();

private:
    const char* const noParameterText;
};
} // namespace velk

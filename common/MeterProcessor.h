#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velk
{
/** What every meter's processor answers alike: a stereo input and output, channels named by
    their numbers and paired, no MIDI, no tail, no programs, and an editor. */
class MeterProcessor : public juce::AudioProcessor
{
public:
    MeterProcessor();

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
};
} // namespace velk

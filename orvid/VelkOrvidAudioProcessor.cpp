#include "orvid/VelkOrvidAudioProcessor.h"

namespace velk::orvid
{
VelkOrvidAudioProcessor::VelkOrvidAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

VelkOrvidAudioProcessor::~VelkOrvidAudioProcessor() = default;

const juce::String VelkOrvidAudioProcessor::getName() const { return "Velk Orvid"; }

void VelkOrvidAudioProcessor::prepareToPlay (double, int) {}
void VelkOrvidAudioProcessor::releaseResources() {}

void VelkOrvidAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();
    const int numSamples = buffer.getNumSamples();

    if (numInputs == 1 && numOutputs > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    for (int channel = juce::jmax (numInputs, numInputs == 1 ? 2 : 0); channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);
}

const juce::String VelkOrvidAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String VelkOrvidAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool VelkOrvidAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool VelkOrvidAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
bool VelkOrvidAudioProcessor::silenceInProducesSilenceOut() const { return false; }
double VelkOrvidAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VelkOrvidAudioProcessor::acceptsMidi() const { return false; }
bool VelkOrvidAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VelkOrvidAudioProcessor::createEditor() { return nullptr; }
// The editor comes with the front and back panels.
bool VelkOrvidAudioProcessor::hasEditor() const { return false; }

int VelkOrvidAudioProcessor::getNumPrograms() { return 0; }
int VelkOrvidAudioProcessor::getCurrentProgram() { return 0; }
void VelkOrvidAudioProcessor::setCurrentProgram (int) {}
const juce::String VelkOrvidAudioProcessor::getProgramName (int) { return {}; }
void VelkOrvidAudioProcessor::changeProgramName (int, const juce::String&) {}

void VelkOrvidAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void VelkOrvidAudioProcessor::setStateInformation (const void*, int) {}
} // namespace velk::orvid

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new velk::orvid::VelkOrvidAudioProcessor();
}

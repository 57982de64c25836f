/*
 * Gives every meter the plain answers that an AudioProcessor must supply. Its index-based
 * parameter calls reach the HostSwitchParameter objects that were added through addHostSwitch, and
 * an index with no such switch falls back to noParameterText or 0.
 */
#include "common/MeterProcessor.h"

namespace velk
{
MeterProcessor::MeterProcessor (const char* textOfNoParameter)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      noParameterText (textOfNoParameter)
{
}

HostSwitchParameter& MeterProcessor::addHostSwitch (const HostSwitchKind& kind, std::function<float()> read,
                                                    std::function<void (float)> write)
{
    // The processor owns the parameter once it is added, so the returned reference lives as long
    // as the processor does.
    auto* parameter = new HostSwitchParameter (kind, std::move (read), std::move (write));
    addParameter (parameter);
    return *parameter;
}

HostSwitchParameter* MeterProcessor::hostSwitch (int index) const
{
    // A juce::Array gives nullptr for an index out of range, and the cast gives nullptr for a
    // parameter that is not a host switch, so either case comes back as nullptr.
    return dynamic_cast<HostSwitchParameter*> (getParameters()[index]);
}

void MeterProcessor::notifyHostOfRestoredValues()
{
    // Other wrapper types return at once and nothing is sent.
    if (wrapperType != wrapperType_VST3 && wrapperType != wrapperType_LV2)
        return;

    // The loop skips any parameter that is not a host switch.
    for (auto* parameter : getParameters())
        if (auto* hostParameter = dynamic_cast<HostSwitchParameter*> (parameter))
            hostParameter->notifyHost();
}

// The count covers every added parameter, so an index whose parameter is not a host switch still
// counts and answers with the fallbacks.
int MeterProcessor::getNumParameters() { return getParameters().size(); }

const juce::String MeterProcessor::getParameterName (int index)
{
    const auto* parameter = hostSwitch (index);
    return parameter != nullptr ? parameter->name : juce::String (noParameterText);
}

float MeterProcessor::getParameter (int index)
{
    const auto* parameter = hostSwitch (index);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

const juce::String MeterProcessor::getParameterText (int index)
{
    const auto* parameter = hostSwitch (index);
    return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String (noParameterText);
}

void MeterProcessor::setParameter (int index, float newValue)
{
    // An index that has no host switch is ignored.
    if (auto* parameter = hostSwitch (index))
        parameter->setValue (newValue);
}

const juce::String MeterProcessor::getInputChannelName (int channelIndex) const
{
    // Channels are named from 1, so channel index 0 reads "1".
    return juce::String (channelIndex + 1);
}

const juce::String MeterProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

// Every channel is reported as part of a stereo pair.
bool MeterProcessor::isInputChannelStereoPair (int) const { return true; }
bool MeterProcessor::isOutputChannelStereoPair (int) const { return true; }
bool MeterProcessor::silenceInProducesSilenceOut() const { return false; }
double MeterProcessor::getTailLengthSeconds() const { return 0.0; }
bool MeterProcessor::acceptsMidi() const { return false; }
bool MeterProcessor::producesMidi() const { return false; }

bool MeterProcessor::hasEditor() const { return true; }

// With no programs, the current program is always 0, and the program setters do nothing.
int MeterProcessor::getNumPrograms() { return 0; }
int MeterProcessor::getCurrentProgram() { return 0; }
void MeterProcessor::setCurrentProgram (int) {}
const juce::String MeterProcessor::getProgramName (int) { return {}; }
void MeterProcessor::changeProgramName (int, const juce::String&) {}
} // namespace velk

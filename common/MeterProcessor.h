#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/HoldRestartHandOff.h"
#include "common/HostSwitchParameter.h"

namespace velk
{
/** What every meter's processor answers alike: a stereo input and output, channels named by
    their numbers and paired, no MIDI, no tail, no programs, an editor, and its host switches
    (HostSwitchParameter), which every format's host sees as the same parameter objects, also
    reached by their indices; and what every block and every release does before and after
    the meter's own work.

    A block fixes up the channel layout, makes a hold restart that an earlier block overwrote
    (for a meter that hands restarts over), takes the snapshots the needles move from, reads
    the clock once for the block's start and works out its duration, and then, with at least
    one input, hands the metered channels to the meter. */
class MeterProcessor : public juce::AudioProcessor
{
public:
    /** How a block's duration is worked out: samples over rate in double, or both rounded to
        float and divided there. */
    enum class DurationArithmetic
    {
        inDouble,
        inFloat
    };

    /** An index without a parameter has the name and the text noParameterText. */
    MeterProcessor (DurationArithmetic durationArithmetic, const char* noParameterText);

    // The host switches by index, in the order they were added.
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    void setParameter (int index, float newValue) override;

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) final;

    /** Under the callback lock: makes a restart the last block overwrote, from the levels it
        left, as the next block would have made it; then the meter resets its state. */
    void releaseResources() final;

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
        value. A VST 2.4 host reads them itself after it sets a chunk. */
    void notifyHostOfRestoredValues();

    /** A block's metered channels: the first input, and the second or none. */
    struct MeteredInput
    {
        const float* left;
        const float* right;
        int numSamples;
    };

    /** Keeps the start-of-block levels and holds the display interpolates from. */
    virtual void takeSnapshots() noexcept = 0;

    /** Meters one block, with at least one input (audio thread). */
    virtual void meterBlock (const MeteredInput& input) noexcept = 0;

    /** The rate a block's duration is taken at when the processor's own is not usable. */
    virtual double fallbackSampleRate() const noexcept = 0;

    /** Resets the metering state and filters; the callback lock is held. */
    virtual void resetMetering() noexcept = 0;

    /** The hand-off of restarts made on other threads, or null for a meter that makes none. */
    virtual HoldRestartHandOff* holdRestartHandOff() noexcept { return nullptr; }

    /** Restarts the holds from the current levels; only called with a hand-off. */
    virtual void restartHolds() noexcept {}

    // The current block's start on the millisecond clock, in seconds, and its duration.
    double blockStartTime = 0.0;
    double blockDuration = 0.0;

private:
    void runBlock (juce::AudioBuffer<float>& buffer, int numInputs) noexcept;

    const DurationArithmetic durationArithmetic;
    const char* const noParameterText;
};
} // namespace velk

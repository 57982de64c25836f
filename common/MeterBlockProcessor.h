#pragma once

#include "common/HoldRestartHandOff.h"
#include "common/MeterProcessor.h"

namespace velk
{
/** What every meter's block and release do before and after the meter's own work.

    A block fixes up the channel layout, makes a hold restart that an earlier block overwrote
    (for a meter that hands restarts over), takes the snapshots the needles move from, reads
    the clock once for the block's start and works out its duration, and then, with at least
    one input, hands the metered channels to the meter. */
class MeterBlockProcessor : public MeterProcessor
{
public:
    /** How a block's duration is worked out: samples over rate in double, or both rounded to
        float and divided there. */
    enum class DurationArithmetic
    {
        inDouble,
        inFloat
    };

    /** noParameterText: see MeterProcessor. */
    MeterBlockProcessor (DurationArithmetic durationArithmetic, const char* noParameterText);

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) final;

    /** Under the callback lock: makes a restart the last block overwrote, from the levels it
        left, as the next block would have made it; then the meter resets its state. */
    void releaseResources() final;

protected:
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
};
} // namespace velk

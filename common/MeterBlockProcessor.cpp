/*
 * Runs the part of each meter block and release that every meter shares, around the meter's
 * virtual hooks. For a meter with a hand-off, a HoldRestartHandOff::Block guard stays alive for
 * the whole of the block's work.
 */
#include "common/MeterBlockProcessor.h"

#include "common/ChannelLayout.h"
#include "common/SampleRate.h"

namespace velk
{
MeterBlockProcessor::MeterBlockProcessor (DurationArithmetic arithmetic, const char* textOfNoParameter)
    : MeterProcessor (textOfNoParameter), durationArithmetic (arithmetic)
{
}

void MeterBlockProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numChannels = buffer.getNumChannels();
    // Both counts are clamped to the buffer's channels, so the read pointers taken later stay
    // inside the buffer.
    const int numInputs = juce::jmin (getTotalNumInputChannels(), numChannels);
    const int numOutputs = juce::jmin (getTotalNumOutputChannels(), numChannels);

    fixUpChannelLayout (buffer, numInputs, numOutputs);

    if (auto* handOff = holdRestartHandOff())
    {
        // Running until it returns; a restart that an earlier block overwrote comes first.
        const HoldRestartHandOff::Block running (*handOff);

        if (running.restartOverwritten())
            restartHolds();

        runBlock (buffer, numInputs);
    }
    else
    {
        runBlock (buffer, numInputs);
    }
}

void MeterBlockProcessor::runBlock (juce::AudioBuffer<float>& buffer, int numInputs) noexcept
{
    const int numSamples = buffer.getNumSamples();

    takeSnapshots();

    blockStartTime = juce::Time::getMillisecondCounter() * 0.001;

    const double processorRate = getSampleRate();
    // A rate that is not usable is swapped for the meter's fallback before it is divided into the
    // sample count.
    const double rate = isUsableSampleRate (processorRate) ? processorRate : fallbackSampleRate();

    // For 512 samples at 48000 Hz both ways give about 0.0106667 s, but they can differ in the
    // last digits.
    blockDuration = durationArithmetic == DurationArithmetic::inDouble ? (double) (float) numSamples / rate
                                                                       : (double) ((float) numSamples / (float) rate);

    // The snapshots, start time and duration are still updated with no input; only the metering is
    // skipped.
    if (numInputs == 0)
        return;

    // With one input the right channel is null.
    meterBlock ({ buffer.getReadPointer (0), numInputs >= 2 ? buffer.getReadPointer (1) : nullptr, numSamples });
}

void MeterBlockProcessor::releaseResources()
{
    const juce::ScopedLock lock (getCallbackLock());

    // The overwritten restart is made before resetMetering, because it is built from the levels
    // the last block left.
    if (auto* handOff = holdRestartHandOff(); handOff != nullptr && handOff->takeOverwritten())
        restartHolds();

    resetMetering();
}
} // namespace velk

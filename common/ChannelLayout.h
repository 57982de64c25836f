#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace velk
{
/** The meters' channel fix-up, in place: with two or more inputs the outputs beyond them are
    cleared; a single input is copied to the second output and the outputs from the third on
    are cleared; with no input nothing changes. The metered channels stay as they came. */
inline void fixUpChannelLayout (juce::AudioBuffer<float>& buffer, int numInputs, int numOutputs)
{
    const int numSamples = buffer.getNumSamples();

    if (numInputs >= 2)
    {
        for (int channel = numInputs; channel < numOutputs; ++channel)
            buffer.clear (channel, 0, numSamples);
    }
    else if (numInputs == 1)
    {
        if (numOutputs >= 2 && numSamples > 0)
            buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

        for (int channel = 2; channel < numOutputs; ++channel)
            buffer.clear (channel, 0, numSamples);
    }
}
} // namespace velk

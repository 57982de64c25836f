#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velk::test
{
/** A processor configured for a channel layout and prepared at a rate. */
template <typename Processor>
std::unique_ptr<Processor> makePrepared (int numInputs, int numOutputs, double sampleRate, int blockSize)
{
    auto processor = std::make_unique<Processor>();
    processor->setPlayConfigDetails (numInputs, numOutputs, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

/** Runs a buffer through processBlock. */
template <typename Processor>
void processBuffer (Processor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
} // namespace velk::test

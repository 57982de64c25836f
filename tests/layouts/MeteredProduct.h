#pragma once

// What the channel-layout robustness tests need of one product: how to make its processor
// and every meter value its display refresh reads. Each product's test program defines
// meteredProduct() once and includes ChannelLayoutRobustness.inc after it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velk::layouts
{
struct MeterValue
{
    std::string name;
    double value;
};

struct MeteredProduct
{
    const char* name;

    /** A fresh processor, not yet configured or prepared. */
    std::function<std::unique_ptr<juce::AudioProcessor>()> create;

    /** Puts the process-wide set-up record back to its defaults. */
    std::function<void()> resetSettings;

    /** Runs one display refresh the way the editor does (elapsed fraction from the block
        stamps, the shown needle and hold values) and returns every value it read or showed:
        levels, holds, their snapshots and shown values, Infinity maxima, over counters and
        the block stamps. Called while nothing else uses the processor. */
    std::function<std::vector<MeterValue> (juce::AudioProcessor&)> refreshDisplay;

    /** The value of refreshDisplay that carries the first needle's ballistic level. */
    const char* firstLevel;
};

const MeteredProduct& meteredProduct();
} // namespace velk::layouts

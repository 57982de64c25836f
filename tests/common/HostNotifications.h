/*
 * Collects, in arrival order, each parameter index and value a processor reports to its listeners,
 * so a test can compare the list with what it expected; whole-processor change reports are
 * ignored.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>
#include <vector>

namespace velk::test
{
/** Records what a processor tells the host about its parameters. */
struct HostNotifications : juce::AudioProcessorListener
{
    struct Change
    {
        int index;
        float value;

        bool operator== (const Change& other) const { return index == other.index && value == other.value; }
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<Change> changes;
};

// Lets GoogleTest print a mismatched change as (index, value).
inline void PrintTo (const HostNotifications::Change& c, std::ostream* os)
{
    *os << "(" << c.index << ", " << c.value << ")";
}
} // namespace velk::test

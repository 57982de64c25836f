#pragma once

#include "common/SavedStateShape.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velk
{
/** The saved element of a host's chunk, or nullptr when the chunk does not have the shape
    of ours (hasSavedStateShape) or does not parse. A product's setStateInformation reads
    its chunk with this in place of getXmlFromBinary. */
inline std::unique_ptr<juce::XmlElement> readSavedState (const void* data, int sizeInBytes)
{
    if (! hasSavedStateShape (data, sizeInBytes))
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}
} // namespace velk

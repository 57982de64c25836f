#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace velk
{
/** A saved parameter attribute: only a text that is wholly a finite number counts (blanks
    around it allowed), limited to 0..1. Missing or anything else gives no value. */
std::optional<float> readStateValue (const juce::XmlElement& xml, const char* name);
} // namespace velk

#pragma once

#include <juce_core/juce_core.h>

namespace velk
{
/** A number text made safe for JUCE's number reader, which adds up exponent digits in an int
    and overflows on a long exponent (undefined behaviour). An exponent of more than eight
    significant digits becomes 99999999 with its sign, which reads as the same value: 0 or
    infinity. A text whose number has a billion digits or more before its exponent becomes
    empty, which reads as no number. Any other text is returned as it is. Put it in front of
    getDoubleValue, getFloatValue and CharacterFunctions::readDoubleValue. */
juce::String boundNumberText (const juce::String& text);
} // namespace velk

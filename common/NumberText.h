#pragma once

#include <juce_core/juce_core.h>

namespace velk
{
/** The shortest "%.9g" form of a double, with "." whatever the locale. */
juce::String generalText (double value);

/** Fixed-point text: the scaled magnitude plus 0.5, truncated; "-" for any negative value. */
juce::String fixedText (double value, int decimalPlaces);

/** A decibel value as text with a sign and " dB"; "-INF dB" at -100 dB and below. */
juce::String decibelText (double decibels, int decimalPlaces);

/** The value truncated towards zero, as a whole number. */
juce::String wholeNumberText (double value);
} // namespace velk

#pragma once

#include <juce_core/juce_core.h>

namespace velk
{
/** Reads a number the way JUCE's CharacterFunctions::readDoubleValue does on Linux, with the
    same result on every platform: after white space an optional sign, then "nan", "inf"
    (either case) or digits with an optional "." and an optional exponent. At most 18
    significant digits count; the text they make is converted with correct rounding and no
    locale, so MinGW's own approximate reader of JUCE is never used. text is left after what
    was read, or where the number would start when no number was found (the result is then 0).
    An exponent beyond the double range reads as 0 or an infinity of the number's sign. */
double readNumber (juce::String::CharPointerType& text) noexcept;

/** The number at the start of the text, as readNumber reads it; 0 when there is none. */
double numberValue (const juce::String& text) noexcept;
} // namespace velk

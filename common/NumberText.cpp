/*
 * Formats doubles as text with std::to_chars or a digit loop of its own, neither of which depends
 * on the locale. fixedText rounds half up on the magnitude and writes digits from the right.
 * decibelText and wholeNumberText build on fixedText and generalText.
 */
#include "common/NumberText.h"

#include <charconv>
#include <cmath>

namespace velk
{
juce::String generalText (double value)
{
    char text[32];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 9);
    return juce::String (text, (size_t) (result.ptr - text));
}

juce::String fixedText (double value, int decimalPlaces)
{
    const double scaled = std::pow (10.0, decimalPlaces) * std::abs (value) + 0.5;

    // At 1e18 or more, or for NaN (where every comparison is false), the scaled value may not fit
    // in an int64, so to_chars writes the fixed form instead.
    if (! (scaled < 1.0e18))
    {
        char text[400];
        const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, decimalPlaces);
        return juce::String (text, (size_t) (result.ptr - text));
    }

    auto digits = (juce::int64) scaled;
    char text[32];
    char* start = text + sizeof (text);

    // Runs at least decimalPlaces + 1 times, so a zero is written before the point. For 0.05 with
    // 2 places, scaled is 5.5 and digits is 5, giving "0.05".
    for (int place = decimalPlaces; place >= 0 || digits > 0; --place)
    {
        if (place == 0 && decimalPlaces > 0)
            *--start = '.';

        *--start = (char) ('0' + (int) (digits % 10));
        digits /= 10;
    }

    // The sign follows the value, not the digits: -0.001 with 2 places gives "-0.00".
    if (value < 0.0)
        *--start = '-';

    return juce::String (start, (size_t) (text + sizeof (text) - start));
}

juce::String decibelText (double decibels, int decimalPlaces)
{
    if (decibels <= -100.0)
        return "-INF dB";

    return juce::String (decibels >= 0.0 ? "+" : "") + fixedText (decibels, decimalPlaces) + " dB";
}

juce::String wholeNumberText (double value)
{
    const double whole = std::trunc (value);
    // Below 1e18 the whole value fits in an int64 exactly. Larger values, infinities and NaN go
    // through generalText.
    return std::abs (whole) < 1.0e18 ? juce::String ((juce::int64) whole) : generalText (whole);
}
} // namespace velk

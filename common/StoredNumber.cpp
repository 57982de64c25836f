#include "common/StoredNumber.h"

#include "common/NumberBound.h"
#include "common/NumberReader.h"
#include "common/NumberText.h"
#include "platform/StoredDefaults.h"

#include <cmath>
#include <limits>

namespace velk
{
juce::String formatStoredNumber (float value)
{
    return generalText ((double) value);
}

float readStoredNumber (const juce::String& valuePath, const juce::String& missingText)
{
    const double number = numberValue (boundNumberText (platform::readStoredValue (valuePath, missingText)));

    if (std::isnan (number))
        return 0.0f;

    // A number that rounds to an infinity as a float, or is one: out of range, whatever
    // the sign. From halfway between the largest float and 2^128 on, rounding goes up.
    constexpr double overflowFrom = 0x1.ffffffp127;
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    if (number >= overflowFrom)
        return infinity;

    if (number <= -overflowFrom)
        return -infinity;

    return (float) number;
}
} // namespace velk

#include "common/StoredNumber.h"

#include "common/NumberBound.h"
#include "common/NumberText.h"
#include "platform/StoredDefaults.h"

#include <cmath>

namespace velk
{
juce::String formatStoredNumber (float value)
{
    return generalText ((double) value);
}

float readStoredNumber (const juce::String& valuePath, const juce::String& missingText)
{
    const double number = boundNumberText (platform::readStoredValue (valuePath, missingText)).getDoubleValue();
    return std::isfinite (number) ? (float) number : 0.0f;
}
} // namespace velk

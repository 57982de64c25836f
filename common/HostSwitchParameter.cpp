/*
 * Defines the Hold and LR/MS switch kinds and the parameter that maps a host's 0..1 value onto a
 * switch's evenly spread positions. The processor's read and write callbacks keep the value
 * itself, and every host value passes through limitHostValue first.
 */
#include "common/HostSwitchParameter.h"

#include <cfloat>
#include <cmath>

namespace velk
{
const HostSwitchKind holdSwitchKind { "hold", "Hold", { "Off", "Infinity", "On" } };
const HostSwitchKind lrmsSwitchKind { "lrms", " LR/MS ", { " LR ", " MS " } };

std::optional<float> limitHostValue (float value) noexcept
{
    if (std::isnan (value))
        return std::nullopt;

    // Negative values, zero and values below the smallest normal float, denormals included, all
    // become 0.
    if (value < FLT_MIN)
        return 0.0f;

    return value > 1.0f ? 1.0f : value;
}

HostSwitchParameter::HostSwitchParameter (const HostSwitchKind& kind, std::function<float()> readValue,
                                          std::function<void (float)> writeValue)
    : juce::AudioProcessorParameterWithID (kind.id, kind.name),
      read (std::move (readValue)),
      write (std::move (writeValue))
{
    for (const auto* text : kind.positionTexts)
        texts.add (text);
}

int HostSwitchParameter::positionOf (float value) const noexcept
{
    const auto limited = limitHostValue (value).value_or (0.0f);
    const auto last = texts.size() - 1;
    // Rounds to the nearest position by adding 0.5 and truncating: with three positions 0.74 gives
    // 1.98, position 1, and 0.75 gives 2.0, position 2. A NaN reads as position 0.
    return juce::jlimit (0, last, (int) std::trunc ((double) limited * last + 0.5));
}

void HostSwitchParameter::notifyHost()
{
    sendValueChangedMessageToListeners (getValue());
}

float HostSwitchParameter::getValue() const { return read(); }

void HostSwitchParameter::setValue (float newValue)
{
    // A NaN is dropped here, so write never receives it and the kept value stays.
    if (const auto limited = limitHostValue (newValue))
        write (*limited);
}

float HostSwitchParameter::getDefaultValue() const { return 0.0f; }
int HostSwitchParameter::getNumSteps() const { return texts.size(); }
bool HostSwitchParameter::isDiscrete() const { return true; }

juce::String HostSwitchParameter::getText (float value, int maximumStringLength) const
{
    return texts[positionOf (value)].substring (0, maximumStringLength);
}

float HostSwitchParameter::getValueForText (const juce::String& text) const
{
    // A position's text, with or without its blanks, in any case; any other text keeps the value.
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].trim().equalsIgnoreCase (text.trim()))
            return (float) i / (float) (texts.size() - 1);

    // For example, the Hold text "on" matches position 2 and returns 1.0 before this line is
    // reached.
    return getValue();
}

juce::StringArray HostSwitchParameter::getAllValueStrings() const { return texts; }
} // namespace velk

#pragma once

#include <juce_core/juce_core.h>

namespace velk
{
/** A float as a stored default keeps it: the "%.9g" form of its double value. */
juce::String formatStoredNumber (float value);

/** A stored default's number: the text at the store path (missingText when nothing is
    stored) read as a number; a text that holds no finite number reads as 0. No range check. */
float readStoredNumber (const juce::String& valuePath, const juce::String& missingText);
} // namespace velk

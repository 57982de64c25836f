#pragma once

#include <juce_core/juce_core.h>

namespace velk
{
/** A float as a stored default keeps it: the "%.9g" form of its double value. */
juce::String formatStoredNumber (float value);

/** A stored default's number: the text at the store path (missingText when nothing is
    stored) read as a number. A number beyond the float range, infinities included, reads as
    an infinity of its sign, so that every range check refuses it and the value takes its
    fallback; a text that holds no number, "nan" included, reads as 0. No range check. */
float readStoredNumber (const juce::String& valuePath, const juce::String& missingText);
} // namespace velk

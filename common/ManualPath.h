#pragma once

#include <juce_core/juce_core.h>

namespace velk
{
/** The path of the user manual from the stored defaults; empty when none is set. */
juce::String readManualPath();
} // namespace velk

#pragma once

#include <juce_core/juce_core.h>

namespace velk
{
/** The path of the user manual from the stored defaults; empty when none is set. */
juce::String readManualPath();

enum class ManualPathStoring
{
    stored,     // there was none; path is stored now
    keptStored, // a value was stored before, the user's own or an earlier install's, and stays
    failed      // there was none, and the store could not be written
};

/** Stores path as the manual's path when the store holds no value for it yet (a missing or
    unreadable value); a value stored before, even an empty one, is kept. */
ManualPathStoring storeManualPathUnlessSet (const juce::String& path);
} // namespace velk

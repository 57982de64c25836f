// Included first into JUCE's VST3 wrapper only. Its exported entry points take other names,
// so formats/vst3/Vst3Entry.cpp can export them and call the wrapper's under the lifecycle
// lock; and every JUCE initialiser the wrapper holds (in its factory, its components and its
// controllers, which die on whichever thread releases them last) is counted under that lock.

#pragma once

#include <juce_events/juce_events.h>

#include "formats/shared/InstanceLifecycle.h"

namespace juce
{
using VelkSerialisedJuceInitialiser = ::velk::formats::SerialisedJuceInitialiser;
} // namespace juce

#define ScopedJuceInitialiser_GUI VelkSerialisedJuceInitialiser
#define GetPluginFactory velkJuceGetPluginFactory
#define ModuleEntry velkJuceModuleEntry
#define ModuleExit velkJuceModuleExit

#pragma once

namespace Steinberg
{
class IPluginFactory;
} // namespace Steinberg

namespace velk::formats
{
/** The factory a host gets from the VST3 module: JUCE's, with every instance made under the
    lifecycle lock. JUCE's wrapper marks the processor it makes through a process-wide
    "type of the next plug-in", set before and cleared after each construction, so two
    instances made at once on two threads could take each other's mark. Called under the lock,
    with the factory JUCE's GetPluginFactory returned (its reference passes to the caller). */
Steinberg::IPluginFactory* serialisedFactory (Steinberg::IPluginFactory* juceFactory);
} // namespace velk::formats

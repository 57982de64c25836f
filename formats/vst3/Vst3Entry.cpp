// The VST3 module's three exported entry points. JUCE's VST3 wrapper keeps its own under
// other names (see formats/vst3/JuceEntryNames.h); these call them under the lifecycle lock,
// since the wrapper makes its one factory and counts its module users without a lock, and the
// factory the host gets makes its instances under that lock too (SerialisedFactory).

#include "formats/shared/InstanceLifecycle.h"
#include "formats/vst3/SerialisedFactory.h"

namespace Steinberg
{
class IPluginFactory;
} // namespace Steinberg

extern "C" Steinberg::IPluginFactory* velkJuceGetPluginFactory();
extern "C" bool velkJuceModuleEntry (void* sharedLibraryHandle);
extern "C" bool velkJuceModuleExit();

#define VELK_VST3_EXPORT extern "C" __attribute__ ((visibility ("default")))

VELK_VST3_EXPORT Steinberg::IPluginFactory* GetPluginFactory();
VELK_VST3_EXPORT Steinberg::IPluginFactory* GetPluginFactory()
{
    const std::lock_guard<std::recursive_mutex> lock (velk::formats::lifecycleMutex());
    return velk::formats::serialisedFactory (velkJuceGetPluginFactory());
}

VELK_VST3_EXPORT bool ModuleEntry (void* sharedLibraryHandle);
VELK_VST3_EXPORT bool ModuleEntry (void* sharedLibraryHandle)
{
    const std::lock_guard<std::recursive_mutex> lock (velk::formats::lifecycleMutex());
    return velkJuceModuleEntry (sharedLibraryHandle);
}

VELK_VST3_EXPORT bool ModuleExit();
VELK_VST3_EXPORT bool ModuleExit()
{
    const std::lock_guard<std::recursive_mutex> lock (velk::formats::lifecycleMutex());
    return velkJuceModuleExit();
}

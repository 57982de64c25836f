// The plug-in's two exported entry points. JUCE's VST wrapper keeps its own under other
// names (see cmake/VelkPlugin.cmake); these call it with JUCE's start-up and shut-down
// serialised, so a host may create and destroy instances on any threads at once.

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
} // namespace Vst2

extern "C" Vst2::AEffect* velkJuceVstPluginMain (Vst2::audioMasterCallback host);

namespace
{
/** Held while an instance is made or closed: JUCE counts its users in a plain int and builds
    and tears down its message queue on the first and last one. Recursive, since a host may
    create another instance from a callback during a creation. */
std::recursive_mutex& lifecycleMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

/** Keeps JUCE initialised while any instance lives, whatever order the host closes them in. */
int liveInstances = 0;
juce::ScopedJuceInitialiser_GUI* keepAlive = nullptr;

/** The wrapper's one dispatcher, read by every call on every instance's thread. */
std::atomic<Vst2::AEffectDispatcherProc> wrapperDispatcher { nullptr };

Vst2::VstIntPtr VSTCALLBACK dispatcher (Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                        Vst2::VstIntPtr value, void* ptr, float opt)
{
    const auto forward = wrapperDispatcher.load (std::memory_order_acquire);

    if (opcode != Vst2::effClose)
        return forward (effect, opcode, index, value, ptr, opt);

    const std::lock_guard<std::recursive_mutex> lock (lifecycleMutex());
    const auto result = forward (effect, opcode, index, value, ptr, opt);

    if (--liveInstances == 0)
    {
        delete keepAlive;
        keepAlive = nullptr;
    }

    return result;
}

Vst2::AEffect* createInstance (Vst2::audioMasterCallback host)
{
    const std::lock_guard<std::recursive_mutex> lock (lifecycleMutex());

    if (keepAlive == nullptr)
        keepAlive = new juce::ScopedJuceInitialiser_GUI();

    auto* effect = velkJuceVstPluginMain (host);

    if (effect == nullptr)
    {
        if (liveInstances == 0)
        {
            delete keepAlive;
            keepAlive = nullptr;
        }

        return nullptr;
    }

    // Every instance has the wrapper's one dispatcher.
    wrapperDispatcher.store (effect->dispatcher, std::memory_order_release);
    effect->dispatcher = dispatcher;
    ++liveInstances;
    return effect;
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) Vst2::AEffect* VSTPluginMain (Vst2::audioMasterCallback host)
{
    return createInstance (host);
}

extern "C" __attribute__ ((visibility ("default"))) Vst2::AEffect* velkVstMain (Vst2::audioMasterCallback host) asm ("main");
extern "C" __attribute__ ((visibility ("default"))) Vst2::AEffect* velkVstMain (Vst2::audioMasterCallback host)
{
    return createInstance (host);
}

// The plug-in's two exported entry points. JUCE's VST wrapper keeps its own under other
// names (see cmake/VelkPlugin.cmake); these call it with JUCE's start-up and shut-down
// serialised, so a host may create and destroy instances on any threads at once. The audio
// callback goes through here too, so that an input the host gives no buffer for is read as
// silence instead of through a null pointer. Calls that leave out a pointer the wrapper would
// follow (an output array, a double input, a dispatcher call's result or text pointer) are
// refused here: they answer 0, process nothing and write nothing.

#include "formats/shared/InstanceLifecycle.h"

#include <algorithm>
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
/** The wrapper's one dispatcher, read by every call on every instance's thread. */
std::atomic<Vst2::AEffectDispatcherProc> wrapperDispatcher { nullptr };

/** Whether the call leaves out a pointer that the wrapper follows without looking. */
bool lacksItsPointer (Vst2::VstInt32 opcode, Vst2::VstIntPtr value, const void* ptr) noexcept
{
    switch (opcode)
    {
        case Vst2::effGetChunk:            // where to put the chunk's address
        case Vst2::effEditGetRect:         // where to put the rectangle's address
        case Vst2::effGetInputProperties:  // the pin properties to fill
        case Vst2::effGetOutputProperties:
        case Vst2::effCanDo:               // the text asked about
            return ptr == nullptr;
        case Vst2::effGetSpeakerArrangement: // where to put the input's and the output's address
            return ptr == nullptr || value == 0;
        default:
            return false;
    }
}

/** Whether the call is one that JUCE's wrapper answers only for the host switches as
    parameter objects, which these plug-ins have always refused: a text to a value, and the
    vendor-specific value text. */
bool isRefusedParameterTextCall (Vst2::VstInt32 opcode, Vst2::VstInt32 index) noexcept
{
    return opcode == Vst2::effString2Parameter || (opcode == Vst2::effVendorSpecific && index == Vst2::effGetParamDisplay);
}

Vst2::VstIntPtr VSTCALLBACK dispatcher (Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                        Vst2::VstIntPtr value, void* ptr, float opt)
{
    const auto forward = wrapperDispatcher.load (std::memory_order_acquire);

    if (opcode != Vst2::effClose)
        return lacksItsPointer (opcode, value, ptr) || isRefusedParameterTextCall (opcode, index)
                   ? 0 : forward (effect, opcode, index, value, ptr, opt);

    const std::lock_guard<std::recursive_mutex> lock (velk::formats::lifecycleMutex());
    const auto result = forward (effect, opcode, index, value, ptr, opt);
    velk::formats::instanceClosed();
    return result;
}

/** The wrapper's one audio callback. */
std::atomic<Vst2::AEffectProcessProc> wrapperProcessReplacing { nullptr };

/** What an input without a buffer reads; the wrapper only ever reads input buffers. */
constexpr int silentFrames = 4096;
float silence[silentFrames] = {};

/** The most channels a missing input buffer is stood in for; the plug-ins have two. */
constexpr int maxChannels = 8;

template <typename Sample>
bool hasEveryInput (const Vst2::AEffect* effect, Sample* const* inputs) noexcept
{
    if (effect->numInputs == 0)
        return true;
    if (inputs == nullptr)
        return false;
    for (int i = 0; i < effect->numInputs; ++i)
        if (inputs[i] == nullptr)
            return false;
    return true;
}

/** Hands the block on as it came when every input has its buffer. Otherwise in slices of
    at most silentFrames, with the missing inputs reading silence; no allocation, no lock.
    Without an output array nothing is processed. */
void VSTCALLBACK processReplacing (Vst2::AEffect* effect, float** inputs, float** outputs, Vst2::VstInt32 frames)
{
    if (outputs == nullptr)
        return;

    const auto forward = wrapperProcessReplacing.load (std::memory_order_acquire);

    if (hasEveryInput (effect, inputs) || effect->numInputs > maxChannels || effect->numOutputs > maxChannels)
    {
        forward (effect, inputs, outputs, frames);
        return;
    }

    float* sliceInputs[maxChannels] {};
    float* sliceOutputs[maxChannels] {};
    Vst2::VstInt32 done = 0;

    do
    {
        const auto slice = std::min<Vst2::VstInt32> (silentFrames, std::max<Vst2::VstInt32> (0, frames - done));

        for (int i = 0; i < effect->numInputs; ++i)
            sliceInputs[i] = inputs != nullptr && inputs[i] != nullptr ? inputs[i] + done : silence;
        for (int o = 0; o < effect->numOutputs; ++o)
            sliceOutputs[o] = outputs[o] != nullptr ? outputs[o] + done : nullptr;

        forward (effect, sliceInputs, sliceOutputs, slice);
        done += slice;
    } while (done < frames);
}

/** The wrapper's double-precision callback, which it sets although the plug-ins do not
    declare double precision. */
std::atomic<Vst2::AEffectProcessDoubleProc> wrapperProcessDoubleReplacing { nullptr };

/** Hands the block on when it has an output array and every input its buffer; otherwise
    nothing is processed. */
void VSTCALLBACK processDoubleReplacing (Vst2::AEffect* effect, double** inputs, double** outputs, Vst2::VstInt32 frames)
{
    if (outputs == nullptr || ! hasEveryInput (effect, inputs))
        return;

    wrapperProcessDoubleReplacing.load (std::memory_order_acquire) (effect, inputs, outputs, frames);
}

Vst2::AEffect* createInstance (Vst2::audioMasterCallback host)
{
    const std::lock_guard<std::recursive_mutex> lock (velk::formats::lifecycleMutex());
    velk::formats::instanceOpened();

    auto* effect = velkJuceVstPluginMain (host);

    if (effect == nullptr)
    {
        velk::formats::instanceClosed();
        return nullptr;
    }

    // Every instance has the wrapper's one dispatcher and audio callbacks.
    wrapperDispatcher.store (effect->dispatcher, std::memory_order_release);
    effect->dispatcher = dispatcher;
    wrapperProcessReplacing.store (effect->processReplacing, std::memory_order_release);
    effect->processReplacing = processReplacing;

    if (effect->processDoubleReplacing != nullptr)
    {
        wrapperProcessDoubleReplacing.store (effect->processDoubleReplacing, std::memory_order_release);
        effect->processDoubleReplacing = processDoubleReplacing;
    }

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

#include "DispatchGuard.h"

#include "InstanceStates.h"
#include "common/SampleRate.h"

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffectx.h>
} // namespace Vst2

#include <algorithm>
#include <cmath>

namespace velk::vst2
{
namespace
{
/** The vendor-specific call hosts send for a HiDPI screen: index 'PreS', value 'AeCs'. */
constexpr Vst2::VstInt32 contentScaleIndex = ('P' << 24) | ('r' << 16) | ('e' << 8) | 'S';
constexpr Vst2::VstIntPtr contentScaleValue = ('A' << 24) | ('e' << 16) | ('C' << 8) | 's';

/** The most channels a VST 2.4 speaker arrangement describes. */
constexpr int mostArrangementChannels = 8;

bool isKnownArrangementType (Vst2::VstInt32 type) noexcept
{
    return type >= Vst2::kSpeakerArrEmpty && type <= Vst2::kSpeakerArr102;
}

/** Whether the arrangement is one the wrapper may see: no more channels than it holds. */
bool fitsAnArrangement (const Vst2::VstSpeakerArrangement* arrangement) noexcept
{
    return arrangement == nullptr
           || (arrangement->numChannels >= 0 && arrangement->numChannels <= mostArrangementChannels);
}

/** A two-channel arrangement of a user-defined or unknown type is a stereo pair to the
    plug-in, which then runs and reports stereo, not a layout of no kind. */
const Vst2::VstSpeakerArrangement* asRun (const Vst2::VstSpeakerArrangement* arrangement,
                                          Vst2::VstSpeakerArrangement& stereo) noexcept
{
    if (arrangement == nullptr || arrangement->numChannels != 2 || isKnownArrangementType (arrangement->type))
        return arrangement;
    stereo = *arrangement;
    stereo.type = Vst2::kSpeakerArrStereo;
    return &stereo;
}

Vst2::VstIntPtr setSpeakerArrangement (Vst2::AEffectDispatcherProc forward, Vst2::AEffect* effect, Vst2::VstInt32 index,
                                       Vst2::VstIntPtr value, void* ptr, float opt)
{
    const auto* input = reinterpret_cast<const Vst2::VstSpeakerArrangement*> (value);
    const auto* output = static_cast<const Vst2::VstSpeakerArrangement*> (ptr);
    if (! fitsAnArrangement (input) || ! fitsAnArrangement (output))
        return 0;

    Vst2::VstSpeakerArrangement stereoInput {}, stereoOutput {};
    input = asRun (input, stereoInput);
    output = asRun (output, stereoOutput);
    return forward (effect, Vst2::effSetSpeakerArrangement, index, reinterpret_cast<Vst2::VstIntPtr> (input),
                    const_cast<Vst2::VstSpeakerArrangement*> (output), opt);
}

Vst2::VstIntPtr setBlockSize (Vst2::AEffectDispatcherProc forward, Vst2::AEffect* effect, Vst2::VstInt32 index,
                              Vst2::VstIntPtr value, void* ptr, float opt)
{
    auto* state = instanceStates::find (effect);
    const int previous = state != nullptr ? state->declaredBlock.load (std::memory_order_relaxed) : defaultDeclaredBlock;
    const int declared = value <= 0 ? previous : (int) std::min<Vst2::VstIntPtr> (value, maxDeclaredBlock);

    if (state != nullptr)
    {
        // Lowered before the wrapper sees the new size: an audio call meanwhile slices to
        // what both the old and the new temporaries hold.
        if (declared < state->smallestSinceRestart.load (std::memory_order_relaxed))
            state->smallestSinceRestart.store (declared, std::memory_order_relaxed);
        state->declaredBlock.store (declared, std::memory_order_relaxed);
    }

    return forward (effect, Vst2::effSetBlockSize, index, declared, ptr, opt);
}

Vst2::VstIntPtr setMains (Vst2::AEffectDispatcherProc forward, Vst2::AEffect* effect, Vst2::VstInt32 index,
                          Vst2::VstIntPtr value, void* ptr, float opt)
{
    auto* state = instanceStates::find (effect);
    if (state == nullptr)
        return forward (effect, Vst2::effMainsChanged, index, value, ptr, opt);

    if (value == 0)
        state->suspended.store (true, std::memory_order_release);

    const auto result = forward (effect, Vst2::effMainsChanged, index, value, ptr, opt);

    // Either way the wrapper has dropped its temporary channels.
    state->smallestSinceRestart.store (state->declaredBlock.load (std::memory_order_relaxed), std::memory_order_relaxed);

    if (value != 0)
        state->suspended.store (false, std::memory_order_release);

    return result;
}
} // namespace

Vst2::VstIntPtr dispatchGuarded (Vst2::AEffectDispatcherProc forward, Vst2::AEffect* effect, Vst2::VstInt32 opcode,
                                 Vst2::VstInt32 index, Vst2::VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
        case Vst2::effSetSampleRate:
            // A rate the meters cannot use changes nothing, as prepareToPlay does with it.
            return isUsableSampleRate (opt) ? forward (effect, opcode, index, value, ptr, opt) : 0;

        case Vst2::effSetBlockSize:
            return setBlockSize (forward, effect, index, value, ptr, opt);

        case Vst2::effMainsChanged:
            return setMains (forward, effect, index, value, ptr, opt);

        case Vst2::effSetSpeakerArrangement:
            return setSpeakerArrangement (forward, effect, index, value, ptr, opt);

        case Vst2::effVendorSpecific:
            if (index == contentScaleIndex && value == contentScaleValue)
            {
                if (! std::isfinite (opt))
                    return 0;
                opt = std::clamp (opt, 1.0f, mostContentScale);
            }
            return forward (effect, opcode, index, value, ptr, opt);

        default:
            return forward (effect, opcode, index, value, ptr, opt);
    }
}
} // namespace velk::vst2

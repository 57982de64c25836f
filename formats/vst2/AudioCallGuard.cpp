/*
 * Wraps a VST2 process call so it reaches the plug-in only when the instance is known and not
 * suspended, and the channel and frame counts are in bounds. A call with every input present and a
 * block no longer than the instance's slice goes straight through. Any other call is cut into
 * slices, with missing inputs reading the shared silent buffer. The double path passes no silence,
 * so there a missing input drops the call.
 */
#include "AudioCallGuard.h"

#include <algorithm>

namespace velk::vst2
{
namespace
{
/** The most channels a call is sliced or given silence for; the plug-ins have two. */
constexpr int maxChannels = 8;

/** What an input without a buffer reads, a whole declared block long. The wrapper only reads
    input buffers when the plug-in has no more inputs than outputs. */
float silentFloats[maxDeclaredBlock] = {};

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

template <typename Sample, typename Forward>
void guard (Forward forward, Vst2::AEffect* effect, Sample** inputs, Sample** outputs, Vst2::VstInt32 frames,
            Sample* silence) noexcept
{
    // A refused call returns without touching the output buffers.
    if (outputs == nullptr || frames < 0 || frames > mostFramesInOneCall || forward == nullptr)
        return;

    const auto* state = instanceStates::find (effect);
    if (state == nullptr || state->suspended.load (std::memory_order_acquire))
        return;

    const int numInputs = effect->numInputs, numOutputs = effect->numOutputs;
    if (numInputs < 0 || numOutputs < 0 || numInputs > maxChannels || numOutputs > maxChannels)
        return;

    const bool complete = hasEveryInput (effect, inputs);
    // Missing inputs are allowed only when silence is given and inputs do not outnumber outputs.
    if (! complete && (silence == nullptr || numInputs > numOutputs))
        return;

    // A slice holds 1 to maxDeclaredBlock frames, the length of silentFloats, so no slice reads
    // past that buffer.
    const int slice = std::clamp (state->sliceFrames(), 1, maxDeclaredBlock);
    if (complete && frames <= slice)
    {
        forward (effect, inputs, outputs, frames);
        return;
    }

    Sample* sliceInputs[maxChannels] {};
    Sample* sliceOutputs[maxChannels] {};
    Vst2::VstInt32 done = 0;

    // For example, 1000 frames with a slice of 256 are forwarded as 256, 256, 256 and 232. A
    // zero-frame call with a missing input is still forwarded once, with length 0.
    do
    {
        const auto length = std::min<Vst2::VstInt32> (slice, frames - done);

        for (int i = 0; i < numInputs; ++i)
            sliceInputs[i] = inputs != nullptr && inputs[i] != nullptr ? inputs[i] + done : silence;
        for (int o = 0; o < numOutputs; ++o)
            sliceOutputs[o] = outputs[o] != nullptr ? outputs[o] + done : nullptr;

        forward (effect, sliceInputs, sliceOutputs, length);
        done += length;
    } while (done < frames);
}
} // namespace

void processGuarded (Vst2::AEffectProcessProc forward, Vst2::AEffect* effect, float** inputs, float** outputs,
                     Vst2::VstInt32 frames) noexcept
{
    guard (forward, effect, inputs, outputs, frames, silentFloats);
}

void processGuarded (Vst2::AEffectProcessDoubleProc forward, Vst2::AEffect* effect, double** inputs, double** outputs,
                     Vst2::VstInt32 frames) noexcept
{
    guard<double> (forward, effect, inputs, outputs, frames, nullptr);
}
} // namespace velk::vst2

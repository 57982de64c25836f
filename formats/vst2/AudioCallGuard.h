// The audio callbacks' one guard between the host and JUCE's VST wrapper.
//
// The wrapper copies a block's whole frame count into temporary channels of 2 x the block
// size declared when it made them (for an output the host gives no buffer for, or one buffer
// for several outputs), and follows every input pointer. Here a negative or absurd frame count
// processes nothing; a block longer than the declared size, or than any temporary the wrapper
// may hold, goes to the wrapper in slices of the declared size, each a block a host keeping
// the rules could have sent; an input without a buffer reads silence (float callback) or the
// block is refused (double callback, which the plug-ins do not declare). Nothing is allocated
// and no lock is taken.

#pragma once

#include "InstanceStates.h"

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffect.h>
} // namespace Vst2

namespace velk::vst2
{
/** The most frames one call may ask for; a longer block is taken as a broken count. */
constexpr Vst2::VstInt32 mostFramesInOneCall = 1 << 20;

void processGuarded (Vst2::AEffectProcessProc forward, Vst2::AEffect* effect, float** inputs, float** outputs,
                     Vst2::VstInt32 frames) noexcept;

void processGuarded (Vst2::AEffectProcessDoubleProc forward, Vst2::AEffect* effect, double** inputs, double** outputs,
                     Vst2::VstInt32 frames) noexcept;
} // namespace velk::vst2

// The dispatcher calls whose arguments JUCE's VST wrapper takes as they come, checked first:
// a sample rate the meters cannot use, a block size of 0 or below or beyond any sane size, a
// speaker arrangement of more channels than a VST 2.4 arrangement holds or of a type the
// wrapper would keep as a layout of no known kind, and a content scale no screen means. The
// entry point's per-instance state follows the declared block size and suspend/resume here.

#pragma once

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffect.h>
} // namespace Vst2

namespace velk::vst2
{
/** The content scale the editor is given at most; a screen means no more. */
constexpr float mostContentScale = 4.0f;

Vst2::VstIntPtr dispatchGuarded (Vst2::AEffectDispatcherProc forward, Vst2::AEffect* effect, Vst2::VstInt32 opcode,
                                 Vst2::VstInt32 index, Vst2::VstIntPtr value, void* ptr, float opt);
} // namespace velk::vst2

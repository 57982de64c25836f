// Forced into JUCE's sources on Windows. JUCE's JPEG loader includes libjpeg inside its own
// namespace and names that namespace's `boolean`; libjpeg's headers leave the type to
// windows.h once that is included, which declares it in the global namespace only.

#pragma once

#ifdef __cplusplus
namespace juce::jpeglibNamespace { typedef unsigned char boolean; }
#endif

// Included first into JUCE's VST wrapper only: its exported entry points take other names,
// so formats/vst2/VstEntry.cpp can export VSTPluginMain and main and call the wrapper's.

#pragma once

#define VSTPluginMain velkJuceVstPluginMain

// The wrapper's "main" is a function with the assembler name "main"; the label moves to a
// static inline copy that nothing calls, which is never emitted.
#define main_plugin(host) velkJuceUnusedMain (host); static inline Vst2::AEffect* velkJuceUnusedMainCopy (host)

// On Windows the wrapper marks its entry point dllexport: the mark is emptied, so the DLL
// exports ours only.
#ifdef _WIN32
 #define dllexport
#endif

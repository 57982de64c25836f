// VST 2.4 plug-in binary interface: core types, the AEffect descriptor and base opcodes.
//
// Written to be included inside a namespace (the JUCE wrapper uses `namespace Vst2 { }`),
// so this header includes nothing and uses only built-in types.

#ifndef VELK_VST2_AEFFECT_H
#define VELK_VST2_AEFFECT_H

// Integer types. int is 32 bits on every target we build; pointer-sized values follow the data model.
typedef char VstInt8;
typedef short VstInt16;
typedef int VstInt32;
typedef long long VstInt64;

#if defined(__LP64__) || defined(_WIN64) || defined(__x86_64__) || defined(__aarch64__)
 #define VST_64BIT_PLATFORM 1
 typedef long long VstIntPtr;
#else
 #define VST_64BIT_PLATFORM 0
 typedef int VstIntPtr;
#endif

#if defined(_WIN32)
 #define VSTCALLBACK __cdecl
#else
 #define VSTCALLBACK
#endif

#define VST_2_1_EXTENSIONS 1
#define VST_2_2_EXTENSIONS 1
#define VST_2_3_EXTENSIONS 1
#define VST_2_4_EXTENSIONS 1

// Interface version reported by effGetVstVersion / audioMasterVersion.
#define kVstVersion 2400

// Four-character code, first character in the most significant byte.
#define CCONST(a, b, c, d) \
    ((((VstInt32) (a)) << 24) | (((VstInt32) (b)) << 16) | (((VstInt32) (c)) << 8) | (((VstInt32) (d)) << 0))

// AEffect::magic: 'VstP'.
#define kEffectMagic CCONST ('V', 's', 't', 'P')

#if defined(_MSC_VER) || defined(__GNUC__)
 #pragma pack(push, 8)
#endif

struct AEffect;

// Host callback and plug-in entry points.
typedef VstIntPtr (VSTCALLBACK* audioMasterCallback) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                       VstIntPtr value, void* ptr, float opt);
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                         VstIntPtr value, void* ptr, float opt);
typedef void (VSTCALLBACK* AEffectProcessProc) (AEffect* effect, float** inputs, float** outputs,
                                                VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectProcessDoubleProc) (AEffect* effect, double** inputs, double** outputs,
                                                      VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectSetParameterProc) (AEffect* effect, VstInt32 index, float parameter);
typedef float (VSTCALLBACK* AEffectGetParameterProc) (AEffect* effect, VstInt32 index);

// Plug-in descriptor shared with the host. Field order and sizes are fixed by the ABI.
struct AEffect
{
    VstInt32 magic;                                 // kEffectMagic
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;                     // deprecated accumulating process
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;

    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;

    VstInt32 flags;                                 // VstAEffectFlags

    VstIntPtr resvd1;                               // reserved for the host, keep 0
    VstIntPtr resvd2;

    VstInt32 initialDelay;                          // latency in samples

    VstInt32 realQualities;                         // deprecated
    VstInt32 offQualities;                          // deprecated
    float ioRatio;                                  // deprecated

    void* object;                                   // plug-in's own instance
    void* user;                                     // free for the host

    VstInt32 uniqueID;
    VstInt32 version;

    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;

    char future[56];
};

// AEffect::flags bits.
enum VstAEffectFlags
{
    effFlagsHasEditor          = 1 << 0,
    effFlagsHasClip            = 1 << 1,   // deprecated
    effFlagsHasVu              = 1 << 2,   // deprecated
    effFlagsCanMono            = 1 << 3,   // deprecated
    effFlagsCanReplacing       = 1 << 4,
    effFlagsProgramChunks      = 1 << 5,
    effFlagsIsSynth            = 1 << 8,
    effFlagsNoSoundInStop      = 1 << 9,
    effFlagsExtIsAsync         = 1 << 10,  // deprecated
    effFlagsExtHasBuffer       = 1 << 11,  // deprecated
    effFlagsCanDoubleReplacing = 1 << 12
};

// Host-to-plug-in dispatcher opcodes, first block.
enum AEffectOpcodes
{
    effOpen = 0,
    effClose,               // 1
    effSetProgram,          // 2
    effGetProgram,          // 3
    effSetProgramName,      // 4
    effGetProgramName,      // 5
    effGetParamLabel,       // 6
    effGetParamDisplay,     // 7
    effGetParamName,        // 8
    effGetVu,               // 9, deprecated
    effSetSampleRate,       // 10
    effSetBlockSize,        // 11
    effMainsChanged,        // 12
    effEditGetRect,         // 13
    effEditOpen,            // 14
    effEditClose,           // 15
    effEditDraw,            // 16, deprecated
    effEditMouse,           // 17, deprecated
    effEditKey,             // 18, deprecated
    effEditIdle,            // 19
    effEditTop,             // 20, deprecated
    effEditSleep,           // 21, deprecated
    effIdentify,            // 22, deprecated
    effGetChunk,            // 23
    effSetChunk,            // 24
    effNumOpcodes
};

// Plug-in-to-host callback opcodes, first block.
enum AudioMasterOpcodes
{
    audioMasterAutomate = 0,
    audioMasterVersion,      // 1
    audioMasterCurrentId,    // 2
    audioMasterIdle,         // 3
    audioMasterPinConnected  // 4, deprecated
};

// String buffer sizes, including the terminating zero.
enum VstStringConstants
{
    kVstMaxProgNameLen   = 24,
    kVstMaxParamStrLen   = 8,
    kVstMaxVendorStrLen  = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32
};

// Editor rectangle in pixels.
struct ERect
{
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

#if defined(_MSC_VER) || defined(__GNUC__)
 #pragma pack(pop)
#endif

#endif // VELK_VST2_AEFFECT_H

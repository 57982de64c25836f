// VST 2.x extensions: events, timing, pins, speakers and the extended opcode sets.
//
// Included after aeffect.h, inside the same namespace; includes nothing itself.

#ifndef VELK_VST2_AEFFECTX_H
#define VELK_VST2_AEFFECTX_H

#ifndef VELK_VST2_AEFFECT_H
 #error "include aeffect.h first"
#endif

#if defined(_MSC_VER) || defined(__GNUC__)
 #pragma pack(push, 8)
#endif

// String buffer sizes, including the terminating zero.
enum Vstx2StringConstants
{
    // Each size counts the zero byte, so 64 bytes hold at most 63 characters and 8 bytes hold 7.
    // VstPinProperties, VstParameterProperties and VstSpeakerProperties size their arrays with
    // these values, so changing one changes those struct layouts.
    kVstMaxNameLen       = 64,
    kVstMaxLabelLen      = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen   = 100
};

//------------------------------------------------------------------------------
// Events

// Generic event header; concrete events share its first four fields.
struct VstEvent
{
    VstInt32 type;          // VstEventTypes
    VstInt32 byteSize;      // size of the concrete event
    VstInt32 deltaFrames;   // offset into the current block
    VstInt32 flags;
    // data pads the header to 32 bytes: four 4-byte fields plus 16. VstMidiEvent is also 32 bytes
    // (six VstInt32 plus eight chars) and starts with the same four fields, so the header can be
    // read through a VstMidiEvent pointer.
    char data[16];
};

// Values 2 to 5 are marked deprecated. Only kVstMidiType and kVstSysExType have concrete structs
// in this header, so the type field decides which of those two a VstEvent pointer is cast to.
enum VstEventTypes
{
    kVstMidiType      = 1,
    kVstAudioType     = 2,  // deprecated
    kVstVideoType     = 3,  // deprecated
    kVstParameterType = 4,  // deprecated
    kVstTriggerType   = 5,  // deprecated
    kVstSysExType     = 6
};

// Event list; `events` really holds numEvents pointers.
struct VstEvents
{
    VstInt32 numEvents;
    // reserved is pointer-sized. On 64-bit targets with 8-byte packing, numEvents is followed by 4
    // padding bytes and events starts at offset 16; on 32-bit targets it starts at offset 8.
    VstIntPtr reserved;
    // Only two pointers are declared. A list of 10 events needs sizeof (VstEvents) plus 8 more
    // pointers, (10 - 2) * sizeof (VstEvent*), in one allocation.
    VstEvent* events[2];
};

struct VstMidiEvent
{
    VstInt32 type;              // kVstMidiType
    VstInt32 byteSize;          // sizeof (VstMidiEvent)
    VstInt32 deltaFrames;
    VstInt32 flags;             // VstMidiEventFlags
    VstInt32 noteLength;        // in samples, 0 if unknown
    VstInt32 noteOffset;        // in samples from note start
    // For a three-byte message such as note-on, bytes 0 to 2 hold status, note number and
    // velocity. A shorter message leaves the bytes after it unused.
    char midiData[4];           // up to 3 bytes used, 4th is 0
    char detune;                // cents, -64..+63
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// Only bit 0 is named. Other bits of VstMidiEvent::flags have no meaning given here.
enum VstMidiEventFlags
{
    kVstMidiEventIsRealtime = 1 << 0
};

// Unlike VstMidiEvent, the payload is not inline: sysexDump points to dumpBytes bytes stored
// elsewhere. The resvd fields and the pointer are pointer-sized, so the struct is 48 bytes on
// 64-bit targets (20 bytes of ints, 4 of padding, three 8-byte fields) and 32 bytes on 32-bit
// targets.
struct VstMidiSysexEvent
{
    VstInt32 type;              // kVstSysExType
    VstInt32 byteSize;          // sizeof (VstMidiSysexEvent)
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

//------------------------------------------------------------------------------
// Timing

struct VstTimeInfo
{
    // samplePos and sampleRate have no validity bit. Each later field is meaningful only when the
    // flags bit named in its comment is set. timeSigDenominator shares kVstTimeSigValid with the
    // numerator, and cycleEndPos shares kVstCyclePosValid with cycleStartPos.
    double samplePos;           // always valid
    double sampleRate;          // always valid
    double nanoSeconds;         // kVstNanosValid
    double ppqPos;              // kVstPpqPosValid
    double tempo;               // kVstTempoValid
    double barStartPos;         // kVstBarsValid
    double cycleStartPos;       // kVstCyclePosValid
    double cycleEndPos;         // kVstCyclePosValid
    VstInt32 timeSigNumerator;  // kVstTimeSigValid
    VstInt32 timeSigDenominator;
    // An offset of 2 whole frames is stored as 160, because the unit is 1/80 of a frame.
    VstInt32 smpteOffset;       // kVstSmpteValid, in 1/80 frames
    VstInt32 smpteFrameRate;    // VstSmpteFrameRate
    VstInt32 samplesToNextClock; // kVstClockValid
    // flags mixes transport and automation state (bits 0 to 7) with validity bits (8 to 15). A
    // reader tests, for example, flags & kVstTempoValid before it trusts tempo.
    VstInt32 flags;             // VstTimeInfoFlags
};

// Bits 4 and 5 have no names. The validity bits run without a gap from 8 to 15, one for each
// optional group of VstTimeInfo fields.
enum VstTimeInfoFlags
{
    kVstTransportChanged     = 1,
    kVstTransportPlaying     = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording   = 1 << 3,
    kVstAutomationWriting    = 1 << 6,
    kVstAutomationReading    = 1 << 7,
    kVstNanosValid           = 1 << 8,
    kVstPpqPosValid          = 1 << 9,
    kVstTempoValid           = 1 << 10,
    kVstBarsValid            = 1 << 11,
    kVstCyclePosValid        = 1 << 12,
    kVstTimeSigValid         = 1 << 13,
    kVstSmpteValid           = 1 << 14,
    kVstClockValid           = 1 << 15
};

// Values 8 and 9 are skipped, so kVstSmpte239fps is 10. The set is not contiguous and cannot index
// a dense table of 12 entries.
enum VstSmpteFrameRate
{
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

//------------------------------------------------------------------------------
// Extended opcodes

// Plug-in-to-host callback opcodes, continuing AudioMasterOpcodes (5 is unused).
enum AudioMasterOpcodesX
{
    // Each later entry counts on implicitly from 6. Inserting or removing a name anywhere in this
    // list shifts every opcode after it, and that changes the numbers passed through
    // audioMasterCallback.
    audioMasterWantMidi = audioMasterPinConnected + 2,  // 6, deprecated
    audioMasterGetTime,                      // 7
    audioMasterProcessEvents,                // 8
    audioMasterSetTime,                      // 9, deprecated
    audioMasterTempoAt,                      // 10, deprecated
    audioMasterGetNumAutomatableParameters,  // 11, deprecated
    audioMasterGetParameterQuantization,     // 12, deprecated
    audioMasterIOChanged,                    // 13
    audioMasterNeedIdle,                     // 14, deprecated
    audioMasterSizeWindow,                   // 15
    audioMasterGetSampleRate,                // 16
    audioMasterGetBlockSize,                 // 17
    audioMasterGetInputLatency,              // 18
    audioMasterGetOutputLatency,             // 19
    audioMasterGetPreviousPlug,              // 20, deprecated
    audioMasterGetNextPlug,                  // 21, deprecated
    audioMasterWillReplaceOrAccumulate,      // 22, deprecated
    audioMasterGetCurrentProcessLevel,       // 23
    audioMasterGetAutomationState,           // 24
    audioMasterOfflineStart,                 // 25
    audioMasterOfflineRead,                  // 26
    audioMasterOfflineWrite,                 // 27
    audioMasterOfflineGetCurrentPass,        // 28
    audioMasterOfflineGetCurrentMetaPass,    // 29
    audioMasterSetOutputSampleRate,          // 30, deprecated
    audioMasterGetOutputSpeakerArrangement,  // 31, deprecated
    audioMasterGetVendorString,              // 32
    audioMasterGetProductString,             // 33
    audioMasterGetVendorVersion,             // 34
    audioMasterVendorSpecific,               // 35
    audioMasterSetIcon,                      // 36, deprecated
    audioMasterCanDo,                        // 37
    audioMasterGetLanguage,                  // 38
    audioMasterOpenWindow,                   // 39, deprecated
    audioMasterCloseWindow,                  // 40, deprecated
    audioMasterGetDirectory,                 // 41
    audioMasterUpdateDisplay,                // 42
    audioMasterBeginEdit,                    // 43
    audioMasterEndEdit,                      // 44
    audioMasterOpenFileSelector,             // 45
    audioMasterCloseFileSelector,            // 46
    audioMasterEditFile,                     // 47, deprecated
    audioMasterGetChunkFile,                 // 48, deprecated
    audioMasterGetInputSpeakerArrangement    // 49, deprecated
};

// Host-to-plug-in dispatcher opcodes, continuing AEffectOpcodes.
enum AEffectXOpcodes
{
    // Starting at effSetChunk + 1 ties this list to AEffectOpcodes and gives 25. As with the host
    // list, every later value depends on its position, so entries must stay in place even when
    // deprecated.
    effProcessEvents = effSetChunk + 1,  // 25
    effCanBeAutomated,                   // 26
    effString2Parameter,                 // 27
    effGetNumProgramCategories,          // 28, deprecated
    effGetProgramNameIndexed,            // 29
    effCopyProgram,                      // 30, deprecated
    effConnectInput,                     // 31, deprecated
    effConnectOutput,                    // 32, deprecated
    effGetInputProperties,               // 33
    effGetOutputProperties,              // 34
    effGetPlugCategory,                  // 35
    effGetCurrentPosition,               // 36, deprecated
    effGetDestinationBuffer,             // 37, deprecated
    effOfflineNotify,                    // 38
    effOfflinePrepare,                   // 39
    effOfflineRun,                       // 40
    effProcessVarIo,                     // 41
    effSetSpeakerArrangement,            // 42
    effSetBlockSizeAndSampleRate,        // 43, deprecated
    effSetBypass,                        // 44
    effGetEffectName,                    // 45
    effGetErrorText,                     // 46, deprecated
    effGetVendorString,                  // 47
    effGetProductString,                 // 48
    effGetVendorVersion,                 // 49
    effVendorSpecific,                   // 50
    effCanDo,                            // 51
    effGetTailSize,                      // 52
    effIdle,                             // 53, deprecated
    effGetIcon,                          // 54, deprecated
    effSetViewPosition,                  // 55, deprecated
    effGetParameterProperties,           // 56
    effKeysRequired,                     // 57, deprecated
    effGetVstVersion,                    // 58

    // 2.1
    effEditKeyDown,                      // 59
    effEditKeyUp,                        // 60
    effSetEditKnobMode,                  // 61
    effGetMidiProgramName,               // 62
    effGetCurrentMidiProgram,            // 63
    effGetMidiProgramCategory,           // 64
    effHasMidiProgramsChanged,           // 65
    effGetMidiKeyName,                   // 66
    effBeginSetProgram,                  // 67
    effEndSetProgram,                    // 68

    // 2.3
    effGetSpeakerArrangement,            // 69
    effShellGetNextPlugin,               // 70
    effStartProcess,                     // 71
    effStopProcess,                      // 72
    effSetTotalSampleToProcess,          // 73
    effSetPanLaw,                        // 74
    effBeginLoadBank,                    // 75
    effBeginLoadProgram,                 // 76

    // 2.4
    effSetProcessPrecision,              // 77
    effGetNumMidiInputChannels,          // 78
    effGetNumMidiOutputChannels          // 79
};

//------------------------------------------------------------------------------
// Host and plug-in properties

enum VstProcessPrecision
{
    // The value 1 selects the 64-bit path, which matches processDoubleReplacing in AEffect and the
    // effFlagsCanDoubleReplacing flag.
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64
};

// Answers to audioMasterGetCurrentProcessLevel.
enum VstProcessLevels
{
    // Unknown is 0, so a callback that returns 0 for audioMasterGetCurrentProcessLevel reads as an
    // unknown level.
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser,
    kVstProcessLevelRealtime,
    kVstProcessLevelPrefetch,
    kVstProcessLevelOffline
};

// Answers to audioMasterGetAutomationState.
enum VstAutomationStates
{
    // Unsupported is 0, so a zero reply to audioMasterGetAutomationState reads as no automation
    // support.
    kVstAutomationUnsupported = 0,
    kVstAutomationOff,
    kVstAutomationRead,
    kVstAutomationWrite,
    kVstAutomationReadWrite
};

// Answers to effGetPlugCategory.
enum VstPlugCategory
{
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
    // kPlugCategMaxCount is 12, one past kPlugCategGenerator at 11. It can serve as the upper
    // bound when checking an effGetPlugCategory reply.
    kPlugCategMaxCount
};

// Filled in for effGetInputProperties / effGetOutputProperties.
struct VstPinProperties
{
    // label copies may hold at most 63 characters and shortLabel at most 7, because both sizes
    // include the zero byte.
    char label[kVstMaxLabelLen];
    VstInt32 flags;                         // VstPinPropertiesFlags
    VstInt32 arrangementType;               // VstSpeakerArrangementType
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

enum VstPinPropertiesFlags
{
    kVstPinIsActive   = 1 << 0,
    kVstPinIsStereo   = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

// Filled in for effGetParameterProperties.
struct VstParameterProperties
{
    // The three float steps belong with kVstParameterUsesFloatStep. minInteger and maxInteger
    // belong with kVstParameterUsesIntegerMinMax, and the two integer steps with
    // kVstParameterUsesIntStep. Each group is read only when its bit is set in flags.
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];
    VstInt32 flags;                         // VstParameterFlags
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    // displayIndex goes with kVstParameterSupportsDisplayIndex. category, numParametersInCategory
    // and categoryLabel go with kVstParameterSupportsDisplayCategory.
    VstInt16 displayIndex;
    VstInt16 category;                      // 1-based, 0 means none
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[kVstMaxCategLabelLen];
    char future[16];
};

enum VstParameterFlags
{
    kVstParameterIsSwitch                = 1 << 0,
    kVstParameterUsesIntegerMinMax       = 1 << 1,
    kVstParameterUsesFloatStep           = 1 << 2,
    kVstParameterUsesIntStep             = 1 << 3,
    kVstParameterSupportsDisplayIndex    = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp                 = 1 << 6
};

//------------------------------------------------------------------------------
// Speakers

struct VstSpeakerProperties
{
    float azimuth;          // radians, -pi..pi
    float elevation;        // radians, -pi/2..pi/2
    float radius;           // metres
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type;          // VstSpeakerType
    char future[28];
};

// Variable length: `speakers` really holds numChannels entries.
struct VstSpeakerArrangement
{
    // type holds a VstSpeakerArrangementType value, so it can be negative for the empty or
    // user-defined cases.
    VstInt32 type;          // VstSpeakerArrangementType
    VstInt32 numChannels;
    // Only 8 entries are declared. An arrangement with 12 channels needs room for 4 more
    // VstSpeakerProperties after the struct.
    VstSpeakerProperties speakers[8];
};

enum VstSpeakerType
{
    // Setting the undefined value to 0x7fffffff keeps it far from the counted speaker values 0 to
    // 19.
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM = 0,
    kSpeakerL,      // 1
    kSpeakerR,      // 2
    kSpeakerC,      // 3
    kSpeakerLfe,    // 4
    kSpeakerLs,     // 5
    kSpeakerRs,     // 6
    kSpeakerLc,     // 7
    kSpeakerRc,     // 8
    kSpeakerS,      // 9
    // kSpeakerS and kSpeakerCs are two names for 9. The next enumerator continues from 9, so
    // kSpeakerSl is 10, not 11.
    kSpeakerCs = kSpeakerS,
    kSpeakerSl,     // 10
    kSpeakerSr,     // 11
    kSpeakerTm,     // 12
    kSpeakerTfl,    // 13
    kSpeakerTfc,    // 14
    kSpeakerTfr,    // 15
    kSpeakerTrl,    // 16
    kSpeakerTrc,    // 17
    kSpeakerTrr,    // 18
    kSpeakerLfe2    // 19
};

enum VstSpeakerArrangementType
{
    // The negative values mark the empty and user-defined cases. The counted arrangements start at
    // kSpeakerArrMono = 0, so kNumSpeakerArr (29, one past kSpeakerArr102 = 28) is their count.
    kSpeakerArrUserDefined     = -2,
    kSpeakerArrEmpty           = -1,
    kSpeakerArrMono            = 0,
    kSpeakerArrStereo,          // 1
    kSpeakerArrStereoSurround,  // 2
    kSpeakerArrStereoCenter,    // 3
    kSpeakerArrStereoSide,      // 4
    kSpeakerArrStereoCLfe,      // 5
    kSpeakerArr30Cine,          // 6
    kSpeakerArr30Music,         // 7
    kSpeakerArr31Cine,          // 8
    kSpeakerArr31Music,         // 9
    kSpeakerArr40Cine,          // 10
    kSpeakerArr40Music,         // 11
    kSpeakerArr41Cine,          // 12
    kSpeakerArr41Music,         // 13
    kSpeakerArr50,              // 14
    kSpeakerArr51,              // 15
    kSpeakerArr60Cine,          // 16
    kSpeakerArr60Music,         // 17
    kSpeakerArr61Cine,          // 18
    kSpeakerArr61Music,         // 19
    kSpeakerArr70Cine,          // 20
    kSpeakerArr70Music,         // 21
    kSpeakerArr71Cine,          // 22
    kSpeakerArr71Music,         // 23
    kSpeakerArr80Cine,          // 24
    kSpeakerArr80Music,         // 25
    kSpeakerArr81Cine,          // 26
    kSpeakerArr81Music,         // 27
    kSpeakerArr102,             // 28
    kNumSpeakerArr
};

#if defined(_MSC_VER) || defined(__GNUC__)
 #pragma pack(pop)
#endif

#endif // VELK_VST2_AEFFECTX_H

// Checks our VST 2.4 interface headers against the binary layout and numbering that hosts use.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

// JUCE declares a global AEffect; the headers must still give the callbacks Vst2::AEffect.
struct AEffect;

namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
}

namespace
{

using namespace Vst2;

// True when pointers are 8 bytes. The tests whose expected offsets assume 8-byte pointers skip
// otherwise, while tests with only fixed-width fields run on every platform.
constexpr bool is64Bit = sizeof (void*) == 8;

// One row of a layout check: a label for the failure message, the size or offset the compiler
// gives, and the value that hosts expect.
struct Layout
{
    const char* name;
    std::size_t actual;
    std::size_t expected;
};

// #type and #field turn the arguments into strings and adjacent literals join. So VELK_OFFSET
// (ERect, left, 2) is labelled "ERect::left" and compares offsetof (ERect, left) with 2.
#define VELK_OFFSET(type, field, off) Layout { #type "::" #field, offsetof (type, field), off }
// Labels a size row as "sizeof" followed by the type, for example "sizeof ERect".
#define VELK_SIZE(type, size)         Layout { "sizeof " #type, sizeof (type), size }

// EXPECT_EQ is non-fatal, so every row is checked and each failing row reports its own label,
// instead of the first failure stopping the test.
void expectLayout (const std::vector<Layout>& rows)
{
    for (const auto& row : rows)
        EXPECT_EQ (row.actual, row.expected) << row.name;
}

// One row of a numbering check. long long holds every value in these tables with its sign, from
// kSpeakerArrUserDefined at -2 up to kSpeakerUndefined at 0x7fffffff.
struct Value
{
    const char* name;
    long long actual;
    long long expected;
};

// The single argument serves both as the label and as the expression cast to long long, so each
// enumerator or macro is named by its own spelling.
#define VELK_VALUE(name, expected) Value { #name, (long long) (name), expected }

// Same row-by-row, non-fatal checking as expectLayout, applied to numbering rows.
void expectValues (const std::vector<Value>& rows)
{
    for (const auto& row : rows)
        EXPECT_EQ (row.actual, row.expected) << row.name;
}

//==============================================================================
TEST (Vst2Types, IntegerWidthsAndSignedness)
{
    // Fixed widths of 1, 2, 4 and 8 bytes, plus a pointer-sized integer whatever the platform.
    EXPECT_EQ (sizeof (VstInt8), 1u);
    EXPECT_EQ (sizeof (VstInt16), 2u);
    EXPECT_EQ (sizeof (VstInt32), 4u);
    EXPECT_EQ (sizeof (VstInt64), 8u);
    EXPECT_EQ (sizeof (VstIntPtr), sizeof (void*));

    // The 16-bit, 32-bit, 64-bit and pointer-sized integers must be signed; VstInt8 is checked
    // only for its width.
    EXPECT_TRUE (std::is_signed<VstInt16>::value);
    EXPECT_TRUE (std::is_signed<VstInt32>::value);
    EXPECT_TRUE (std::is_signed<VstInt64>::value);
    EXPECT_TRUE (std::is_signed<VstIntPtr>::value);
}

TEST (Vst2Types, PointerSizedIntMatchesJuce)
{
    // The wrapper's callbacks return juce::pointer_sized_int (long long on 64-bit) and are
    // stored without a cast, so the types have to be identical, not just the same width.
    if (! is64Bit)
        GTEST_SKIP() << "64-bit layout only";

    EXPECT_TRUE ((std::is_same<VstIntPtr, long long>::value));
    EXPECT_TRUE ((std::is_same<VstInt32, int>::value));
}

TEST (Vst2Types, CallbackSignaturesUseNamespacedEffect)
{
    using Dispatch = VstIntPtr (*) (Vst2::AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float);

    // audioMasterCallback and AEffectDispatcherProc both match the same alias, so the host
    // callback and the effect dispatcher have one identical function type.
    EXPECT_TRUE ((std::is_same<audioMasterCallback, Dispatch>::value));
    EXPECT_TRUE ((std::is_same<AEffectDispatcherProc, Dispatch>::value));
    // The float and double process callbacks differ only in sample type, float** or double**, and
    // both take the block length as VstInt32.
    EXPECT_TRUE ((std::is_same<AEffectProcessProc, void (*) (Vst2::AEffect*, float**, float**, VstInt32)>::value));
    EXPECT_TRUE ((std::is_same<AEffectProcessDoubleProc, void (*) (Vst2::AEffect*, double**, double**, VstInt32)>::value));
    EXPECT_TRUE ((std::is_same<AEffectSetParameterProc, void (*) (Vst2::AEffect*, VstInt32, float)>::value));
    EXPECT_TRUE ((std::is_same<AEffectGetParameterProc, float (*) (Vst2::AEffect*, VstInt32)>::value));
    // The global AEffect forward-declared above and Vst2::AEffect stay distinct types. This shows
    // that the headers were read inside namespace Vst2.
    EXPECT_FALSE ((std::is_same<Vst2::AEffect, ::AEffect>::value));
}

//==============================================================================
TEST (Vst2Constants, VersionAndMagic)
{
    // kVstVersion is 2400, and the magic is compared as one whole 32-bit value.
    EXPECT_EQ (kVstVersion, 2400);
    EXPECT_EQ (kEffectMagic, 0x56737450);

    // First character lands in the most significant byte.
    EXPECT_EQ (CCONST ('a', 'b', 'c', 'd'), 0x61626364);
    // Together with the check above, this fixes the byte order: the last character lands in the
    // least significant byte, so (0, 0, 0, 1) is 1.
    EXPECT_EQ (CCONST (0, 0, 0, 1), 1);
}

TEST (Vst2Constants, StringLengths)
{
    // These limits match the gaps in the property structs below. For example, VstPinProperties has
    // label at 0 and flags at 64, a gap of kVstMaxLabelLen, and shortLabel at 72 before future at
    // 80, a gap of kVstMaxShortLabelLen.
    expectValues ({
        VELK_VALUE (kVstMaxProgNameLen,   24),
        VELK_VALUE (kVstMaxParamStrLen,   8),
        VELK_VALUE (kVstMaxVendorStrLen,  64),
        VELK_VALUE (kVstMaxProductStrLen, 64),
        VELK_VALUE (kVstMaxEffectNameLen, 32),
        VELK_VALUE (kVstMaxNameLen,       64),
        VELK_VALUE (kVstMaxLabelLen,      64),
        VELK_VALUE (kVstMaxShortLabelLen, 8),
        VELK_VALUE (kVstMaxCategLabelLen, 24),
        VELK_VALUE (kVstMaxFileNameLen,   100),
    });
}

//==============================================================================
TEST (Vst2Layout, StructSizes)
{
    // Several of these structs hold pointers or pointer-sized members, so the whole table skips on
    // platforms that are not 64-bit.
    if (! is64Bit)
        GTEST_SKIP() << "64-bit layout only";

    // Each size ties to the offsets checked below. AEffect's future starts at 136 and is 56 bytes,
    // giving 192. VstSpeakerArrangement is an 8-byte header plus 8 speakers of 112 bytes, giving
    // 904. VstTimeInfo's last field starts at 84, giving 88. The futures at 80 and 136 leave 48
    // bytes of 128 and 16 bytes of 152 for the pin and parameter properties.
    expectLayout ({
        VELK_SIZE (Vst2::AEffect,                192),
        VELK_SIZE (ERect,                  8),
        VELK_SIZE (VstEvent,               32),
        VELK_SIZE (VstEvents,              32),
        VELK_SIZE (VstMidiEvent,           32),
        VELK_SIZE (VstMidiSysexEvent,      48),
        VELK_SIZE (VstTimeInfo,            88),
        VELK_SIZE (VstPinProperties,       128),
        VELK_SIZE (VstParameterProperties, 152),
        VELK_SIZE (VstSpeakerProperties,   112),
        VELK_SIZE (VstSpeakerArrangement,  904),
    });
}

TEST (Vst2Layout, AEffectFields)
{
    if (! is64Bit)
        GTEST_SKIP() << "64-bit layout only";

    // The four callback pointers sit 8 apart from 8 to 40. The four counts and flags sit 4 apart
    // from 40 to 60, and resvd1 starts at 64, the next 8-byte boundary. initialDelay through
    // ioRatio fill 80 to 96, object and user are 8 apart, and uniqueID and version end at 120,
    // where processReplacing begins.
    expectLayout ({
        VELK_OFFSET (Vst2::AEffect, magic,                  0),
        VELK_OFFSET (Vst2::AEffect, dispatcher,             8),
        VELK_OFFSET (Vst2::AEffect, process,                16),
        VELK_OFFSET (Vst2::AEffect, setParameter,           24),
        VELK_OFFSET (Vst2::AEffect, getParameter,           32),
        VELK_OFFSET (Vst2::AEffect, numPrograms,            40),
        VELK_OFFSET (Vst2::AEffect, numParams,              44),
        VELK_OFFSET (Vst2::AEffect, numInputs,              48),
        VELK_OFFSET (Vst2::AEffect, numOutputs,             52),
        VELK_OFFSET (Vst2::AEffect, flags,                  56),
        VELK_OFFSET (Vst2::AEffect, resvd1,                 64),
        VELK_OFFSET (Vst2::AEffect, resvd2,                 72),
        VELK_OFFSET (Vst2::AEffect, initialDelay,           80),
        VELK_OFFSET (Vst2::AEffect, realQualities,          84),
        VELK_OFFSET (Vst2::AEffect, offQualities,           88),
        VELK_OFFSET (Vst2::AEffect, ioRatio,                92),
        VELK_OFFSET (Vst2::AEffect, object,                 96),
        VELK_OFFSET (Vst2::AEffect, user,                   104),
        VELK_OFFSET (Vst2::AEffect, uniqueID,               112),
        VELK_OFFSET (Vst2::AEffect, version,                116),
        VELK_OFFSET (Vst2::AEffect, processReplacing,       120),
        VELK_OFFSET (Vst2::AEffect, processDoubleReplacing, 128),
        VELK_OFFSET (Vst2::AEffect, future,                 136),
    });

    // 56 bytes starting at offset 136 end the struct at 192, the size that StructSizes expects.
    EXPECT_EQ (sizeof (Vst2::AEffect::future), 56u);
}

TEST (Vst2Layout, EditorRect)
{
    // ERect's four fields sit 2 apart, making the 8 bytes that StructSizes expects. With no
    // pointers in it, this layout is checked on every platform.
    expectLayout ({
        VELK_OFFSET (ERect, top,    0),
        VELK_OFFSET (ERect, left,   2),
        VELK_OFFSET (ERect, bottom, 4),
        VELK_OFFSET (ERect, right,  6),
    });
}

TEST (Vst2Layout, EventFields)
{
    if (! is64Bit)
        GTEST_SKIP() << "64-bit layout only";

    // VstEvents puts its event array at 16, after numEvents and a pointer-sized reserved field at
    // 8. Each concrete event's own fields start at 16, right after the 16-byte generic header. The
    // MIDI event's single-byte fields at 28 to 31 end it at 32, and the sysex event's last 8-byte
    // field at 40 ends it at 48.
    expectLayout ({
        VELK_OFFSET (VstEvents, numEvents, 0),
        VELK_OFFSET (VstEvents, reserved,  8),
        VELK_OFFSET (VstEvents, events,    16),

        VELK_OFFSET (VstEvent, data, 16),

        VELK_OFFSET (VstMidiEvent, noteLength,      16),
        VELK_OFFSET (VstMidiEvent, noteOffset,      20),
        VELK_OFFSET (VstMidiEvent, midiData,        24),
        VELK_OFFSET (VstMidiEvent, detune,          28),
        VELK_OFFSET (VstMidiEvent, noteOffVelocity, 29),
        VELK_OFFSET (VstMidiEvent, reserved1,       30),
        VELK_OFFSET (VstMidiEvent, reserved2,       31),

        VELK_OFFSET (VstMidiSysexEvent, dumpBytes, 16),
        VELK_OFFSET (VstMidiSysexEvent, resvd1,    24),
        VELK_OFFSET (VstMidiSysexEvent, sysexDump, 32),
        VELK_OFFSET (VstMidiSysexEvent, resvd2,    40),
    });
}

TEST (Vst2Layout, EventsShareTheGenericHeader)
{
    // Hosts read type, size and frame offset through VstEvent* whatever the concrete event.
    expectLayout ({
        VELK_OFFSET (VstEvent, type,        0),
        VELK_OFFSET (VstEvent, byteSize,    4),
        VELK_OFFSET (VstEvent, deltaFrames, 8),
        VELK_OFFSET (VstEvent, flags,       12),

        VELK_OFFSET (VstMidiEvent, type,        offsetof (VstEvent, type)),
        VELK_OFFSET (VstMidiEvent, byteSize,    offsetof (VstEvent, byteSize)),
        VELK_OFFSET (VstMidiEvent, deltaFrames, offsetof (VstEvent, deltaFrames)),
        VELK_OFFSET (VstMidiEvent, flags,       offsetof (VstEvent, flags)),

        VELK_OFFSET (VstMidiSysexEvent, type,        offsetof (VstEvent, type)),
        VELK_OFFSET (VstMidiSysexEvent, byteSize,    offsetof (VstEvent, byteSize)),
        VELK_OFFSET (VstMidiSysexEvent, deltaFrames, offsetof (VstEvent, deltaFrames)),
        VELK_OFFSET (VstMidiSysexEvent, flags,       offsetof (VstEvent, flags)),
    });

    // A MIDI event fills exactly the generic event's 32 bytes. Its 4-byte midiData at 24 ends
    // where detune begins, at 28.
    EXPECT_EQ (sizeof (VstMidiEvent), sizeof (VstEvent));
    EXPECT_EQ (sizeof (VstMidiEvent::midiData), 4u);
}

TEST (Vst2Layout, TimeInfoFields)
{
    // Eight 8-byte fields run from 0 to 56, then six 4-byte fields from 64 to 84. None of them are
    // pointers, so there is no 64-bit skip.
    expectLayout ({
        VELK_OFFSET (VstTimeInfo, samplePos,          0),
        VELK_OFFSET (VstTimeInfo, sampleRate,         8),
        VELK_OFFSET (VstTimeInfo, nanoSeconds,        16),
        VELK_OFFSET (VstTimeInfo, ppqPos,             24),
        VELK_OFFSET (VstTimeInfo, tempo,              32),
        VELK_OFFSET (VstTimeInfo, barStartPos,        40),
        VELK_OFFSET (VstTimeInfo, cycleStartPos,      48),
        VELK_OFFSET (VstTimeInfo, cycleEndPos,        56),
        VELK_OFFSET (VstTimeInfo, timeSigNumerator,   64),
        VELK_OFFSET (VstTimeInfo, timeSigDenominator, 68),
        VELK_OFFSET (VstTimeInfo, smpteOffset,        72),
        VELK_OFFSET (VstTimeInfo, smpteFrameRate,     76),
        VELK_OFFSET (VstTimeInfo, samplesToNextClock, 80),
        VELK_OFFSET (VstTimeInfo, flags,              84),
    });
}

TEST (Vst2Layout, PinAndParameterProperties)
{
    // The 64-byte labels, at 0 in VstPinProperties and at 12 in VstParameterProperties, push the
    // next field to 64 and 76. The parameter's shortLabel spans 96 to 104, and its categoryLabel
    // spans 112 to 136, the 24 bytes of kVstMaxCategLabelLen.
    expectLayout ({
        VELK_OFFSET (VstPinProperties, label,           0),
        VELK_OFFSET (VstPinProperties, flags,           64),
        VELK_OFFSET (VstPinProperties, arrangementType, 68),
        VELK_OFFSET (VstPinProperties, shortLabel,      72),
        VELK_OFFSET (VstPinProperties, future,          80),

        VELK_OFFSET (VstParameterProperties, stepFloat,               0),
        VELK_OFFSET (VstParameterProperties, smallStepFloat,          4),
        VELK_OFFSET (VstParameterProperties, largeStepFloat,          8),
        VELK_OFFSET (VstParameterProperties, label,                   12),
        VELK_OFFSET (VstParameterProperties, flags,                   76),
        VELK_OFFSET (VstParameterProperties, minInteger,              80),
        VELK_OFFSET (VstParameterProperties, maxInteger,              84),
        VELK_OFFSET (VstParameterProperties, stepInteger,             88),
        VELK_OFFSET (VstParameterProperties, largeStepInteger,        92),
        VELK_OFFSET (VstParameterProperties, shortLabel,              96),
        VELK_OFFSET (VstParameterProperties, displayIndex,            104),
        VELK_OFFSET (VstParameterProperties, category,                106),
        VELK_OFFSET (VstParameterProperties, numParametersInCategory, 108),
        VELK_OFFSET (VstParameterProperties, reserved,                110),
        VELK_OFFSET (VstParameterProperties, categoryLabel,           112),
        VELK_OFFSET (VstParameterProperties, future,                  136),
    });
}

TEST (Vst2Layout, SpeakerFields)
{
    // name runs from 16 to 80, the 64 bytes of kVstMaxNameLen. The speaker array starts at 8,
    // after the arrangement's type and channel count.
    expectLayout ({
        VELK_OFFSET (VstSpeakerProperties, azimuth,   0),
        VELK_OFFSET (VstSpeakerProperties, elevation, 4),
        VELK_OFFSET (VstSpeakerProperties, radius,    8),
        VELK_OFFSET (VstSpeakerProperties, reserved,  12),
        VELK_OFFSET (VstSpeakerProperties, name,      16),
        VELK_OFFSET (VstSpeakerProperties, type,      80),
        VELK_OFFSET (VstSpeakerProperties, future,    84),

        VELK_OFFSET (VstSpeakerArrangement, type,        0),
        VELK_OFFSET (VstSpeakerArrangement, numChannels, 4),
        VELK_OFFSET (VstSpeakerArrangement, speakers,    8),
    });

    // The array holds 8 speakers, which at 112 bytes each plus the 8-byte header makes the 904
    // bytes that StructSizes expects.
    EXPECT_EQ (sizeof (VstSpeakerArrangement::speakers) / sizeof (VstSpeakerProperties), 8u);
}

//==============================================================================
TEST (Vst2Opcodes, EffectDispatcher)
{
    // Opcode numbers that the dispatcher receives. Values such as 9, 16 to 18, 20, 21 and 28 are
    // not listed, so only the listed numbers are pinned.
    expectValues ({
        VELK_VALUE (effOpen,                     0),
        VELK_VALUE (effClose,                    1),
        VELK_VALUE (effSetProgram,               2),
        VELK_VALUE (effGetProgram,               3),
        VELK_VALUE (effSetProgramName,           4),
        VELK_VALUE (effGetProgramName,           5),
        VELK_VALUE (effGetParamLabel,            6),
        VELK_VALUE (effGetParamDisplay,          7),
        VELK_VALUE (effGetParamName,             8),
        VELK_VALUE (effSetSampleRate,            10),
        VELK_VALUE (effSetBlockSize,             11),
        VELK_VALUE (effMainsChanged,             12),
        VELK_VALUE (effEditGetRect,              13),
        VELK_VALUE (effEditOpen,                 14),
        VELK_VALUE (effEditClose,                15),
        VELK_VALUE (effEditIdle,                 19),
        VELK_VALUE (effIdentify,                 22),
        VELK_VALUE (effGetChunk,                 23),
        VELK_VALUE (effSetChunk,                 24),
        VELK_VALUE (effProcessEvents,            25),
        VELK_VALUE (effCanBeAutomated,           26),
        VELK_VALUE (effString2Parameter,         27),
        VELK_VALUE (effGetProgramNameIndexed,    29),
        VELK_VALUE (effGetInputProperties,       33),
        VELK_VALUE (effGetOutputProperties,      34),
        VELK_VALUE (effGetPlugCategory,          35),
        VELK_VALUE (effSetSpeakerArrangement,    42),
        VELK_VALUE (effSetBypass,                44),
        VELK_VALUE (effGetEffectName,            45),
        VELK_VALUE (effGetVendorString,          47),
        VELK_VALUE (effGetProductString,         48),
        VELK_VALUE (effGetVendorVersion,         49),
        VELK_VALUE (effVendorSpecific,           50),
        VELK_VALUE (effCanDo,                    51),
        VELK_VALUE (effGetTailSize,              52),
        VELK_VALUE (effGetParameterProperties,   56),
        VELK_VALUE (effKeysRequired,             57),
        VELK_VALUE (effGetVstVersion,            58),
        VELK_VALUE (effEditKeyDown,              59),
        VELK_VALUE (effEditKeyUp,                60),
        VELK_VALUE (effGetCurrentMidiProgram,    63),
        VELK_VALUE (effBeginSetProgram,          67),
        VELK_VALUE (effEndSetProgram,            68),
        VELK_VALUE (effGetSpeakerArrangement,    69),
        VELK_VALUE (effShellGetNextPlugin,       70),
        VELK_VALUE (effStartProcess,             71),
        VELK_VALUE (effStopProcess,              72),
        VELK_VALUE (effSetTotalSampleToProcess,  73),
        VELK_VALUE (effSetPanLaw,                74),
        VELK_VALUE (effBeginLoadBank,            75),
        VELK_VALUE (effBeginLoadProgram,         76),
        VELK_VALUE (effSetProcessPrecision,      77),
        VELK_VALUE (effGetNumMidiInputChannels,  78),
        VELK_VALUE (effGetNumMidiOutputChannels, 79),
    });
}

TEST (Vst2Opcodes, HostCallback)
{
    // Opcodes sent to the host callback. The list skips 4, 5 and 9 to 12, among others, and only
    // the listed values are checked.
    expectValues ({
        VELK_VALUE (audioMasterAutomate,               0),
        VELK_VALUE (audioMasterVersion,                1),
        VELK_VALUE (audioMasterCurrentId,              2),
        VELK_VALUE (audioMasterIdle,                   3),
        VELK_VALUE (audioMasterWantMidi,               6),
        VELK_VALUE (audioMasterGetTime,                7),
        VELK_VALUE (audioMasterProcessEvents,          8),
        VELK_VALUE (audioMasterIOChanged,              13),
        VELK_VALUE (audioMasterSizeWindow,             15),
        VELK_VALUE (audioMasterGetSampleRate,          16),
        VELK_VALUE (audioMasterGetBlockSize,           17),
        VELK_VALUE (audioMasterGetInputLatency,        18),
        VELK_VALUE (audioMasterGetOutputLatency,       19),
        VELK_VALUE (audioMasterGetCurrentProcessLevel, 23),
        VELK_VALUE (audioMasterGetAutomationState,     24),
        VELK_VALUE (audioMasterGetVendorString,        32),
        VELK_VALUE (audioMasterGetProductString,       33),
        VELK_VALUE (audioMasterGetVendorVersion,       34),
        VELK_VALUE (audioMasterVendorSpecific,         35),
        VELK_VALUE (audioMasterCanDo,                  37),
        VELK_VALUE (audioMasterGetLanguage,            38),
        VELK_VALUE (audioMasterGetDirectory,           41),
        VELK_VALUE (audioMasterUpdateDisplay,          42),
        VELK_VALUE (audioMasterBeginEdit,              43),
        VELK_VALUE (audioMasterEndEdit,                44),
        VELK_VALUE (audioMasterOpenFileSelector,       45),
        VELK_VALUE (audioMasterCloseFileSelector,      46),
    });
}

//==============================================================================
TEST (Vst2Flags, EffectFlags)
{
    // Each flag is a distinct single bit, so the flags can be combined in AEffect's flags field
    // without overlapping.
    expectValues ({
        VELK_VALUE (effFlagsHasEditor,          0x0001),
        VELK_VALUE (effFlagsCanReplacing,       0x0010),
        VELK_VALUE (effFlagsProgramChunks,      0x0020),
        VELK_VALUE (effFlagsIsSynth,            0x0100),
        VELK_VALUE (effFlagsNoSoundInStop,      0x0200),
        VELK_VALUE (effFlagsCanDoubleReplacing, 0x1000),
    });
}

TEST (Vst2Flags, TimeInfoFlags)
{
    // Single bits from 0x0001 to 0x8000, with 0x0010 and 0x0020 not listed.
    expectValues ({
        VELK_VALUE (kVstTransportChanged,     0x0001),
        VELK_VALUE (kVstTransportPlaying,     0x0002),
        VELK_VALUE (kVstTransportCycleActive, 0x0004),
        VELK_VALUE (kVstTransportRecording,   0x0008),
        VELK_VALUE (kVstAutomationWriting,    0x0040),
        VELK_VALUE (kVstAutomationReading,    0x0080),
        VELK_VALUE (kVstNanosValid,           0x0100),
        VELK_VALUE (kVstPpqPosValid,          0x0200),
        VELK_VALUE (kVstTempoValid,           0x0400),
        VELK_VALUE (kVstBarsValid,            0x0800),
        VELK_VALUE (kVstCyclePosValid,        0x1000),
        VELK_VALUE (kVstTimeSigValid,         0x2000),
        VELK_VALUE (kVstSmpteValid,           0x4000),
        VELK_VALUE (kVstClockValid,           0x8000),
    });
}

TEST (Vst2Flags, SmpteFrameRates)
{
    // The frame-rate codes run from 0 to 7, then resume at 10 to 13; 8 and 9 are not listed.
    expectValues ({
        VELK_VALUE (kVstSmpte24fps,    0),
        VELK_VALUE (kVstSmpte25fps,    1),
        VELK_VALUE (kVstSmpte2997fps,  2),
        VELK_VALUE (kVstSmpte30fps,    3),
        VELK_VALUE (kVstSmpte2997dfps, 4),
        VELK_VALUE (kVstSmpte30dfps,   5),
        VELK_VALUE (kVstSmpteFilm16mm, 6),
        VELK_VALUE (kVstSmpteFilm35mm, 7),
        VELK_VALUE (kVstSmpte239fps,   10),
        VELK_VALUE (kVstSmpte249fps,   11),
        VELK_VALUE (kVstSmpte599fps,   12),
        VELK_VALUE (kVstSmpte60fps,    13),
    });
}

TEST (Vst2Flags, EventsPinsAndPrecision)
{
    // Values in different fields may coincide: kVstMidiType and kVstMidiEventIsRealtime are both
    // 1. The pin flags are the single bits 1, 2 and 4.
    expectValues ({
        VELK_VALUE (kVstMidiType,            1),
        VELK_VALUE (kVstSysExType,           6),
        VELK_VALUE (kVstMidiEventIsRealtime, 1),
        VELK_VALUE (kVstPinIsActive,         1),
        VELK_VALUE (kVstPinIsStereo,         2),
        VELK_VALUE (kVstPinUseSpeaker,       4),
        VELK_VALUE (kVstProcessPrecision32,  0),
        VELK_VALUE (kVstProcessPrecision64,  1),
        VELK_VALUE (kVstProcessLevelUnknown, 0),
        VELK_VALUE (kVstProcessLevelUser,    1),
        VELK_VALUE (kVstProcessLevelRealtime, 2),
        VELK_VALUE (kVstProcessLevelPrefetch, 3),
        VELK_VALUE (kVstProcessLevelOffline, 4),
        VELK_VALUE (kVstAutomationUnsupported, 0),
        VELK_VALUE (kVstAutomationReadWrite, 4),
    });
}

TEST (Vst2Flags, PlugCategories)
{
    // Plug categories run consecutively from 0 to 11.
    expectValues ({
        VELK_VALUE (kPlugCategUnknown,        0),
        VELK_VALUE (kPlugCategEffect,         1),
        VELK_VALUE (kPlugCategSynth,          2),
        VELK_VALUE (kPlugCategAnalysis,       3),
        VELK_VALUE (kPlugCategMastering,      4),
        VELK_VALUE (kPlugCategSpacializer,    5),
        VELK_VALUE (kPlugCategRoomFx,         6),
        VELK_VALUE (kPlugSurroundFx,          7),
        VELK_VALUE (kPlugCategRestoration,    8),
        VELK_VALUE (kPlugCategOfflineProcess, 9),
        VELK_VALUE (kPlugCategShell,          10),
        VELK_VALUE (kPlugCategGenerator,      11),
    });
}

//==============================================================================
TEST (Vst2Speakers, SpeakerTypes)
{
    // kSpeakerS and kSpeakerCs share the value 9. kSpeakerUndefined is the largest signed 32-bit
    // value rather than the next number in the sequence.
    expectValues ({
        VELK_VALUE (kSpeakerUndefined, 0x7fffffff),
        VELK_VALUE (kSpeakerM,    0),
        VELK_VALUE (kSpeakerL,    1),
        VELK_VALUE (kSpeakerR,    2),
        VELK_VALUE (kSpeakerC,    3),
        VELK_VALUE (kSpeakerLfe,  4),
        VELK_VALUE (kSpeakerLs,   5),
        VELK_VALUE (kSpeakerRs,   6),
        VELK_VALUE (kSpeakerLc,   7),
        VELK_VALUE (kSpeakerRc,   8),
        VELK_VALUE (kSpeakerS,    9),
        VELK_VALUE (kSpeakerCs,   9),
        VELK_VALUE (kSpeakerSl,   10),
        VELK_VALUE (kSpeakerSr,   11),
        VELK_VALUE (kSpeakerTm,   12),
        VELK_VALUE (kSpeakerTfl,  13),
        VELK_VALUE (kSpeakerTfc,  14),
        VELK_VALUE (kSpeakerTfr,  15),
        VELK_VALUE (kSpeakerTrl,  16),
        VELK_VALUE (kSpeakerTrc,  17),
        VELK_VALUE (kSpeakerTrr,  18),
        VELK_VALUE (kSpeakerLfe2, 19),
    });
}

TEST (Vst2Speakers, Arrangements)
{
    // The user-defined and empty arrangements are -2 and -1, and the rest run without gaps from 0
    // to 28. The long long in Value keeps the negative values intact.
    expectValues ({
        VELK_VALUE (kSpeakerArrUserDefined,    -2),
        VELK_VALUE (kSpeakerArrEmpty,          -1),
        VELK_VALUE (kSpeakerArrMono,           0),
        VELK_VALUE (kSpeakerArrStereo,         1),
        VELK_VALUE (kSpeakerArrStereoSurround, 2),
        VELK_VALUE (kSpeakerArrStereoCenter,   3),
        VELK_VALUE (kSpeakerArrStereoSide,     4),
        VELK_VALUE (kSpeakerArrStereoCLfe,     5),
        VELK_VALUE (kSpeakerArr30Cine,         6),
        VELK_VALUE (kSpeakerArr30Music,        7),
        VELK_VALUE (kSpeakerArr31Cine,         8),
        VELK_VALUE (kSpeakerArr31Music,        9),
        VELK_VALUE (kSpeakerArr40Cine,         10),
        VELK_VALUE (kSpeakerArr40Music,        11),
        VELK_VALUE (kSpeakerArr41Cine,         12),
        VELK_VALUE (kSpeakerArr41Music,        13),
        VELK_VALUE (kSpeakerArr50,             14),
        VELK_VALUE (kSpeakerArr51,             15),
        VELK_VALUE (kSpeakerArr60Cine,         16),
        VELK_VALUE (kSpeakerArr60Music,        17),
        VELK_VALUE (kSpeakerArr61Cine,         18),
        VELK_VALUE (kSpeakerArr61Music,        19),
        VELK_VALUE (kSpeakerArr70Cine,         20),
        VELK_VALUE (kSpeakerArr70Music,        21),
        VELK_VALUE (kSpeakerArr71Cine,         22),
        VELK_VALUE (kSpeakerArr71Music,        23),
        VELK_VALUE (kSpeakerArr80Cine,         24),
        VELK_VALUE (kSpeakerArr80Music,        25),
        VELK_VALUE (kSpeakerArr81Cine,         26),
        VELK_VALUE (kSpeakerArr81Music,        27),
        VELK_VALUE (kSpeakerArr102,            28),
    });
}

} // namespace

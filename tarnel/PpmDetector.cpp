#include "tarnel/PpmDetector.h"

#include "common/MeteredSample.h"

#include <cstring>
#include <immintrin.h>
#include <type_traits>

// The detector's arithmetic, arranged for speed. Every value is computed by the same
// operations in the same order as the sample-by-sample rule; only the arrangement differs:
// - the two meter channels run side by side in vector lanes; where a comparison picks one of
//   two values, both are at hand and it picks without a branch;
// - the input high-pass feed-forward sums of a stretch of samples are computed ahead of the
//   loop, so that the loop carries only the recursion;
// - the input stage, the quasi-peak detector and the hold work on different samples in one
//   step (the detector two samples behind the input, the hold one behind the detector), so
//   that their recursions overlap instead of waiting for each other;
// - state lives in local variables for a stretch;
// - the set-up is read for every sample and compared bit for bit with the one in force; a
//   change lets the later stages finish the samples before it, then the factors are derived
//   afresh.
// The loop is compiled for the baseline instruction set, for AVX2 and for AVX-512; all make
// the same numbers (no contraction into fused multiply-adds anywhere).

namespace velk::tarnel
{
namespace
{
#define VELK_INLINE [[gnu::always_inline]] inline

using D2 = double __attribute__ ((vector_size (16)));
using D4 = double __attribute__ ((vector_size (32)));
using F4 = float __attribute__ ((vector_size (16)));
using M2 = std::int64_t __attribute__ ((vector_size (16)));
using U4 = std::uint32_t __attribute__ ((vector_size (16)));

constexpr int stretch = 256; // samples whose feed-forward sums are computed ahead

/** A set-up as raw bits, compared whole. */
struct SetupBits
{
    std::uint64_t lrms, msValue, referenceGainInverse, attackCoefficient, releaseCoefficient, holdSamples,
        overCountLimit, overReferenceStep;

    VELK_INLINE bool operator!= (const SetupBits& o) const noexcept
    {
        return ((lrms ^ o.lrms) | (msValue ^ o.msValue) | (referenceGainInverse ^ o.referenceGainInverse)
                | (attackCoefficient ^ o.attackCoefficient) | (releaseCoefficient ^ o.releaseCoefficient)
                | (holdSamples ^ o.holdSamples) | (overCountLimit ^ o.overCountLimit)
                | (overReferenceStep ^ o.overReferenceStep)) != 0;
    }
};

template <typename To, typename From>
VELK_INLINE To bitsOf (From value) noexcept
{
    static_assert (sizeof (To) == sizeof (From));
    To to;
    std::memcpy (&to, &value, sizeof (to));
    return to;
}

/** A set-up's bits. */
VELK_INLINE SetupBits bitsOfSetup (const PpmSetup& s) noexcept
{
    return { bitsOf<std::uint64_t> (s.lrms), bitsOf<std::uint64_t> (s.msValue),
             bitsOf<std::uint64_t> (s.referenceGainInverse), bitsOf<std::uint64_t> (s.attackCoefficient),
             bitsOf<std::uint64_t> (s.releaseCoefficient), bitsOf<std::uint64_t> (s.holdSamples),
             bitsOf<std::uint64_t> (s.overCountLimit), bitsOf<std::uint64_t> (s.overReferenceStep) };
}

// A reader gives the set-up of a sample (read) and, for every sample, whether it may differ from
// the one in force (mayHaveChanged), which the loop asks cheaply; only a read compares the
// values.

/** The processor's parameter and the process-wide record, as they are now. Between reads it
    watches the record's generation word, which every writer moves on after writing, and the
    parameter itself: two compares a sample. */
struct LiveReader
{
    static constexpr bool fixed = false, mono = false;

    const PpmSettings& settings;
    const Relaxed<double>& lrms;
    std::uint32_t generation = 0; // as at the last read

    VELK_INLINE bool mayHaveChanged (int, const SetupBits& inForce) const noexcept
    {
        return settings.generation.load (std::memory_order_acquire) != generation || loadBits (lrms) != inForce.lrms;
    }

    SetupBits read (int) noexcept
    {
        // The word first: a write after it shows in the word again.
        generation = settings.generation.load (std::memory_order_acquire);
        const PpmSettings& s = settings;
        return { loadBits (lrms), loadBits (s.msValue), loadBits (s.referenceGainInverse),
                 loadBits (s.attackCoefficient), loadBits (s.releaseCoefficient), loadBits (s.holdSamples),
                 loadBits (s.overCountLimit), loadBits (s.overReferenceStep) };
    }
};

/** A given set-up for every sample. */
struct ScriptedReader
{
    static constexpr bool fixed = false, mono = false;

    const PpmSetup* setups;

    VELK_INLINE bool mayHaveChanged (int i, const SetupBits& inForce) const noexcept { return read (i) != inForce; }
    VELK_INLINE SetupBits read (int i) const noexcept { return bitsOfSetup (setups[i]); }
};

/** One set-up for the block, and one meter: the second lane of the detector follows the first
    (the second input only runs through its high-pass). */
struct MonoReader
{
    static constexpr bool fixed = true, mono = true;

    SetupBits bits;

    VELK_INLINE bool mayHaveChanged (int, const SetupBits&) const noexcept { return false; }
    VELK_INLINE SetupBits read (int) const noexcept { return bits; }
};

[[gnu::noinline]] PpmConstants constantsOfBits (const SetupBits& b) noexcept
{
    PpmSetup s;
    s.lrms = bitsOf<double> (b.lrms);
    s.msValue = bitsOf<double> (b.msValue);
    s.referenceGainInverse = bitsOf<double> (b.referenceGainInverse);
    s.attackCoefficient = bitsOf<double> (b.attackCoefficient);
    s.releaseCoefficient = bitsOf<double> (b.releaseCoefficient);
    s.holdSamples = bitsOf<double> (b.holdSamples);
    s.overCountLimit = bitsOf<double> (b.overCountLimit);
    s.overReferenceStep = bitsOf<double> (b.overReferenceStep);
    return constantsOf (s);
}
} // namespace

// The loop, once per instruction set; each copy is compiled for its own target.
#define VELK_DETECTOR_LOOP "tarnel/PpmDetectorLoop.inc"
#include "common/InstructionSetCopies.inc"
#undef VELK_DETECTOR_LOOP

PpmSetup setupOf (const PpmSettings& s, double lrmsParameter) noexcept
{
    return setupFrom (s, lrmsParameter, s.msValue);
}

PpmConstants constantsOf (const PpmSetup& s) noexcept
{
    PpmConstants k;
    k.referenceGainInverse = s.referenceGainInverse;
    k.attackCoefficient = s.attackCoefficient;
    k.releaseCoefficient = s.releaseCoefficient;
    k.holdSamples = s.holdSamples;
    k.overCountLimit = s.overCountLimit;
    k.overThreshold = overThresholdOf (s.overReferenceStep, s.referenceGainInverse);
    k.midGain = midGainOf (s.msValue);
    k.midSide = s.lrms > 0.5;
    return k;
}

PpmDetectorPath fastestPpmDetectorPath() noexcept
{
    return fastestInstructionSetPath();
}

namespace
{
template <typename Reader>
void meter (PpmDetectorPath path, const PpmInput& input, PpmState& state, const Reader reader) noexcept
{
    if (input.numSamples <= 0)
        return;

    runOnPath (path, input, state, reader);
}
} // namespace

void meterPpmBlock (const PpmInput& input, PpmState& state, const PpmSettings& settings,
                    const Relaxed<double>& lrmsParameter) noexcept
{
    meter (fastestPpmDetectorPath(), input, state, LiveReader { settings, lrmsParameter });
}

void meterPpmBlock (const PpmInput& input, PpmState& state, const PpmSetup* setups, PpmDetectorPath path) noexcept
{
    meter (runnableOr (path), input, state, ScriptedReader { setups });
}

void meterMonoPpmBlock (const PpmInput& input, IirFilter& highPass, IirFilter& secondHighPass, PpmChannel& channel,
                        PpmSetup setup, PpmDetectorPath path) noexcept
{
    setup.lrms = 0.0;
    PpmChannel follower = channel;
    PpmState state { highPass, secondHighPass, channel, follower };
    meter (runnableOr (path), input, state, MonoReader { bitsOfSetup (setup) });
}

void filterAndScale (const PpmInput& input, IirFilter& highPassLeft, IirFilter& highPassRight, const PpmConstants& k,
                     double* scaled) noexcept
{
    portable::filterAndScale (input, highPassLeft, highPassRight, k, scaled);
}

void detect (const double* scaled, int numSamples, const PpmConstants& k, PpmChannel& left, PpmChannel& right) noexcept
{
    portable::detect (scaled, numSamples, k, left, right);
}
} // namespace velk::tarnel

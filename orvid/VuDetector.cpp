#include "orvid/VuDetector.h"

#include "common/MeteredSample.h"

#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <limits>

// The detector's arithmetic, arranged for speed. Every value is computed by the same
// operations in the same order as the sample-by-sample rule; only the arrangement differs:
// - the two meter channels run side by side in vector lanes, and the attack and release
//   candidates of both channels in four lanes, the level comparison picking one without a
//   branch;
// - the input high-pass feed-forward sums of a stretch of samples are computed ahead of the
//   loop, so that the loop carries only the recursions;
// - one loop carries the two recursions, the input high-pass and the ballistics two samples
//   behind it, so that they overlap instead of waiting for each other; it leaves the over
//   flags and the levels of a stretch in buffers on the stack;
// - the over counts then run over the flags run by run of overs, and the holds over the
//   levels, aging the holds at once across samples where no level reaches them;
// - state lives in local variables for a stretch;
// - the set-up is read for every sample and compared bit for bit with the one in force; a
//   change ends the loop's segment, so that the over counts of each segment take its limit,
//   and the next segment derives the factors afresh (and switches the loop with the matrix).
// The loop body is compiled for the baseline instruction set, for AVX2 and for AVX-512 (whose
// 32 vector registers hold the whole state); all make the same numbers (no contraction into
// fused multiply-adds anywhere).

namespace velk::orvid
{
namespace
{
#define VELK_INLINE [[gnu::always_inline]] inline
#define VELK_INLINE_LAMBDA __attribute__ ((always_inline))

using D2 = double __attribute__ ((vector_size (16)));
using D4 = double __attribute__ ((vector_size (32)));
using F4 = float __attribute__ ((vector_size (16)));
using M2 = std::int64_t __attribute__ ((vector_size (16)));
using M4 = std::int64_t __attribute__ ((vector_size (32)));
using U4 = std::uint32_t __attribute__ ((vector_size (16)));

constexpr int stretch = 256; // samples whose feed-forward sums are computed ahead

template <typename To, typename From>
VELK_INLINE To bitsOf (From value) noexcept
{
    static_assert (sizeof (To) == sizeof (From));
    To to;
    std::memcpy (&to, &value, sizeof (to));
    return to;
}

/** A set-up as raw bits, compared whole. */
struct SetupBits
{
    std::uint32_t lrms, midAttenuation, meterType;
    std::uint64_t referenceGainInverse, overReferenceStep, overCountLimit;
    std::uint32_t generation = 0; // the live record's, when the values were read

    VELK_INLINE bool operator!= (const SetupBits& o) const noexcept
    {
        return ((lrms ^ o.lrms) | (midAttenuation ^ o.midAttenuation) | (meterType ^ o.meterType)
                | (referenceGainInverse ^ o.referenceGainInverse) | (overReferenceStep ^ o.overReferenceStep)
                | (overCountLimit ^ o.overCountLimit)) != 0;
    }
};

/** Reads the processor's parameter and the process-wide record, as they are now. The record
    is read at its fixed address, which keeps the loop's registers for the detector. Its values
    are read again only when its generation has moved on (or the parameter changed): the loop
    then tests two words a sample instead of comparing six. */
struct LiveReader
{
    const Relaxed<float>& lrms;

    VELK_INLINE SetupBits read (int) const noexcept
    {
        const auto generation = vuSettings.generation.load (std::memory_order_acquire);
        return { loadBits (lrms), loadBits (vuSettings.vuM), loadBits (vuSettings.vuType),
                 loadBits (vuSettings.referenceGainInverse), loadBits (vuSettings.overReferenceStep),
                 loadBits (vuSettings.overCountLimit), generation };
    }

    VELK_INLINE bool changed (int, const SetupBits& current) const noexcept
    {
        return ((loadBits (lrms) ^ current.lrms) | (vuSettings.generation.load (std::memory_order_acquire) ^ current.generation)) != 0;
    }
};

/** Reads a given record as it is now, with an LR/MS value of 0; again only when its generation
    has moved on. */
struct RecordReader
{
    const VuSettings& record;

    VELK_INLINE SetupBits read (int) const noexcept
    {
        const auto generation = record.generation.load (std::memory_order_acquire);
        return { 0u, 0u, loadBits (record.vuType), loadBits (record.referenceGainInverse),
                 loadBits (record.overReferenceStep), loadBits (record.overCountLimit), generation };
    }

    VELK_INLINE bool changed (int, const SetupBits& current) const noexcept
    {
        return record.generation.load (std::memory_order_acquire) != current.generation;
    }
};

/** A given set-up for every sample. */
struct ScriptedReader
{
    const VuDetectorSetup* setups;

    VELK_INLINE SetupBits read (int i) const noexcept
    {
        const auto& s = setups[i];
        return { bitsOf<std::uint32_t> (s.lrms), bitsOf<std::uint32_t> (s.midAttenuation), bitsOf<std::uint32_t> (s.meterType),
                 bitsOf<std::uint64_t> (s.referenceGainInverse), bitsOf<std::uint64_t> (s.overReferenceStep),
                 bitsOf<std::uint64_t> (s.overCountLimit) };
    }

    VELK_INLINE bool changed (int i, const SetupBits& current) const noexcept { return read (i) != current; }
};

using Factors = VuFactors;

bool overs (float r, double inverse, double threshold) noexcept
{
    return (double) (float) ((double) r * inverse) >= threshold;
}

double findOverBound (double inverse, double threshold) noexcept
{
    constexpr std::uint32_t infinityBits = 0x7f800000u;

    if (! overs (bitsOf<float> (infinityBits), inverse, threshold))
        return std::numeric_limits<double>::quiet_NaN();

    // The test is monotone in r: find the smallest non-negative float that passes, from the
    // float nearest threshold / inverse, which lies within an ulp or two of it.
    std::uint32_t low = 0, high = infinityBits;
    const double guess = threshold / inverse;

    if (guess >= 0.0 && guess < 3.0e38)
    {
        const std::uint32_t g = bitsOf<std::uint32_t> ((float) guess);
        low = g > 4 ? g - 4 : 0;
        high = g + 4 < infinityBits ? g + 4 : infinityBits;

        if (overs (bitsOf<float> (low), inverse, threshold))
            low = 0;

        if (! overs (bitsOf<float> (high), inverse, threshold))
            high = infinityBits;
    }

    while (low < high)
    {
        const std::uint32_t middle = low + (high - low) / 2;

        if (overs (bitsOf<float> (middle), inverse, threshold))
            high = middle;
        else
            low = middle + 1;
    }

    return (double) bitsOf<float> (low);
}

[[gnu::noinline]] Factors deriveFactors (std::uint32_t lrmsBits, std::uint32_t midBits, std::uint32_t typeBits,
                                        std::uint64_t inverseBits, std::uint64_t stepBits, std::uint64_t limitBits,
                                        VuFactorMemo* memo) noexcept
{
    const SetupBits bits { lrmsBits, midBits, typeBits, inverseBits, stepBits, limitBits };

    // Blocks mostly start with the set-up of the block before.
    if (memo != nullptr && memo->known
        && ! (bits != SetupBits { memo->lrms, memo->midAttenuation, memo->meterType, memo->referenceGainInverse,
                                  memo->overReferenceStep, memo->overCountLimit }))
        return memo->factors;

    const auto lrms = bitsOf<float> (bits.lrms);
    const auto m = bitsOf<float> (bits.midAttenuation);
    const auto type = bitsOf<float> (bits.meterType);
    const auto inverse = bitsOf<double> (bits.referenceGainInverse);
    const auto step = bitsOf<double> (bits.overReferenceStep);

    Factors f;
    f.midSide = lrms > 0.5f;
    f.midFactor = m >= 0.6f ? 0.5f : (m >= 0.3f ? 0.708f : 1.0f);
    f.calibration = type < 0.5f ? 1.114 : 1.096;
    f.referenceInverse = inverse;
    f.threshold = step < 0.25 ? 2.51188643150958
                : step < 0.5  ? 0.7071 * inverse
                : step < 0.75 ? 0.8912509381337456 * inverse
                              : inverse;
    f.limit = bitsOf<double> (bits.overCountLimit);
    f.bounded = inverse > 0.0 && inverse < std::numeric_limits<double>::infinity();
    f.overBound = f.bounded ? findOverBound (inverse, f.threshold) : 0.0;
    if (memo != nullptr)
    {
        memo->lrms = lrmsBits;
        memo->midAttenuation = midBits;
        memo->meterType = typeBits;
        memo->referenceGainInverse = inverseBits;
        memo->overReferenceStep = stepBits;
        memo->overCountLimit = limitBits;
        memo->factors = f;
        memo->known = true;
    }

    return f;
}

} // namespace

// The loop, once per instruction set; each copy is compiled for its own target.
#define VELK_DETECTOR_LOOP "orvid/VuDetectorLoop.inc"
#include "common/InstructionSetCopies.inc"
#undef VELK_DETECTOR_LOOP

VuDetectorPath fastestVuDetectorPath() noexcept
{
    return fastestInstructionSetPath();
}

void meterVuBlock (const VuDetectorInput& input, VuDetectorState& state, const VuHoldTiming& timing,
                   const Relaxed<float>& lrmsParameter) noexcept
{
    runOnPath (fastestVuDetectorPath(), input, state, timing, LiveReader { lrmsParameter });
}

void meterVuBlock (const VuDetectorInput& input, VuDetectorState& state, const VuHoldTiming& timing,
                   const VuSettings& record) noexcept
{
    runOnPath (fastestVuDetectorPath(), input, state, timing, RecordReader { record });
}

void meterVuBlock (const VuDetectorInput& input, VuDetectorState& state, const VuHoldTiming& timing,
                   const VuDetectorSetup* setups, VuDetectorPath path) noexcept
{
    runOnPath (runnableOr (path), input, state, timing, ScriptedReader { setups });
}
} // namespace velk::orvid

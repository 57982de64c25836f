#include "tarnel/PpmDetector.h"

#include "common/MeteredSample.h"

namespace velk::tarnel
{
namespace
{
// The two meter channels run side by side, one lane each. Lane-wise vector arithmetic is the
// scalar arithmetic, operation for operation.
using DoublePair = double __attribute__ ((vector_size (16)));
using FloatPair = float __attribute__ ((vector_size (8)));
using BitsPair = long long __attribute__ ((vector_size (16)));

DoublePair splat (double v) noexcept { return DoublePair { v, v }; }

DoublePair magnitude (DoublePair v) noexcept
{
    const BitsPair mask { 0x7fffffffffffffffLL, 0x7fffffffffffffffLL };
    return (DoublePair) ((BitsPair) v & mask);
}

/** The two input high-pass filters: IirFilter::processSample of the biquad designs, lane by lane. */
struct HighPassPair
{
    HighPassPair (const IirFilter& first, const IirFilter& second) noexcept
    {
        const auto& k1 = first.getCoefficients();
        const auto& k2 = second.getCoefficients();
        const auto& m1 = first.getMemory();
        const auto& m2 = second.getMemory();
        b0 = DoublePair { k1.b0, k2.b0 };
        b1 = DoublePair { k1.b1, k2.b1 };
        b2 = DoublePair { k1.b2, k2.b2 };
        a1 = DoublePair { k1.a1, k2.a1 };
        a2 = DoublePair { k1.a2, k2.a2 };
        y = DoublePair { m1.y, m2.y };
        y1 = DoublePair { m1.y1, m2.y1 };
        y2 = DoublePair { m1.y2, m2.y2 };
        x1 = DoublePair { m1.x1, m2.x1 };
        x2 = DoublePair { m1.x2, m2.x2 };
        d = DoublePair { first.getDenormalOffset(), second.getDenormalOffset() };
    }

    DoublePair process (DoublePair x) noexcept
    {
        d = -d;
        const DoublePair xd = x + d;
        const DoublePair out = (((b0 * xd + b1 * x1) + b2 * x2) - a1 * y1) - a2 * y2;
        x2 = x1;
        x1 = xd;
        y2 = y1;
        y1 = out + d;
        y = out;
        return out;
    }

    void store (IirFilter& filter, int lane) const noexcept
    {
        filter.setMemory ({ y[lane], y1[lane], y2[lane], x1[lane], x2[lane] });
        filter.setDenormalOffset (d[lane]);
    }

    DoublePair b0, b1, b2, a1, a2;
    DoublePair y, y1, y2, x1, x2;
    DoublePair d;
};

} // namespace

PpmBlockConstants blockConstantsOf (const PpmSettings& s, double lrmsParameter) noexcept
{
    PpmBlockConstants k;
    k.referenceGainInverse = s.referenceGainInverse;
    k.attackCoefficient = s.attackCoefficient;
    k.releaseCoefficient = s.releaseCoefficient;
    k.holdSamples = s.holdSamples;
    k.overCountLimit = s.overCountLimit;
    k.overThreshold = overThresholdOf (s.overReferenceStep, k.referenceGainInverse);
    k.midGain = midGainOf (s.msValue);
    k.midSide = lrmsParameter > 0.5;
    return k;
}

namespace
{
/** The detector stage of both meter channels on local copies of their state. */
struct DetectorPair
{
    DetectorPair (const PpmBlockConstants& k, const PpmChannel& left, const PpmChannel& right) noexcept
        : attack (splat (k.attackCoefficient)), release (splat (k.releaseCoefficient)),
          holdSamples (splat (k.holdSamples)), overLimit (splat (k.overCountLimit)),
          threshold (splat (k.overThreshold)), decaysAtOnce (splat (0.0) >= holdSamples),
          level { left.level, right.level }, hold { left.hold, right.hold },
          over { left.overCount, right.overCount }, age { (double) left.holdAge, (double) right.holdAge } {}

    void process (DoublePair s) noexcept
    {
        const DoublePair tiny = splat (1.0e-14), zero = splat (0.0), one = splat (1.0);
        const DoublePair oldestAge = splat ((double) maximumHoldAge);

        // A counter that has reached the limit holds until the display takes it.
        over = s >= threshold ? over + one : (over < overLimit ? zero : over);

        // Both candidate levels, the comparison picks one.
        const DoublePair step = s - level;
        const DoublePair attacked = level + step * attack;
        const DoublePair released = level + step * release;
        level = s > level ? attacked : released;
        level = (level + tiny) - tiny;

        // A raised hold restarts its age at 0, so only a hold time of no samples decays it at
        // once. x - x * r is bit for bit x + (0 - x) * r, one step shorter.
        const auto raised = level > hold;
        const DoublePair kept = age >= holdSamples ? hold - hold * release : hold;
        const DoublePair restarted = decaysAtOnce ? level - level * release : level;
        hold = raised ? restarted : kept;
        age = raised ? one : (age < oldestAge ? age + one : age);
        hold = (hold + tiny) - tiny;
    }

    void store (PpmChannel& left, PpmChannel& right) const noexcept
    {
        left.level = level[0];
        right.level = level[1];
        left.hold = hold[0];
        right.hold = hold[1];
        left.overCount = over[0];
        right.overCount = over[1];
        left.holdAge = (std::int32_t) age[0];
        right.holdAge = (std::int32_t) age[1];
    }

    const DoublePair attack, release, holdSamples, overLimit, threshold;
    const BitsPair decaysAtOnce;
    DoublePair level, hold, over, age;
};

// The scaled pair of one input pair: narrowed filter outputs, matrix, magnitude, scale.
template <bool midSide>
DoublePair scaledPair (DoublePair filtered, DoublePair referenceInverse, float midGain) noexcept
{
    FloatPair c = __builtin_convertvector (filtered, FloatPair);

    if constexpr (midSide)
        c = FloatPair { (c[0] + c[1]) * midGain, c[0] - c[1] };

    const DoublePair s = magnitude (__builtin_convertvector (c, DoublePair)) * referenceInverse;
    return __builtin_convertvector (__builtin_convertvector (s, FloatPair), DoublePair);
}

} // namespace

void filterAndScale (const float* input1, const float* input2, int numSamples, int numInputs,
                     IirFilter& highPassLeft, IirFilter& highPassRight, const PpmBlockConstants& k,
                     double* scaled) noexcept
{
    if (numSamples <= 0 || numInputs <= 0)
        return;

    // With one input, the second lane runs a copy of the left filter on the same samples; only
    // the left filter's lane is kept.
    const bool twoInputs = numInputs >= 2;
    HighPassPair filters (highPassLeft, twoInputs ? highPassRight : highPassLeft);
    const float* second = twoInputs ? input2 : input1;

    const DoublePair referenceInverse = splat (k.referenceGainInverse);

    for (int i = 0; i < numSamples; ++i)
    {
        const DoublePair filtered = filters.process (DoublePair { meteredSample (input1[i]), meteredSample (second[i]) });
        const DoublePair s = k.midSide ? scaledPair<true> (filtered, referenceInverse, k.midGain)
                                       : scaledPair<false> (filtered, referenceInverse, k.midGain);
        scaled[2 * i] = s[0];
        scaled[2 * i + 1] = s[1];
    }

    filters.store (highPassLeft, 0);

    if (twoInputs)
        filters.store (highPassRight, 1);
}

void detect (const double* scaled, int numSamples, const PpmBlockConstants& k, PpmChannel& left, PpmChannel& right) noexcept
{
    DetectorPair detector (k, left, right);

    for (int i = 0; i < numSamples; ++i)
        detector.process (DoublePair { scaled[2 * i], scaled[2 * i + 1] });

    detector.store (left, right);
}

void processPpmBlock (const float* input1, const float* input2, int numSamples, int numInputs,
                      IirFilter& highPassLeft, IirFilter& highPassRight, const PpmBlockConstants& k,
                      PpmChannel& left, PpmChannel& right) noexcept
{
    if (numInputs <= 0)
        return;

    // Each stage keeps its state in registers over a stretch of samples; in one loop the two
    // would not fit and spill on their recursions.
    constexpr int stretch = 64;
    alignas (16) double scaled[2 * stretch];

    for (int start = 0; start < numSamples; start += stretch)
    {
        const int n = numSamples - start < stretch ? numSamples - start : stretch;
        filterAndScale (input1 + start, numInputs >= 2 ? input2 + start : nullptr, n, numInputs,
                        highPassLeft, highPassRight, k, scaled);
        detect (scaled, n, k, left, right);
    }
}
} // namespace velk::tarnel

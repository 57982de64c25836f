#include "tarnel/PpmDetector.h"

#include "common/IirFilterLanes.h"
#include "common/MeteredSample.h"

// The detector's arithmetic, arranged for speed, with the same operations in the same order as
// the sample-by-sample rule: the two meter channels run side by side in vector lanes, both
// detector candidates are computed and the comparison picks one without a branch, and state
// lives in local variables for the block. The loops are compiled for the baseline
// instruction set, for AVX2 and for AVX-512 (whose 32 vector registers hold the state of the
// high-pass and of the detector together, so both run in one pass); all make the same numbers
// (no contraction into fused multiply-adds anywhere).

namespace velk::tarnel
{
namespace
{
using DoublePair = double __attribute__ ((vector_size (16)));
using FloatPair = float __attribute__ ((vector_size (8)));
using BitsPair = long long __attribute__ ((vector_size (16)));
} // namespace

namespace portable
{
namespace
{
#include "tarnel/PpmDetectorLoop.inc"
} // namespace
} // namespace portable

// clang takes a region's target through an attribute on every function in it, GCC through
// its target pragma.
#if defined (__clang__)
 #pragma clang attribute push (__attribute__ ((target ("avx2"))), apply_to = function)
#else
 #pragma GCC push_options
 #pragma GCC target ("avx2")
#endif
namespace avx2
{
namespace
{
#include "tarnel/PpmDetectorLoop.inc"
} // namespace
} // namespace avx2
#if defined (__clang__)
 #pragma clang attribute pop
 #pragma clang attribute push (__attribute__ ((target ("avx2,avx512f,avx512vl,avx512dq"))), apply_to = function)
#else
 #pragma GCC pop_options
 #pragma GCC push_options
 #pragma GCC target ("avx2,avx512f,avx512vl,avx512dq")
#endif
namespace avx512
{
namespace
{
#include "tarnel/PpmDetectorLoop.inc"
} // namespace
} // namespace avx512
#if defined (__clang__)
 #pragma clang attribute pop
#else
 #pragma GCC pop_options
#endif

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

bool canRun (PpmDetectorPath path) noexcept
{
    switch (path)
    {
        case PpmDetectorPath::portable: return true;
        case PpmDetectorPath::avx2:     return __builtin_cpu_supports ("avx2");
        case PpmDetectorPath::avx512:
            return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512dq");
    }

    return false;
}

PpmDetectorPath fastestPpmDetectorPath() noexcept
{
    static const auto path = canRun (PpmDetectorPath::avx512) ? PpmDetectorPath::avx512
                           : canRun (PpmDetectorPath::avx2) ? PpmDetectorPath::avx2
                                                            : PpmDetectorPath::portable;
    return path;
}

void filterAndScale (const float* input1, const float* input2, int numSamples, int numInputs,
                     IirFilter& highPassLeft, IirFilter& highPassRight, const PpmBlockConstants& k,
                     double* scaled) noexcept
{
    if (numSamples <= 0 || numInputs <= 0)
        return;

    // With one input, the second lane runs a copy of the left filter on the same samples; only
    // the left filter's lane is kept.
    const bool twoInputs = numInputs >= 2;
    portable::HighPassPair filters (highPassLeft, twoInputs ? highPassRight : highPassLeft);
    portable::runFilter (input1, twoInputs ? input2 : input1, numSamples, filters, k, scaled);
    filters.store (highPassLeft, 0);

    if (twoInputs)
        filters.store (highPassRight, 1);
}

void detect (const double* scaled, int numSamples, const PpmBlockConstants& k, PpmChannel& left, PpmChannel& right) noexcept
{
    portable::DetectorPair detector (k, left, right);
    portable::runDetect (scaled, numSamples, detector);
    detector.store (left, right);
}

namespace
{
template <typename HighPass, typename Detector, typename Run>
void meterBlock (const float* input1, const float* input2, int numSamples, int numInputs, IirFilter& highPassLeft,
                 IirFilter& highPassRight, const PpmBlockConstants& k, PpmChannel& left, PpmChannel& right, Run run) noexcept
{
    // With one input, the second lane runs a copy of the left filter on the same samples.
    const bool twoInputs = numInputs >= 2;
    HighPass filters (highPassLeft, twoInputs ? highPassRight : highPassLeft);
    Detector detector (k, left, right);
    run (input1, twoInputs ? input2 : input1, numSamples, filters, detector, k);
    filters.store (highPassLeft, 0);

    if (twoInputs)
        filters.store (highPassRight, 1);

    detector.store (left, right);
}
} // namespace

void processPpmBlock (const float* input1, const float* input2, int numSamples, int numInputs,
                      IirFilter& highPassLeft, IirFilter& highPassRight, const PpmBlockConstants& k,
                      PpmChannel& left, PpmChannel& right, PpmDetectorPath path) noexcept
{
    if (numInputs <= 0 || numSamples <= 0)
        return;

    switch (path)
    {
        case PpmDetectorPath::avx512:
            meterBlock<avx512::HighPassPair, avx512::DetectorPair> (input1, input2, numSamples, numInputs, highPassLeft,
                                                                    highPassRight, k, left, right, avx512::runFused);
            break;

        case PpmDetectorPath::avx2:
            meterBlock<avx2::HighPassPair, avx2::DetectorPair> (input1, input2, numSamples, numInputs, highPassLeft,
                                                                highPassRight, k, left, right, avx2::runStretches);
            break;

        case PpmDetectorPath::portable:
            meterBlock<portable::HighPassPair, portable::DetectorPair> (input1, input2, numSamples, numInputs, highPassLeft,
                                                                        highPassRight, k, left, right, portable::runStretches);
            break;
    }
}

void processPpmBlock (const float* input1, const float* input2, int numSamples, int numInputs,
                      IirFilter& highPassLeft, IirFilter& highPassRight, const PpmBlockConstants& k,
                      PpmChannel& left, PpmChannel& right) noexcept
{
    processPpmBlock (input1, input2, numSamples, numInputs, highPassLeft, highPassRight, k, left, right,
                     fastestPpmDetectorPath());
}
} // namespace velk::tarnel

#pragma once

#include "common/IirFilter.h"
#include "tarnel/PpmSettings.h"

#include <cstdint>

namespace velk::tarnel
{
/** The set-up values a block meters with, read once at its start. */
struct PpmBlockConstants
{
    double referenceGainInverse;
    double attackCoefficient;
    double releaseCoefficient;
    double holdSamples;
    double overCountLimit;
    double overThreshold;
    float midGain;
    bool midSide;
};

/** The constants of a block from the record and the LR/MS parameter (mid/side above 0.5). */
PpmBlockConstants blockConstantsOf (const PpmSettings& settings, double lrmsParameter) noexcept;

/** One meter channel's detector state. */
struct PpmChannel
{
    double level = 0.0;
    double hold = 0.0;
    double overCount = 0.0;
    std::int32_t holdAge = 0;
};

/** The hold age stops at this count instead of overflowing. */
constexpr std::int32_t maximumHoldAge = INT32_MAX;

/** First stage: the input high-pass, the matrix, rectification and scaling to reference
    units. Writes numSamples pairs (meter channel 1, meter channel 2) of single-precision
    values, widened, to scaled. With one input the second filter is not run and both meter
    channels come from input1. A non-finite input sample is metered as silence. */
void filterAndScale (const float* input1, const float* input2, int numSamples, int numInputs,
                     IirFilter& highPassLeft, IirFilter& highPassRight, const PpmBlockConstants& k,
                     double* scaled) noexcept;

/** Second stage, per pair of scaled values: over counting, the quasi-peak detector and the
    peak hold with hold time and decay. */
void detect (const double* scaled, int numSamples, const PpmBlockConstants& k, PpmChannel& left, PpmChannel& right) noexcept;

/** The instruction sets the kernel is built for; each computes the same numbers. */
enum class PpmDetectorPath
{
    portable,
    avx2,
    avx512
};

bool canRun (PpmDetectorPath path) noexcept;

/** The fastest path this machine runs; chosen once. */
PpmDetectorPath fastestPpmDetectorPath() noexcept;

/** Both stages over a block on the fastest path: with AVX-512 in one pass, elsewhere the
    high-pass running a stretch of samples ahead of the detector. */
void processPpmBlock (const float* input1, const float* input2, int numSamples, int numInputs,
                      IirFilter& highPassLeft, IirFilter& highPassRight, const PpmBlockConstants& k,
                      PpmChannel& left, PpmChannel& right) noexcept;

/** The same on a given path. */
void processPpmBlock (const float* input1, const float* input2, int numSamples, int numInputs,
                      IirFilter& highPassLeft, IirFilter& highPassRight, const PpmBlockConstants& k,
                      PpmChannel& left, PpmChannel& right, PpmDetectorPath path) noexcept;
} // namespace velk::tarnel

#pragma once

#include "common/IirFilter.h"
#include "common/InstructionSetPath.h"
#include "common/Relaxed.h"
#include "tarnel/PpmSettings.h"

#include <cstdint>

namespace velk::tarnel
{
/** The values the detector reads afresh for every sample: the processor's LR/MS parameter and
    the process-wide set-up values it meters with. */
struct PpmSetup
{
    double lrms = 0.0; // mid/side above 0.5
    double msValue = 0.0;
    double referenceGainInverse = 1.0;
    double attackCoefficient = 1.0;
    double releaseCoefficient = 0.0;
    double holdSamples = 0.0;
    double overCountLimit = 1.0;
    double overReferenceStep = 0.0; // 0, 1/3, 2/3 or 1
};

/** Copies the six values a PPM detector meters with between records that name them alike
    (the PPM record, a set-up, the mono meter's constants). */
template <typename To, typename From>
void copyDetectorValues (To& to, const From& from) noexcept
{
    to.referenceGainInverse = from.referenceGainInverse;
    to.attackCoefficient = from.attackCoefficient;
    to.releaseCoefficient = from.releaseCoefficient;
    to.holdSamples = from.holdSamples;
    to.overCountLimit = from.overCountLimit;
    to.overReferenceStep = from.overReferenceStep;
}

/** A set-up from any such record, with the LR/MS parameter and the mid attenuation given. */
template <typename Values>
PpmSetup setupFrom (const Values& v, double lrms, double msValue) noexcept
{
    PpmSetup setup;
    setup.lrms = lrms;
    setup.msValue = msValue;
    copyDetectorValues (setup, v);
    return setup;
}

/** The record's values and the LR/MS parameter as they are now. */
PpmSetup setupOf (const PpmSettings& settings, double lrmsParameter) noexcept;

/** What a set-up meters with. */
struct PpmConstants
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

PpmConstants constantsOf (const PpmSetup& setup) noexcept;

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

/** One block of input. With one input channel right is null: both meter channels take the
    left channel and the right high-pass is not run. */
struct PpmInput
{
    const float* left;
    const float* right;
    int numSamples;
};

/** What the detector carries from block to block: the processor's own fields, lent for one
    block. */
struct PpmState
{
    IirFilter& highPassLeft;
    IirFilter& highPassRight;
    PpmChannel& left;
    PpmChannel& right;
};

/** The instruction sets the kernel is built for; each computes the same numbers. */
using PpmDetectorPath = InstructionSetPath;
using velk::canRun;

/** The fastest path this machine runs; chosen once. */
PpmDetectorPath fastestPpmDetectorPath() noexcept;

/** Meters one block on the fastest path, reading the LR/MS parameter and the record for every
    sample: the input high-pass, the matrix, rectification and scaling to reference units,
    over counting, the quasi-peak detector and the peak hold with hold time and decay. A
    non-finite input sample is metered as silence. */
void meterPpmBlock (const PpmInput& input, PpmState& state, const PpmSettings& settings,
                    const Relaxed<double>& lrmsParameter) noexcept;

/** The same with a given set-up for every sample (setups[i] for sample i) on a given path. */
void meterPpmBlock (const PpmInput& input, PpmState& state, const PpmSetup* setups, PpmDetectorPath path) noexcept;

/** The mono meter's block: one meter channel from input.left with highPass; input.right, when
    not null, only runs through secondHighPass, whose output is never metered. One set-up for
    the whole block (its LR/MS and mid gain unused). */
void meterMonoPpmBlock (const PpmInput& input, IirFilter& highPass, IirFilter& secondHighPass, PpmChannel& channel,
                        PpmSetup setup, PpmDetectorPath path = fastestPpmDetectorPath()) noexcept;

/** The first stage alone, on the baseline instruction set: the high-pass, the matrix,
    rectification and scaling. Writes numSamples pairs (meter channel 1, meter channel 2) of
    single-precision values, widened, to scaled. */
void filterAndScale (const PpmInput& input, IirFilter& highPassLeft, IirFilter& highPassRight, const PpmConstants& k,
                     double* scaled) noexcept;

/** The rest alone, on the baseline instruction set, per pair of scaled values: over counting,
    the quasi-peak detector and the peak hold. */
void detect (const double* scaled, int numSamples, const PpmConstants& k, PpmChannel& left, PpmChannel& right) noexcept;
} // namespace velk::tarnel

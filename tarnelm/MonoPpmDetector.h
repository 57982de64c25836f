#pragma once

#include "common/IirFilter.h"
#include "tarnel/PpmDetector.h"

#include <cstdint>

namespace velk::tarnelm
{
/** The set-up values a block meters with, read once at its start. */
struct MonoPpmConstants
{
    double referenceGainInverse = 1.0;
    double attackCoefficient = 1.0;
    double releaseCoefficient = 1.0;
    double holdSamples = 0.0;
    double overCountLimit = 1.0;
    double overReferenceStep = 0.0; // 0, 1/3, 2/3 or 1
};

/** The meter's detector state, carried from one sample to the next. */
struct MonoPpmState
{
    double level = 0.0;     // quasi-peak level, 1.0 = the reference level
    double hold = 0.0;      // peak-hold value
    double overCount = 0.0; // consecutive over samples; held at the limit until the display takes it
    std::int32_t holdAge = 0;
};

/** The hold age stops here instead of overflowing; an expired hold goes on falling. */
constexpr std::int32_t maximumHoldAge = INT32_MAX;

/** Meters numSamples samples of input0 with the high-pass highPass0, the quasi-peak detector,
    over counting and the peak hold. When input1 is not null its samples run through highPass1,
    whose output is not metered. Non-finite input samples are metered as silence. No
    allocation, no lock, no system call. */
void meterMonoPpm (const float* input0, const float* input1, int numSamples, IirFilter& highPass0,
                   IirFilter& highPass1, const MonoPpmConstants& k, MonoPpmState& state) noexcept;

/** The same on a given instruction-set path (the fastest this machine runs above). The kernel
    is the stereo PPM's with one set-up for the block; the second input's high-pass runs in the
    lane the meter does not read. */
void meterMonoPpm (const float* input0, const float* input1, int numSamples, IirFilter& highPass0,
                   IirFilter& highPass1, const MonoPpmConstants& k, MonoPpmState& state,
                   tarnel::PpmDetectorPath path) noexcept;

/** The same detector, one plain step after another through the filters' own processSample.
    Slow; the oracle that meterMonoPpm must match bit for bit. */
void meterMonoPpmReference (const float* input0, const float* input1, int numSamples, IirFilter& highPass0,
                            IirFilter& highPass1, const MonoPpmConstants& k, MonoPpmState& state) noexcept;
} // namespace velk::tarnelm

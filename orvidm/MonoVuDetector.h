#pragma once

#include "common/IirFilter.h"
#include "orvid/VuDetector.h"
#include "orvid/VuSettings.h"

namespace velk::orvidm
{
/** What the mono VU detector carries from one sample to the next besides its filters. */
struct MonoVuMeterState
{
    float level = 0.0f;     // ballistic level, the needle value
    float hold = 0.0f;      // peak-hold value
    float holdAge = 0.0f;   // samples since the hold was raised
    double overCount = 0.0; // consecutive over samples; held at the limit until the display takes it
};

/** The detector's four filters: an input high-pass per channel and the two ballistics filters,
    which share one memory and differ in coefficients. */
struct MonoVuFilters
{
    IirFilter& highPassLeft;
    IirFilter& highPassRight;
    IirFilter& attack;
    IirFilter& release;
};

/** Hold length and per-sample decay, from the processor's last prepareToPlay. */
struct MonoVuHoldTiming
{
    float holdSamples = 0.0f;
    float holdDecay = 0.0f;
};

/** Meters numSamples samples: the mean of the two rectified, high-passed channels, or the one
    channel when right is null. Non-finite input samples are metered as silence. The set-up
    values are read afresh for every sample. No allocation, no lock, no system call. */
void meterMonoVu (const float* left, const float* right, int numSamples, const MonoVuFilters& filters,
                  MonoVuMeterState& state, MonoVuHoldTiming timing, const orvid::VuSettings& settings) noexcept;

/** The same with a given set-up for every sample (setups[i] for sample i: its meter type,
    reference inverse, over reference and over count; the LR/MS and mid values are not used)
    on a given instruction-set path. The filters are biquad designs, as the detector's are. */
void meterMonoVu (const float* left, const float* right, int numSamples, const MonoVuFilters& filters,
                  MonoVuMeterState& state, MonoVuHoldTiming timing, const orvid::VuDetectorSetup* setups,
                  orvid::VuDetectorPath path) noexcept;

/** The same detector, one plain step after another through the filters' own processSample.
    Slow; the oracle that meterMonoVu must match bit for bit. */
void meterMonoVuReference (const float* left, const float* right, int numSamples, const MonoVuFilters& filters,
                           MonoVuMeterState& state, MonoVuHoldTiming timing, const orvid::VuSettings& settings) noexcept;
} // namespace velk::orvidm

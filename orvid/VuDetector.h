#pragma once

#include "common/IirFilter.h"
#include "orvid/VuSettings.h"

namespace velk::orvid
{
/** The values the stereo VU detector reads afresh for every sample: the processor's LR/MS
    parameter and the process-wide set-up values it meters with. */
struct VuDetectorSetup
{
    float lrms = 0.0f;               // mid/side above 0.5
    float midAttenuation = 0.0f;     // the mid factor: 0.5 from 0.6, 0.708 from 0.3, else 1
    float meterType = 0.0f;          // type B from 0.5
    double referenceGainInverse = 1.0;
    double overReferenceStep = 0.0;  // 0, 1/3, 2/3 or 1
    double overCountLimit = 1.0;
};

/** What the detector carries from block to block: the processor's own fields, lent for one
    block. The two filters of a meter channel share one memory; only their offsets differ. */
struct VuDetectorState
{
    IirFilter& highPassLeft;
    IirFilter& highPassRight;
    IirFilter& attackLeft;
    IirFilter& releaseLeft;
    IirFilter& attackRight;
    IirFilter& releaseRight;
    float& levelLeft;
    float& levelRight;
    float& holdLeft;
    float& holdRight;
    float& holdAgeLeft;
    float& holdAgeRight;
    double& overCountLeft;
    double& overCountRight;
};

/** One block of input. With one input channel right is null: both meter channels take the
    left channel and the right high-pass is not run. A mono meter gives both meter channels the
    mean of the two rectified input channels (or the one input channel) and never the mid/side
    matrix, whatever the LR/MS value; both meter channels then carry the same numbers. */
struct VuDetectorInput
{
    const float* left;
    const float* right;
    int numSamples;
    bool mono = false;
};

/** Hold length in samples and the fraction an expired hold falls per sample. Hold ages are
    whole sample counts, as the detector makes them. */
struct VuHoldTiming
{
    float holdLength;
    double decay;
};

/** The instruction sets the detector is built for; each computes the same numbers. */
enum class VuDetectorPath
{
    portable,
    avx2,
    avx512
};

bool canRun (VuDetectorPath path) noexcept;

/** The fastest path this machine runs; chosen once. */
VuDetectorPath fastestVuDetectorPath() noexcept;

/** Meters one block, reading the LR/MS parameter and vuSettings for every sample. Non-finite
    input samples are metered as 0. */
void meterVuBlock (const VuDetectorInput& input, VuDetectorState& state, const VuHoldTiming& timing,
                   const Relaxed<float>& lrmsParameter) noexcept;

/** The same, reading the set-up values of the given record for every sample and an LR/MS value
    of 0: the mono meter's. */
void meterVuBlock (const VuDetectorInput& input, VuDetectorState& state, const VuHoldTiming& timing,
                   const VuSettings& record) noexcept;

/** The same with a given set-up for every sample (setups[i] for sample i) on a given path. */
void meterVuBlock (const VuDetectorInput& input, VuDetectorState& state, const VuHoldTiming& timing,
                   const VuDetectorSetup* setups, VuDetectorPath path) noexcept;
} // namespace velk::orvid

/*
 * Runs the PPM detector over a block one sample at a time, refreshing the constants from each
 * sample's setup. Each sample is high-passed, optionally turned into sum and difference, rectified
 * and scaled. It then updates the over count, level and hold, in that order. The filters and both
 * channels carry state from call to call.
 */
#pragma once

#include "common/MeteredSample.h"
#include "tarnel/PpmDetector.h"

#include <cmath>

namespace velk::tarnel
{
/** The PPM detector sample by sample, written plainly from its description: the oracle the
    vector kernel must match bit for bit. Sample i meters with setups[i]. */
inline void referencePpmBlock (const float* input1, const float* input2, int numSamples, int numInputs,
                               IirFilter& highPassLeft, IirFilter& highPassRight, const PpmSetup* setups,
                               PpmChannel& left, PpmChannel& right)
{
    // With no inputs, the channels and filters are left untouched.
    if (numInputs <= 0)
        return;

    PpmConstants k {};

    const auto overStep = [&k] (double& count, float s)
    {
        // A count that has reached overCountLimit stays latched below the threshold; a smaller
        // count resets to zero.
        if ((double) s >= k.overThreshold)
            count += 1.0;
        else if (count < k.overCountLimit)
            count = 0.0;
    };

    const auto detectorStep = [&k] (double& level, float s)
    {
        // A rising input uses attack, a falling one release; the level moves that fraction of the
        // gap.
        const double q = (double) s > level ? k.attackCoefficient : k.releaseCoefficient;
        level = level + ((double) s - level) * q;
    };

    const auto holdStep = [&k] (PpmChannel& c)
    {
        if (c.level > c.hold)
        {
            c.hold = c.level;
            c.holdAge = 0;
        }

        // Once holdSamples have passed, the hold decays toward zero at the release rate.
        if ((double) c.holdAge >= k.holdSamples)
            c.hold = c.hold + (0.0 - c.hold) * k.releaseCoefficient;

        if (c.holdAge < maximumHoldAge)
            c.holdAge += 1;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        k = constantsOf (setups[i]); // read afresh for every sample
        float a, b;

        if (numInputs >= 2)
        {
            a = (float) highPassLeft.processSample (meteredSample (input1[i]));
            b = (float) highPassRight.processSample (meteredSample (input2[i]));
        }
        else
        {
            // One input feeds both channels through the left filter only.
            a = b = (float) highPassLeft.processSample (meteredSample (input1[i]));
        }

        float c1 = a, c2 = b;

        if (k.midSide)
        {
            c1 = (a + b) * k.midGain;
            c2 = a - b;
        }

        const auto s1 = (float) ((double) std::abs (c1) * k.referenceGainInverse);
        const auto s2 = (float) ((double) std::abs (c2) * k.referenceGainInverse);

        overStep (left.overCount, s1);
        overStep (right.overCount, s2);

        detectorStep (left.level, s1);
        detectorStep (right.level, s2);
        // Adding and removing 1.0e-14 flushes tiny values: 1e-30 becomes 0.
        left.level = (left.level + 1.0e-14) - 1.0e-14;
        right.level = (right.level + 1.0e-14) - 1.0e-14;

        holdStep (left);
        holdStep (right);
        left.hold = (left.hold + 1.0e-14) - 1.0e-14;
        right.hold = (right.hold + 1.0e-14) - 1.0e-14;
    }
}
} // namespace velk::tarnel

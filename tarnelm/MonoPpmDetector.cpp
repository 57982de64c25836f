/*
 * Runs the mono PPM's detector over a block: high-pass, rectify, scale to the reference level,
 * count overs, follow the signal with a quasi-peak attack and release, and keep a peak hold. The
 * fast entry passes the state through the stereo PPM's block kernel. The reference entry does the
 * same steps one sample at a time and is also the route taken when the first filter is not a
 * high-pass. A second input only advances its own filter.
 */
#include "tarnelm/MonoPpmDetector.h"

#include "common/MeteredSample.h"
#include "tarnel/PpmSettings.h"

#include <cmath>

namespace velk::tarnelm
{
// Both detectors must stop the hold age at the same value, because the fast path runs the stereo
// kernel.
static_assert (maximumHoldAge == tarnel::maximumHoldAge);

void meterMonoPpm (const float* input0, const float* input1, int numSamples, IirFilter& highPass0,
                   IirFilter& highPass1, const MonoPpmConstants& k, MonoPpmState& state) noexcept
{
    meterMonoPpm (input0, input1, numSamples, highPass0, highPass1, k, state, tarnel::fastestPpmDetectorPath());
}

void meterMonoPpm (const float* input0, const float* input1, int numSamples, IirFilter& highPass0,
                   IirFilter& highPass1, const MonoPpmConstants& k, MonoPpmState& state,
                   tarnel::PpmDetectorPath path) noexcept
{
    // Empty or negative counts leave the filters and the state untouched.
    if (numSamples <= 0)
        return;

    if (highPass0.getType() != IirFilter::highPass)
    {
        meterMonoPpmReference (input0, input1, numSamples, highPass0, highPass1, k, state);
        return;
    }

    // The second filter runs in the kernel's second lane, which the meter never reads; a filter
    // of another design runs on its own.
    if (input1 != nullptr && highPass1.getType() != IirFilter::highPass)
    {
        for (int i = 0; i < numSamples; ++i)
            highPass1.processSample (meteredSample (input1[i]));

        // Setting the second input to null keeps the kernel from filtering it a second time.
        input1 = nullptr;
    }

    // The state goes into the kernel's channel and is written back only after the whole block.
    tarnel::PpmChannel channel { state.level, state.hold, state.overCount, state.holdAge };
    tarnel::meterMonoPpmBlock ({ input0, input1, numSamples }, highPass0, highPass1, channel, tarnel::setupFrom (k, 0.0, 0.0), path);
    state.level = channel.level;
    state.hold = channel.hold;
    state.overCount = channel.overCount;
    state.holdAge = channel.holdAge;
}

void meterMonoPpmReference (const float* input0, const float* input1, int numSamples, IirFilter& highPass0,
                            IirFilter& highPass1, const MonoPpmConstants& k, MonoPpmState& state) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const double a = highPass0.processSample (meteredSample (input0[i]));
        const float r = std::abs ((float) a);
        const float s = (float) ((double) r * k.referenceGainInverse);

        const double q = k.overReferenceStep;
        bool over;
        // The threshold depends on which quarter of 0..1 the over reference step falls in; the
        // steps 0, 1/3, 2/3 and 1 each fall in a different quarter.
        if (q < 0.25)
            over = s >= 2.5556419010641385;
        else if (q < 0.5)
            over = s >= 0.7071 * k.referenceGainInverse;
        else if (q < 0.75)
            over = s >= 0.8912509381337456 * k.referenceGainInverse;
        else
            over = s >= k.referenceGainInverse;

        // A sample that is not over clears the count only below the limit, so a count that reached
        // the limit stays there.
        if (over)
            state.overCount += 1.0;
        else if (state.overCount < k.overCountLimit)
            state.overCount = 0.0;

        // A rising input uses the attack coefficient and a falling one the release coefficient;
        // with a coefficient of 1 the level jumps straight to s.
        const double c = s > state.level ? k.attackCoefficient : k.releaseCoefficient;
        state.level += (s - state.level) * c;
        // Adding and then removing 1e-14 rounds a level far below 1e-14 to exactly 0, so the decay
        // ends at zero.
        state.level = (state.level + 1e-14) - 1e-14;

        if (state.level > state.hold)
        {
            state.hold = state.level;
            state.holdAge = 0;
        }

        // Once the hold's age reaches holdSamples, the hold decays toward 0 at the release rate
        // until a higher level resets the age.
        if ((double) state.holdAge >= k.holdSamples)
            state.hold += (0 - state.hold) * k.releaseCoefficient;

        state.hold = (state.hold + 1e-14) - 1e-14;

        if (state.holdAge < maximumHoldAge)
            state.holdAge += 1;

        // The second filter still steps on every sample so its state stays current; its output is
        // discarded.
        if (input1 != nullptr)
            highPass1.processSample (meteredSample (input1[i]));
    }
}
} // namespace velk::tarnelm

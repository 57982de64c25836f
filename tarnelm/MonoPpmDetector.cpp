#include "tarnelm/MonoPpmDetector.h"

#include "common/MeteredSample.h"
#include "tarnel/PpmSettings.h"

#include <cmath>

namespace velk::tarnelm
{
namespace
{
/** An input high-pass on local copies of its coefficients and memory: the biquad steps of
    IirFilter::processSample, in the same order. */
struct HighPass
{
    explicit HighPass (const IirFilter& filter) noexcept
        : k (filter.getCoefficients()), m (filter.getMemory()), d (filter.getDenormalOffset()) {}

    double process (double x) noexcept
    {
        d = -d;
        const double xd = x + d;
        const double out = IirFilter::biquadOutput (k, m, xd);
        IirFilter::advance (m, xd, out, d);
        return out;
    }

    void store (IirFilter& filter) const noexcept
    {
        filter.setMemory (m);
        filter.setDenormalOffset (d);
    }

    IirFilter::Coefficients k;
    IirFilter::Memory m;
    double d;
};

double flushTiny (double v) noexcept
{
    return (v + 1e-14) - 1e-14;
}

std::int32_t nextAge (std::int32_t age) noexcept
{
    return age < maximumHoldAge ? age + 1 : age;
}
} // namespace

void meterMonoPpm (const float* input0, const float* input1, int numSamples, IirFilter& highPass0,
                   IirFilter& highPass1, const MonoPpmConstants& k, MonoPpmState& state) noexcept
{
    if (numSamples <= 0)
        return;

    // The second filter is independent of the meter: run it on its own first.
    if (input1 != nullptr && highPass1.getType() == IirFilter::highPass)
    {
        HighPass second (highPass1);

        for (int i = 0; i < numSamples; ++i)
            second.process (meteredSample (input1[i]));

        second.store (highPass1);
    }
    else if (input1 != nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
            highPass1.processSample (meteredSample (input1[i]));
    }

    if (highPass0.getType() != IirFilter::highPass)
    {
        meterMonoPpmReference (input0, nullptr, numSamples, highPass0, highPass1, k, state);
        return;
    }

    HighPass filter (highPass0);
    const double referenceInverse = k.referenceGainInverse;
    const double attack = k.attackCoefficient;
    const double release = k.releaseCoefficient;
    const double holdSamples = k.holdSamples;
    const double overLimit = k.overCountLimit;
    const double threshold = tarnel::overThresholdOf (k.overReferenceStep, referenceInverse);

    double level = state.level;
    double hold = state.hold;
    double overCount = state.overCount;
    std::int32_t age = state.holdAge;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto r = std::abs ((float) filter.process (meteredSample (input0[i])));
        const double s = (float) ((double) r * referenceInverse);

        overCount = s >= threshold ? overCount + 1.0 : (overCount < overLimit ? 0.0 : overCount);

        level = flushTiny (level + (s - level) * (s > level ? attack : release));

        const bool raised = level > hold;
        hold = raised ? level : hold;
        age = raised ? 0 : age;

        if ((double) age >= holdSamples)
            hold = hold + (0.0 - hold) * release;

        hold = flushTiny (hold);
        age = nextAge (age);
    }

    filter.store (highPass0);
    state.level = level;
    state.hold = hold;
    state.overCount = overCount;
    state.holdAge = age;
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
        if (q < 0.25)
            over = s >= 2.5556419010641385;
        else if (q < 0.5)
            over = s >= 0.7071 * k.referenceGainInverse;
        else if (q < 0.75)
            over = s >= 0.8912509381337456 * k.referenceGainInverse;
        else
            over = s >= k.referenceGainInverse;

        if (over)
            state.overCount += 1.0;
        else if (state.overCount < k.overCountLimit)
            state.overCount = 0.0;

        const double c = s > state.level ? k.attackCoefficient : k.releaseCoefficient;
        state.level += (s - state.level) * c;
        state.level = (state.level + 1e-14) - 1e-14;

        if (state.level > state.hold)
        {
            state.hold = state.level;
            state.holdAge = 0;
        }

        if ((double) state.holdAge >= k.holdSamples)
            state.hold += (0 - state.hold) * k.releaseCoefficient;

        state.hold = (state.hold + 1e-14) - 1e-14;

        if (state.holdAge < maximumHoldAge)
            state.holdAge += 1;

        if (input1 != nullptr)
            highPass1.processSample (meteredSample (input1[i]));
    }
}
} // namespace velk::tarnelm

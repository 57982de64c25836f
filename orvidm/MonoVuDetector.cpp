#include "orvidm/MonoVuDetector.h"

#include "common/MeteredSample.h"

#include <algorithm>
#include <cmath>

namespace velk::orvidm
{
namespace
{
// Rectified input to VU drive: the rectifier scale, then (after the type factor and the
// reference) the two calibration factors.
constexpr double rectifierScale = 1.4142136;
constexpr double typeAFactor = 1.114;
constexpr double typeBFactor = 1.096;
constexpr double calibration1 = 0.8;
constexpr double calibration2 = 1.033;

// Over thresholds: +8 VU above the reference, or -3, -1, 0 dBFS.
constexpr double plusEightVu = 2.51188643150958;
constexpr double minusThreeDbfs = 0.7071;
constexpr double minusOneDbfs = 0.8912509381337456;

double typeFactor (const orvid::VuSettings& s) noexcept
{
    return s.vuType < 0.5f ? typeAFactor : typeBFactor;
}

double overThreshold (double step, double referenceInverse) noexcept
{
    return step < 0.25 ? plusEightVu
         : step < 0.5  ? minusThreeDbfs * referenceInverse
         : step < 0.75 ? minusOneDbfs * referenceInverse
                       : referenceInverse;
}

void countOver (double& count, float overLevel, double threshold, double limit) noexcept
{
    if ((double) overLevel >= threshold)
        count += 1.0;
    else if (count < limit)
        count = 0.0;
}

void holdPeak (MonoVuMeterState& state, MonoVuHoldTiming timing) noexcept
{
    if (state.level >= state.hold)
    {
        state.hold = state.level;
        state.holdAge = 0.0f;
    }

    // (0 - hold) * decay + hold, which is bit for bit hold - hold * decay.
    if (state.holdAge >= timing.holdSamples)
        state.hold = (float) ((double) state.hold - (double) state.hold * (double) timing.holdDecay);

    state.holdAge += 1.0f;
}

/** A biquad run on local copies of a filter's coefficients, memory and offset. */
struct LocalBiquad
{
    explicit LocalBiquad (const IirFilter& f)
        : k (f.getCoefficients()), m (f.getMemory()), offset (f.getDenormalOffset()) {}

    double process (double x) noexcept
    {
        offset = -offset;
        const double xd = x + offset;
        const double out = IirFilter::biquadOutput (k, m, xd);
        IirFilter::advance (m, xd, out, offset);
        return out;
    }

    void storeInto (IirFilter& f) const noexcept
    {
        f.setMemory (m);
        f.setDenormalOffset (offset);
    }

    IirFilter::Coefficients k;
    IirFilter::Memory m;
    double offset;
};

/** Attack and release as one filter whose coefficients follow the direction of the drive:
    one memory, two coefficient sets, two offsets (each flips only when its filter runs).
    Both candidate steps are computed and the one the direction picks is kept, without a
    branch to mispredict where the drive crosses the level. */
struct LocalBallistics
{
    LocalBallistics (const IirFilter& attack, const IirFilter& release)
        : attackK (attack.getCoefficients()), releaseK (release.getCoefficients()), m (attack.getMemory()),
          attackOffset (attack.getDenormalOffset()), releaseOffset (release.getDenormalOffset()) {}

    double process (double drive, float level) noexcept
    {
        const bool rising = drive > (double) level;
        const double attackD = -attackOffset, releaseD = -releaseOffset;
        const double attackX = drive + attackD, releaseX = drive + releaseD;
        const double attackOut = IirFilter::biquadOutput (attackK, m, attackX);
        const double releaseOut = IirFilter::biquadOutput (releaseK, m, releaseX);

        const double out = rising ? attackOut : releaseOut;
        attackOffset = rising ? attackD : attackOffset;
        releaseOffset = rising ? releaseOffset : releaseD;
        IirFilter::advance (m, rising ? attackX : releaseX, out, rising ? attackD : releaseD);
        return out;
    }

    void storeInto (IirFilter& attack, IirFilter& release) const noexcept
    {
        attack.setMemory (m);
        release.setMemory (m);
        attack.setDenormalOffset (attackOffset);
        release.setDenormalOffset (releaseOffset);
    }

    IirFilter::Coefficients attackK, releaseK;
    IirFilter::Memory m;
    double attackOffset, releaseOffset;
};

/** The per-sample steps after rectification, shared by both input layouts of the kernel. */
struct MonoSteps
{
    void process (float rectified, const orvid::VuSettings& s) noexcept
    {
        const double referenceInverse = s.referenceGainInverse;
        const double drive = (((((double) rectified * rectifierScale) * typeFactor (s)) * referenceInverse)
                              * calibration1) * calibration2;
        state.level = (float) ballistics.process (drive, state.level);

        const auto overLevel = (float) ((double) rectified * referenceInverse);
        countOver (state.overCount, overLevel, overThreshold (s.overReferenceStep, referenceInverse), s.overCountLimit);

        holdPeak (state, timing);
    }

    LocalBallistics& ballistics;
    MonoVuMeterState& state;
    MonoVuHoldTiming timing;
};
bool runsAsBiquad (const IirFilter& f) noexcept
{
    const int type = f.getType();
    return type != IirFilter::bypass && type != IirFilter::onePoleHighPass && type != IirFilter::onePoleLowPass;
}
} // namespace

void meterMonoVu (const float* left, const float* right, int numSamples, const MonoVuFilters& filters,
                  MonoVuMeterState& state, MonoVuHoldTiming timing, const orvid::VuSettings& settings) noexcept
{
    if (numSamples <= 0)
        return;

    // The local steps are the biquad designs'; the detector's filters always are, tests may not be.
    if (! (runsAsBiquad (filters.highPassLeft) && runsAsBiquad (filters.attack) && runsAsBiquad (filters.release)
           && (right == nullptr || runsAsBiquad (filters.highPassRight))))
    {
        meterMonoVuReference (left, right, numSamples, filters, state, timing, settings);
        return;
    }

    LocalBallistics ballistics (filters.attack, filters.release);
    MonoVuMeterState local = state;
    MonoSteps steps { ballistics, local, timing };
    LocalBiquad highPassLeft (filters.highPassLeft);
    LocalBiquad highPassRight (filters.highPassRight);

    // The input filters do not depend on the meter: each chunk is filtered and rectified
    // first, so their recursions do not wait on the ballistics' and the other way round.
    constexpr int chunkLength = 64;
    float rectified[chunkLength];

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int count = std::min (chunkLength, numSamples - start);
        const float* l = left + start;

        if (right != nullptr)
        {
            const float* r = right + start;

            for (int i = 0; i < count; ++i)
            {
                const auto a = (float) highPassLeft.process (meteredSample (l[i]));
                const auto b = (float) highPassRight.process (meteredSample (r[i]));
                rectified[i] = (std::abs (a) + std::abs (b)) * 0.5f;
            }
        }
        else
        {
            for (int i = 0; i < count; ++i)
                rectified[i] = std::abs ((float) highPassLeft.process (meteredSample (l[i])));
        }

        for (int i = 0; i < count; ++i)
            steps.process (rectified[i], settings);
    }

    if (right != nullptr)
        highPassRight.storeInto (filters.highPassRight);

    highPassLeft.storeInto (filters.highPassLeft);
    ballistics.storeInto (filters.attack, filters.release);
    state = local;
}

void meterMonoVuReference (const float* left, const float* right, int numSamples, const MonoVuFilters& filters,
                           MonoVuMeterState& state, MonoVuHoldTiming timing, const orvid::VuSettings& settings) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        float a;

        if (right != nullptr)
        {
            const auto l = (float) filters.highPassLeft.processSample (meteredSample (left[i]));
            const auto r = (float) filters.highPassRight.processSample (meteredSample (right[i]));
            a = (std::abs (l) + std::abs (r)) * 0.5f;
        }
        else
        {
            a = std::abs ((float) filters.highPassLeft.processSample (meteredSample (left[i])));
        }

        const double k = settings.vuType < 0.5f ? 1.114 : 1.096;
        const double referenceInverse = settings.referenceGainInverse;
        const double target = a * 1.4142136 * k * referenceInverse * 0.8 * 1.033;

        double result;

        if (target > state.level)
        {
            result = filters.attack.processSample (target);
            filters.attack.copyMemoryTo (filters.release);
        }
        else
        {
            result = filters.release.processSample (target);
            filters.release.copyMemoryTo (filters.attack);
        }

        state.level = (float) result;

        const auto x = (float) (a * referenceInverse);
        const double s = settings.overReferenceStep;
        bool over;

        if (s < 0.25)
            over = x >= 2.51188643150958;
        else if (s < 0.5)
            over = x >= referenceInverse * 0.7071;
        else if (s < 0.75)
            over = x >= referenceInverse * 0.8912509381337456;
        else
            over = x >= referenceInverse;

        if (over)
            state.overCount += 1.0;
        else if (state.overCount < settings.overCountLimit)
            state.overCount = 0.0;

        if (state.level >= state.hold)
        {
            state.hold = state.level;
            state.holdAge = 0.0f;
        }

        if (state.holdAge >= timing.holdSamples)
            state.hold = (float) ((0.0 - state.hold) * timing.holdDecay + state.hold);

        state.holdAge = state.holdAge + 1.0f;
    }
}
} // namespace velk::orvidm

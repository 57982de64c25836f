/*
 * Runs the mono VU detector over a block of samples. Each sample is high-passed, rectified and,
 * with two channels, averaged; it is then scaled to a target and smoothed by an attack or release
 * filter into the needle level. The same loop counts consecutive over samples and keeps a peak
 * hold that decays after a hold time. meterMonoVu hands the work to the stereo block kernel, with
 * the mono state standing in for both of its channels, when every filter it uses is a biquad
 * design. Otherwise it falls back to meterMonoVuReference. The filters and MonoVuMeterState carry
 * all memory from one call to the next.
 */
#include "orvidm/MonoVuDetector.h"

#include "common/MeteredSample.h"

#include <cmath>

namespace velk::orvidm
{
namespace
{
/** The stereo detector runs the mono meter with both of its meter channels on the one meter:
    the two channels compute the same numbers, so each pair of fields it hands back is one. */
orvid::VuDetectorState detectorStateOf (const MonoVuFilters& filters, MonoVuMeterState& state) noexcept
{
    // Each state field is named twice, so whatever the kernel writes for either channel lands in
    // the one mono field, and attack and release are handed over for both channels as well.
    return { filters.highPassLeft, filters.highPassRight, filters.attack, filters.release, filters.attack, filters.release,
             state.level, state.level, state.hold, state.hold, state.holdAge, state.holdAge, state.overCount, state.overCount };
}

// Any type other than bypass and the two one-pole designs counts as a biquad.
bool runsAsBiquad (const IirFilter& f) noexcept
{
    const int type = f.getType();
    return type != IirFilter::bypass && type != IirFilter::onePoleHighPass && type != IirFilter::onePoleLowPass;
}
} // namespace

void meterMonoVu (const float* left, const float* right, int numSamples, const MonoVuFilters& filters,
                  MonoVuMeterState& state, MonoVuHoldTiming timing, const orvid::VuSettings& settings) noexcept
{
    // A zero or negative count leaves the filters and the state untouched.
    if (numSamples <= 0)
        return;

    // The kernel's steps are the biquad designs'; the detector's filters always are, tests may not be.
    if (! (runsAsBiquad (filters.highPassLeft) && runsAsBiquad (filters.attack) && runsAsBiquad (filters.release)
           && (right == nullptr || runsAsBiquad (filters.highPassRight))))
    {
        // The reference path gives the same results through each filter's own processSample, so
        // filters of other types still meter correctly.
        meterMonoVuReference (left, right, numSamples, filters, state, timing, settings);
        return;
    }

    auto detector = detectorStateOf (filters, state);
    orvid::meterVuBlock ({ left, right, numSamples, true }, detector, { timing.holdSamples, (double) timing.holdDecay }, settings);
}

void meterMonoVu (const float* left, const float* right, int numSamples, const MonoVuFilters& filters,
                  MonoVuMeterState& state, MonoVuHoldTiming timing, const orvid::VuDetectorSetup* setups,
                  orvid::VuDetectorPath path) noexcept
{
    if (numSamples <= 0)
        return;

    // Unlike the first overload, this one checks no filter type; the caller must pass biquad
    // filters.
    auto detector = detectorStateOf (filters, state);
    orvid::meterVuBlock ({ left, right, numSamples, true }, detector, { timing.holdSamples, (double) timing.holdDecay },
                        setups, path);
}

void meterMonoVuReference (const float* left, const float* right, int numSamples, const MonoVuFilters& filters,
                           MonoVuMeterState& state, MonoVuHoldTiming timing, const orvid::VuSettings& settings) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        float a;

        // A null right pointer meters the left channel alone, and highPassRight is never touched.
        if (right != nullptr)
        {
            const auto l = (float) filters.highPassLeft.processSample (meteredSample (left[i]));
            const auto r = (float) filters.highPassRight.processSample (meteredSample (right[i]));
            // Mean of the rectified channels: l = 0.4 and r = -0.2 give a = 0.3.
            a = (std::abs (l) + std::abs (r)) * 0.5f;
        }
        else
        {
            a = std::abs ((float) filters.highPassLeft.processSample (meteredSample (left[i])));
        }

        // The meter-type factor is chosen afresh for each sample, so a type change takes effect
        // mid-block.
        const double k = settings.vuType < 0.5f ? 1.114 : 1.096;
        const double referenceInverse = settings.referenceGainInverse;
        const double target = a * 1.4142136 * k * referenceInverse * 0.8 * 1.033;

        double result;

        // Attack runs when the target rises above the current level. Copying its memory into the
        // other filter after each step keeps both filters on one shared history, so switching
        // between them does not jump.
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

        // overReferenceStep picks one of four thresholds in quarter steps; each compares the
        // reference-scaled rectified sample, before any smoothing.
        if (s < 0.25)
            over = x >= 2.51188643150958;
        else if (s < 0.5)
            over = x >= referenceInverse * 0.7071;
        else if (s < 0.75)
            over = x >= referenceInverse * 0.8912509381337456;
        else
            over = x >= referenceInverse;

        // Below the limit, a sample that is not over resets the run to zero. Once the count
        // reaches overCountLimit it stays there, even through quiet samples.
        if (over)
            state.overCount += 1.0;
        else if (state.overCount < settings.overCountLimit)
            state.overCount = 0.0;

        // A level at or above the hold raises the hold and restarts its age.
        if (state.level >= state.hold)
        {
            state.hold = state.level;
            state.holdAge = 0.0f;
        }

        // Once the age reaches holdSamples, the hold moves toward zero by holdDecay each sample:
        // hold 1.0 with decay 0.1 becomes 0.9, then 0.81.
        if (state.holdAge >= timing.holdSamples)
            state.hold = (float) ((0.0 - state.hold) * timing.holdDecay + state.hold);

        // The age counts the current sample too, so just after a raise it reads 1.
        state.holdAge = state.holdAge + 1.0f;
    }
}
} // namespace velk::orvidm

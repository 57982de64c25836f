/*
 * Provides a test oracle for the stereo VU detector, recomputing its state one sample at a time.
 * The reference holds its own copies of six IirFilter objects and of each channel's level, hold,
 * hold age and over count. It is built either from a processor's live state through
 * ProcessorTestAccess or fresh from a sample rate. For each sample, process runs the high-pass
 * filters, an optional mid/side step, scaling, ballistics, over counting and peak hold, in that
 * order. sameDetectorState compares two references bit for bit and reports the first field that
 * differs, and detectorStateOf hands a reference's fields to the detector under test.
 */
#pragma once

#include "OrvidTestSupport.h"
#include "common/MeteredSample.h"
#include "orvid/VuDetector.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace velk::orvid
{
/** The stereo VU detector written out sample by sample with IirFilter calls, as the rule
    reads: the oracle that the detector's own arrangement must match bit for bit. */
struct VuReferenceDetector
{
    /** A copy of the processor's filters and meter state. */
    explicit VuReferenceDetector (VelkOrvidAudioProcessor& p)
        : highPassLeft (ProcessorTestAccess::highPassLeft (p)), highPassRight (ProcessorTestAccess::highPassRight (p)),
          attackLeft (ProcessorTestAccess::attackLeft (p)), releaseLeft (ProcessorTestAccess::releaseLeft (p)),
          attackRight (ProcessorTestAccess::attackRight (p)), releaseRight (ProcessorTestAccess::releaseRight (p)),
          holdLength (ProcessorTestAccess::holdSamples (p)), decay (ProcessorTestAccess::holdDecay (p)),
          level1 (ProcessorTestAccess::levelLeft (p)), level2 (ProcessorTestAccess::levelRight (p)),
          hold1 (ProcessorTestAccess::holdLeft (p)), hold2 (ProcessorTestAccess::holdRight (p)),
          age1 (ProcessorTestAccess::holdAgeLeft (p)), age2 (ProcessorTestAccess::holdAgeRight (p)),
          over1 (ProcessorTestAccess::overCountLeft (p)), over2 (ProcessorTestAccess::overCountRight (p)) {}

    /** Fresh filters designed at a rate (type A ballistics at the default integration time),
        at rest. */
    VuReferenceDetector (double rate, float holdSamples, double holdDecay)
        : highPassLeft (rate, IirFilter::highPass, 4.0, 0.5, 0.0), highPassRight (highPassLeft),
          attackLeft (rate, IirFilter::lowPass, 857.6 / 350.1, 0.57, 0.0), releaseLeft (rate, IirFilter::lowPass, 536.0 / 350.1, 0.68, 0.0),
          attackRight (attackLeft), releaseRight (releaseLeft), holdLength (holdSamples), decay (holdDecay),
          level1 (0.0f), level2 (0.0f), hold1 (0.0f), hold2 (0.0f), age1 (0.0f), age2 (0.0f), over1 (0.0), over2 (0.0) {}

    /** The set-up the processor's live values give now. */
    static VuDetectorSetup liveSetup (float lrms)
    {
        // Reads the global vuSettings on every call, so a change to the record between calls shows
        // in the next set-up. The values are listed in the aggregate order of VuDetectorSetup.
        const auto& s = vuSettings;
        return { lrms, s.vuM, s.vuType, s.referenceGainInverse, s.overReferenceStep, s.overCountLimit };
    }

    /** Meters n samples; right is null with one input channel. */
    void process (const float* left, const float* right, int n, const std::function<VuDetectorSetup (int)>& setupAt)
    {
        // setupAt is called once per sample with that sample's index, so a test can change the
        // set-up partway through a block.
        for (int i = 0; i < n; ++i)
        {
            const auto s = setupAt (i);
            float a, b;

            // With one input channel, the left signal is filtered once and copied to both paths,
            // so highPassRight is never run and its memory stays as it was.
            if (right != nullptr)
            {
                a = (float) highPassLeft.processSample (meteredSample (left[i]));
                b = (float) highPassRight.processSample (meteredSample (right[i]));
            }
            else
            {
                a = b = (float) highPassLeft.processSample (meteredSample (left[i]));
            }

            float c1 = a, c2 = b;

            // Above 0.5 the pair becomes mid and side: c1 is the scaled sum and c2 the difference.
            // For example, midAttenuation 0.4 picks k 0.708, so a=0.5 and b=0.3 give c1=0.5664 and
            // c2=0.2.
            if (s.lrms > 0.5f)
            {
                const float k = s.midAttenuation >= 0.6f ? 0.5f : (s.midAttenuation >= 0.3f ? 0.708f : 1.0f);
                c1 = (a + b) * k;
                c2 = a - b;
            }

            const float r1 = std::abs (c1), r2 = std::abs (c2);
            const double f = s.meterType < 0.5f ? 1.114 : 1.096;
            // The float r1 is widened and multiplied left to right in double. Regrouping these
            // constants can change the last bits and break the bit-for-bit match.
            const double t1 = ((((r1 * 1.4142136) * f) * s.referenceGainInverse) * 0.8) * 1.033;
            const double t2 = ((((r2 * 1.4142136) * f) * s.referenceGainInverse) * 0.8) * 1.033;

            // The left filters always drive level1 and the right filters level2. In mid/side mode
            // these channels carry mid and side instead.
            ballistics (t1, level1, attackLeft, releaseLeft);
            ballistics (t2, level2, attackRight, releaseRight);

            const double inverse = s.referenceGainInverse;
            // The over test uses the rectified sample before ballistics, scaled only by the
            // inverse gain and narrowed to float.
            const auto o1 = (float) (r1 * inverse);
            const auto o2 = (float) (r2 * inverse);
            const double step = s.overReferenceStep;
            // The step is split into quarters. Below 0.25 the threshold is a fixed constant that
            // is not scaled by inverse, and the other three thresholds are. For example, step 1/3
            // gives 0.7071 * inverse.
            const double theta = step < 0.25 ? 2.51188643150958
                               : step < 0.5  ? 0.7071 * inverse
                               : step < 0.75 ? 0.8912509381337456 * inverse
                                             : inverse;
            countOver (o1, theta, s.overCountLimit, over1);
            countOver (o2, theta, s.overCountLimit, over2);

            peakHold (level1, hold1, age1);
            peakHold (level2, hold2, age2);
        }
    }

    // Attack is used only when the target is strictly above the current level, and equality goes
    // to release. The used filter's memory is then copied into the other filter, so a switch
    // between attack and release continues from the same history.
    static void ballistics (double t, float& level, IirFilter& attack, IirFilter& release)
    {
        auto& used = t > level ? attack : release;
        auto& other = t > level ? release : attack;
        level = (float) used.processSample (t);
        used.copyMemoryTo (other);
    }

    // Each sample at or above theta adds one. A quieter sample resets the count only while it is
    // below the limit, so the count latches once it reaches the limit. With limit 3, counts of 1
    // or 2 drop to 0 on a quiet sample, but a count of 3 stays.
    static void countOver (float o, double theta, double limit, double& count)
    {
        if (o >= theta)
            count += 1.0;
        else if (count < limit)
            count = 0.0;
    }

    // A level at or above the hold captures it and resets the age. Once the age reaches
    // holdLength, each sample moves the hold toward zero by the fraction decay, computed in
    // double. Because the age grows after the test, holdLength 2 lets decay start on the third
    // sample after a capture. If holdLength is 0 or less, decay applies in the same sample as the
    // capture.
    void peakHold (float level, float& hold, float& age) const
    {
        if (level >= hold)
        {
            hold = level;
            age = 0.0f;
        }

        if (age >= holdLength)
            hold = (float) (hold + (0.0 - hold) * decay);

        age += 1.0f;
    }

    // The fields are public so that the comparison helpers and detectorStateOf can reach them
    // directly. The left and right filters are separate objects, even when copy-constructed from
    // each other.
    IirFilter highPassLeft, highPassRight, attackLeft, releaseLeft, attackRight, releaseRight;
    float holdLength;
    double decay;
    float level1, level2, hold1, hold2, age1, age2;
    double over1, over2;
};

template <typename T>
bool sameBits (T a, T b)
{
    // Compares object representations, so 0.0 and -0.0 differ and identical NaN patterns match,
    // unlike with ==.
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

/** Every field of two filters' state, bit for bit. */
inline ::testing::AssertionResult sameFilterState (const char* name, const IirFilter& a, const IirFilter& b)
{
    // Checks y, y1, y2, x1, x2 and the denormal offset. The failure message prints only y, y1, x1
    // and the offset.
    const auto& m = a.getMemory();
    const auto& n = b.getMemory();

    if (sameBits (m.y, n.y) && sameBits (m.y1, n.y1) && sameBits (m.y2, n.y2) && sameBits (m.x1, n.x1)
        && sameBits (m.x2, n.x2) && sameBits (a.getDenormalOffset(), b.getDenormalOffset()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << name << ": y " << m.y << " / " << n.y << ", y1 " << m.y1 << " / " << n.y1
                                         << ", x1 " << m.x1 << " / " << n.x1 << ", offset " << a.getDenormalOffset()
                                         << " / " << b.getDenormalOffset();
}

/** Every field the detector carries, against the reference, bit for bit. */
inline ::testing::AssertionResult sameDetectorState (const VuReferenceDetector& got, const VuReferenceDetector& r)
{
    // Sameness is decided on the original float or double. The values are widened to double only
    // for the failure message.
    const struct { const char* name; bool same; double got, expected; } fields[] = {
        { "levelLeft", sameBits (got.level1, r.level1), got.level1, r.level1 },
        { "levelRight", sameBits (got.level2, r.level2), got.level2, r.level2 },
        { "holdLeft", sameBits (got.hold1, r.hold1), got.hold1, r.hold1 },
        { "holdRight", sameBits (got.hold2, r.hold2), got.hold2, r.hold2 },
        { "holdAgeLeft", sameBits (got.age1, r.age1), got.age1, r.age1 },
        { "holdAgeRight", sameBits (got.age2, r.age2), got.age2, r.age2 },
        { "overCountLeft", sameBits (got.over1, r.over1), got.over1, r.over1 },
        { "overCountRight", sameBits (got.over2, r.over2), got.over2, r.over2 },
    };

    // Returns the first scalar that differs. Filters are compared only when every scalar matches.
    for (const auto& f : fields)
        if (! f.same)
            return ::testing::AssertionFailure() << f.name << " is " << f.got << ", the rule gives " << f.expected;

    const struct { const char* name; const IirFilter& got; const IirFilter& expected; } filters[] = {
        { "highPassLeft", got.highPassLeft, r.highPassLeft },
        { "highPassRight", got.highPassRight, r.highPassRight },
        { "attackLeft", got.attackLeft, r.attackLeft },
        { "releaseLeft", got.releaseLeft, r.releaseLeft },
        { "attackRight", got.attackRight, r.attackRight },
        { "releaseRight", got.releaseRight, r.releaseRight },
    };

    for (const auto& f : filters)
        if (auto result = sameFilterState (f.name, f.got, f.expected); ! result)
            return result;

    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult sameDetectorState (VelkOrvidAudioProcessor& p, const VuReferenceDetector& r)
{
    // Copies the processor's current state into a temporary reference, then compares it with r.
    return sameDetectorState (VuReferenceDetector (p), r);
}

/** A reference's fields, lent to the detector as the processor lends its own. */
inline VuDetectorState detectorStateOf (VuReferenceDetector& r)
{
    // The initialisers follow VuDetectorState's member order, with the left and right filters of
    // each kind interleaved as in the first constructor.
    return { r.highPassLeft, r.highPassRight, r.attackLeft, r.releaseLeft, r.attackRight, r.releaseRight,
             r.level1, r.level2, r.hold1, r.hold2, r.age1, r.age2, r.over1, r.over2 };
}
} // namespace velk::orvid

#include "OrvidTestSupport.h"
#include "VuReferenceDetector.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velk::orvid
{
namespace
{
using Access = ProcessorTestAccess;

class VuDetectorTest : public StoreTest {};

std::vector<VuDetectorPath> runnablePaths()
{
    std::vector<VuDetectorPath> paths;

    for (auto path : { VuDetectorPath::portable, VuDetectorPath::avx2, VuDetectorPath::avx512 })
        if (canRun (path))
            paths.push_back (path);

    return paths;
}

const char* nameOf (VuDetectorPath path)
{
    return path == VuDetectorPath::avx512 ? "avx512" : path == VuDetectorPath::avx2 ? "avx2" : "portable";
}

//==============================================================================
enum class Signal { noise, sines, silenceAfterLoud, bursts, impulses, nonFinite, fullScaleSquare, frequentOvers };

/** Sample i of a test signal on channel 0 or 1. */
float signalSample (Signal signal, int channel, int i, double rate, juce::Random& random)
{
    const double t = i / rate;
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    const float noise = random.nextFloat() * 2.0f - 1.0f;

    switch (signal)
    {
        case Signal::noise:
            return (channel == 0 ? 0.7f : 0.35f) * noise;
        case Signal::sines:
            return (float) (channel == 0 ? 0.8 * std::sin (twoPi * 1000.0 * t) : 0.3 * std::sin (twoPi * 60.0 * t + 0.4));
        case Signal::silenceAfterLoud:
            return i < (int) (0.25 * rate) ? (float) (1.6 * std::sin (twoPi * (channel == 0 ? 440.0 : 523.0) * t)) : 0.0f;
        case Signal::bursts:
            return ((i / (int) (0.05 * rate)) % 3 == 0) ? 0.9f * noise : 0.002f * noise;
        case Signal::impulses:
            return (i % (channel == 0 ? 997 : 1511)) == 0 ? (channel == 0 ? 1.0f : -0.8f) : 0.0f;
        case Signal::nonFinite:
        {
            const int k = i % 4001;
            if (k == 17 || (k >= 100 && k < 164))
                return std::numeric_limits<float>::quiet_NaN();
            if (k == 900)
                return channel == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
            if (k == 901)
                return -std::numeric_limits<float>::quiet_NaN();
            return (float) (0.5 * std::sin (twoPi * 220.0 * t + channel));
        }
        case Signal::fullScaleSquare:
            return ((int) (t * (channel == 0 ? 100.0 : 37.0) * 2.0) % 2 == 0) ? 1.0f : -1.0f;
        case Signal::frequentOvers:
            return (float) ((channel == 0 ? 3.2 : 1.05) * std::sin (twoPi * 997.0 * t)) + 0.05f * noise;
    }

    return 0.0f;
}

const std::pair<Signal, const char*> signals[] = {
    { Signal::noise, "noise" }, { Signal::sines, "sines" }, { Signal::silenceAfterLoud, "silenceAfterLoud" },
    { Signal::bursts, "bursts" }, { Signal::impulses, "impulses" }, { Signal::nonFinite, "nonFinite" },
    { Signal::fullScaleSquare, "fullScaleSquare" }, { Signal::frequentOvers, "frequentOvers" }
};

//==============================================================================
// Set-ups that cover each branch of the rule: both matrices, the three mid factors on either
// side of their edges, both meter types, references (none gives the exact over test), the
// four over references and several over counts.
const VuDetectorSetup setups[] = {
    { 0.0f, 0.5f, 0.5f, 1.0, 0.0, 1.0 },
    { 1.0f, 0.6f, 0.0f, 1.0, 1.0 / 3.0, 3.0 },
    { 0.51f, 0.3f, 0.49f, 3.981071705534972, 2.0 / 3.0, 10.0 },
    { 1.0f, 0.29f, 1.0f, 0.25118864315095796, 1.0, 2.0 },
    { 0.5f, 0.59f, 0.5f, 1.0, 0.0, 5.0 },
    { 1.0f, 0.0f, 0.0f, 0.0, 1.0 / 3.0, 1.0 },
    { 0.0f, 1.0f, 1.0f, 15.848931924611133, 1.0 / 3.0, 4.0 },
    { 1.0f, 0.2999999f, 0.4999999f, 0.7071, 1.0, 1.0 },
};

/** One set-up for a whole run, or a new one from the list every few samples, inside blocks. */
struct SetupPlan
{
    explicit SetupPlan (int steadyIndex, int totalSamples, juce::Random& random) : perSample ((size_t) totalSamples)
    {
        size_t index = (size_t) (steadyIndex < 0 ? 0 : steadyIndex);

        for (int i = 0; i < totalSamples;)
        {
            const int run = steadyIndex < 0 ? 1 + random.nextInt (300) : totalSamples;

            for (int j = 0; j < run && i < totalSamples; ++j, ++i)
                perSample[(size_t) i] = setups[index];

            index = (index + 1 + (size_t) random.nextInt (3)) % std::size (setups);
        }
    }

    std::vector<VuDetectorSetup> perSample;
};

struct KernelCase
{
    Signal signal;
    const char* signalName;
    double rate;
    int numInputs;
    int steadySetup; // -1: changes inside blocks
    float holdLength; // < 0: one second
    double decay = -1.0; // < 0: one integration time at the rate
};

std::string caseName (const KernelCase& c)
{
    return std::string (c.signalName) + "_" + std::to_string ((int) c.rate) + "Hz_" + std::to_string (c.numInputs) + "in_"
         + (c.steadySetup < 0 ? std::string ("changing") : "setup" + std::to_string (c.steadySetup))
         + (c.holdLength < 0.0f ? std::string() : "_hold" + std::to_string ((int) c.holdLength))
         + (c.decay < 0.0 ? std::string() : "_fastDecay");
}

std::vector<KernelCase> kernelCases()
{
    std::vector<KernelCase> cases;
    const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0 };
    int n = 0;

    for (const auto& [signal, name] : signals)
        for (double rate : rates)
            for (int inputs : { 2, 1 })
            {
                // Alternate steady set-ups, changing ones and odd hold lengths over the table.
                const int steady = (n % 3 == 2) ? -1 : n % (int) std::size (setups);
                const float holdLengths[] = { -1.0f, 0.0f, 3.0f, -1.0f, 1.0f };
                cases.push_back ({ signal, name, rate, inputs, steady, holdLengths[n % 5] });
                cases.push_back ({ signal, name, rate, inputs, -1, -1.0f });
                ++n;
            }

    // A hold length of 0 and holds that fall by half at every sample: the decay of the level
    // itself and of the hold take turns.
    for (double rate : rates)
        cases.push_back ({ Signal::silenceAfterLoud, "silenceAfterLoud", rate, 2, -1, 0.0f, 0.5 });

    return cases;
}

class DetectorKernel : public VuDetectorTest, public ::testing::WithParamInterface<KernelCase> {};

// The detector on each path against the reference, every field after every block, over
// random block sizes 0..1100.
TEST_P (DetectorKernel, MatchesTheReferenceBitForBitAfterEveryBlock)
{
    const auto c = GetParam();
    const int total = (int) (0.6 * c.rate);

    juce::Random random (7 + (int) c.rate + c.numInputs);
    const SetupPlan plan (c.steadySetup, total, random);
    std::vector<float> left ((size_t) total), right ((size_t) total);

    for (int i = 0; i < total; ++i)
    {
        left[(size_t) i] = signalSample (c.signal, 0, i, c.rate, random);
        right[(size_t) i] = signalSample (c.signal, 1, i, c.rate, random);
    }

    std::vector<int> blockSizes;

    for (int start = 0; start < total; start += blockSizes.back())
        blockSizes.push_back (juce::jmin (random.nextInt (1101), total - start));

    const double decay = c.decay >= 0.0 ? c.decay : 1.0 - std::pow (0.0625, 1.0 / (350.1 * c.rate * 0.001));
    const VuHoldTiming timing { c.holdLength < 0.0f ? (float) (1000.0 * 0.001 * c.rate) : c.holdLength, decay };

    for (auto path : runnablePaths())
    {
        SCOPED_TRACE (nameOf (path));
        VuReferenceDetector got (c.rate, timing.holdLength, decay), expected (c.rate, timing.holdLength, decay);
        auto state = detectorStateOf (got);
        VuFactorMemo memo; // kept over the blocks, as a processor keeps its own
        state.factorMemo = &memo;
        int start = 0, block = 0;

        for (int n : blockSizes)
        {
            const float* r = c.numInputs >= 2 ? right.data() + start : nullptr;
            const VuDetectorSetup* s = plan.perSample.data() + start;

            meterVuBlock ({ left.data() + start, r, n }, state, timing, s, path);
            expected.process (left.data() + start, r, n, [s] (int i) { return s[i]; });
            ASSERT_TRUE (sameDetectorState (got, expected)) << "block " << block << " at sample " << start << ", " << n << " samples";
            start += n;
            ++block;
        }

        // The run met what it is meant to exercise.
        if (c.signal == Signal::frequentOvers)
        {
            EXPECT_GT (expected.over1, 0.0);
        }

        EXPECT_TRUE (std::isfinite (expected.level1) && std::isfinite (expected.level2));
    }
}

INSTANTIATE_TEST_SUITE_P (Signals, DetectorKernel, ::testing::ValuesIn (kernelCases()),
                          [] (const auto& kernelCase) { return caseName (kernelCase.param) + "_" + std::to_string (kernelCase.index); });

//==============================================================================
// Carried states at the edges of the detector's bulk steps: hold ages at and just below the
// float count's limit of 2^24 (where aging stops), hold lengths beyond it or not a number,
// and over counts that are not whole or too large to add runs exactly, each on a signal that
// ages the holds for long runs and on one with frequent overs. Every path against the rule,
// bit for bit.
TEST_F (VuDetectorTest, CarriedStatesAtTheEdgesOfTheBulkStepsMatchTheReference)
{
    constexpr float limit = 16777216.0f;
    const struct
    {
        const char* name;
        float holdLength, age1, age2;
        double over1, over2;
    } cases[] = {
        { "ages just below the limit", limit - 3.0f, limit - 40.0f, limit - 2.0f, 0.0, 0.0 },
        { "ages at the limit, length at it", limit, limit, limit - 1.0f, 0.0, 0.0 },
        { "length beyond the limit", 3.0e7f, limit - 100.0f, 5.0f, 0.0, 0.0 },
        { "length not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f, limit, 0.0, 0.0 },
        { "length between samples", 2.5f, 0.0f, 7.0f, 0.0, 0.0 },
        { "over counts not whole", 48000.0f, 0.0f, 0.0f, 0.5, 2.25 },
        { "over counts beyond exact runs", 48000.0f, 0.0f, 0.0f, 9007199254740992.0, 4503599627370496.0 },
        { "over counts at the limit of exact runs", 48000.0f, 0.0f, 0.0f, 4503599627370495.0, 1.0e15 },
    };

    const double rate = 48000.0;
    const int total = 3000;
    const double decay = 0.01;

    for (const auto signal : { Signal::sines, Signal::frequentOvers })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + (signal == Signal::sines ? ", sines" : ", frequent overs"));
            juce::Random random (11);
            std::vector<float> left ((size_t) total), right ((size_t) total);

            for (int i = 0; i < total; ++i)
            {
                left[(size_t) i] = signalSample (signal, 0, i, rate, random);
                right[(size_t) i] = signalSample (signal, 1, i, rate, random);
            }

            const VuHoldTiming timing { c.holdLength, decay };
            const VuDetectorSetup setup = setups[2]; // an over count limit of 10
            const std::vector<VuDetectorSetup> perSample ((size_t) total, setup);

            for (auto path : runnablePaths())
            {
                SCOPED_TRACE (nameOf (path));
                VuReferenceDetector got (rate, timing.holdLength, decay), expected (rate, timing.holdLength, decay);

                for (auto* r : { &got, &expected })
                {
                    // Holds above any level here: only the ages move until a hold falls.
                    r->hold1 = 100.0f;
                    r->hold2 = 50.0f;
                    r->age1 = c.age1;
                    r->age2 = c.age2;
                    r->over1 = c.over1;
                    r->over2 = c.over2;
                }

                auto state = detectorStateOf (got);

                for (int start = 0, n = 700; start < total; start += n)
                {
                    n = std::min (700, total - start);
                    meterVuBlock ({ left.data() + start, right.data() + start, n }, state, timing, perSample.data() + start, path);
                    expected.process (left.data() + start, right.data() + start, n, [&setup] (int) { return setup; });
                    ASSERT_TRUE (sameDetectorState (got, expected)) << "at sample " << start;
                }
            }
        }
}

//==============================================================================
// The over test right at its threshold: rectified samples swept over the floats around each
// threshold, one sample per block. The input filters are replaced by pass-through ones (the
// detector runs them as the all-ones biquad, which passes these samples through unchanged in
// float), so only the over counts are compared here.
TEST_F (VuDetectorTest, OverDecisionAtTheThresholdMatchesTheReferenceForEveryFloat)
{
    const double inverses[] = { 1.0, 0.25118864315095796, 3.981071705534972, 0.7071, 1.0e-3, 0.0 };
    const double steps[] = { 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0 };

    for (auto path : runnablePaths())
        for (double inverse : inverses)
            for (double step : steps)
            {
                SCOPED_TRACE (std::string (nameOf (path)) + " inverse " + std::to_string (inverse) + " step " + std::to_string (step));
                VuReferenceDetector got (48000.0, 48000.0f, 1.0e-3), expected (48000.0, 48000.0f, 1.0e-3);

                for (auto* reference : { &got, &expected })
                    reference->highPassLeft = reference->highPassRight = IirFilter (48000.0, IirFilter::bypass, 4.0, 0.5, 0.0);

                const VuDetectorSetup setup { 0.0f, 0.0f, 0.0f, inverse, step, 10.0 };
                const double theta = step < 0.25 ? 2.51188643150958 : step < 0.5 ? 0.7071 * inverse
                                   : step < 0.75 ? 0.8912509381337456 * inverse : inverse;
                const auto edge = (float) (inverse > 0.0 ? theta / inverse : 1.0);
                auto state = detectorStateOf (got);
                const VuHoldTiming timing { got.holdLength, got.decay };
                float x = edge;

                for (int k = 0; k < 48; ++k)
                    x = std::nextafter (x, 0.0f);

                int overs = 0, unders = 0;

                for (int k = 0; k < 96; ++k, x = std::nextafter (x, std::numeric_limits<float>::infinity()))
                {
                    const float left[] = { x }, right[] = { -x };
                    meterVuBlock ({ left, right, 1 }, state, timing, &setup, path);
                    const double before = expected.over1;
                    expected.process (left, right, 1, [&] (int) { return setup; });
                    ASSERT_EQ (got.over1, expected.over1) << "sample " << x;
                    ASSERT_EQ (got.over2, expected.over2) << "sample " << x;
                    (expected.over1 > before ? overs : unders) += 1;
                }

                if (inverse > 0.0)
                {
                    EXPECT_GT (overs, 0);
                    EXPECT_GT (unders, 0);
                }
            }
}

//==============================================================================
// A steady input lets the level settle onto the drive, where the drive often lies between the
// last output and that output rounded to float: the comparison with the rounded level must
// decide. Input filters pass the samples through (the detector runs them as the all-ones
// biquad, which passes a steady float input unchanged), so the meter fields are compared.
TEST_F (VuDetectorTest, SettledLevelFollowsTheRoundedComparison)
{
    const VuDetectorSetup setup { 0.0f, 0.0f, 0.0f, 1.0, 1.0, 10.0 };
    const int block = 512, total = 188 * block;
    const std::vector<float> left ((size_t) total, 0.4f), right ((size_t) total, 0.173f);
    const std::vector<VuDetectorSetup> setupPerSample ((size_t) block, setup);

    for (auto path : runnablePaths())
    {
        SCOPED_TRACE (nameOf (path));
        VuReferenceDetector got (48000.0, 4800.0f, 1.0e-3), expected (got);

        for (auto* reference : { &got, &expected })
            reference->highPassLeft = reference->highPassRight = IirFilter (48000.0, IirFilter::bypass, 4.0, 0.5, 0.0);

        auto state = detectorStateOf (got);
        const VuHoldTiming timing { got.holdLength, got.decay };
        int undecided = 0;

        for (int start = 0; start < total; start += block)
        {
            meterVuBlock ({ left.data() + start, right.data() + start, block }, state, timing, setupPerSample.data(), path);

            for (int i = 0; i < block; ++i)
            {
                const double t = (((((double) left[(size_t) (start + i)] * 1.4142136) * 1.114) * 1.0) * 0.8) * 1.033;
                const double out = expected.attackLeft.getMemory().y;
                undecided += (t > out) != (t > expected.level1) ? 1 : 0;
                expected.process (left.data() + start + i, right.data() + start + i, 1, [&] (int) { return setup; });
            }

            ASSERT_TRUE (sameBits (got.level1, expected.level1) && sameBits (got.level2, expected.level2)) << start;
            ASSERT_TRUE (sameBits (got.hold1, expected.hold1) && sameBits (got.hold2, expected.hold2)) << start;
            ASSERT_TRUE (sameFilterState ("attackLeft", got.attackLeft, expected.attackLeft));
            ASSERT_TRUE (sameFilterState ("releaseRight", got.releaseRight, expected.releaseRight));
        }

        EXPECT_GT (undecided, 100);
    }
}

//==============================================================================
struct HostChange
{
    const char* name;
    std::function<void (VelkOrvidAudioProcessor&, juce::Random&)> apply;
};

const HostChange hostChanges[] = {
    { "lrms", [] (auto& p, auto& r) { p.setParameter (lrmsSetting, r.nextFloat()); } },
    { "hold", [] (auto& p, auto& r) { p.setParameter (holdSetting, r.nextFloat()); } },
    { "setting", [] (auto& p, auto& r) { p.setInternalParameter (r.nextFloat(), meterTypeSetting + r.nextInt (8)); } },
    { "resetHolds", [] (auto& p, auto& r) { p.setParameter (holdSetting, 0.5f); p.resetHolds (r.nextFloat()); } },
    { "prepare", [] (auto& p, auto& r)
      {
          const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0 };
          const double rate = rates[r.nextInt (4)];
          p.setRateAndBufferSizeDetails (rate, 512);
          p.prepareToPlay (rate, 512);
      } },
    { "release", [] (auto& p, auto&) { p.releaseResources(); } },
};

class ThroughTheProcessor : public VuDetectorTest, public ::testing::WithParamInterface<int> {};

// processBlock with the live set-up: random blocks of 0..1100 samples, host calls and set-up
// changes between them; the audio passes untouched and the meter matches the reference.
TEST_P (ThroughTheProcessor, MetersLikeTheReferenceAndPassesTheAudio)
{
    const int numInputs = GetParam();
    auto p = makePreparedProcessor (numInputs, 2, 44100.0);
    juce::Random random (99 + numInputs);
    VuReferenceDetector expected (*p);
    int position = 0;
    int changes = 0;

    for (int block = 0; block < 400; ++block)
    {
        const int n = random.nextInt (1101);
        const auto signal = signals[(size_t) (block / 25) % std::size (signals)].first;
        const double rate = p->getSampleRate();
        juce::AudioBuffer<float> buffer (2, n);

        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (0, i, signalSample (signal, 0, position + i, rate, random));
            buffer.setSample (1, i, numInputs >= 2 ? signalSample (signal, 1, position + i, rate, random) : 12345.0f);
        }

        const juce::AudioBuffer<float> input (buffer);
        const float lrms = p->getParameter (lrmsSetting);
        process (*p, buffer);
        expected.process (input.getReadPointer (0), numInputs >= 2 ? input.getReadPointer (1) : nullptr, n,
                          [lrms] (int) { return VuReferenceDetector::liveSetup (lrms); });
        ASSERT_TRUE (sameDetectorState (*p, expected)) << "block " << block;

        for (int i = 0; i < n; ++i)
        {
            ASSERT_TRUE (sameBits (buffer.getSample (0, i), input.getSample (0, i))) << "block " << block << " sample " << i;
            const float right = numInputs >= 2 ? input.getSample (1, i) : input.getSample (0, i);
            ASSERT_TRUE (sameBits (buffer.getSample (1, i), right)) << "block " << block << " sample " << i;
        }

        position += n;

        if (random.nextInt (4) == 0)
        {
            hostChanges[(size_t) random.nextInt ((int) std::size (hostChanges))].apply (*p, random);
            expected = VuReferenceDetector (*p);
            ++changes;
        }
    }

    EXPECT_GT (changes, 50);
}

INSTANTIATE_TEST_SUITE_P (Inputs, ThroughTheProcessor, ::testing::Values (2, 1));

//==============================================================================
// A burst of NaN and Inf is metered as silence: the needle then follows a clean sine as if
// the burst had been silent, and after the filters settle as if it had never been.
TEST_F (VuDetectorTest, NonFiniteBurstMetersAsSilenceAndTheNeedleRecovers)
{
    constexpr double rate = 48000.0;
    auto burst = makePreparedProcessor (2, 2, rate);
    auto silent = makePreparedProcessor (2, 2, rate);
    auto clean = makePreparedProcessor (2, 2, rate);
    const int burstLength = 4800;
    const int sineLength = (int) (6.0 * rate);

    auto sine = [] (int i) { return (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate)); };

    juce::AudioBuffer<float> a (2, burstLength), b (2, burstLength);
    b.clear();

    for (int i = 0; i < burstLength; ++i)
    {
        const float bad = (i % 3 == 0) ? std::numeric_limits<float>::infinity()
                        : (i % 3 == 1) ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
        a.setSample (0, i, bad);
        a.setSample (1, i, i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : bad);
    }

    const juce::AudioBuffer<float> sent (a);
    process (*burst, a);
    process (*silent, b);

    for (int i = 0; i < burstLength; ++i)
        ASSERT_TRUE (sameBits (a.getSample (0, i), sent.getSample (0, i)) && sameBits (a.getSample (1, i), sent.getSample (1, i)));

    EXPECT_TRUE (std::isfinite (Access::levelLeft (*burst)));

    juce::AudioBuffer<float> tone (2, 480);

    for (int start = 0; start < sineLength; start += 480)
    {
        for (auto* p : { burst.get(), silent.get(), clean.get() })
        {
            for (int i = 0; i < 480; ++i)
                tone.setSample (0, i, sine (start + i)), tone.setSample (1, i, sine (start + i));

            process (*p, tone);
        }

        ASSERT_TRUE (sameBits (Access::levelLeft (*burst), Access::levelLeft (*silent))) << start;
        ASSERT_TRUE (sameBits (Access::levelRight (*burst), Access::levelRight (*silent))) << start;
    }

    const float settled = Access::levelLeft (*clean);
    EXPECT_GT (settled, 0.3f);
    EXPECT_NEAR (Access::levelLeft (*burst), settled, settled * 1.0e-6f);
    EXPECT_NEAR (Access::levelRight (*burst), Access::levelRight (*clean), settled * 1.0e-6f);
}
} // namespace
} // namespace velk::orvid

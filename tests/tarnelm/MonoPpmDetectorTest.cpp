// The mono PPM detector: its behaviour on exact inputs, and the kernel against its plain
// sample-by-sample reference, bit for bit.

#include "tarnelm/MonoPpmDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace velk::tarnelm
{
namespace
{
// Compares object bytes rather than values, so -0.0 and 0.0 differ and two NaNs with the same bits
// match; this is what "bit for bit" means in every comparison below.
template <typename T>
bool sameBits (T a, T b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

::testing::AssertionResult sameFilter (const IirFilter& a, const IirFilter& b)
{
    // Two filters match only when all five memory taps and the denormal offset agree bitwise; the
    // failure text prints just y, y1 and the offset.
    const auto& m = a.getMemory();
    const auto& n = b.getMemory();
    if (sameBits (m.y, n.y) && sameBits (m.y1, n.y1) && sameBits (m.y2, n.y2) && sameBits (m.x1, n.x1)
        && sameBits (m.x2, n.x2) && sameBits (a.getDenormalOffset(), b.getDenormalOffset()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "memory y " << m.y << " / " << n.y << ", y1 " << m.y1 << " / " << n.y1
                                         << ", offset " << a.getDenormalOffset() << " / " << b.getDenormalOffset();
}

::testing::AssertionResult sameState (const MonoPpmState& a, const MonoPpmState& b)
{
    // Level, hold and over count are compared bitwise, the hold age by value.
    if (sameBits (a.level, b.level) && sameBits (a.hold, b.hold) && a.holdAge == b.holdAge
        && sameBits (a.overCount, b.overCount))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "level " << a.level << " / " << b.level << ", hold " << a.hold << " / "
                                         << b.hold << ", age " << a.holdAge << " / " << b.holdAge << ", over "
                                         << a.overCount << " / " << b.overCount;
}

// Built at 44100 and then moved to the wanted rate, so every filter in a comparison, kernel side
// or reference side, comes from the same construction and the same setSampleRate step.
IirFilter inputHighPass (double rate)
{
    IirFilter f (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0);
    f.setSampleRate (rate);
    return f;
}

/** A detector whose input filter passes samples through, so a test sets the scaled sample. */
struct ExactDetector
{
    // The constants are stored as a copy, so a test changes its own copy before building the
    // detector.
    explicit ExactDetector (MonoPpmConstants constants) : k (constants) {}

    void run (std::vector<float> samples)
    {
        // Meters one block with no second input, so filter1 never runs; state carries level, hold,
        // age and over count from call to call, so successive runs act as one longer stream.
        meterMonoPpm (samples.data(), nullptr, (int) samples.size(), filter0, filter1, k, state);
    }

    // Meters n zero samples; with the bypass filters these reach the detector as exact zeros.
    void runSilence (int n) { run (std::vector<float> ((size_t) n, 0.0f)); }

    MonoPpmConstants k;
    IirFilter filter0 { 44100.0, IirFilter::bypass, 4.0, 0.5, 0.0 };
    IirFilter filter1 { 44100.0, IirFilter::bypass, 4.0, 0.5, 0.0 };
    MonoPpmState state;
};

// Constants that make hand traces exact: gain 1 leaves samples unscaled, attack 1 jumps the level
// to any rising sample, release 0.25 moves a quarter of the way down per sample, the hold lasts 3
// samples and the over count stops at 3; step 0 puts the over threshold between 2.55 and 2.6, as
// the first two cases below bracket it.
MonoPpmConstants unitConstants()
{
    MonoPpmConstants k;
    k.referenceGainInverse = 1.0;
    k.attackCoefficient = 1.0;
    k.releaseCoefficient = 0.25;
    k.holdSamples = 3.0;
    k.overCountLimit = 3.0;
    k.overReferenceStep = 0.0;
    return k;
}

//==============================================================================
TEST (MonoPpmDetector, OverCountsScaledSamplesAgainstTheThreshold)
{
    struct Case
    {
        const char* name;
        double step, inverse;
        float sample;
        bool over;
    };
    // Each pair of cases brackets the over threshold for one step and gain inverse: the scaled
    // magnitude, sample times inverse, of one counts and of the other does not. With step 1 the
    // edge follows the inverse, e.g. 1.001 times 3.98 counts and 0.999 times 3.98 does not, so
    // full scale is the edge whatever the reference; the negative samples show that the magnitude
    // is tested.
    const Case cases[] = {
        { "+8.15 above 0 dB reference: 2.6 is over", 0.0, 1.0, 2.6f, true },
        { "+8.15 above 0 dB reference: 2.55 is not", 0.0, 1.0, 2.55f, false },
        { "0 dBFS: full scale is over at -6 dB reference", 1.0, 2.0, 1.0f, true },
        { "0 dBFS: full scale is over at -12 dB reference", 1.0, 4.0, -1.0f, true },
        { "0 dBFS: above full scale is over at any reference", 1.0, 3.9810717874921617, 1.001f, true },
        { "0 dBFS: just below full scale is not", 1.0, 3.9810717874921617, 0.999f, false },
        { "0 dBFS at 0 dB reference", 1.0, 1.0, -1.0f, true },
        { "-3 dBFS: 0.7072 is over", 1.0 / 3.0, 2.0, 0.7072f, true },
        { "-3 dBFS: 0.707 is not", 1.0 / 3.0, 2.0, 0.707f, false },
        { "-1 dBFS: 0.8913 is over", 2.0 / 3.0, 1.5, -0.8913f, true },
        { "-1 dBFS: 0.8912 is not", 2.0 / 3.0, 1.5, 0.8912f, false },
    };

    for (const auto& c : cases)
    {
        // A fresh detector per case, so one sample leaves an over count of exactly 1 or 0.
        auto k = unitConstants();
        k.overReferenceStep = c.step;
        k.referenceGainInverse = c.inverse;
        ExactDetector d (k);
        d.run ({ c.sample });
        EXPECT_EQ (d.state.overCount, c.over ? 1.0 : 0.0) << c.name;
    }
}

TEST (MonoPpmDetector, OverCountHoldsOnceItReachesTheLimit)
{
    ExactDetector d (unitConstants()); // limit 3, threshold 2.5556...

    // Trace: two samples of 3, each above about 2.5556, count 1 then 2; the 0.5 then ends a run
    // that never reached the limit of 3, and the count drops back to 0.
    d.run ({ 3.0f, 3.0f });
    EXPECT_EQ (d.state.overCount, 2.0);
    d.run ({ 0.5f });
    EXPECT_EQ (d.state.overCount, 0.0) << "a run shorter than the limit is forgotten";

    // Three overs reach the limit; later quiet samples no longer reset it, and the next over, here
    // a negative one, counts on to 4.
    d.run ({ 3.0f, 3.0f, 3.0f });
    EXPECT_EQ (d.state.overCount, 3.0);
    d.run ({ 0.5f, 0.0f });
    EXPECT_EQ (d.state.overCount, 3.0) << "at the limit the count waits for the display";
    d.run ({ -3.0f });
    EXPECT_EQ (d.state.overCount, 4.0);
}

TEST (MonoPpmDetector, OverTestUsesTheSampleNotTheLevel)
{
    auto k = unitConstants();
    // Trace: 0 + (3 - 0) * 0.001 gives a level of 0.003, far below the threshold, yet the sample
    // alone counts as over.
    k.attackCoefficient = 0.001; // the level hardly moves
    ExactDetector d (k);
    d.run ({ 3.0f });
    EXPECT_EQ (d.state.overCount, 1.0);
    EXPECT_LT (d.state.level, 0.01);
}

TEST (MonoPpmDetector, LevelAttacksAndReturnsByItsCoefficients)
{
    auto k = unitConstants();
    k.attackCoefficient = 0.5;
    k.releaseCoefficient = 0.25;
    ExactDetector d (k);

    // Trace: 0 + (1 - 0) * 0.5 = 0.5, then 0.5 + 0.5 * 0.5 = 0.75, then the release 0.75 - 0.75 *
    // 0.25 = 0.5625; every value is exact in binary, so EXPECT_EQ can demand it.
    d.run ({ 1.0f });
    EXPECT_EQ (d.state.level, 0.5);
    d.run ({ 1.0f });
    EXPECT_EQ (d.state.level, 0.75);
    d.run ({ 0.0f });
    EXPECT_EQ (d.state.level, 0.5625);
    d.run ({ -0.5f }); // rectified: 0.5 is below the level, so it returns
    // 0.5625 + (0.5 - 0.5625) * 0.25 = 0.546875: a falling step moves by the release coefficient
    // toward the rectified sample, not toward zero.
    EXPECT_EQ (d.state.level, 0.5625 + (0.5 - 0.5625) * 0.25);
}

TEST (MonoPpmDetector, InstantAttackTakesEveryRisingSampleAtOnce)
{
    ExactDetector d (unitConstants()); // attack 1
    // Each magnitude (0.1, 0.3, 0.7, 1.9) exceeds the one before, so with attack 1 the level
    // equals |x| exactly, widened from float.
    for (const float x : { 0.1f, 0.3f, -0.7f, 1.9f })
    {
        d.run ({ x });
        EXPECT_EQ (d.state.level, (double) std::abs (x));
    }
}

TEST (MonoPpmDetector, ScaledSampleIsNarrowedToSinglePrecision)
{
    auto k = unitConstants();
    k.referenceGainInverse = 3.9810717874921617;
    ExactDetector d (k);
    d.run ({ 0.1f });
    // The product is formed in double and rounded to float before it reaches the level; the second
    // check proves the rounding took place, since the unrounded double product differs.
    EXPECT_EQ (d.state.level, (double) (float) (0.1f * 3.9810717874921617));
    EXPECT_NE (d.state.level, (double) 0.1f * 3.9810717874921617);
}

TEST (MonoPpmDetector, TinyLevelsFlushToZero)
{
    auto k = unitConstants();
    k.releaseCoefficient = 0.5;
    ExactDetector d (k);
    // With attack 1 the level would be 1e-35 and the hold would follow it; both end at exact zero,
    // so the flush catches values of this size.
    d.run ({ 1e-35f });
    EXPECT_EQ (d.state.level, 0.0);
    EXPECT_EQ (d.state.hold, 0.0);
}

TEST (MonoPpmDetector, HoldKeepsItsValueForTheHoldTimeThenFallsWithTheReturn)
{
    auto k = unitConstants();
    k.holdSamples = 3.0;
    k.releaseCoefficient = 0.25;
    ExactDetector d (k);

    d.run ({ 1.0f }); // raises the hold; age 0 on this sample, then 1
    EXPECT_EQ (d.state.hold, 1.0);
    EXPECT_EQ (d.state.holdAge, 1);
    d.runSilence (2); // ages 1 and 2 are still held
    EXPECT_EQ (d.state.hold, 1.0);
    EXPECT_EQ (d.state.holdAge, 3);
    d.runSilence (1); // age 3 reaches the hold length
    // Trace with a hold of 3: the peak's sample and two silent ones make three held samples; the
    // fourth falls to 1 + (0 - 1) * 0.25 = 0.75, the fifth to 0.75 * 0.75 = 0.5625.
    EXPECT_EQ (d.state.hold, 0.75);
    d.runSilence (1);
    EXPECT_EQ (d.state.hold, 0.5625);
}

TEST (MonoPpmDetector, FractionalHoldLengthExpiresOnTheFirstWholeAgeAtOrAboveIt)
{
    auto k = unitConstants();
    k.holdSamples = 2.5;
    ExactDetector d (k);
    // Ages 1 and 2 are below 2.5, so the hold stays at 1; the next sample's age 3 is the first
    // whole age at or above 2.5, and the hold falls to 0.75.
    d.run ({ 1.0f, 0.0f, 0.0f });
    EXPECT_EQ (d.state.hold, 1.0);
    d.run ({ 0.0f });
    EXPECT_EQ (d.state.hold, 0.75);
}

TEST (MonoPpmDetector, ALevelEqualToTheHoldDoesNotRestartIt)
{
    auto k = unitConstants();
    k.releaseCoefficient = 0.0; // the level stays, the hold does not fall
    k.holdSamples = 100.0;
    ExactDetector d (k);
    d.run ({ 1.0f });
    d.runSilence (5);
    EXPECT_EQ (d.state.level, 1.0);
    EXPECT_EQ (d.state.holdAge, 6);
    // The equal level of 1 does not restart the hold: the age goes on from 6 to 7 instead of back
    // to 0, so only a level above the hold restarts it.
    d.run ({ 1.0f });
    EXPECT_EQ (d.state.holdAge, 7);
}

TEST (MonoPpmDetector, HoldAgeStopsAtItsLimitAndTheHoldGoesOnFalling)
{
    auto k = unitConstants();
    ExactDetector d (k);
    d.state.hold = 1.0;
    // The level stays 0, below the hold of 1, so no sample restarts the hold and only the age
    // moves.
    d.state.holdAge = maximumHoldAge - 1;

    d.runSilence (1);
    EXPECT_EQ (d.state.holdAge, maximumHoldAge);
    EXPECT_EQ (d.state.hold, 0.75);
    // Two more samples leave the age at maximumHoldAge while the hold keeps falling: 0.75^3 =
    // 0.421875.
    d.runSilence (2);
    EXPECT_EQ (d.state.holdAge, maximumHoldAge);
    EXPECT_EQ (d.state.hold, 0.75 * 0.75 * 0.75);
}

TEST (MonoPpmDetector, ANonFiniteSampleMetersAsSilence)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (const float x : bad)
    {
        auto k = unitConstants();
        k.attackCoefficient = 0.5;
        // Each bad value between two samples of 1 must leave the state bitwise as a 0 would; with
        // attack 0.5 the middle sample changes the level, so any difference would show.
        ExactDetector withBad (k), withZero (k);
        withBad.run ({ 1.0f, x, 1.0f });
        withZero.run ({ 1.0f, 0.0f, 1.0f });
        EXPECT_TRUE (sameState (withBad.state, withZero.state)) << x;
        EXPECT_TRUE (std::isfinite (withBad.state.level));
    }
}

TEST (MonoPpmDetector, SecondInputRunsItsFilterButNeverReachesTheMeter)
{
    // The second input is four times as loud as the first, so if it reached the meter the level
    // would differ.
    const auto rate = 48000.0;
    std::mt19937 random (5);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> first (777), second (777);
    for (auto& x : first) x = uniform (random);
    for (auto& x : second) x = 4.0f * uniform (random);

    auto k = unitConstants();
    k.attackCoefficient = 0.01;
    k.releaseCoefficient = 0.0001;

    for (const bool fast : { true, false })
    {
        IirFilter a0 = inputHighPass (rate), a1 = inputHighPass (rate);
        IirFilter b0 = inputHighPass (rate), b1 = inputHighPass (rate);
        MonoPpmState withSecond, withoutSecond;
        using Meter = void (*) (const float*, const float*, int, IirFilter&, IirFilter&, const MonoPpmConstants&,
                                MonoPpmState&) noexcept;
        // The cast picks the overload of meterMonoPpm that matches the reference's seven-parameter
        // signature, so the check runs once through each.
        const Meter meter = fast ? static_cast<Meter> (&meterMonoPpm) : static_cast<Meter> (&meterMonoPpmReference);

        // Both calls start with fresh filters and state; only the second input differs.
        meter (first.data(), second.data(), 777, a0, a1, k, withSecond);
        meter (first.data(), nullptr, 777, b0, b1, k, withoutSecond);

        EXPECT_TRUE (sameState (withSecond, withoutSecond)) << (fast ? "kernel" : "reference");
        // The first filters met identical input, so their memories match bit for bit.
        EXPECT_TRUE (sameFilter (a0, b0));
        EXPECT_NE (a1.getMemory().y, 0.0) << "the second filter ran";
        // A fresh filter's memory is zero, so an untouched filter still reads exactly 0.
        EXPECT_EQ (b1.getMemory().y, 0.0) << "without a second input it did not";
        EXPECT_GT (withSecond.level, 0.0);

        // The second filter is the plain high-pass of the second input.
        IirFilter alone = inputHighPass (rate);
        // Feeding the second input sample by sample to a lone filter must reproduce what the meter
        // left in a1.
        for (const float x : second)
            alone.processSample (x);
        EXPECT_TRUE (sameFilter (a1, alone));
    }
}

//==============================================================================
enum class Signal
{
    noise,
    loudSine,  // over every threshold, up and down the ballistics
    bursts,    // silence and peaks: the hold expires and falls between them
    quiet,     // very low: tiny levels and the flush
    nonFinite, // noise with NaN and infinities in it
};

// The same kind, length, seed and rate always give the same samples, which lets the kernel and the
// reference meter identical input.
std::vector<float> makeSignal (Signal kind, int length, unsigned seed, double rate)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> out ((size_t) length);

    for (int i = 0; i < length; ++i)
    {
        float& x = out[(size_t) i];
        switch (kind)
        {
            case Signal::noise:     x = uniform (random); break;
            // A 997 Hz sine of amplitude 1.4 whose phase in radians is the seed, so each block and
            // input starts at a different point on the wave.
            case Signal::loudSine:  x = 1.4f * (float) std::sin (2.0 * 3.141592653589793 * 997.0 * i / rate + seed); break;
            // Every fifth stretch of 300 samples is noise: 300 noisy samples, then 1200 silent
            // ones.
            case Signal::bursts:    x = (i / 300) % 5 == 0 ? uniform (random) : 0.0f; break;
            case Signal::quiet:     x = 1e-9f * uniform (random); break;
            // A random value is drawn on every sample before the fixed indices are overwritten;
            // where two rules hit one index the later assignment wins.
            case Signal::nonFinite:
                x = uniform (random);
                if (i % 97 == 3) x = std::numeric_limits<float>::quiet_NaN();
                if (i % 131 == 5) x = std::numeric_limits<float>::infinity();
                if (i % 173 == 7) x = -std::numeric_limits<float>::infinity();
                break;
        }
    }

    return out;
}

// One parameterised run: the input count, rate, constants, signal kind, block lengths and starting
// detector state.
struct KernelCase
{
    const char* name;
    bool twoInputs;
    double rate;
    MonoPpmConstants k;
    Signal signal;
    std::vector<int> blocks; // block lengths, run one after another
    MonoPpmState start {};
};

// Coefficients as the set-up values give them: 10.15 ms integration and 1 s return at
// 48 kHz, instant attack, short and fractional hold lengths.
const MonoPpmConstants defaults48k { 3.9810717874921617, 0.009408189470865524, 5.776059683915147e-05, 48000.0, 3.0, 0.0 };
// Same brace order as defaults48k: gain inverse 1, attack 1, release 0.0006, a fractional hold of
// 441.5 samples, an over limit of 1 and step 1, the full-scale edge.
const MonoPpmConstants instantAttack { 1.0, 1.0, 0.0006, 441.5, 1.0, 1.0 };
// A hold of 37.25 samples, an over limit of 10 and step 1/3, the -3 dBFS edge of the unit cases.
const MonoPpmConstants shortHold { 2.0, 0.05, 0.002, 37.25, 10.0, 1.0 / 3.0 };
// A hold of 0 samples and step 2/3, the -1 dBFS edge.
const MonoPpmConstants minusOne { 15.848931924611133, 0.2, 0.01, 0.0, 2.0, 2.0 / 3.0 };

class Kernel : public ::testing::TestWithParam<KernelCase> {};

TEST_P (Kernel, MatchesTheSampleBySampleReferenceBitForBit)
{
  // Each detector path is checked against the reference where this machine can run it; any path it
  // cannot run is skipped.
  for (auto path : { tarnel::PpmDetectorPath::portable, tarnel::PpmDetectorPath::avx2, tarnel::PpmDetectorPath::avx512 })
  {
    if (! tarnel::canRun (path))
        continue;

    SCOPED_TRACE (testing::Message() << "path " << (int) path);
    const auto& c = GetParam();
    IirFilter fast0 = inputHighPass (c.rate), fast1 = inputHighPass (c.rate);
    IirFilter ref0 = inputHighPass (c.rate), ref1 = inputHighPass (c.rate);
    // Both sides start from the case's state; an explicit start lets one case begin near the hold
    // age limit.
    MonoPpmState fast = c.start, reference = c.start;
    double peakLevel = 0.0, peakOver = 0.0;
    bool holdFell = false;

    // Two seeds per block, one for each input, so the blocks differ from one another while kernel
    // and reference still see the same samples.
    unsigned seed = 1;
    for (const int length : c.blocks)
    {
        const auto first = makeSignal (c.signal, length, seed++, c.rate);
        const auto second = makeSignal (c.signal, length, seed++, c.rate);
        const float* in1 = c.twoInputs ? second.data() : nullptr;
        // Taken before the block, so the check after it shows whether the hold fell within the
        // block.
        const double holdBefore = fast.hold;

        meterMonoPpm (first.data(), in1, length, fast0, fast1, c.k, fast, path);
        meterMonoPpmReference (first.data(), in1, length, ref0, ref1, c.k, reference);

        // Compared after every block, so state carried across block edges, empty blocks included,
        // must match too; ASSERT stops at the first mismatch.
        ASSERT_TRUE (sameState (fast, reference)) << c.name << ", block of " << length;
        ASSERT_TRUE (sameFilter (fast0, ref0)) << c.name;
        ASSERT_TRUE (sameFilter (fast1, ref1)) << c.name;
        peakLevel = std::max (peakLevel, fast.level);
        peakOver = std::max (peakOver, fast.overCount);
        holdFell = holdFell || fast.hold < holdBefore;
    }

    // The run did exercise the detector.
    EXPECT_GT (peakLevel, 0.0) << c.name;
    // Sanity checks that the signal drove the detector where it was meant to go: the sine must
    // count overs, and the bursts must let a hold expire and fall.
    if (c.signal == Signal::loudSine)
    {
        EXPECT_GT (peakOver, 0.0) << c.name;
    }
    if (c.signal == Signal::bursts)
    {
        EXPECT_TRUE (holdFell) << c.name;
    }
  }
}

// The block lists mix 0, 1 and odd lengths such as 7 and 17 with long blocks; the hold-age case
// starts its age 50 samples short of maximumHoldAge, so its 5100 samples run the age into its cap.
INSTANTIATE_TEST_SUITE_P (
    Detector, Kernel,
    ::testing::Values (
        KernelCase { "two inputs, noise, defaults", true, 48000.0, defaults48k, Signal::noise, { 512, 512, 1, 7, 0, 4096 } },
        KernelCase { "one input, noise, defaults", false, 48000.0, defaults48k, Signal::noise, { 64, 3, 2000 } },
        KernelCase { "two inputs, loud sine, instant attack, 0 dBFS", true, 44100.0, instantAttack, Signal::loudSine, { 1000, 1000, 17 } },
        KernelCase { "one input, loud sine, -3 dBFS", false, 96000.0, shortHold, Signal::loudSine, { 441, 441, 441 } },
        KernelCase { "one input, loud sine, -1 dBFS, no hold", false, 22050.0, minusOne, Signal::loudSine, { 300, 5000 } },
        KernelCase { "two inputs, bursts, short hold", true, 22050.0, shortHold, Signal::bursts, { 4096, 4096 } },
        KernelCase { "one input, bursts, instant attack", false, 192000.0, instantAttack, Signal::bursts, { 2048, 2048, 2048, 2048 } },
        KernelCase { "one input, hold age at its limit", false, 48000.0, shortHold, Signal::bursts, { 100, 5000 },
                     MonoPpmState { 0.0, 5.0, 0.0, maximumHoldAge - 50 } },
        KernelCase { "one input, quiet", false, 48000.0, minusOne, Signal::quiet, { 2048 } },
        KernelCase { "two inputs, non-finite samples", true, 48000.0, defaults48k, Signal::nonFinite, { 256, 256, 256 } },
        KernelCase { "one input, non-finite samples", false, 48000.0, shortHold, Signal::nonFinite, { 999 } }),
    [] (const auto& kernelCase) {
        // Test names must be identifiers, so every other character becomes an underscore: "one
        // input, quiet" becomes one_input__quiet.
        auto name = std::string (kernelCase.param.name);
        for (auto& ch : name)
            if (! std::isalnum ((unsigned char) ch))
                ch = '_';
        return name;
    });
} // namespace
} // namespace velk::tarnelm

/*
 * Drives prepared mono processors with buffers and reads their meter through Access to check
 * routing and metering. One input is copied to the second output and metered alone, and channels
 * past the inputs come out silent. A signal on one of two inputs reads like half of it on one
 * input. Overs are counted against thresholds, the hold waits and then decays, and non-finite
 * samples meter as silence. Several tests bypass the input filters so constant samples go
 * unfiltered, and later tests set meter fields and snapshots directly to check resetHolds and the
 * display rule.
 */
#include "MonoTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace velk::orvidm
{
namespace
{
constexpr double rate = 44100.0;

// The result depends only on its arguments, so two calls with the same seed build identical
// buffers: one is processed, the other kept as the original.
juce::AudioBuffer<float> noiseBuffer (int channels, int samples, unsigned seed, float gain = 1.0f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-gain, gain);
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, uniform (random));
    return buffer;
}

// Level and hold are compared by bits, holdAge and overCount by ==.
bool sameMeter (VelkOrvidMAudioProcessor& a, VelkOrvidMAudioProcessor& b)
{
    const auto& x = Access::meter (a);
    const auto& y = Access::meter (b);
    return std::memcmp (&x.level, &y.level, sizeof (float)) == 0 && std::memcmp (&x.hold, &y.hold, sizeof (float)) == 0
           && x.holdAge == y.holdAge && x.overCount == y.overCount;
}

/** Runs blocks of one constant value on every input channel (filters bypassed by the caller). */
void feedConstant (VelkOrvidMAudioProcessor& p, int channels, std::initializer_list<float> samples)
{
    // Each listed value becomes one sample on every channel, so {1.5, 1.5, 0} is a three-sample
    // block.
    juce::AudioBuffer<float> buffer (channels, (int) samples.size());
    int i = 0;
    for (const float s : samples)
    {
        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, i, s);
        ++i;
    }
    process (p, buffer);
}

TEST_F (MonoStoreTest, OneInputIsCopiedToTheSecondOutputAndMeteredAlone)
{
    auto p = makePreparedProcessor (1, 2, rate);
    auto buffer = noiseBuffer (2, 512, 1);
    const auto input = noiseBuffer (2, 512, 1);
    process (*p, buffer);

    for (int i = 0; i < 512; ++i)
    {
        // Output 1 carries input 0, so the second channel's own noise has been overwritten.
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i)) << i;
        ASSERT_EQ (buffer.getSample (1, i), input.getSample (0, i)) << i;
    }

    // The same first channel with any second channel meters the same.
    auto q = makePreparedProcessor (1, 2, rate);
    // Only channel 1 differs from p's input; equal meters show that the second channel is ignored
    // when there is one input.
    auto other = noiseBuffer (2, 512, 1);
    for (int i = 0; i < 512; ++i)
        other.setSample (1, i, 0.9f);
    process (*q, other);
    EXPECT_TRUE (sameMeter (*p, *q));
    EXPECT_GT (Access::meter (*p).level, 0.0f);
}

TEST_F (MonoStoreTest, ChannelsBeyondTheInputsComeOutSilentAndTheAudioIsOtherwiseUntouched)
{
    // Two inputs into four channels: the first two pass through unchanged and the other two must
    // be zero.
    auto p = makePreparedProcessor (2, 4, rate);
    auto buffer = noiseBuffer (4, 300, 2);
    const auto input = noiseBuffer (4, 300, 2);
    process (*p, buffer);

    for (int i = 0; i < 300; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i));
        ASSERT_EQ (buffer.getSample (1, i), input.getSample (1, i));
        ASSERT_EQ (buffer.getSample (2, i), 0.0f);
        ASSERT_EQ (buffer.getSample (3, i), 0.0f);
    }
}

TEST_F (MonoStoreTest, TwoInputsWithTheSameSignalReadAsOneInput)
{
    auto two = makePreparedProcessor (2, 2, rate);
    auto one = makePreparedProcessor (1, 2, rate);

    for (unsigned block = 0; block < 8; ++block)
    {
        // Seeds 10 to 17 give fresh audio per block, and state carries over between blocks, so
        // equality is checked after each block.
        auto a = noiseBuffer (1, 441, block + 10, 0.9f);
        juce::AudioBuffer<float> both (2, 441);
        both.copyFrom (0, 0, a, 0, 0, 441);
        both.copyFrom (1, 0, a, 0, 0, 441);
        juce::AudioBuffer<float> single (2, 441);
        single.copyFrom (0, 0, a, 0, 0, 441);
        process (*two, both);
        process (*one, single);
        ASSERT_TRUE (sameMeter (*two, *one)) << block;
    }
}

TEST_F (MonoStoreTest, ASignalOnOneOfTwoChannelsReadsHalfTheMean)
{
    auto two = makePreparedProcessor (2, 2, rate);
    auto one = makePreparedProcessor (1, 2, rate);
    // With the filters bypassed, left alone over two inputs must meter exactly as 0.5 times the
    // signal on one input: (a + 0) / 2 = 0.5a.
    Access::bypassInputFilters (*two);
    Access::bypassInputFilters (*one);

    for (unsigned block = 0; block < 8; ++block)
    {
        auto a = noiseBuffer (1, 441, block + 20, 0.9f);
        juce::AudioBuffer<float> leftOnly (2, 441);
        leftOnly.clear();
        leftOnly.copyFrom (0, 0, a, 0, 0, 441);
        juce::AudioBuffer<float> half (2, 441);
        half.copyFrom (0, 0, a, 0, 0, 441);
        half.applyGain (0, 0, 441, 0.5f);
        process (*two, leftOnly);
        process (*one, half);
        ASSERT_TRUE (sameMeter (*two, *one)) << block;
    }
}

struct OverCase
{
    float overReference; // stored value
    float reference;
    float magnitude;
    bool over;
};

class OverThresholds : public MonoStoreTest, public ::testing::WithParamInterface<OverCase> {};

TEST_P (OverThresholds, CountAtTheirLevel)
{
    const auto c = GetParam();
    auto p = makePreparedProcessor (2, 2, rate);
    Access::bypassInputFilters (*p);
    p->setInternalParameter (overReferenceSetting, c.overReference);
    p->setInternalParameter (referenceSetting, c.reference);
    // A single sample at the magnitude on both channels; with the filters bypassed, that sample
    // alone decides the over.
    feedConstant (*p, 2, { c.magnitude });
    EXPECT_EQ (Access::meter (*p).overCount, c.over ? 1.0 : 0.0)
        << "over reference " << c.overReference << ", reference " << c.reference << ", magnitude " << c.magnitude;
}

// Each pair sits just above and just below one threshold, so the threshold must lie between them,
// for example between 0.7070 and 0.7072.
INSTANTIATE_TEST_SUITE_P (
    Over, OverThresholds,
    ::testing::Values (
        // -3, -1 and 0 dBFS hold at any reference.
        OverCase { 0.333f, 0.0f, 0.7072f, true }, OverCase { 0.333f, 0.0f, 0.7070f, false },
        OverCase { 0.333f, 0.5f, 0.7072f, true }, OverCase { 0.333f, 0.5f, 0.7070f, false },
        OverCase { 0.333f, 1.0f, 0.7072f, true }, OverCase { 0.333f, 1.0f, 0.7070f, false },
        OverCase { 0.666f, 0.5f, 0.8913f, true }, OverCase { 0.666f, 0.5f, 0.8912f, false },
        OverCase { 1.0f, 0.5f, 1.0001f, true }, OverCase { 1.0f, 0.5f, 0.9999f, false },
        // +8 VU follows the reference.
        OverCase { 0.0f, 1.0f, 2.52f, true }, OverCase { 0.0f, 1.0f, 2.51f, false },
        OverCase { 0.0f, 0.5f, 0.632f, true }, OverCase { 0.0f, 0.5f, 0.630f, false }));

TEST_F (MonoStoreTest, AnOverRunThatReachesTheLimitStaysForTheDisplay)
{
    auto p = makePreparedProcessor (2, 2, rate);
    Access::bypassInputFilters (*p);
    // The counts below assume a limit of 3.
    ASSERT_EQ (monoVuSettings.overCountLimit.get(), 3.0);
    auto& count = Access::meter (*p).overCount;

    // A run of two overs ends without a count. A run of three reaches the limit and leaves 3
    // standing after the silent sample, and one more over then adds to it, giving 4.
    feedConstant (*p, 2, { 1.5f, 1.5f, 0.0f });
    EXPECT_EQ (count, 0.0);
    feedConstant (*p, 2, { 1.5f, 1.5f, 1.5f, 0.0f });
    EXPECT_EQ (count, 3.0);
    feedConstant (*p, 2, { 1.5f });
    EXPECT_EQ (count, 4.0);
}

TEST_F (MonoStoreTest, AHoldStaysForTheHoldTimeThenDecays)
{
    auto p = makePreparedProcessor (2, 2, rate);
    Access::bypassInputFilters (*p);
    p->setInternalParameter (holdTimeSetting, 0.0f); // 100 ms
    // Preparing again makes the new hold setting take effect: 0.1 s at 44100 gives 4410 samples.
    p->prepareToPlay (rate, 512);
    ASSERT_EQ (Access::holdSamples (*p), 4410.0f);
    const double decay = Access::holdDecay (*p);
    // The same decay formula as the kernel timing, with 350.1000000726761 ms in place of the
    // integration time, at 44100.
    EXPECT_EQ (Access::holdDecay (*p), (float) (1.0 - std::pow (0.0625, 1.0 / (350.1000000726761 * rate * 0.001))));

    // A hold just raised to 0.8 by a sample, over a level at rest.
    auto& m = Access::meter (*p);
    m.level = 0.0f;
    m.hold = 0.8f;
    // An age of 1 stands for the one sample that raised the hold.
    m.holdAge = 1.0f;

    // Unchanged for 4410 samples counting the one that set it, then falling each sample.
    juce::AudioBuffer<float> silence (2, 4409);
    silence.clear();
    process (*p, silence);
    EXPECT_EQ (m.hold, 0.8f);
    EXPECT_EQ (m.holdAge, 4410.0f);

    juce::AudioBuffer<float> one (2, 1);
    one.clear();
    process (*p, one);
    // The hold closes the fraction decay of its gap to the level: (0 - 0.8)*d + 0.8, worked in
    // double and rounded to float, which the processor must match exactly.
    const float first = (float) ((0.0 - 0.8f) * decay + 0.8f);
    EXPECT_EQ (m.hold, first);
    EXPECT_LT (first, 0.8f);
    process (*p, one);
    EXPECT_EQ (m.hold, (float) ((0.0 - first) * decay + first));
}

TEST_F (MonoStoreTest, TheHoldDecayUsesTheLimitedRateTheHoldLengthTheRealOne)
{
    // Hold lengths use the actual rate. The decay uses 22050 for 16 kHz, 192000 for 384 kHz and
    // 48000 unchanged, so at 384 kHz the hold lasts 384000 samples but decays as at 192 kHz.
    const std::pair<double, double> rates[] = { { 16000.0, 22050.0 }, { 384000.0, 192000.0 }, { 48000.0, 48000.0 } };
    for (auto [actual, limited] : rates)
    {
        auto p = makePreparedProcessor (2, 2, actual);
        EXPECT_EQ (Access::holdSamples (*p), (float) (1000.0 * 0.001 * actual)) << actual;
        EXPECT_EQ (Access::holdDecay (*p), (float) (1.0 - std::pow (0.0625, 1.0 / (350.1000000726761 * limited * 0.001))))
            << actual;
        EXPECT_EQ (Access::attack (*p).getSampleRate(), actual);
    }
}

TEST_F (MonoStoreTest, ReleaseResourcesClearsTheMeterButKeepsTheInfinityMaximum)
{
    auto p = makePreparedProcessor (2, 2, rate);
    auto buffer = noiseBuffer (2, 4000, 5);
    process (*p, buffer);
    // Overs and an armed maximum are set by hand so the test can see which state the release
    // clears.
    Access::meter (*p).overCount = 5.0;
    Access::infiniteMax (*p) = 0.6;
    const float snapshot = Access::levelSnapshot (*p);

    // Level, hold, age, overs and the attack filter's memory go to zero, while the Infinity
    // maximum and the level snapshot are left as they were.
    p->releaseResources();
    EXPECT_EQ (Access::meter (*p).level, 0.0f);
    EXPECT_EQ (Access::meter (*p).hold, 0.0f);
    EXPECT_EQ (Access::meter (*p).holdAge, 0.0f);
    EXPECT_EQ (Access::meter (*p).overCount, 0.0);
    EXPECT_EQ (Access::infiniteMax (*p).get(), 0.6);
    EXPECT_EQ (Access::levelSnapshot (*p), snapshot);
    EXPECT_EQ (Access::attack (*p).getMemory().y, 0.0);
}

TEST_F (MonoStoreTest, ABlockOfNoSamplesTakesTheSnapshotsAndMetersNothing)
{
    auto p = makePreparedProcessor (2, 2, rate);
    auto buffer = noiseBuffer (2, 512, 6);
    process (*p, buffer);
    const auto before = Access::meter (*p);

    juce::AudioBuffer<float> empty (2, 0);
    process (*p, empty);
    // An empty block sets the block duration to 0 and copies the current level and hold into the
    // snapshots, with level and age left unchanged.
    EXPECT_EQ (Access::blockDuration (*p), 0.0);
    EXPECT_EQ (Access::levelSnapshot (*p), before.level);
    EXPECT_EQ (Access::holdSnapshot (*p), before.hold);
    EXPECT_EQ (Access::meter (*p).level, before.level);
    EXPECT_EQ (Access::meter (*p).holdAge, before.holdAge);
}

TEST_F (MonoStoreTest, NonFiniteSamplesMeterAsSilenceAndPassThrough)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (const int inputs : { 1, 2 })
    {
        auto p = makePreparedProcessor (inputs, 2, rate);
        auto q = makePreparedProcessor (inputs, 2, rate);
        auto noisy = noiseBuffer (2, 600, 7);
        auto clean = noiseBuffer (2, 600, 7);

        // Every 50th sample on each input channel gets NaN, +inf and -inf in turn, by (i/50) % 3,
        // and the clean copy gets 0 there; the meters must then match bit for bit.
        for (int i = 0; i < 600; i += 50)
            for (int c = 0; c < inputs; ++c)
            {
                noisy.setSample (c, i, bad[(size_t) (i / 50) % 3]);
                clean.setSample (c, i, 0.0f);
            }

        process (*p, noisy);
        process (*q, clean);
        EXPECT_TRUE (sameMeter (*p, *q)) << inputs << " inputs";
        EXPECT_TRUE (std::isfinite (Access::meter (*p).level));
        // The bad samples are metered as zero but stay in the audio, so sample 0 is still NaN.
        EXPECT_TRUE (std::isnan (noisy.getSample (0, 0)));
    }
}

TEST_F (MonoStoreTest, ResetHoldsActsInTheInfinityModeOnly)
{
    auto p = makePreparedProcessor (2, 2, rate);
    auto& m = Access::meter (*p);
    m.level = 0.5f;
    Access::levelSnapshot (*p) = 1.0f;
    m.hold = 0.9f;
    m.holdAge = 77.0f;

    // In Off (0) and On (1), resetHolds leaves hold and age untouched.
    for (const float mode : { 0.0f, 1.0f })
    {
        p->setParameter (0, mode);
        p->resetHolds (0.5f);
        EXPECT_EQ (m.hold, 0.9f) << mode;
        EXPECT_EQ (m.holdAge, 77.0f) << mode;
    }

    // Infinity, maximum not armed: the hold becomes -0.05 and the maximum stays unarmed.
    p->setParameter (0, 0.0f);
    p->setParameter (0, 0.5f);
    p->resetHolds (0.5f);
    EXPECT_EQ (m.hold, -0.05f);
    EXPECT_EQ (m.holdAge, 0.0f);
    EXPECT_EQ (Access::infiniteMax (*p).get(), -0.05);

    // Armed: the maximum restarts from the level shown at the fraction.
    Access::infiniteMax (*p) = 0.8;
    // With the maximum at 0.8, resetHolds at fraction 0.5 shows 0.75, halfway from snapshot 1.0 to
    // level 0.5, and that becomes both the new maximum and the hold.
    p->resetHolds (0.5f);
    EXPECT_EQ (Access::displayedLevel (*p), 0.75f);
    EXPECT_EQ (Access::infiniteMax (*p).get(), 0.75);
    EXPECT_EQ (m.hold, 0.75f);
}

TEST_F (MonoStoreTest, DisplayValuesFollowTheInterpolationRule)
{
    auto p = makePreparedProcessor (2, 2, rate);
    auto& m = Access::meter (*p);
    Access::levelSnapshot (*p) = 1.0f;
    m.level = 0.5f;
    // With the level falling from snapshot 1.0 to 0.5, the shown value follows the line: 0.75 at
    // 0.5 and 0 at 2. With the level rising to 1.2, it shows 1.2 at 2.
    EXPECT_EQ (p->displayLevel (0.5f), 0.75f);
    EXPECT_EQ (p->displayLevel (2.0f), 0.0f);
    m.level = 1.2f;
    EXPECT_EQ (p->displayLevel (2.0f), 1.2f);

    // Infinity: the hold value shown never falls below the maximum.
    p->setParameter (0, 0.5f);
    // The maximum starts at 0, so the shown hold of 0.8 raises it to 0.8, and a later hold of 0.4
    // still shows 0.8.
    Access::infiniteMax (*p) = 0.0;
    Access::holdSnapshot (*p) = 0.8f;
    m.hold = 0.8f;
    EXPECT_EQ (p->displayHold (0.0f), 0.8f);
    m.hold = 0.4f;
    EXPECT_EQ (p->displayHold (1.0f), 0.8f);
    EXPECT_EQ (Access::infiniteMax (*p).get(), (double) 0.8f);

    // On: it follows the hold.
    p->setParameter (0, 1.0f);
    // The maximum kept from Infinity no longer affects what is shown.
    EXPECT_EQ (p->displayHold (1.0f), 0.4f);
}
} // namespace
} // namespace velk::orvidm

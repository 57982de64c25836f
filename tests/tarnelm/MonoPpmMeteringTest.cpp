// The mono PPM's audio side: channel layout, input channel 0 alone metered, block stamps,
// preparing and releasing.

#include "MonoPpmTestSupport.h"

#include <cmath>
#include <limits>
#include <random>

namespace velk::tarnelm
{
namespace
{
// Fills one channel with repeatable uniform noise in [-gain, gain); the seed fixes the samples, so
// two buffers can be made to carry the same noise.
void fillNoise (juce::AudioBuffer<float>& buffer, int channel, unsigned seed, float gain = 1.0f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-gain, gain);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (channel, i, uniform (random));
}

TEST_F (MonoPpmStoreTest, OnlyInputChannelZeroIsMetered)
{
    // Each case makes one channel loud and the other silent; metered says whether level and hold
    // should rise.
    struct Case { const char* name; float gain0, gain1; bool metered; };
    const Case cases[] = { { "loud channel 1, silent channel 0", 0.0f, 1.0f, false },
                           { "loud channel 0, silent channel 1", 1.0f, 0.0f, true } };

    for (const auto& c : cases)
    {
        auto p = makePreparedProcessor (2, 2, 48000.0);
        juce::AudioBuffer<float> buffer (2, 4800);
        fillNoise (buffer, 0, 1, c.gain0);
        fillNoise (buffer, 1, 2, c.gain1);
        process (*p, buffer);
        // Silence through the high-pass leaves only its anti-denormal offset.
        EXPECT_EQ (Access::level (*p).get() > 1e-9, c.metered) << c.name;
        EXPECT_EQ (Access::hold (*p).get() > 1e-9, c.metered) << c.name;
    }

    // The level of channel 0 is the same whatever channel 1 carries.
    auto a = makePreparedProcessor (2, 2, 48000.0), b = makePreparedProcessor (2, 2, 48000.0);
    // Channel 0 carries the same noise in both buffers; channel 1 carries eight-times-louder noise
    // in one and silence in the other.
    juce::AudioBuffer<float> withSecond (2, 4800), without (2, 4800);
    fillNoise (withSecond, 0, 3);
    fillNoise (withSecond, 1, 4, 8.0f);
    fillNoise (without, 0, 3);
    without.clear (1, 0, 4800);
    process (*a, withSecond);
    process (*b, without);
    // Level and over count must match exactly while the right filter's memory differs, showing
    // that the second input is filtered but never metered.
    EXPECT_EQ (Access::level (*a).get(), Access::level (*b).get());
    EXPECT_EQ (Access::overCount (*a), Access::overCount (*b));
    EXPECT_NE (Access::highPassRight (*a).getMemory().y, Access::highPassRight (*b).getMemory().y)
        << "the second input still runs through its own high-pass";
}

TEST_F (MonoPpmStoreTest, ProcessorMetersAsTheKernelOnTheFirstChannel)
{
    auto p = makePreparedProcessor (2, 2, 44100.0);
    // A copy of the processor's input filters at 44100, run beside it through
    // meterMonoPpmReference with the same constants, so after four blocks the processor's state
    // must match bit for bit.
    IirFilter f0 (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0), f1 = f0;
    MonoPpmState expected;
    const MonoPpmConstants k = meteringConstants();

    for (unsigned block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 1000);
        // Per-block seeds: channel 0 at gain 0.6, channel 1 at full scale.
        fillNoise (buffer, 0, 10 + block, 0.6f);
        fillNoise (buffer, 1, 20 + block);
        meterMonoPpmReference (buffer.getReadPointer (0), buffer.getReadPointer (1), 1000, f0, f1, k, expected);
        process (*p, buffer);
    }

    EXPECT_EQ (Access::level (*p).get(), expected.level);
    EXPECT_EQ (Access::hold (*p).get(), expected.hold);
    EXPECT_EQ (Access::holdAge (*p).get(), expected.holdAge);
    EXPECT_EQ (Access::overCount (*p), expected.overCount);
    EXPECT_GT (expected.level, 0.0);
}

struct LayoutCase
{
    const char* name;
    int numIn, numOut;
};

class Layouts : public MonoPpmStoreTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P (Layouts, InputsPassThroughTheRestIsFixedUp)
{
    const auto c = GetParam();
    auto p = makePreparedProcessor (c.numIn, c.numOut, 48000.0);
    ASSERT_EQ (p->getTotalNumInputChannels(), c.numIn);
    ASSERT_EQ (p->getTotalNumOutputChannels(), c.numOut);
    // The buffer holds the wider of inputs and outputs, each channel filled with its own noise.
    const int channels = std::max (c.numIn, c.numOut);
    juce::AudioBuffer<float> buffer (channels, 256);
    for (int ch = 0; ch < channels; ++ch)
        fillNoise (buffer, ch, 100 + (unsigned) ch);
    juce::AudioBuffer<float> original (buffer);

    process (*p, buffer);

    for (int ch = 0; ch < channels; ++ch)
    {
        for (int i = 0; i < 256; ++i)
        {
            float expected = original.getSample (ch, i); // inputs untouched
            // Outputs past the inputs: with one input the second output copies channel 0 and any
            // others are cleared; with two inputs they are cleared; with no inputs nothing is
            // touched. E.g. 1 in 3 out: channel 1 equals channel 0, channel 2 is 0.
            if (c.numIn > 0 && ch >= c.numIn && ch < c.numOut)
                expected = (c.numIn == 1 && ch == 1) ? original.getSample (0, i) : 0.0f;
            ASSERT_EQ (buffer.getSample (ch, i), expected) << c.name << ", channel " << ch << ", sample " << i;
        }
    }

    // Only a layout with an input meters anything; 0 in 2 out leaves the meter at rest.
    EXPECT_EQ (Access::level (*p).get() > 1e-9, c.numIn > 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Processor, Layouts,
                          ::testing::Values (LayoutCase { "2 in 2 out", 2, 2 }, LayoutCase { "1 in 2 out", 1, 2 },
                                             LayoutCase { "1 in 1 out", 1, 1 }, LayoutCase { "1 in 3 out", 1, 3 },
                                             LayoutCase { "2 in 4 out", 2, 4 }, LayoutCase { "0 in 2 out", 0, 2 }),
                          [] (const auto& layout) {
                              return std::to_string (layout.param.numIn) + "in" + std::to_string (layout.param.numOut) + "out";
                          });

TEST_F (MonoPpmStoreTest, EachBlockStampsItsStartDurationAndSnapshots)
{
    auto p = makePreparedProcessor (2, 2, 44100.0);
    Access::level (*p) = 0.7;
    Access::hold (*p) = 0.9;
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();

    // Wall time in seconds before and after the block, bracketing the stamped start time.
    const double before = juce::Time::getMillisecondCounter() * 0.001;
    process (*p, buffer);
    const double after = juce::Time::getMillisecondCounter() * 0.001;

    // The duration is worked in float, 512.0f / 44100.0f, then widened; the snapshots are the
    // level and hold as they stood before the block, held as float.
    EXPECT_EQ (Access::blockDuration (*p), (double) (512.0f / 44100.0f));
    EXPECT_EQ (Access::levelSnapshot (*p), 0.7f);
    EXPECT_EQ (Access::holdSnapshot (*p), 0.9f);
    EXPECT_GE (Access::blockStartTime (*p), before);
    EXPECT_LE (Access::blockStartTime (*p), after);
}

TEST_F (MonoPpmStoreTest, ABlockOfNoSamplesMetersNothing)
{
    auto p = makePreparedProcessor (2, 2, 44100.0);
    Access::level (*p) = 0.5;
    Access::hold (*p) = 0.6;
    Access::holdAge (*p) = 9;
    // A block of zero samples: duration 0, snapshot still taken, level and hold age untouched.
    juce::AudioBuffer<float> empty (2, 0);
    process (*p, empty);
    EXPECT_EQ (Access::blockDuration (*p), 0.0);
    EXPECT_EQ (Access::levelSnapshot (*p), 0.5f);
    EXPECT_EQ (Access::level (*p).get(), 0.5);
    EXPECT_EQ (Access::holdAge (*p).get(), 9);
}

TEST_F (MonoPpmStoreTest, PreparingDerivesTheRateValuesForEveryInstance)
{
    auto a = makePreparedProcessor (2, 2, 44100.0);
    auto b = makePreparedProcessor (2, 2, 96000.0);
    // monoPpmSettings is shared, so after b is prepared it holds the values for b's rate, while
    // each processor keeps its own filter rate.
    const auto& s = monoPpmSettings;
    // A hold of 96000 samples at 96000 Hz is one second.
    EXPECT_EQ (s.holdSamples.get(), 96000.0);
    // Attack: 0.01 of the step left after 10.1496 ms, about 974.36 samples at 96 kHz, so the
    // coefficient is 1 - 0.01^(1/974.36); the release leaves 0.0625 after 1000 ms, i.e. 96000
    // samples.
    EXPECT_EQ (s.attackCoefficient.get(), 1.0 - std::pow (0.01, 1.0 / (10.149563743752346 * 96000.0 * 0.001)));
    EXPECT_EQ (s.releaseCoefficient.get(), 1.0 - std::pow (0.0625, 1.0 / (1000.0 * 96000.0 * 0.001)));
    EXPECT_EQ (Access::highPassLeft (*b).getSampleRate(), 96000.0);
    EXPECT_EQ (Access::highPassRight (*b).getSampleRate(), 96000.0);
    EXPECT_EQ (Access::highPassLeft (*a).getSampleRate(), 44100.0);
    EXPECT_EQ (b->getMeterSampleRate(), 96000.0);
}

TEST_F (MonoPpmStoreTest, AnUnusableSampleRateChangesNothing)
{
    const double unusable[] = { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity() };

    for (const bool preparedBefore : { false, true })
    {
        for (const double rate : unusable)
        {
            // A fresh processor runs at 44100, a prepared one here at 48000; an unusable rate must
            // leave that rate, the shared hold length and the filter rate as they were.
            auto p = preparedBefore ? makePreparedProcessor (2, 2, 48000.0) : std::make_unique<VelkTarnelMAudioProcessor>();
            const double kept = preparedBefore ? 48000.0 : 44100.0;
            p->setPlayConfigDetails (2, 2, rate, 512);
            p->prepareToPlay (rate, 512);

            EXPECT_EQ (p->getMeterSampleRate(), kept) << rate;
            EXPECT_EQ (monoPpmSettings.holdSamples.get(), kept) << rate;
            EXPECT_EQ (Access::highPassLeft (*p).getSampleRate(), kept) << rate;

            juce::AudioBuffer<float> buffer (2, 480);
            fillNoise (buffer, 0, 7);
            process (*p, buffer);
            // Blocks still run: the duration uses the kept rate, e.g. 480.0f / 44100.0f, and the
            // level stays finite.
            EXPECT_EQ (Access::blockDuration (*p), (double) (480.0f / (float) kept)) << rate;
            EXPECT_TRUE (std::isfinite (Access::level (*p).get())) << rate;
        }
    }
}

TEST_F (MonoPpmStoreTest, ReleasingReturnsTheMeterToRestButKeepsAgeAndMaximum)
{
    auto p = makePreparedProcessor (2, 2, 48000.0);
    juce::AudioBuffer<float> buffer (2, 2000);
    // Noise at gain 4 drives the over count above zero, which the assertion below checks before
    // the release.
    fillNoise (buffer, 0, 1, 4.0f);
    fillNoise (buffer, 1, 2);
    process (*p, buffer);
    Access::infiniteMax (*p) = 0.42;
    const auto age = Access::holdAge (*p).get();
    const float snapshot = Access::levelSnapshot (*p);
    ASSERT_GT (Access::overCount (*p), 0.0);

    p->releaseResources();

    // Release zeroes level, hold, over count and both filters' memory, but keeps the hold age, the
    // infinity maximum, the last snapshot and the filter rate.
    EXPECT_EQ (Access::level (*p).get(), 0.0);
    EXPECT_EQ (Access::hold (*p).get(), 0.0);
    EXPECT_EQ (Access::overCount (*p), 0.0);
    EXPECT_EQ (Access::holdAge (*p).get(), age);
    EXPECT_EQ (Access::infiniteMax (*p).get(), 0.42);
    EXPECT_EQ (Access::levelSnapshot (*p), snapshot);
    for (auto* f : { &Access::highPassLeft (*p), &Access::highPassRight (*p) })
    {
        EXPECT_EQ (f->getMemory().y, 0.0);
        EXPECT_EQ (f->getMemory().x1, 0.0);
        EXPECT_EQ (f->getSampleRate(), 48000.0);
    }
}

TEST_F (MonoPpmStoreTest, SilenceAfterAPeakHoldsForTheHoldTimeThenFalls)
{
    auto p = makePreparedProcessor (1, 2, 44100.0); // hold 1000 ms: 44100 samples
    // Bypassing the high-pass lets the single 1.0 reach the detector unchanged, so the hold rises
    // to a clear value.
    Access::bypassInputFilters (*p);
    juce::AudioBuffer<float> peak (1, 1);
    peak.setSample (0, 0, 1.0f);
    process (*p, peak);
    const double held = Access::hold (*p).get();
    ASSERT_GT (held, 0.0);

    // The peak's sample plus 44098 silent ones make 44099 held samples; the level falls meanwhile
    // but the hold does not.
    juce::AudioBuffer<float> silence (1, 44098);
    silence.clear();
    process (*p, silence);
    EXPECT_EQ (Access::hold (*p).get(), held) << "still held on the 44099th sample after the peak";
    EXPECT_LT (Access::level (*p).get(), held);

    juce::AudioBuffer<float> one (1, 1);
    one.clear();
    process (*p, one);
    EXPECT_EQ (Access::hold (*p).get(), held) << "the 44100th sample, counting the peak's";
    // The 44101st sample is the first past the hold; the expected value is one release step toward
    // zero, with 1e-14 added and then subtracted in double so that its rounding can be compared
    // bit for bit.
    process (*p, one);
    const double release = monoPpmSettings.releaseCoefficient;
    EXPECT_EQ (Access::hold (*p).get(), ((held + (0 - held) * release) + 1e-14) - 1e-14);
}

TEST_F (MonoPpmStoreTest, NonFiniteInputPassesThroughAndMetersAsSilence)
{
    auto p = makePreparedProcessor (2, 2, 48000.0);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // Bad values at samples 3 and 9 of channel 0 must reach the output unchanged, while the meter
    // treats them as silence and the left filter's memory stays finite.
    buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (0, 9, std::numeric_limits<float>::infinity());
    process (*p, buffer);
    EXPECT_TRUE (std::isnan (buffer.getSample (0, 3)));
    EXPECT_TRUE (std::isinf (buffer.getSample (0, 9)));
    EXPECT_LT (Access::level (*p).get(), 1e-9);
    EXPECT_TRUE (std::isfinite (Access::highPassLeft (*p).getMemory().y));
}
} // namespace
} // namespace velk::tarnelm

/*
 * Tests the metering path of VelkOrvidAudioProcessor: over counting against a threshold, mid/side
 * matrixing, VU drive and attack/release ballistics, peak hold and its decay, how prepareToPlay
 * handles sample rates, and the reset paths. Each test builds processors with the support helpers,
 * sets internal parameters, and usually bypasses the input filters so the meters see the raw
 * samples. It then feeds buffers through process and reads private meter state through
 * ProcessorTestAccess. The Detector suite checks every block bit for bit against
 * VuReferenceDetector, which steps the same rule over the same buffers. Parameterised suites carry
 * their case data in small structs passed to gtest Values.
 */
#include "OrvidTestSupport.h"
#include "VuReferenceDetector.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace velk::orvid
{
namespace
{
using Access = ProcessorTestAccess;

// Shared fixture for every test here; the parameterised fixtures below derive from it so they get
// the same set-up.
class Metering : public StoreTest {};

/** Runs each sample pair as a block of its own, calling after (i) once it is metered. */
void processSampleBySample (VelkOrvidAudioProcessor& p, const std::vector<float>& left, const std::vector<float>& right,
                            const std::function<void (size_t)>& after = {})
{
    // A one-sample buffer is reused for every sample. Both channels are overwritten on each pass,
    // so nothing needs clearing. Calling after once per sample shows the state after every sample,
    // which block processing would hide.
    juce::AudioBuffer<float> buffer (2, 1);

    // right is indexed by the length of left, so right must hold at least as many samples as left.
    for (size_t i = 0; i < left.size(); ++i)
    {
        buffer.setSample (0, 0, left[i]);
        buffer.setSample (1, 0, right[i]);
        process (p, buffer);

        if (after)
            after (i);
    }
}

// Splits the two channels into blocks of blockSize and processes them in order; the last block may
// be shorter.
void processStereo (VelkOrvidAudioProcessor& p, const std::vector<float>& left, const std::vector<float>& right, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
    {
        // Example: 6000 samples in blocks of 256 give 23 full blocks (5888 samples) and a final
        // block of 112.
        const int n = (int) std::min<size_t> ((size_t) blockSize, left.size() - start);
        // Shrinks the buffer to n samples with avoidReallocating set, so process sees exactly n
        // samples and the memory is reused.
        buffer.setSize (2, n, false, false, true);

        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (0, i, left[start + (size_t) i]);
            buffer.setSample (1, i, right[start + (size_t) i]);
        }

        process (p, buffer);
    }
}

//==============================================================================
// Over counting at the limit: counters after each sample, input high-pass bypassed, the
// reference at full scale and the 0 dBFS threshold.
struct OverCase
{
    // Value written to overCountSetting; it selects where the counter stops.
    float overSetting;
    // Left-channel samples; the right channel is fed silence.
    std::vector<float> samples;
    // Expected left over count after each sample, compared exactly.
    std::vector<double> counts;
};

class OverCounter : public Metering, public ::testing::WithParamInterface<OverCase> {};

// Reference and over reference are both at 1.0. The right channel stays silent, so its counter
// must stay at zero throughout.
TEST_P (OverCounter, HoldsOnceTheLimitIsReached)
{
    const auto& c = GetParam();
    auto p = makePreparedProcessor (2, 2, 44100.0);
    p->setInternalParameter (1.0f, referenceSetting);
    p->setInternalParameter (1.0f, overReferenceSetting);
    p->setInternalParameter (c.overSetting, overCountSetting);
    Access::bypassInputFilters (*p);

    std::vector<float> quiet (c.samples.size(), 0.0f);
    processSampleBySample (*p, c.samples, quiet, [&] (size_t i)
    {
        EXPECT_EQ (Access::overCountLeft (*p), c.counts[i]) << "sample " << i;
        EXPECT_EQ (Access::overCountRight (*p), 0.0);
    });
}

// With setting 0.222, three overs count 1, 2, 3, and later under-samples keep 3, so the count
// holds. Two overs followed by an under reset the count to 0 because the limit was not reached.
// Full-scale -1.0 counts by magnitude, while 0.9999 resets. With setting 0 a single over already
// holds. With 0.999, nine overs still reset on 0.0.
INSTANTIATE_TEST_SUITE_P (
    Sequences, OverCounter,
    ::testing::Values (OverCase { 0.222f, { 1.2f, 1.2f, 1.2f, 0.5f, 0.5f, 1.2f }, { 1, 2, 3, 3, 3, 4 } },
                       OverCase { 0.222f, { 1.2f, 1.2f, 0.5f, 1.2f }, { 1, 2, 0, 1 } },
                       OverCase { 0.222f, { -1.0f, -1.0f, 0.9999f }, { 1, 2, 0 } },
                       OverCase { 0.0f, { 1.0f, 0.5f, 0.5f }, { 1, 1, 1 } },
                       OverCase { 0.999f, { 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 0.0f, 1.1f, 0.0f },
                                  { 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 0 } }));

// A pair that straddles the threshold: over must count once on meter 1, and under must not count
// on meter 2.
struct ThresholdCase
{
    float overReference;
    float reference;
    float over, under;
};

class OverThreshold : public Metering, public ::testing::WithParamInterface<ThresholdCase> {};

// One sample per channel at the highest count setting, so each count can only be 0 or 1.
TEST_P (OverThreshold, SeparatesOverFromUnder)
{
    const auto c = GetParam();
    auto p = makePreparedProcessor (2, 2, 44100.0);
    p->setInternalParameter (c.reference, referenceSetting);
    p->setInternalParameter (c.overReference, overReferenceSetting);
    p->setInternalParameter (0.999f, overCountSetting);
    Access::bypassInputFilters (*p);

    processSampleBySample (*p, { c.over }, { c.under });
    EXPECT_EQ (Access::overCountLeft (*p), 1.0) << c.over;
    EXPECT_EQ (Access::overCountRight (*p), 0.0) << c.under;
}

INSTANTIATE_TEST_SUITE_P (
    Steps, OverThreshold,
    ::testing::Values (ThresholdCase { 0.0f, 1.0f, 2.6f, 2.5f },           // +8 above the reference
                       ThresholdCase { 0.0f, 0.5f, 0.6330f, 0.6300f },     // reference -12 dBFS
                       ThresholdCase { 0.333f, 1.0f, 0.7072f, 0.7070f },   // -3 dBFS
                       ThresholdCase { 0.333f, 0.5f, 0.7072f, 0.7070f },
                       ThresholdCase { 0.333f, 0.0f, 0.7072f, 0.7070f },
                       ThresholdCase { 0.666f, 0.5f, 0.8913f, 0.8912f },   // -1 dBFS
                       ThresholdCase { 0.999f, 0.5f, 1.0001f, 0.9999f },   // 0 dBFS
                       ThresholdCase { 0.999f, 0.0f, -1.0001f, -0.9999f }));

//==============================================================================
// Mid/side: with the input filters bypassed, meter 1 of a mid/side processor sees exactly
// what meter 1 of a left/right processor sees when fed (L + R) x k, and meter 2 L - R.
struct MatrixCase
{
    // Written to midAttenuationSetting on the matrixed processor only.
    float midAttenuation;
    // Written to lrmsSetting; the cases show 0.51 and above matrix, while 0.5 leaves left/right.
    float lrms;
    float k; // 0: the processor stays left/right
};

class MidSide : public Metering, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P (MidSide, MetersTheMatrixedSignal)
{
    const auto c = GetParam();
    auto matrixed = makePreparedProcessor (2, 2, 44100.0);
    auto reference = makePreparedProcessor (2, 2, 44100.0);
    matrixed->setInternalParameter (c.midAttenuation, midAttenuationSetting);
    matrixed->setParameter (lrmsSetting, c.lrms);
    Access::bypassInputFilters (*matrixed);
    Access::bypassInputFilters (*reference);

    std::vector<float> left, right, mid, side;

    // Two sines at different frequencies and phases, so L + R and L - R differ clearly from L and
    // R.
    for (int i = 0; i < 6000; ++i)
    {
        const float l = 0.6f * std::sin (0.013f * (float) i);
        const float r = 0.3f * std::sin (0.029f * (float) i + 1.0f);
        left.push_back (l);
        right.push_back (r);
        mid.push_back (c.k != 0.0f ? (l + r) * c.k : l);
        side.push_back (c.k != 0.0f ? l - r : r);
    }

    // Both processors use the same block size, so block-dependent state advances identically.
    processStereo (*matrixed, left, right, 256);
    processStereo (*reference, mid, side, 256);

    EXPECT_EQ (Access::levelLeft (*matrixed), Access::levelLeft (*reference));
    EXPECT_EQ (Access::levelRight (*matrixed), Access::levelRight (*reference));
    EXPECT_EQ (Access::holdLeft (*matrixed), Access::holdLeft (*reference));
    EXPECT_EQ (Access::holdRight (*matrixed), Access::holdRight (*reference));
}

// Attenuation 0.29 gives k 1.0, 0.3 and 0.59 give 0.708, and 0.6 gives 0.5. With lrms 0.5 the k of
// 0 asserts that no matrixing happens.
INSTANTIATE_TEST_SUITE_P (
    Attenuations, MidSide,
    ::testing::Values (MatrixCase { 0.29f, 1.0f, 1.0f }, MatrixCase { 0.3f, 1.0f, 0.708f },
                       MatrixCase { 0.59f, 0.51f, 0.708f }, MatrixCase { 0.6f, 1.0f, 0.5f },
                       MatrixCase { 0.6f, 0.5f, 0.0f }));

// With one input in mid/side at attenuation 0.6 (k 0.5 per the MidSide cases), meter 1 must equal
// a plain one-input processor fed (x + x) x 0.5. Meter 2 must stay at zero.
TEST_F (Metering, OneInputInMidSideMetersTheDoubledSignalAndNothingOnMeterTwo)
{
    auto mono = makePreparedProcessor (1, 2, 44100.0);
    auto reference = makePreparedProcessor (1, 2, 44100.0);
    mono->setInternalParameter (0.6f, midAttenuationSetting);
    mono->setParameter (lrmsSetting, 1.0f);
    Access::bypassInputFilters (*mono);
    Access::bypassInputFilters (*reference);

    juce::AudioBuffer<float> a (2, 4410), b (2, 4410);

    for (int i = 0; i < 4410; ++i)
    {
        const float x = 0.4f * std::sin (0.02f * (float) i);
        a.setSample (0, i, x);
        b.setSample (0, i, (x + x) * 0.5f);
    }

    process (*mono, a);
    process (*reference, b);

    // Guards against the equality below passing between two silent meters.
    EXPECT_GT (Access::levelLeft (*mono), 0.1f);
    EXPECT_EQ (Access::levelLeft (*mono), Access::levelLeft (*reference));
    EXPECT_NEAR (Access::levelRight (*mono), 0.0f, 1.0e-8f);
}

//==============================================================================
// A steady input settles at the VU drive of the rectified sample.
struct DriveCase
{
    // Written to meterTypeSetting; values below 0.5 and from 0.5 up select the two calibrations
    // seen in the cases.
    float vuType;
    // The calibration factor expected for that type: 1.114 below 0.5 and 1.096 from 0.5.
    double calibration;
    float input;
};

class VuDrive : public Metering, public ::testing::WithParamInterface<DriveCase> {};

// The input is three seconds of constant DC, +input on left and -input on right. After
// rectification both meters must settle at the same level. For example, input 0.5 with calibration
// 1.114 gives 0.5 x 1.4142136 x 1.114 x 0.8 x 1.033, about 0.651, within a relative 1e-5.
TEST_P (VuDrive, SettlesAtTheCalibratedLevel)
{
    const auto c = GetParam();
    auto p = makePreparedProcessor (2, 2, 44100.0);
    p->setInternalParameter (1.0f, referenceSetting);
    p->setInternalParameter (c.vuType, meterTypeSetting);
    // A type change alone does not retune the ballistics (see
    // IntegrationChangeRetunesButTypeChangeWaits), so the filters are rebuilt explicitly here.
    p->setupBallisticsFilters();
    Access::bypassInputFilters (*p);

    std::vector<float> left (3 * 44100, c.input), right (3 * 44100, -c.input);
    processStereo (*p, left, right, 512);

    const double expected = std::abs (c.input) * 1.4142136 * c.calibration * 0.8 * 1.033;
    EXPECT_NEAR (Access::levelLeft (*p), expected, expected * 1.0e-5);
    EXPECT_NEAR (Access::levelRight (*p), expected, expected * 1.0e-5);
}

INSTANTIATE_TEST_SUITE_P (Types, VuDrive,
                          ::testing::Values (DriveCase { 0.0f, 1.114, 0.5f }, DriveCase { 0.49f, 1.114, 0.25f },
                                             DriveCase { 0.5f, 1.096, 0.5f }, DriveCase { 1.0f, 1.096, -0.25f }));

// With reference 0.5 the settled level is the reference-1.0 drive divided by 0.25118863797980906,
// which is about 3.98 times larger, at calibration 1.096.
TEST_F (Metering, ReferenceScalesTheDrive)
{
    auto p = makePreparedProcessor (2, 2, 44100.0);
    p->setInternalParameter (0.5f, referenceSetting);
    Access::bypassInputFilters (*p);

    std::vector<float> left (3 * 44100, 0.1f), right (3 * 44100, 0.0f);
    processStereo (*p, left, right, 512);

    const double expected = 0.1f * 1.4142136 * 1.096 * (1.0 / 0.25118863797980906) * 0.8 * 1.033;
    EXPECT_NEAR (Access::levelLeft (*p), expected, expected * 1.0e-5);
}

//==============================================================================
TEST_F (Metering, RisingLevelFollowsTheAttackFilterAndFallingTheReleaseFilterWithItsMemory)
{
    // The hand-stepped model must match the processor after every sample with exact float
    // equality.
    auto p = makePreparedProcessor (2, 2, 44100.0);
    p->setInternalParameter (1.0f, referenceSetting);
    Access::bypassInputFilters (*p);

    // The same two filters, stepped by hand.
    auto attack = Access::attackLeft (*p);
    // auto deduces a non-reference type, so attack and release are copies; stepping them leaves
    // the processor's filters untouched.
    auto release = Access::releaseLeft (*p);
    // The settled target for a constant 0.5 input at reference 1.0, the same drive formula as in
    // the VuDrive test.
    const double drive = 0.5f * 1.4142136 * 1.096 * 0.8 * 1.033;
    float level = 0.0f;
    int releaseSteps = 0;

    // 4000 samples at 0.5 drive the rising phase, and 4000 zeros drive the falling phase.
    std::vector<float> signal (8000, 0.0f);
    std::fill (signal.begin(), signal.begin() + 4000, 0.5f);
    const std::vector<float> zeros (signal.size(), 0.0f);

    processSampleBySample (*p, signal, zeros, [&] (size_t i)
    {
        const double t = signal[i] != 0.0f ? drive : 0.0;
        // If the target equals the level, rising is false, so the release filter is used.
        const bool rising = t > level;
        auto& used = rising ? attack : release;
        auto& other = rising ? release : attack;
        level = (float) used.processSample (t);
        // Copying the used filter's memory into the other one makes a switch between attack and
        // release start from the current state, not from stale memory.
        used.copyMemoryTo (other);
        releaseSteps += rising ? 0 : 1;

        ASSERT_EQ (Access::levelLeft (*p), level) << "sample " << i;
    });

    // Proves that the falling branch ran for a long stretch and was not bypassed.
    EXPECT_GT (releaseSteps, 1000);
}

//==============================================================================
struct DetectorCase
{
    int numInputs;
    float lrms, vuType, vuM, reference, overReference, overCount, holdTime;
    int blockSize;
};

class Detector : public Metering, public ::testing::WithParamInterface<DetectorCase> {};

// Every meter field and filter state is compared after each block. ASSERT stops at the first
// mismatch and names the block.
TEST_P (Detector, AgreesWithTheStepByStepRuleBitForBit)
{
    const auto c = GetParam();
    // The processor is built directly, and every setting is applied before setPlayConfigDetails
    // and prepareToPlay, so preparation sees the final settings.
    auto p = std::make_unique<VelkOrvidAudioProcessor>();
    p->setInternalParameter (c.vuType, meterTypeSetting);
    p->setInternalParameter (c.vuM, midAttenuationSetting);
    p->setInternalParameter (c.reference, referenceSetting);
    p->setInternalParameter (c.overReference, overReferenceSetting);
    p->setInternalParameter (c.overCount, overCountSetting);
    p->setInternalParameter (c.holdTime, holdTimeSetting);
    p->setParameter (lrmsSetting, c.lrms);
    p->setPlayConfigDetails (c.numInputs, 2, 44100.0, c.blockSize);
    p->prepareToPlay (44100.0, c.blockSize);

    // The reference detector is built from the prepared processor, after its settings and rate are
    // in place.
    VuReferenceDetector expected (*p);
    // Fixed seed, so the noise and therefore every comparison are the same on each run.
    juce::Random random (42);
    juce::AudioBuffer<float> buffer (2, c.blockSize);
    int position = 0;

    // Bursts, silence and loud passages, so rising and falling levels, holds that expire
    // and decay, and overs all occur.
    for (int block = 0; block < 44100 / c.blockSize; ++block)
    {
        for (int i = 0; i < c.blockSize; ++i, ++position)
        {
            // position / 2205 picks a 2205-sample segment. Every fourth segment is silent, and the
            // rest cycle through 0.2, 0.5 and 0.8 by segment mod 3: segment 0 is 0.2, 1 is 0.5, 2
            // is 0.8, 3 is silent, and 4 is 0.5.
            const float envelope = (position / 2205) % 4 == 3 ? 0.0f : 0.2f + 0.3f * (float) ((position / 2205) % 3);
            // At the 0.8 envelope, left peaks near 1.76, well over full scale, so overs occur. The
            // small noise keeps the samples from being purely periodic.
            buffer.setSample (0, i, envelope * std::sin (0.07f * (float) position) * 2.2f + 0.01f * (random.nextFloat() - 0.5f));
            buffer.setSample (1, i, envelope * std::sin (0.031f * (float) position + 0.5f) * 1.4f);
        }

        process (*p, buffer);
        // A single-input processor gets a null right pointer, so the reference meters one channel.
        expected.process (buffer.getReadPointer (0), c.numInputs >= 2 ? buffer.getReadPointer (1) : nullptr, c.blockSize,
                          [&] (int) { return VuReferenceDetector::liveSetup (c.lrms); });

        ASSERT_EQ (Access::levelLeft (*p), expected.level1) << "block " << block;
        ASSERT_EQ (Access::levelRight (*p), expected.level2) << "block " << block;
        ASSERT_EQ (Access::holdLeft (*p), expected.hold1) << "block " << block;
        ASSERT_EQ (Access::holdRight (*p), expected.hold2) << "block " << block;
        ASSERT_EQ (Access::holdAgeLeft (*p), expected.age1) << "block " << block;
        ASSERT_EQ (Access::holdAgeRight (*p), expected.age2) << "block " << block;
        ASSERT_EQ (Access::overCountLeft (*p), expected.over1) << "block " << block;
        ASSERT_EQ (Access::overCountRight (*p), expected.over2) << "block " << block;
        ASSERT_TRUE (sameFilterState ("highPassLeft", Access::highPassLeft (*p), expected.highPassLeft));
        ASSERT_TRUE (sameFilterState ("highPassRight", Access::highPassRight (*p), expected.highPassRight));
        ASSERT_TRUE (sameFilterState ("attackLeft", Access::attackLeft (*p), expected.attackLeft));
        ASSERT_TRUE (sameFilterState ("releaseLeft", Access::releaseLeft (*p), expected.releaseLeft));
        ASSERT_TRUE (sameFilterState ("attackRight", Access::attackRight (*p), expected.attackRight));
        ASSERT_TRUE (sameFilterState ("releaseRight", Access::releaseRight (*p), expected.releaseRight));
    }

    // Shows the signal produced overs or a hold, so the bit-for-bit match was not between idle
    // meters.
    EXPECT_GT (expected.over1 + expected.over2 + (double) expected.hold1, 0.0);
}

// The cases cover one and two inputs, both lrms modes, several types and attenuations, all over
// settings and some hold times. The block sizes include 1 and sizes such as 441 and 100.
INSTANTIATE_TEST_SUITE_P (
    Settings, Detector,
    ::testing::Values (DetectorCase { 2, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.222f, 0.0f, 512 },
                       DetectorCase { 2, 1.0f, 0.0f, 0.6f, 0.75f, 0.333f, 0.0f, 0.1f, 64 },
                       DetectorCase { 2, 1.0f, 1.0f, 0.0f, 1.0f, 0.666f, 0.999f, 0.0f, 1 },
                       DetectorCase { 1, 0.0f, 0.5f, 0.5f, 0.5f, 0.999f, 0.111f, 0.0f, 441 },
                       DetectorCase { 1, 1.0f, 0.2f, 0.3f, 0.25f, 0.0f, 0.222f, 0.05f, 100 }));

//==============================================================================
TEST_F (Metering, HoldStaysForTheHoldTimeCountingTheSampleThatSetItThenDecays)
{
    // Block size 1 lets the hold be checked sample by sample.
    auto p = std::make_unique<VelkOrvidAudioProcessor>();
    p->setInternalParameter (0.0f, holdTimeSetting); // 100 ms
    p->setPlayConfigDetails (2, 2, 44100.0, 1);
    p->prepareToPlay (44100.0, 1);
    // 100 ms at 44100 Hz is 4410 samples.
    ASSERT_EQ (Access::holdSamples (*p), 4410.0f);

    const double decay = Access::holdDecay (*p);
    std::vector<float> left, right;

    for (int i = 0; i < 20000; ++i)
    {
        // 2000 samples of a sine, then 18000 of silence, so the hold expires and decays well
        // inside the run.
        left.push_back (i < 2000 ? 0.8f * std::sin (0.05f * (float) i) : 0.0f);
        right.push_back (0.0f);
    }

    std::vector<float> holds, levels;
    processSampleBySample (*p, left, right, [&] (size_t)
    {
        holds.push_back (Access::holdLeft (*p));
        levels.push_back (Access::levelLeft (*p));
    });

    // The hold is set for the last time by the last sample at the level's peak (a slow
    // level can stay on its peak value for a few samples).
    const float peak = *std::max_element (holds.begin(), holds.end());
    size_t setAt = 0;

    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] == peak)
            setAt = i;

    // The hold at the chosen sample must already carry the peak; otherwise setAt would point at
    // the wrong sample.
    ASSERT_EQ (holds[setAt], peak);

    // The peak must not sit at the start, and 4411 samples must remain after it for the checks
    // below.
    ASSERT_GT (setAt, 100u);
    ASSERT_LT (setAt + 4411, holds.size());
    const float held = holds[setAt];

    // The hold stays unchanged for 4410 samples, counting the sample that set it.
    for (size_t i = setAt; i < setAt + 4410; ++i)
        ASSERT_EQ (holds[i], held) << "sample " << i - setAt << " after the peak";

    // At setAt + 4410 the hold starts a one-pole decay towards 0: held + (0 - held) x decay, and
    // then the same step again from that result.
    const auto first = (float) (held + (0.0 - held) * decay);
    EXPECT_EQ (holds[setAt + 4410], first);
    EXPECT_EQ (holds[setAt + 4411], (float) (first + (0.0 - first) * decay));
    // The level has fallen faster than the hold, so the hold still sits above it.
    EXPECT_LT (levels[setAt + 4410], first);
}

// With decay = 1 - 0.0625^(1 / n), as in PrepareRates, stepping n = 350.1 x 48 = 16804.8 samples
// leaves (1 - decay)^n = 0.0625. This matches only when the integration time is 350.1 ms.
TEST_F (Metering, ExpiredHoldFallsToASixteenthWithinOneIntegrationTime)
{
    auto p = makePreparedProcessor (2, 2, 48000.0);
    const double decay = Access::holdDecay (*p);
    const double samples = 350.1 * 48.0;
    EXPECT_NEAR (std::pow (1.0 - decay, samples), 0.0625, 1.0e-9);
}

//==============================================================================
struct RateCase
{
    // The rate passed to prepareToPlay, used for the hold length and the filter designs.
    double rate;
    // The rate the decay is computed with; the cases clamp it to 22050 to 192000.
    double limitedRate;
};

class PrepareRates : public Metering, public ::testing::WithParamInterface<RateCase> {};

TEST_P (PrepareRates, HoldLengthUsesTheRateAndDecayTheLimitedRate)
{
    const auto c = GetParam();
    auto p = makePreparedProcessor (2, 2, c.rate);

    // 1000 x 0.001 x rate equals rate, so a 1000 ms hold lasts one second of samples at any rate.
    EXPECT_EQ (Access::holdSamples (*p), (float) (1000.0 * 0.001 * c.rate));
    EXPECT_EQ (Access::holdDecay (*p), 1.0 - std::pow (0.0625, 1.0 / (vuSettings.integrationTimeMs * c.limitedRate * 0.001)));

    // The filters are designed at the unclamped rate, even when the decay uses the clamped one.
    for (auto* filter : { &Access::attackLeft (*p), &Access::releaseRight (*p), &Access::highPassLeft (*p), &Access::highPassRight (*p) })
        EXPECT_EQ (filter->getSampleRate(), c.rate);
}

// 8000 is raised to 22050 and 384000 is lowered to 192000 for the decay. Rates inside the range
// pass through unchanged.
INSTANTIATE_TEST_SUITE_P (Rates, PrepareRates,
                          ::testing::Values (RateCase { 8000.0, 22050.0 }, RateCase { 22050.0, 22050.0 },
                                             RateCase { 48000.0, 48000.0 }, RateCase { 192000.0, 192000.0 },
                                             RateCase { 384000.0, 192000.0 }));

// A host that prepares before it knows its rate leaves the filters at the last usable rate.
class UnusableRates : public Metering, public ::testing::WithParamInterface<double> {};

// After a prepare at 48000, a prepare with 0, a negative rate, NaN or infinity leaves the filter
// rates, coefficients, hold length and decay as they were.
TEST_P (UnusableRates, KeepTheLastUsableRate)
{
    const double bad = GetParam();
    auto p = makePreparedProcessor (2, 2, 48000.0);
    const auto designed = Access::highPassLeft (*p).getCoefficients();
    const float holdLength = Access::holdSamples (*p);
    const double decay = Access::holdDecay (*p);

    p->setRateAndBufferSizeDetails (bad, 512);
    p->prepareToPlay (bad, 512);

    for (auto* filter : { &Access::attackLeft (*p), &Access::releaseLeft (*p), &Access::highPassLeft (*p), &Access::highPassRight (*p) })
        EXPECT_EQ (filter->getSampleRate(), 48000.0);

    EXPECT_EQ (Access::highPassLeft (*p).getCoefficients().b0, designed.b0);
    EXPECT_EQ (Access::highPassLeft (*p).getFrequency(), 4.0);
    EXPECT_TRUE (std::isfinite (Access::attackLeft (*p).getCoefficients().a1));
    EXPECT_EQ (Access::holdSamples (*p), holdLength);
    EXPECT_EQ (Access::holdDecay (*p), decay);

    auto buffer = juce::AudioBuffer<float> (2, 480);

    for (int i = 0; i < 480; ++i)
        buffer.setSample (0, i, 0.5f * std::sin (0.1f * (float) i));

    // Processing after the bad prepare still gives a finite, positive level. The block duration is
    // 480 / 48000 = 0.01, so it also uses the last usable rate.
    process (*p, buffer);
    EXPECT_TRUE (std::isfinite (Access::levelLeft (*p)));
    EXPECT_GT (Access::levelLeft (*p), 0.0f);
    EXPECT_EQ (Access::blockDuration (*p), 0.01);

    // A usable rate later re-rates as usual.
    p->setRateAndBufferSizeDetails (44100.0, 512);
    p->prepareToPlay (44100.0, 512);
    EXPECT_EQ (Access::highPassRight (*p).getSampleRate(), 44100.0);
}

INSTANTIATE_TEST_SUITE_P (Rates, UnusableRates,
                          ::testing::Values (0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                                             std::numeric_limits<double>::infinity()));

// 441 samples at 44100 Hz give a duration of 0.01.
TEST_F (Metering, BlockDurationIsTheSampleCountOverTheRate)
{
    auto p = makePreparedProcessor (2, 2, 44100.0);
    juce::AudioBuffer<float> buffer (2, 441);
    buffer.clear();
    process (*p, buffer);
    EXPECT_EQ (Access::blockDuration (*p), 441.0 / 44100.0);
}

//==============================================================================
TEST_F (Metering, BallisticsTuningFollowsTypeAndIntegrationTime)
{
    // Expected Q and frequency for the attack and release filters for each type at the default
    // integration time.
    struct Tuning
    {
        float vuType;
        double attackQ, attackHz, releaseQ, releaseHz;
    };

    // Types 0 and 0.49 share one tuning. Their 2.44959 and 1.53099 Hz equal 857.6 / 350.1 and 536
    // / 350.1. Type 0.5 uses 804 and 469 over 350.1.
    const Tuning cases[] = { { 0.0f, 0.57, 2.44959, 0.68, 1.53099 },
                             { 0.49f, 0.57, 2.44959, 0.68, 1.53099 },
                             { 0.5f, 0.5, 804.0 / 350.1, 0.8972, 469.0 / 350.1 } };

    for (const auto& c : cases)
    {
        auto p = makePreparedProcessor (2, 2, 44100.0);
        p->setInternalParameter (c.vuType, meterTypeSetting);
        // Rebuilds the filters explicitly, because changing the type alone does not retune them.
        p->setupBallisticsFilters();

        for (auto* attack : { &Access::attackLeft (*p), &Access::attackRight (*p) })
        {
            EXPECT_EQ (attack->getQ(), c.attackQ);
            EXPECT_NEAR (attack->getFrequency(), c.attackHz, 5.0e-6);
        }

        for (auto* release : { &Access::releaseLeft (*p), &Access::releaseRight (*p) })
        {
            EXPECT_EQ (release->getQ(), c.releaseQ);
            EXPECT_NEAR (release->getFrequency(), c.releaseHz, 5.0e-6);
        }
    }
}

TEST_F (Metering, IntegrationChangeRetunesButTypeChangeWaits)
{
    // The load sets the integration time first, while the record still says type A.
    VelkOrvidAudioProcessor p;
    // vuSettings is read without a processor, yet the filters below carry the Q 0.57 tuning of
    // types below 0.5.
    ASSERT_EQ (vuSettings.vuType.get(), 0.5f);
    EXPECT_EQ (Access::attackLeft (p).getQ(), 0.57);
    EXPECT_NEAR (Access::attackLeft (p).getFrequency(), 857.6 / 350.1, 1.0e-9);

    // Changing the integration time retunes at once with the type now in force (0.5), giving Q 0.5
    // and 0.8972.
    p.setInternalParameter (0.5f, integrationSetting);
    EXPECT_EQ (Access::attackLeft (p).getQ(), 0.5);
    EXPECT_EQ (Access::releaseRight (p).getQ(), 0.8972);

    // Changing the type leaves the filters as they are; the attack Q stays 0.5.
    p.setInternalParameter (0.0f, meterTypeSetting);
    EXPECT_EQ (Access::attackLeft (p).getQ(), 0.5);

    // The next integration change picks up type 0. Setting 1.0 divides the same 857.6 and 536 by
    // 1980.464673 instead of 350.1.
    p.setInternalParameter (1.0f, integrationSetting);
    EXPECT_EQ (Access::attackLeft (p).getQ(), 0.57);
    EXPECT_NEAR (Access::attackLeft (p).getFrequency(), 857.6 / 1980.464673, 1.0e-9);
    EXPECT_NEAR (Access::releaseRight (p).getFrequency(), 536.0 / 1980.464673, 1.0e-9);
}

// A second processor must not inherit the first one's retuning.
TEST_F (Metering, ProcessorsStartWithTheirOwnFilterDesigns)
{
    VelkOrvidAudioProcessor first;
    VelkOrvidAudioProcessor second;

    // Constructor designs: a 4 Hz, Q 0.5 high-pass at 44100 Hz, and a low-pass attack at about 1.5
    // Hz, Q 0.53, with a 1e-12 denormal offset.
    EXPECT_EQ (Access::highPassLeft (second).getFrequency(), 4.0);
    EXPECT_EQ (Access::highPassLeft (second).getQ(), 0.5);
    EXPECT_EQ (Access::highPassRight (second).getSampleRate(), 44100.0);
    EXPECT_EQ (Access::attackLeft (second).getFrequency(), 1.5003750937734435);
    EXPECT_EQ (Access::attackLeft (second).getQ(), 0.53);
    EXPECT_EQ (Access::attackLeft (second).getType(), (int) IirFilter::lowPass);
    EXPECT_EQ (Access::attackLeft (second).getDenormalOffset(), 1.0e-12);

    // Only the first processor's load retuned its own ballistics, with type A then in force.
    EXPECT_NEAR (Access::attackLeft (first).getFrequency(), 857.6 / 350.1, 1.0e-9);
    EXPECT_EQ (Access::releaseRight (first).getQ(), 0.68);
}

//==============================================================================
TEST_F (Metering, ReleaseResourcesClearsMeterStateButKeepsInfinityMaxima)
{
    auto p = makePreparedProcessor (2, 2, 44100.0);
    p->setParameter (holdSetting, 0.5f);

    std::vector<float> loud (4410, 0.0f);

    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = 1.5f * std::sin (0.05f * (float) i);

    processStereo (*p, loud, loud, 441);
    // Set by hand so the test can check that releaseResources leaves these values as they are.
    Access::infiniteMaxLeft (*p) = 0.42;
    Access::levelSnapshotLeft (*p) = 0.3f;
    ASSERT_GT (Access::overCountLeft (*p) + Access::holdLeft (*p), 0.0);

    // Clears levels, holds, hold ages, over counts and filter memories. The infinity maxima, the
    // level snapshot and the denormal offsets are kept.
    p->releaseResources();

    EXPECT_EQ (Access::levelLeft (*p), 0.0f);
    EXPECT_EQ (Access::levelRight (*p), 0.0f);
    EXPECT_EQ (Access::holdLeft (*p), 0.0f);
    EXPECT_EQ (Access::holdRight (*p), 0.0f);
    EXPECT_EQ (Access::holdAgeLeft (*p), 0.0f);
    EXPECT_EQ (Access::holdAgeRight (*p), 0.0f);
    EXPECT_EQ (Access::overCountLeft (*p), 0.0);
    EXPECT_EQ (Access::overCountRight (*p), 0.0);
    EXPECT_EQ (Access::infiniteMaxLeft (*p).get(), 0.42);
    EXPECT_EQ (Access::infiniteMaxRight (*p).get(), -0.05);
    EXPECT_EQ (Access::levelSnapshotLeft (*p), 0.3f);

    for (auto* filter : { &Access::attackLeft (*p), &Access::releaseLeft (*p), &Access::attackRight (*p), &Access::releaseRight (*p) })
    {
        EXPECT_EQ (filter->getMemory().y1, 0.0);
        EXPECT_EQ (filter->getMemory().x2, 0.0);
        EXPECT_EQ (filter->getDenormalOffset(), 1.0e-12);
    }

    EXPECT_EQ (Access::highPassLeft (*p).getMemory().y, 0.0);
    // Only the magnitude of the high-pass offset is checked, so its sign is free.
    EXPECT_EQ (std::abs (Access::highPassLeft (*p).getDenormalOffset()), 1.0e-14);
}

//==============================================================================
struct ResetHoldsCase
{
    // Written to holdSetting; only 0.5 lets resetHolds change anything in these cases.
    float holdParameter;
    // Starting infinity maxima; -0.05 is the restarted value.
    double maxLeft, maxRight;
    float level, snapshot;
    // Weight passed to resetHolds; the last case uses 2.0, outside 0 to 1.
    float fraction;
    float expectedHoldLeft, expectedHoldRight;
    // Whether the holds change; when they do, the hold ages must go to 0, and otherwise they keep
    // 77.
    bool changes;
};

class ResetHolds : public Metering, public ::testing::WithParamInterface<ResetHoldsCase> {};

// Holds and ages start at 0.9 and 77, so any change made by resetHolds shows up.
TEST_P (ResetHolds, RestartsOnlyTheInfinityHold)
{
    const auto c = GetParam();
    VelkOrvidAudioProcessor p;
    p.setParameter (holdSetting, c.holdParameter);
    Access::infiniteMaxLeft (p) = c.maxLeft;
    Access::infiniteMaxRight (p) = c.maxRight;
    Access::levelLeft (p) = Access::levelRight (p) = c.level;
    Access::levelSnapshotLeft (p) = Access::levelSnapshotRight (p) = c.snapshot;
    Access::holdLeft (p) = Access::holdRight (p) = 0.9f;
    Access::holdAgeLeft (p) = Access::holdAgeRight (p) = 77.0f;

    p.resetHolds (c.fraction);

    EXPECT_EQ (Access::holdLeft (p), c.expectedHoldLeft);
    EXPECT_EQ (Access::holdRight (p), c.expectedHoldRight);
    EXPECT_EQ (Access::holdAgeLeft (p), c.changes ? 0.0f : 77.0f);
    EXPECT_EQ (Access::holdAgeRight (p), c.changes ? 0.0f : 77.0f);

    // When a hold changes from a maximum that had not been restarted, the maximum takes the new
    // hold value.
    if (c.changes && c.maxLeft != -0.05)
    {
        EXPECT_EQ (Access::infiniteMaxLeft (p).get(), (double) c.expectedHoldLeft);
    }
}

// (1 - 0.25) x 0.8 + 0.4 x 0.25 = 0.7: the snapshot weighted by 1 - fraction plus the level
// weighted by fraction.
const float interpolated = (1.0f - 0.25f) * 0.8f + 0.4f * 0.25f;

// Settings 0 and 1 change nothing. A maximum at -0.05 gives a hold of -0.05. With the level below
// the snapshot, the hold is the weighted mix, and fraction 2.0 is used unclamped: -0.8 + 0.8 =
// 0.0. With the level 0.6 above the snapshot 0.2, the expected hold is the level itself.
INSTANTIATE_TEST_SUITE_P (
    Modes, ResetHolds,
    ::testing::Values (ResetHoldsCase { 0.0f, 0.5, 0.5, 0.4f, 0.8f, 0.25f, 0.9f, 0.9f, false },
                       ResetHoldsCase { 1.0f, 0.5, 0.5, 0.4f, 0.8f, 0.25f, 0.9f, 0.9f, false },
                       ResetHoldsCase { 0.5f, -0.05, -0.05, 0.4f, 0.8f, 0.25f, -0.05f, -0.05f, true },
                       ResetHoldsCase { 0.5f, 0.5, 0.5, 0.4f, 0.8f, 0.25f, interpolated, interpolated, true },
                       ResetHoldsCase { 0.5f, 0.5, -0.05, 0.6f, 0.2f, 0.25f, 0.6f, -0.05f, true },
                       ResetHoldsCase { 0.5f, 0.5, 0.5, 0.4f, 0.8f, 2.0f, (1.0f - 2.0f) * 0.8f + 0.4f * 2.0f,
                                        (1.0f - 2.0f) * 0.8f + 0.4f * 2.0f, true }));

// The level 0.6 is above the snapshot 0.2, and the displayed level becomes 0.6, not the 0.4 mix at
// fraction 0.5.
TEST_F (Metering, ResetHoldsWritesTheDisplayedLevel)
{
    VelkOrvidAudioProcessor p;
    p.setParameter (holdSetting, 0.5f);
    Access::infiniteMaxLeft (p) = 0.1;
    Access::levelLeft (p) = 0.6f;
    Access::levelSnapshotLeft (p) = 0.2f;

    p.resetHolds (0.5f);
    EXPECT_EQ (Access::displayedLevelLeft (p), 0.6f);
    EXPECT_EQ (Access::displayedLevelRight (p), 0.0f); // right maximum was restarted by setParameter
}
} // namespace
} // namespace velk::orvid

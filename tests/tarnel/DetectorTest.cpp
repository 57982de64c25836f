/*
 * Checks the block PPM metering kernel against a plain per-sample reference, and the detector
 * stage on its own. For each detector path the machine can run, meterPpmBlock and
 * referencePpmBlock meter the same signals with the same per-sample PpmSetup records. After each
 * block, the channel state (level, hold, over count, hold age) and both high-pass filters'
 * memories must match exactly. Further cases cover set-up changes at single samples inside blocks,
 * a live settings record read while another thread rewrites it, hold ages near their cap and
 * non-finite samples. The Detector helper then feeds scaled pairs straight to detect to pin
 * attack, return and hold timing and over counting.
 */
#include "PpmReference.h"
#include "TarnelTestSupport.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace velk::tarnel
{
namespace
{
// Non-finite samples, used by the nonFinite signal and by ANonFiniteSampleMetersAsSilence.
constexpr float nanSample = std::numeric_limits<float>::quiet_NaN();
constexpr float infSample = std::numeric_limits<float>::infinity();

// Loads each stored set-up value through applySetting in storedSettingOrder. The tests change
// single settings starting from this baseline.
void setDefaults (PpmSettings& s, double rate)
{
    for (int index : storedSettingOrder)
        applySetting (s, index, readStoredSetting (index), rate);
}

//==============================================================================
// The signals the kernel must meter exactly as the plain reference does.
enum class Signal
{
    noise, sines, silenceAfterLoud, bursts, impulses, nonFinite, fullScaleSquare
};

// Builds length samples of one channel at the given rate. Noise, bursts and nonFinite draw from
// the shared generator, so the result depends on the draws made before. Callers therefore make
// channel 0 and then channel 1 from one seeded generator to repeat the same pair.
std::vector<float> makeSignal (Signal kind, int channel, int length, double rate, std::mt19937& random)
{
    std::vector<float> x ((size_t) length, 0.0f);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    const double pi = 3.141592653589793;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        float v = 0.0f;

        switch (kind)
        {
            // Channel 1 is the same kind of noise at 0.3 of the level.
            case Signal::noise: v = uniform (random) * (channel == 0 ? 1.0f : 0.3f); break;
            case Signal::sines: v = (float) (0.8 * std::sin (2.0 * pi * (channel == 0 ? 1000.0 : 57.0) * t)); break;
            // A 440 Hz tone at 1.5, above full scale, for the first fifth, then silence, so levels
            // and holds fall afterwards.
            case Signal::silenceAfterLoud: v = i < length / 5 ? (float) (1.5 * std::sin (2.0 * pi * 440.0 * t)) : 0.0f; break;
            // Noise of up to ±2 for 700 samples, then 1400 silent ones: samples 0 to 699 sound and
            // 700 to 2099 are silent.
            case Signal::bursts: v = (i / 700) % 3 == 0 ? uniform (random) * 2.0f : 0.0f; break;
            // Channel 0 clicks +1 every 997 samples; channel 1 clicks -3 every 1010.
            case Signal::impulses: v = i % (997 + 13 * channel) == 0 ? (channel == 0 ? 1.0f : -3.0f) : 0.0f; break;
            case Signal::nonFinite:
                v = uniform (random);
                if (i % 211 == 5) v = nanSample;
                // Where both rules hit the same sample, the infinity wins because it is written
                // second. Channel 1 gets negative infinity.
                if (i % 307 == 9) v = channel == 0 ? infSample : -infSample;
                break;
            // Each half period is (int)(rate / 200) samples: 240 at 48 kHz, which makes a 100 Hz
            // square. At 22050 the truncation gives 110.
            case Signal::fullScaleSquare: v = (i / (int) (rate / 200.0)) % 2 == 0 ? 1.0f : -1.0f; break;
        }

        x[(size_t) i] = v;
    }

    return x;
}

// Exact equality is deliberate, because the kernel must match bit for bit rather than within a
// tolerance; what and block label the failure.
void expectSameChannel (const PpmChannel& a, const PpmChannel& b, const char* what, int block)
{
    EXPECT_EQ (a.level, b.level) << what << " block " << block;
    EXPECT_EQ (a.hold, b.hold) << what << " block " << block;
    EXPECT_EQ (a.overCount, b.overCount) << what << " block " << block;
    EXPECT_EQ (a.holdAge, b.holdAge) << what << " block " << block;
}

// Compares each filter's full memory and its denormal offset, so a filter that diverges shows even
// before it moves a level.
void expectSameFilter (const IirFilter& a, const IirFilter& b, const char* what, int block)
{
    const auto& m = a.getMemory();
    const auto& n = b.getMemory();
    EXPECT_EQ (m.y, n.y) << what << " block " << block;
    EXPECT_EQ (m.y1, n.y1) << what << " block " << block;
    EXPECT_EQ (m.y2, n.y2) << what << " block " << block;
    EXPECT_EQ (m.x1, n.x1) << what << " block " << block;
    EXPECT_EQ (m.x2, n.x2) << what << " block " << block;
    EXPECT_EQ (a.getDenormalOffset(), b.getDenormalOffset()) << what << " block " << block;
}

using PpmKernel = StoreTest;

TEST_F (PpmKernel, MatchesThePlainReferenceBitForBit)
{
    const Signal signals[] = { Signal::noise, Signal::sines, Signal::silenceAfterLoud, Signal::bursts,
                               Signal::impulses, Signal::nonFinite, Signal::fullScaleSquare };
    const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0 };
  // Paths run only where canRun allows them. The generator is reseeded per path, so every path
  // meters the same signals and set-up changes.
  for (auto path : { PpmDetectorPath::portable, PpmDetectorPath::avx2, PpmDetectorPath::avx512 })
  {
    if (! canRun (path))
        continue;

    std::mt19937 random (20261216);
    int caseNumber = 0;

    for (auto signal : signals)
    {
        for (double rate : rates)
        {
            // With one input the kernel gets a null second pointer, while the reference gets the
            // pointer together with the count.
            for (int numInputs : { 1, 2 })
            {
                ++caseNumber;
                const int length = 30000;
                const auto in1 = makeSignal (signal, 0, length, rate, random);
                const auto in2 = makeSignal (signal, 1, length, rate, random);

                PpmSettings settings;
                setDefaults (settings, rate);
                applySetting (settings, holdTimeSetting, 0.0f, rate); // 100 ms: holds expire and decay here
                applySetting (settings, returnSetting, 0.1f, rate);

                // Kernel and reference start from copies of one filter, so any difference comes
                // from metering.
                IirFilter kernelLeft (rate, IirFilter::highPass, 4.0, 0.5, 0.0), kernelRight = kernelLeft;
                IirFilter referenceLeft = kernelLeft, referenceRight = kernelLeft;
                PpmChannel kernelChannels[2], referenceChannels[2];
                // The LR/MS matrix value handed to setupOf, changed between blocks by the draws
                // below.
                double lrms = 0.0;

                // Block sizes include 0, so empty blocks are exercised too.
                std::uniform_int_distribution<int> blockSize (0, 1100);
                std::uniform_int_distribution<int> change (0, 9);
                std::uniform_real_distribution<float> unit (0.0f, 1.0f);
                int block = 0;

                for (int start = 0; start < length; ++block)
                {
                    // Set-up and host changes between blocks of every size.
                    switch (change (random))
                    {
                        // Draws 0 to 3 make a change and 4 to 9 make none. Draw 0 flips the matrix
                        // between 0 and 1 (0.5 goes to 1), 1 applies a random value to a random
                        // setting, 2 zeroes the over count setting, and 3 sets the matrix to 0.5.
                        case 0: lrms = lrms > 0.5 ? 0.0 : 1.0; break;
                        // Because unit stays below 1, 3 + (int)(u * 7) lies in 3..9; u = 0.5 gives
                        // index 6.
                        case 1: applySetting (settings, 3 + (int) (unit (random) * 7.0f), unit (random), rate); break;
                        case 2: applySetting (settings, overCountSetting, 0.0f, rate); break;
                        case 3: lrms = 0.5; break;
                        default: break;
                    }

                    // The last block is cut to what remains of the signal.
                    const int n = std::min (blockSize (random), length - start);
                    // One set-up per sample, with at least one element so data() points at a
                    // record even for an empty block. Here all samples of a block share one
                    // set-up.
                    const std::vector<PpmSetup> setups ((size_t) std::max (n, 1), setupOf (settings, lrms));
                    PpmState kernel { kernelLeft, kernelRight, kernelChannels[0], kernelChannels[1] };
                    // The state refers to the persisting filters and channels, so metering carries
                    // on from block to block.
                    meterPpmBlock ({ in1.data() + start, numInputs >= 2 ? in2.data() + start : nullptr, n }, kernel,
                                   setups.data(), path);
                    referencePpmBlock (in1.data() + start, in2.data() + start, n, numInputs, referenceLeft, referenceRight,
                                       setups.data(), referenceChannels[0], referenceChannels[1]);
                    start += n;

                    SCOPED_TRACE (testing::Message() << "path " << (int) path << " case " << caseNumber << " rate " << rate
                                                     << " inputs " << numInputs);
                    expectSameChannel (kernelChannels[0], referenceChannels[0], "channel 1", block);
                    expectSameChannel (kernelChannels[1], referenceChannels[1], "channel 2", block);
                    expectSameFilter (kernelLeft, referenceLeft, "left high-pass", block);
                    expectSameFilter (kernelRight, referenceRight, "right high-pass", block);

                    // Stops at the first failing block instead of reporting every block after it.
                    if (::testing::Test::HasFailure())
                        return;
                }

                // A final check that the metered values stay finite, even for the nonFinite
                // signal.
                EXPECT_TRUE (std::isfinite (kernelChannels[0].level) && std::isfinite (kernelChannels[1].hold));
            }
        }
    }
  }
}

//==============================================================================
// Set-up read for every sample.
using SetupField = double PpmSetup::*;

// All eight double fields of the set-up record; field (0, 7) below indexes any of them.
const SetupField setupFields[] = { &PpmSetup::lrms, &PpmSetup::msValue, &PpmSetup::referenceGainInverse,
                                   &PpmSetup::attackCoefficient, &PpmSetup::releaseCoefficient, &PpmSetup::holdSamples,
                                   &PpmSetup::overCountLimit, &PpmSetup::overReferenceStep };

// A value for a set-up field, from the range the record takes and its edges.
double randomValue (SetupField field, std::mt19937& random)
{
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const double u = unit (random);

    // Edge values come up often: the matrix is 0.5 for 30% of draws, 0 for 35% and 1 for 35%.
    if (field == &PpmSetup::lrms) return u < 0.3 ? 0.5 : (u < 0.65 ? 0.0 : 1.0);
    if (field == &PpmSetup::msValue) return u < 0.25 ? 0.3 : (u < 0.5 ? 0.6 : u);
    if (field == &PpmSetup::referenceGainInverse) return 1.0 + 15.0 * u;
    if (field == &PpmSetup::attackCoefficient) return u < 0.2 ? 1.0 : 0.001 + 0.05 * u;
    if (field == &PpmSetup::releaseCoefficient) return u < 0.1 ? 0.5 : 1.0e-5 + 1.0e-3 * u;
    // A hold of 0 (20%), -1 (10%), or whole samples up to 1999, with half a sample added below u =
    // 0.6. For example, u = 0.45 gives 900.5 and u = 0.8 gives 1600.
    if (field == &PpmSetup::holdSamples) return u < 0.2 ? 0.0 : (u < 0.3 ? -1.0 : std::floor (2000.0 * u) + (u < 0.6 ? 0.5 : 0.0));
    // Whole limits from 1 to 9, since u stays below 1.
    if (field == &PpmSetup::overCountLimit) return std::floor (1.0 + 9.0 * u);
    // One of 0, 1/3, 2/3 or 1.
    return std::floor (u * 4.0) / 3.0; // over reference step
}

struct Metered
{
    // Both filters start as the same 48 kHz high-pass and the channels start from their defaults,
    // so two Metered values begin identical.
    Metered() : left (48000.0, IirFilter::highPass, 4.0, 0.5, 0.0), right (left) {}

    IirFilter left, right;
    PpmChannel channels[2];
};

void expectSame (const Metered& kernel, const Metered& reference, int block)
{
    expectSameChannel (kernel.channels[0], reference.channels[0], "channel 1", block);
    expectSameChannel (kernel.channels[1], reference.channels[1], "channel 2", block);
    expectSameFilter (kernel.left, reference.left, "left high-pass", block);
    expectSameFilter (kernel.right, reference.right, "right high-pass", block);
}

// Meters samples start to start + n using the set-ups at the same absolute offsets, so setups must
// hold one record per sample of the whole signal. Kernel and reference keep their state between
// calls.
void meterBoth (const std::vector<float>& in1, const std::vector<float>& in2, int start, int n, int numInputs,
                const std::vector<PpmSetup>& setups, PpmDetectorPath path, Metered& kernel, Metered& reference)
{
    PpmState state { kernel.left, kernel.right, kernel.channels[0], kernel.channels[1] };
    meterPpmBlock ({ in1.data() + start, numInputs >= 2 ? in2.data() + start : nullptr, n }, state, setups.data() + start, path);
    referencePpmBlock (in1.data() + start, in2.data() + start, n, numInputs, reference.left, reference.right,
                       setups.data() + start, reference.channels[0], reference.channels[1]);
}

TEST_F (PpmKernel, SetUpChangesInsideBlocksTakeEffectAtTheirSample)
{
    // Blocks of every size around the stretch of feed-forward sums the kernel computes ahead;
    // changes one at a time, in runs on consecutive samples (while the pipeline fills) and on
    // the first samples of blocks.
    const int blockSizes[] = { 1, 2, 3, 4, 5, 255, 256, 257, 511, 512, 513, 700, 64, 1100 };
    const Signal signals[] = { Signal::noise, Signal::bursts, Signal::silenceAfterLoud, Signal::fullScaleSquare };
    const int length = 16000;

    for (auto path : { PpmDetectorPath::portable, PpmDetectorPath::avx2, PpmDetectorPath::avx512 })
    {
        if (! canRun (path))
            continue;

        std::mt19937 random (1612);

        for (auto signal : signals)
        {
            for (int numInputs : { 1, 2 })
            {
                const auto in1 = makeSignal (signal, 0, length, 48000.0, random);
                const auto in2 = makeSignal (signal, 1, length, 48000.0, random);

                PpmSettings settings;
                setDefaults (settings, 48000.0);
                std::vector<PpmSetup> setups ((size_t) length);
                PpmSetup setup = setupOf (settings, 0.0);
                // The starting hold of 300 samples, before any random change.
                setup.holdSamples = 300.0; // holds expire and decay here
                std::uniform_int_distribution<int> chance (0, 199), field (0, 7), run (1, 6);

                for (int i = 0; i < length; ++i)
                {
                    // About one sample in 200, plus every 1100th sample from 0, changes 1 to 6
                    // random fields at once. The record then stays as it is until the next change.
                    if (chance (random) == 0 || i % 1100 == 0)
                        for (int r = run (random); r > 0; --r)
                        {
                            const auto f = setupFields[field (random)];
                            setup.*f = randomValue (f, random);
                        }

                    setups[(size_t) i] = setup;
                }

                Metered kernel, reference;
                int block = 0;

                for (int start = 0; start < length; ++block)
                {
                    // Block sizes cycle through the list, so changes land at varying positions
                    // within blocks.
                    const int n = std::min (blockSizes[(size_t) block % std::size (blockSizes)], length - start);
                    meterBoth (in1, in2, start, n, numInputs, setups, path, kernel, reference);
                    start += n;

                    SCOPED_TRACE (testing::Message() << "path " << (int) path << " signal " << (int) signal << " inputs "
                                                     << numInputs << " at sample " << start);
                    expectSame (kernel, reference, block);

                    if (::testing::Test::HasFailure())
                        return;
                }
            }
        }
    }
}

TEST_F (PpmKernel, AChangeAtOneSampleOfABlockMetersFromThatSample)
{
    // One change of one field at sample `at` of a block of 512: the kernel meters as the
    // reference does, and the reference with the change one sample later ends elsewhere, so a
    // change taken a sample early or late shows.
    struct Case
    {
        const char* what;
        Signal signal;
        SetupField field;
        double before, after;
    };

    const Case cases[] = {
        { "matrix", Signal::noise, &PpmSetup::lrms, 0.0, 1.0 },
        { "reference inverse", Signal::noise, &PpmSetup::referenceGainInverse, 2.0, 3.0 },
        { "attack", Signal::fullScaleSquare, &PpmSetup::attackCoefficient, 0.001, 0.003 }, // rising throughout
        { "release", Signal::silenceAfterLoud, &PpmSetup::releaseCoefficient, 1.0e-4, 2.0e-3 }, // falling
        { "over reference", Signal::fullScaleSquare, &PpmSetup::overReferenceStep, 0.0, 1.0 / 3.0 },
        { "hold time", Signal::silenceAfterLoud, &PpmSetup::holdSamples, 1.0e9, 0.0 },
    };
    // Change positions near the start, around 256 and next to the end of a 512-sample block.
    const int changeSamples[] = { 1, 2, 3, 4, 200, 255, 256, 257, 510 };
    const int n = 512;

    for (auto path : { PpmDetectorPath::portable, PpmDetectorPath::avx2, PpmDetectorPath::avx512 })
    {
        if (! canRun (path))
            continue;

        for (const auto& c : cases)
        {
            // Reseeded per case, so every change position and path meters the same signal.
            std::mt19937 random (77);
            // Two blocks: the first brings the meter up, the second holds the change.
            const auto in1 = makeSignal (c.signal, 0, 2 * n, 48000.0, random);
            const auto in2 = makeSignal (c.signal, 1, 2 * n, 48000.0, random);
            PpmSettings settings;
            setDefaults (settings, 48000.0);
            PpmSetup setup = setupOf (settings, 0.0);
            setup.referenceGainInverse = 1.5; // full scale lies below the highest over threshold
            setup.*c.field = c.before;

            for (int at : changeSamples)
            {
                // Builds two blocks of set-ups that switch the field from before to after at
                // sample n + changeAt and keep it to the end.
                const auto script = [&] (int changeAt)
                {
                    std::vector<PpmSetup> setups ((size_t) (2 * n), setup);

                    for (int i = n + changeAt; i < 2 * n; ++i)
                        setups[(size_t) i].*c.field = c.after;

                    return setups;
                };

                // The later script moves the change one sample on. Its reference has to end in a
                // different state, or this case could not detect a one-sample shift.
                const auto setups = script (at), later = script (at + 1);
                // unused receives the kernel's metering of the later script, which is not checked.
                Metered kernel, reference, referenceLater, unused;
                meterBoth (in1, in2, 0, n, 2, setups, path, kernel, reference);
                meterBoth (in1, in2, 0, n, 2, later, path, unused, referenceLater);
                meterBoth (in1, in2, n, n, 2, setups, path, kernel, reference);
                meterBoth (in1, in2, n, n, 2, later, path, unused, referenceLater);

                SCOPED_TRACE (testing::Message() << c.what << " at " << at << " path " << (int) path);
                expectSame (kernel, reference, 1);
                const auto& a = reference.channels[0];
                const auto& b = referenceLater.channels[0];
                // Only channel 0 is compared between the two references.
                EXPECT_TRUE (a.level != b.level || a.hold != b.hold || a.overCount != b.overCount);
            }
        }
    }
}

TEST_F (PpmKernel, TheLiveSetUpIsReadFromTheRecordAndTheParameter)
{
    // Each value the detector reads, changed in the record (or the parameter): metering the
    // record live gives what the same set-up given per sample gives, and not what the set-up
    // before the change gives.
    using RecordField = Relaxed<double> PpmSettings::*;

    struct Case
    {
        const char* what;
        RecordField record; // null: the LR/MS parameter
        SetupField field;
        double value;
    };

    const Case cases[] = {
        { "LR/MS", nullptr, &PpmSetup::lrms, 1.0 },
        { "mid gain", &PpmSettings::msValue, &PpmSetup::msValue, 0.1 },
        { "reference inverse", &PpmSettings::referenceGainInverse, &PpmSetup::referenceGainInverse, 7.0 },
        { "attack", &PpmSettings::attackCoefficient, &PpmSetup::attackCoefficient, 0.5 },
        { "release", &PpmSettings::releaseCoefficient, &PpmSetup::releaseCoefficient, 0.2 },
        { "hold time", &PpmSettings::holdSamples, &PpmSetup::holdSamples, 0.0 },
        { "over count limit", &PpmSettings::overCountLimit, &PpmSetup::overCountLimit, 1.0 },
        { "over reference", &PpmSettings::overReferenceStep, &PpmSetup::overReferenceStep, 1.0 },
    };

    // Loud noise: overs come and go, the holds rise and expire.
    std::mt19937 random (5);
    const int n = 3000;
    auto in1 = makeSignal (Signal::noise, 0, n, 48000.0, random), in2 = makeSignal (Signal::noise, 1, n, 48000.0, random);

    // Noise times three: channel 0 reaches ±3 and channel 1 about ±0.9.
    for (auto* in : { &in1, &in2 })
        for (auto& x : *in)
            x *= 3.0f;

    for (const auto& c : cases)
    {
        PpmSettings settings;
        setDefaults (settings, 48000.0);
        // An over count of 0.5 and a 500-sample hold, so overs and expiring holds can both happen
        // within 3000 samples.
        applySetting (settings, overCountSetting, 0.5f, 48000.0);
        settings.holdSamples = 500.0;
        Relaxed<double> lrms { 0.0 };
        // Taken with the matrix at 0, before any field is changed.
        const auto before = setupOf (settings, 0.0);

        // The other lane of the matrix, so that the mid gain shows.
        if (c.record == &PpmSettings::msValue)
            lrms = 1.0;

        if (c.record == nullptr)
            lrms = c.value;
        else
            (settings.*c.record) = c.value;

        const auto after = setupOf (settings, lrms);
        // Guards that setupOf actually carries the changed value into the field under test.
        ASSERT_EQ (after.*c.field, c.value) << c.what;

        Metered live, given, old;
        PpmState liveState { live.left, live.right, live.channels[0], live.channels[1] };
        // The live overload reads the record and the matrix parameter itself.
        meterPpmBlock ({ in1.data(), in2.data(), n }, liveState, settings, lrms);

        std::vector<PpmSetup> setups ((size_t) n, after);
        PpmState givenState { given.left, given.right, given.channels[0], given.channels[1] };
        // The same set-up handed per sample on the fastest path; live metering must match it
        // exactly.
        meterPpmBlock ({ in1.data(), in2.data(), n }, givenState, setups.data(), fastestPpmDetectorPath());

        auto beforeSetup = before;
        beforeSetup.lrms = lrms.get();
        // Puts the field under test back to its old value. For the LR/MS case this undoes the line
        // above, so old differs from live in that one field only.
        beforeSetup.*c.field = before.*c.field;
        std::vector<PpmSetup> oldSetups ((size_t) n, beforeSetup);
        PpmState oldState { old.left, old.right, old.channels[0], old.channels[1] };
        meterPpmBlock ({ in1.data(), in2.data(), n }, oldState, oldSetups.data(), fastestPpmDetectorPath());

        SCOPED_TRACE (c.what);
        expectSame (live, given, 0);
        // Old must differ somewhere in level, hold or over count, which shows the changed value
        // had an effect that the live read picked up.
        EXPECT_FALSE (live.channels[0].level == old.channels[0].level && live.channels[0].hold == old.channels[0].hold
                      && live.channels[0].overCount == old.channels[0].overCount
                      && live.channels[1].level == old.channels[1].level
                      && live.channels[1].overCount == old.channels[1].overCount);
    }
}

TEST_F (PpmKernel, GenerationMovesWithoutAChangeOfValueLeaveTheMeteringAsItIs)
{
    // Another thread moves the record's generation word on (writing the values it holds) while
    // blocks of every size meter live: each move makes the kernel read the set-up again inside
    // the block, and an unchanged set-up must go on metering exactly as without the moves.
    std::mt19937 random (9);
    const int length = 60000;
    auto in1 = makeSignal (Signal::noise, 0, length, 48000.0, random), in2 = makeSignal (Signal::bursts, 1, length, 48000.0, random);

    PpmSettings settings;
    setDefaults (settings, 48000.0);
    settings.holdSamples = 300.0;
    // A constant matrix, so the fixed set-ups match what the live record should give.
    const Relaxed<double> lrms { 1.0 };
    // The set-ups are built once, before the writer starts, as the fixed reference for every
    // block.
    const std::vector<PpmSetup> setups ((size_t) length, setupOf (settings, lrms));

    std::atomic<bool> done { false };
    std::atomic<int> moves { 0 };
    std::thread writer ([&]
    {
        while (! done.load())
        {
            // Reapplies the mid attenuation setting over and over from the record's own mid value,
            // counting each call.
            applySetting (settings, midAttenuationSetting, (float) settings.msValue.get(), 48000.0);
            moves.fetch_add (1);
        }
    });

    Metered live, given;
    const int blockSizes[] = { 1, 7, 64, 255, 256, 257, 512, 1100 };

    // Twenty passes over the signal. State carries on between passes, and the rotation by round
    // shifts where the blocks fall.
    for (int round = 0; round < 20 && ! ::testing::Test::HasFailure(); ++round)
    {
        for (int start = 0, block = 0; start < length; ++block)
        {
            const int n = std::min (blockSizes[(size_t) (block + round) % std::size (blockSizes)], length - start);
            PpmState liveState { live.left, live.right, live.channels[0], live.channels[1] };
            meterPpmBlock ({ in1.data() + start, in2.data() + start, n }, liveState, settings, lrms);
            PpmState givenState { given.left, given.right, given.channels[0], given.channels[1] };
            meterPpmBlock ({ in1.data() + start, in2.data() + start, n }, givenState, setups.data() + start,
                           fastestPpmDetectorPath());
            start += n;
            SCOPED_TRACE (testing::Message() << "round " << round << " at sample " << start);
            expectSame (live, given, block);

            if (::testing::Test::HasFailure())
                break;
        }
    }

    // The writer is stopped and joined before the checks end; a count above zero shows it ran at
    // least once.
    done = true;
    writer.join();
    EXPECT_GT (moves.load(), 0);
}

TEST_F (PpmKernel, HoldAgesPassingIntoTheirLimitMatchTheReference)
{
    // Ages that start young enough for the fast loop and reach their limit a few stretches later,
    // where the loop with the limit takes over; holds above the levels, so no rise restarts them.
    std::mt19937 random (31);
    const int length = 3000;
    const auto in1 = makeSignal (Signal::noise, 0, length, 48000.0, random);
    const auto in2 = makeSignal (Signal::sines, 1, length, 48000.0, random);
    PpmSettings settings;
    setDefaults (settings, 48000.0);
    const std::vector<PpmSetup> setups ((size_t) length, setupOf (settings, 0.0));

    for (auto path : { PpmDetectorPath::portable, PpmDetectorPath::avx2, PpmDetectorPath::avx512 })
    {
        if (! canRun (path))
            continue;

        Metered kernel, reference;

        for (auto* m : { &kernel, &reference })
        {
            // Level 0.5 with holds of 20, above any sample of these signals, and ages 1100 and
            // 2000 short of the cap.
            m->channels[0] = PpmChannel { 0.5, 20.0, 0.0, maximumHoldAge - 1100 };
            m->channels[1] = PpmChannel { 0.5, 20.0, 0.0, maximumHoldAge - 2000 };
        }

        // Blocks of 512. Channel 0 reaches the cap in the third block (samples 1024 to 1535) and
        // channel 1 in the fourth, and the last block holds 440 samples.
        for (int start = 0, block = 0; start < length; start += 512, ++block)
        {
            meterBoth (in1, in2, start, std::min (512, length - start), 2, setups, path, kernel, reference);
            SCOPED_TRACE (testing::Message() << "path " << (int) path);
            expectSame (kernel, reference, block);
        }

        EXPECT_EQ (kernel.channels[0].holdAge, maximumHoldAge);
        EXPECT_EQ (kernel.channels[1].holdAge, maximumHoldAge);
        // The long-expired hold has decayed below its starting value.
        EXPECT_LT (kernel.channels[0].hold, 20.0);
    }
}

TEST_F (PpmKernel, ANonFiniteSampleMetersAsSilence)
{
    PpmSettings settings;
    setDefaults (settings, 48000.0);
    const Relaxed<double> lrms { 0.0 };

    // NaN, positive infinity and negative infinity, each in turn.
    for (float bad : { nanSample, infSample, -infSample })
    {
        // The two runs differ only at sample 100, where the clean buffer has 0.
        std::vector<float> poisoned (256, 0.25f), clean (256, 0.25f);
        poisoned[100] = bad;
        clean[100] = 0.0f;

        IirFilter a1 (48000.0, IirFilter::highPass, 4.0, 0.5, 0.0), a2 = a1, b1 = a1, b2 = a1;
        PpmChannel p1, p2, c1, c2;
        PpmState poisonedState { a1, a2, p1, p2 }, cleanState { b1, b2, c1, c2 };
        // Both channels read the same buffer, and channel 1 and the left filter must match the
        // clean run exactly.
        meterPpmBlock ({ poisoned.data(), poisoned.data(), 256 }, poisonedState, settings, lrms);
        meterPpmBlock ({ clean.data(), clean.data(), 256 }, cleanState, settings, lrms);
        expectSameChannel (p1, c1, "poisoned", 0);
        expectSameFilter (a1, b1, "poisoned", 0);
    }
}

//==============================================================================
// The detector stage on exact scaled values.
struct Detector
{
    explicit Detector (double sampleRate) : rate (sampleRate) { setDefaults (settings, sampleRate); }

    // Constants of the matrix at 0, taken from the current settings. They are read on every run,
    // so a settings change takes effect at the next run.
    PpmConstants constants() { return constantsOf (setupOf (settings, 0.0)); }

    // Feeds count identical pairs, interleaved first then second, straight to detect, bypassing
    // the filters. Levels and holds stay in left and right between runs.
    void run (double s1, double s2, int count)
    {
        const auto k = constants();
        std::vector<double> pairs;

        for (int i = 0; i < count; ++i)
        {
            pairs.push_back (s1);
            pairs.push_back (s2);
        }

        detect (pairs.data(), count, k, left, right);
    }

    PpmSettings settings;
    double rate;
    PpmChannel left, right;
};

TEST_F (PpmKernel, AttackReachesOnePercentInTheIntegrationTime)
{
    Detector d (48000.0); // default integration, about 10.15 ms: 487.2 samples
    int samples = 0;

    // Counts samples of 1.0 until the level reaches 0.99, stopping at 2000.
    while (d.left.level < 0.99 && samples < 2000)
    {
        d.run (1.0, 0.0, 1);
        ++samples;
    }

    EXPECT_EQ (samples, 488);
    // There are 48 samples per ms at 48 kHz, so about 10.15 ms is 487.2 samples, and the 0.99
    // crossing comes on sample 488.
    EXPECT_NEAR (d.settings.integrationTimeMs.get() * 48.0, 487.18, 0.01);

    Detector instant (48000.0);
    // Integration 0 makes the level follow a rising sample in one step.
    applySetting (instant.settings, integrationSetting, 0.0f, 48000.0);
    instant.run (0.75, 0.5, 1);
    EXPECT_EQ (instant.left.level, 0.75);
    EXPECT_EQ (instant.right.level, 0.5);
}

TEST_F (PpmKernel, ALevelFallsToASixteenthInTheReturnTime)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        Detector d (rate);
        applySetting (d.settings, integrationSetting, 0.0f, rate);
        d.run (1.0, 1.0, 1);
        // Integration 0 lets one sample of 1.0 set the level exactly. A return time of silence,
        // rounded to whole samples, then brings it to 1/16.
        const auto samples = (int) std::lround (d.settings.returnTimeMs.get() * rate / 1000.0);
        d.run (0.0, 0.0, samples);
        EXPECT_NEAR (d.left.level, 0.0625, 1.0e-9) << rate;
    }
}

TEST_F (PpmKernel, HoldStaysForHoldSamplesThenDecaysAtTheReturnRate)
{
    Detector d (44100.0); // hold 1000 ms: 44100 samples
    applySetting (d.settings, integrationSetting, 0.0f, 44100.0);
    ASSERT_NEAR (d.settings.holdSamples.get(), 44100.0, 1.0e-6);
    // Copied once to rebuild the expected decays below.
    const double release = d.settings.releaseCoefficient;

    d.run (1.0, 1.0, 1);          // sets the holds
    d.run (0.5, 1.0, 44099 - 1);  // channel 2: a level equal to the hold does not restart it
    EXPECT_EQ (d.left.hold, 1.0);
    EXPECT_EQ (d.right.hold, 1.0);
    EXPECT_EQ (d.left.holdAge, 44099);
    d.run (0.5, 1.0, 1);          // sample 44100 counting the one that set it
    EXPECT_EQ (d.left.hold, 1.0);
    EXPECT_EQ (d.right.hold, 1.0);

    d.run (0.5, 1.0, 1);
    // The decay moves the hold toward 0 by the release coefficient. The expected value repeats the
    // add and subtract of 1e-14 so the comparison can stay exact.
    const double decayed = ((1.0 + (0.0 - 1.0) * release) + 1.0e-14) - 1.0e-14;
    EXPECT_EQ (d.left.hold, decayed);
    EXPECT_EQ (d.right.hold, decayed);

    d.run (0.5, 1.0, 1); // the steady level now lies above the decayed hold and restarts it
    EXPECT_EQ (d.right.hold, 1.0);
    EXPECT_EQ (d.right.holdAge, 1);
    // Channel 1 restarts at age 1, while channel 0's hold, still above 0.5, decays a second step.
    EXPECT_EQ (d.left.hold, ((decayed + (0.0 - decayed) * release) + 1.0e-14) - 1.0e-14);
}

TEST_F (PpmKernel, HoldAgeStopsAtTheThirtyTwoBitLimit)
{
    Detector d (48000.0);
    d.left.holdAge = maximumHoldAge - 3;
    d.right.holdAge = maximumHoldAge;
    d.left.hold = d.right.hold = 0.5;
    // Channel 0 reaches the cap after 3 samples and must stay there for the other 7; channel 1
    // starts at it.
    d.run (0.0, 0.0, 10);
    EXPECT_EQ (d.left.holdAge, maximumHoldAge);
    EXPECT_EQ (d.right.holdAge, maximumHoldAge);
    EXPECT_LT (d.left.hold, 0.5); // long expired: still decaying

    // The reference stops at the same cap. unused is its second channel, fed the same silence.
    PpmChannel reference { 0.0, 0.5, 0.0, maximumHoldAge - 3 }, unused;
    IirFilter f (48000.0, IirFilter::highPass, 4.0, 0.5, 0.0), g = f;
    std::vector<float> silence (10, 0.0f);
    const std::vector<PpmSetup> setups (10, setupOf (d.settings, 0.0));
    referencePpmBlock (silence.data(), silence.data(), 10, 2, f, g, setups.data(), reference, unused);
    EXPECT_EQ (reference.holdAge, maximumHoldAge);
}

TEST_F (PpmKernel, OverCountingAtTheLimit)
{
    Detector d (48000.0);
    applySetting (d.settings, referenceSetting, 1.0f, 48000.0);      // reference units are sample units
    applySetting (d.settings, overReferenceSetting, 0.0f, 48000.0);  // +8.15 above the reference
    applySetting (d.settings, overCountSetting, 0.222f, 48000.0);    // limit 3

    // Three samples over on channel 0 count to 3. 2.55 stays under the threshold, so channel 1
    // stays at 0.
    d.run (2.6, 2.55, 3);
    EXPECT_EQ (d.left.overCount, 3.0);
    EXPECT_EQ (d.right.overCount, 0.0);
    d.run (2.55, 2.6, 1); // at the limit the counter holds
    EXPECT_EQ (d.left.overCount, 3.0);
    EXPECT_EQ (d.right.overCount, 1.0);
    // An over adds one even past the limit: channel 0 goes from 3 to 4 and channel 1 from 1 to 2.
    d.run (2.6, 2.6, 1);
    EXPECT_EQ (d.left.overCount, 4.0);
    EXPECT_EQ (d.right.overCount, 2.0);
    d.run (0.0, 0.0, 1); // below the limit a quiet sample starts again
    EXPECT_EQ (d.left.overCount, 4.0);
    EXPECT_EQ (d.right.overCount, 0.0);
    // The over test sees the scaled sample; the level hardly moves.
    EXPECT_LT (d.left.level, 0.5);
}

TEST_F (PpmKernel, OverThresholdsFollowTheOverReference)
{
    struct Case
    {
        float overReference, reference;
        double over, notOver; // scaled values
    };

    // The referenceGainInverse that a default-constructed record takes for a given reference
    // setting, used to scale expected thresholds.
    const auto inverse = [] (float reference)
    {
        PpmSettings s;
        applySetting (s, referenceSetting, reference, 48000.0);
        return s.referenceGainInverse.get();
    };

    const double atMinus3 = 0.7071 * inverse (0.5f);
    // In each case, over lies just above the threshold for that pair of settings and notOver just
    // below it, so one sample on each channel separates them.
    const Case cases[] = {
        { 0.0f, 1.0f, 2.6, 2.55 },
        { 0.0f, 0.5f, 2.5556419010641385, 2.5556 },
        { 0.333f, 0.5f, atMinus3, atMinus3 * 0.9999 },
        { 0.333f, 1.0f, 0.7071, 0.70709 },
        { 0.666f, 1.0f, 0.8912509381337456, 0.89125 },
        { 1.0f, 0.0f, inverse (0.0f), inverse (0.0f) * 0.99999 },
    };

    for (const auto& c : cases)
    {
        Detector d (48000.0);
        applySetting (d.settings, referenceSetting, c.reference, 48000.0);
        applySetting (d.settings, overReferenceSetting, c.overReference, 48000.0);
        d.run (c.over, c.notOver, 1);
        EXPECT_EQ (d.left.overCount, 1.0) << c.overReference << " / " << c.reference;
        EXPECT_EQ (d.right.overCount, 0.0) << c.overReference << " / " << c.reference;
    }
}
} // namespace
} // namespace velk::tarnel

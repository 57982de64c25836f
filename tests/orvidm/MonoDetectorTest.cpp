// The mono detector's kernel against its plain sample-by-sample reference, bit for bit.

#include "MonoTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace velk::orvidm
{
namespace
{
template <typename T>
bool sameBits (T a, T b)
{
    // Compares bytes, not values: a NaN matches a NaN with the same bits, while 0.0 and -0.0
    // differ, as bit-for-bit agreement requires.
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

::testing::AssertionResult sameFilter (const IirFilter& a, const IirFilter& b)
{
    // Every memory term and the denormal offset must agree in bits; the failure text lists only y,
    // y1 and the offset.
    const auto& m = a.getMemory();
    const auto& n = b.getMemory();
    if (sameBits (m.y, n.y) && sameBits (m.y1, n.y1) && sameBits (m.y2, n.y2) && sameBits (m.x1, n.x1)
        && sameBits (m.x2, n.x2) && sameBits (a.getDenormalOffset(), b.getDenormalOffset()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "memory y " << m.y << " / " << n.y << ", y1 " << m.y1 << " / " << n.y1
                                         << ", offset " << a.getDenormalOffset() << " / " << b.getDenormalOffset();
}

::testing::AssertionResult sameState (const MonoVuMeterState& a, const MonoVuMeterState& b)
{
    // All four state fields are compared by bits, so both runs must round alike at every step, not
    // just land close.
    if (sameBits (a.level, b.level) && sameBits (a.hold, b.hold) && sameBits (a.holdAge, b.holdAge)
        && sameBits (a.overCount, b.overCount))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "level " << a.level << " / " << b.level << ", hold " << a.hold << " / "
                                         << b.hold << ", age " << a.holdAge << " / " << b.holdAge << ", over "
                                         << a.overCount << " / " << b.overCount;
}

/** One detector: its filters as a prepared processor has them, and its state. */
struct Detector
{
    // Both detectors are built the same way from the shared record. The rate goes to all four
    // filters, and a meter type of 0.5 or more selects the type B Q and frequency constants for
    // attack and release, each frequency being its constant divided by the integration time in ms.
    explicit Detector (double rate)
    {
        for (auto* f : { &highPassLeft, &highPassRight, &attack, &release })
            f->setSampleRate (rate);

        const double t = monoVuSettings.integrationTimeMs;
        const bool typeB = monoVuSettings.vuType >= 0.5f;
        attack.setQ (typeB ? 0.5 : 0.57);
        attack.setFrequency ((typeB ? 804.0 : 857.6) / t);
        release.setQ (typeB ? 0.8972 : 0.68);
        release.setFrequency ((typeB ? 469.0 : 536.0) / t);
    }

    // Bundles the filters in the order the kernel takes them: the two high-passes, then attack,
    // then release.
    MonoVuFilters filters() { return { highPassLeft, highPassRight, attack, release }; }

    IirFilter highPassLeft { 44100.0, IirFilter::highPass, 4.0, 0.5, 0.0 };
    IirFilter highPassRight { 44100.0, IirFilter::highPass, 4.0, 0.5, 0.0 };
    IirFilter attack { 44100.0, IirFilter::lowPass, 1.5003750937734435, 0.53, 0.0 };
    IirFilter release { 44100.0, IirFilter::lowPass, 1.5003750937734435, 0.53, 0.0 };
    MonoVuMeterState state;
};

enum class Signal
{
    noise,
    loudSine,  // drives the level over the over thresholds and up and down the ballistics
    bursts,    // silence and peaks: the hold decays between them
    nonFinite, // noise with NaN and infinities in it
};

// The output depends only on kind, length, seed and rate, so the same arguments always give the
// same samples.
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
            // At 1.4 the sine goes past full scale, and adding the seed to the phase in radians
            // starts each block and channel at a different point.
            case Signal::loudSine:  x = 1.4f * (float) std::sin (2.0 * 3.141592653589793 * 997.0 * i / rate + seed); break;
            // Noise fills the first 300 of every 1200 samples and silence the other 900, so
            // samples 0..299 and 1200..1499 are noisy; the generator is drawn on only in the noisy
            // stretches.
            case Signal::bursts:    x = (i / 300) % 4 == 0 ? uniform (random) : 0.0f; break;
            case Signal::nonFinite:
                x = uniform (random);
                // Where two of these rules hit the same index, the later one wins, so +inf
                // overrides NaN.
                if (i % 97 == 3) x = std::numeric_limits<float>::quiet_NaN();
                if (i % 131 == 5) x = std::numeric_limits<float>::infinity();
                if (i % 173 == 7) x = -std::numeric_limits<float>::infinity();
                break;
        }
    }

    return out;
}

struct KernelCase
{
    const char* name;
    bool twoInputs;
    float type, reference, overReference, overCount, hold;
    Signal signal;
    double rate;
    std::vector<int> blocks; // block lengths, run one after another
};

class Kernel : public MonoStoreTest, public ::testing::WithParamInterface<KernelCase> {};

TEST_P (Kernel, MatchesTheSampleBySampleReferenceBitForBit)
{
    const auto& c = GetParam();
    {
        // The processor is built only to load the shared record, and the case's settings are set
        // through it before the detectors below read monoVuSettings for their tuning.
        VelkOrvidMAudioProcessor setup; // loads the record
        setup.setInternalParameter (meterTypeSetting, c.type);
        setup.setInternalParameter (referenceSetting, c.reference);
        setup.setInternalParameter (overReferenceSetting, c.overReference);
        setup.setInternalParameter (overCountSetting, c.overCount);
        setup.setInternalParameter (holdTimeSetting, c.hold);
    }

    Detector fast (c.rate), reference (c.rate);
    // Hold length is holdTimeMs*0.001*rate samples, so a 1000 ms hold at 48 kHz gives 48000. The
    // decay d satisfies (1-d)^N = 0.0625 for N samples of integration time, so over that time the
    // hold closes 15/16 of its gap to the level.
    const MonoVuHoldTiming timing { (float) (monoVuSettings.holdTimeMs * 0.001 * c.rate),
                                    (float) (1.0 - std::pow (0.0625, 1.0 / (monoVuSettings.integrationTimeMs * c.rate * 0.001))) };

    // Seeds count up over blocks and channels, so each block brings new samples and left differs
    // from right, while fast and reference always get the same buffers.
    unsigned seed = 1;
    for (const int length : c.blocks)
    {
        const auto left = makeSignal (c.signal, length, seed++, c.rate);
        const auto right = makeSignal (c.signal, length, seed++, c.rate);
        // A null right pointer makes both kernels meter the left input alone.
        const float* r = c.twoInputs ? right.data() : nullptr;

        meterMonoVu (left.data(), r, length, fast.filters(), fast.state, timing, monoVuSettings);
        meterMonoVuReference (left.data(), r, length, reference.filters(), reference.state, timing, monoVuSettings);

        // Asserting after each block stops at the first block whose end state differs, and the
        // message names that block's length.
        ASSERT_TRUE (sameState (fast.state, reference.state)) << c.name << ", block of " << length;
        ASSERT_TRUE (sameFilter (fast.highPassLeft, reference.highPassLeft)) << c.name;
        ASSERT_TRUE (sameFilter (fast.highPassRight, reference.highPassRight)) << c.name;
        ASSERT_TRUE (sameFilter (fast.attack, reference.attack)) << c.name;
        ASSERT_TRUE (sameFilter (fast.release, reference.release)) << c.name;
    }

    // The run did meter something.
    EXPECT_GT (fast.state.level, 0.0f) << c.name;
}

// Blocks of 0, 1, 7 and 63 to 65 samples put block boundaries at odd offsets. Type, reference,
// over reference, over count and hold are stored setting values, and each name describes its
// set-up.
INSTANTIATE_TEST_SUITE_P (
    Detector, Kernel,
    ::testing::Values (
        KernelCase { "two inputs, noise, type B", true, 1.0f, 0.5f, 1.0f, 0.222f, 0.5f, Signal::noise, 48000.0, { 512, 512, 1, 7, 0, 63, 64, 65, 129, 4096 } },
        KernelCase { "one input, noise, type A", false, 0.0f, 0.5f, 1.0f, 0.222f, 0.5f, Signal::noise, 44100.0, { 64, 64, 3, 2000 } },
        KernelCase { "two inputs, loud sine, +8 VU", true, 0.0f, 1.0f, 0.0f, 0.111f, 0.1f, Signal::loudSine, 96000.0, { 1000, 1000, 17 } },
        KernelCase { "one input, loud sine, -3 dBFS", false, 1.0f, 0.0f, 0.333f, 0.999f, 0.0f, Signal::loudSine, 44100.0, { 441, 441, 441 } },
        KernelCase { "two inputs, bursts, -1 dBFS, short hold", true, 1.0f, 0.25f, 0.666f, 0.0f, 0.0f, Signal::bursts, 22050.0, { 4096, 4096 } },
        KernelCase { "one input, bursts, long hold", false, 0.0f, 0.75f, 1.0f, 0.5f, 1.0f, Signal::bursts, 192000.0, { 8192 } },
        KernelCase { "two inputs, non-finite samples", true, 1.0f, 0.5f, 1.0f, 0.222f, 0.5f, Signal::nonFinite, 48000.0, { 256, 256, 256 } },
        KernelCase { "one input, non-finite samples", false, 0.0f, 0.5f, 0.333f, 0.222f, 0.5f, Signal::nonFinite, 48000.0, { 999 } }),
    [] (const auto& kernelCase) {
        // Parameter names may hold only letters, digits and underscores, so every other character
        // becomes an underscore; type B becomes type_B and +8 VU becomes _8_VU.
        auto name = std::string (kernelCase.param.name);
        for (auto& ch : name)
            if (! std::isalnum ((unsigned char) ch))
                ch = '_';
        return name;
    });

//==============================================================================
// Set-ups over each branch of the rule: both meter types on either side of their edge,
// references (0 gives the exact over test), the four over references, over counts. The LR/MS
// values are there to show that the mono meter never takes the matrix.
const orvid::VuDetectorSetup monoSetups[] = {
    { 0.0f, 0.0f, 0.5f, 1.0, 0.0, 1.0 },
    { 1.0f, 0.6f, 0.0f, 1.0, 1.0 / 3.0, 3.0 },
    { 0.51f, 0.3f, 0.49f, 3.981071705534972, 2.0 / 3.0, 10.0 },
    { 1.0f, 0.0f, 1.0f, 0.25118864315095796, 1.0, 2.0 },
    { 0.0f, 0.0f, 0.4999999f, 0.0, 1.0 / 3.0, 1.0 },
    { 0.0f, 0.0f, 1.0f, 15.848931924611133, 0.0, 4.0 },
};

struct PathCase
{
    const char* name;
    bool twoInputs;
    Signal signal;
    double rate;
    int setupRun; // samples between set-up changes at most; 0: one set-up throughout
};

class KernelPath : public MonoStoreTest, public ::testing::WithParamInterface<PathCase> {};

// Each instruction-set path against the reference, with the set-up changing inside blocks at
// random positions (also at every sample for a while), over random block sizes 0..1100 and
// the sizes around the kernel's pipeline fill and its 256-sample stretches.
TEST_P (KernelPath, MatchesTheReferenceWithSetUpChangesInsideBlocks)
{
    const auto& c = GetParam();
    const VelkOrvidMAudioProcessor setup; // loads the record the filters are tuned from
    // The signal lasts 0.4 s, which is 19200 samples at 48 kHz; seeding from the rate gives each
    // case its own set-up schedule and block sizes.
    const int total = (int) (0.4 * c.rate);
    std::mt19937 random (11 + (unsigned) c.rate);
    std::vector<orvid::VuDetectorSetup> perSample ((size_t) total);

    // Each run moves the index on by 1 to 3, modulo the six set-ups, so consecutive runs never
    // share a set-up.
    for (int i = 0, index = 0; i < total; index = (index + 1 + (int) (random() % 3)) % (int) std::size (monoSetups))
    {
        // Runs that start strictly between total/2 and total/2 + 600 last one sample, which is
        // samples 9601 to 10199 at 48 kHz; with setupRun 0 a single run covers everything.
        const bool everySample = i > total / 2 && i < total / 2 + 600;
        const int run = c.setupRun == 0 ? total : everySample ? 1 : 1 + (int) (random() % (unsigned) c.setupRun);

        for (int j = 0; j < run && i < total; ++j, ++i)
            perSample[(size_t) i] = monoSetups[index];
    }

    const auto left = makeSignal (c.signal, total, 5, c.rate);
    const auto right = makeSignal (c.signal, total, 6, c.rate);
    // Fixed lengths cover the first 1802 samples. Random lengths from 0 to 1100 follow, the last
    // clipped to what remains, until the blocks add up to total; zero-length blocks can occur.
    std::vector<int> blocks { 1, 2, 3, 4, 255, 256, 257, 511, 513 };

    for (int start = std::accumulate (blocks.begin(), blocks.end(), 0); start < total; start += blocks.back())
        blocks.push_back (std::min ((int) (random() % 1101), total - start));

    // A hold of 0.05 s and a decay of 0.002 per sample, the same for every path and for the
    // reference.
    const MonoVuHoldTiming timing { (float) (0.05 * c.rate), 2.0e-3f };

    for (auto path : { orvid::VuDetectorPath::portable, orvid::VuDetectorPath::avx2, orvid::VuDetectorPath::avx512 })
    {
        // Paths this machine cannot run are skipped rather than failed.
        if (! orvid::canRun (path))
            continue;

        SCOPED_TRACE ((int) path);
        // Each path starts from fresh detectors and a default record and replays the same blocks.
        Detector fast (c.rate), reference (c.rate);
        orvid::VuSettings record;
        int start = 0;

        for (const int length : blocks)
        {
            const float* r = c.twoInputs ? right.data() + start : nullptr;
            meterMonoVu (left.data() + start, r, length, fast.filters(), fast.state, timing, perSample.data() + start, path);

            // The reference takes one set-up per call, so it is fed one sample at a time, with the
            // record's four fields copied from that sample's set-up; the fast kernel reads the
            // per-sample array for the whole block.
            for (int i = start; i < start + length; ++i)
            {
                const auto& s = perSample[(size_t) i];
                record.vuType = s.meterType;
                record.referenceGainInverse = s.referenceGainInverse;
                record.overReferenceStep = s.overReferenceStep;
                record.overCountLimit = s.overCountLimit;
                meterMonoVuReference (left.data() + i, c.twoInputs ? right.data() + i : nullptr, 1, reference.filters(),
                                      reference.state, timing, record);
            }

            ASSERT_TRUE (sameState (fast.state, reference.state)) << "block of " << length << " at " << start;
            ASSERT_TRUE (sameFilter (fast.highPassLeft, reference.highPassLeft));
            ASSERT_TRUE (sameFilter (fast.highPassRight, reference.highPassRight));
            ASSERT_TRUE (sameFilter (fast.attack, reference.attack));
            ASSERT_TRUE (sameFilter (fast.release, reference.release));
            start += length;
        }

        EXPECT_GT (fast.state.level, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Paths, KernelPath,
    ::testing::Values (PathCase { "twoInputsNoise", true, Signal::noise, 48000.0, 300 },
                       PathCase { "oneInputNoise", false, Signal::noise, 44100.0, 300 },
                       PathCase { "twoInputsLoudSine", true, Signal::loudSine, 96000.0, 40 },
                       PathCase { "oneInputLoudSine", false, Signal::loudSine, 22050.0, 7 },
                       PathCase { "twoInputsBursts", true, Signal::bursts, 48000.0, 0 },
                       PathCase { "twoInputsNonFinite", true, Signal::nonFinite, 48000.0, 300 },
                       PathCase { "oneInputNonFinite", false, Signal::nonFinite, 48000.0, 0 }),
    [] (const auto& pathCase) { return std::string (pathCase.param.name); });

TEST_F (MonoStoreTest, KernelReadsTheSetUpValuesOfTheRecordItIsGiven)
{
    VelkOrvidMAudioProcessor setup;
    Detector a (48000.0), b (48000.0);
    const auto signal = makeSignal (Signal::loudSine, 2048, 3, 48000.0);
    const MonoVuHoldTiming timing { 48000.0f, 0.001f };

    // A fresh record with reference 0, type 1, over reference 0 and over count 0 applied. On the
    // same sine it must read more than three times what the default record reads, which shows the
    // kernel uses the record it is passed.
    orvid::VuSettings louder;
    orvid::applySetting (louder, orvid::referenceSetting, 0.0f);
    orvid::applySetting (louder, orvid::meterTypeSetting, 1.0f);
    orvid::applySetting (louder, orvid::overReferenceSetting, 0.0f);
    orvid::applySetting (louder, orvid::overCountSetting, 0.0f);

    meterMonoVu (signal.data(), nullptr, 2048, a.filters(), a.state, timing, monoVuSettings);
    meterMonoVu (signal.data(), nullptr, 2048, b.filters(), b.state, timing, louder);
    EXPECT_GT (b.state.level, 3.0f * a.state.level);
}
} // namespace
} // namespace velk::orvidm

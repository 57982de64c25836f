// A careless host's audio calls, one table over the whole kind: both audio callbacks, every
// declared block size a host may send (0, -1, 1, 256, beyond any sane size), frame counts
// negative, 0, 1, one block, two blocks and one, 64 k and absurd, and every buffer layout
// (separate, in place, one buffer for both inputs or both outputs, buffers or whole arrays
// missing). Each call either processes nothing or passes the audio given through bit for bit;
// no buffer is written past its end or where the host gave none. When the plug-in carries the
// test build's meter probe (the sanitizer tree's build of it), the meters must also read
// exactly as those of a twin instance fed the same samples in blocks a host keeping the rules
// sends. Built with ASAN in the sanitizer tree, any write past a buffer's end is a report;
// elsewhere each buffer carries guard samples after its end.

#include "PluginArguments.h"
#include "VstPluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace velk::testhost;

namespace
{
const std::string& pluginPath = pluginArguments().pluginPath;
const std::string& productName = pluginArguments().productName;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitized = true;
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
constexpr bool addressSanitized = true;
 #else
constexpr bool addressSanitized = false;
 #endif
#else
constexpr bool addressSanitized = false;
#endif

/** ASAN sees a write past a buffer of exactly its length; without it guard samples show it. */
constexpr int guardSamples = addressSanitized ? 0 : 64;

constexpr float untouched = 7.0f;

/** The test build's probe: the meter values the display reads, for the processor the last
    instance was made with. */
using ChooseProduct = int (*) (const char* productName);
using LastProcessor = void* (*) ();
using MeterValues = int (*) (void* processor, double* values, int capacity);

struct Probe
{
    ChooseProduct choose = nullptr;
    LastProcessor last = nullptr;
    MeterValues values = nullptr;

    bool present() const { return choose != nullptr && last != nullptr && values != nullptr; }
};

enum class Callback
{
    single,
    doublePrecision
};

struct DeclaredSize
{
    const char* name;
    Vst2::VstIntPtr declared;
    int taken; // the block size the plug-in works with
};

const DeclaredSize declaredSizes[] = {
    { "0", 0, 1024 },
    { "-1", -1, 1024 },
    { "1", 1, 1 },
    { "256", 256, 256 },
    { "2^31", Vst2::VstIntPtr (1) << 31, 65536 },
};

struct Layout
{
    const char* name;
    bool inPlace;          // each output is its input's buffer
    bool oneInput;         // one buffer for both inputs
    bool oneOutput;        // one buffer for both outputs
    bool noFirstOutput;
    bool noOutputs;        // an output array of null pointers
    bool noFirstInput;
    bool noInputArray;
};

const Layout layouts[] = {
    { "separate", false, false, false, false, false, false, false },
    { "in place", true, false, false, false, false, false, false },
    { "one buffer for both inputs", false, true, false, false, false, false, false },
    { "one buffer for both inputs and the first output", true, true, false, false, false, false, false },
    { "one buffer for both outputs", false, false, true, false, false, false, false },
    { "no first output", false, false, false, true, false, false, false },
    { "no output buffers", false, false, false, false, true, false, false },
    { "no first input", false, false, false, false, false, true, false },
    { "no input array", false, false, false, false, false, false, true },
    { "no input array and no output buffers", false, false, false, false, true, false, true },
};

constexpr int mostFramesInOneCall = 1 << 20;

std::vector<int> frameCounts (int block)
{
    return { -1, INT_MIN, 0, 1, block, 2 * block + 1, 65536, mostFramesInOneCall + 1, INT_MAX };
}

/** One channel's buffer with guard samples after its end. */
template <typename Sample>
struct Buffer
{
    // An empty buffer still has an address, as a host's would.
    Buffer (int frames, Sample fill) : length (frames), samples ((size_t) std::max (1, frames + guardSamples), fill)
    {
        for (int g = 0; g < guardSamples; ++g)
            samples[(size_t) (frames + g)] = (Sample) -untouched;
    }

    Sample* data() { return samples.data(); }

    bool guardsHold() const
    {
        for (int g = 0; g < guardSamples; ++g)
            if (samples[(size_t) (length + g)] != (Sample) -untouched)
                return false;
        return true;
    }

    bool holds (const std::vector<float>& expected) const
    {
        for (int i = 0; i < length; ++i)
        {
            const auto want = (Sample) expected[(size_t) i];
            if (std::memcmp (&samples[(size_t) i], &want, sizeof (Sample)) != 0)
                return false;
        }
        return true;
    }

    int length;
    std::vector<Sample> samples;
};

/** Noise in -1..1 with a burst past full scale every 4,099 samples, so holds and over
    counters move; made once, long enough for any block of the table at any start. */
const std::vector<float>& noisePool()
{
    static const std::vector<float> pool = []
    {
        std::vector<float> samples ((size_t) (2 * 65536 + 1 + 8192));
        uint32_t state = 0x9e3779b9u;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            samples[i] = (float) (state >> 8) / (float) (1u << 23) - 1.0f;
            if (i % 4099 < 12)
                samples[i] = i % 2 == 0 ? 1.5f : -1.5f;
        }
        return samples;
    }();
    return pool;
}

std::vector<float> noiseBlock (int frames, unsigned seed)
{
    const auto& pool = noisePool();
    const auto start = pool.begin() + (std::ptrdiff_t) ((seed * 2654435761u) % 8192u);
    std::vector<float> block (start, start + frames);
    // The last third silent: the meters fall at the block's end, so what they show between
    // the last block's start and its end depends on where that block began.
    std::fill (block.begin() + frames - frames / 3, block.end(), 0.0f);
    return block;
}

class CarelessBlocks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library = std::make_unique<VstPlugin> (pluginPath);
        ASSERT_TRUE (library->isLoaded()) << library->lastError();
        probe.choose = reinterpret_cast<ChooseProduct> (library->findSymbol ("velkCarelessChooseProduct"));
        probe.last = reinterpret_cast<LastProcessor> (library->findSymbol ("velkCarelessLastProcessor"));
        probe.values = reinterpret_cast<MeterValues> (library->findSymbol ("velkCarelessMeterValues"));
        // The sanitized host runs only against the test build, which must carry the probe.
        if (addressSanitized)
        {
            ASSERT_TRUE (probe.present()) << "no meter probe in " << pluginPath;
        }
        if (probe.present())
        {
            ASSERT_EQ (probe.choose (productName.c_str()), 1) << "the probe knows no " << productName;
        }
    }

    /** A started instance and, through the probe, its processor. */
    struct Instance
    {
        std::unique_ptr<VstPlugin> plugin;
        Vst2::AEffect* effect = nullptr;
        void* processor = nullptr;
    };

    Instance make (Vst2::VstIntPtr declared)
    {
        Instance i;
        i.plugin = std::make_unique<VstPlugin> (pluginPath);
        i.effect = i.plugin->create();
        if (i.effect == nullptr)
            return i;
        if (probe.present())
            i.processor = probe.last();
        i.plugin->behaviour.blockSize = declared;
        i.plugin->dispatch (Vst2::effOpen);
        i.plugin->dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
        i.plugin->dispatch (Vst2::effSetBlockSize, 0, declared);
        i.plugin->dispatch (Vst2::effMainsChanged, 0, 1);
        return i;
    }

    std::vector<double> meters (const Instance& i) const
    {
        std::vector<double> values (64);
        values.resize ((size_t) probe.values (i.processor, values.data(), (int) values.size()));
        return values;
    }

    template <typename Sample>
    void runCase (Instance& careless, Instance& legal, int block, int frames, const Layout& layout, unsigned seed);

    template <typename Sample>
    void runTable (Callback callback);

    std::unique_ptr<VstPlugin> library;
    Probe probe;
};

template <typename Sample>
void CarelessBlocks::runCase (Instance& careless, Instance& legal, int block, int frames, const Layout& layout, unsigned seed)
{
    constexpr bool isDouble = sizeof (Sample) == sizeof (double);
    const bool countIsSound = frames >= 0 && frames <= mostFramesInOneCall;
    const int length = countIsSound ? frames : 16; // buffers for a count that must not be followed
    const bool inputMissing = layout.noFirstInput || layout.noInputArray;
    const bool processes = countIsSound && ! (isDouble && inputMissing);

    // What the host gives and what the plug-in reads.
    const std::vector<float> given[2] = { noiseBlock (length, seed), noiseBlock (length, seed + 1) };
    std::vector<float> read[2] = { given[0], layout.oneInput ? given[0] : given[1] };
    if (layout.noFirstInput || layout.noInputArray)
        read[0].assign ((size_t) length, 0.0f);
    if (layout.noInputArray)
        read[1].assign ((size_t) length, 0.0f);

    Buffer<Sample> in0 (length, 0), in1 (length, 0), out0 (length, (Sample) untouched), out1 (length, (Sample) untouched);
    for (int i = 0; i < length; ++i)
    {
        in0.samples[(size_t) i] = (Sample) given[0][(size_t) i];
        in1.samples[(size_t) i] = (Sample) (layout.oneInput ? given[0] : given[1])[(size_t) i];
    }

    Sample* inputs[2] = { in0.data(), layout.oneInput ? in0.data() : in1.data() };
    Sample* outputs[2] = { out0.data(), out1.data() };
    if (layout.inPlace)
    {
        outputs[0] = inputs[0];
        if (! layout.oneInput)
            outputs[1] = inputs[1];
    }
    if (layout.oneOutput)
        outputs[1] = outputs[0];
    if (layout.noFirstOutput || layout.noOutputs)
        outputs[0] = nullptr;
    if (layout.noOutputs)
        outputs[1] = nullptr;
    if (layout.noFirstInput)
        inputs[0] = nullptr;

    auto* effect = careless.effect;
    if constexpr (isDouble)
        effect->processDoubleReplacing (effect, layout.noInputArray ? nullptr : inputs, outputs, frames);
    else
        effect->processReplacing (effect, layout.noInputArray ? nullptr : inputs, outputs, frames);

    // No buffer written past its end.
    for (const auto* buffer : { &in0, &in1, &out0, &out1 })
        EXPECT_TRUE (buffer->guardsHold()) << "written past the end of a buffer";

    const std::vector<float> untouchedSamples ((size_t) length, untouched);
    const bool out0Given = outputs[0] == out0.data(), out1Given = outputs[1] == out1.data();

    if (! processes)
    {
        EXPECT_TRUE (in0.holds (given[0])) << "first input changed";
        EXPECT_TRUE (in1.holds (layout.oneInput ? given[0] : given[1])) << "second input changed";
        EXPECT_TRUE (out0.holds (untouchedSamples)) << "first output written";
        EXPECT_TRUE (out1.holds (untouchedSamples)) << "second output written";
    }
    else
    {
        // Every buffer the host gave as an output holds its channel's audio; one buffer for
        // both outputs holds one of them whole; every other buffer keeps what it held.
        if (layout.inPlace)
        {
            EXPECT_TRUE (in0.holds (read[0])) << "first channel in place";
            EXPECT_TRUE (layout.oneInput ? out1.holds (read[1]) : in1.holds (read[1])) << "second channel";
        }
        else
        {
            EXPECT_TRUE (in0.holds (given[0])) << "first input changed";
            EXPECT_TRUE (in1.holds (layout.oneInput ? given[0] : given[1])) << "second input changed";
        }

        if (layout.oneOutput)
        {
            EXPECT_TRUE (out0.holds (read[0]) || out0.holds (read[1])) << "shared output";
            EXPECT_TRUE (out1.holds (untouchedSamples)) << "an output buffer not given was written";
        }
        else if (! layout.inPlace)
        {
            EXPECT_TRUE (out0Given ? out0.holds (read[0]) : out0.holds (untouchedSamples)) << "first output";
            EXPECT_TRUE (out1Given ? out1.holds (read[1]) : out1.holds (untouchedSamples)) << "second output";
        }
    }

    if (! probe.present())
        return;

    // The twin gets the same samples in blocks a careful host sends (the plug-ins meter
    // only the single-precision callback, which is the one they declare).
    if (processes && ! isDouble)
    {
        std::vector<float> twinIn[2] = { read[0], read[1] };
        std::vector<float> twinOut[2] = { std::vector<float> ((size_t) std::max (1, frames)), std::vector<float> ((size_t) std::max (1, frames)) };
        int done = 0;
        do
        {
            const int slice = std::min (block, frames - done);
            float* in[2] = { twinIn[0].data() + done, twinIn[1].data() + done };
            float* out[2] = { twinOut[0].data() + done, twinOut[1].data() + done };
            legal.effect->processReplacing (legal.effect, in, out, slice);
            done += slice;
        } while (done < frames);
        EXPECT_TRUE (twinOut[0] == read[0] || frames == 0) << "the twin's first output";
    }

    const auto shown = meters (careless), expected = meters (legal);
    ASSERT_FALSE (expected.empty());
    ASSERT_EQ (shown.size(), expected.size());
    for (size_t v = 0; v < shown.size(); ++v)
        EXPECT_EQ (std::memcmp (&shown[v], &expected[v], sizeof (double)), 0)
            << "meter value " << v << ": " << shown[v] << ", as legal blocks " << expected[v];
}

template <typename Sample>
void CarelessBlocks::runTable (Callback callback)
{
    unsigned seed = 1;
    for (const auto& size : declaredSizes)
    {
        // The careless instance and its careful twin live through the whole group, so any
        // difference in what they metered stays visible.
        auto careless = make (size.declared);
        auto legal = make (size.taken);
        ASSERT_NE (careless.effect, nullptr);
        ASSERT_NE (legal.effect, nullptr);
        if (probe.present())
        {
            ASSERT_NE (careless.processor, nullptr);
            ASSERT_NE (legal.processor, nullptr);
        }

        for (const int frames : frameCounts (size.taken))
            for (const auto& layout : layouts)
            {
                // 64 k one-frame slices cost the most: of the layouts only the ones that take
                // another road through the guard and the wrapper (sliced as given, sliced
                // into the wrapper's temporaries, sliced with silence for the inputs).
                if (size.taken == 1 && frames == 65536 && ! (layout.noOutputs || layout.oneOutput || layout.noInputArray
                                                             || &layout == &layouts[0]))
                    continue;

                SCOPED_TRACE (std::string (callback == Callback::single ? "float" : "double") + ", declared "
                              + size.name + ", " + std::to_string (frames) + " frames, " + layout.name);
                runCase<Sample> (careless, legal, size.taken, frames, layout, seed++);
                if (HasFatalFailure())
                    return;
            }

        careless.plugin->dispatch (Vst2::effMainsChanged, 0, 0);
        legal.plugin->dispatch (Vst2::effMainsChanged, 0, 0);
        careless.plugin->close();
        legal.plugin->close();
    }
}
} // namespace

TEST_F (CarelessBlocks, SingleCallbackEveryCountSizeAndLayout)
{
    runTable<float> (Callback::single);
}

TEST_F (CarelessBlocks, DoubleCallbackEveryCountSizeAndLayout)
{
    runTable<double> (Callback::doublePrecision);
}

// A host that raises the declared block size while the plug-in runs: the wrapper keeps the
// temporary channels it made for the smaller size until the next restart, so the longer
// blocks reach it in slices of the size it made them for; after the restart the new size
// holds. While suspended a call processes nothing, and after the resume all is as before.
TEST_F (CarelessBlocks, BlockSizeRaisedWhileRunningAndCallsWhileSuspended)
{
    auto careless = make (256);
    auto legal = make (256);
    ASSERT_NE (careless.effect, nullptr);
    ASSERT_NE (legal.effect, nullptr);
    const Layout& noFirstOutput = layouts[5];
    const Layout& separate = layouts[0];
    ASSERT_STREQ (noFirstOutput.name, "no first output");
    ASSERT_STREQ (separate.name, "separate");

    unsigned seed = 500;
    for (const auto* layout : { &noFirstOutput, &separate })
    {
        SCOPED_TRACE (layout->name);
        runCase<float> (careless, legal, 256, 256, *layout, seed++);
        careless.plugin->dispatch (Vst2::effSetBlockSize, 0, 65536);
        for (const int frames : { 65536, 4097, 513 })
        {
            SCOPED_TRACE ("raised to 65536 without a restart, " + std::to_string (frames) + " frames");
            runCase<float> (careless, legal, 256, frames, *layout, seed++);
            runCase<double> (careless, legal, 256, frames, *layout, seed++);
        }

        for (auto* i : { &careless, &legal })
        {
            i->plugin->dispatch (Vst2::effMainsChanged, 0, 0);
            i->plugin->dispatch (Vst2::effSetBlockSize, 0, 65536);
            i->plugin->dispatch (Vst2::effMainsChanged, 0, 1);
        }
        SCOPED_TRACE ("after the restart");
        runCase<float> (careless, legal, 65536, 65536, *layout, seed++);
        runCase<float> (careless, legal, 65536, 2 * 65536 + 1, *layout, seed++);

        for (auto* i : { &careless, &legal })
        {
            i->plugin->dispatch (Vst2::effMainsChanged, 0, 0);
            i->plugin->dispatch (Vst2::effSetBlockSize, 0, 256);
            i->plugin->dispatch (Vst2::effMainsChanged, 0, 1);
        }
    }

    // Suspended: nothing is read, written or metered. The twin is suspended and resumed alike.
    careless.plugin->dispatch (Vst2::effMainsChanged, 0, 0);
    legal.plugin->dispatch (Vst2::effMainsChanged, 0, 0);
    for (const int frames : { 1, 256, 1000 })
    {
        SCOPED_TRACE ("suspended, " + std::to_string (frames) + " frames");
        auto input = std::vector<std::vector<float>> { noiseBlock (frames, seed), noiseBlock (frames, seed + 1) };
        ++seed;
        const auto before = input;
        std::vector<std::vector<float>> output (2, std::vector<float> ((size_t) frames, untouched));
        careless.plugin->processReplacing (input, output);
        EXPECT_TRUE (input == before);
        EXPECT_TRUE (output == std::vector<std::vector<float>> (2, std::vector<float> ((size_t) frames, untouched)));
        float* none[2] = { nullptr, nullptr };
        float* in[2] = { input[0].data(), input[1].data() };
        careless.effect->processReplacing (careless.effect, in, none, frames);
        std::vector<std::vector<double>> wide (2, std::vector<double> ((size_t) frames, 0.5));
        double* wideIn[2] = { wide[0].data(), wide[1].data() };
        double* wideOut[2] = { wide[0].data(), wide[1].data() };
        careless.effect->processDoubleReplacing (careless.effect, wideIn, wideOut, frames);
        EXPECT_TRUE (wide == std::vector<std::vector<double>> (2, std::vector<double> ((size_t) frames, 0.5)));
    }
    if (probe.present())
    {
        EXPECT_EQ (meters (careless), meters (legal));
    }

    careless.plugin->dispatch (Vst2::effMainsChanged, 0, 1);
    legal.plugin->dispatch (Vst2::effMainsChanged, 0, 1);
    runCase<float> (careless, legal, 256, 1000, noFirstOutput, seed++);

    for (auto* i : { &careless, &legal })
    {
        i->plugin->dispatch (Vst2::effMainsChanged, 0, 0);
        i->plugin->close();
    }
}

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}

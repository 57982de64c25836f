/*
 * Loads the plug-in file named on the command line into a test host and checks it from the host's
 * side of the VST 2 interface. The checks cover its exports and entry points, its identity and
 * parameter texts against the PluginIdentity found by product name, its state restored through a
 * chunk, and its audio passed through bit for bit across many rates, block sizes, speaker
 * arrangements, buffer wirings and extreme samples. Each test gets a freshly loaded VstPlugin from
 * the fixture, and tests that need more instances open their own. Other tests call the interface
 * carelessly, with missing pointers or unusable rates and scales, and expect an answer and a
 * plug-in that keeps working.
 */
#include "PluginArguments.h"
#include "PluginIdentities.h"
#include "VstPluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace velk::testhost;

namespace
{
const std::string& pluginPath = pluginArguments().pluginPath;
const std::string& productName = pluginArguments().productName;

// Packs four characters big-endian into one 32-bit value, the form VST 2 uses for its magic and
// unique IDs: "VstP" gives 0x56737450. The casts through uint8_t keep a character above 127 from
// sign-extending into the upper bytes. The text must hold at least four characters.
Vst2::VstInt32 fourCharCode (const std::string& code)
{
    return (Vst2::VstInt32) (((uint32_t) (uint8_t) code[0] << 24) | ((uint32_t) (uint8_t) code[1] << 16)
                             | ((uint32_t) (uint8_t) code[2] << 8) | (uint32_t) (uint8_t) code[3]);
}

// Uniform noise in [-1, 1), drawn channel after channel from an mt19937 seeded with seed, so the
// same arguments give the same signal.
std::vector<std::vector<float>> noise (int channels, int frames, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::vector<std::vector<float>> signal ((size_t) channels, std::vector<float> ((size_t) frames));
    for (auto& channel : signal)
        for (auto& s : channel)
            s = sample (random);
    return signal;
}

// The first differing sample, or an empty text when the signals are identical.
std::string firstDifference (const std::vector<std::vector<float>>& actual, const std::vector<std::vector<float>>& expected)
{
    // Samples are compared by their bits, so a NaN matches the same NaN and 0.0 does not match
    // -0.0, which is what a bit-for-bit pass needs.
    if (actual.size() != expected.size())
        return "channel count " + std::to_string (actual.size()) + " != " + std::to_string (expected.size());
    for (size_t c = 0; c < actual.size(); ++c)
        for (size_t i = 0; i < actual[c].size(); ++i)
            if (std::memcmp (&actual[c][i], &expected[c][i], sizeof (float)) != 0)
                return "channel " + std::to_string (c) + " sample " + std::to_string (i) + ": "
                       + std::to_string (actual[c][i]) + " != " + std::to_string (expected[c][i]);
    return {};
}

// Looks up the identity for the product name and loads the plug-in once per test; a fatal failure
// in SetUp keeps the test body from running.
class VstHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        identity = findIdentity (productName);
        ASSERT_NE (identity, nullptr) << "no identity for " << productName;
        plugin = std::make_unique<VstPlugin> (pluginPath);
        ASSERT_TRUE (plugin->isLoaded()) << plugin->lastError();
    }

    // The effect is started at 48 kHz with blocks of 512 only when creation succeeded, so callers
    // check the result for null.
    Vst2::AEffect* createStarted (VstPlugin& p)
    {
        auto* effect = p.create();
        if (effect != nullptr)
            p.start (48000.0, 512);
        return effect;
    }

    // Points at the entry that findIdentity returned; nothing here deletes it.
    const PluginIdentity* identity = nullptr;
    // The instance the tests use unless they open their own.
    std::unique_ptr<VstPlugin> plugin;
};
} // namespace

TEST_F (VstHost, ExportsOnlyTheTwoEntryPoints)
{
    auto symbols = plugin->exportedSymbols();
    // The symbols are sorted, so the order the library lists them in does not matter.
    std::sort (symbols.begin(), symbols.end());
    EXPECT_EQ (symbols, (std::vector<std::string> { "VSTPluginMain", "main" }));
}

TEST_F (VstHost, NoEffectWhenTheHostAnswersVersionZero)
{
    for (const char* entry : { "VSTPluginMain", "main" })
    {
        VstPlugin refusing (pluginPath);
        // With versionAnswer at 0, the host answers the plug-in's version question with 0, and
        // each entry point must then refuse to make an effect.
        refusing.behaviour.versionAnswer = 0;
        EXPECT_EQ (refusing.create (entry), nullptr) << entry;
    }
}

TEST_F (VstHost, BothEntryPointsCreateTheEffect)
{
    for (const char* entry : { "VSTPluginMain", "main" })
    {
        VstPlugin p (pluginPath);
        auto* effect = p.create (entry);
        ASSERT_NE (effect, nullptr) << entry;
        // Both entry points must give the same unique ID, the four-character code of the
        // identity's uniqueId.
        EXPECT_EQ (effect->uniqueID, fourCharCode (identity->uniqueId)) << entry;
        p.close();
    }
}

TEST_F (VstHost, AnswersItsIdentity)
{
    auto* effect = createStarted (*plugin);
    ASSERT_NE (effect, nullptr);

    // The fixed code "VstP" marks the structure as a VST 2 effect.
    EXPECT_EQ (effect->magic, fourCharCode ("VstP"));
    EXPECT_EQ (effect->uniqueID, fourCharCode (identity->uniqueId));
    EXPECT_EQ (effect->numInputs, identity->inputs);
    EXPECT_EQ (effect->numOutputs, identity->outputs);
    EXPECT_EQ (effect->numParams, (int) identity->parameters.size());
    EXPECT_EQ (effect->version, vendorVersion);
    EXPECT_EQ (effect->initialDelay, 0);
    EXPECT_NE (effect->processReplacing, nullptr);

    // The program-chunks flag makes hosts save the state through effGetChunk; the editor flag must
    // match the identity.
    EXPECT_TRUE (effect->flags & Vst2::effFlagsCanReplacing);
    EXPECT_TRUE (effect->flags & Vst2::effFlagsProgramChunks);
    EXPECT_FALSE (effect->flags & Vst2::effFlagsIsSynth);
    EXPECT_EQ ((effect->flags & Vst2::effFlagsHasEditor) != 0, identity->hasEditor);

    EXPECT_EQ (plugin->dispatch (Vst2::effGetVendorVersion), vendorVersion);
    EXPECT_EQ (plugin->dispatchString (Vst2::effGetVendorString), vendorString);
    // The identity's product name is expected both as the product string and as the effect name.
    EXPECT_EQ (plugin->dispatchString (Vst2::effGetProductString), identity->productName);
    EXPECT_EQ (plugin->dispatchString (Vst2::effGetEffectName), identity->productName);
    EXPECT_EQ (plugin->dispatch (Vst2::effGetPlugCategory), Vst2::kPlugCategEffect);
    // 2400 is the number for VST 2.4.
    EXPECT_EQ (plugin->dispatch (Vst2::effGetVstVersion), 2400);
    EXPECT_EQ (plugin->dispatch (Vst2::effGetTailSize), 0);
}

TEST_F (VstHost, ParametersHaveTheirNamesAndTexts)
{
    auto* effect = createStarted (*plugin);
    ASSERT_NE (effect, nullptr);
    ASSERT_EQ (effect->numParams, (int) identity->parameters.size());

    for (int index = 0; index < effect->numParams; ++index)
    {
        const auto& parameter = identity->parameters[(size_t) index];
        EXPECT_EQ (plugin->dispatchString (Vst2::effGetParamName, index), parameter.name);
        EXPECT_EQ (plugin->dispatch (Vst2::effCanBeAutomated, index), 1) << parameter.name;

        // For each value in the identity's table, setting the value must read back exactly and
        // must display the paired text.
        for (const auto& [value, text] : parameter.texts)
        {
            effect->setParameter (effect, index, value);
            EXPECT_EQ (effect->getParameter (effect, index), value) << parameter.name;
            EXPECT_EQ (plugin->dispatchString (Vst2::effGetParamDisplay, index), text)
                << parameter.name << " at " << value;
        }
    }
}

TEST_F (VstHost, SavedStateRoundTripsThroughTheChunk)
{
    auto* effect = createStarted (*plugin);
    ASSERT_NE (effect, nullptr);
    ASSERT_EQ (effect->numParams, (int) identity->parameters.size());

    std::vector<float> saved;
    for (int index = 0; index < effect->numParams; ++index)
    {
        // Gives each index a value of its own: 0.25 for the first, 0.75 for the second.
        saved.push_back (0.25f + 0.5f * (float) index);
        effect->setParameter (effect, index, saved.back());
    }
    const auto chunk = plugin->getChunk();
    ASSERT_FALSE (chunk.empty());

    // A separate instance, created and started fresh, takes the state only from the chunk.
    VstPlugin second (pluginPath);
    auto* restored = createStarted (second);
    ASSERT_NE (restored, nullptr);
    second.setChunk (chunk);
    for (int index = 0; index < restored->numParams; ++index)
        EXPECT_EQ (restored->getParameter (restored, index), saved[(size_t) index]) << index;

    // A chunk that does not parse changes nothing.
    std::vector<uint8_t> garbage (40, 0x5a);
    // Forty copies of one byte, which must leave every restored value as it was.
    second.setChunk (garbage);
    for (int index = 0; index < restored->numParams; ++index)
        EXPECT_EQ (restored->getParameter (restored, index), saved[(size_t) index]) << index;
    second.close();
}

TEST_F (VstHost, PassesAudioThroughBitForBit)
{
    // Each case uses its own instance, started at that rate and block size; in-place cases pass
    // the same buffers as input and output.
    struct Case
    {
        double sampleRate;
        int blockSize;
        bool inPlace;
    };
    for (const auto& c : { Case { 44100.0, 512, false }, Case { 48000.0, 64, true }, Case { 96000.0, 1000, false },
                           Case { 192000.0, 17, true } })
    {
        VstPlugin p (pluginPath);
        auto* effect = p.create();
        ASSERT_NE (effect, nullptr);
        p.start (c.sampleRate, c.blockSize);

        for (unsigned block = 0; block < 20; ++block)
        {
            // Seeds 1 to 20 give each block different noise.
            auto input = noise (effect->numInputs, c.blockSize, block + 1);
            auto expected = input;
            if (c.inPlace)
            {
                p.processReplacing (input, input);
                EXPECT_EQ (firstDifference (input, expected), "") << "in place, rate " << c.sampleRate << " block " << block;
            }
            else
            {
                // Outputs start at 7, so any sample the plug-in leaves unwritten shows up as a
                // difference.
                std::vector<std::vector<float>> output ((size_t) effect->numOutputs,
                                                        std::vector<float> ((size_t) c.blockSize, 7.0f));
                p.processReplacing (input, output);
                EXPECT_EQ (firstDifference (output, expected), "") << "rate " << c.sampleRate << " block " << block;
                // An out-of-place call must not write into its inputs either.
                EXPECT_EQ (firstDifference (input, expected), "") << "input changed";
            }
        }
        p.stop();
        p.close();
    }
}

// Every block size, sample rate and kind of extreme input a host may hand over: the audio
// comes back bit for bit, in place and out of place.
TEST_F (VstHost, PassesExtremeAudioBitForBitAtEveryRateAndBlockSize)
{
    // Block size 0 and the rates 0, -1 and NaN lie outside what a host should send, yet the pass
    // must still be exact.
    const int blockSizes[] = { 0, 1, 7, 4096, 65536 };
    const double rates[] = { 0.0, -1.0, std::nan (""), 8000.0, 44100.0, 384000.0, 768000.0 };

    // Each generator makes a sample from a channel and an index; the lambdas capture nothing, so
    // they convert to plain function pointers.
    struct Signal
    {
        const char* name;
        float (*sample) (int channel, int index);
    };
    // In "NaN", channel 0 holds NaN at indices 0, 3, 6… and channel 1 at 1, 4, 7…, with 0.5
    // elsewhere; "full-scale square" flips between 1 and -1 every 16 samples, with the two
    // channels in opposite phase.
    const Signal signals[] = {
        { "NaN", [] (int c, int i) { return i % 3 == c ? std::numeric_limits<float>::quiet_NaN() : 0.5f; } },
        { "Inf", [] (int c, int i) { return (i + c) % 2 == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity(); } },
        { "subnormal", [] (int c, int i) { return std::numeric_limits<float>::denorm_min() * (float) (1 + (i + c) % 7); } },
        { "full-scale square", [] (int c, int i) { return ((i / 16) + c) % 2 == 0 ? 1.0f : -1.0f; } },
    };

    VstPlugin p (pluginPath);
    auto* effect = p.create();
    ASSERT_NE (effect, nullptr);
    p.start (48000.0, 512);

    for (const double rate : rates)
    {
        for (const int blockSize : blockSizes)
        {
            // Each combination is set with the effect stopped: the rate and size go into
            // p.behaviour and through the dispatcher, and effMainsChanged 1 switches the effect on
            // again.
            p.stop();
            p.behaviour.sampleRate = rate;
            p.behaviour.blockSize = blockSize;
            // effSetSampleRate carries the rate in the float argument.
            p.dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, (float) rate);
            p.dispatch (Vst2::effSetBlockSize, 0, blockSize);
            p.dispatch (Vst2::effMainsChanged, 0, 1);

            for (const auto& signal : signals)
            {
                SCOPED_TRACE (std::string (signal.name) + " at rate " + std::to_string (rate) + ", block " + std::to_string (blockSize));
                std::vector<std::vector<float>> input ((size_t) effect->numInputs, std::vector<float> ((size_t) blockSize));
                for (size_t c = 0; c < input.size(); ++c)
                    for (int i = 0; i < blockSize; ++i)
                        input[c][(size_t) i] = signal.sample ((int) c, i);
                const auto expected = input;

                // Three blocks per signal, each first out of place and then in place, so the check
                // also covers blocks after the first.
                for (int block = 0; block < 3; ++block)
                {
                    std::vector<std::vector<float>> output ((size_t) effect->numOutputs, std::vector<float> ((size_t) blockSize, 7.0f));
                    p.processReplacing (input, output);
                    // ASSERT stops at the first difference; 7 rates × 5 sizes × 4 signals × 3
                    // blocks is 420 blocks that could otherwise flood the log.
                    ASSERT_EQ (firstDifference (output, expected), "");
                    ASSERT_EQ (firstDifference (input, expected), "");

                    auto inPlace = input;
                    p.processReplacing (inPlace, inPlace);
                    ASSERT_EQ (firstDifference (inPlace, expected), "");
                }
            }
        }
    }

    p.stop();
    p.close();
}

namespace
{
// Builds the arrangement for one request: one channel is marked mono, otherwise channel 0 is left
// and every other channel right.
Vst2::VstSpeakerArrangement arrangement (Vst2::VstInt32 type, Vst2::VstInt32 channels)
{
    Vst2::VstSpeakerArrangement a {};
    a.type = type;
    a.numChannels = channels;
    // At most 8 speakers are filled, so a count of INT_MAX or a negative count sets only type and
    // numChannels.
    for (int c = 0; c < channels && c < 8; ++c)
        a.speakers[c].type = channels == 1 ? Vst2::kSpeakerM : (c == 0 ? Vst2::kSpeakerL : Vst2::kSpeakerR);
    return a;
}

// Returns an empty text for a stereo arrangement of two channels, else the reason, which
// EXPECT_STREQ then prints.
const char* arrangementProblem (const Vst2::VstSpeakerArrangement* a)
{
    if (a == nullptr)
        return "none given";
    if (a->type != Vst2::kSpeakerArrStereo || a->numChannels != 2)
        return "not stereo";
    return "";
}
} // namespace

// A host can offer only a mono or an empty input through the speaker arrangement. The plug-in
// declares 2 in, 2 out alone: it refuses every other arrangement, still reports stereo and
// still passes 2 channels through bit for bit.
TEST_F (VstHost, RefusesEveryArrangementButStereoAndKeepsPassingStereo)
{
    // answer is what effSetSpeakerArrangement must return: 1 when both sides are a pair of stereo,
    // user-defined or unknown type, and 0 otherwise, eight channels included.
    struct Request
    {
        const char* name;
        Vst2::VstInt32 inType, inChannels, outType, outChannels;
        Vst2::VstIntPtr answer;
    };
    const Request requests[] = {
        { "mono in, stereo out", Vst2::kSpeakerArrMono, 1, Vst2::kSpeakerArrStereo, 2, 0 },
        { "mono in, mono out", Vst2::kSpeakerArrMono, 1, Vst2::kSpeakerArrMono, 1, 0 },
        { "no input, stereo out", Vst2::kSpeakerArrEmpty, 0, Vst2::kSpeakerArrStereo, 2, 0 },
        { "no input, no output", Vst2::kSpeakerArrEmpty, 0, Vst2::kSpeakerArrEmpty, 0, 0 },
        { "stereo in, mono out", Vst2::kSpeakerArrStereo, 2, Vst2::kSpeakerArrMono, 1, 0 },
        { "stereo type with one channel", Vst2::kSpeakerArrStereo, 1, Vst2::kSpeakerArrStereo, 2, 0 },
        { "stereo in, stereo out", Vst2::kSpeakerArrStereo, 2, Vst2::kSpeakerArrStereo, 2, 1 },
        // A pair of a type of no known kind runs, and is shown, as the stereo pair it is.
        { "user-defined pairs", Vst2::kSpeakerArrUserDefined, 2, Vst2::kSpeakerArrUserDefined, 2, 1 },
        { "pairs of an unknown type", 1000, 2, -77, 2, 1 },
        { "a user-defined pair in, stereo out", Vst2::kSpeakerArrUserDefined, 2, Vst2::kSpeakerArrStereo, 2, 1 },
        // More channels than an arrangement holds never reach the wrapper.
        { "INT_MAX channels in", Vst2::kSpeakerArrStereo, INT_MAX, Vst2::kSpeakerArrStereo, 2, 0 },
        { "INT_MAX user-defined channels out", Vst2::kSpeakerArrStereo, 2, Vst2::kSpeakerArrUserDefined, INT_MAX, 0 },
        { "nine user-defined channels", Vst2::kSpeakerArrUserDefined, 9, Vst2::kSpeakerArrUserDefined, 9, 0 },
        { "a negative channel count", Vst2::kSpeakerArrUserDefined, -1, Vst2::kSpeakerArrStereo, 2, 0 },
        { "INT_MIN channels out", Vst2::kSpeakerArrStereo, 2, Vst2::kSpeakerArrUserDefined, INT_MIN, 0 },
        { "eight user-defined channels", Vst2::kSpeakerArrUserDefined, 8, Vst2::kSpeakerArrUserDefined, 8, 0 },
    };

    auto* effect = createStarted (*plugin);
    ASSERT_NE (effect, nullptr);

    for (const auto& r : requests)
    {
        SCOPED_TRACE (r.name);
        // Each request is made with the effect stopped, and the effect is switched on again after
        // the request.
        plugin->stop();
        auto in = arrangement (r.inType, r.inChannels), out = arrangement (r.outType, r.outChannels);
        const auto asked = std::chrono::steady_clock::now();
        // The arrangements go by address, the input's in the value argument and the output's in
        // the pointer argument.
        EXPECT_EQ (plugin->dispatch (Vst2::effSetSpeakerArrangement, 0, (Vst2::VstIntPtr) &in, &out), r.answer);
        // Every answer, INT_MAX channels included, must come within 500 ms.
        EXPECT_LT (std::chrono::steady_clock::now() - asked, std::chrono::milliseconds (500)) << "the answer took long";
        plugin->dispatch (Vst2::effMainsChanged, 0, 1);

        // Whatever was asked and answered, the effect still reports 2 in and 2 out.
        EXPECT_EQ (effect->numInputs, 2);
        EXPECT_EQ (effect->numOutputs, 2);
        Vst2::VstSpeakerArrangement* shownIn = nullptr;
        Vst2::VstSpeakerArrangement* shownOut = nullptr;
        // The plug-in writes pointers to its own arrangements into the two places, and both must
        // describe stereo.
        EXPECT_EQ (plugin->dispatch (Vst2::effGetSpeakerArrangement, 0, (Vst2::VstIntPtr) &shownIn, &shownOut), 1);
        EXPECT_STREQ (arrangementProblem (shownIn), "");
        EXPECT_STREQ (arrangementProblem (shownOut), "");

        auto input = noise (2, 512, 77);
        // A NaN and a negative infinity among the noise check the pass on non-finite samples too.
        input[0][5] = std::numeric_limits<float>::quiet_NaN();
        input[1][9] = -std::numeric_limits<float>::infinity();
        const auto expected = input;
        std::vector<std::vector<float>> output (2, std::vector<float> (512, 7.0f));
        plugin->processReplacing (input, output);
        EXPECT_EQ (firstDifference (output, expected), "");
    }
    plugin->stop();
    plugin->close();
}

// What a host with fewer signals than inputs does within the interface: it hands the same
// buffer to both inputs (a mono track), possibly the first output too, or gives no buffer for
// an output it does not use. The signal comes out of every output it has a buffer for.
TEST_F (VstHost, PassesAMonoSignalFedToBothInputsAndSkipsMissingOutputs)
{
    constexpr int frames = 512;
    auto* effect = createStarted (*plugin);
    ASSERT_NE (effect, nullptr);

    // The flags say which buffers the host shares with the input or leaves out for one block.
    struct Wiring
    {
        const char* name;
        bool firstOutputIsTheInput;
        bool firstOutputMissing, secondOutputMissing;
    };
    const Wiring wirings[] = {
        { "one buffer for both inputs", false, false, false },
        { "one buffer for both inputs and the first output", true, false, false },
        { "no buffer for the second output", false, false, true },
        { "no buffer for the first output", false, true, false },
    };

    for (const auto& w : wirings)
    {
        SCOPED_TRACE (w.name);
        for (unsigned block = 0; block < 4; ++block)
        {
            // Seeds 40 to 43 give each block its own noise; the sample at index block is NaN or
            // infinity in turn.
            auto mono = noise (1, frames, 40 + block)[0];
            mono[block] = block % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
            const auto expected = mono;
            std::vector<float> first (frames, 7.0f), second (frames, 7.0f);

            // Both inputs point at one buffer; with firstOutputIsTheInput the first output does
            // too, so the plug-in reads and writes a single buffer.
            float* inputs[2] = { mono.data(), mono.data() };
            float* outputs[2] = { w.firstOutputIsTheInput ? mono.data() : first.data(), second.data() };
            if (w.firstOutputMissing)
                outputs[0] = nullptr;
            if (w.secondOutputMissing)
                outputs[1] = nullptr;
            effect->processReplacing (effect, inputs, outputs, frames);

            // Afterwards the input buffer must still hold the signal, and so must every output
            // that had a buffer.
            const std::vector<std::vector<float>> want { expected };
            EXPECT_EQ (firstDifference ({ mono }, want), "") << "input, block " << block;
            if (outputs[0] != nullptr)
            {
                EXPECT_EQ (firstDifference ({ w.firstOutputIsTheInput ? mono : first }, want), "") << "first output, block " << block;
            }
            if (outputs[1] != nullptr)
            {
                EXPECT_EQ (firstDifference ({ second }, want), "") << "second output, block " << block;
            }
        }
    }
    plugin->stop();
    plugin->close();
}

// A host that gives no buffer for an input (or no input array at all) goes outside the
// interface; the plug-in reads such an input as silence instead of crashing, and passes the
// inputs it has, in slices when the block is long.
TEST_F (VstHost, ReadsAnInputWithoutABufferAsSilence)
{
    struct Missing
    {
        const char* name;
        bool first, second, noArray;
    };
    const Missing cases[] = {
        { "no first input", true, false, false },
        { "no second input", false, true, false },
        { "no input buffers", true, true, false },
        { "no input array", false, false, true },
    };

    // The declared block size equals the frames passed, except for 0 frames, which are declared as
    // a block size of 1.
    for (const int frames : { 0, 1, 512, 10000 })
    {
        VstPlugin p (pluginPath);
        auto* effect = p.create();
        ASSERT_NE (effect, nullptr);
        p.start (48000.0, std::max (frames, 1));

        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + ", " + std::to_string (frames) + " frames");
            auto input = noise (2, frames, 5);
            // Only a block with an index 3 gets the NaN.
            if (frames > 3)
                input[0][3] = std::numeric_limits<float>::quiet_NaN();
            std::vector<std::vector<float>> output (2, std::vector<float> ((size_t) frames, 7.0f));

            float* inputs[2] = { c.first ? nullptr : input[0].data(), c.second ? nullptr : input[1].data() };
            float* outputs[2] = { output[0].data(), output[1].data() };
            // With noArray the input array itself is null, and inputs goes unused.
            effect->processReplacing (effect, c.noArray ? nullptr : inputs, outputs, frames);

            auto expected = input;
            // Expected output: each input that had a buffer passes as it is, and each input
            // without one passes as zeros.
            if (c.first || c.noArray)
                std::fill (expected[0].begin(), expected[0].end(), 0.0f);
            if (c.second || c.noArray)
                std::fill (expected[1].begin(), expected[1].end(), 0.0f);
            EXPECT_EQ (firstDifference (output, expected), "");
        }
        p.stop();
        p.close();
    }
}

namespace
{
/** The output each careless call must leave as it was. */
constexpr float untouchedSample = 7.0f;

template <typename Sample>
std::vector<std::vector<Sample>> filled (int channels, int frames, Sample value)
{
    return std::vector<std::vector<Sample>> ((size_t) channels, std::vector<Sample> ((size_t) frames, value));
}

// Each float converts to double exactly, so the widened noise is the same signal.
std::vector<std::vector<double>> widened (const std::vector<std::vector<float>>& signal)
{
    std::vector<std::vector<double>> wide;
    for (auto& channel : signal)
        wide.emplace_back (channel.begin(), channel.end());
    return wide;
}

// The pointers stay valid only while signal is neither resized nor destroyed.
template <typename Sample>
std::vector<Sample*> pointersTo (std::vector<std::vector<Sample>>& signal)
{
    std::vector<Sample*> pointers;
    for (auto& channel : signal)
        pointers.push_back (channel.data());
    return pointers;
}

// Compares bits, as firstDifference does.
template <typename Sample>
bool allEqual (const std::vector<std::vector<Sample>>& signal, Sample value)
{
    for (auto& channel : signal)
        for (auto s : channel)
            if (std::memcmp (&s, &value, sizeof (s)) != 0)
                return false;
    return true;
}
} // namespace

// Calls that break the interface by leaving out a pointer the wrapper would follow: each is
// refused (0, nothing processed, nothing written) instead of ending the host, and its
// well-formed twin, made right after on the same instance, is answered as before.
TEST_F (VstHost, RefusesCallsLackingAPointerAndStillAnswersWellFormedOnes)
{
    constexpr int frames = 256;
    auto* effect = createStarted (*plugin);
    ASSERT_NE (effect, nullptr);
    ASSERT_EQ (effect->numInputs, 2);
    ASSERT_EQ (effect->numOutputs, 2);
    // The double path is not declared in the flags, yet its function pointer must be set, because
    // the test calls it.
    EXPECT_FALSE (effect->flags & Vst2::effFlagsCanDoubleReplacing);
    ASSERT_NE (effect->processDoubleReplacing, nullptr);

    auto& p = *plugin;

    // A block with no output array: the inputs stay as they were.
    auto floatWithoutOutputs = [&] (bool withInputs)
    {
        auto input = noise (2, frames, 11);
        const auto before = input;
        auto in = pointersTo (input);
        // processReplacing returns nothing, so the lambda returns 0 only to fit the form of a
        // careless call.
        effect->processReplacing (effect, withInputs ? in.data() : nullptr, nullptr, frames);
        EXPECT_EQ (firstDifference (input, before), "");
        return Vst2::VstIntPtr (0);
    };

    // A double block missing an input buffer, the input array or the output array: the
    // outputs and inputs stay as they were.
    auto doubleMissing = [&] (bool firstInput, bool secondInput, bool inputArray, bool outputArray)
    {
        auto input = widened (noise (2, frames, 12));
        const auto before = input;
        auto output = filled<double> (2, frames, untouchedSample);
        auto in = pointersTo (input);
        auto out = pointersTo (output);
        // The arrays are still passed, with only the missing entries set to null.
        if (! firstInput)
            in[0] = nullptr;
        if (! secondInput)
            in[1] = nullptr;
        effect->processDoubleReplacing (effect, inputArray ? in.data() : nullptr, outputArray ? out.data() : nullptr, frames);
        // Outputs filled with untouchedSample must keep it, and the inputs must equal their copy.
        EXPECT_TRUE (allEqual (output, (double) untouchedSample));
        EXPECT_TRUE (input == before);
        return Vst2::VstIntPtr (0);
    };

    // The speaker arrangement asked for with one or both places missing: the place given
    // keeps what it held.
    Vst2::VstSpeakerArrangement placeholder {};
    // Both places start at placeholder, so a given place that the plug-in wrote to would no longer
    // equal &placeholder; a place not given is passed as 0.
    auto arrangementMissing = [&] (bool inputPlace, bool outputPlace)
    {
        auto* shownIn = &placeholder;
        auto* shownOut = &placeholder;
        const auto answer = p.dispatch (Vst2::effGetSpeakerArrangement, 0, inputPlace ? (Vst2::VstIntPtr) &shownIn : 0,
                                        outputPlace ? &shownOut : nullptr);
        EXPECT_EQ (shownIn, &placeholder);
        EXPECT_EQ (shownOut, &placeholder);
        return answer;
    };

    // The well-formed twins.
    auto floatBlock = [&]
    {
        auto input = noise (2, frames, 13);
        const auto expected = input;
        auto output = filled<float> (2, frames, untouchedSample);
        p.processReplacing (input, output);
        EXPECT_EQ (firstDifference (output, expected), "");
    };
    auto doubleBlock = [&]
    {
        // Not declared, so the wrapper runs no meter on it but still copies the inputs through.
        auto input = widened (noise (2, frames, 14));
        const auto expected = input;
        auto output = filled<double> (2, frames, untouchedSample);
        auto in = pointersTo (input);
        auto out = pointersTo (output);
        effect->processDoubleReplacing (effect, in.data(), out.data(), frames);
        EXPECT_TRUE (output == expected);
    };
    auto chunk = [&] { EXPECT_FALSE (p.getChunk().empty()); };
    auto editorRect = [&]
    {
        Vst2::ERect* rect = nullptr;
        // The plug-in writes a pointer to its rectangle into rect and answers non-zero.
        EXPECT_NE (p.dispatch (Vst2::effEditGetRect, 0, 0, &rect), 0);
        ASSERT_NE (rect, nullptr);
        EXPECT_GT (rect->right - rect->left, 0);
        EXPECT_GT (rect->bottom - rect->top, 0);
    };
    auto arrangement = [&]
    {
        Vst2::VstSpeakerArrangement* shownIn = nullptr;
        Vst2::VstSpeakerArrangement* shownOut = nullptr;
        EXPECT_EQ (p.dispatch (Vst2::effGetSpeakerArrangement, 0, (Vst2::VstIntPtr) &shownIn, &shownOut), 1);
        EXPECT_STREQ (arrangementProblem (shownIn), "");
        EXPECT_STREQ (arrangementProblem (shownOut), "");
    };
    auto pins = [&] (Vst2::VstInt32 opcode)
    {
        // Pins 0 and 1 must both answer 1 and be flagged active.
        for (int pin = 0; pin < 2; ++pin)
        {
            Vst2::VstPinProperties properties {};
            EXPECT_EQ (p.dispatch (opcode, pin, 0, &properties), 1) << "pin " << pin;
            EXPECT_TRUE (properties.flags & Vst2::kVstPinIsActive) << "pin " << pin;
        }
    };
    auto canDo = [&]
    {
        // canDo answers 1 for yes, -1 for no and 0 for a text it does not know.
        const std::pair<const char*, int> answers[] = { { "bypass", 1 }, { "receiveVstTimeInfo", 1 }, { "receiveVstEvents", -1 },
                                                        { "sendVstMidiEvent", -1 }, { "noSuchThing", 0 } };
        for (const auto& [text, answer] : answers)
            EXPECT_EQ (p.dispatch (Vst2::effCanDo, 0, 0, const_cast<char*> (text)), answer) << text;
    };

    // careless is the malformed call, whose answer must be 0; wellFormed is its twin, run right
    // after it on the same instance.
    struct Case
    {
        const char* what;
        std::function<Vst2::VstIntPtr()> careless;
        std::function<void()> wellFormed;
    };

    const std::vector<Case> cases {
        { "block without an output array", [&] { return floatWithoutOutputs (true); }, floatBlock },
        { "block without input or output arrays", [&] { return floatWithoutOutputs (false); }, floatBlock },
        { "double block without its first input", [&] { return doubleMissing (false, true, true, true); }, doubleBlock },
        { "double block without its second input", [&] { return doubleMissing (true, false, true, true); }, doubleBlock },
        { "double block without an input array", [&] { return doubleMissing (true, true, false, true); }, doubleBlock },
        { "double block without an output array", [&] { return doubleMissing (true, true, true, false); }, doubleBlock },
        { "chunk without a place for its address", [&] { return p.dispatch (Vst2::effGetChunk); }, chunk },
        { "current program's chunk without a place", [&] { return p.dispatch (Vst2::effGetChunk, 1); }, chunk },
        { "editor size without a place for it", [&] { return p.dispatch (Vst2::effEditGetRect); }, editorRect },
        { "speaker arrangement without the output's place", [&] { return arrangementMissing (true, false); }, arrangement },
        { "speaker arrangement without the input's place", [&] { return arrangementMissing (false, true); }, arrangement },
        { "speaker arrangement without either place", [&] { return arrangementMissing (false, false); }, arrangement },
        { "output pin without its properties", [&] { return p.dispatch (Vst2::effGetOutputProperties); },
          [&] { pins (Vst2::effGetOutputProperties); } },
        { "input pin without its properties", [&] { return p.dispatch (Vst2::effGetInputProperties); },
          [&] { pins (Vst2::effGetInputProperties); } },
        { "can-do without a text", [&] { return p.dispatch (Vst2::effCanDo); }, canDo },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The twin follows on the same instance, so any state the careless call damaged would show
        // in the twin's checks.
        EXPECT_EQ (c.careless(), 0);
        c.wellFormed();
    }

    p.stop();
    p.close();
}

// The content scale a host sends for a HiDPI screen reaches the editor only as far as a screen
// means (1 to 4 times); a scale that is not a number changes nothing. The editor's size shows
// what it took.
TEST_F (VstHost, ContentScaleIsKeptToWhatAScreenMeans)
{
    auto* effect = createStarted (*plugin);
    ASSERT_NE (effect, nullptr);
    if (! identity->hasEditor)
        GTEST_SKIP() << "no editor";

    // The index and value spell the four-character codes 'PreS' and 'AeCs', the vendor-specific
    // pair this test sends the content scale with; the scale itself goes in the float argument.
    const auto index = (Vst2::VstInt32) (('P' << 24) | ('r' << 16) | ('e' << 8) | 'S');
    const auto value = (Vst2::VstIntPtr) (('A' << 24) | ('e' << 16) | ('C' << 8) | 's');
    auto editorSize = [&]
    {
        Vst2::ERect* rect = nullptr;
        EXPECT_NE (plugin->dispatch (Vst2::effEditGetRect, 0, 0, &rect), 0);
        // A null rect gives a size of 0 by 0, which the checks then fail.
        return rect == nullptr ? std::pair<int, int> {} : std::pair<int, int> { rect->right - rect->left, rect->bottom - rect->top };
    };
    const auto [width, height] = editorSize();
    ASSERT_GT (width, 0);
    ASSERT_GT (height, 0);

    struct Scale
    {
        float sent;
        Vst2::VstIntPtr answer;
        float taken; // 0: the scale before stays
    };
    const float infinity = std::numeric_limits<float>::infinity();
    // Scales above 4 are taken as 4, and finite scales below 1, 0 and negatives included, are
    // taken as 1, all answered 1; NaN and both infinities are answered 0 and leave the scale as it
    // was.
    const Scale scales[] = {
        { 2.0f, 1, 2.0f }, { 100.0f, 1, 4.0f }, { 1.0f, 1, 1.0f }, { 1e9f, 1, 4.0f }, { 3.0f, 1, 3.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0, 0.0f }, { infinity, 0, 0.0f }, { -infinity, 0, 0.0f },
        { 0.5f, 1, 1.0f }, { 4.0f, 1, 4.0f }, { 0.0f, 1, 1.0f }, { -3.0f, 1, 1.0f }, { 1.5f, 1, 1.5f },
        { std::numeric_limits<float>::max(), 1, 4.0f }, { 8.0f, 1, 4.0f },
    };

    float current = 1.0f;
    for (const auto& s : scales)
    {
        SCOPED_TRACE ("scale " + std::to_string (s.sent));
        EXPECT_EQ (plugin->dispatch (Vst2::effVendorSpecific, index, value, nullptr, s.sent), s.answer);
        // After 100, current is 4; after NaN it stays at whatever the scale before it left.
        if (s.taken != 0.0f)
            current = s.taken;
        // JUCE rounds the editor's bounds on each rescale: a pixel or two of drift.
        const auto [w, h] = editorSize();
        // The tolerance is 2 pixels plus 1 per cent: for a width of 400 at scale 3, 1200 with 14
        // either side.
        EXPECT_NEAR (w, width * current, 2.0 + 0.01 * width * current);
        EXPECT_NEAR (h, height * current, 2.0 + 0.01 * height * current);
    }

    // After all the rescales, the audio must still pass unchanged.
    auto input = noise (2, 256, 3);
    auto output = input;
    plugin->processReplacing (input, output);
    EXPECT_EQ (firstDifference (output, input), "");
    plugin->stop();
    plugin->close();
}

// A sample rate that is not usable (not a number, infinite, 0 or below) changes nothing: the
// tail stays 0 samples and the meters go on at the rate before.
TEST_F (VstHost, AnUnusableSampleRateChangesNothing)
{
    auto* effect = createStarted (*plugin);
    ASSERT_NE (effect, nullptr);
    const float infinity = std::numeric_limits<float>::infinity();

    // 96000 ends the list as a usable rate, after which the tail and the pass are checked once
    // more.
    for (const float rate : { std::numeric_limits<float>::quiet_NaN(), infinity, -infinity, 0.0f, -1.0f, -48000.0f,
                              -std::numeric_limits<float>::denorm_min(), 96000.0f })
    {
        SCOPED_TRACE ("rate " + std::to_string (rate));
        plugin->stop();
        // The rate is sent with the effect stopped, and the tail is asked both before and after
        // the effect is switched on again.
        plugin->dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, rate);
        EXPECT_EQ (plugin->dispatch (Vst2::effGetTailSize), 0);
        plugin->dispatch (Vst2::effMainsChanged, 0, 1);
        EXPECT_EQ (plugin->dispatch (Vst2::effGetTailSize), 0);

        auto input = noise (2, 512, 4);
        auto output = input;
        plugin->processReplacing (input, output);
        EXPECT_EQ (firstDifference (output, input), "");
    }
    plugin->stop();
    plugin->close();
}

TEST_F (VstHost, SeveralInstancesLiveSideBySide)
{
    std::vector<std::unique_ptr<VstPlugin>> instances;
    // All three instances from the same file are created and started before any of them processes,
    // so they live side by side.
    for (int i = 0; i < 3; ++i)
    {
        instances.push_back (std::make_unique<VstPlugin> (pluginPath));
        ASSERT_NE (createStarted (*instances.back()), nullptr);
    }
    for (auto& instance : instances)
    {
        auto input = noise (2, 256, 9);
        auto output = input;
        instance->processReplacing (input, output);
        EXPECT_EQ (firstDifference (output, input), "");
    }
    for (auto& instance : instances)
    {
        instance->stop();
        instance->close();
    }
}

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}

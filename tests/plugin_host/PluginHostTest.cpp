// Our VST3 and LV2 deliverables as JUCE's plug-in hosting sees them, one deliverable per run:
// the host's parameters, the audio, the saved state, the stored set-up, the bypass, and the
// editor in a real X window under Xvfb.

#include "PluginHost.h"
#include "PluginIdentities.h"
#include "StoredDefaultFiles.h"
#include "XWindowHelpers.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace velk::pluginhost;
using velk::testhost::ParameterIdentity;
using velk::testhost::PluginIdentity;

namespace
{
const PluginIdentity& identity()
{
    const auto* found = velk::testhost::findIdentity (deliverable().productName);
    if (found == nullptr)
        throw std::runtime_error ("no identity for " + deliverable().productName);
    return *found;
}

bool isStereoProduct() { return identity().parameters.size() == 2; }

class Host : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (pluginHost().found()) << pluginHost().lastError(); }

    std::unique_ptr<juce::AudioPluginInstance> create (double rate = 48000.0, int block = 512)
    {
        auto instance = pluginHost().create (rate, block);
        EXPECT_NE (instance, nullptr) << pluginHost().lastError();
        return instance;
    }
};

/** Noise over full scale, with a few extremes a host may pass: every bit pattern must come back. */
void fillNoise (juce::AudioBuffer<float>& buffer, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> sample (-1.5f, 1.5f);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, sample (random));
    if (buffer.getNumSamples() > 2)
    {
        buffer.setSample (0, 1, std::numeric_limits<float>::denorm_min());
        buffer.setSample (buffer.getNumChannels() - 1, 2, -0.0f);
    }
}

/** The first sample whose bits differ, or an empty text. */
std::string firstDifference (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    for (int c = 0; c < expected.getNumChannels(); ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
        {
            const float a = actual.getSample (c, i), e = expected.getSample (c, i);
            if (std::memcmp (&a, &e, sizeof (float)) != 0)
                return "channel " + std::to_string (c) + " sample " + std::to_string (i) + ": " + std::to_string (a)
                       + " != " + std::to_string (e);
        }
    return {};
}

/** What a host does to bypass a plug-in: it sets the plug-in's bypass parameter (VST3's
    bypass, LV2's lv2:enabled turned off) and goes on calling it. */
void setBypass (juce::AudioPluginInstance& instance, bool bypassed)
{
    auto* bypass = instance.getBypassParameter();
    if (bypass != nullptr && bypass->getValue() != (bypassed ? 1.0f : 0.0f))
        bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
}

/** Processes one block of the given size (noise, or the signal given) and answers where it was
    altered. */
std::string processPassingThrough (juce::AudioPluginInstance& instance, int frames, unsigned seed, bool bypassed = false)
{
    const int channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, frames);
    fillNoise (buffer, seed);
    const juce::AudioBuffer<float> sent (buffer);
    juce::MidiBuffer midi;
    setBypass (instance, bypassed);
    instance.processBlock (buffer, midi);
    return firstDifference (buffer, sent);
}

void processSilence (juce::AudioPluginInstance& instance, int frames = 256)
{
    juce::AudioBuffer<float> buffer (juce::jmax (instance.getTotalNumInputChannels(), 2), frames);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}
std::string idsOf (juce::AudioPluginInstance& instance)
{
    std::string ids;
    for (auto* parameter : userParameters (instance))
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            ids += "\"" + withId->getParameterID().toStdString() + "\" ";
    return ids;
}
} // namespace

TEST_F (Host, FindsTheDeliverableWithItsNameAndStereoBuses)
{
    const auto& description = pluginHost().description();
    EXPECT_EQ (description.name.toStdString(), identity().productName);
    EXPECT_EQ (description.pluginFormatName.toStdString(), deliverable().format);
    EXPECT_FALSE (description.isInstrument);
    auto instance = create();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (instance->hasEditor());
}

// What a host shows and stores of each parameter: its name, its ID, its steps and the text of
// every value, the way each format's host reads them.
TEST_F (Host, ParametersHaveTheirIdsNamesStepsAndTexts)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);
    const auto& expected = identity().parameters;
    const auto parameters = userParameters (*instance);
    ASSERT_EQ (parameters.size(), (int) expected.size());

    for (size_t index = 0; index < expected.size(); ++index)
    {
        const ParameterIdentity& want = expected[index];
        SCOPED_TRACE (want.name);
        auto* parameter = findParameter (*instance, want.id);
        ASSERT_NE (parameter, nullptr) << "no parameter with the ID of \"" << want.id << "\" (" << hostParameterId (want.id)
                                       << "); the host sees " << idsOf (*instance);
        if (! deliverable().isLv2())
        {
            EXPECT_EQ (parameter, parameters[(int) index]) << "a VST3 host lists the parameters in index order";
        }
        EXPECT_EQ (parameter->getName (64).toStdString(), want.name);
        EXPECT_EQ (parameter->getNumSteps(), want.steps);
        EXPECT_TRUE (parameter->isDiscrete());
        EXPECT_TRUE (parameter->isAutomatable());

        // The words of each step, at the step's own value.
        std::vector<std::string> stepTexts;
        for (int step = 0; step < want.steps; ++step)
            stepTexts.push_back (parameter->getText ((float) step / (float) (want.steps - 1), 64).toStdString());
        std::vector<std::string> wantedStepTexts;
        for (int step = 0; step < want.steps; ++step)
        {
            const float value = (float) step / (float) (want.steps - 1);
            std::string text;
            for (const auto& [at, words] : want.texts)
                if (at <= value)
                    text = words;
            wantedStepTexts.push_back (text);
        }
        EXPECT_EQ (stepTexts, wantedStepTexts);

        if (deliverable().isLv2())
        {
            // An LV2 host lists the labels of the scale points.
            std::vector<std::string> all;
            for (const auto& text : parameter->getAllValueStrings())
                all.push_back (text.toStdString());
            EXPECT_EQ (all, wantedStepTexts);
        }

        // The plug-in's own text of every value: a VST3 host asks the plug-in for it; an LV2
        // host names a value by its nearest scale point, which our band edges (a value from
        // where a band starts) are not.
        for (const auto& [value, text] : want.texts)
        {
            const bool onABandEdge = value > 0.0f && value < 1.0f && std::fmod (value * (float) (want.steps - 1) * 2.0f, 1.0f) == 0.0f;
            if (deliverable().isLv2() && onABandEdge)
                continue;
            EXPECT_EQ (parameter->getText (value, 64).toStdString(), text) << "at " << value;
        }

        // A value set by the host reaches the plug-in and reads back with its text.
        for (int step = want.steps - 1; step >= 0; --step)
        {
            const float value = (float) step / (float) (want.steps - 1);
            parameter->setValueNotifyingHost (value);
            processSilence (*instance);
            runMessageLoop (20);
            EXPECT_EQ (parameter->getValue(), value);
            EXPECT_EQ (parameter->getCurrentValueAsText().toStdString(), wantedStepTexts[(size_t) step]);
        }
    }
}

// Every block size from 1 to 4,096 frames at the three common rates, in one instance per rate:
// the audio comes back bit for bit.
TEST_F (Host, PassesAudioBitForBitInEveryBlockSizeAtEveryRate)
{
    const int blockSizes[] = { 1, 2, 3, 5, 16, 17, 64, 100, 128, 255, 256, 333, 512, 1000, 1024, 2047, 2048, 4095, 4096, 1, 4096 };
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE ("rate " + std::to_string (rate));
        auto instance = create (rate, 4096);
        ASSERT_NE (instance, nullptr);
        unsigned seed = 1;
        for (const int frames : blockSizes)
            ASSERT_EQ (processPassingThrough (*instance, frames, seed++), "") << "block of " << frames;
        instance->releaseResources();
    }
}

// Values set in one instance come back in a new one from its saved state, and the host reads
// them there: the restore tells the host.
TEST_F (Host, SavedStateReloadsIntoANewInstanceWithEqualValues)
{
    const auto& expected = identity().parameters;
    auto first = create();
    ASSERT_NE (first, nullptr);

    // Every parameter away from its default: Infinity, MS.
    std::vector<float> values;
    for (const auto& want : expected)
    {
        auto* parameter = findParameter (*first, want.id);
        ASSERT_NE (parameter, nullptr) << want.id;
        const float value = want.id == "hold" ? 0.5f : 1.0f;
        ASSERT_NE (parameter->getValue(), value) << want.id << " starts there already";
        parameter->setValueNotifyingHost (value);
        values.push_back (value);
    }
    processSilence (*first);
    runMessageLoop (20);
    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = create();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    processSilence (*second);
    runMessageLoop (50);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* parameter = findParameter (*second, expected[i].id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getValue(), values[i]) << expected[i].id;
    }
    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_EQ (again, state) << "the restored instance saves what it was given";

    // A state that does not parse changes nothing.
    const std::vector<uint8_t> garbage (40, 0x5a);
    second->setStateInformation (garbage.data(), (int) garbage.size());
    processSilence (*second);
    runMessageLoop (50);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (findParameter (*second, expected[i].id)->getValue(), values[i]) << expected[i].id;
}

namespace
{
/** The stored value a stereo product loads once per process and writes back as it closes. */
struct SharedSetUp
{
    const char* folder;
    const char* file;
};

/** Stored before the process loads the plug-in (see main). */
constexpr const char* loadedSetUpText = "1";

SharedSetUp sharedSetUp()
{
    const auto& name = identity().productName;
    if (name == "Velk Orvid" || name == "Velk OrvidM")
        return { "VELKORVID", "vuReference" };
    return { "VELKTARNEL", "tarnelReference" };
}
} // namespace

// Two instances of one deliverable in one process share its set-up values: the second reads
// no stored value that changed on disk since the first loaded them, and each writes back the
// shared values. A mono product reads the stereo product's values and writes nothing.
TEST_F (Host, TwoInstancesShareTheSetUpValues)
{
    const auto setUp = sharedSetUp();
    const velk::testhost::StoredDefaultFiles store (setUp.folder);
    ASSERT_TRUE (store.isUsable()) << "needs an XDG_CONFIG_HOME of its own";
    if (isStereoProduct())
    {
        ASSERT_EQ (store.read (setUp.file), loadedSetUpText) << "what the process loaded, as earlier instances wrote it back";
    }

    auto first = create();
    ASSERT_NE (first, nullptr);
    processSilence (*first);
    store.write (setUp.file, "0.25");
    auto second = create();
    ASSERT_NE (second, nullptr);
    processSilence (*second);

    first.reset();
    if (isStereoProduct())
        EXPECT_EQ (store.read (setUp.file), loadedSetUpText) << "the first instance writes back what it loaded";
    else
        EXPECT_EQ (store.read (setUp.file), "0.25") << "a mono product writes nothing";
    store.write (setUp.file, "0.25");
    second.reset();
    if (isStereoProduct())
        EXPECT_EQ (store.read (setUp.file), loadedSetUpText) << "the second instance shares the values the first loaded";
    else
        EXPECT_EQ (store.read (setUp.file), "0.25") << "a mono product writes nothing";
}

// The host's bypass (VST3's bypass parameter, LV2's lv2:enabled): the audio passes bit for bit.
TEST_F (Host, BypassPassesTheAudio)
{
    auto instance = create (48000.0, 4096);
    ASSERT_NE (instance, nullptr);
    ASSERT_NE (instance->getBypassParameter(), nullptr) << "the host finds no bypass";
    unsigned seed = 100;
    for (const int frames : { 1, 64, 4096, 333 })
        ASSERT_EQ (processPassingThrough (*instance, frames, seed++, true), "") << "bypassed block of " << frames;
    EXPECT_EQ (instance->getBypassParameter()->getValue(), 1.0f);
    ASSERT_EQ (processPassingThrough (*instance, 512, seed++), "");
    EXPECT_EQ (instance->getBypassParameter()->getValue(), 0.0f);
}

namespace
{
constexpr double editorRate = 48000.0;
constexpr int editorBlock = 256;
constexpr double pi = 3.141592653589793;

// A square wave whose period divides the block: once the meters have settled every block
// leaves them where the one before did, so the display stands still while it plays.
float quietSquare (int channel, long long frame)
{
    const float amplitude = channel == 0 ? 0.1f : 0.05f;
    return (frame % 32) < 16 ? amplitude : -amplitude;
}

// Loud, irregular, past full scale at times.
float loudNoise (int channel, long long frame)
{
    auto x = (uint32_t) (frame * 2 + channel) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return ((float) (x & 0xffffff) / (float) 0x800000 - 1.0f) * 1.5f;
}

float silence (int, long long) { return 0.0f; }

float tone (int, long long frame) { return 0.7f * (float) std::sin (2.0 * pi * 1000.0 * (double) frame / editorRate); }

/** The editor of an instance in a real top-level window of the host's, fed at the pace of the
    clock while the message loop runs. */
class EditorHost : public Host
{
protected:
    using Signal = std::function<float (int, long long)>;

    void SetUp() override
    {
        Host::SetUp();
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the editor tests run under Xvfb";
        instance = create (editorRate, editorBlock);
        ASSERT_NE (instance, nullptr);
        editor.reset (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);

        // The plug-in's window is embedded and painted a little after the host's shows: the
        // editor has opened once its panel is drawn.
        for (int waited = 0; waited < 5000 && ! showsAPanel (grab()); waited += 100)
            feed ([] (int, long long) { return 0.0f; }, 100);
        ASSERT_TRUE (showsAPanel (grab())) << "the editor draws nothing in its window";
    }

    /** More than a plain fill: artwork. */
    static bool showsAPanel (const velk::testhost::RgbImage& image)
    {
        if (image.rgb.empty())
            return false;
        int differing = 0;
        for (int y = 0; y < image.height; y += 3)
            for (int x = 0; x < image.width; x += 3)
                differing += image.pixel (x, y) != image.pixel (0, 0) ? 1 : 0;
        return differing > image.width * image.height / 90;
    }

    velk::testhost::RgbImage grab()
    {
        return velk::testhost::captureWindow (display, (unsigned long) (juce::pointer_sized_uint) editor->getWindowHandle(),
                                              editor->getWidth(), editor->getHeight());
    }

    void TearDown() override
    {
        if (editor != nullptr)
        {
            instance->editorBeingDeleted (editor.get());
            editor.reset();
        }
        instance.reset();
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** Feeds the signal at the clock's pace (and as much ahead at once) while the message loop
        runs; answers the samples that did not pass unaltered. */
    long long feed (const Signal& signal, int milliseconds, double secondsAhead = 0.0, bool bypassed = false)
    {
        long long altered = 0;
        const auto block = [&]
        {
            juce::AudioBuffer<float> buffer (2, editorBlock);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < editorBlock; ++i)
                    buffer.setSample (c, i, signal (c, fed + i));
            const juce::AudioBuffer<float> sent (buffer);
            juce::MidiBuffer midi;
            setBypass (*instance, bypassed);
            instance->processBlock (buffer, midi);
            altered += firstDifference (buffer, sent).empty() ? 0 : 1;
            fed += editorBlock;
        };
        for (double ahead = 0.0; ahead < secondsAhead; ahead += editorBlock / editorRate)
            block();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const long long startFrame = fed;
        for (;;)
        {
            const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
            if (elapsed >= milliseconds)
                break;
            while ((double) (fed - startFrame) < elapsed * 0.001 * editorRate)
                block();
            runMessageLoop (10);
        }
        return altered;
    }

    /** The window as it shows the panel, saved under the name. JUCE's LV2 host shows the
        plug-in's window embedded in its own, and under load the embedded window is at times
        not shown for a moment (the host's window shows black): the signal goes on being fed
        while the capture waits for the panel, up to two seconds. */
    velk::testhost::RgbImage capture (const std::string& name, const Signal& signal, bool bypassed = false)
    {
        auto image = grab();
        for (int waited = 0; waited < 2000 && ! showsAPanel (image); waited += 50)
        {
            feed (signal, 50, 0.0, bypassed);
            image = grab();
        }
        EXPECT_TRUE (showsAPanel (image)) << name << ": the editor's window shows no panel";
        ::mkdir (VELK_SCREENSHOT_DIR, 0755);
        std::string file = std::string (VELK_SCREENSHOT_DIR) + "/" + deliverable().format + "_" + identity().productName + "_" + name + ".png";
        for (auto& c : file)
            if (c == ' ')
                c = '_';
        EXPECT_TRUE (image.savePng (file)) << file;
        return image;
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    Display* display = nullptr;
    long long fed = 0;
};
} // namespace

// The editor opens at the panel's size in a real window, and its needles rise with a tone.
TEST_F (EditorHost, OpensAtItsSizeAndItsNeedlesMoveWithASignal)
{
    EXPECT_EQ (editor->getWidth(), isStereoProduct() ? 540 : 274);
    EXPECT_EQ (editor->getHeight(), 167);

    feed (silence, 800, 3.0);
    const auto rest = capture ("1_rest", silence);
    ASSERT_EQ (rest.width, editor->getWidth());
    EXPECT_EQ (feed (tone, 1500), 0) << "the audio passes through";
    const auto metered = capture ("2_tone", tone);
    EXPECT_GT (velk::testhost::visiblyDifferingPixels (rest, metered), 300) << "the needles should have risen";
}

// Bypassed, the loud noise passes untouched and the meters stand still; when the bypass ends
// the same noise moves them.
TEST_F (EditorHost, BypassPassesTheAudioAndLeavesTheMetersStill)
{
    feed (quietSquare, 800, 6.0);
    const auto settled = capture ("3_settled", quietSquare);
    feed (quietSquare, 500);
    ASSERT_EQ (velk::testhost::visiblyDifferingPixels (settled, capture ("4_settled_again", quietSquare)), 0)
        << "the display should stand still on the square";

    EXPECT_EQ (feed (loudNoise, 1500, 0.0, true), 0) << "bypassed, the audio passes bit for bit";
    EXPECT_EQ (velk::testhost::visiblyDifferingPixels (settled, capture ("5_bypassed_loud", loudNoise, true)), 0);

    EXPECT_EQ (feed (loudNoise, 1500), 0);
    EXPECT_GT (velk::testhost::visiblyDifferingPixels (settled, capture ("6_metered_loud", loudNoise)), 300)
        << "the needles should have risen";
}

namespace
{
/** The set-up values are loaded once per process, by the first instance (or the first scan):
    the stored value the sharing test looks for is written before anything loads the plug-in. */
class StoredSetUpBeforeTheFirstInstance : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const auto setUp = sharedSetUp();
        const velk::testhost::StoredDefaultFiles store (setUp.folder);
        if (store.isUsable())
            store.write (setUp.file, loadedSetUpText);
    }
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    if (! parseDeliverable (argc, argv))
        return 2;
    if (std::getenv ("DISPLAY") != nullptr)
    {
        velk::testhost::createWindowManagerAtoms();
        velk::testhost::installLenientXErrorHandler();
    }
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::AddGlobalTestEnvironment (new StoredSetUpBeforeTheFirstInstance);
    const int result = RUN_ALL_TESTS();
    return result;
}

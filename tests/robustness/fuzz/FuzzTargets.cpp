// libFuzzer targets, one program: VELK_FUZZ_TARGET picks saved_state_<product> (VelkOrvid,
// VelkTarnel, VelkOrvidM, VelkTarnelM), stored_text or store_paths. Each target checks its invariants and
// aborts when one fails.

#include "common/SavedStateReader.h"
#include "orvid/VelkOrvidAudioProcessor.h"
#include "orvid/VuSettings.h"
#include "orvidm/VelkOrvidMAudioProcessor.h"
#include "tarnel/VelkTarnelAudioProcessor.h"
#include "tarnelm/VelkTarnelMAudioProcessor.h"
#include "platform/StoredDefaults.h"
#include "platform/StrictUtf8.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Prints which invariant broke and aborts, so that libFuzzer records the input as a crash.
[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "invariant broken: %s\n", what);
    std::abort();
}

void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}

// True only for finite values from 0 to 1 inclusive; NaN and infinities fail.
bool isUnitValue (float v)
{
    return std::isfinite (v) && v >= 0.0f && v <= 1.0f;
}

/** A private store folder for the run. */
fs::path& sandbox()
{
    // Made once per process on first use. mkdtemp rewrites the XXXXXX in pattern with the created
    // name, and a config folder is made inside. XDG_CONFIG_HOME is then pointed at that folder, so
    // a store placed by that variable writes into the sandbox.
    static fs::path folder = []
    {
        char pattern[] = "/tmp/velk-fuzz-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
            fail ("no sandbox");
        fs::path p (pattern);
        fs::create_directories (p / "config");
        // The atexit handler cannot capture, so the folder name is kept in a static it can read.
        // The whole tree is removed at exit, with errors ignored.
        static std::string made (pattern);
        std::atexit ([] { std::error_code ignored; fs::remove_all (made, ignored); });
        setenv ("XDG_CONFIG_HOME", (p / "config").c_str(), 1);
        return p;
    }();
    return folder;
}

//==============================================================================
void checkFinite (std::initializer_list<float> values)
{
    for (float value : values)
        check (std::isfinite (value), "meter value finite");
}

/** A product's processor as the saved-state target sees it. */
struct ProductUnderTest
{
    // Matched exactly against VELK_FUZZ_TARGET in LLVMFuzzerInitialize.
    const char* target;
    std::function<std::unique_ptr<juce::AudioProcessor>()> create;
    // Checks the meter readings after a block. It casts to the concrete processor, so it must be
    // paired with the create that makes that type.
    std::function<void (juce::AudioProcessor&)> checkMeters;
};

template <typename Processor>
std::unique_ptr<juce::AudioProcessor> make()
{
    return std::make_unique<Processor>();
}

template <typename Processor>
void checkStereoMeters (juce::AudioProcessor& processor)
{
    // The cast is valid only for a processor from the matching make in products().
    auto& p = static_cast<Processor&> (processor);
    checkFinite ({ p.displayLevelLeft (1.0f), p.displayLevelRight (1.0f), p.displayHoldLeft (1.0f),
                   p.displayHoldRight (1.0f) });
}

template <typename Processor>
void checkMonoMeters (juce::AudioProcessor& processor)
{
    auto& p = static_cast<Processor&> (processor);
    checkFinite ({ p.displayLevel (1.0f), p.displayHold (1.0f) });
}

const std::vector<ProductUnderTest>& products()
{
    // Each entry pairs a processor's make with the meter check for its layout. Stereo products
    // read left and right level and hold; mono ones read a single level and hold.
    static const std::vector<ProductUnderTest> list {
        { "saved_state_VelkOrvid", make<velk::orvid::VelkOrvidAudioProcessor>,
          checkStereoMeters<velk::orvid::VelkOrvidAudioProcessor> },
        { "saved_state_VelkTarnel", make<velk::tarnel::VelkTarnelAudioProcessor>,
          checkStereoMeters<velk::tarnel::VelkTarnelAudioProcessor> },
        { "saved_state_VelkOrvidM", make<velk::orvidm::VelkOrvidMAudioProcessor>,
          checkMonoMeters<velk::orvidm::VelkOrvidMAudioProcessor> },
        { "saved_state_VelkTarnelM", make<velk::tarnelm::VelkTarnelMAudioProcessor>,
          checkMonoMeters<velk::tarnelm::VelkTarnelMAudioProcessor> },
    };
    return list;
}

// Set once in LLVMFuzzerInitialize. instances() dereferences it, so only the saved-state targets
// may call that.
const ProductUnderTest* selectedProduct = nullptr;

/** The selected product's instance under test and a second one that restores its saves. */
struct Instances
{
    std::unique_ptr<juce::AudioProcessor> restored, second;
};

Instances& instances()
{
    // Both processors are made and prepared once, for 2 inputs and 2 outputs at 48 kHz in blocks
    // of 64, and reused for every input, so state carries over between inputs. The sandbox comes
    // first so that anything they store lands inside it.
    static Instances made = []
    {
        sandbox();
        Instances i { selectedProduct->create(), selectedProduct->create() };
        for (auto* p : { i.restored.get(), i.second.get() })
        {
            p->setPlayConfigDetails (2, 2, 48000.0, 64);
            p->prepareToPlay (48000.0, 64);
        }
        return i;
    }();
    return made;
}

/** A value in 0..1 for parameter index of count, distinct for each index and exact in a float. */
float markerValue (int index, int count)
{
    // Example: count 4 gives 1/8, 3/8, 5/8 and 7/8 for indices 0 to 3. Every value lies strictly
    // inside 0..1.
    return (float) (2 * index + 1) / (float) (2 * count);
}

void fuzzSavedState (const uint8_t* data, size_t size)
{
    auto& p = *instances().restored;
    auto& second = *instances().second;
    const int count = p.getNumParameters();

    // Parameters are set to the markers before each input, because the processor keeps the
    // previous input's values.
    for (int i = 0; i < count; ++i)
        p.setParameter (i, markerValue (i, count));

    // The shape is judged before restoring. A chunk without it must leave every marker exactly in
    // place.
    const bool shaped = velk::hasSavedStateShape (data, (int) size);
    p.setStateInformation (data, (int) size);

    for (int i = 0; i < count; ++i)
    {
        check (isUnitValue (p.getParameter (i)), "restored parameter in 0..1");
        check (shaped || p.getParameter (i) == markerValue (i, count), "a chunk of another shape changes nothing");
        check (p.getParameterText (i).isNotEmpty(), "parameter text");
    }

    // What it saves now has our shape and restores to the same values.
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    check (velk::hasSavedStateShape (saved.getData(), (int) saved.getSize()), "saved state has our shape");
    // The second processor restores the save. Every parameter must then match exactly, float for
    // float, and so must its text.
    second.setStateInformation (saved.getData(), (int) saved.getSize());

    for (int i = 0; i < count; ++i)
    {
        check (second.getParameter (i) == p.getParameter (i), "save then restore round trips");
        check (second.getParameterText (i) == p.getParameterText (i), "restored texts match");
    }

    // A 64-sample block with a sine on channel 0 and alternating full-scale ±1 on channel 1. The
    // meters run with the restored settings before their readings are checked for finiteness.
    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, (float) std::sin (i * 0.3));
        buffer.setSample (1, i, i % 2 == 0 ? 1.0f : -1.0f);
    }
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    selectedProduct->checkMeters (p);
}

//==============================================================================
void putFile (const fs::path& file, const uint8_t* data, size_t size)
{
    // Truncates any earlier content, so the file holds only this input's bytes.
    std::ofstream out (file, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (data), (std::streamsize) size);
}

// The stored text of one set-up value, chosen by the first byte, is the rest of the input.
void fuzzStoredText (const uint8_t* data, size_t size)
{
    using namespace velk::orvid;
    sandbox();
    static const int indices[] = { meterTypeSetting, midAttenuationSetting, referenceSetting, integrationSetting,
                                   backlightSetting, holdTimeSetting, overCountSetting, overReferenceSetting };

    // An empty input has no selector byte and is skipped.
    if (size == 0)
        return;

    // Example: a first byte of 10 gives 10 % 8 = 2, which selects referenceSetting.
    const int index = indices[data[0] % 8];
    const auto path = storedValuePath (index);
    const auto key = sandbox() / "config" / "Velk-sonic" / "VELKORVID";
    fs::create_directories (key);
    // The file name is the part of the stored path after its last backslash, placed in the
    // VELKORVID folder under the sandbox config.
    const auto file = key / path.fromLastOccurrenceOf ("\\", false, false).toStdString();
    putFile (file, data + 1, size - 1);

    const auto text = velk::platform::readStoredValue (path, "<missing>");
    // A read either finds nothing and gives the default, or gives strictly valid UTF-8 equal byte
    // for byte to the rest of the input. Input bytes that are not valid text must therefore read
    // as missing.
    check (text == "<missing>" || velk::platform::isStrictUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8()),
           "stored text is valid");
    check (text == "<missing>" || text.toStdString() == std::string (reinterpret_cast<const char*> (data + 1), size - 1),
           "a stored text reads back as stored");

    // The number itself may be anything a float holds; the loader keeps only 0..1.
    (void) readStoredDefault (index);

    // Settings are reset before the load, and every value the loader reports through the callback
    // must lie in 0..1, whatever the file held.
    resetSettingsForTests();
    loadStoredDefaultsOnce ([] (int, float v) { check (isUnitValue (v), "loaded set-up value in 0..1"); });
    // The file is removed so the next input starts with an empty key folder.
    fs::remove (file);
}

//==============================================================================
std::vector<std::string> entriesOf (const fs::path& folder)
{
    // Returns every name except . and ..; a folder that cannot be opened gives an empty list.
    std::vector<std::string> names;
    if (auto* dir = opendir (folder.c_str()))
    {
        while (auto* entry = readdir (dir))
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                names.emplace_back (entry->d_name);
        closedir (dir);
    }
    return names;
}

// Any path text: whatever it writes stays inside the store, and reads give what was written
// or the default.
void fuzzStorePaths (const uint8_t* data, size_t size)
{
    sandbox();
    static int calls = 0;

    // Every 2000th input wipes the store, so written values do not pile up over a long run.
    if (++calls % 2000 == 0)
        fs::remove_all (sandbox() / "config" / "Velk-sonic");

    // Our value paths are strings of the program, always valid text: other bytes are no path.
    const auto* text = reinterpret_cast<const char*> (data);
    if (! velk::platform::isStrictUtf8 (text, size))
        return;

    const auto path = juce::String::fromUTF8 (text, (int) size);
    // The written text and the default differ, so the check can tell a read-back from a fallback.
    velk::platform::writeStoredValue (path, "1");
    const auto read = velk::platform::readStoredValue (path, "d");
    check (read == "1" || read == "d", "a read gives the written text or the default");

    // After any path text, the sandbox must hold only config, and config at most the store folder.
    // A path that left the store would add an entry at one of these two levels.
    const auto top = entriesOf (sandbox());
    check (top.size() == 1 && top[0] == "config", "nothing written beside the config folder");
    const auto config = entriesOf (sandbox() / "config");
    check (config.empty() || (config.size() == 1 && config[0] == "Velk-sonic"), "nothing written beside the store");
}

using Target = void (*) (const uint8_t*, size_t);
Target selectedTarget = nullptr;
} // namespace

// Runs once before any input. An exact name match selects a saved-state product; otherwise the two
// store targets are tried, and an unset or unknown name exits with status 2.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    const char* name = std::getenv ("VELK_FUZZ_TARGET");
    const std::string target = name != nullptr ? name : "";

    for (const auto& product : products())
        if (target == product.target)
            selectedProduct = &product;

    if (selectedProduct != nullptr)
        selectedTarget = fuzzSavedState;
    else if (target == "stored_text")
        selectedTarget = fuzzStoredText;
    else if (target == "store_paths")
        selectedTarget = fuzzStorePaths;
    else
    {
        std::fprintf (stderr, "set VELK_FUZZ_TARGET to saved_state_VelkOrvid, saved_state_VelkTarnel, "
                              "saved_state_VelkOrvidM, saved_state_VelkTarnelM, stored_text or store_paths\n");
        std::exit (2);
    }

    return 0;
}

// selectedTarget is never null here, because initialization exits when no target matched.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    selectedTarget (data, size);
    return 0;
}

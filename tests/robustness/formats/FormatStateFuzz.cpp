// libFuzzer over the saved state as a VST3 or an LV2 host hands it over: any bytes through
// the VST3 component's setState (and the controller's setComponentState), any text under the
// LV2 state key or a program index through the LV2 state interface's restore. One instance
// lives for the run. After each input the instance still passes its audio, saves a state
// that restores, and saves the same state again after that restore.
//
// VELK_FUZZ_TARGET: vst3_state or lv2_state; VELK_FUZZ_PLUGIN: the VST3 shared object, or
// the LV2 bundle; VELK_FUZZ_URI: the LV2 plug-in's URI.

#include "FormatEntries.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace velk::robustness;

namespace
{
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

// A host closes its instances before it exits; a fuzzing run ends in exit(), after the
// plug-in's own statics are gone, so the instance stays open to the end (still reachable:
// no leak).
FormatModule* module = nullptr;
FormatInstance* instance = nullptr;
bool isLv2 = false;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    const char* target = std::getenv ("VELK_FUZZ_TARGET");
    const char* plugin = std::getenv ("VELK_FUZZ_PLUGIN");
    const char* uri = std::getenv ("VELK_FUZZ_URI");
    if (target == nullptr || plugin == nullptr)
        fail ("VELK_FUZZ_TARGET and VELK_FUZZ_PLUGIN must be set");
    isLv2 = std::strcmp (target, "lv2_state") == 0;
    if (! isLv2 && std::strcmp (target, "vst3_state") != 0)
        fail ("VELK_FUZZ_TARGET must be vst3_state or lv2_state");
    if (isLv2 && uri == nullptr)
        fail ("VELK_FUZZ_URI must be set for lv2_state");

    // Stored defaults go to a folder of the run's own.
    char folder[] = "/tmp/velk-format-fuzz-XXXXXX";
    if (mkdtemp (folder) == nullptr)
        fail ("no sandbox");
    setenv ("XDG_CONFIG_HOME", folder, 1);

    std::string error;
    module = (isLv2 ? loadLv2 (plugin, uri, error) : loadVst3 (plugin, error)).release();
    if (module == nullptr)
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        fail ("the plug-in loads");
    }
    instance = module->create().release();
    check (instance != nullptr, "an instance is made");
    check (! instance->saveState().empty(), "a fresh instance saves a state");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const Bytes input (data, data + size);
    // An LV2 preset may name a program instead of a state: the first byte chooses, the next
    // four give the index.
    if (isLv2 && size >= 5 && data[0] == 'P')
    {
        int32_t program = 0;
        std::memcpy (&program, data + 1, sizeof program);
        instance->restoreProgram (program);
    }
    else
    {
        instance->restoreState (input);
    }

    check (instance->processPassesThrough ((int) (size % 512) + 1), "the audio passes bit for bit");
    const auto saved = instance->saveState();
    check (! saved.empty(), "a state is saved");
    check (instance->restoreState (saved), "the saved state is taken back");
    check (instance->saveState() == saved, "the restored state saves as it was");
    return 0;
}

// Instances of a VST3 or an LV2 deliverable made, run, saved, restored and closed on many
// threads at once, the way a host with several engines (or a scanner beside a session) does:
// the entry points serialise JUCE's start-up and shut-down, so nothing races and every
// instance passes its audio.
//
//   velk_format_lifecycle --vst3 <shared object> | --lv2 <bundle> <uri>
//
// VELK_LIFECYCLE_THREADS and VELK_LIFECYCLE_INSTANCES (per thread) bound the run.

#include "FormatEntries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace velk::robustness;

namespace
{
std::string vst3Path, lv2Bundle, lv2Uri;

int fromEnvironment (const char* name, int fallback)
{
    const char* text = std::getenv (name);
    const int value = text != nullptr ? std::atoi (text) : 0;
    return value > 0 ? value : fallback;
}

TEST (FormatLifecycle, InstancesMadeAndClosedOnManyThreadsAtOnce)
{
    std::string error;
    auto module = vst3Path.empty() ? loadLv2 (lv2Bundle, lv2Uri, error) : loadVst3 (vst3Path, error);
    ASSERT_NE (module, nullptr) << error;

    const int threads = fromEnvironment ("VELK_LIFECYCLE_THREADS", 8);
    const int perThread = fromEnvironment ("VELK_LIFECYCLE_INSTANCES", 16);
    std::atomic<int> made { 0 }, passed { 0 }, restored { 0 };
    std::atomic<bool> go { false };
    std::vector<std::thread> workers;

    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&, t]
        {
            while (! go.load())
                std::this_thread::yield();
            for (int i = 0; i < perThread; ++i)
            {
                auto instance = module->create();
                if (instance == nullptr)
                    continue;
                ++made;
                passed += instance->processPassesThrough (64 + t) ? 1 : 0;
                const auto state = instance->saveState();
                restored += ! state.empty() && instance->restoreState (state) ? 1 : 0;
                // Some instances close at once, some live on across another's creation.
                if ((i + t) % 3 == 0)
                {
                    auto another = module->create();
                    if (another != nullptr)
                    {
                        ++made;
                        passed += another->processPassesThrough (32) ? 1 : 0;
                        ++restored;
                    }
                }
            }
        });

    go = true;
    for (auto& worker : workers)
        worker.join();

    EXPECT_GE (made.load(), threads * perThread);
    EXPECT_EQ (passed.load(), made.load()) << "every instance passes its audio bit for bit";
    EXPECT_EQ (restored.load(), made.load()) << "every instance restores what it saved";

    // After every instance has gone, a new one still starts and runs.
    auto last = module->create();
    ASSERT_NE (last, nullptr);
    EXPECT_TRUE (last->processPassesThrough (512));
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--vst3" && i + 1 < argc)
            vst3Path = argv[++i];
        else if (arg == "--lv2" && i + 2 < argc)
        {
            lv2Bundle = argv[++i];
            lv2Uri = argv[++i];
        }
    }
    if (vst3Path.empty() == lv2Bundle.empty())
    {
        std::fprintf (stderr, "usage: %s --vst3 <shared object> | --lv2 <bundle> <uri>\n", argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}

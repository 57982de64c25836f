// Instances made and closed on many host threads at once, as a host loading a large session
// does. Each run is a fresh process, so a crash in one is counted rather than ending the test.

#include "PluginArguments.h"
#include "VstPluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velk::testhost;

namespace
{
constexpr int threads = 8;
constexpr int instancesPerThread = 64;

int runFromEnvironment (const char* name, int fallback)
{
    const char* text = std::getenv (name);
    return text != nullptr ? std::atoi (text) : fallback;
}

/** One run in this process: every thread makes its instances, starts them, puts one block
    through each and closes them, all threads at once. Returns the instances that failed. */
int createAndDestroyOnManyThreads()
{
    std::atomic<int> failures { 0 }, ready { 0 };
    std::atomic<bool> go { false };
    std::vector<std::thread> workers;

    for (int t = 0; t < threads; ++t)
    {
        workers.emplace_back ([&, t]
        {
            ++ready;
            while (! go)
                std::this_thread::yield();

            std::vector<std::unique_ptr<VstPlugin>> instances;

            for (int i = 0; i < instancesPerThread; ++i)
            {
                auto plugin = std::make_unique<VstPlugin> (pluginArguments().pluginPath);
                auto* effect = plugin->create ((i + t) % 2 == 0 ? "VSTPluginMain" : "main");

                if (effect == nullptr)
                {
                    ++failures;
                    continue;
                }

                plugin->start (44100.0, 64);
                std::vector<std::vector<float>> audio (2, std::vector<float> (64, 0.25f));
                auto out = audio;
                plugin->processReplacing (audio, out);

                if (out != audio)
                    ++failures;

                // Half are closed at once, the rest when the thread is done.
                if (i % 2 == 0)
                    plugin->close();
                else
                    instances.push_back (std::move (plugin));
            }

            for (auto& plugin : instances)
            {
                plugin->stop();
                plugin->close();
            }
        });
    }

    while (ready < threads)
        std::this_thread::yield();

    go = true;

    for (auto& worker : workers)
        worker.join();

    return failures;
}

TEST (Lifecycle, InstancesMadeAndClosedOnEightThreadsAtOnce)
{
    const int runs = runFromEnvironment ("VELK_LIFECYCLE_RUNS", 20);
    int crashes = 0, failedRuns = 0;

    for (int run = 0; run < runs; ++run)
    {
        const pid_t child = fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            // Only the child loads the plug-in, so every run starts from a fresh process.
            const int failures = createAndDestroyOnManyThreads();
            std::fflush (nullptr);
            _exit (failures == 0 ? 0 : 1);
        }

        int status = 0;
        ASSERT_EQ (waitpid (child, &status, 0), child);

        if (WIFSIGNALED (status))
        {
            ++crashes;
            ADD_FAILURE() << "run " << run << " ended by signal " << WTERMSIG (status);
        }
        else if (WEXITSTATUS (status) != 0)
        {
            ++failedRuns;
            ADD_FAILURE() << "run " << run << " exited with " << WEXITSTATUS (status);
        }
    }

    std::printf ("%d runs of %d x %d instances: %d crashed, %d failed\n", runs, threads, instancesPerThread, crashes,
                 failedRuns);
}
} // namespace

int main (int argc, char** argv)
{
    // The instances' stored defaults go to a folder of this process alone.
    char folder[] = "/tmp/velk-lifecycle-XXXXXX";
    if (mkdtemp (folder) == nullptr)
        return 2;
    setenv ("XDG_CONFIG_HOME", folder, 1);
    const int result = velk::testhost::runHostTests (argc, argv);
    std::system ((std::string ("rm -rf '") + folder + "'").c_str());
    return result;
}

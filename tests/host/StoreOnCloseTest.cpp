// What closing instances costs the stored defaults: a value file whose text is already the
// text to write is left alone, so closing a large session rewrites nothing that did not
// change; a value that differs on disk is written again.

#include "PluginArguments.h"
#include "VstPluginHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace velk::testhost;
namespace fs = std::filesystem;

namespace
{
/** The products whose instances write their set-up values when they close; the mono meters
    only read the stereo meters' values. */
bool writesOnClose (const std::string& product)
{
    return product == "Velk Orvid" || product == "Velk Tarnel";
}

struct FileStamp
{
    ino_t inode;
    long long modifiedNs;
    std::string text;

    bool operator== (const FileStamp& o) const { return inode == o.inode && modifiedNs == o.modifiedNs && text == o.text; }
};

using StoreFiles = std::map<std::string, FileStamp>;

std::string contents (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

/** Every file of the store with its inode, modification time and text. */
StoreFiles storeFiles (const fs::path& root)
{
    StoreFiles files;
    if (! fs::exists (root))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator (root))
    {
        struct stat info {};
        if (! entry.is_regular_file() || ::stat (entry.path().c_str(), &info) != 0)
            continue;
        files[fs::relative (entry.path(), root).string()] = {
            info.st_ino, (long long) info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec, contents (entry.path())
        };
    }
    return files;
}

/** The names of the files that are new, gone or changed between two looks. */
std::string differences (const StoreFiles& before, const StoreFiles& after)
{
    std::string names;
    for (const auto& [name, stamp] : after)
    {
        const auto old = before.find (name);
        if (old == before.end())
            names += "new " + name + "; ";
        else if (! (old->second == stamp))
            names += "rewritten " + name + "; ";
    }
    for (const auto& [name, stamp] : before)
        if (after.count (name) == 0)
            names += "gone " + name + "; ";
    return names;
}

/** Replaces a value file's text by another, the way another program would. */
void changeText (const fs::path& file)
{
    const auto old = contents (file);
    std::ofstream (file, std::ios::binary | std::ios::trunc) << (old == "0.5" ? "0.25" : "0.5");
}

class StoreOnClose : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velk-store-close-XXXXXX";
        ASSERT_NE (::mkdtemp (pattern), nullptr);
        root = pattern;
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previousConfigHome = old;
        ::setenv ("XDG_CONFIG_HOME", root.c_str(), 1);
    }

    void TearDown() override
    {
        instances.clear();
        if (previousConfigHome.empty())
            ::unsetenv ("XDG_CONFIG_HOME");
        else
            ::setenv ("XDG_CONFIG_HOME", previousConfigHome.c_str(), 1);
        std::error_code ignored;
        fs::remove_all (root, ignored);
    }

    void createStarted (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto plugin = std::make_unique<VstPlugin> (pluginArguments().pluginPath);
            ASSERT_TRUE (plugin->isLoaded()) << plugin->lastError();
            ASSERT_NE (plugin->create(), nullptr);
            plugin->start (48000.0, 256);
            instances.push_back (std::move (plugin));
        }
    }

    static void close (VstPlugin& plugin)
    {
        plugin.stop();
        plugin.close();
    }

    fs::path root;
    std::string previousConfigHome;
    std::vector<std::unique_ptr<VstPlugin>> instances;
};
} // namespace

TEST_F (StoreOnClose, ClosingRewritesNoValueThatIsUnchangedAndRestoresOneThatChanged)
{
    const bool writes = writesOnClose (pluginArguments().productName);
    ASSERT_NO_FATAL_FAILURE (createStarted (21));

    close (*instances[0]);
    const auto first = storeFiles (root);
    EXPECT_EQ (first.empty(), ! writes) << "after the first close";

    for (int i = 1; i < 20; ++i)
        close (*instances[(size_t) i]);
    EXPECT_EQ (differences (first, storeFiles (root)), "") << "closes with nothing changed";

    if (! writes)
        return;

    // Another program changes one value: the next close writes it back, and only it.
    const auto changed = root / first.begin()->first;
    changeText (changed);
    auto expected = storeFiles (root);
    close (*instances[20]);
    auto after = storeFiles (root);
    const auto name = first.begin()->first;
    EXPECT_EQ (after[name].text, first.at (name).text);
    EXPECT_NE (after[name].inode, expected[name].inode) << "written through a new file";
    expected.erase (name);
    after.erase (name);
    EXPECT_EQ (differences (expected, after), "");
}

// By hand, for the figures in tests/robustness/README.md:
//   vst_store_tests --plugin <file.so> --product <name> --gtest_also_run_disabled_tests
//       --gtest_filter='*Measure*'
TEST_F (StoreOnClose, DISABLED_MeasureClosingTwoHundredInstances)
{
    using Clock = std::chrono::steady_clock;
    constexpr int count = 200;

    struct Case
    {
        int threads;
        bool changed;
    };
    for (const auto& c : { Case { 1, false }, Case { 8, false }, Case { 1, true } })
    {
        const int threads = c.threads;
        const bool changed = c.changed;
        ASSERT_NO_FATAL_FAILURE (createStarted (count));
        // One close first, so that the values exist before the timed closes.
        close (*instances[0]);
        const auto files = storeFiles (root);

        double total = 0.0, slowest = 0.0;
        const auto started = Clock::now();
        std::vector<std::thread> workers;
        std::vector<double> totals ((size_t) threads, 0.0), maxima ((size_t) threads, 0.0);

        for (int t = 0; t < threads; ++t)
            workers.emplace_back ([&, t]
            {
                for (int i = 1 + t; i < count; i += threads)
                {
                    if (changed)
                        for (const auto& [name, stamp] : files)
                            changeText (root / name);
                    const auto begin = Clock::now();
                    close (*instances[(size_t) i]);
                    const double seconds = std::chrono::duration<double> (Clock::now() - begin).count();
                    totals[(size_t) t] += seconds;
                    maxima[(size_t) t] = std::max (maxima[(size_t) t], seconds);
                }
            });
        for (auto& worker : workers)
            worker.join();
        const double wall = std::chrono::duration<double> (Clock::now() - started).count();
        for (int t = 0; t < threads; ++t)
        {
            total += totals[(size_t) t];
            slowest = std::max (slowest, maxima[(size_t) t]);
        }

        std::printf ("%s: %d closes on %d thread(s), values %s: wall %.3f s, sum of closes %.3f s, "
                     "mean %.2f ms, slowest %.2f ms\n",
                     pluginArguments().productName.c_str(), count - 1, threads,
                     changed ? "changed before each close" : "unchanged", wall, total,
                     1000.0 * total / (count - 1), 1000.0 * slowest);
        instances.clear();
    }
}

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}

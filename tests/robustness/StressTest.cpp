// One instance under load from every side at once, as in a busy host: the audio thread
// processes, host threads move the parameters and save and restore the state, and the editor,
// open in a real X window, ticks on the plug-in's message thread. Built under TSAN.

#include "EditorWindow.h"
#include "PluginArguments.h"
#include "VstPluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace velk::testhost;

namespace
{
int secondsFromEnvironment (int fallback)
{
    const char* text = std::getenv ("VELK_STRESS_SECONDS");
    return text != nullptr ? std::atoi (text) : fallback;
}

TEST (Stress, AudioParametersStateAndEditorAtOnce)
{
    VstPlugin plugin (pluginArguments().pluginPath);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.lastError();
    auto* effect = plugin.create();
    ASSERT_NE (effect, nullptr);
    // Every parameter the product has, each moved, read and shown in turn.
    const int parameterCount = effect->numParams;
    ASSERT_GT (parameterCount, 0);
    plugin.start (48000.0, 256);

    EditorWindow editor (plugin);
    ASSERT_TRUE (editor.isOpen()) << editor.lastError();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (secondsFromEnvironment (30));
    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 }, parameterCalls { 0 }, chunkCalls { 0 }, mismatches { 0 };

    std::thread audio ([&]
    {
        std::vector<std::vector<float>> in (2, std::vector<float> (256)), out = in;
        for (long n = 0; ! stop; ++n)
        {
            for (int i = 0; i < 256; ++i)
            {
                const float s = (float) std::sin ((double) (n * 256 + i) * 0.05);
                in[0][(size_t) i] = s;
                in[1][(size_t) i] = (n % 50 == 0 && i == 3) ? std::nanf ("") : -s;
            }
            plugin.processReplacing (in, out);
            for (size_t c = 0; c < in.size(); ++c)
                if (std::memcmp (in[c].data(), out[c].data(), 256 * sizeof (float)) != 0)
                    ++mismatches;
            ++blocks;
        }
    });

    std::thread parameters ([&]
    {
        for (int n = 0; ! stop; ++n)
        {
            effect->setParameter (effect, n % parameterCount, (float) (n % 101) / 100.0f);
            (void) effect->getParameter (effect, (n + 1) % parameterCount);
            (void) plugin.dispatchString (Vst2::effGetParamDisplay, n % parameterCount);
            ++parameterCalls;
        }
    });

    std::thread state ([&]
    {
        while (! stop)
        {
            auto chunk = plugin.getChunk();
            plugin.setChunk (chunk);
            ++chunkCalls;
        }
    });

    // The host's own thread idles the editor while the plug-in's message thread ticks it.
    while (std::chrono::steady_clock::now() < deadline)
        editor.pump (200);

    stop = true;
    audio.join();
    parameters.join();
    state.join();

    std::printf ("%s: %ld blocks, %ld parameter calls over %d parameters, %ld chunk round trips\n",
                 pluginArguments().productName.c_str(), blocks.load(), parameterCalls.load(), parameterCount,
                 chunkCalls.load());
    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (parameterCalls.load(), 0);
    EXPECT_GT (chunkCalls.load(), 0);
    EXPECT_EQ (mismatches.load(), 0);

    plugin.stop();
}
} // namespace

int main (int argc, char** argv)
{
    char folder[] = "/tmp/velk-stress-XXXXXX";
    if (mkdtemp (folder) == nullptr)
        return 2;
    setenv ("XDG_CONFIG_HOME", folder, 1);
    velk::testhost::installLenientXErrorHandler();
    const int result = velk::testhost::runHostTests (argc, argv);
    std::system ((std::string ("rm -rf '") + folder + "'").c_str());
    return result;
}

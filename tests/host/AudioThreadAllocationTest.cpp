// The audio thread allocates nothing: every block a host runs, from the first one on a thread
// that has never run the plug-in, through mode changes between blocks, goes by without a call
// to the heap. The heap functions of this program count the calls made on a
// thread that is being watched; the plug-in, loaded at run time, reaches them as every
// library in the process does (its thread-local storage included).

#include "PluginArguments.h"
#include "VstPluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);

namespace
{
// Initial-exec storage of the program itself: reading it never allocates.
thread_local bool watched = false;
thread_local long heapCalls = 0;

// Out of line, so that a debugger can stop on a counted call.
[[gnu::noinline]] void countWatchedCall() noexcept
{
    ++heapCalls;
}

void count() noexcept
{
    if (watched)
        countWatchedCall();
}
} // namespace

extern "C"
{
void* malloc (size_t size) noexcept
{
    count();
    return __libc_malloc (size);
}

void* calloc (size_t n, size_t size) noexcept
{
    count();
    return __libc_calloc (n, size);
}

void* realloc (void* p, size_t size) noexcept
{
    count();
    return __libc_realloc (p, size);
}

void* memalign (size_t alignment, size_t size) noexcept
{
    count();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    count();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** p, size_t alignment, size_t size) noexcept
{
    count();
    *p = __libc_memalign (alignment, size);
    return *p != nullptr ? 0 : 12;
}
}

namespace velk::testhost
{
namespace
{
const std::string& pluginPath = pluginArguments().pluginPath;

/** Two channels of a loud, changing signal with over-range peaks. */
void fill (std::vector<std::vector<float>>& channels, int block)
{
    for (size_t c = 0; c < channels.size(); ++c)
        for (size_t i = 0; i < channels[c].size(); ++i)
        {
            const double t = (double) (block * (int) channels[c].size() + (int) i);
            channels[c][i] = (float) ((c == 0 ? 1.4 : 0.9) * std::sin (t * (0.031 + 0.007 * (double) c)));
        }
}

/** Runs blocks on a new thread and returns the heap calls made during them. Between blocks the
    host changes every parameter on the same thread, as an automating host does, so that blocks
    meet every hold mode and LR/MS. */
long heapCallsOfBlocksOnANewThread (VstPlugin& plugin, int blockSize, int blocks)
{
    auto* effect = plugin.effect();
    std::vector<std::vector<float>> inputs (2, std::vector<float> ((size_t) blockSize));
    std::vector<std::vector<float>> outputs (2, std::vector<float> ((size_t) blockSize));
    float* in[2] = { inputs[0].data(), inputs[1].data() };
    float* out[2] = { outputs[0].data(), outputs[1].data() };
    long calls = -1;

    std::thread audio ([&]
    {
        watched = true;

        for (int block = 0; block < blocks; ++block)
        {
            watched = false;
            fill (inputs, block);
            watched = true;
            effect->processReplacing (effect, in, out, blockSize);

            // JUCE's wrapper allocates in an instance's first setParameter: not a block's.
            watched = false;

            if (block % 3 == 2)
                for (int index = 0; index < effect->numParams; ++index)
                    effect->setParameter (effect, index, (float) ((block / 3 + index) % 3) * 0.5f);

            watched = true;
        }

        watched = false;
        calls = heapCalls;
    });
    audio.join();
    return calls;
}
} // namespace

TEST (AudioThread, BlocksAllocateNothingFromTheFirstOneOnAThreadOn)
{
    struct Case
    {
        double sampleRate;
        int blockSize;
    };

    for (const auto& c : { Case { 48000.0, 256 }, Case { 44100.0, 64 }, Case { 96000.0, 1024 }, Case { 22050.0, 1 } })
    {
        SCOPED_TRACE (std::to_string ((int) c.sampleRate) + " Hz, blocks of " + std::to_string (c.blockSize));
        VstPlugin plugin (pluginPath);
        ASSERT_NE (plugin.create(), nullptr) << plugin.lastError();
        plugin.start (c.sampleRate, c.blockSize);

        // Each run is a thread the plug-in has never seen.
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ (heapCallsOfBlocksOnANewThread (plugin, c.blockSize, 40), 0) << "run " << run;

        plugin.stop();
        plugin.close();
    }
}
} // namespace velk::testhost

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}

// The host's bypass (effSetBypass), seen the way a host and its user see it: while the
// plug-in is bypassed its audio passes through bit for bit and its editor's meters stand
// still, whatever it is fed; when the bypass ends they follow the audio again. The meters
// are read where the display shows them, in a real X window under Xvfb; the product named
// on the command line is any of the four.

#include "EditorScreenshots.h"
#include "PluginArguments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace velk::testhost;

namespace
{
const std::string& pluginPath = pluginArguments().pluginPath;
const std::string& productName = pluginArguments().productName;

using Signal = std::function<float (int channel, long long frame)>;

// A square wave whose period divides the block: once the meters have settled every block
// leaves them where the one before did, so the display stands still while it plays.
constexpr int squarePeriod = 32;
static_assert (blockSize % squarePeriod == 0);

float quietSquare (int channel, long long frame)
{
    const float amplitude = channel == 0 ? 0.1f : 0.05f;
    return (frame % squarePeriod) < squarePeriod / 2 ? amplitude : -amplitude;
}

// Loud, irregular, past full scale at times: metered, it would throw the needles up and
// light the over LEDs.
float loudNoise (int channel, long long frame)
{
    auto x = (uint32_t) (frame * 2 + channel) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return ((float) (x & 0xffffff) / (float) 0x800000 - 1.0f) * 1.5f;
}

/** Feeds blocks of a signal, at the pace of the clock or all at once, and counts the
    output samples that are not their input's bits. */
class Feeder
{
public:
    Feeder (VstPlugin& p, Signal s) : plugin (p), signal (std::move (s)), started (std::chrono::steady_clock::now()) {}

    void operator()()
    {
        const double due = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count() * sampleRate;
        while ((double) (fed - fedAhead) < due)
            feedBlock();
    }

    void feedAhead (double seconds)
    {
        const auto frames = (long long) (seconds * sampleRate);
        for (long long done = 0; done < frames; done += blockSize)
        {
            feedBlock();
            fedAhead += blockSize;
        }
    }

    long long blocks() const { return fed / blockSize; }
    long long alteredSamples() const { return altered; }

private:
    void feedBlock()
    {
        std::vector<std::vector<float>> in (2, std::vector<float> (blockSize));
        std::vector<std::vector<float>> out (2, std::vector<float> (blockSize, -7.0f));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                in[(size_t) c][(size_t) i] = signal (c, fed + i);
        const auto sent = in;
        plugin.processReplacing (in, out);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                if (std::memcmp (&out[(size_t) c][(size_t) i], &sent[(size_t) c][(size_t) i], sizeof (float)) != 0)
                    ++altered;
        fed += blockSize;
    }

    VstPlugin& plugin;
    Signal signal;
    std::chrono::steady_clock::time_point started;
    long long fed = 0, fedAhead = 0, altered = 0;
};

std::string shotName (const char* step)
{
    std::string name = "bypass_" + productName + "_" + step;
    for (auto& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

TEST (Bypass, AudioPassesBitForBitAndTheMetersStandStillUntilTheBypassEnds)
{
    VstPlugin plugin (pluginPath);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.lastError();
    ASSERT_NE (plugin.create(), nullptr);
    EXPECT_EQ (plugin.dispatch (Vst2::effCanDo, 0, 0, const_cast<char*> ("bypass")), 1)
        << "a host only bypasses a plug-in that says it can";
    plugin.start (sampleRate, blockSize);

    {
        EditorWindow window (plugin);
        ASSERT_TRUE (window.isOpen()) << window.lastError();

        // The quiet square, metered until the needles have settled.
        Feeder quiet (plugin, quietSquare);
        quiet.feedAhead (6.0);
        window.pump (800, std::ref (quiet));
        const auto settled = window.capture();
        save (settled, shotName ("1_settled"));
        window.pump (500, std::ref (quiet));
        ASSERT_EQ (visiblyDifferingPixels (settled, window.capture()), 0) << "the display should stand still on the square";
        EXPECT_EQ (quiet.alteredSamples(), 0) << "the plug-in passes its audio through";

        // Sets the bypass, feeds the loud noise for a while and returns the display then.
        const auto loudWithBypass = [&] (bool bypass, const char* shot)
        {
            EXPECT_EQ (plugin.dispatch (Vst2::effSetBypass, 0, bypass ? 1 : 0), 1);
            Feeder loud (plugin, loudNoise);
            window.pump (1500, std::ref (loud));
            EXPECT_GT (loud.blocks(), 100);
            EXPECT_EQ (loud.alteredSamples(), 0) << "the audio passes through bit for bit";
            const auto image = window.capture();
            save (image, shotName (shot));
            return image;
        };

        // Bypassed: the loud noise passes untouched and the display does not move.
        EXPECT_EQ (visiblyDifferingPixels (settled, loudWithBypass (true, "2_bypassed_loud")), 0);

        // The bypass ends: the same noise moves the meters, and still passes through.
        EXPECT_GT (visiblyDifferingPixels (settled, loudWithBypass (false, "3_metered_loud")), 300)
            << "the needles should have risen";
    }

    plugin.stop();
    plugin.close();
}
} // namespace

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}

// Times meter plug-ins side by side, the way a host runs them: our VST 2.4 build through our
// own test host and, when built with lilv, LV2 meters for comparison. The subjects take turns
// on the same signal, round after round; the best round of each counts.
//
//   meter_timing --vst <plugin.so>... [--lv2 <uri>]... [--rounds N] [--seconds S] [--rate R]
//
// Several --vst builds of one plug-in (say before and after a change) are timed side by side.

#include "VstPluginHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if VELK_HAVE_LILV
#include <lilv/lilv.h>
#endif

namespace
{
using Clock = std::chrono::steady_clock;

/** Processes n frames from two input channels into two output channels. */
struct Subject
{
    std::string name;
    std::function<void (const float* const* in, float* const* out, int n)> process;
};

std::vector<std::vector<float>> makeSignal (const std::string& kind, double rate, int length)
{
    std::vector<std::vector<float>> channels (2, std::vector<float> ((size_t) length));
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> noise (-0.005f, 0.005f);
    const double twoPi = 2.0 * M_PI;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;

        if (kind == "overs")
        {
            // Above every over threshold about half the time, on both channels.
            channels[0][(size_t) i] = (float) (3.2 * std::sin (twoPi * 997.0 * t)) + noise (random);
            channels[1][(size_t) i] = (float) (3.0 * std::sin (twoPi * 1499.0 * t + 0.3)) + noise (random);
        }
        else
        {
            const double swell = 0.5 + 0.5 * std::sin (twoPi * 0.7 * t);
            channels[0][(size_t) i] = (float) (0.3 * swell * std::sin (twoPi * 1000.0 * t)) + noise (random);
            channels[1][(size_t) i] = (float) (0.2 * std::sin (twoPi * 440.0 * t + 0.3)) + noise (random);
        }
    }

    return channels;
}

/** Nanoseconds per frame for one pass over the signal in blocks of blockSize. */
double timePass (Subject& subject, const std::vector<std::vector<float>>& signal, int blockSize,
                 std::vector<std::vector<float>>& output)
{
    const int length = (int) signal[0].size();
    const int blocks = length / blockSize;
    const auto start = Clock::now();

    for (int b = 0; b < blocks; ++b)
    {
        const size_t at = (size_t) b * (size_t) blockSize;
        const float* in[] = { signal[0].data() + at, signal[1].data() + at };
        float* out[] = { output[0].data() + at, output[1].data() + at };
        subject.process (in, out, blockSize);
    }

    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    return elapsed.count() / ((double) blocks * blockSize);
}

#if VELK_HAVE_LILV
/** An LV2 plug-in with its control inputs at their defaults. */
class Lv2Plugin
{
public:
    Lv2Plugin (LilvWorld* world, const std::string& uri, double rate)
    {
        LilvNode* node = lilv_new_uri (world, uri.c_str());
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), node);
        lilv_node_free (node);

        if (plugin == nullptr || (instance = lilv_plugin_instantiate (plugin, rate, nullptr)) == nullptr)
            return;

        LilvNode* audio = lilv_new_uri (world, "http://lv2plug.in/ns/lv2core#AudioPort");
        LilvNode* control = lilv_new_uri (world, "http://lv2plug.in/ns/lv2core#ControlPort");
        LilvNode* input = lilv_new_uri (world, "http://lv2plug.in/ns/lv2core#InputPort");
        const uint32_t ports = lilv_plugin_get_num_ports (plugin);
        std::vector<float> defaults (ports, 0.0f);
        lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
        controls.assign (ports, 0.0f);

        for (uint32_t i = 0; i < ports; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
            const bool isInput = lilv_port_is_a (plugin, port, input);

            if (lilv_port_is_a (plugin, port, audio))
                (isInput ? audioIn : audioOut).push_back (i);
            else
            {
                controls[i] = std::isnan (defaults[i]) ? 0.0f : defaults[i];
                lilv_instance_connect_port (instance, i, &controls[i]);
            }
        }

        lilv_node_free (audio);
        lilv_node_free (control);
        lilv_node_free (input);
        lilv_instance_activate (instance);
    }

    ~Lv2Plugin()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    bool isLoaded() const { return instance != nullptr && audioIn.size() >= 2 && audioOut.size() >= 2; }

    void process (const float* const* in, float* const* out, int n)
    {
        for (size_t c = 0; c < 2; ++c)
        {
            lilv_instance_connect_port (instance, audioIn[c], const_cast<float*> (in[c]));
            lilv_instance_connect_port (instance, audioOut[c], out[c]);
        }

        lilv_instance_run (instance, (uint32_t) n);
    }

private:
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::vector<float> controls;
    std::vector<uint32_t> audioIn, audioOut;
};
#endif
} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> vstPaths;
    std::vector<std::string> lv2Uris;
    int rounds = 15;
    double seconds = 1.0;
    double rate = 48000.0;

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string arg = argv[i];

        if (arg == "--vst")
            vstPaths.emplace_back (argv[i + 1]);
        else if (arg == "--lv2")
            lv2Uris.emplace_back (argv[i + 1]);
        else if (arg == "--rounds")
            rounds = std::max (1, std::atoi (argv[i + 1]));
        else if (arg == "--seconds")
            seconds = std::max (0.01, std::atof (argv[i + 1]));
        else if (arg == "--rate")
            rate = std::atof (argv[i + 1]);
    }

    if (vstPaths.empty())
    {
        std::fprintf (stderr, "usage: %s --vst <plugin.so>... [--lv2 <uri>]... [--rounds N] [--seconds S] [--rate R]\n", argv[0]);
        return 2;
    }

    // Our plug-ins keep stored defaults: keep them out of the user's folder.
    char folder[] = "/tmp/velk_meter_timing_XXXXXX";
    if (mkdtemp (folder) != nullptr)
        setenv ("XDG_CONFIG_HOME", folder, 1);

    const int blockSizes[] = { 64, 256, 512 };
    const int maxBlock = 512;
    std::vector<Subject> subjects;

    std::vector<std::unique_ptr<velk::testhost::VstPlugin>> vsts;

    for (const auto& path : vstPaths)
    {
        auto vst = std::make_unique<velk::testhost::VstPlugin> (path);
        Vst2::AEffect* effect = vst->create();

        if (effect == nullptr)
        {
            std::fprintf (stderr, "cannot load %s: %s\n", path.c_str(), vst->lastError().c_str());
            return 1;
        }

        vst->start (rate, maxBlock);
        const auto name = vstPaths.size() > 1 ? "ours " + std::to_string (vsts.size() + 1) + " (VST 2.4)" : std::string ("ours (VST 2.4)");
        subjects.push_back ({ name, [effect] (const float* const* in, float* const* out, int n)
                              { effect->processReplacing (effect, const_cast<float**> (in), const_cast<float**> (out), n); } });
        vsts.push_back (std::move (vst));
    }

    const size_t firstPeer = vsts.size();

#if VELK_HAVE_LILV
    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);
    std::vector<std::unique_ptr<Lv2Plugin>> peers;

    for (const auto& uri : lv2Uris)
    {
        auto peer = std::make_unique<Lv2Plugin> (world, uri, rate);

        if (! peer->isLoaded())
        {
            std::printf ("%s: not installed, not measured\n", uri.c_str());
            continue;
        }

        auto* p = peer.get();
        subjects.push_back ({ uri.substr (uri.find_last_of ("#/") + 1) + " (LV2)",
                              [p] (const float* const* in, float* const* out, int n) { p->process (in, out, n); } });
        peers.push_back (std::move (peer));
    }
#else
    if (! lv2Uris.empty())
        std::printf ("built without lilv: LV2 plug-ins not measured\n");
#endif

    const int length = (int) (seconds * rate) / maxBlock * maxBlock;
    const char* signalKinds[] = { "programme", "overs" };
    std::vector<std::vector<float>> output (2, std::vector<float> ((size_t) length));

    // best[signal][block][subject]
    std::vector<std::vector<std::vector<double>>> best (2, std::vector<std::vector<double>> (3, std::vector<double> (subjects.size(), 1.0e30)));
    std::vector<std::vector<std::vector<float>>> signals;

    for (const char* kind : signalKinds)
        signals.push_back (makeSignal (kind, rate, length));

    for (auto& subject : subjects) // warm-up
        timePass (subject, signals[0], 256, output);

    for (int round = 0; round < rounds; ++round)
        for (size_t s = 0; s < 2; ++s)
            for (size_t b = 0; b < 3; ++b)
                for (size_t k = 0; k < subjects.size(); ++k)
                    best[s][b][k] = std::min (best[s][b][k], timePass (subjects[k], signals[s], blockSizes[b], output));

    for (size_t k = 0; k < vstPaths.size() && vstPaths.size() > 1; ++k)
        std::printf ("ours %zu: %s\n", k + 1, vstPaths[k].c_str());

    std::printf ("%.0f Hz, best of %d interleaved rounds of %.2f s each, ns per stereo frame\n", rate, rounds, seconds);
    std::printf ("%-10s %6s", "signal", "block");

    for (const auto& subject : subjects)
        std::printf (" %22s", subject.name.c_str());

    const bool hasPeer = subjects.size() > firstPeer;
    std::printf ("%s\n", hasPeer ? "  ours/first peer" : "");

    for (size_t s = 0; s < 2; ++s)
        for (size_t b = 0; b < 3; ++b)
        {
            std::printf ("%-10s %6d", signalKinds[s], blockSizes[b]);

            for (size_t k = 0; k < subjects.size(); ++k)
                std::printf (" %22.2f", best[s][b][k]);

            if (hasPeer)
                std::printf ("  %.2f", best[s][b][0] / best[s][b][firstPeer]);

            std::printf ("\n");
        }

    for (auto& vst : vsts)
    {
        vst->stop();
        vst->close();
    }

#if VELK_HAVE_LILV
    peers.clear();
    lilv_world_free (world);
#endif
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
    return 0;
}

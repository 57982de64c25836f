// Times meter plug-ins side by side, the way a host runs them: our VST 2.4 builds through our
// own test host and, when built with lilv, our LV2 builds and LV2 meters for comparison, so
// that an LV2 build of ours is compared with its LV2 peer in the same process, one format
// against the same format. Every subject takes its
// turn on the same signal in every round (in a shuffled order), for each signal and block
// size; what counts is the median over rounds of each per-round figure, so that a noisy
// moment of the machine touches all subjects of one round alike.
//
//   meter_timing [--pair <plugin.so> <lv2-uri>]... [--vst <plugin.so>]... [--lv2 <uri>]...
//                [--lv2-pair <bundle.lv2> <our-uri> <peer-uri>]...
//                [--bare <plugin.so>] [--rounds N] [--seconds S] [--rate R] [--signal K]
//
// Without any subject it times the four products beside their peers and the bare wrapper,
// from the paths it was built with. A --pair is one of ours and the peer it is compared
// with; a --vst without a pair (several builds of one plug-in, say before and after a change)
// is compared with the first --lv2 given. An --lv2-pair is one of our LV2 bundles, by its
// URI, and the LV2 peer it is compared with. --bare names a pass-through plug-in built with the
// same wrapper: a block's fixed cost above its own is what a product adds to every block.

#include "VstPluginHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#if VELK_HAVE_LILV
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <map>
#endif

namespace
{
using Clock = std::chrono::steady_clock;

/** Processes n frames from two input channels into two output channels. */
struct Subject
{
    std::string name;
    std::function<void (const float* const* in, float* const* out, int n)> process;
    int peer = -1; // the subject it is compared with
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

/** Clock cycles per nanosecond, from a chain of dependent integer additions (one cycle
    each on the x86-64 cores of today). */
double cyclesPerNanosecond()
{
#if defined (__x86_64__)
    constexpr int additions = 100 * 1000;
    std::uint64_t x = 0;
    const auto start = Clock::now();

    for (int i = 0; i < additions / 1000; ++i)
        asm volatile (".rept 1000\n\taddq $1, %0\n\t.endr" : "+r"(x));

    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    return additions / elapsed.count();
#else
    return 0.0;
#endif
}

/** Nanoseconds one read of the clock takes, the read a block makes. */
double clockReadNanoseconds()
{
    constexpr int reads = 2000;
    const auto start = Clock::now();
    std::int64_t sum = 0;

    for (int i = 0; i < reads; ++i)
        sum += Clock::now().time_since_epoch().count();

    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    asm volatile ("" : : "r"(sum));
    return elapsed.count() / reads;
}

double quantile (std::vector<double> values, double q)
{
    if (values.empty())
        return std::nan ("");

    std::sort (values.begin(), values.end());
    const double at = q * (double) (values.size() - 1);
    const auto below = (size_t) at;
    const auto above = std::min (below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - (double) below);
}

/** The median and the middle half's bounds of per-round figures. */
struct Spread
{
    double median, low, high;
};

Spread spreadOf (const std::vector<double>& values)
{
    return { quantile (values, 0.5), quantile (values, 0.25), quantile (values, 0.75) };
}

#if VELK_HAVE_LILV
/** What an LV2 host hands every plug-in it makes: URIDs, bounded blocks of at most
    maxBlock frames, and that maximum as an option (JUCE's LV2 wrapper needs all three). */
class Lv2HostFeatures
{
public:
    explicit Lv2HostFeatures (int maxBlock) : maxBlockLength ((int32_t) maxBlock)
    {
        map = { this, [] (LV2_URID_Map_Handle handle, const char* uri)
                { return static_cast<Lv2HostFeatures*> (handle)->urid (uri); } };
        options[0] = { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                       urid (LV2_ATOM__Int), &maxBlockLength };
        options[1] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
        features[0] = { LV2_URID__map, &map };
        features[1] = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        features[2] = { LV2_OPTIONS__options, options };
        list[0] = &features[0];
        list[1] = &features[1];
        list[2] = &features[2];
        list[3] = nullptr;
    }

    Lv2HostFeatures (const Lv2HostFeatures&) = delete;
    Lv2HostFeatures& operator= (const Lv2HostFeatures&) = delete;

    const LV2_Feature* const* get() const { return list; }

    LV2_URID urid (const char* uri)
    {
        const auto found = urids.find (uri);
        if (found != urids.end())
            return found->second;
        const auto id = (LV2_URID) urids.size() + 1;
        urids.emplace (uri, id);
        return id;
    }

private:
    int32_t maxBlockLength;
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map map {};
    LV2_Options_Option options[2] {};
    LV2_Feature features[3] {};
    const LV2_Feature* list[4] {};
};

/** An LV2 plug-in with its control inputs at their defaults and its event ports given empty
    sequences; a mono one takes the left channel. */
class Lv2Plugin
{
public:
    Lv2Plugin (LilvWorld* world, Lv2HostFeatures& host, const std::string& uri, double rate)
    {
        LilvNode* node = lilv_new_uri (world, uri.c_str());
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), node);
        lilv_node_free (node);

        if (plugin == nullptr || (instance = lilv_plugin_instantiate (plugin, rate, host.get())) == nullptr)
            return;

        sequenceType = host.urid (LV2_ATOM__Sequence);
        chunkType = host.urid (LV2_ATOM__Chunk);
        LilvNode* audio = lilv_new_uri (world, "http://lv2plug.in/ns/lv2core#AudioPort");
        LilvNode* atom = lilv_new_uri (world, LV2_ATOM__AtomPort);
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
            else if (lilv_port_is_a (plugin, port, atom))
            {
                events.push_back ({ i, isInput, std::vector<uint64_t> (eventCapacity / sizeof (uint64_t)) });
            }
            else
            {
                controls[i] = std::isnan (defaults[i]) ? 0.0f : defaults[i];
                lilv_instance_connect_port (instance, i, &controls[i]);
            }
        }

        for (auto& port : events)
            lilv_instance_connect_port (instance, port.index, port.buffer.data());

        lilv_node_free (audio);
        lilv_node_free (atom);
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

    bool isLoaded() const { return instance != nullptr && ! audioIn.empty() && ! audioOut.empty(); }

    void process (const float* const* in, float* const* out, int n)
    {
        for (size_t c = 0; c < audioIn.size() && c < 2; ++c)
            lilv_instance_connect_port (instance, audioIn[c], const_cast<float*> (in[c]));

        for (size_t c = 0; c < audioOut.size() && c < 2; ++c)
            lilv_instance_connect_port (instance, audioOut[c], out[c]);

        // An empty sequence in, the whole buffer offered out, as a host does every cycle.
        for (auto& port : events)
        {
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (port.buffer.data());
            sequence->atom.size = port.isInput ? (uint32_t) sizeof (LV2_Atom_Sequence_Body)
                                               : (uint32_t) (eventCapacity - sizeof (LV2_Atom));
            sequence->atom.type = port.isInput ? sequenceType : chunkType;
            sequence->body.unit = 0;
            sequence->body.pad = 0;
        }

        lilv_instance_run (instance, (uint32_t) n);
    }

private:
    static constexpr size_t eventCapacity = 8192;

    struct EventPort
    {
        uint32_t index;
        bool isInput;
        std::vector<uint64_t> buffer; // 8-byte aligned, as atoms must be
    };

    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::vector<float> controls;
    std::vector<uint32_t> audioIn, audioOut;
    std::vector<EventPort> events;
    LV2_URID sequenceType = 0, chunkType = 0;
};
#endif

std::string stem (const std::string& path)
{
    return std::filesystem::path (path).stem().string();
}

struct Options
{
    struct Pair
    {
        std::string vst, lv2;
    };

    std::vector<Pair> pairs; // lv2 empty: compared with the first --lv2

    struct Lv2Pair
    {
        std::string bundle, uri, peer;
    };

    std::vector<Lv2Pair> lv2Pairs;
    std::vector<std::string> extraPeers;
    std::string bare;
    int rounds = 201;
    double seconds = 0.05;
    double rate = 48000.0;
    std::vector<std::string> signals { "programme", "overs" };
};

Options defaultOptions()
{
    Options o;
#if defined (VELK_ORVID_PLUGIN)
    const char* paths[] = { VELK_ORVID_PLUGIN, VELK_TARNEL_PLUGIN, VELK_ORVIDM_PLUGIN, VELK_TARNELM_PLUGIN };
    const char* peers[] = { "http://gareus.org/oss/lv2/meters#VUstereo", "http://gareus.org/oss/lv2/meters#BBCstereo",
                            "http://gareus.org/oss/lv2/meters#VUmono", "http://gareus.org/oss/lv2/meters#BBCmono" };
    static_assert (std::size (paths) == std::size (peers));

    for (size_t i = 0; i < std::size (paths); ++i)
        o.pairs.push_back ({ paths[i], peers[i] });
#endif
#if defined (VELK_ORVID_LV2_BUNDLE)
    const char* bundles[] = { VELK_ORVID_LV2_BUNDLE, VELK_TARNEL_LV2_BUNDLE, VELK_ORVIDM_LV2_BUNDLE, VELK_TARNELM_LV2_BUNDLE };
    const char* uris[] = { VELK_ORVID_LV2_URI, VELK_TARNEL_LV2_URI, VELK_ORVIDM_LV2_URI, VELK_TARNELM_LV2_URI };
    static_assert (std::size (bundles) == std::size (peers) && std::size (uris) == std::size (peers));

    for (size_t i = 0; i < std::size (bundles); ++i)
        o.lv2Pairs.push_back ({ bundles[i], uris[i], peers[i] });
#endif
#if defined (VELK_BARE_PLUGIN)
    o.bare = VELK_BARE_PLUGIN;
#endif
    return o;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    bool anySubject = false;
    const Options defaults = defaultOptions();

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;

        if (arg == "--pair" && i + 2 < argc)
        {
            options.pairs.push_back ({ argv[i + 1], argv[i + 2] });
            anySubject = true;
            i += 2;
        }
        else if (arg == "--vst" && hasValue)
        {
            options.pairs.push_back ({ argv[++i], "" });
            anySubject = true;
        }
        else if (arg == "--lv2-pair" && i + 3 < argc)
        {
            options.lv2Pairs.push_back ({ argv[i + 1], argv[i + 2], argv[i + 3] });
            anySubject = true;
            i += 3;
        }
        else if (arg == "--lv2" && hasValue)
            options.extraPeers.emplace_back (argv[++i]);
        else if (arg == "--bare" && hasValue)
            options.bare = argv[++i];
        else if (arg == "--rounds" && hasValue)
            options.rounds = std::max (1, std::atoi (argv[++i]));
        else if (arg == "--seconds" && hasValue)
            options.seconds = std::max (0.005, std::atof (argv[++i]));
        else if (arg == "--rate" && hasValue)
            options.rate = std::atof (argv[++i]);
        else if (arg == "--signal" && hasValue)
            options.signals = { argv[++i] };
        else
        {
            std::fprintf (stderr,
                          "usage: %s [--pair <plugin.so> <lv2-uri>]... [--vst <plugin.so>]... [--lv2 <uri>]...\n"
                          "          [--lv2-pair <bundle.lv2> <our-uri> <peer-uri>]...\n"
                          "          [--bare <plugin.so>] [--rounds N] [--seconds S] [--rate R] [--signal programme|overs]\n",
                          argv[0]);
            return 2;
        }
    }

    if (! anySubject)
    {
        options.pairs = defaults.pairs;
        options.lv2Pairs = defaults.lv2Pairs;

        if (options.bare.empty())
            options.bare = defaults.bare;
    }

    if (options.pairs.empty() && options.lv2Pairs.empty() && options.bare.empty())
    {
        std::fprintf (stderr, "nothing to time: give --pair, --vst, --lv2-pair or --bare\n");
        return 2;
    }

    // Our plug-ins keep stored defaults: keep them out of the user's folder.
    char folder[] = "/tmp/velk_meter_timing_XXXXXX";
    if (mkdtemp (folder) != nullptr)
        setenv ("XDG_CONFIG_HOME", folder, 1);

    const double rate = options.rate;
    const int blockSizes[] = { 64, 256, 512 };
    const int maxBlock = 512;
    std::vector<Subject> subjects;
    std::vector<std::unique_ptr<velk::testhost::VstPlugin>> vsts;

    auto addVst = [&] (const std::string& path, const std::string& name) -> bool
    {
        auto vst = std::make_unique<velk::testhost::VstPlugin> (path);
        Vst2::AEffect* effect = vst->create();

        if (effect == nullptr)
        {
            std::fprintf (stderr, "cannot load %s: %s\n", path.c_str(), vst->lastError().c_str());
            return false;
        }

        vst->start (rate, maxBlock);
        subjects.push_back ({ name, [effect] (const float* const* in, float* const* out, int n)
                              { effect->processReplacing (effect, const_cast<float**> (in), const_cast<float**> (out), n); } });
        vsts.push_back (std::move (vst));
        return true;
    };

    std::vector<std::string> names;

    for (const auto& pair : options.pairs)
    {
        auto name = stem (pair.vst);

        if (std::count (names.begin(), names.end(), name) > 0)
            name += " " + std::to_string (names.size() + 1);

        names.push_back (name);

        if (! addVst (pair.vst, name))
            return 1;
    }

    const size_t ours = subjects.size();
    int bare = -1;
    std::vector<std::pair<std::string, std::string>> lv2Builds; // name, where it was loaded from

    if (! options.bare.empty())
    {
        if (! addVst (options.bare, "bare wrapper"))
            return 1;

        bare = (int) subjects.size() - 1;
    }

#if VELK_HAVE_LILV
    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);
    Lv2HostFeatures lv2Host (maxBlock);
    std::vector<std::unique_ptr<Lv2Plugin>> peers;
    std::vector<std::pair<std::string, int>> peerIndices; // uri, subject (-1: not installed)

    auto peerIndex = [&] (const std::string& uri) -> int
    {
        for (const auto& [known, index] : peerIndices)
            if (known == uri)
                return index;

        auto peer = std::make_unique<Lv2Plugin> (world, lv2Host, uri, rate);
        int index = -1;

        if (peer->isLoaded())
        {
            auto* p = peer.get();
            subjects.push_back ({ uri.substr (uri.find_last_of ("#/") + 1), [p] (const float* const* in, float* const* out, int n)
                                  { p->process (in, out, n); } });
            peers.push_back (std::move (peer));
            index = (int) subjects.size() - 1;
        }
        else
        {
            std::printf ("%s: not installed, not measured\n", uri.c_str());
        }

        peerIndices.emplace_back (uri, index);
        return index;
    };

    int firstExtraPeer = -1;

    for (const auto& uri : options.extraPeers)
    {
        const int index = peerIndex (uri);

        if (firstExtraPeer < 0)
            firstExtraPeer = index;
    }

    // A build without a pair of its own is compared with the first --lv2 that loaded.
    for (size_t k = 0; k < ours; ++k)
        subjects[k].peer = options.pairs[k].lv2.empty() ? firstExtraPeer : peerIndex (options.pairs[k].lv2);

    // Our LV2 builds, each loaded from its bundle in this world and compared with its peer.
    for (const auto& pair : options.lv2Pairs)
    {
        const auto bundle = std::filesystem::absolute (pair.bundle).string() + "/";
        LilvNode* bundleNode = lilv_new_file_uri (world, nullptr, bundle.c_str());
        lilv_world_load_bundle (world, bundleNode);
        lilv_node_free (bundleNode);

        auto build = std::make_unique<Lv2Plugin> (world, lv2Host, pair.uri, rate);
        if (! build->isLoaded())
        {
            std::fprintf (stderr, "cannot load %s from %s\n", pair.uri.c_str(), bundle.c_str());
            return 1;
        }
        auto* p = build.get();
        subjects.push_back ({ stem (pair.bundle) + " LV2", [p] (const float* const* in, float* const* out, int n)
                              { p->process (in, out, n); } });
        peers.push_back (std::move (build));
        const auto self = subjects.size() - 1;
        subjects[self].peer = peerIndex (pair.peer);
        lv2Builds.push_back ({ subjects[self].name, pair.uri + " in " + bundle });
    }
#else
    if (! options.extraPeers.empty() || ! options.lv2Pairs.empty()
        || std::any_of (options.pairs.begin(), options.pairs.end(), [] (auto& p) { return ! p.lv2.empty(); }))
        std::printf ("built without lilv: LV2 plug-ins not measured\n");
#endif

    const int length = std::max (maxBlock, (int) (options.seconds * rate) / maxBlock * maxBlock);
    std::vector<std::vector<float>> output (2, std::vector<float> ((size_t) length));
    std::vector<std::vector<std::vector<float>>> signals;

    for (const auto& kind : options.signals)
        signals.push_back (makeSignal (kind, rate, length));

    const size_t numSignals = signals.size();
    const size_t numBlocks = std::size (blockSizes);

    // perRound[signal][block][subject][round]: ns per frame.
    std::vector<std::vector<std::vector<std::vector<double>>>> perRound (
        numSignals, std::vector<std::vector<std::vector<double>>> (numBlocks, std::vector<std::vector<double>> (subjects.size())));
    std::vector<double> clockRates;

    for (auto& subject : subjects) // warm-up
        timePass (subject, signals[0], 256, output);

    std::vector<size_t> order (subjects.size());
    std::iota (order.begin(), order.end(), 0);
    std::mt19937 shuffler (99);

    for (int round = 0; round < options.rounds; ++round)
    {
        clockRates.push_back (cyclesPerNanosecond());

        for (size_t s = 0; s < numSignals; ++s)
            for (size_t b = 0; b < numBlocks; ++b)
            {
                std::shuffle (order.begin(), order.end(), shuffler);

                for (size_t k : order)
                    perRound[s][b][k].push_back (timePass (subjects[k], signals[s], blockSizes[b], output));
            }
    }

    const double ghz = quantile (clockRates, 0.5);

    std::printf ("%.0f Hz, %d interleaved rounds of %.3f s of signal per subject and case; medians over rounds,\n"
                 "[middle half of the rounds]; ns per frame\n",
                 rate, options.rounds, (double) length / rate);
    std::printf ("clock estimate: %.3f GHz (median; a chain of dependent integer additions)\n", ghz);
    std::printf ("one clock read: %.1f ns\n", clockReadNanoseconds());

    for (size_t k = 0; k < ours; ++k)
        std::printf ("%s: %s\n", subjects[k].name.c_str(), options.pairs[k].vst.c_str());

    for (const auto& [name, where] : lv2Builds)
        std::printf ("%s: %s\n", name.c_str(), where.c_str());

    if (bare >= 0)
        std::printf ("bare wrapper: %s\n", options.bare.c_str());

    for (size_t s = 0; s < numSignals; ++s)
    {
        std::printf ("\n%s: ns per frame (cycles per frame)\n%-18s", options.signals[s].c_str(), "subject");

        for (int size : blockSizes)
            std::printf (" %20d", size);

        std::printf ("\n");

        for (size_t k = 0; k < subjects.size(); ++k)
        {
            std::printf ("%-18s", subjects[k].name.c_str());

            for (size_t b = 0; b < numBlocks; ++b)
            {
                const double ns = quantile (perRound[s][b][k], 0.5);
                std::printf ("       %6.2f (%5.1f)", ns, ns * ghz);
            }

            std::printf ("\n");
        }

        bool anyPair = false;

        for (size_t k = 0; k < subjects.size(); ++k)
        {
            if (subjects[k].peer < 0)
                continue;

            if (! anyPair)
            {
                std::printf ("\n%s: ours / peer, per round\n", options.signals[s].c_str());
                anyPair = true;
            }

            const auto& peer = subjects[(size_t) subjects[k].peer];
            std::printf ("%-26s", (subjects[k].name + " / " + peer.name).c_str());

            for (size_t b = 0; b < numBlocks; ++b)
            {
                std::vector<double> ratios;

                for (size_t r = 0; r < perRound[s][b][k].size(); ++r)
                    ratios.push_back (perRound[s][b][k][r] / perRound[s][b][(size_t) subjects[k].peer][r]);

                const auto spread = spreadOf (ratios);
                std::printf ("  %5.2f [%4.2f..%4.2f]", spread.median, spread.low, spread.high);
            }

            std::printf ("\n");
        }

        // Time per block of n frames: fixed + n x perFrame; from blocks of 64 and 512.
        std::printf ("\n%s: a block's fixed cost in ns and the cost of a frame beyond it, from blocks of 64 and 512%s\n",
                     options.signals[s].c_str(), bare >= 0 ? "; fixed cost above the bare wrapper's, per round" : "");

        for (size_t k = 0; k < subjects.size(); ++k)
        {
            std::vector<double> fixed, perFrame, aboveBare;

            for (size_t r = 0; r < perRound[s][0][k].size(); ++r)
            {
                auto fixedOf = [&] (size_t subject)
                {
                    return (perRound[s][0][subject][r] - perRound[s][2][subject][r]) / (1.0 / 64.0 - 1.0 / 512.0);
                };

                const double f = fixedOf (k);
                fixed.push_back (f);
                perFrame.push_back (perRound[s][2][k][r] - f / 512.0);

                if (bare >= 0)
                    aboveBare.push_back (f - fixedOf ((size_t) bare));
            }

            const auto f = spreadOf (fixed);
            std::printf ("%-18s fixed %7.1f [%6.1f..%6.1f]  per frame %6.2f", subjects[k].name.c_str(), f.median, f.low, f.high,
                         quantile (perFrame, 0.5));

            if (bare >= 0 && (int) k != bare)
            {
                const auto a = spreadOf (aboveBare);
                std::printf ("  above bare %7.1f [%6.1f..%6.1f]", a.median, a.low, a.high);
            }

            std::printf ("\n");
        }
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

// An LV2 host's calls: the plug-in found through lilv in its bundle, its descriptor called
// directly, with the features JUCE's LV2 wrapper needs (URIDs, bounded blocks, the largest
// block as an option).

#include "FormatEntries.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace velk::robustness
{
namespace
{
// The rate every instance is made at. maxBlock (512) is the block length advertised to the
// plug-in, the size of each audio buffer and the cap on frames per run.
constexpr double rate = 48000.0;
constexpr int maxBlock = 512;
// Bytes per atom port buffer. It is held as 1024 uint64_t so that the buffer is 8-byte aligned.
constexpr size_t eventCapacity = 8192;

/** URIDs for every instance; a host's map may be called from any thread. */
class UridMap
{
public:
    // Hands out the id already given to a URI, or else the next one (the map's size plus one). Ids
    // therefore start at 1 and never repeat, and a URI asked for twice gets the same id.
    LV2_URID map (const char* uri)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto found = ids.find (uri);
        if (found != ids.end())
            return found->second;
        const auto id = (LV2_URID) ids.size() + 1;
        ids.emplace (uri, id);
        return id;
    }

    // The captureless lambda recovers the map from the handle, which is this. The map must keep
    // its address for as long as any plug-in holds the feature; the Lv2Module that owns it lives
    // behind a unique_ptr.
    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };

private:
    std::mutex mutex;
    std::map<std::string, LV2_URID> ids;
};

// Port indices sorted by kind. controlDefaults runs parallel to controls, one default per control
// port.
struct PortLayout
{
    std::vector<uint32_t> audioIn, audioOut, controls, eventIn, eventOut;
    std::vector<float> controlDefaults;
};

class Lv2Module;

class Lv2Instance : public FormatInstance
{
public:
    // Control ports are wired to this instance's own copy of the defaults, and atom ports to event
    // buffers, inputs first and then outputs. Both vectors are sized before connect_port, because
    // resizing afterwards would leave the plug-in holding dangling pointers. The state interface
    // stays null when the plug-in offers no extension_data or answers null.
    Lv2Instance (const LV2_Descriptor& d, LV2_Handle h, const PortLayout& p, UridMap& u)
        : descriptor (d), handle (h), ports (p), urids (u), controls (p.controlDefaults),
          stateKey (u.map ((std::string (d.URI) + ":StateString").c_str())),
          programKey (u.map ((std::string (d.URI) + ":Program").c_str()))
    {
        for (size_t i = 0; i < ports.controls.size(); ++i)
            descriptor.connect_port (handle, ports.controls[i], &controls[i]);
        events.resize (ports.eventIn.size() + ports.eventOut.size(), std::vector<uint64_t> (eventCapacity / sizeof (uint64_t)));
        for (size_t i = 0; i < events.size(); ++i)
            descriptor.connect_port (handle, i < ports.eventIn.size() ? ports.eventIn[i] : ports.eventOut[i - ports.eventIn.size()],
                                     events[i].data());
        if (descriptor.activate != nullptr)
            descriptor.activate (handle);
        state = descriptor.extension_data != nullptr
                    ? static_cast<const LV2_State_Interface*> (descriptor.extension_data (LV2_STATE__interface))
                    : nullptr;
    }

    ~Lv2Instance() override
    {
        if (descriptor.deactivate != nullptr)
            descriptor.deactivate (handle);
        descriptor.cleanup (handle);
    }

    // Frames are clamped to 0..512. Each output is prefilled with -7, so a channel the plug-in
    // never writes fails the compare. Only the first two audio ports in each direction are
    // connected, and they are reconnected on every call because the buffers are local.
    bool processPassesThrough (int frames) override
    {
        frames = std::clamp (frames, 0, maxBlock);
        std::vector<float> in[2], out[2];
        for (int c = 0; c < 2; ++c)
        {
            in[c].resize ((size_t) maxBlock);
            out[c].assign ((size_t) maxBlock, -7.0f);
            for (int i = 0; i < maxBlock; ++i)
                in[c][(size_t) i] = (float) ((i * 37 + c * 11) % 200 - 100) / 100.0f;
        }
        for (size_t c = 0; c < ports.audioIn.size() && c < 2; ++c)
            descriptor.connect_port (handle, ports.audioIn[c], in[c].data());
        for (size_t c = 0; c < ports.audioOut.size() && c < 2; ++c)
            descriptor.connect_port (handle, ports.audioOut[c], out[c].data());
        const auto sequence = urids.map (LV2_ATOM__Sequence), chunk = urids.map (LV2_ATOM__Chunk);
        // Before each run the buffers are reset. An input becomes an empty Sequence (its size
        // covers just the body header). An output becomes a Chunk whose size is the space the
        // plug-in may write: 8192 - 8 = 8184 bytes.
        for (size_t i = 0; i < events.size(); ++i)
        {
            auto* s = reinterpret_cast<LV2_Atom_Sequence*> (events[i].data());
            const bool input = i < ports.eventIn.size();
            s->atom.size = input ? (uint32_t) sizeof (LV2_Atom_Sequence_Body) : (uint32_t) (eventCapacity - sizeof (LV2_Atom));
            s->atom.type = input ? sequence : chunk;
            s->body.unit = s->body.pad = 0;
        }
        descriptor.run (handle, (uint32_t) frames);
        // Compares only the first frames samples of both channels, so a run of 0 frames always
        // passes.
        for (int c = 0; c < 2; ++c)
            if (std::memcmp (in[c].data(), out[c].data(), sizeof (float) * (size_t) frames) != 0)
                return false;
        return true;
    }

    // Returns no bytes when there is no state interface. The store callback keeps only the value
    // under the state key and reports success for every other key. A second store under that key
    // replaces the first.
    Bytes saveState() override
    {
        Bytes saved;
        if (state == nullptr)
            return saved;
        struct Store
        {
            Bytes* into;
            LV2_URID key;
        } target { &saved, stateKey };
        state->save (
            handle,
            [] (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t, uint32_t) -> LV2_State_Status
            {
                auto* s = static_cast<Store*> (h);
                if (key == s->key)
                    s->into->assign (static_cast<const uint8_t*> (value), static_cast<const uint8_t*> (value) + size);
                return LV2_STATE_SUCCESS;
            },
            &target, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
        return saved;
    }

    // Both calls go through retrieve: a state passes its text with program -1, and a program
    // passes no text.
    bool restoreState (const Bytes& text) override { return retrieve (&text, -1); }
    bool restoreProgram (int32_t program) override { return retrieve (nullptr, program); }

private:
    /** The host's answer to the plug-in's questions: the text under the state key (of type
        atom:String, its size as stored), or a program index under the program key. */
    bool retrieve (const Bytes* text, int32_t program)
    {
        if (state == nullptr)
            return false;
        struct Answer
        {
            const Bytes* text;
            int32_t program;
            LV2_URID stateKey, programKey, stringType, intType;
        } answer { text, program, stateKey, programKey, urids.map (LV2_ATOM__String), urids.map (LV2_ATOM__Int) };
        const auto status = state->restore (
            handle,
            [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
            {
                auto* a = static_cast<Answer*> (h);
                *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                // The program key is answered only when no text is given, and the state key only
                // when text is given. Every other key gets nullptr, which tells the plug-in the
                // value is not stored.
                if (key == a->programKey && a->text == nullptr)
                {
                    *size = sizeof (int32_t);
                    *type = a->intType;
                    return &a->program;
                }
                if (key == a->stateKey && a->text != nullptr)
                {
                    *size = a->text->size();
                    *type = a->stringType;
                    return a->text->data();
                }
                return nullptr;
            },
            &answer, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
        return status == LV2_STATE_SUCCESS;
    }

    // These references point into the Lv2Module and the loaded library, so the module must outlive
    // each of its instances.
    const LV2_Descriptor& descriptor;
    LV2_Handle handle;
    const PortLayout& ports;
    UridMap& urids;
    std::vector<float> controls;
    LV2_URID stateKey, programKey; // JUCE's keys: the plug-in's URI and ":StateString", ":Program"
    // One buffer per atom port, at eventCapacity bytes each.
    std::vector<std::vector<uint64_t>> events; // 8-byte aligned, as atoms must be
    const LV2_State_Interface* state = nullptr;
};

class Lv2Module : public FormatModule
{
public:
    // options ends with an all-zero entry and featureList with nullptr, which are the terminators
    // LV2 expects. Both point into this object's own members, so the module must stay in place
    // once instances exist.
    Lv2Module (LilvWorld* w, const LV2_Descriptor& d, PortLayout p, std::string b)
        : world (w), descriptor (d), ports (std::move (p)), bundle (std::move (b))
    {
        blockOption = maxBlock;
        options[0] = { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                       urids.map (LV2_ATOM__Int), &blockOption };
        options[1] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
        features[0] = { LV2_URID__map, &urids.feature };
        features[1] = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        features[2] = { LV2_OPTIONS__options, options };
        for (int i = 0; i < 3; ++i)
            featureList[i] = &features[i];
        featureList[3] = nullptr;
    }

    // Frees the lilv world that loadLv2 handed over.
    ~Lv2Module() override { lilv_world_free (world); }

    std::unique_ptr<FormatInstance> create() override
    {
        // Every instance gets the same rate, the same bundle path (ending in '/') and the same
        // features, including the one shared URID map.
        LV2_Handle handle = descriptor.instantiate (&descriptor, rate, bundle.c_str(), featureList);
        if (handle == nullptr)
            return nullptr;
        return std::make_unique<Lv2Instance> (descriptor, handle, ports, urids);
    }

private:
    LilvWorld* world;
    const LV2_Descriptor& descriptor;
    PortLayout ports;
    std::string bundle;
    UridMap urids;
    int32_t blockOption = 0;
    LV2_Options_Option options[2] {};
    LV2_Feature features[3] {};
    const LV2_Feature* featureList[4] {};
};
} // namespace

std::unique_ptr<FormatModule> loadLv2 (const std::string& bundleFolder, const std::string& uri, std::string& error)
{
    // An LV2 bundle path ends with a slash, hence the appended "/". Only this bundle is loaded
    // into the world.
    const auto bundle = std::filesystem::absolute (bundleFolder).string() + "/";
    LilvWorld* world = lilv_world_new();
    LilvNode* bundleNode = lilv_new_file_uri (world, nullptr, bundle.c_str());
    lilv_world_load_bundle (world, bundleNode);
    lilv_node_free (bundleNode);
    LilvNode* uriNode = lilv_new_uri (world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    lilv_node_free (uriNode);
    // Without a plugin of that URI the world is freed here; the module never takes ownership of
    // it.
    if (plugin == nullptr)
    {
        error = "no " + uri + " in " + bundle;
        lilv_world_free (world);
        return nullptr;
    }

    PortLayout ports;
    LilvNode* audio = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* atom = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* input = lilv_new_uri (world, LV2_CORE__InputPort);
    const uint32_t count = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (count, 0.0f);
    // A port with no default reads as NaN here and is given 0 below.
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
    for (uint32_t i = 0; i < count; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
        const bool isInput = lilv_port_is_a (plugin, port, input);
        // Any port that is neither audio nor atom is counted as a control port.
        if (lilv_port_is_a (plugin, port, audio))
            (isInput ? ports.audioIn : ports.audioOut).push_back (i);
        else if (lilv_port_is_a (plugin, port, atom))
            (isInput ? ports.eventIn : ports.eventOut).push_back (i);
        else
        {
            ports.controls.push_back (i);
            ports.controlDefaults.push_back (std::isnan (defaults[i]) ? 0.0f : defaults[i]);
        }
    }
    lilv_node_free (audio);
    lilv_node_free (atom);
    lilv_node_free (input);

    // The descriptor straight from the library, as a host that has found the plug-in calls it.
    const LilvNode* library = lilv_plugin_get_library_uri (plugin);
    char* path = lilv_file_uri_parse (lilv_node_as_uri (library), nullptr);
    // The library URI is turned into a file path and opened directly with dlopen, which keeps
    // lilv's own instantiation out of the calls.
    void* handle = path != nullptr ? dlopen (path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    lilv_free (path);
    auto* entry = handle != nullptr ? reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (dlsym (handle, "lv2_descriptor")) : nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    // Walks lv2_descriptor(0), (1) and so on until one matches the URI or the list ends. If the
    // list ends with no match, descriptor is left null.
    for (uint32_t i = 0; entry != nullptr && (descriptor = entry (i)) != nullptr; ++i)
        if (std::strcmp (descriptor->URI, uri.c_str()) == 0)
            break;
    if (descriptor == nullptr)
    {
        // When dlopen failed, dlerror explains why. When the library opened but gave no match, or
        // lacks the entry symbol, the message names the URI instead.
        error = handle == nullptr ? std::string (dlerror()) : "no descriptor for " + uri;
        lilv_world_free (world);
        return nullptr;
    }
    // The module takes ownership of the world from here on.
    return std::make_unique<Lv2Module> (world, *descriptor, std::move (ports), bundle);
}
} // namespace velk::robustness

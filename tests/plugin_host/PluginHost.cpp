#include "PluginHost.h"

#include <cstdio>
#include <filesystem>

namespace juce
{
// JUCE's own message loop step (juce_events): dispatches one pending message or event, and
// answers false at once when there is none.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace velk::pluginhost
{
Deliverable& deliverable()
{
    static Deliverable d;
    return d;
}

bool parseDeliverable (int argc, char** argv)
{
    auto& d = deliverable();
    for (int i = 1; i + 1 < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--format")
            d.format = argv[++i];
        else if (arg == "--plugin")
            d.plugin = argv[++i];
        else if (arg == "--lv2-path")
            d.lv2Path = argv[++i];
        else if (arg == "--product")
            d.productName = argv[++i];
    }
    if ((d.format != "VST3" && d.format != "LV2") || d.plugin.empty() || d.productName.empty()
        || (d.isLv2() && d.lv2Path.empty()))
    {
        std::fprintf (stderr, "usage: %s --format VST3 --plugin <bundle.vst3> --product <name>\n"
                              "       %s --format LV2 --plugin <URI> --lv2-path <folders> --product <name>\n",
                      argv[0], argv[0]);
        return false;
    }
    return true;
}

PluginHost::PluginHost()
{
    const auto& d = deliverable();
    juce::OwnedArray<juce::PluginDescription> found;
    juce::String identifier (d.plugin);

    if (d.isLv2())
    {
        auto format = std::make_unique<juce::LV2PluginFormat>();
        // JUCE's LV2 world reads LV2_PATH nowhere: the folders to search are handed to it.
        format->searchPathsForPlugins (juce::FileSearchPath (juce::String (d.lv2Path)), true);
        format->findAllTypesForFile (found, identifier);
        formats.addFormat (format.release());
    }
    else
    {
        // A bundle named with .. (a build folder's path) is given as JUCE names bundles.
        std::error_code ignored;
        const auto canonical = std::filesystem::weakly_canonical (d.plugin, ignored);
        if (! canonical.empty())
            identifier = canonical.string();
        auto format = std::make_unique<juce::VST3PluginFormat>();
        format->findAllTypesForFile (found, identifier);
        formats.addFormat (format.release());
    }

    if (found.isEmpty())
        error = juce::String (d.format) + " finds no plug-in in " + identifier;
    else if (found.size() > 1)
        error = juce::String (d.format) + " finds " + juce::String (found.size()) + " plug-ins in " + identifier;
    else
        plugin = *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::create (double sampleRate, int maximumBlockSize)
{
    if (! found())
        return nullptr;
    juce::String message;
    auto instance = formats.createPluginInstance (plugin, sampleRate, maximumBlockSize, message);
    if (instance == nullptr)
    {
        error = "cannot create an instance: " + message;
        return nullptr;
    }
    instance->enableAllBuses();
    instance->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    instance->prepareToPlay (sampleRate, maximumBlockSize);
    return instance;
}

PluginHost& pluginHost()
{
    static PluginHost host;
    return host;
}

juce::Array<juce::AudioProcessorParameter*> userParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter())
            result.add (parameter);
    return result;
}

juce::String hostParameterId (const juce::String& id)
{
    // An LV2 parameter is a property under the plug-in's URI; JUCE's host marks a property's
    // URI (as against a control port's symbol) with "des:".
    if (deliverable().isLv2())
        return "des:" + juce::String (deliverable().plugin) + ":" + id;
    // JUCE's VST3 wrapper numbers a parameter by its ID's hash, with the top bit clear.
    return juce::String ((int) ((uint32_t) id.hashCode() & 0x7fffffffu));
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id)
{
    const auto wanted = hostParameterId (id);
    for (auto* parameter : userParameters (instance))
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (withId->getParameterID() == wanted)
                return parameter;
    return nullptr;
}

void runMessageLoop (int milliseconds)
{
    // What MessageManager::runDispatchLoopUntil does, which JUCE offers only with modal loops
    // permitted; the plug-ins' JUCE, whose compiled modules this host shares, permits none.
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace velk::pluginhost

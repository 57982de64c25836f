#pragma once

// A host on JUCE's plug-in hosting, as VST3 and LV2 hosts load our deliverables: the one
// deliverable named on the command line, found through its format and made into instances.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace velk::pluginhost
{
/** What a test program checks: --format VST3 --plugin <bundle> or --format LV2 --plugin <URI>
    --lv2-path <folders>, and --product <name>. */
struct Deliverable
{
    std::string format, plugin, lv2Path, productName;

    bool isLv2() const { return format == "LV2"; }
};

Deliverable& deliverable();

/** Parses the arguments above; false (with a message) when one is missing. */
bool parseDeliverable (int argc, char** argv);

class PluginHost
{
public:
    /** Finds the deliverable through its format; check lastError(). Use on the message thread. */
    PluginHost();

    bool found() const { return error.isEmpty(); }
    const juce::String& lastError() const { return error; }
    const juce::PluginDescription& description() const { return plugin; }

    /** A new instance, prepared for the rate and largest block; nullptr (and lastError) when it
        cannot be made. */
    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0, int maximumBlockSize = 512);

private:
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription plugin;
    juce::String error;
};

/** The host made once for the program's run. */
PluginHost& pluginHost();

/** The instance's parameters by ID, the host's bypass parameter left out. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance&, const juce::String& id);

/** The parameters a host shows the user: every parameter but the bypass. */
juce::Array<juce::AudioProcessorParameter*> userParameters (juce::AudioPluginInstance&);

/** What a VST3 or an LV2 host stores as a parameter's ID, for our parameter ID: VST3 its
    number, LV2 the property's URI (which JUCE's host writes after "des:"). */
juce::String hostParameterId (const juce::String& id);

/** Runs the message loop for a while. */
void runMessageLoop (int milliseconds);
} // namespace velk::pluginhost

#pragma once

// The VST3 and LV2 entry points of one deliverable, called the way a host calls them and
// nothing more: for the sanitizer runs, which make and close instances on many threads and
// hand them any saved state. No JUCE on the host side, so a report names the plug-in's code.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velk::robustness
{
using Bytes = std::vector<uint8_t>;

/** One instance of either format: made, set up for 48 kHz stereo, active, until destroyed. */
class FormatInstance
{
public:
    virtual ~FormatInstance() = default;

    /** One block of stereo; answers whether it came back bit for bit. */
    virtual bool processPassesThrough (int frames) = 0;

    /** The saved state, as the host would store it (VST3: the component's stream; LV2: the
        text JUCE stores under its state key). */
    virtual Bytes saveState() = 0;

    /** Hands the state to the plug-in; false when the plug-in refused it. */
    virtual bool restoreState (const Bytes& state) = 0;

    /** LV2 only: a program index a preset names instead of a state; false elsewhere. */
    virtual bool restoreProgram (int32_t) { return false; }
};

/** A loaded deliverable; loading is not thread-safe, making instances is the host's part
    under test and may happen on any thread. */
class FormatModule
{
public:
    virtual ~FormatModule() = default;

    /** nullptr when the plug-in refuses. */
    virtual std::unique_ptr<FormatInstance> create() = 0;
};

/** The VST3 module's shared object (inside its bundle's Contents/x86_64-linux), or nullptr
    with a message in error. */
std::unique_ptr<FormatModule> loadVst3 (const std::string& sharedObject, std::string& error);

/** The LV2 plug-in of that URI in its bundle folder, or nullptr with a message in error. */
std::unique_ptr<FormatModule> loadLv2 (const std::string& bundle, const std::string& uri, std::string& error);
} // namespace velk::robustness

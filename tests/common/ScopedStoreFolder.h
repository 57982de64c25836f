#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace velk::test
{
/** Gives the stored defaults a fresh folder of their own for as long as it lives: the folder
    becomes XDG_CONFIG_HOME, and at the end the previous value comes back and the folder
    goes. Its name is unique across processes, as test programs run side by side. */
class ScopedStoreFolder
{
public:
    explicit ScopedStoreFolder (const juce::String& namePrefix)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (namePrefix + juce::Uuid().toString()))
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previousConfigHome = std::string (old);

        created = folder.createDirectory().wasOk();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedStoreFolder()
    {
        if (previousConfigHome)
            ::setenv ("XDG_CONFIG_HOME", previousConfigHome->c_str(), 1);
        else
            ::unsetenv ("XDG_CONFIG_HOME");

        folder.deleteRecursively();
    }

    bool wasCreated() const noexcept { return created; }

    const juce::File folder;

private:
    std::optional<std::string> previousConfigHome;
    bool created = false;

    ScopedStoreFolder (const ScopedStoreFolder&) = delete;
    ScopedStoreFolder& operator= (const ScopedStoreFolder&) = delete;
};
} // namespace velk::test

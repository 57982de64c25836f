#pragma once

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

#include <cstdlib>
#include <optional>
#include <string>

namespace velk::test
{
#if JUCE_WINDOWS
/** Gives the stored defaults an empty registry key of their own for as long as it lives
    (HKEY_CURRENT_USER\Software\Velk-sonic is emptied at the start and at the end; each
    Windows test program runs in a Wine prefix of its own). */
class ScopedStoreFolder
{
public:
    explicit ScopedStoreFolder (const juce::String& namePrefix)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (namePrefix + juce::Uuid().toString()))
    {
        clear();
        created = folder.createDirectory().wasOk();
    }

    ~ScopedStoreFolder()
    {
        clear();
        folder.deleteRecursively();
    }

    bool wasCreated() const noexcept { return created; }

    /** A folder of the test's own, which the store (the registry here) does not use. */
    const juce::File folder;

private:
    static void clear() { RegDeleteTreeW (HKEY_CURRENT_USER, L"Software\\Velk-sonic"); }

    bool created = false;

    ScopedStoreFolder (const ScopedStoreFolder&) = delete;
    ScopedStoreFolder& operator= (const ScopedStoreFolder&) = delete;
};
#else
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
#endif
} // namespace velk::test

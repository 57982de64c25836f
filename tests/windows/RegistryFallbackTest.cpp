// The stereo VU meter's stored set-up in the registry, as Windows keeps it: values that
// `wine reg add` wrote before the process started (see CMakeLists.txt) are read through the
// fallback rules, and what the instance loaded is written back when it closes.

#include "PluginArguments.h"
#include "VstPluginHost.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using namespace velk::testhost;

namespace
{
std::string storedValue (const wchar_t* name)
{
    wchar_t data[256] = {};
    DWORD size = sizeof (data) - sizeof (wchar_t);
    if (RegGetValueW (HKEY_CURRENT_USER, L"Software\\Velk-sonic\\VELKORVID", name, RRF_RT_REG_SZ, nullptr, data, &size)
        != ERROR_SUCCESS)
        return "<missing>";
    std::string text;
    for (const wchar_t* c = data; *c != 0; ++c)
        text += (char) *c;
    return text;
}

TEST (RegistryStore, BadValuesTakeTheirFallbacksAndTheLoadedSetUpIsWrittenBack)
{
    // As written before the start: out of range both ways, beyond the float range, and good.
    ASSERT_EQ (storedValue (L"vuReference"), "2");
    ASSERT_EQ (storedValue (L"vuIntegration"), "-1");
    ASSERT_EQ (storedValue (L"vuOver"), "1e999");
    ASSERT_EQ (storedValue (L"vuBacklit"), "0.25");

    VstPlugin plugin (pluginArguments().pluginPath);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.lastError();
    ASSERT_NE (plugin.create(), nullptr);
    plugin.start (48000.0, 256);
    plugin.stop();
    plugin.close();

    EXPECT_EQ (storedValue (L"vuReference"), "0.5");
    EXPECT_EQ (storedValue (L"vuIntegration"), "0.5");
    EXPECT_EQ (storedValue (L"vuOver"), "0.222000003");
    EXPECT_EQ (storedValue (L"vuBacklit"), "0.25");
    // A value that was missing is written with its default.
    EXPECT_EQ (storedValue (L"vuOverRef"), "1");
}
} // namespace

int main (int argc, char** argv)
{
    return runHostTests (argc, argv);
}

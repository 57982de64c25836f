#pragma once

// The stored defaults as files, where the plug-ins keep them on this platform: one file per
// value under $XDG_CONFIG_HOME/Velk-sonic/<folder>/. ctest gives every test program a
// configuration folder of its own.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velk::testhost
{
class StoredDefaultFiles
{
public:
    explicit StoredDefaultFiles (const std::string& folder)
    {
        const char* root = std::getenv ("XDG_CONFIG_HOME");
        if (root != nullptr && root[0] == '/')
            path = std::filesystem::path (root) / "Velk-sonic" / folder;
    }

    /** False without an XDG_CONFIG_HOME of the test's own. */
    bool isUsable() const { return ! path.empty(); }

    void write (const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories (path);
        std::ofstream (path / name, std::ios::binary | std::ios::trunc) << text;
    }

    /** The file's text, or "<missing>". */
    std::string read (const std::string& name) const
    {
        std::ifstream in (path / name, std::ios::binary);
        if (! in)
            return "<missing>";
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

private:
    std::filesystem::path path;
};
} // namespace velk::testhost

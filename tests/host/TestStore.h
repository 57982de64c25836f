/*
 * Gives each test an empty per-user store of set-up values that it can write and read from outside
 * the plug-ins, under a product key, with one registry value or one file per name. On Windows the
 * store is the key Software\Velk-sonic under the current user, and the whole key is deleted when a
 * TestStore is made and again when it goes. Elsewhere the store is a fresh folder that mkdtemp
 * makes under /tmp, with XDG_CONFIG_HOME pointed at it, and that folder is removed with its
 * contents on destruction. A value that was never stored reads back as "<missing>".
 */
#pragma once

// The per-user store of set-up values as a host test sees it from outside the plug-ins: on
// Linux one file per value under a fresh XDG_CONFIG_HOME of the test's own, on Windows the
// registry under HKEY_CURRENT_USER\Software\Velk-sonic (each Windows test runs in a Wine
// prefix of its own, and the key is emptied first).

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
 #include <windows.h>
#else
 #include <cstdlib>
 #include <filesystem>
 #include <fstream>
 #include <sstream>
 #include <sys/stat.h>
#endif

namespace velk::testhost
{
class TestStore
{
public:
#ifdef _WIN32
    // Deleting the whole tree first keeps values left by an earlier run from being read as stored;
    // the result is not checked, so a key that does not exist yet is fine.
    TestStore() { RegDeleteTreeW (HKEY_CURRENT_USER, L"Software\\Velk-sonic"); }
    ~TestStore() { RegDeleteTreeW (HKEY_CURRENT_USER, L"Software\\Velk-sonic"); }

    void store (const std::string& key, const std::string& name, const std::string& text) const
    {
        HKEY handle = nullptr;
        // On failure, ASSERT_EQ returns from this void method, so nothing is written when the key
        // cannot be created or opened.
        ASSERT_EQ (RegCreateKeyExW (HKEY_CURRENT_USER, keyPath (key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr),
                   ERROR_SUCCESS);
        const auto data = wide (text);
        // The size is in bytes and counts the terminating null: "0.5" is 4 wide characters, so 8
        // bytes.
        RegSetValueExW (handle, wide (name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*> (data.c_str()),
                        (DWORD) ((data.size() + 1) * sizeof (wchar_t)));
        RegCloseKey (handle);
    }

    std::string stored (const std::string& key, const std::string& name) const
    {
        wchar_t data[1024] = {};
        // One character is held back, so the zeroed last character always ends the text.
        DWORD size = sizeof (data) - sizeof (wchar_t);
        if (RegGetValueW (HKEY_CURRENT_USER, keyPath (key).c_str(), wide (name).c_str(), RRF_RT_REG_SZ, nullptr, data, &size)
            != ERROR_SUCCESS)
            return "<missing>";
        std::string text;
        // A wide character outside ASCII comes back as '?'.
        for (const wchar_t* c = data; *c != 0; ++c)
            text += *c < 0x80 ? (char) *c : '?';
        return text;
    }

    bool hasKey (const std::string& key) const
    {
        HKEY handle = nullptr;
        if (RegOpenKeyExW (HKEY_CURRENT_USER, keyPath (key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
            return false;
        RegCloseKey (handle);
        return true;
    }

private:
    static std::wstring wide (const std::string& text) { return { text.begin(), text.end() }; }
    static std::wstring keyPath (const std::string& key) { return L"Software\\Velk-sonic\\" + wide (key); }
#else
    TestStore()
    {
        // mkdtemp replaces the six X's in place, so the pattern must be a writable array; on
        // failure root stays empty and EXPECT_FALSE records it.
        char pattern[] = "/tmp/velk_test_store_XXXXXX";
        if (::mkdtemp (pattern) != nullptr)
            root = pattern;
        EXPECT_FALSE (root.empty());
        ::setenv ("XDG_CONFIG_HOME", root.c_str(), 1);
    }

    ~TestStore()
    {
        std::error_code ignored;
        // The empty check keeps a failed mkdtemp from removing anything; errors go into ignored,
        // so this overload does not throw.
        if (! root.empty())
            std::filesystem::remove_all (root, ignored);
    }

    // The folders are made one level at a time; each mkdir simply fails when its folder already
    // exists.
    void store (const std::string& key, const std::string& name, const std::string& text) const
    {
        ::mkdir ((root + "/Velk-sonic").c_str(), 0700);
        ::mkdir ((root + "/Velk-sonic/" + key).c_str(), 0700);
        std::ofstream (valueFile (key, name)) << text;
    }

    std::string stored (const std::string& key, const std::string& name) const
    {
        std::ifstream in (valueFile (key, name));
        if (! in)
            return "<missing>";
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // True when anything exists at the product's path, whether or not it holds a value.
    bool hasKey (const std::string& key) const
    {
        struct stat info {};
        return ::stat ((root + "/Velk-sonic/" + key).c_str(), &info) == 0;
    }

private:
    std::string valueFile (const std::string& key, const std::string& name) const
    {
        return root + "/Velk-sonic/" + key + "/" + name;
    }

    std::string root;
#endif
};
} // namespace velk::testhost

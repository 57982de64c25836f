#pragma once

// A stored-defaults folder of a test's own: XDG_CONFIG_HOME points at a fresh temporary
// folder for the test's run and the folder goes with it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace velk::testhost
{
class StoredDefaultsFolder : public ::testing::Test
{
protected:
    /** product: the folder the plug-in keeps its values in, under Velk-sonic/. */
    explicit StoredDefaultsFolder (std::string product) : productFolder (std::move (product)) {}

    void SetUp() override
    {
        std::string pattern = "/tmp/velk_" + productFolder + "_XXXXXX";
        ASSERT_NE (::mkdtemp (pattern.data()), nullptr);
        root = pattern;
        ::setenv ("XDG_CONFIG_HOME", root.c_str(), 1);
    }

    void TearDown() override
    {
        const std::string command = "rm -rf '" + root + "'";
        EXPECT_EQ (std::system (command.c_str()), 0);
    }

    std::string valueFile (const std::string& name) const { return root + "/Velk-sonic/" + productFolder + "/" + name; }

    void store (const std::string& name, const std::string& text) const
    {
        ::mkdir ((root + "/Velk-sonic").c_str(), 0700);
        ::mkdir ((root + "/Velk-sonic/" + productFolder).c_str(), 0700);
        std::ofstream (valueFile (name)) << text;
    }

    /** The stored text of a value, or "<missing>". */
    std::string stored (const std::string& name) const
    {
        std::ifstream in (valueFile (name));
        if (! in)
            return "<missing>";
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string root;

private:
    std::string productFolder;
};
} // namespace velk::testhost

#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace velk::testhost
{
/** Which plug-in a host test program checks: --plugin <file.so> --product <name>. */
struct PluginArguments
{
    std::string pluginPath, productName;
};

inline PluginArguments& pluginArguments()
{
    static PluginArguments arguments;
    return arguments;
}

/** gtest's main for the host test programs. */
inline int runHostTests (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    auto& arguments = pluginArguments();
    for (int i = 1; i + 1 < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--plugin")
            arguments.pluginPath = argv[++i];
        else if (arg == "--product")
            arguments.productName = argv[++i];
    }
    if (arguments.pluginPath.empty() || arguments.productName.empty())
    {
        std::fprintf (stderr, "usage: %s --plugin <file.so> --product <name>\n", argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}
} // namespace velk::testhost

// All four deliverables loaded into one process through our own host: each answers as itself,
// passes audio through, keeps its own process-wide set-up values, and only the stereo meters
// write the stored defaults.

#include "TestStore.h"
#include "VstPluginHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

using namespace velk::testhost;

namespace
{
std::string orvidPath, orvidMPath, tarnelPath, tarnelMPath;

class FourPlugins : public ::testing::Test
{
protected:
    void store (const std::string& key, const std::string& name, const std::string& text) const
    {
        testStore.store (key, name, text);
    }

    std::string stored (const std::string& key, const std::string& name) const { return testStore.stored (key, name); }

    static void feed (VstPlugin& plugin)
    {
        std::vector<std::vector<float>> in (2, std::vector<float> (256)), out (2, std::vector<float> (256));
        for (int i = 0; i < 256; ++i)
        {
            in[0][(size_t) i] = 0.25f * (float) ((i % 7) - 3);
            in[1][(size_t) i] = -0.125f * (float) ((i % 5) - 2);
        }
        plugin.processReplacing (in, out);
        EXPECT_EQ (out, in);
    }

    TestStore testStore;
};

TEST_F (FourPlugins, EachKeepsItsOwnValuesAndOnlyTheStereoMetersWrite)
{
    struct Product
    {
        const std::string* path;
        const char* name;
        int numParams;
    };
    const Product products[] = { { &orvidPath, "Velk Orvid", 2 }, { &tarnelPath, "Velk Tarnel", 2 },
                                 { &orvidMPath, "Velk OrvidM", 1 }, { &tarnelMPath, "Velk TarnelM", 1 } };

    std::vector<std::unique_ptr<VstPlugin>> plugins;
    std::set<int> ids;

    // The stereo meters load the (empty) store first, each into its own values.
    for (const auto& p : products)
    {
        if (std::string (p.name) == "Velk OrvidM")
        {
            // Stereo meters elsewhere stored new references; the mono meters read them.
            store ("VELKORVID", "vuReference", "1");
            store ("VELKTARNEL", "tarnelReference", "1");
        }

        plugins.push_back (std::make_unique<VstPlugin> (*p.path));
        auto& plugin = *plugins.back();
        ASSERT_TRUE (plugin.isLoaded()) << plugin.lastError();
        auto* effect = plugin.create();
        ASSERT_NE (effect, nullptr) << p.name;
        plugin.start (48000.0, 256);
        EXPECT_EQ (plugin.dispatchString (Vst2::effGetEffectName), p.name);
        EXPECT_EQ (effect->numParams, p.numParams) << p.name;
        ids.insert (effect->uniqueID);
    }
    EXPECT_EQ (ids.size(), 4u);

    for (auto& plugin : plugins)
        feed (*plugin);

    // Each deliverable's parameters are its own.
    auto* orvidM = plugins[2]->effect();
    auto* tarnelM = plugins[3]->effect();
    orvidM->setParameter (orvidM, 0, 1.0f);
    tarnelM->setParameter (tarnelM, 0, 0.5f);
    EXPECT_EQ (plugins[2]->dispatchString (Vst2::effGetParamDisplay, 0), "On");
    EXPECT_EQ (plugins[3]->dispatchString (Vst2::effGetParamDisplay, 0), "Infinity");
    EXPECT_EQ (plugins[1]->dispatchString (Vst2::effGetParamDisplay, 0), "Off");

    // The mono meters write nothing, however long they run and when they go.
    for (int i : { 3, 2 })
    {
        plugins[(size_t) i]->stop();
        plugins[(size_t) i]->close();
    }
    EXPECT_EQ (stored ("VELKORVID", "vuReference"), "1");
    EXPECT_EQ (stored ("VELKTARNEL", "tarnelReference"), "1");
    EXPECT_EQ (stored ("VELKTARNEL", "tarnelHold"), "<missing>");
    EXPECT_FALSE (testStore.hasKey ("VELKORVIDM"));
    EXPECT_FALSE (testStore.hasKey ("VELKTARNELM"));

    // The stereo meters write their own values back: the references they loaded, not the
    // ones the mono meters read.
    for (int i : { 1, 0 })
    {
        plugins[(size_t) i]->stop();
        plugins[(size_t) i]->close();
    }
    EXPECT_EQ (stored ("VELKORVID", "vuReference"), "0.5");
    EXPECT_EQ (stored ("VELKTARNEL", "tarnelReference"), "0.5");
    EXPECT_EQ (stored ("VELKTARNEL", "tarnelOver"), "0.222000003");
    EXPECT_EQ (stored ("VELKTARNEL", "tarnelMS"), "0.5");
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--orvid")
            orvidPath = argv[++i];
        else if (arg == "--orvidm")
            orvidMPath = argv[++i];
        else if (arg == "--tarnel")
            tarnelPath = argv[++i];
        else if (arg == "--tarnelm")
            tarnelMPath = argv[++i];
    }
    if (orvidPath.empty() || orvidMPath.empty() || tarnelPath.empty() || tarnelMPath.empty())
    {
        std::fprintf (stderr, "usage: %s --orvid <so> --orvidm <so> --tarnel <so> --tarnelm <so>\n", argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}

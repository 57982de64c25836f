// The stereo and the mono VU meter loaded side by side in one process: each keeps its own
// process-wide set-up values, and only the stereo meter writes the stored defaults.

#include "StoredDefaultsFolder.h"
#include "VstPluginHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace velk::testhost;

namespace
{
std::string stereoPath, monoPath;

class TwoPlugins : public StoredDefaultsFolder
{
protected:
    TwoPlugins() : StoredDefaultsFolder ("VELKORVID") {}

    static void feed (VstPlugin& plugin)
    {
        std::vector<std::vector<float>> in (2, std::vector<float> (256, 0.25f)), out (2, std::vector<float> (256));
        plugin.processReplacing (in, out);
        EXPECT_EQ (out, in);
    }
};

TEST_F (TwoPlugins, KeepSeparateSetUpValues)
{
    VstPlugin stereo (stereoPath), mono (monoPath);
    ASSERT_TRUE (stereo.isLoaded()) << stereo.lastError();
    ASSERT_TRUE (mono.isLoaded()) << mono.lastError();

    // The stereo meter loads the (empty) store once, into its own values.
    auto* stereoEffect = stereo.create();
    ASSERT_NE (stereoEffect, nullptr);
    stereo.start (48000.0, 256);

    // Another stereo meter elsewhere stored a new reference; the mono meter reads it.
    store ("vuReference", "1");
    auto* monoEffect = mono.create();
    ASSERT_NE (monoEffect, nullptr);
    mono.start (48000.0, 256);

    EXPECT_EQ (stereo.dispatchString (Vst2::effGetEffectName), "Velk Orvid");
    EXPECT_EQ (mono.dispatchString (Vst2::effGetEffectName), "Velk OrvidM");
    EXPECT_NE (stereoEffect->uniqueID, monoEffect->uniqueID);
    EXPECT_EQ (stereoEffect->numParams, 2);
    EXPECT_EQ (monoEffect->numParams, 1);
    feed (stereo);
    feed (mono);

    // The mono meter writes nothing, however long it runs and when it goes.
    mono.stop();
    mono.close();
    EXPECT_EQ (stored ("vuReference"), "1");
    EXPECT_EQ (stored ("vuType"), "<missing>");

    // The stereo meter writes its own values back: the reference it loaded, not the one the
    // mono meter read.
    stereo.stop();
    stereo.close();
    EXPECT_EQ (stored ("vuReference"), "0.5");
    EXPECT_EQ (stored ("vuOver"), "0.222000003");

    // A new mono instance in the same process reads what the stereo meter stored.
    VstPlugin monoAgain (monoPath);
    store ("vuReference", "0.25");
    ASSERT_NE (monoAgain.create(), nullptr);
    monoAgain.start (44100.0, 256);
    feed (monoAgain);
    monoAgain.stop();
    monoAgain.close();
    EXPECT_EQ (stored ("vuReference"), "0.25");
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--stereo")
            stereoPath = argv[++i];
        else if (arg == "--mono")
            monoPath = argv[++i];
    }
    if (stereoPath.empty() || monoPath.empty())
    {
        std::fprintf (stderr, "usage: %s --stereo <file.so> --mono <file.so>\n", argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}

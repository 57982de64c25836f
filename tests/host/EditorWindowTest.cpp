// A plug-in editor in a real X window, opened, fed and clicked the way a host does it.

#include "EditorScreenshots.h"
#include "PluginArguments.h"

#include <VelkArt.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace velk::testhost;

namespace
{
const std::string& pluginPath = pluginArguments().pluginPath;
const std::string& productName = pluginArguments().productName;

// Where things are on the stereo VU editor.
constexpr double leftPivotX = 12 + 128.5, rightPivotX = 277 + 128.5, pivotY = 16 + 155.5;
constexpr int meterBottom = 16 + 116;
constexpr double restDegrees = 136.5;
constexpr int flipX = 270, flipY = 155;
constexpr int backgroundX = 300, backgroundY = 20;
constexpr Area frontBadge { 222, 140, 100, 27 };   // the name plate in the flip zone
constexpr Area frontHeader { 100, 0, 340, 12 };   // channel names above the windows
constexpr Area backTitle { 290, 20, 110, 55 };    // the set-up plate
constexpr Area referenceLabel { 14, 73, 62, 14 };
constexpr Area integrationLabel { 100, 72, 52, 14 };
constexpr Area holdLabel { 59, 147, 52, 14 };
constexpr Area versionText { 290, 84, 110, 14 };

TEST (EditorWindow, NeedlesFollowATonePanelsTurnByClicks)
{
    ASSERT_EQ (productName, "Velk Orvid") << "this test knows the stereo VU editor's layout";

    const auto frontArt = decode (VelkArt::frontLrImage_png, VelkArt::frontLrImage_pngSize);
    const auto backArt = decode (VelkArt::backPanelImage_png, VelkArt::backPanelImage_pngSize);
    ASSERT_EQ (frontArt.width, 540);
    ASSERT_EQ (backArt.width, 540);

    VstPlugin plugin (pluginPath);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.lastError();
    auto* effect = plugin.create();
    ASSERT_NE (effect, nullptr);
    ASSERT_TRUE (effect->flags & Vst2::effFlagsHasEditor);
    plugin.start (sampleRate, blockSize);

    {
        EditorWindow window (plugin);
        ASSERT_TRUE (window.isOpen()) << window.lastError();
        ASSERT_EQ (window.width(), 540);
        ASSERT_EQ (window.height(), 167);

        // Silence: the needles rest at the left end of the scale.
        ToneFeeder silence (plugin, 0.0f, 0.0f);
        window.pump (800, std::ref (silence));
        const auto rest = window.capture();
        save (rest, "1_front_at_rest");
        EXPECT_GT (shareMatching (rest, frontArt, frontBadge), 0.99);
        EXPECT_GT (shareMatching (rest, frontArt, frontHeader), 0.99);

        // A tone, louder on the left: both needles swing up the scale, the left one further.
        ToneFeeder tone (plugin, 0.25f, 0.08f);
        window.pump (2000, std::ref (tone));
        const auto playing = window.capture();
        save (playing, "2_front_playing");

        const double left = needleAngle (playing, rest, leftPivotX, pivotY, meterBottom);
        const double right = needleAngle (playing, rest, rightPivotX, pivotY, meterBottom);
        EXPECT_LT (left, restDegrees - 20.0) << "left needle at " << left << " degrees";
        EXPECT_LT (right, restDegrees - 10.0) << "right needle at " << right << " degrees";
        EXPECT_LT (left, right - 5.0) << "left " << left << ", right " << right;
        // The rest position is clear now.
        EXPECT_NEAR (needleAngle (rest, playing, leftPivotX, pivotY, meterBottom), restDegrees, 2.0);

        // A click in the bare zone between the switches turns the meter around.
        window.click (flipX, flipY);
        window.pump (400, std::ref (tone));
        const auto back = window.capture();
        save (back, "3_back_panel");
        EXPECT_GT (shareMatching (back, backArt, backTitle), 0.99);
        EXPECT_LT (shareMatching (back, frontArt, frontHeader), 0.5);
        for (const auto& [what, area] : { std::pair { "reference label", referenceLabel },
                                          std::pair { "integration label", integrationLabel },
                                          std::pair { "hold label", holdLabel },
                                          std::pair { "version", versionText } })
            EXPECT_GT (lightPixelsOverArtwork (back, backArt, area), 8) << what;

        // A click on the back panel's background turns it back; the needles still move.
        window.click (backgroundX, backgroundY);
        window.pump (400, std::ref (tone));
        const auto frontAgain = window.capture();
        save (frontAgain, "4_front_again");
        EXPECT_GT (shareMatching (frontAgain, frontArt, frontBadge), 0.99);
        EXPECT_GT (shareMatching (frontAgain, frontArt, frontHeader), 0.99);
        EXPECT_NEAR (needleAngle (frontAgain, rest, leftPivotX, pivotY, meterBottom), left, 3.0);
    }

    plugin.stop();
    plugin.close();
}
} // namespace

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}

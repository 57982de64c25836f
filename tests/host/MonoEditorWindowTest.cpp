// The mono VU editor in a real X window, opened, fed and clicked the way a host does it.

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

// Where things are on the mono VU editor.
constexpr double pivotX = 12 + 128.5, pivotY = 16 + 155.5;
constexpr int meterBottom = 16 + 116;
constexpr double restDegrees = 136.5;
constexpr int flipX = 60, flipY = 155;
constexpr int backX = 137, backY = 60;
constexpr int holdOnX = 167 + 75, holdY = 142 + 12; // the switch's right-hand key
constexpr Area frontBadge { 5, 142, 118, 25 };      // the name plate in the flip zone
constexpr Area frontHeader { 100, 0, 74, 12 };      // the label above the window
constexpr Area backTitle { 60, 20, 154, 50 };
constexpr Area versionText { 84, 84, 110, 14 };

// Red pixels of a hold needle that the reference does not have.
int newRedPixels (const RgbImage& shot, const RgbImage& reference)
{
    int count = 0;
    for (int y = 16; y < meterBottom; ++y)
        for (int x = 12; x < 262; ++x)
        {
            const auto p = shot.pixel (x, y);
            const int r = (int) (p >> 16), g = (int) ((p >> 8) & 0xff), b = (int) (p & 0xff);
            if (p != reference.pixel (x, y) && r > 150 && g < 90 && b < 90)
                ++count;
        }
    return count;
}

TEST (MonoEditorWindow, NeedleFollowsATonePanelsTurnByClicks)
{
    ASSERT_EQ (productName, "Velk OrvidM") << "this test knows the mono VU editor's layout";

    const auto frontArt = decode (VelkArt::monoFrontImage_png, VelkArt::monoFrontImage_pngSize);
    const auto backArt = decode (VelkArt::monoBackImage_png, VelkArt::monoBackImage_pngSize);
    ASSERT_EQ (frontArt.width, 274);
    ASSERT_EQ (backArt.width, 274);

    VstPlugin plugin (pluginPath);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.lastError();
    auto* effect = plugin.create();
    ASSERT_NE (effect, nullptr);
    ASSERT_TRUE (effect->flags & Vst2::effFlagsHasEditor);
    plugin.start (sampleRate, blockSize);

    {
        EditorWindow window (plugin);
        ASSERT_TRUE (window.isOpen()) << window.lastError();
        ASSERT_EQ (window.width(), 274);
        ASSERT_EQ (window.height(), 167);

        ToneFeeder silence (plugin, 0.0f, 0.0f);
        window.pump (800, std::ref (silence));
        const auto rest = window.capture();
        save (rest, "mono_1_front_at_rest");
        EXPECT_GT (shareMatching (rest, frontArt, frontBadge), 0.99);
        EXPECT_GT (shareMatching (rest, frontArt, frontHeader), 0.99);

        // A tone on the first channel only: the needle swings up the scale.
        ToneFeeder tone (plugin, 0.3f, 0.0f);
        window.pump (2000, std::ref (tone));
        const auto playing = window.capture();
        save (playing, "mono_2_front_playing");
        const double angle = needleAngle (playing, rest, pivotX, pivotY, meterBottom);
        EXPECT_LT (angle, restDegrees - 15.0) << "needle at " << angle << " degrees";
        EXPECT_NEAR (needleAngle (rest, playing, pivotX, pivotY, meterBottom), restDegrees, 2.0);
        EXPECT_EQ (newRedPixels (playing, rest), 0) << "hold needle shown while Off";

        // The hold switch's On key: the host hears of it, and the hold needle shows.
        window.click (holdOnX, holdY);
        window.pump (400, std::ref (tone));
        EXPECT_EQ (effect->getParameter (effect, 0), 1.0f);
        EXPECT_EQ (plugin.dispatchString (Vst2::effGetParamDisplay, 0), "On");
        const auto holding = window.capture();
        save (holding, "mono_3_front_hold_on");
        EXPECT_GT (newRedPixels (holding, rest), 10);

        // The lower-left zone turns the meter around.
        window.click (flipX, flipY);
        window.pump (400, std::ref (tone));
        const auto back = window.capture();
        save (back, "mono_4_back_panel");
        EXPECT_GT (shareMatching (back, backArt, backTitle), 0.99);
        EXPECT_LT (shareMatching (back, frontArt, frontBadge), 0.5);
        EXPECT_GT (lightPixelsOverArtwork (back, backArt, versionText), 8);

        // A click anywhere on the back turns it to the front; the needle still moves.
        window.click (backX, backY);
        window.pump (400, std::ref (tone));
        const auto frontAgain = window.capture();
        save (frontAgain, "mono_5_front_again");
        EXPECT_GT (shareMatching (frontAgain, frontArt, frontBadge), 0.99);
        EXPECT_NEAR (needleAngle (frontAgain, rest, pivotX, pivotY, meterBottom), angle, 3.0);
    }

    plugin.stop();
    plugin.close();
}
} // namespace

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}

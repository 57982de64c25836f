// The mono PPM editor in a real X window, opened, fed and clicked the way a host does it.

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

// Where things are on the mono PPM editor.
constexpr double pivotX = 12 + 126.0, pivotY = 16 + 149.8;
constexpr int meterBottom = 16 + 115;
constexpr double restDegrees = 150.0; // the bottom of the scale
constexpr int flipX = 60, flipY = 155;
constexpr int backX = 137, backY = 60;
constexpr int holdOnX = 167 + 75, holdY = 142 + 12; // the switch's right-hand key
constexpr Area frontBadge { 5, 142, 118, 25 };      // the name plate in the flip zone
constexpr Area frontHeader { 100, 0, 74, 12 };      // the label above the window
constexpr Area backTitle { 60, 20, 154, 50 };
constexpr Area versionText { 82, 84, 110, 14 };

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

int differingMeterPixels (const RgbImage& a, const RgbImage& b)
{
    int count = 0;
    for (int y = 16; y < meterBottom; ++y)
        for (int x = 12; x < 262; ++x)
            count += a.pixel (x, y) != b.pixel (x, y) ? 1 : 0;
    return count;
}

TEST (MonoPpmEditorWindow, NeedleFollowsTheFirstChannelPanelsTurnByClicks)
{
    ASSERT_EQ (productName, "Velk TarnelM") << "this test knows the mono PPM editor's layout";

    const auto frontArt = decode (VelkArt::monoPpmFrontImage_png, VelkArt::monoPpmFrontImage_pngSize);
    const auto backArt = decode (VelkArt::monoPpmBackImage_png, VelkArt::monoPpmBackImage_pngSize);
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
        save (rest, "mono_ppm_1_front_at_rest");
        EXPECT_GT (shareMatching (rest, frontArt, frontBadge), 0.99);
        EXPECT_GT (shareMatching (rest, frontArt, frontHeader), 0.99);

        // A tone on the second channel alone is not metered.
        ToneFeeder secondOnly (plugin, 0.0f, 0.5f);
        window.pump (1000, std::ref (secondOnly));
        const auto secondChannel = window.capture();
        save (secondChannel, "mono_ppm_2_second_channel_only");
        EXPECT_EQ (differingMeterPixels (secondChannel, rest), 0);

        // A tone on the first channel: the needle swings up the scale.
        ToneFeeder tone (plugin, 0.3f, 0.0f);
        window.pump (2000, std::ref (tone));
        const auto playing = window.capture();
        save (playing, "mono_ppm_3_front_playing");
        // The light needle on the dark face: where each capture lost what the other has.
        const double angle = needleAngle (rest, playing, pivotX, pivotY, meterBottom);
        EXPECT_LT (angle, restDegrees - 15.0) << "needle at " << angle << " degrees";
        EXPECT_NEAR (needleAngle (playing, rest, pivotX, pivotY, meterBottom), restDegrees, 3.0);
        EXPECT_EQ (newRedPixels (playing, rest), 0) << "hold needle shown while Off";

        // The hold switch's On key: the host hears of it, and the hold needle shows.
        window.click (holdOnX, holdY);
        window.pump (400, std::ref (tone));
        EXPECT_EQ (effect->getParameter (effect, 0), 1.0f);
        EXPECT_EQ (plugin.dispatchString (Vst2::effGetParamDisplay, 0), "On");
        const auto holding = window.capture();
        save (holding, "mono_ppm_4_front_hold_on");
        EXPECT_GT (newRedPixels (holding, rest), 10);

        // The lower-left zone turns the meter around.
        window.click (flipX, flipY);
        window.pump (400, std::ref (tone));
        const auto back = window.capture();
        save (back, "mono_ppm_5_back_panel");
        EXPECT_GT (shareMatching (back, backArt, backTitle), 0.99);
        EXPECT_LT (shareMatching (back, frontArt, frontBadge), 0.5);
        EXPECT_GT (lightPixelsOverArtwork (back, backArt, versionText), 8);

        // A click anywhere on the back turns it to the front; the needle still moves.
        window.click (backX, backY);
        window.pump (400, std::ref (tone));
        const auto frontAgain = window.capture();
        save (frontAgain, "mono_ppm_6_front_again");
        EXPECT_GT (shareMatching (frontAgain, frontArt, frontBadge), 0.99);
        EXPECT_NEAR (needleAngle (rest, frontAgain, pivotX, pivotY, meterBottom), angle, 3.0);
    }

    plugin.stop();
    plugin.close();
}
} // namespace

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}

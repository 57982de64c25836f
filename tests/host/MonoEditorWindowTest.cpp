// A mono editor in a real X window, opened, fed and clicked the way a host does it. The
// product named on the command line chooses the layout.

#include "EditorScreenshots.h"
#include "EditorSession.h"
#include "PluginArguments.h"
#include "SwitchPresses.h"

#include <VelkArt.h>

#include <gtest/gtest.h>

#include <string>

using namespace velk::testhost;

namespace
{
const std::string& productName = pluginArguments().productName;

/** Where things are on a mono editor, and how its needle shows. */
struct MonoLayout
{
    const char* product;
    const char* shotPrefix;
    const char* frontPng;
    int frontPngSize;
    const char* backPng;
    int backPngSize;
    double pivotX, pivotY;
    int meterBottom;
    double restDegrees;
    double restTolerance;
    Area versionText;
    bool lightNeedleOnDarkFace;  // else a dark needle on a light face
    bool meterIgnoresSecondChannel;
};

const MonoLayout layouts[] = {
    { "Velk OrvidM", "mono_", VelkArt::monoFrontImage_png, VelkArt::monoFrontImage_pngSize,
      VelkArt::monoBackImage_png, VelkArt::monoBackImage_pngSize,
      12 + 128.5, 16 + 155.5, 16 + 116, 136.5, 2.0, { 84, 84, 110, 14 }, false, false },
    { "Velk TarnelM", "mono_ppm_", VelkArt::monoPpmFrontImage_png, VelkArt::monoPpmFrontImage_pngSize,
      VelkArt::monoPpmBackImage_png, VelkArt::monoPpmBackImage_pngSize,
      12 + 126.0, 16 + 149.8, 16 + 115, 150.0 /* the bottom of the scale */, 3.0, { 82, 84, 110, 14 }, true, true },
};

// Alike on both.
constexpr int flipX = 60, flipY = 155;
constexpr int backX = 137, backY = 60;
constexpr int holdOnX = 167 + 75, holdY = 142 + 12; // the switch's right-hand key
constexpr Area frontBadge { 5, 142, 118, 25 };      // the name plate in the flip zone
constexpr Area frontHeader { 100, 0, 74, 12 };      // the label above the window
constexpr Area backTitle { 60, 20, 154, 50 };

const MonoLayout* layoutOf (const std::string& product)
{
    for (const auto& layout : layouts)
        if (product == layout.product)
            return &layout;
    return nullptr;
}

// Red pixels of a hold needle that the reference does not have.
int newRedPixels (const RgbImage& shot, const RgbImage& reference, int meterBottom)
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

int differingMeterPixels (const RgbImage& a, const RgbImage& b, int meterBottom)
{
    int count = 0;
    for (int y = 16; y < meterBottom; ++y)
        for (int x = 12; x < 262; ++x)
            count += a.pixel (x, y) != b.pixel (x, y) ? 1 : 0;
    return count;
}

TEST (MonoEditorWindow, NeedleFollowsTheFirstChannelPanelsTurnByClicks)
{
    const auto* layoutFound = layoutOf (productName);
    ASSERT_NE (layoutFound, nullptr) << "no mono editor layout for " << productName;
    const auto& layout = *layoutFound;
    int shots = 0;
    const auto shotName = [&] (const char* what) { return layout.shotPrefix + std::to_string (++shots) + "_" + what; };

    // The needle's angle: for a light needle on a dark face, where the shot lost what the
    // reference has; for a dark one, where the shot has what the reference lacks.
    const auto needleIn = [&] (const RgbImage& shot, const RgbImage& reference)
    {
        return layout.lightNeedleOnDarkFace
                   ? needleAngle (reference, shot, layout.pivotX, layout.pivotY, layout.meterBottom)
                   : needleAngle (shot, reference, layout.pivotX, layout.pivotY, layout.meterBottom);
    };

    EditorSession session;
    ASSERT_NO_FATAL_FAILURE (session.openAtRest (layout.frontPng, layout.frontPngSize, layout.backPng,
                                                 layout.backPngSize, 274, frontBadge, shotName ("front_at_rest")));

    {
        EXPECT_GT (shareMatching (session.rest, session.frontArt, frontHeader), 0.99);

        if (layout.meterIgnoresSecondChannel)
        {
            // A tone on the second channel alone is not metered.
            ToneFeeder secondOnly (*session.plugin, 0.0f, 0.5f);
            session.window->pump (1000, std::ref (secondOnly));
            const auto secondChannel = session.window->capture();
            save (secondChannel, shotName ("second_channel_only"));
            EXPECT_EQ (differingMeterPixels (secondChannel, session.rest, layout.meterBottom), 0);
        }

        // A tone on the first channel: the needle swings up the scale.
        ToneFeeder tone (*session.plugin, 0.3f, 0.0f);
        session.window->pump (2000, std::ref (tone));
        const auto playing = session.window->capture();
        save (playing, shotName ("front_playing"));
        const double angle = needleIn (playing, session.rest);
        EXPECT_LT (angle, layout.restDegrees - 15.0) << "needle at " << angle << " degrees";
        EXPECT_NEAR (needleIn (session.rest, playing), layout.restDegrees, layout.restTolerance);
        EXPECT_EQ (newRedPixels (playing, session.rest, layout.meterBottom), 0) << "hold needle shown while Off";

        // The hold switch's On key: the host hears of it, and the hold needle shows.
        session.window->click (holdOnX, holdY);
        session.window->pump (400, std::ref (tone));
        EXPECT_EQ (session.parameter (0), 1.0f);
        EXPECT_EQ (session.plugin->dispatchString (Vst2::effGetParamDisplay, 0), "On");
        const auto holding = session.window->capture();
        save (holding, shotName ("front_hold_on"));
        EXPECT_GT (newRedPixels (holding, session.rest, layout.meterBottom), 10);

        // The lower-left zone turns the meter around.
        session.window->click (flipX, flipY);
        session.window->pump (400, std::ref (tone));
        const auto back = session.window->capture();
        save (back, shotName ("back_panel"));
        EXPECT_GT (shareMatching (back, session.backArt, backTitle), 0.99);
        EXPECT_LT (shareMatching (back, session.frontArt, frontBadge), 0.5);
        EXPECT_GT (lightPixelsOverArtwork (back, session.backArt, layout.versionText), 8);

        // A click anywhere on the back turns it to the front; the needle still moves.
        session.window->click (backX, backY);
        session.window->pump (400, std::ref (tone));
        const auto frontAgain = session.window->capture();
        save (frontAgain, shotName ("front_again"));
        EXPECT_GT (shareMatching (frontAgain, session.frontArt, frontBadge), 0.99);
        EXPECT_NEAR (needleIn (frontAgain, session.rest), angle, 3.0);
    }
}

// Each key of the hold switch chooses the position drawn on it wherever it is pressed: at its
// centre and on its first and last column.
TEST (MonoEditorWindow, HoldSwitchChoosesThePositionDrawnUnderThePointer)
{
    const auto* layout = layoutOf (productName);
    ASSERT_NE (layout, nullptr) << "no mono editor layout for " << productName;

    EditorSession session;
    ASSERT_NO_FATAL_FAILURE (session.open (274, 167));

    SwitchUnderTest hold { "hold switch", geo::monoHoldSwitch, { "off", "infinity", "on" }, 0 };
    hold.pictures = picturesThroughParameter (session, hold);
    savePictures (hold, std::string (layout->shotPrefix) + "hold_switch_");
    expectKeysWhereDrawn (hold);
    pressEveryKey (session, hold);
}
} // namespace

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}

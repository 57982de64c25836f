// The stereo PPM editor in a real X window, opened, fed and clicked the way a host does it.

#include "EditorScreenshots.h"
#include "EditorSession.h"
#include "PluginArguments.h"
#include "StoredDefaultsFolder.h"
#include "SwitchPresses.h"

#include <VelkArt.h>

#include <gtest/gtest.h>

#include <string>

using namespace velk::testhost;
using namespace velk::testhost::stereoEditor;

namespace
{
const std::string& productName = pluginArguments().productName;

// Where things are on the stereo PPM editor.
constexpr double leftPivotX = 12 + 126.5, rightPivotX = 277 + 127.5, pivotY = 16 + 150.3;
constexpr int meterBottom = 16 + 115;
constexpr double restDegrees = 149.38;
constexpr int lrmsX = 50, lrmsY = 154;
constexpr int returnKnobX = 192 + 21, returnKnobY = 109 + 20;
constexpr Area leftWindow { 12, 16, 250, 115 };
constexpr Area rightWindow { 277, 16, 250, 115 };
constexpr Area returnLabel { 187, 147, 52, 14 };
constexpr Area labels[] = { { 14, 73, 62, 14 }, { 132, 72, 52, 14 }, returnLabel, { 75, 147, 52, 14 } };
constexpr Area versionText { 280, 84, 110, 14 };

bool isNeedleLight (uint32_t p)
{
    const int r = (int) (p >> 16), g = (int) ((p >> 8) & 0xff), b = (int) (p & 0xff);
    return r > 180 && g > 170 && b > 150;
}

// Where the light needle moved to: the ray with the most pixels that are needle-light in one
// screenshot and not in the other.
double lightNeedleAngle (const RgbImage& shot, const RgbImage& reference, double pivotX)
{
    return needleAngle (shot, reference, pivotX, pivotY, meterBottom, { 40.0, 118.0, 16, isNeedleLight });
}

int differingPixels (const RgbImage& a, const RgbImage& b, Area area)
{
    int count = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            count += a.pixel (x, y) != b.pixel (x, y) ? 1 : 0;
    return count;
}

class PpmEditorWindow : public StoredDefaultsFolder
{
protected:
    PpmEditorWindow() : StoredDefaultsFolder ("VELKTARNEL") {}
};

TEST_F (PpmEditorWindow, NeedlesFollowATheFaceFollowsLrmsAndTheBackPanelSetsTheReturnTime)
{
    ASSERT_EQ (productName, "Velk Tarnel") << "this test knows the stereo PPM editor's layout";
    store ("tarnelReturn", "0.1");

    // Silence: the needles rest at the bottom of the scale.
    EditorSession session;
    ASSERT_NO_FATAL_FAILURE (session.openAtRest (VelkArt::ppmFrontLrImage_png, VelkArt::ppmFrontLrImage_pngSize,
                                                 VelkArt::ppmBackPanelImage_png, VelkArt::ppmBackPanelImage_pngSize,
                                                 540, frontBadge, "ppm_1_front_lr_at_rest"));
    auto& plugin = *session.plugin;
    auto& window = *session.window;
    const auto& lrArt = session.frontArt;
    const auto& backArt = session.backArt;
    const auto& rest = session.rest;
    const auto msArt = decode (VelkArt::ppmFrontMsImage_png, VelkArt::ppmFrontMsImage_pngSize);

    {
        EXPECT_EQ (session.parameter (1), 0.0f) << "opening the editor sends nothing";

        // A tone, louder on the left: both needles swing up the scale, the left one further.
        ToneFeeder tone (plugin, 0.25f, 0.08f);
        window.pump (1500, std::ref (tone));
        const auto playing = window.capture();
        save (playing, "ppm_2_front_lr_playing");
        const double left = lightNeedleAngle (playing, rest, leftPivotX);
        const double right = lightNeedleAngle (playing, rest, rightPivotX);
        EXPECT_LT (left, restDegrees - 30.0) << "left needle at " << left << " degrees";
        EXPECT_LT (right, restDegrees - 10.0) << "right needle at " << right << " degrees";
        EXPECT_LT (left, right - 10.0) << "left " << left << ", right " << right;
        EXPECT_NEAR (lightNeedleAngle (rest, playing, leftPivotX), restDegrees, 2.0);

        // The LR/MS switch: the host hears of it and the face shows the MS captions.
        window.click (lrmsX, lrmsY);
        window.pump (400, std::ref (tone));
        EXPECT_EQ (session.parameter (1), 1.0f);
        const auto midSide = window.capture();
        save (midSide, "ppm_3_front_ms_playing");
        EXPECT_GT (shareMatching (midSide, msArt, frontBadge), 0.99);
        int msOnly = 0, matchingMs = 0;
        for (int y = 0; y < 167; ++y)
            for (int x = 0; x < 540; ++x)
                if (lrArt.rgb (x, y) != msArt.rgb (x, y) && ! (x >= leftWindow.x && x < rightWindow.x + rightWindow.w && y >= 16 && y < meterBottom))
                {
                    ++msOnly;
                    matchingMs += midSide.pixel (x, y) == msArt.rgb (x, y) ? 1 : 0;
                }
        ASSERT_GT (msOnly, 50) << "the two faces should differ outside the meter windows";
        EXPECT_GT ((double) matchingMs / msOnly, 0.95);

        // The flip zone turns the meter around.
        window.click (flipX, flipY);
        window.pump (400, std::ref (tone));
        const auto back = window.capture();
        save (back, "ppm_4_back_panel");
        EXPECT_GT (shareMatching (back, backArt, { 300, 20, 80, 50 }), 0.99);
        for (const auto& area : labels)
            EXPECT_GT (lightPixelsOverArtwork (back, backArt, area), 8) << area.x << "," << area.y;
        EXPECT_GT (lightPixelsOverArtwork (back, backArt, versionText), 8);
        EXPECT_EQ (stored ("tarnelHold"), "<missing>") << "turning to the back writes nothing";

        // A double-click returns the return knob to 10: its label changes.
        window.click (returnKnobX, returnKnobY);
        window.click (returnKnobX, returnKnobY);
        window.pump (400, std::ref (tone));
        const auto returned = window.capture();
        save (returned, "ppm_5_back_panel_return_knob");
        EXPECT_GT (differingPixels (back, returned, returnLabel), 8);
        EXPECT_EQ (differingPixels (back, returned, labels[0]), 0);

        // Leaving the back panel writes the stored defaults, the new return time among them.
        window.click (backgroundX, backgroundY);
        window.pump (400, std::ref (tone));
        EXPECT_EQ (stored ("tarnelReturn"), "0.5");
        EXPECT_NE (stored ("tarnelHold"), "<missing>");
        const auto frontAgain = window.capture();
        save (frontAgain, "ppm_6_front_again");
        EXPECT_GT (shareMatching (frontAgain, msArt, frontBadge), 0.99);
        EXPECT_NEAR (lightNeedleAngle (frontAgain, rest, leftPivotX), left, 4.0);
    }
}

constexpr int holdParameter = 0, lrmsParameter = 1;

// Every key of every switch on both panels chooses the position drawn on it wherever it is
// pressed: at its centre and on its first and last column.
TEST_F (PpmEditorWindow, EverySwitchChoosesThePositionDrawnUnderThePointer)
{
    ASSERT_EQ (productName, "Velk Tarnel") << "this test knows the stereo PPM editor's layout";

    EditorSession session;
    ASSERT_NO_FATAL_FAILURE (session.open (540, 167));

    SwitchUnderTest hold { "hold switch", geo::stereoHoldSwitch, { "off", "infinity", "on" }, holdParameter };
    hold.pictures = picturesThroughParameter (session, hold);
    savePictures (hold, "ppm_7_hold_switch_");
    expectKeysWhereDrawn (hold);
    pressEveryKey (session, hold);

    SwitchUnderTest lrms { "LR/MS switch", geo::lrmsSwitch, { "lr", "ms" }, lrmsParameter };
    lrms.pictures = picturesThroughParameter (session, lrms);
    pressEveryKey (session, lrms);

    // The back panel's MS MID switch: the look copies frame M0, M3 or M6 of its strip.
    session.window->click (flipX, flipY);
    session.idle (400);
    auto mid = midAttenSwitch (geo::ppmMidAttenSwitch, VelkArt::ppmMidAttenStrip_png, VelkArt::ppmMidAttenStrip_pngSize);
    expectKeysWhereDrawn (mid);
    pressEveryKey (session, mid);
    save (crop (session.window->capture(), { 0, 0, 540, 167 }), "ppm_8_back_panel_after_ms_mid_presses");

    // The attenuation chosen last is what the back panel stores when it turns back.
    const auto& m6 = mid.keys.keys[2];
    session.window->click (mid.keys.bounds.x + (m6.first + m6.last) / 2, mid.keys.bounds.y + (mid.keys.top + mid.keys.bottom) / 2);
    EXPECT_EQ (awaitPosition (session, mid, 2), 2);
    session.window->click (backgroundX, backgroundY);
    session.idle (400);
    EXPECT_EQ (stored ("tarnelMS"), "1");
}
} // namespace

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}

// A plug-in editor in a real X window, opened, fed and clicked the way a host does it.

#include "EditorScreenshots.h"
#include "EditorSession.h"
#include "PluginArguments.h"
#include "SwitchPresses.h"

#include <VelkArt.h>

#include <gtest/gtest.h>

#include <string>

using namespace velk::testhost;
using namespace velk::testhost::stereoEditor;

namespace
{
const std::string& productName = pluginArguments().productName;

// Where things are on the stereo VU editor.
constexpr double leftPivotX = 12 + 128.5, rightPivotX = 277 + 128.5, pivotY = 16 + 155.5;
constexpr int meterBottom = 16 + 116;
constexpr double restDegrees = 136.5;
constexpr Area frontHeader { 100, 0, 340, 12 };   // channel names above the windows
constexpr Area backTitle { 290, 20, 110, 55 };    // the set-up plate
constexpr Area referenceLabel { 14, 73, 62, 14 };
constexpr Area integrationLabel { 100, 72, 52, 14 };
constexpr Area holdLabel { 59, 147, 52, 14 };
constexpr Area versionText { 290, 84, 110, 14 };

TEST (EditorWindow, NeedlesFollowATonePanelsTurnByClicks)
{
    ASSERT_EQ (productName, "Velk Orvid") << "this test knows the stereo VU editor's layout";

    // Silence: the needles rest at the left end of the scale.
    EditorSession session;
    ASSERT_NO_FATAL_FAILURE (session.openAtRest (VelkArt::frontLrImage_png, VelkArt::frontLrImage_pngSize,
                                                 VelkArt::backPanelImage_png, VelkArt::backPanelImage_pngSize, 540,
                                                 frontBadge, "1_front_at_rest"));

    {
        EXPECT_GT (shareMatching (session.rest, session.frontArt, frontHeader), 0.99);

        // A tone, louder on the left: both needles swing up the scale, the left one further.
        ToneFeeder tone (*session.plugin, 0.25f, 0.08f);
        session.window->pump (2000, std::ref (tone));
        const auto playing = session.window->capture();
        save (playing, "2_front_playing");

        const double left = needleAngle (playing, session.rest, leftPivotX, pivotY, meterBottom);
        const double right = needleAngle (playing, session.rest, rightPivotX, pivotY, meterBottom);
        EXPECT_LT (left, restDegrees - 20.0) << "left needle at " << left << " degrees";
        EXPECT_LT (right, restDegrees - 10.0) << "right needle at " << right << " degrees";
        EXPECT_LT (left, right - 5.0) << "left " << left << ", right " << right;
        // The rest position is clear now.
        EXPECT_NEAR (needleAngle (session.rest, playing, leftPivotX, pivotY, meterBottom), restDegrees, 2.0);

        // A click in the bare zone between the switches turns the meter around.
        session.window->click (flipX, flipY);
        session.window->pump (400, std::ref (tone));
        const auto back = session.window->capture();
        save (back, "3_back_panel");
        EXPECT_GT (shareMatching (back, session.backArt, backTitle), 0.99);
        EXPECT_LT (shareMatching (back, session.frontArt, frontHeader), 0.5);
        for (const auto& [what, area] : { std::pair { "reference label", referenceLabel },
                                          std::pair { "integration label", integrationLabel },
                                          std::pair { "hold label", holdLabel },
                                          std::pair { "version", versionText } })
            EXPECT_GT (lightPixelsOverArtwork (back, session.backArt, area), 8) << what;

        // A click on the back panel's background turns it back; the needles still move.
        session.window->click (backgroundX, backgroundY);
        session.window->pump (400, std::ref (tone));
        const auto frontAgain = session.window->capture();
        save (frontAgain, "4_front_again");
        EXPECT_GT (shareMatching (frontAgain, session.frontArt, frontBadge), 0.99);
        EXPECT_GT (shareMatching (frontAgain, session.frontArt, frontHeader), 0.99);
        EXPECT_NEAR (needleAngle (frontAgain, session.rest, leftPivotX, pivotY, meterBottom), left, 3.0);
    }
}

constexpr int lrmsParameter = 0, holdParameter = 1;

// Every key of every switch on both panels chooses the position drawn on it wherever it is
// pressed: at its centre and on its first and last column.
TEST (EditorWindow, EverySwitchChoosesThePositionDrawnUnderThePointer)
{
    ASSERT_EQ (productName, "Velk Orvid") << "this test knows the stereo VU editor's layout";

    EditorSession session;
    ASSERT_NO_FATAL_FAILURE (session.open (540, 167));
    auto& window = *session.window;

    SwitchUnderTest hold { "hold switch", geo::stereoHoldSwitch, { "off", "infinity", "on" }, holdParameter };
    hold.pictures = picturesThroughParameter (session, hold);
    savePictures (hold, "5_hold_switch_");
    expectKeysWhereDrawn (hold);
    session.setParameter (holdParameter, 1.0f);
    session.idle (200);
    pressEveryKey (session, hold);

    // The LR/MS toggle names the mode it is in; a press anywhere on it turns it over.
    SwitchUnderTest lrms { "LR/MS switch", geo::lrmsSwitch, { "lr", "ms" }, lrmsParameter };
    lrms.pictures = picturesThroughParameter (session, lrms);
    savePictures (lrms, "6_lrms_switch_");
    session.setParameter (lrmsParameter, 0.0f);
    session.idle (300);
    const auto lr = window.capture();
    window.click (lrms.keys.bounds.x + 15, lrms.keys.bounds.y + lrms.keys.bounds.height / 2);
    session.idle (300);
    const auto ms = window.capture();
    EXPECT_EQ (session.parameter (lrmsParameter), 1.0f);
    EXPECT_FALSE (sameArea (lr, ms, lrms.area()));
    pressEveryKey (session, lrms);

    // The back panel's VU type toggle and MS MID switch.
    window.click (flipX, flipY);
    session.idle (400);

    SwitchUnderTest type { "VU type switch", geo::vuTypeSwitch, { "as_opened", "turned_over" } };
    type.pictures.push_back (crop (window.capture(), type.area()));
    pressEveryKey (session, type);
    savePictures (type, "7_vu_type_switch_");

    auto mid = midAttenSwitch (geo::vuMidAttenSwitch, VelkArt::midAttenStrip_png, VelkArt::midAttenStrip_pngSize);
    expectKeysWhereDrawn (mid);
    pressEveryKey (session, mid);
    save (crop (window.capture(), mid.area()), "8_ms_mid_switch_after_presses");
}
} // namespace

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}

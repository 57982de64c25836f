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

// The hold switch on the stereo VU front panel, in window coordinates.
constexpr Area holdSwitch { 433, 142, 87, 24 };
constexpr Area lrmsSwitch { 8, 142, 87, 24 };
constexpr int holdParameter = 1;

RgbImage crop (const RgbImage& shot, Area a)
{
    RgbImage part;
    part.width = a.w;
    part.height = a.h;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x)
        {
            const auto p = shot.pixel (x, y);
            part.rgb.push_back ((uint8_t) (p >> 16));
            part.rgb.push_back ((uint8_t) (p >> 8));
            part.rgb.push_back ((uint8_t) p);
        }
    return part;
}

bool sameArea (const RgbImage& a, const RgbImage& b, Area area)
{
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (a.pixel (x, y) != b.pixel (x, y))
                return false;
    return true;
}

// A drawn segment of a switch: the window columns that light up when its position is chosen.
struct Segment
{
    int first = -1, last = -1;
    bool contiguous = true;
};

// The columns of the switch in which the picture of position k differs from the pictures
// of every other position: where position k's own key is drawn.
Segment segmentOf (const std::vector<RgbImage>& shots, size_t k, Area area)
{
    std::vector<bool> lit ((size_t) area.w, false);
    for (int x = area.x; x < area.x + area.w; ++x)
        for (int y = area.y; y < area.y + area.h && ! lit[(size_t) (x - area.x)]; ++y)
        {
            bool differsFromAll = true;
            for (size_t j = 0; j < shots.size(); ++j)
                if (j != k && shots[j].pixel (x, y) == shots[k].pixel (x, y))
                    differsFromAll = false;
            lit[(size_t) (x - area.x)] = differsFromAll;
        }

    Segment s;
    for (int c = 0; c < area.w; ++c)
        if (lit[(size_t) c])
        {
            if (s.first < 0)
                s.first = area.x + c;
            else if (area.x + c != s.last + 1)
                s.contiguous = false;
            s.last = area.x + c;
        }
    return s;
}

// Each of the three drawn keys of the hold switch chooses its own position wherever it is
// pressed: at its centre and on its first and last drawn column.
TEST (EditorWindow, HoldSwitchChoosesThePositionDrawnUnderThePointer)
{
    ASSERT_EQ (productName, "Velk Orvid") << "this test knows the stereo VU editor's layout";

    VstPlugin plugin (pluginPath);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.lastError();
    auto* effect = plugin.create();
    ASSERT_NE (effect, nullptr);
    plugin.start (sampleRate, blockSize);

    {
        EditorWindow window (plugin);
        ASSERT_TRUE (window.isOpen()) << window.lastError();
        ToneFeeder silence (plugin, 0.0f, 0.0f);

        // The switch as each position shows it, chosen by the host.
        const char* const names[] = { "off", "infinity", "on" };
        std::vector<RgbImage> shots;
        for (int position = 0; position < 3; ++position)
        {
            effect->setParameter (effect, holdParameter, 0.5f * (float) position);
            window.pump (300, std::ref (silence));
            shots.push_back (window.capture());
            save (crop (shots.back(), holdSwitch), std::string ("5_hold_switch_") + names[position]);
        }

        std::vector<Segment> segments;
        for (size_t k = 0; k < 3; ++k)
        {
            segments.push_back (segmentOf (shots, k, holdSwitch));
            const auto& s = segments.back();
            ASSERT_GE (s.first, holdSwitch.x) << names[k] << " shows no key of its own";
            EXPECT_TRUE (s.contiguous) << names[k];
            EXPECT_GE (s.last - s.first, 10) << names[k];
            if (k > 0)
            {
                EXPECT_GT (s.first, segments[k - 1].last) << "the keys run Off, Infinity, On from the left";
            }
        }

        // Presses in an order that always moves to another key.
        struct Press
        {
            const char* where;
            int position, x;
        };
        std::vector<Press> presses;
        for (const char* where : { "first column", "centre", "last column" })
            for (int k = 0; k < 3; ++k)
            {
                const auto& s = segments[(size_t) k];
                const int x = where[0] == 'f' ? s.first : (where[0] == 'l' ? s.last : (s.first + s.last) / 2);
                presses.push_back ({ where, k, x });
            }

        effect->setParameter (effect, holdParameter, 1.0f);
        window.pump (200, std::ref (silence));

        for (const auto& press : presses)
        {
            window.click (press.x, holdSwitch.y + holdSwitch.h / 2);
            window.pump (200, std::ref (silence));
            EXPECT_EQ (effect->getParameter (effect, holdParameter), 0.5f * (float) press.position)
                << "press on the " << press.where << " of the " << names[press.position] << " key, x " << press.x;
            EXPECT_TRUE (sameArea (window.capture(), shots[(size_t) press.position], holdSwitch))
                << "the " << names[press.position] << " key is not lit after a press on its " << press.where;
        }

        // The LR/MS toggle names the mode it is in; a press anywhere on it turns it over.
        const auto lr = window.capture();
        save (crop (lr, lrmsSwitch), "6_lrms_switch_lr");
        window.click (lrmsSwitch.x + 15, lrmsSwitch.y + lrmsSwitch.h / 2);
        window.pump (300, std::ref (silence));
        const auto ms = window.capture();
        save (crop (ms, lrmsSwitch), "6_lrms_switch_ms");
        EXPECT_EQ (effect->getParameter (effect, 0), 1.0f);
        EXPECT_FALSE (sameArea (lr, ms, lrmsSwitch));
    }

    plugin.stop();
    plugin.close();
}
} // namespace

int main (int argc, char** argv)
{
    return velk::testhost::runHostTests (argc, argv);
}

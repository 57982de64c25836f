// A plug-in editor in a real X window, opened, fed and clicked the way a host does it.

#include "EditorWindow.h"
#include "PluginArguments.h"
#include "VstPluginHost.h"

#include <VelkArt.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace velk::testhost;

namespace
{
const std::string& pluginPath = pluginArguments().pluginPath;
const std::string& productName = pluginArguments().productName;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double pi = 3.141592653589793;

// An embedded PNG decoded to RGBA.
struct Artwork
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    uint32_t rgb (int x, int y) const
    {
        const auto* p = &rgba[((size_t) y * (size_t) width + (size_t) x) * 4];
        return ((uint32_t) p[0] << 16) | ((uint32_t) p[1] << 8) | (uint32_t) p[2];
    }

    bool opaque (int x, int y) const { return rgba[((size_t) y * (size_t) width + (size_t) x) * 4 + 3] == 255; }
};

Artwork decode (const char* data, int size)
{
    Artwork art;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (! png_image_begin_read_from_memory (&image, data, (size_t) size))
        return art;
    image.format = PNG_FORMAT_RGBA;
    art.rgba.resize (PNG_IMAGE_SIZE (image));
    if (! png_image_finish_read (&image, nullptr, art.rgba.data(), 0, nullptr))
        return {};
    art.width = (int) image.width;
    art.height = (int) image.height;
    return art;
}

struct Area
{
    int x, y, w, h;
};

// Share of the area's opaque artwork pixels that the screenshot shows unchanged.
double shareMatching (const RgbImage& shot, const Artwork& art, Area a)
{
    int same = 0, counted = 0;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x)
            if (art.opaque (x, y))
            {
                ++counted;
                same += shot.pixel (x, y) == art.rgb (x, y) ? 1 : 0;
            }
    return counted == 0 ? 0.0 : (double) same / counted;
}

// Light pixels that the artwork does not have there: drawn text.
int lightPixelsOverArtwork (const RgbImage& shot, const Artwork& art, Area a)
{
    int count = 0;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x)
        {
            const auto p = shot.pixel (x, y);
            const int r = (int) (p >> 16), g = (int) ((p >> 8) & 0xff), b = (int) (p & 0xff);
            if (p != art.rgb (x, y) && r > 140 && g > 140 && b > 140)
                ++count;
        }
    return count;
}

bool isDark (uint32_t p)
{
    const int r = (int) (p >> 16), g = (int) ((p >> 8) & 0xff), b = (int) (p & 0xff);
    return r + g + b < 200;
}

// The angle (degrees) of the ray from the pivot with the most pixels that are dark in
// one screenshot and not in the other: where a needle moved to.
double needleAngle (const RgbImage& shot, const RgbImage& reference, double pivotX, double pivotY, int bottom)
{
    double best = 0.0;
    int bestCount = -1;
    for (double degrees = 30.0; degrees <= 150.0; degrees += 0.5)
    {
        const double theta = degrees * pi / 180.0;
        int count = 0;
        for (double r = 50.0; r <= 130.0; r += 1.0)
        {
            const int x = (int) std::floor (pivotX + r * std::cos (theta));
            const int y = (int) std::floor (pivotY - r * std::sin (theta));
            if (y >= bottom || y < 0 || x < 0 || x >= shot.width)
                continue;
            if (isDark (shot.pixel (x, y)) && ! isDark (reference.pixel (x, y)))
                ++count;
        }
        if (count > bestCount)
        {
            bestCount = count;
            best = degrees;
        }
    }
    return best;
}

void save (const RgbImage& image, const std::string& name)
{
    ::mkdir (VELK_SCREENSHOT_DIR, 0755);
    EXPECT_TRUE (image.savePng (std::string (VELK_SCREENSHOT_DIR) + "/" + name + ".png")) << name;
}

// Feeds a steady sine at the pace of the clock while the host idles the editor.
class ToneFeeder
{
public:
    ToneFeeder (VstPlugin& p, float leftAmplitude, float rightAmplitude)
        : plugin (p), amplitudes { leftAmplitude, rightAmplitude }, started (std::chrono::steady_clock::now())
    {
    }

    void operator()()
    {
        const double due = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count() * sampleRate;
        while ((double) fed < due)
        {
            std::vector<std::vector<float>> in (2, std::vector<float> (blockSize));
            std::vector<std::vector<float>> out (2, std::vector<float> (blockSize));
            for (int i = 0; i < blockSize; ++i)
            {
                const double phase = 2.0 * pi * 1000.0 * (double) (fed + i) / sampleRate;
                in[0][(size_t) i] = amplitudes[0] * (float) std::sin (phase);
                in[1][(size_t) i] = amplitudes[1] * (float) std::sin (phase);
            }
            plugin.processReplacing (in, out);
            fed += blockSize;
        }
    }

private:
    VstPlugin& plugin;
    float amplitudes[2];
    std::chrono::steady_clock::time_point started;
    long long fed = 0;
};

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

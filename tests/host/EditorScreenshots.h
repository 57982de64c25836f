#pragma once

// What the editor-window tests look for in a captured window: the embedded artwork decoded
// for comparison, drawn text, where a needle points, and a tone fed at the clock's pace.

#include "EditorWindow.h"
#include "VstPluginHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <png.h>
#include <string>
#include <filesystem>
#include <system_error>
#include <vector>

namespace velk::testhost
{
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

inline Artwork decode (const char* data, int size)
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
inline double shareMatching (const RgbImage& shot, const Artwork& art, Area a)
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
inline int lightPixelsOverArtwork (const RgbImage& shot, const Artwork& art, Area a)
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

inline bool isDark (uint32_t p)
{
    const int r = (int) (p >> 16), g = (int) ((p >> 8) & 0xff), b = (int) (p & 0xff);
    return r + g + b < 200;
}

// How a needle is looked for along the rays from its pivot: the radii, the top row of the
// meter and what a needle pixel looks like.
struct NeedleSearch
{
    double innerRadius = 50.0, outerRadius = 130.0;
    int top = 0;
    bool (*isNeedle) (uint32_t) = isDark;
};

// The angle (degrees) of the ray from the pivot with the most pixels that are needle pixels in
// one screenshot and not in the other: where a needle moved to.
inline double needleAngle (const RgbImage& shot, const RgbImage& reference, double pivotX, double pivotY, int bottom,
                           const NeedleSearch& search = {})
{
    double best = 0.0;
    int bestCount = -1;
    for (double degrees = 30.0; degrees <= 150.0; degrees += 0.5)
    {
        const double theta = degrees * pi / 180.0;
        int count = 0;
        for (double r = search.innerRadius; r <= search.outerRadius; r += 1.0)
        {
            const int x = (int) std::floor (pivotX + r * std::cos (theta));
            const int y = (int) std::floor (pivotY - r * std::sin (theta));
            if (y >= bottom || y < search.top || x < 0 || x >= shot.width)
                continue;
            if (search.isNeedle (shot.pixel (x, y)) && ! search.isNeedle (reference.pixel (x, y)))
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

inline void save (const RgbImage& image, const std::string& name)
{
    std::error_code ignored;
    std::filesystem::create_directories (VELK_SCREENSHOT_DIR, ignored);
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
} // namespace velk::testhost

// The red hold needle stands out from the face it passes over, wherever it holds.

#include "ImageProbe.h"

#include "common/ArtworkGeometry.h"

#include <VelkArt.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
namespace geo = velk::geometry;

// A face pixel this close to the needle's colour (Euclidean RGB distance) hides the needle there.
constexpr double leastDistance = 100.0;
// At each hold value at least this share of sampled needle points must stand out; any less counts
// that value as hidden.
constexpr double leastVisibleShare = 0.95;

// Geometry of one hold needle plus angle, which maps a hold value to the needle's angle, and the
// values to try.
struct Needle
{
    geo::Rgb colour;
    float pivotY, innerRadius, outerRadius, thickness;
    std::function<double (float)> angle;
    std::vector<float> values; // every hold value the scale shows, bottom to top
};

// 621 values from vuLowestDrawnValue in steps of 0.0025, so the last one lies 1.55 above the
// lowest.
std::vector<float> vuHoldValues()
{
    std::vector<float> values;
    for (int i = 0; i <= 620; ++i)
        values.push_back (static_cast<float> (geo::vuLowestDrawnValue + 0.0025 * i));
    return values;
}

// From the lowest stored value up to the top stop (40 dB above 1/16), in 0.1 dB steps.
std::vector<float> ppmHoldValues()
{
    // dB are taken relative to 1/16, so value = 10^(db/20)/16: 0 dB gives 0.0625 and 40 dB gives
    // 100/16 = 6.25.
    std::vector<float> values;
    const double lowestDb = 20.0 * std::log10 (16.0 * geo::ppmLowestValue);
    // The 40.05 limit lets 40 dB through despite the error that adding 0.1 repeatedly builds up.
    for (double db = lowestDb; db <= 40.05; db += 0.1)
        values.push_back (static_cast<float> (std::pow (10.0, db / 20.0) / 16.0));
    return values;
}

const Needle vuHold { geo::vuHoldNeedleColour, geo::vuPivotY, geo::vuHoldInnerRadius, geo::vuHoldOuterRadius,
                      geo::vuHoldNeedleThickness, geo::vuNeedleAngle, vuHoldValues() };
const Needle ppmHold { geo::ppmHoldNeedleColour, geo::ppmPivotY, geo::ppmHoldInnerRadius, geo::ppmHoldOuterRadius,
                       geo::ppmHoldNeedleThickness, geo::ppmNeedleAngle, ppmHoldValues() };

struct FaceCase
{
    const char* what;
    const char* data;
    int size;
    juce::Point<int> window; // the meter's origin within the image
    float pivotX;
    const Needle* needle;
};

// Lets gtest print a failing case by its description instead of its raw bytes.
std::ostream& operator<< (std::ostream& os, const FaceCase& c)
{
    return os << c.what;
}

// Expands to both the data pointer and the size, the two FaceCase fields in that order.
#define VELK_IMAGE(name) VelkArt::name##_png, VelkArt::name##_pngSize

// The backlight windows lie 122 rows apart, one frame height of backlightImage; the stereo right
// meters sit 277 columns in.
const FaceCase faces[] = {
    // The editors draw these frames into the VU windows, stereo and mono alike.
    { "backlight frame 0", VELK_IMAGE (backlightImage), { 0, 0 }, geo::vuPivotX, &vuHold },
    { "backlight frame 1", VELK_IMAGE (backlightImage), { 0, 122 }, geo::vuPivotX, &vuHold },
    { "backlight frame 2", VELK_IMAGE (backlightImage), { 0, 244 }, geo::vuPivotX, &vuHold },
    { "backlight frame 3", VELK_IMAGE (backlightImage), { 0, 366 }, geo::vuPivotX, &vuHold },
    { "backlight frame 4", VELK_IMAGE (backlightImage), { 0, 488 }, geo::vuPivotX, &vuHold },
    { "stereo VU LR, left", VELK_IMAGE (frontLrImage), { 12, 16 }, geo::vuPivotX, &vuHold },
    { "stereo VU LR, right", VELK_IMAGE (frontLrImage), { 277, 16 }, geo::vuPivotX, &vuHold },
    { "stereo VU MS, left", VELK_IMAGE (frontMsImage), { 12, 16 }, geo::vuPivotX, &vuHold },
    { "stereo VU MS, right", VELK_IMAGE (frontMsImage), { 277, 16 }, geo::vuPivotX, &vuHold },
    { "mono VU", VELK_IMAGE (monoFrontImage), { 12, 16 }, geo::vuPivotX, &vuHold },
    { "stereo PPM LR, left", VELK_IMAGE (ppmFrontLrImage), { 12, 16 }, geo::ppmLeftPivotX, &ppmHold },
    { "stereo PPM LR, right", VELK_IMAGE (ppmFrontLrImage), { 277, 16 }, geo::ppmRightPivotX, &ppmHold },
    { "stereo PPM MS, left", VELK_IMAGE (ppmFrontMsImage), { 12, 16 }, geo::ppmLeftPivotX, &ppmHold },
    { "stereo PPM MS, right", VELK_IMAGE (ppmFrontMsImage), { 277, 16 }, geo::ppmRightPivotX, &ppmHold },
    { "mono PPM", VELK_IMAGE (monoPpmFrontImage), { 12, 16 }, geo::ppmLeftPivotX, &ppmHold },
};
#undef VELK_IMAGE

// Plain Euclidean distance over the three 0..255 channels, ignoring alpha.
double distance (juce::Colour c, geo::Rgb rgb)
{
    const double dr = c.getRed() - rgb.red, dg = c.getGreen() - rgb.green, db = c.getBlue() - rgb.blue;
    return std::sqrt (dr * dr + dg * dg + db * db);
}

// Share of the needle's points, along its length every half pixel and across its stroke,
// that lie on face pixels far enough from its colour.
double visibleShare (const juce::Image::BitmapData& face, const FaceCase& c, float value)
{
    const auto& n = *c.needle;
    const double angle = n.angle (value);
    // Points lie 0.45 of the thickness from the centre line, so sampling stays just inside the
    // stroke; thickness 2 gives offsets -0.9, -0.45, 0, 0.45 and 0.9.
    const double halfWidth = 0.45 * n.thickness;
    const double acrossX = std::sin (angle), acrossY = std::cos (angle); // unit normal on screen
    int visible = 0, all = 0;

    // Steps of half a pixel along the needle; the 1e-9 keeps the outer radius in the loop despite
    // rounding.
    for (double r = n.innerRadius; r <= n.outerRadius + 1e-9; r += 0.5)
    {
        const auto centre = geo::needlePoint (c.pivotX, n.pivotY, r, angle);

        for (int k = -2; k <= 2; ++k)
        {
            const double d = halfWidth * k / 2.0;
            // Flooring picks the pixel that holds the point, and the window origin moves it from
            // meter coordinates into image coordinates.
            const int x = c.window.x + static_cast<int> (std::floor (centre.x + d * acrossX));
            const int y = c.window.y + static_cast<int> (std::floor (centre.y + d * acrossY));
            ++all;
            visible += distance (face.getPixelColour (x, y), n.colour) >= leastDistance ? 1 : 0;
        }
    }

    // Every point counts equally, so a small dark patch on the face lowers the share only in
    // proportion to its length along the needle.
    return static_cast<double> (visible) / all;
}

class HoldNeedleContrast : public ::testing::TestWithParam<FaceCase>
{
};

TEST_P (HoldNeedleContrast, StandsOutAtEveryHoldValue)
{
    const auto& c = GetParam();
    const auto image = velk::test::decode (c.data, c.size);
    ASSERT_TRUE (image.isValid());
    const juce::Image::BitmapData face (image, juce::Image::BitmapData::readOnly);

    // Counts the hidden values and keeps the worst one, so a single failure message reports both
    // how many and where.
    int hidden = 0;
    float worstValue = 0.0f;
    double worstShare = 1.0;

    for (auto value : c.needle->values)
    {
        const double share = visibleShare (face, c, value);
        // Strictly below the limit, so a share of exactly 0.95 still counts as visible.
        if (share < leastVisibleShare)
            ++hidden;
        if (share < worstShare)
        {
            worstShare = share;
            worstValue = value;
        }
    }

    EXPECT_EQ (hidden, 0) << hidden << " of " << c.needle->values.size() << " hold values are hard to see; worst "
                          << worstValue << " with " << worstShare * 100.0 << " % of the needle standing out";
}

// Without a name generator gtest numbers the instances, and operator<< prints the case description
// on failure.
INSTANTIATE_TEST_SUITE_P (Faces, HoldNeedleContrast, ::testing::ValuesIn (faces));

} // namespace

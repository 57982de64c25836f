// Every printed label can be read: its ink against the surface right around it reaches the
// contrast ratio small text needs, on every face, backlight frame and panel.

#include "tools/artwork/LabelLayout.h"

#include "ImageProbe.h"

#include <VelkArt.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

namespace
{
namespace geo = velk::geometry;
namespace lay = velk::art::layout;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double relativeLuminance (juce::Colour c)
{
    // Maps an 8-bit sRGB channel to linear light, with a straight segment up to 0.04045 and a 2.4
    // power above it. For example, grey 119 gives s = 0.4667 and ((0.4667 + 0.055) / 1.055)^2.4 ≈
    // 0.1845.
    auto linear = [] (juce::uint8 v)
    {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    // The weights sum to 1, so white gives exactly 1 and black 0; #777 gives about 0.1845 on every
    // channel.
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

double contrastRatio (double a, double b)
{
    return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05);
}

// How many of a label's most inked pixels stand for its ink: a stroke's core, not one
// stray pixel and not its antialiased edges.
constexpr int inkPixels = 5;
// The surface around a label: a band this far outside the label's box.
constexpr float ringFrom = 1.5f, ringTo = 3.5f;

// All fields start at zero, so a label that cannot be measured comes back with ratio 0 and fails
// any positive threshold.
struct Measured
{
    double ink = 0.0, surface = 0.0, ratio = 0.0;
};

// The label's ink (its darkest or lightest pixels within its box) against the median of
// the band around the box. area bounds the pixels that belong to this face or panel.
Measured measure (const juce::Image& image, juce::Rectangle<int> area, juce::Point<int> origin,
                  const lay::TextSpot& s, bool darkInk)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // The cosine and sine of the label's turn rotate each pixel offset into the label's axes
    // below.
    const double c = std::cos (s.turn), sn = std::sin (s.turn);
    // Half the side of the square scanned around the label's centre, in label coordinates.
    const float reach = std::max (s.halfLength, s.halfHeight) + ringTo + 1.0f;
    std::vector<double> inside, ring;

    for (int y = static_cast<int> (std::floor (s.y - reach)); y <= static_cast<int> (std::ceil (s.y + reach)); ++y)
    {
        for (int x = static_cast<int> (std::floor (s.x - reach)); x <= static_cast<int> (std::ceil (s.x + reach)); ++x)
        {
            const juce::Point<int> p (origin.x + x, origin.y + y);
            // Pixels outside this face or panel are skipped, so neither the ink nor the ring reads
            // a neighbouring surface, such as the next backlight frame 122 pixels down.
            if (! area.contains (p))
                continue;

            // The pixel's centre in the label's own axes: u along the text, v across it.
            const double dx = x + 0.5 - s.x, dy = y + 0.5 - s.y;
            // Absolute values fold the symmetric box into one quadrant, so each test below needs
            // only upper bounds.
            const double u = std::abs (dx * c + dy * sn), v = std::abs (-dx * sn + dy * c);
            const double lum = relativeLuminance (data.getPixelColour (p.x, p.y));

            // Pixels inside the box are ink candidates. Ring pixels lie inside the box grown by
            // ringTo but outside the box grown by ringFrom. Pixels in the first 1.5 px outside the
            // box count as neither, which keeps antialiased edges out of the surface.
            if (u <= s.halfLength && v <= s.halfHeight)
                inside.push_back (lum);
            else if (u <= s.halfLength + ringTo && v <= s.halfHeight + ringTo
                     && (u > s.halfLength + ringFrom || v > s.halfHeight + ringFrom))
                ring.push_back (lum);
        }
    }

    Measured m;
    // With fewer than five pixels in the box there are not enough to average, and with no ring
    // there is no surface. Either way the zero ratio reports the label as weak.
    if (inside.size() < inkPixels || ring.empty())
        return m;

    // Median of the ring, reordering it in place. With an even count the upper middle is taken:
    // for 8 values, index 4, the fifth smallest.
    std::nth_element (ring.begin(), ring.begin() + static_cast<long> (ring.size() / 2), ring.end());
    m.surface = ring[ring.size() / 2];

    // Puts the most inked pixels first: the darkest for dark ink, the lightest for light ink.
    if (darkInk)
        std::sort (inside.begin(), inside.end());
    else
        std::sort (inside.begin(), inside.end(), std::greater<>());

    // The ink is the plain mean of those first five pixels.
    for (int i = 0; i < inkPixels; ++i)
        m.ink += inside[static_cast<size_t> (i)] / inkPixels;

    m.ratio = contrastRatio (m.ink, m.surface);
    return m;
}

// One image region whose labels are checked, with the settings needed to read them.
struct Surface
{
    const char* what;
    const char* data;
    int size;
    juce::Rectangle<int> area;    // the face or panel within the image
    juce::Point<int> origin;      // where the labels' coordinates start
    // Builds the labels afresh for each test run. Their spots are in coordinates that start at
    // origin.
    std::function<std::vector<lay::FaceLabel>()> labels;
    // True where labels print darker than the surface around them.
    bool darkInk;
    bool unlit;                   // a VU face with its lamp off
};

// Lets the test framework print a case by its name.
std::ostream& operator<< (std::ostream& os, const Surface& s)
{
    return os << s.what;
}

// Panel labels all take the plain label role, so the unlit scale threshold never applies to them.
std::vector<lay::FaceLabel> asFaceLabels (const std::vector<lay::PanelLabel>& labels)
{
    std::vector<lay::FaceLabel> out;
    for (const auto& l : labels)
        out.push_back ({ l.text, l.spot, lay::LabelRole::label });
    return out;
}

// Expands to two initialisers, the embedded PNG's data and its size, filling Surface::data and
// Surface::size.
#define VELK_IMAGE(name) VelkArt::name##_png, VelkArt::name##_pngSize

const auto vuFace = [] { return lay::vuFaceLabels(); };
// PPM faces lay out their labels around the pivot x they are given, so the left and right faces
// differ.
const auto ppmLeftFace = [] { return lay::ppmFaceLabels (geo::ppmLeftPivotX); };
const auto ppmRightFace = [] { return lay::ppmFaceLabels (geo::ppmRightPivotX); };

// A meter window's rectangle at (x, y), at the geometry's window size.
juce::Rectangle<int> window (int x, int y)
{
    return { x, y, geo::windowWidth, geo::windowHeight };
}

juce::Rectangle<int> stereoPanel()
{
    return { 0, 0, geo::stereoPanelWidth, geo::panelHeight };
}

juce::Rectangle<int> monoPanel()
{
    return { 0, 0, geo::monoPanelWidth, geo::panelHeight };
}

// Each face's area starts where its origin does. Panels use the whole panel with origin (0, 0).
// Only backlight frame 0 is unlit.
const Surface surfaces[] = {
    // The editors draw these frames into the VU windows, stereo and mono alike.
    { "backlight frame 0", VELK_IMAGE (backlightImage), window (0, 0), { 0, 0 }, vuFace, true, true },
    { "backlight frame 1", VELK_IMAGE (backlightImage), window (0, 122), { 0, 122 }, vuFace, true, false },
    { "backlight frame 2", VELK_IMAGE (backlightImage), window (0, 244), { 0, 244 }, vuFace, true, false },
    { "backlight frame 3", VELK_IMAGE (backlightImage), window (0, 366), { 0, 366 }, vuFace, true, false },
    { "backlight frame 4", VELK_IMAGE (backlightImage), window (0, 488), { 0, 488 }, vuFace, true, false },
    { "stereo VU LR, left face", VELK_IMAGE (frontLrImage), window (12, 16), { 12, 16 }, vuFace, true, false },
    { "stereo VU MS, right face", VELK_IMAGE (frontMsImage), window (277, 16), { 277, 16 }, vuFace, true, false },
    { "mono VU face", VELK_IMAGE (monoFrontImage), window (12, 16), { 12, 16 }, vuFace, true, false },
    { "stereo PPM LR, left face", VELK_IMAGE (ppmFrontLrImage), window (12, 16), { 12, 16 }, ppmLeftFace, false, false },
    { "stereo PPM LR, right face", VELK_IMAGE (ppmFrontLrImage), window (277, 16), { 277, 16 }, ppmRightFace, false, false },
    { "stereo PPM MS, left face", VELK_IMAGE (ppmFrontMsImage), window (12, 16), { 12, 16 }, ppmLeftFace, false, false },
    { "mono PPM face", VELK_IMAGE (monoPpmFrontImage), window (12, 16), { 12, 16 }, ppmLeftFace, false, false },

    { "stereo VU LR front panel", VELK_IMAGE (frontLrImage), stereoPanel(), {},
      [] { return asFaceLabels (lay::stereoFrontLabels (false, "ORVID", "STEREO VU METER")); }, false, false },
    { "stereo VU MS front panel", VELK_IMAGE (frontMsImage), stereoPanel(), {},
      [] { return asFaceLabels (lay::stereoFrontLabels (true, "ORVID", "STEREO VU METER")); }, false, false },
    { "stereo PPM LR front panel", VELK_IMAGE (ppmFrontLrImage), stereoPanel(), {},
      [] { return asFaceLabels (lay::stereoFrontLabels (false, "TARNEL", "STEREO PPM")); }, false, false },
    { "stereo PPM MS front panel", VELK_IMAGE (ppmFrontMsImage), stereoPanel(), {},
      [] { return asFaceLabels (lay::stereoFrontLabels (true, "TARNEL", "STEREO PPM")); }, false, false },
    { "mono VU front panel", VELK_IMAGE (monoFrontImage), monoPanel(), {},
      [] { return asFaceLabels (lay::monoFrontLabels ("ORVID M", "MONO VU METER")); }, false, false },
    { "mono PPM front panel", VELK_IMAGE (monoPpmFrontImage), monoPanel(), {},
      [] { return asFaceLabels (lay::monoFrontLabels ("TARNEL M", "MONO PPM")); }, false, false },

    { "stereo VU back panel", VELK_IMAGE (backPanelImage), stereoPanel(), {},
      [] { return asFaceLabels (lay::vuBackLabels()); }, false, false },
    { "stereo PPM back panel", VELK_IMAGE (ppmBackPanelImage), stereoPanel(), {},
      [] { return asFaceLabels (lay::ppmBackLabels()); }, false, false },
    { "mono VU back panel", VELK_IMAGE (monoBackImage), monoPanel(), {},
      [] { return asFaceLabels (lay::vuMonoBackLabels()); }, false, false },
    { "mono PPM back panel", VELK_IMAGE (monoPpmBackImage), monoPanel(), {},
      [] { return asFaceLabels (lay::ppmMonoBackLabels()); }, false, false },
};
#undef VELK_IMAGE

class LabelContrast : public ::testing::TestWithParam<Surface>
{
};

// Collects every weak label before failing, so one run lists them all.
TEST_P (LabelContrast, EveryLabelReadsAgainstItsSurface)
{
    const auto& s = GetParam();
    const auto image = velk::test::decode (s.data, s.size);
    ASSERT_TRUE (image.isValid());

    std::ostringstream faults;
    int weak = 0;

    for (const auto& label : s.labels())
    {
        // Scale labels on the unlit face are held to leastUnlitScaleContrast. Every other label,
        // including panel labels, must reach leastLabelContrast.
        const double least = s.unlit && label.role == lay::LabelRole::scale ? lay::leastUnlitScaleContrast
                                                                             : lay::leastLabelContrast;
        const auto m = measure (image, s.area, s.origin, label.spot, s.darkInk);

        // A label measure could not read has ratio 0 and is counted here too.
        if (m.ratio < least)
        {
            ++weak;
            faults << "\n  " << label.what << " at (" << label.spot.x << ", " << label.spot.y << "): " << m.ratio
                   << ":1, below " << least << ":1 (ink " << m.ink << ", surface " << m.surface << ")";
        }
    }

    EXPECT_EQ (weak, 0) << faults.str();
}

// One test per entry of surfaces, named by its index and printed by operator<<.
INSTANTIATE_TEST_SUITE_P (Surfaces, LabelContrast, ::testing::ValuesIn (surfaces));

// The measure itself: grey #777 printed on white comes out at its well-known 4.48:1, and a
// bare surface (nothing printed) at 1:1.
TEST (LabelContrastMeasure, ReadsKnownInkOnKnownSurface)
{
    const juce::Colour surface (255, 255, 255), ink (119, 119, 119);
    juce::Image image (juce::Image::RGB, 60, 30, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), surface);
    const lay::TextSpot spot { 30.0f, 15.0f, 0.0f, 10.0f, 5.0f };

    // With nothing printed, the ink and the surface are both white, so the ratio is exactly 1.05 /
    // 1.05.
    const auto bare = measure (image, image.getBounds(), {}, spot, true);
    EXPECT_DOUBLE_EQ (bare.ratio, 1.0);

    // Twenty grey pixels, more than the five averaged, so the ink is exactly #777. The ratio is
    // then (1 + 0.05) / (0.1845 + 0.05) ≈ 4.48.
    image.clear ({ 25, 12, 10, 2 }, ink);
    const auto printed = measure (image, image.getBounds(), {}, spot, true);
    EXPECT_NEAR (printed.ratio, 4.48, 0.005);
}

} // namespace

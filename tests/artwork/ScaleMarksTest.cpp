// The printed marks sit where the needles and knob pointers will point.

#include "ImageProbe.h"

#include "common/ArtworkGeometry.h"
#include "tools/artwork/FaceLayout.h"
#include "tools/artwork/PanelLayout.h"

#include <VelkArt.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace geo = velk::geometry;
namespace lay = velk::art::layout;

// Radians per degree: multiply to convert degrees to radians, divide to go back.
constexpr double degrees = geo::pi / 180.0;

struct Embedded
{
    const char* data;
    int size;
};

#define VELK_IMAGE(name) Embedded { VelkArt::name##_png, VelkArt::name##_pngSize }

enum class Scale
{
    vu,
    ppm
};

struct MarkCase
{
    const char* what;
    Embedded image;
    juce::Point<int> window; // origin of the meter window within the image
    Scale scale;
    float pivotX;
    double db; // mark in dB: VU for the VU scale, relative to the reference for the PPM
};

std::ostream& operator<< (std::ostream& os, const MarkCase& c)
{
    return os << c.what << " at " << c.db << " dB";
}

// Needle values from dB, independent of the generator's helpers.
float valueOf (double db)
{
    // Amplitude ratio of a dB value: 0 dB gives 1, −20 dB gives 0.1, +3 dB ≈ 1.4125, −14 dB ≈
    // 0.1995 and +12 dB ≈ 3.981.
    return static_cast<float> (std::pow (10.0, db / 20.0));
}

// Each case names a face, its window within the image, the law and pivot to use, and the dB value
// whose mark must lie on the needle's ray.
const MarkCase markCases[] = {
    // 0 VU on every face a VU needle sweeps.
    { "backlight frame 0", VELK_IMAGE (backlightImage), { 0, 0 }, Scale::vu, geo::vuPivotX, 0.0 },
    { "backlight frame 1", VELK_IMAGE (backlightImage), { 0, 122 }, Scale::vu, geo::vuPivotX, 0.0 },
    { "backlight frame 2", VELK_IMAGE (backlightImage), { 0, 244 }, Scale::vu, geo::vuPivotX, 0.0 },
    { "backlight frame 3", VELK_IMAGE (backlightImage), { 0, 366 }, Scale::vu, geo::vuPivotX, 0.0 },
    { "backlight frame 4", VELK_IMAGE (backlightImage), { 0, 488 }, Scale::vu, geo::vuPivotX, 0.0 },
    { "stereo VU LR, left", VELK_IMAGE (frontLrImage), { 12, 16 }, Scale::vu, geo::vuPivotX, 0.0 },
    { "stereo VU LR, right", VELK_IMAGE (frontLrImage), { 277, 16 }, Scale::vu, geo::vuPivotX, 0.0 },
    { "stereo VU MS, left", VELK_IMAGE (frontMsImage), { 12, 16 }, Scale::vu, geo::vuPivotX, 0.0 },
    { "stereo VU MS, right", VELK_IMAGE (frontMsImage), { 277, 16 }, Scale::vu, geo::vuPivotX, 0.0 },
    { "mono VU", VELK_IMAGE (monoFrontImage), { 12, 16 }, Scale::vu, geo::vuPivotX, 0.0 },
    // The ends of the VU scale follow the same law.
    { "backlight frame 2", VELK_IMAGE (backlightImage), { 0, 244 }, Scale::vu, geo::vuPivotX, -20.0 },
    { "backlight frame 2", VELK_IMAGE (backlightImage), { 0, 244 }, Scale::vu, geo::vuPivotX, 3.0 },
    { "stereo VU LR, right", VELK_IMAGE (frontLrImage), { 277, 16 }, Scale::vu, geo::vuPivotX, -20.0 },
    { "stereo VU LR, right", VELK_IMAGE (frontLrImage), { 277, 16 }, Scale::vu, geo::vuPivotX, 3.0 },
    // The PPM reference mark; the right meter turns one pixel further right.
    { "stereo PPM LR, left", VELK_IMAGE (ppmFrontLrImage), { 12, 16 }, Scale::ppm, geo::ppmLeftPivotX, 0.0 },
    { "stereo PPM LR, right", VELK_IMAGE (ppmFrontLrImage), { 277, 16 }, Scale::ppm, geo::ppmRightPivotX, 0.0 },
    { "stereo PPM MS, left", VELK_IMAGE (ppmFrontMsImage), { 12, 16 }, Scale::ppm, geo::ppmLeftPivotX, 0.0 },
    { "stereo PPM MS, right", VELK_IMAGE (ppmFrontMsImage), { 277, 16 }, Scale::ppm, geo::ppmRightPivotX, 0.0 },
    { "mono PPM", VELK_IMAGE (monoPpmFrontImage), { 12, 16 }, Scale::ppm, geo::ppmLeftPivotX, 0.0 },
    // Marks 1 and 7.
    { "stereo PPM LR, left", VELK_IMAGE (ppmFrontLrImage), { 12, 16 }, Scale::ppm, geo::ppmLeftPivotX, -14.0 },
    { "stereo PPM LR, right", VELK_IMAGE (ppmFrontLrImage), { 277, 16 }, Scale::ppm, geo::ppmRightPivotX, -14.0 },
    { "stereo PPM LR, left", VELK_IMAGE (ppmFrontLrImage), { 12, 16 }, Scale::ppm, geo::ppmLeftPivotX, 12.0 },
    { "stereo PPM LR, right", VELK_IMAGE (ppmFrontLrImage), { 277, 16 }, Scale::ppm, geo::ppmRightPivotX, 12.0 },
};

class NeedleScaleMark : public ::testing::TestWithParam<MarkCase>
{
};

TEST_P (NeedleScaleMark, LiesOnTheNeedleRay)
{
    const auto& c = GetParam();
    const auto image = velk::test::decode (c.image.data, c.image.size);
    ASSERT_TRUE (image.isValid());

    const bool vu = c.scale == Scale::vu;
    // The needle's angle for this value, from the same law the meter uses.
    const double angle = vu ? geo::vuNeedleAngle (valueOf (c.db)) : geo::ppmNeedleAngle (valueOf (c.db));
    const float pivotY = vu ? geo::vuPivotY : geo::ppmPivotY;

    // Only the long mark reaches this band: beyond the short ticks of either scale.
    const double inner = vu ? lay::vuMinorTickOuter : lay::ppmMediumTickOuter + 1.0;
    const double outer = vu ? lay::vuMajorTickOuter - 0.5 : lay::ppmMarkTickOuter - 0.5;

    // VU faces are probed for dark ink and PPM faces for light ink, within 2° of the ray on either
    // side.
    const auto probe = velk::test::probeMark (image, c.window, geo::pivotCentre (c.pivotX), geo::pivotCentre (pivotY),
                                              angle, inner, outer, vu, 2.0 * degrees);

    // Contrast is in 0–255 luminance units. Above 60 means something printed lies in the sector,
    // and an offset within 0.3 px means its ink is centred on the ray.
    EXPECT_GT (probe.contrast, 60.0) << "no mark found on the ray";
    EXPECT_NEAR (0.0, probe.offset, 0.3) << "mark lies beside the ray at " << angle / degrees << " degrees";
}

INSTANTIATE_TEST_SUITE_P (Faces, NeedleScaleMark, ::testing::ValuesIn (markCases));

//==============================================================================
// Knob pointers and the legends printed around the knobs agree for the frames the
// stepped and continuous controls reach.

// Knob pointer angle in the needle convention.
double pointerRay (double frame)
{
    // Converts the knob's pointer angle to a probe ray: a pointer angle of 0 points straight up
    // (π/2), and larger pointer angles turn the ray clockwise.
    return geo::pi * 0.5 - lay::knobPointerAngle (frame);
}

// Every frame checked by the legend cases below appears in this list.
const int reachedFrames[] = { 0, 2, 6, 8, 12, 15, 18, 19, 20, 23, 25, 28, 30, 32, 33, 35, 37, 42, 44, 47, 48, 50 };

TEST (KnobStrip, PointerTurnsToEveryReachedFrame)
{
    const auto strip = velk::test::decode (VelkArt::knobStrip_png, VelkArt::knobStrip_pngSize);
    ASSERT_TRUE (strip.isValid());

    for (auto frame : reachedFrames)
    {
        // Frames are stacked vertically in the strip, so frame n starts knobFrameHeight × n pixels
        // down. The pointer is sought as light ink, 12.6–14.6 px from the knob centre, within 12°
        // of the ray.
        const auto probe = velk::test::probeMark (strip, { 0, frame * lay::knobFrameHeight }, lay::knobCentreX,
                                                  lay::knobCentreY, pointerRay (frame), 12.6, 14.6, false, 12.0 * degrees);
        EXPECT_GT (probe.contrast, 80.0) << "frame " << frame;
        EXPECT_NEAR (0.0, probe.offset, 0.4) << "frame " << frame;
    }
}

struct LegendCase
{
    const char* knob;
    Embedded panel;
    juce::Point<int> origin; // the knob's bounds on the panel
    // The frames this knob shows for the values its legend marks.
    std::vector<int> frames; // the frames its look picks for marked values
};

std::ostream& operator<< (std::ostream& os, const LegendCase& c)
{
    return os << c.knob;
}

// Shared by the VU and PPM knobs of the same kind.
const std::vector<int> overReferenceFrames { 6, 19, 32, 44 };
const std::vector<int> overCountFrames { 2, 8, 12, 18, 23, 28, 33, 37, 42, 48 };
const std::vector<int> endsAndCentre { 0, 25, 50 };

const LegendCase legendCases[] = {
    { "VU backlight", VELK_IMAGE (backPanelImage), { 195, 33 }, { 15, 20, 25, 30, 35 } },
    { "VU over reference", VELK_IMAGE (backPanelImage), { 434, 33 }, overReferenceFrames },
    { "VU over count", VELK_IMAGE (backPanelImage), { 475, 109 }, overCountFrames },
    { "VU reference", VELK_IMAGE (backPanelImage), { 24, 34 }, endsAndCentre },
    { "VU integration", VELK_IMAGE (backPanelImage), { 105, 33 }, endsAndCentre },
    { "VU hold time", VELK_IMAGE (backPanelImage), { 64, 108 }, endsAndCentre },
    { "PPM over reference", VELK_IMAGE (ppmBackPanelImage), { 418, 33 }, overReferenceFrames },
    { "PPM over count", VELK_IMAGE (ppmBackPanelImage), { 475, 109 }, overCountFrames },
    { "PPM reference", VELK_IMAGE (ppmBackPanelImage), { 24, 34 }, endsAndCentre },
    { "PPM integration", VELK_IMAGE (ppmBackPanelImage), { 136, 33 }, endsAndCentre },
    { "PPM hold time", VELK_IMAGE (ppmBackPanelImage), { 80, 109 }, endsAndCentre },
    { "PPM return time", VELK_IMAGE (ppmBackPanelImage), { 192, 109 }, endsAndCentre },
};

class KnobLegend : public ::testing::TestWithParam<LegendCase>
{
};

TEST_P (KnobLegend, HasATickWhereThePointerStops)
{
    const auto& c = GetParam();
    const auto panel = velk::test::decode (c.panel.data, c.panel.size);
    ASSERT_TRUE (panel.isValid());

    // The legend ticks are sought 3 px outside the knob's skirt, in a band 2 px wide.
    const double ring = lay::knobSkirtRadius + 3.0;

    for (auto frame : c.frames)
    {
        // A narrower 5° sector than the pointer check, so a neighbouring tick is not counted as
        // this one.
        const auto probe = velk::test::probeMark (panel, c.origin, lay::knobCentreX, lay::knobCentreY, pointerRay (frame),
                                                  ring - 1.0, ring + 1.0, false, 5.0 * degrees);
        EXPECT_GT (probe.contrast, 60.0) << "frame " << frame;
        EXPECT_NEAR (0.0, probe.offset, 0.35) << "frame " << frame;
    }
}

// One test per knob legend on the back panels, named by its index and printed by operator<<.
INSTANTIATE_TEST_SUITE_P (BackPanels, KnobLegend, ::testing::ValuesIn (legendCases));

} // namespace

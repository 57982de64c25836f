// The two needle laws give the sample angles of the meters.

#include "common/ArtworkGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace geo = velk::geometry;

// One needle value and the angle its law must give, in degrees counter-clockwise from the positive
// x axis.
struct AngleCase
{
    float value;
    double degrees; // to two decimals
};

double toDegrees (double radians)
{
    return radians * 180.0 / geo::pi;
}

// Angles fall as the value rises, so the needle turns clockwise. Value 0 sits at 136.5° and a
// small negative value turns past it.
const AngleCase vuCases[] = {
    { -0.05f, 139.66 }, { 0.0f, 136.5 }, { 0.5f, 110.93 }, { 1.0f, 77.75 },
    { 1.1f, 70.63 },    { 1.44f, 45.5 }, { 1.5f, 40.93 },
};

// Values 6.25 and 32 both give 30°, and 0.01 gives 150°, so the PPM law holds the needle between
// the two stops.
const AngleCase ppmCases[] = {
    { 0.16f, 149.38 }, { 0.19f, 143.78 }, { 0.5f, 112.27 }, { 1.0f, 89.69 },
    { 1.1f, 86.59 },   { 6.25f, 30.0 },   { 32.0f, 30.0 },  { 0.01f, 150.0 },
};

TEST (NeedleLaws, VuSampleAngles)
{
    for (const auto& c : vuCases)
        EXPECT_NEAR (c.degrees, toDegrees (geo::vuNeedleAngle (c.value)), 0.005) << "value " << c.value;
}

TEST (NeedleLaws, PpmSampleAngles)
{
    for (const auto& c : ppmCases)
        EXPECT_NEAR (c.degrees, toDegrees (geo::ppmNeedleAngle (c.value)), 0.005) << "value " << c.value;
}

TEST (NeedleLaws, RestAndStopAnglesAreExact)
{
    // Compared bit for bit: 136.5° is 2.38237… rad. The PPM stops 30° and 150° are π/6 and 5π/6.
    EXPECT_EQ (2.3823744289722595, geo::vuNeedleAngle (0.0f));
    EXPECT_EQ (0.5235987755982988, geo::ppmNeedleAngle (6.25f));
    EXPECT_EQ (2.6179938779914944, geo::ppmNeedleAngle (0.001f));
}

TEST (NeedleGeometry, PointsTurnAboutThePixelCentre)
{
    // 0 VU: needle tip of the VU meter.
    const double angle = geo::vuNeedleAngle (1.0f);
    // The tip lies the radius out from the pivot's pixel centre. y subtracts the sine because
    // screen y grows downward.
    const auto tip = geo::needlePoint (geo::vuPivotX, geo::vuPivotY, geo::vuNeedleOuterRadius, angle);
    EXPECT_DOUBLE_EQ (128.5 + 134.0 * std::cos (angle), tip.x);
    EXPECT_DOUBLE_EQ (155.5 - 134.0 * std::sin (angle), tip.y);

    // The PPM pivot's y is the single-precision 149.8, widened.
    EXPECT_EQ (static_cast<double> (149.8f) + 0.5, geo::pivotCentre (geo::ppmPivotY));
}

} // namespace

#pragma once

// Where the printed scales of the meter faces lie, in window coordinates (the window
// origin is the meter component's origin). The generator draws from these numbers and
// the artwork tests read the marks back with them.

#include "common/ArtworkGeometry.h"

#include <cmath>

namespace velk::art::layout
{

inline float valueForDb (double db)
{
    return static_cast<float> (std::pow (10.0, db / 20.0));
}

//==============================================================================
// VU face: a needle value of 1 is 0 VU.

constexpr float vuZeroValue = 1.0f;

constexpr double vuArcRadius = 119.0;       // black base line of the VU scale
// The red zone from 0 to +3 VU lies inside the base line, so the red hold needle, which
// runs beyond the base line, never crosses it.
constexpr double vuRedBandInner = 112.0;
constexpr double vuMinorTickOuter = 126.0;
constexpr double vuMajorTickOuter = 132.0;
constexpr double vuNumeralRadius = 141.0;
constexpr float vuMajorTickWidth = 1.6f;
constexpr float vuMinorTickWidth = 1.1f;

constexpr double vuPercentArcRadius = 103.0; // percentage scale inside the VU scale
constexpr double vuPercentMinorTickInner = 99.5;
constexpr double vuPercentMajorTickInner = 97.0;
constexpr double vuPercentNumeralRadius = 90.0;

constexpr double vuNumberedMarks[] = { -20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3 };
constexpr double vuMinorMarks[] = { -15, -9, -8, -6, -4, -2.5, -1.5, -0.5, 0.5, 1.5, 2.5 };
constexpr double vuRedZoneFromDb = 0.0;
constexpr double vuRedZoneToDb = 3.0;

//==============================================================================
// PPM face: a needle value of 1 is the reference level (mark 4); marks 2 to 7 lie
// 4 dB apart, mark 1 lies 6 dB below mark 2.

constexpr float ppmReferenceValue = 1.0f;

constexpr double ppmArcRadius = 103.5;
constexpr double ppmFineTickOuter = 108.0;   // every dB
// The red zone lies inside the base arc, clear of the red hold needle beyond it.
constexpr double ppmRedBandInner = 99.5;
constexpr double ppmMediumTickOuter = 111.0; // every 2 dB
constexpr double ppmMarkTickOuter = 119.0;   // the seven numbered marks
constexpr double ppmNumeralRadius = 131.0;
constexpr float ppmMarkTickWidth = 2.0f;
constexpr float ppmFineTickWidth = 1.0f;

constexpr double ppmMarkDb[] = { -14, -8, -4, 0, 4, 8, 12 }; // marks 1 .. 7
constexpr double ppmLowestScaleDb = -14.0;
constexpr double ppmHighestScaleDb = 14.0;
constexpr double ppmRedZoneFromDb = 8.0;

inline double ppmAngleForDb (double db)
{
    return velk::geometry::ppmNeedleAngle (valueForDb (db));
}

inline double vuAngleForDb (double db)
{
    return velk::geometry::vuNeedleAngle (valueForDb (db));
}

inline double vuAngleForPercent (double percent)
{
    return velk::geometry::vuNeedleAngle (static_cast<float> (percent / 100.0));
}

} // namespace velk::art::layout

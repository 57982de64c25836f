#pragma once

// Geometry shared by the needle meters and the panel artwork: where the meters sit on
// the panels, where their needles turn, and the two needle laws.

#include <cmath>

namespace velk::geometry
{

struct IntRect
{
    int x, y, width, height;
};

struct Point
{
    double x, y;
};

struct Rgb
{
    int red, green, blue;
};

//==============================================================================
// Panels

constexpr int stereoPanelWidth = 540;
constexpr int monoPanelWidth = 274;
constexpr int panelHeight = 167;

// Lit window of a meter on its panel, relative to the meter's own origin. The VU
// backlight frames fill exactly this rectangle.
constexpr int windowWidth = 250;
constexpr int windowHeight = 122;

constexpr IntRect leftMeterWindow { 12, 16, windowWidth, windowHeight };
constexpr IntRect rightMeterWindow { 277, 16, windowWidth, windowHeight };
constexpr IntRect monoMeterWindow { 12, 16, windowWidth, windowHeight };

constexpr IntRect leftMeterBounds { 12, 16, 250, 116 };
constexpr IntRect rightMeterBounds { 277, 16, 250, 116 };
constexpr IntRect leftPpmMeterBounds { 12, 16, 250, 115 };
constexpr IntRect rightPpmMeterBounds { 277, 16, 250, 115 };

// Stereo front panels.
constexpr IntRect lrmsButtonBounds { 8, 142, 87, 24 };
constexpr IntRect holdSwitchBounds { 433, 142, 87, 24 };
constexpr IntRect helpButtonBounds { 528, 0, 16, 14 };
constexpr IntRect flipZone { 216, 142, 114, 25 }; // 216 <= x < 330, y >= 142

// Three-position switches are linear sliders of 0..2 in steps of 1. LookAndFeel_V2 lays
// their track from the thumb indent (9 pixels at these sizes) to as far before the right
// edge, and a press chooses the position nearest to it along the track. The hold switch's
// look draws its strip from the track's origin; the mid-attenuation looks draw theirs from
// the control's origin.
constexpr int switchTrackIndent = 9;
constexpr int switchPositions = 3;

// Column (from the control's left edge) from which a press chooses position k (1, 2).
constexpr double switchPositionEdge (int width, int k)
{
    return switchTrackIndent + (width - 2 * switchTrackIndent) * (k - 0.5) / (switchPositions - 1);
}

constexpr int holdSwitchWidth = 87;
constexpr int holdSwitchTrackIndent = switchTrackIndent;
constexpr int holdSwitchPositions = switchPositions;

constexpr double holdSwitchPositionEdge (int k)
{
    return switchPositionEdge (holdSwitchWidth, k);
}

// Mono front panels.
constexpr IntRect monoHoldSwitchBounds { 167, 142, 87, 24 };
constexpr IntRect monoHelpButtonBounds { 262, 0, 16, 14 };
constexpr IntRect monoFlipZone { 5, 142, 119, 25 }; // 5 <= x <= 123, y >= 142

//==============================================================================
// Switch keys: what each position of a switch lights, and where a press on it lands. The
// generator draws every key's face from these numbers, and the window tests press them.

struct KeySpan
{
    int first, last; // columns from the control's left edge, both within the key's face
};

struct SwitchKeys
{
    IntRect bounds;  // the control on its panel
    int top, bottom; // rows of the keys' faces from the control's top edge, both included
    int count;       // 1: a toggle, whose one key turns it over; 3: positions 0, 1, 2 from the left
    KeySpan keys[3];
};

// Whether every key of a three-position switch lies wholly within the columns that choose it.
constexpr bool keysWithinTheirPositions (const SwitchKeys& s)
{
    for (int k = 0; k < s.count; ++k)
    {
        if (k > 0 && s.keys[k].first < switchPositionEdge (s.bounds.width, k))
            return false;
        if (k + 1 < s.count && s.keys[k].last >= switchPositionEdge (s.bounds.width, k + 1))
            return false;
    }
    return true;
}

// The hold switch's keys fill the track between the columns where the choice changes,
// each of those columns left as a divider; the strip's last column stays clipped.
constexpr int holdSwitchDivider (int k)
{
    return static_cast<int> (holdSwitchPositionEdge (k));
}

constexpr SwitchKeys holdSwitchKeys (IntRect bounds)
{
    return { bounds, 3, 20, 3,
             { { holdSwitchTrackIndent + 1, holdSwitchDivider (1) - 1 },
               { holdSwitchDivider (1) + 1, holdSwitchDivider (2) - 1 },
               { holdSwitchDivider (2) + 1, holdSwitchWidth - 2 } } };
}

constexpr SwitchKeys stereoHoldSwitch = holdSwitchKeys (holdSwitchBounds);
constexpr SwitchKeys monoHoldSwitch = holdSwitchKeys (monoHoldSwitchBounds);
constexpr SwitchKeys lrmsSwitch { lrmsButtonBounds, 4, 20, 1, { { 4, 83 } } };

// Back panels. The mid-attenuation keys M0, M3 and M6 keep a column clear of each edge
// where the choice changes (22 and 48 on a 70-pixel switch).
constexpr KeySpan midAttenKeys[] = { { 3, 20 }, { 23, 46 }, { 49, 66 } };
constexpr SwitchKeys vuTypeSwitch { { 140, 125, 65, 41 }, 13, 29, 1, { { 6, 59 } } };
constexpr SwitchKeys vuMidAttenSwitch { { 215, 125, 70, 41 }, 13, 29, 3,
                                        { midAttenKeys[0], midAttenKeys[1], midAttenKeys[2] } };
constexpr SwitchKeys ppmMidAttenSwitch { { 200, 34, 70, 67 }, 11, 27, 3,
                                         { midAttenKeys[0], midAttenKeys[1], midAttenKeys[2] } };

static_assert (keysWithinTheirPositions (stereoHoldSwitch));
static_assert (keysWithinTheirPositions (vuMidAttenSwitch));
static_assert (keysWithinTheirPositions (ppmMidAttenSwitch));

//==============================================================================
// Knob filmstrip: frames stacked top to bottom

constexpr int knobFrameWidth = 43;
constexpr int knobFrameHeight = 41;
constexpr int knobFrameCount = 51;

//==============================================================================
// VU needle meter (component coordinates)

constexpr float vuPivotX = 128.0f;
constexpr float vuPivotY = 155.0f;
constexpr float vuNeedleInnerRadius = 3.0f;
constexpr float vuNeedleOuterRadius = 134.0f;
constexpr float vuHoldInnerRadius = 121.0f;
constexpr float vuHoldOuterRadius = 134.0f;
constexpr IntRect vuLedArea { 181, 90, 20, 20 };
constexpr Rgb vuHoldNeedleColour { 220, 0, 0 };
constexpr float vuHoldNeedleThickness = 2.8f;

// Needle values the VU needle can show; values outside are drawn at the ends.
constexpr double vuLowestDrawnValue = -0.05;
constexpr float vuHighestDrawnValue = 1.5f;

constexpr double vuRestAngle = 2.3823744289722595;  // 136.5 degrees
constexpr double vuSweepAngle = 1.5882496193148399; // 91 degrees
constexpr double vuFullSweepValue = 1.44;
constexpr double vuLawExponent = 1.2;

// Needle angle in radians, counter-clockwise from the positive x axis (screen y down).
inline double vuNeedleAngle (float value)
{
    const double v = value;
    const double w = v > 0.0 ? std::pow (v / vuFullSweepValue, vuLawExponent) : v / vuFullSweepValue;
    return vuRestAngle - vuSweepAngle * w;
}

//==============================================================================
// PPM needle meter (component coordinates)

constexpr float ppmLeftPivotX = 126.0f;
constexpr float ppmRightPivotX = 127.0f;
constexpr float ppmPivotY = 149.8f;
constexpr float ppmNeedleInnerRadius = 3.0f;
constexpr float ppmNeedleOuterRadius = 121.0f;
constexpr float ppmHoldInnerRadius = 108.0f;
constexpr float ppmHoldOuterRadius = 121.0f;
constexpr IntRect ppmLedArea { 210, 14, 20, 20 };
constexpr Rgb ppmHoldNeedleColour { 255, 0, 0 };
constexpr float ppmHoldNeedleThickness = 2.8f;

constexpr float ppmLowestValue = 0.16f;
constexpr float ppmHighestValue = 32.0f;

constexpr double pi = 3.141592653589793;
constexpr double ppmLowestAngle = 0.5235987755982988;  // 30 degrees
constexpr double ppmHighestAngle = 2.6179938779914944; // 150 degrees

inline double ppmNeedleAngle (float value)
{
    const double v = value;
    const double theta = pi - 20.0 * std::log10 (16.0 * v) * pi / 48.0;

    if (theta < ppmLowestAngle)
        return ppmLowestAngle;

    if (theta > ppmHighestAngle)
        return ppmHighestAngle;

    return theta;
}

//==============================================================================
// Needle drawing

// The needle turns about the centre of the pivot pixel.
inline double pivotCentre (float pivot)
{
    return static_cast<double> (pivot) + 0.5;
}

// Point at a distance from the pivot along a needle at the given angle.
inline Point needlePoint (float pivotX, float pivotY, double radius, double angle)
{
    return { pivotCentre (pivotX) + radius * std::cos (angle),
             pivotCentre (pivotY) - radius * std::sin (angle) };
}

} // namespace velk::geometry

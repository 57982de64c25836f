#pragma once

// Geometry of the control artwork that the panels' printed legends must agree with.

#include "common/ArtworkGeometry.h"

#include <cmath>

namespace velk::art::layout
{

// Knob filmstrip: 51 frames of 43 x 41; the pointer turns clockwise through 270 degrees,
// frame 0 at 7:30 o'clock, frame 25 straight up, frame 50 at 4:30 o'clock.
using geometry::knobFrameWidth;
using geometry::knobFrameHeight;
using geometry::knobFrameCount;
constexpr float knobCentreX = 21.5f;
constexpr float knobCentreY = 20.5f;
constexpr float knobSkirtRadius = 15.5f;

// Pointer angle of a frame, in radians clockwise from straight up.
inline double knobPointerAngle (double frame)
{
    constexpr double degrees = 3.141592653589793 / 180.0;
    return (-135.0 + 270.0 * frame / (knobFrameCount - 1)) * degrees;
}

// The hold switch is drawn from the slider's track origin, which lies right of the
// control's left edge and leaves the strip's right-hand columns clipped; its artwork
// keeps to the columns that stay visible.
using geometry::holdSwitchTrackIndent;
constexpr int holdSwitchVisibleColumns = geometry::holdSwitchWidth - holdSwitchTrackIndent;

} // namespace velk::art::layout

/*
 * Draws a peak meter's two needles and its over LED over a face copied from the panel, and limits
 * repaints to the screen bands the needles cross. setMeterValues clamps and stores the values.
 * repaintNeedleAreas compares them with the last painted values to choose bands, then records them
 * as painted. paint redraws face, needles and LED from the stored state. A click only raises
 * flags, which the refresh reads and lowers.
 */
#include "common/PpmNeedleMeter.h"

#include "common/ArtworkGeometry.h"

#include <VelkArt.h>

#include <cmath>

namespace velk::tarnel
{
// Both needles use the same bands. The high band reaches x 234: at the 30 degree stop
// the tip and its stroke end at x 232-233.
const juce::Rectangle<int> COldVuMeter2::lowBand { 20, 28, 120, 87 };
const juce::Rectangle<int> COldVuMeter2::middleBand { 70, 28, 110, 87 };
const juce::Rectangle<int> COldVuMeter2::highBand { 120, 28, 115, 87 };
// wholeBand runs from x 18 to 235 and so covers all three bands: 20..140, 70..180 and 120..235.
const juce::Rectangle<int> COldVuMeter2::wholeBand { 18, 28, 217, 87 };
const juce::Rectangle<int> COldVuMeter2::ledArea { geometry::ppmLedArea.x, geometry::ppmLedArea.y,
                                                   geometry::ppmLedArea.width, geometry::ppmLedArea.height };

const juce::Colour COldVuMeter2::needleColour { 229, 218, 202 };
const juce::Colour COldVuMeter2::holdColour { static_cast<juce::uint8> (geometry::ppmHoldNeedleColour.red),
                                             static_cast<juce::uint8> (geometry::ppmHoldNeedleColour.green),
                                             static_cast<juce::uint8> (geometry::ppmHoldNeedleColour.blue) };

namespace
{
// Each LED state is a 20-pixel square frame, and the frames are stacked down the strip.
constexpr int ledFrameSize = 20;

// Values are stored within [0.16, 32]; a NaN rests at the bottom.
float limitStored (float value)
{
    if (value >= geometry::ppmHighestValue)
        return geometry::ppmHighestValue;

    if (value >= geometry::ppmLowestValue)
        return value;

    return geometry::ppmLowestValue;
}
} // namespace

COldVuMeter2::COldVuMeter2 (float pivotXToUse, float pivotYToUse,
                            float needleInner, float needleOuter,
                            float holdInner, float holdOuter)
    : ledImage (juce::ImageFileFormat::loadFrom (VelkArt::ppmLedStrip_png,
                                                 static_cast<size_t> (VelkArt::ppmLedStrip_pngSize))),
      needleInnerRadius (needleInner),
      needleOuterRadius (needleOuter),
      holdInnerRadius (holdInner),
      holdOuterRadius (holdOuter),
      pivotX (pivotXToUse),
      pivotY (pivotYToUse)
{
}

COldVuMeter2::~COldVuMeter2() = default;

void COldVuMeter2::setMeterValues (float needle, float newLedState, float hold)
{
    // Truncation towards zero: 0.9 and -0.5 give 0. Values beyond int give no LED.
    ledState = std::abs (newLedState) < 2.0e9f ? static_cast<int> (newLedState) : 2;
    // Both values go through limitStored, so bandFor and paint only ever see values within the
    // stored range.
    holdValue = limitStored (hold);
    needleValue = limitStored (needle);
}

juce::Rectangle<int> COldVuMeter2::bandFor (float value, float paintedValue)
{
    // The 1.1 limit is compared in double, so a float 1.1f, which is slightly above 1.1 as a
    // double, counts as high.
    const auto v = static_cast<double> (value);
    const auto p = static_cast<double> (paintedValue);

    // A band is chosen only if it holds both the new and the painted position. For example, 0.3
    // painted and 0.8 new matches no single band and falls through to wholeBand.
    if (value < 0.5f && paintedValue < 0.5f)
        return lowBand;

    if (v >= 1.1 && p >= 1.1)
        return highBand;

    if (value >= 0.5f && v < 1.1 && paintedValue >= 0.5f && p < 1.1)
        return middleBand;

    return wholeBand;
}

void COldVuMeter2::repaintNeedleAreas()
{
    repaint (bandFor (needleValue, paintedNeedleValue));
    repaint (ledArea);

    // While the hold needle is shown, its old and new bands are invalidated. Once it is hidden,
    // its last painted band is cleared only one time, because holdNeedleOnScreen then turns false.
    if (showHoldNeedle)
        repaint (bandFor (holdValue, paintedHoldValue));
    else if (holdNeedleOnScreen)
        repaint (bandFor (paintedHoldValue, paintedHoldValue));

    holdNeedleOnScreen = showHoldNeedle;

    // The next call measures movement from these values, so they are updated only after the bands
    // have been chosen.
    paintedNeedleValue = needleValue;
    paintedHoldValue = holdValue;
}

void COldVuMeter2::buildNeedle (juce::Path& path, float value, float innerRadius, float outerRadius) const
{
    const auto angle = geometry::ppmNeedleAngle (value);
    const auto inner = geometry::needlePoint (pivotX, pivotY, innerRadius, angle);
    const auto outer = geometry::needlePoint (pivotX, pivotY, outerRadius, angle);

    path.clear();
    path.startNewSubPath (static_cast<float> (inner.x), static_cast<float> (inner.y));
    path.lineTo (static_cast<float> (outer.x), static_cast<float> (outer.y));
    path.closeSubPath();
}

void COldVuMeter2::paint (juce::Graphics& g)
{
    // The face is drawn first, so the needles and LED land on top of it. Without a face nothing is
    // drawn here and the panel shows through.
    face.paint (g);

    // The member paths are rebuilt from the current values on every paint.
    buildNeedle (needlePath, needleValue, needleInnerRadius, needleOuterRadius);
    g.setColour (needleColour);
    g.strokePath (needlePath, juce::PathStrokeType (needleThickness));

    if (showHoldNeedle)
    {
        buildNeedle (holdPath, holdValue, holdInnerRadius, holdOuterRadius);
        g.setColour (holdColour);
        g.strokePath (holdPath, juce::PathStrokeType (holdThickness));
    }

    // ledState -1, 0 and 1 pick strip rows 0, 20 and 40. Any other value leaves ledRow at -1, and
    // no LED is drawn.
    int ledRow = -1;

    if (ledState == 1)
        ledRow = 40;
    else if (ledState == 0)
        ledRow = 20;
    else if (ledState == -1)
        ledRow = 0;

    if (ledRow >= 0)
        g.drawImage (ledImage, ledArea.getX(), ledArea.getY(), ledArea.getWidth(), ledArea.getHeight(),
                     0, ledRow, ledFrameSize, ledFrameSize, false);
}

void COldVuMeter2::mouseDown (const juce::MouseEvent&)
{
    // Only flags are set here. They stay raised until the refresh lowers them, so a click between
    // refreshes still reaches it.
    ledResetRequested = true;
    holdResetRequested = true;
}
} // namespace velk::tarnel

/*
 * Paints the VU needle component's LED, needle and optional hold needle over its face, and chooses
 * which areas to invalidate. setMeterValues stores limited values. repaintNeedleAreas then
 * repaints the band covering the old and new positions and records the new ones as painted. paint
 * limits the values again to the drawable range before drawing. A mouse press only raises the two
 * request flags.
 */
#include "common/VuNeedleMeter.h"

#include "common/ArtworkGeometry.h"

#include <VelkArt.h>

#include <cmath>

namespace velk::orvid
{
namespace
{
const juce::Rectangle<int> lowBand { 20, 20, 120, 96 };
const juce::Rectangle<int> middleBand { 70, 20, 110, 96 };
// Up to column 230 inclusive: a needle at the top of the scale covers it with either stroke.
const juce::Rectangle<int> highBand { 130, 20, 101, 96 };
const juce::Rectangle<int> wholeBand { 20, 20, 220, 96 };
const juce::Rectangle<int> ledArea { geometry::vuLedArea.x, geometry::vuLedArea.y,
                                     geometry::vuLedArea.width, geometry::vuLedArea.height };

constexpr int ledFrameSize = 20;

// Needle values are stored within [-0.05, 3]; notANumber stands in for a NaN.
float limitStored (float value, float notANumber)
{
    // NaN fails all three tests and reaches the last return, which gives notANumber.
    if (static_cast<double> (value) < -0.05)
        return -0.05f;

    if (value > 3.0f)
        return 3.0f;

    if (static_cast<double> (value) >= -0.05 && value <= 3.0f)
        return value;

    return notANumber;
}

void limitDrawn (float& value)
{
    if (static_cast<double> (value) < geometry::vuLowestDrawnValue)
        value = static_cast<float> (geometry::vuLowestDrawnValue);
    else if (value > geometry::vuHighestDrawnValue)
        value = geometry::vuHighestDrawnValue;
}
} // namespace

COldVuMeter2::COldVuMeter2 (float pivotXToUse, float pivotYToUse,
                            float needleInner, float needleOuter,
                            float holdInner, float holdOuter)
    : ledImage (juce::ImageFileFormat::loadFrom (VelkArt::ledStrip_png,
                                                 static_cast<size_t> (VelkArt::ledStrip_pngSize))),
      needleInnerRadius (needleInner),
      needleOuterRadius (needleOuter),
      holdInnerRadius (holdInner),
      holdOuterRadius (holdOuter),
      pivotX (pivotXToUse),
      pivotY (pivotYToUse)
{
}

COldVuMeter2::~COldVuMeter2() = default;

void COldVuMeter2::setMeterValues (float needle, float hold, float holdMode, float newLedState)
{
    // A NaN needle value is stored as -0.5 and a NaN hold value as -0.05.
    needleValue = limitStored (needle, -0.5f);
    holdValue = limitStored (hold, -0.05f);
    // holdMode 1 (Infinity) and 2 (On) both show the hold needle; 0 hides it.
    showHoldNeedle = holdMode >= 1.0f;
    ledState = newLedState;
}

juce::Rectangle<int> COldVuMeter2::bandFor (float value, float paintedValue)
{
    const auto v = static_cast<double> (value);
    const auto p = static_cast<double> (paintedValue);

    // When both values are under 0.5, only the low band is repainted. When both are at or over
    // 1.1, only the high band is repainted. When both lie within 0.5..1.1, only the middle band is
    // repainted. A move that crosses a boundary, or a NaN, repaints the whole band; for example,
    // 0.4 to 0.7 gives wholeBand.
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

    // A hold needle that was on screen at the last call and is now hidden has its painted band
    // cleared once. After that, holdNeedleOnScreen is false and no band is repainted for it.
    if (showHoldNeedle)
        repaint (bandFor (holdValue, paintedHoldValue));
    else if (holdNeedleOnScreen)
        repaint (bandFor (paintedHoldValue, paintedHoldValue));

    holdNeedleOnScreen = showHoldNeedle;

    repaint (ledArea);

    // These values are the old positions the next call repaints, so they must be recorded after
    // the repaints above.
    paintedNeedleValue = needleValue;
    paintedHoldValue = holdValue;
}

void COldVuMeter2::buildNeedle (juce::Path& path, float value, float innerRadius, float outerRadius) const
{
    const auto angle = geometry::vuNeedleAngle (value);
    const auto inner = geometry::needlePoint (pivotX, pivotY, innerRadius, angle);
    const auto outer = geometry::needlePoint (pivotX, pivotY, outerRadius, angle);

    path.clear();
    path.startNewSubPath (static_cast<float> (inner.x), static_cast<float> (inner.y));
    path.lineTo (static_cast<float> (outer.x), static_cast<float> (outer.y));
    path.closeSubPath();
}

void COldVuMeter2::paint (juce::Graphics& g)
{
    face.paint (g);

    g.setOpacity (1.0f);

    // Limiting here also changes the stored values that the next repaintNeedleAreas compares with
    // the painted ones.
    limitDrawn (needleValue);
    limitDrawn (holdValue);

    g.setColour (juce::Colours::black);

    int ledRow = -1;

    // Only a state of exactly 1, 0 or -1 picks LED row 40, 20 or 0 of the strip; any other state
    // draws no LED.
    if (ledState == 1.0f)
        ledRow = 40;
    else if (ledState == 0.0f)
        ledRow = 20;
    else if (ledState == -1.0f)
        ledRow = 0;

    if (ledRow >= 0)
        g.drawImage (ledImage, ledArea.getX(), ledArea.getY(), ledArea.getWidth(), ledArea.getHeight(),
                     0, ledRow, ledFrameSize, ledFrameSize, false);

    // The needle is one black line, 2.4 pixels wide, from the inner to the outer radius along the
    // value's angle.
    buildNeedle (needlePath, needleValue, needleInnerRadius, needleOuterRadius);
    g.strokePath (needlePath, juce::PathStrokeType (2.4f));

    if (showHoldNeedle)
    {
        buildNeedle (holdPath, holdValue, holdInnerRadius, holdOuterRadius);
        constexpr auto colour = geometry::vuHoldNeedleColour;
        g.setColour (juce::Colour (static_cast<juce::uint8> (colour.red), static_cast<juce::uint8> (colour.green),
                                   static_cast<juce::uint8> (colour.blue)));
        g.strokePath (holdPath, juce::PathStrokeType (geometry::vuHoldNeedleThickness));
    }
}

void COldVuMeter2::mouseDown (const juce::MouseEvent&)
{
    // No reset happens here; the flags wait for the display refresh to act on them and lower them.
    holdResetRequested = true;
    ledResetRequested = true;
}
} // namespace velk::orvid

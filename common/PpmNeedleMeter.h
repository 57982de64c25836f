#pragma once

#include "common/ArtworkGeometry.h"

#include "common/NeedleMeterFace.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velk::tarnel
{
/** Needle instrument of the peak programme meters: a transparent component over one
    meter window that draws the light needle, the red hold needle and the over LED on a
    logarithmic scale of 120 degrees. The scale itself belongs to the panel's artwork.

    The display refresh sets showHoldNeedle, feeds the values with setMeterValues() and
    then calls repaintNeedleAreas(), which invalidates only the bands the needles moved
    in. A click raises the two request flags; the refresh polls and lowers them. */
class COldVuMeter2 : public juce::Component
{
public:
    COldVuMeter2 (float pivotX, float pivotY,
                  float needleInnerRadius, float needleOuterRadius,
                  float holdInnerRadius, float holdOuterRadius);
    ~COldVuMeter2() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Stores the values to show, within [0.16, 32]; ledState is -1, 0 or 1 as a float. */
    void setMeterValues (float needle, float ledState, float hold);

    /** Invalidates the bands of the old and new needle positions and the LED. */
    void repaintNeedleAreas();

    /** Takes the face under the meter from its panel's background (see NeedleMeterFace);
        the panel calls it whenever its background changes. */
    void takeFace (const juce::Image& panelBackground) { face.take (*this, panelBackground); }

    NeedleMeterFace face;

    int ledState = -1;
    bool showHoldNeedle = false;
    bool ledResetRequested = false;
    bool holdResetRequested = false;
    float needleValue = 0.19f;
    float holdValue = 0.19f;
    float paintedNeedleValue = 0.19f;
    float paintedHoldValue = 0.19f;
    juce::Image ledImage;
    float needleInnerRadius;
    float needleOuterRadius;
    float holdInnerRadius;
    float holdOuterRadius;
    float pivotX;
    float pivotY;
    juce::Path needlePath;
    juce::Path holdPath;

    // Repaint bands, in component coordinates.
    static const juce::Rectangle<int> lowBand, middleBand, highBand, wholeBand, ledArea;

    // Colours and stroke widths of the two needles.
    static const juce::Colour needleColour, holdColour;
    static constexpr float needleThickness = 2.4f;
    static constexpr float holdThickness = geometry::ppmHoldNeedleThickness;

private:
    static juce::Rectangle<int> bandFor (float value, float paintedValue);
    void buildNeedle (juce::Path& path, float value, float innerRadius, float outerRadius) const;

    // Whether the last repaintNeedleAreas() invalidated a shown hold needle, so that
    // hiding it clears its band once.
    bool holdNeedleOnScreen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COldVuMeter2)
};
} // namespace velk::tarnel

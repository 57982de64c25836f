#pragma once

#include "common/NeedleMeterFace.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velk::orvid
{
/** Needle instrument of the VU meters: a transparent component over one meter window
    that draws the needle, the red hold needle and the over LED. The scale beneath it
    belongs to the panel's artwork.

    The editor's display refresh feeds it with setMeterValues() and then calls
    repaintNeedleAreas(), which invalidates only the bands the needles moved in. A click
    raises the two request flags; the refresh polls and lowers them. */
class COldVuMeter2 : public juce::Component
{
public:
    COldVuMeter2 (float pivotX, float pivotY,
                  float needleInnerRadius, float needleOuterRadius,
                  float holdInnerRadius, float holdOuterRadius);
    ~COldVuMeter2() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Stores the values to show. holdMode: 0 Off, 1 Infinity, 2 On; ledState -1, 0 or 1. */
    void setMeterValues (float needle, float hold, float holdMode, float ledState);

    /** Invalidates the bands of the old and new needle positions and the LED. */
    void repaintNeedleAreas();

    /** Takes the face under the meter from its panel's background (see NeedleMeterFace);
        the panel calls it whenever its background changes. */
    void takeFace (const juce::Image& panelBackground) { face.take (*this, panelBackground); }

    NeedleMeterFace face;

    bool showHoldNeedle = false;
    bool holdResetRequested = false;
    bool ledResetRequested = false;
    juce::Image ledImage;
    float ledState = -1.0f;
    float needleInnerRadius;
    float needleOuterRadius;
    float holdInnerRadius;
    float holdOuterRadius;
    float pivotX;
    float pivotY;
    float needleValue = 0.05f;
    float holdValue = 0.05f;
    float paintedNeedleValue = 0.05f;
    float paintedHoldValue = 0.05f;
    juce::Path needlePath;
    juce::Path holdPath;

private:
    static juce::Rectangle<int> bandFor (float value, float paintedValue);
    void buildNeedle (juce::Path& path, float value, float innerRadius, float outerRadius) const;

    // Whether the last repaintNeedleAreas() invalidated a shown hold needle, so that
    // hiding it clears its band once.
    bool holdNeedleOnScreen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COldVuMeter2)
};
} // namespace velk::orvid

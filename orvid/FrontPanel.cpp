/*
 * Builds the front face of the stereo VU editor at a fixed size: it decodes the LR, MS and
 * backlight artwork, shows the LR face first, places two needle meters and the three switches at
 * rectangles taken from the shared artwork geometry, and reads the manual path for the help
 * button. The editor later swaps the background and paints backlight frames into it, and
 * faceChanged must follow each such change so both meters take the current face.
 */
#include "orvid/FrontPanel.h"

#include "common/ArtworkGeometry.h"
#include "common/ManualPath.h"

#include <VelkArt.h>

namespace velk::orvid
{
const juce::Rectangle<int> FrontPanel::leftMeterBounds = toRectangle (geometry::leftMeterBounds);
const juce::Rectangle<int> FrontPanel::rightMeterBounds = toRectangle (geometry::rightMeterBounds);
const juce::Rectangle<int> FrontPanel::leftWindow = toRectangle (geometry::leftMeterWindow);
const juce::Rectangle<int> FrontPanel::rightWindow = toRectangle (geometry::rightMeterWindow);
const juce::Rectangle<int> FrontPanel::lrmsButtonBounds = toRectangle (geometry::lrmsButtonBounds);
const juce::Rectangle<int> FrontPanel::holdSwitchBounds = toRectangle (geometry::holdSwitchBounds);
const juce::Rectangle<int> FrontPanel::helpButtonBounds = toRectangle (geometry::helpButtonBounds);
const juce::Rectangle<int> FrontPanel::flipZone = toRectangle (geometry::flipZone);

FrontPanel::FrontPanel()
{
    setSize (panelWidth, panelHeight);

    backgroundLr = decodeImage (VelkArt::frontLrImage_png, VelkArt::frontLrImage_pngSize);
    backgroundMs = decodeImage (VelkArt::frontMsImage_png, VelkArt::frontMsImage_pngSize);
    background = backgroundLr;
    backlightStrip = decodeImage (VelkArt::backlightImage_png, VelkArt::backlightImage_pngSize);

    // Both meters share one pivot and one set of needle and hold radii; each is added as a visible
    // child before its bounds are set.
    const auto makeMeter = [this] (juce::Rectangle<int> bounds)
    {
        auto meter = std::make_unique<COldVuMeter2> (geometry::vuPivotX, geometry::vuPivotY,
                                                     geometry::vuNeedleInnerRadius, geometry::vuNeedleOuterRadius,
                                                     geometry::vuHoldInnerRadius, geometry::vuHoldOuterRadius);
        addAndMakeVisible (*meter);
        meter->setBounds (bounds);
        return meter;
    };

    leftMeter = makeMeter (leftMeterBounds);
    rightMeter = makeMeter (rightMeterBounds);

    lrmsButton = createToggleButton (lrmsLook, lrmsButtonBounds);

    holdSwitch = createHoldSwitch (holdLook, holdSwitchBounds);

    // Reaches 4 pixels beyond the right edge.
    helpButton = createToggleButton (helpLook, helpButtonBounds);

    manualPath = readManualPath();
    // The meters take the face only after the LR background is chosen, so they have it before the
    // first paint.
    faceChanged();
}

FrontPanel::~FrontPanel()
{
    // The controls go before the looks they point to.
    leftMeter.reset();
    rightMeter.reset();
    lrmsButton.reset();
    holdSwitch.reset();
    helpButton.reset();
}

void FrontPanel::setBacklightFrame (int frame)
{
    // Only stores the frame; the editor draws it into the background and repaints.
    backlightFrame = frame;
}

void FrontPanel::faceChanged()
{
    leftMeter->takeFace (background);
    rightMeter->takeFace (background);
}
} // namespace velk::orvid

/*
 * Builds the meter face. The constructor decodes both face images and starts on the LR one. It
 * creates the two needle meters with the same pivot height and radii but their own pivot X and
 * bounds, then adds the LR/MS toggle, the hold switch and the help button. Last it reads the
 * manual path and hands the current background to both meters through faceChanged. The destructor
 * drops the meters and controls first.
 */
#include "tarnel/FrontPanel.h"

#include "common/ArtworkGeometry.h"
#include "common/ManualPath.h"

#include <VelkArt.h>

namespace velk::tarnel
{
const juce::Rectangle<int> FrontPanel::leftMeterBounds = toRectangle (geometry::leftPpmMeterBounds);
const juce::Rectangle<int> FrontPanel::rightMeterBounds = toRectangle (geometry::rightPpmMeterBounds);
const juce::Rectangle<int> FrontPanel::lrmsButtonBounds = toRectangle (geometry::lrmsButtonBounds);
const juce::Rectangle<int> FrontPanel::holdSwitchBounds = toRectangle (geometry::holdSwitchBounds);
const juce::Rectangle<int> FrontPanel::helpButtonBounds = toRectangle (geometry::helpButtonBounds);
const juce::Rectangle<int> FrontPanel::flipZone = toRectangle (geometry::flipZone);

FrontPanel::FrontPanel()
{
    setSize (panelWidth, panelHeight);

    backgroundLr = decodeImage (VelkArt::ppmFrontLrImage_png, VelkArt::ppmFrontLrImage_pngSize);
    backgroundMs = decodeImage (VelkArt::ppmFrontMsImage_png, VelkArt::ppmFrontMsImage_pngSize);
    // juce::Image shares its pixel data when assigned, so background refers to the same image as
    // backgroundLr.
    background = backgroundLr;

    const auto makeMeter = [this] (float pivotX, juce::Rectangle<int> bounds)
    {
        auto meter = std::make_unique<COldVuMeter2> (pivotX, geometry::ppmPivotY,
                                                     geometry::ppmNeedleInnerRadius, geometry::ppmNeedleOuterRadius,
                                                     geometry::ppmHoldInnerRadius, geometry::ppmHoldOuterRadius);
        addAndMakeVisible (*meter);
        meter->setBounds (bounds);
        return meter;
    };

    leftMeter = makeMeter (geometry::ppmLeftPivotX, leftMeterBounds);
    rightMeter = makeMeter (geometry::ppmRightPivotX, rightMeterBounds);

    lrmsButton = createToggleButton (lrmsLook, lrmsButtonBounds);

    holdSwitch = createHoldSwitch (holdLook, holdSwitchBounds);

    // Reaches 4 pixels beyond the right edge.
    helpButton = createToggleButton (helpLook, helpButtonBounds);

    manualPath = readManualPath();
    // This must run last, after background is set and both meters exist, because faceChanged
    // dereferences leftMeter and rightMeter.
    faceChanged();
}

FrontPanel::~FrontPanel()
{
    // The controls go before the looks they point to.
    leftMeter.reset();
    rightMeter.reset();
    holdSwitch.reset();
    lrmsButton.reset();
    helpButton.reset();
}

void FrontPanel::faceChanged()
{
    // Both meters receive the whole background image, not a cropped region.
    leftMeter->takeFace (background);
    rightMeter->takeFace (background);
}
} // namespace velk::tarnel

/*
 * Builds the mono PPM's front panel: it sizes the panel, loads the front artwork and places one
 * needle meter, the hold switch and the help button at rectangles taken from the shared artwork
 * geometry. The meter uses the stereo PPM's left pivot and its needle and hold radii, so it
 * matches the stereo left meter. faceChanged hands the meter the current background and runs last
 * in the constructor, once the background is loaded and the meter exists.
 */
#include "tarnelm/FrontPanel.h"

#include "common/ArtworkGeometry.h"
#include "common/ManualPath.h"

#include <VelkArt.h>

namespace velk::tarnelm
{
// Converted once, during static initialisation, from the shared geometry table.
const juce::Rectangle<int> FrontPanel::meterBounds = toRectangle (geometry::leftPpmMeterBounds);
const juce::Rectangle<int> FrontPanel::holdSwitchBounds = toRectangle (geometry::monoHoldSwitchBounds);
const juce::Rectangle<int> FrontPanel::helpButtonBounds = toRectangle (geometry::monoHelpButtonBounds);
const juce::Rectangle<int> FrontPanel::flipZone = toRectangle (geometry::monoFlipZone);

FrontPanel::FrontPanel()
{
    setSize (panelWidth, panelHeight);
    background = decodeImage (VelkArt::monoPpmFrontImage_png, VelkArt::monoPpmFrontImage_pngSize);

    // The stereo PPM's left meter.
    meter = std::make_unique<tarnel::COldVuMeter2> (geometry::ppmLeftPivotX, geometry::ppmPivotY,
                                                    geometry::ppmNeedleInnerRadius, geometry::ppmNeedleOuterRadius,
                                                    geometry::ppmHoldInnerRadius, geometry::ppmHoldOuterRadius);
    addAndMakeVisible (*meter);
    meter->setBounds (meterBounds);

    holdSwitch = createHoldSwitch (holdLook, holdSwitchBounds);

    // Reaches 4 pixels beyond the right edge.
    helpButton = createToggleButton (helpLook, helpButtonBounds);

    // The manual path is read once here; faceChanged has to come after the background is decoded
    // and the meter is created.
    manualPath = readManualPath();
    faceChanged();
}

FrontPanel::~FrontPanel()
{
    // The controls go before the looks they point to.
    meter.reset();
    holdSwitch.reset();
    helpButton.reset();
}

void FrontPanel::faceChanged()
{
    meter->takeFace (background);
}
} // namespace velk::tarnelm

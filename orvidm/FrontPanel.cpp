/*
 * Builds the mono meter's front panel. The constructor decodes the background and the backlight
 * strip, places the needle meter at meterBounds, and creates the help button and the hold switch
 * from their looks. faceChanged hands the needle meter the current background, so the meter shows
 * a change made to that image only after faceChanged is called.
 */
#include "orvidm/FrontPanel.h"

#include "common/ArtworkGeometry.h"
#include "common/ManualPath.h"

#include <VelkArt.h>

namespace velk::orvidm
{
const juce::Rectangle<int> FrontPanel::meterBounds { 12, 16, 250, 116 };
const juce::Rectangle<int> FrontPanel::meterWindow = toRectangle (geometry::monoMeterWindow);
const juce::Rectangle<int> FrontPanel::holdSwitchBounds = toRectangle (geometry::monoHoldSwitchBounds);
const juce::Rectangle<int> FrontPanel::helpButtonBounds = toRectangle (geometry::monoHelpButtonBounds);
const juce::Rectangle<int> FrontPanel::flipZone = toRectangle (geometry::monoFlipZone);

FrontPanel::FrontPanel()
{
    setSize (panelWidth, panelHeight);

    background = decodeImage (VelkArt::monoFrontImage_png, VelkArt::monoFrontImage_pngSize);
    backlightStrip = decodeImage (VelkArt::backlightImage_png, VelkArt::backlightImage_pngSize);

    // The needle's pivot and radii come from the shared artwork geometry, while the fixed
    // meterBounds places the component on the panel.
    meter = std::make_unique<COldVuMeter2> (geometry::vuPivotX, geometry::vuPivotY,
                                            geometry::vuNeedleInnerRadius, geometry::vuNeedleOuterRadius,
                                            geometry::vuHoldInnerRadius, geometry::vuHoldOuterRadius);
    addAndMakeVisible (*meter);
    meter->setBounds (meterBounds);

    // Reaches 4 pixels beyond the right edge.
    helpButton = createToggleButton (helpLook, helpButtonBounds);

    holdSwitch = createHoldSwitch (holdLook, holdSwitchBounds);

    manualPath = readManualPath();
    // Gives the meter its face before the first draw.
    faceChanged();
}

FrontPanel::~FrontPanel()
{
    // The controls go before the looks they point to.
    meter.reset();
    holdSwitch.reset();
    helpButton.reset();
}

void FrontPanel::setBacklightFrame (int frame)
{
    // Only records the frame number; nothing is drawn into the background here.
    backlightFrame = frame;
}

void FrontPanel::faceChanged()
{
    meter->takeFace (background);
}
} // namespace velk::orvidm

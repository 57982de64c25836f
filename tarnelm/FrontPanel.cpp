#include "tarnelm/FrontPanel.h"

#include "common/ArtworkGeometry.h"
#include "common/HoldSwitch.h"
#include "common/ManualPath.h"

#include <VelkArt.h>

namespace velk::tarnelm
{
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

    holdSwitch = std::make_unique<juce::Slider>();
    configureHoldSwitch (*holdSwitch, holdLook);
    addAndMakeVisible (*holdSwitch);
    holdSwitch->setBounds (holdSwitchBounds);
    holdSwitch->addListener (this);

    // Reaches 4 pixels beyond the right edge; only its visible part can be clicked.
    helpButton = std::make_unique<juce::ToggleButton>();
    helpButton->setBounds (helpButtonBounds);
    helpButton->addListener (this);
    helpButton->setLookAndFeel (&helpLook);
    addAndMakeVisible (*helpButton);

    manualPath = readManualPath();
}

FrontPanel::~FrontPanel()
{
    // The controls go before the looks they point to.
    meter.reset();
    holdSwitch.reset();
    helpButton.reset();
}
} // namespace velk::tarnelm

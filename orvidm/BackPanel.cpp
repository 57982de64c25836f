#include "orvidm/BackPanel.h"

#include <VelkArt.h>

namespace velk::orvidm
{
const juce::Rectangle<int> BackPanel::versionArea { 84, 84, 110, 14 };
const juce::Colour BackPanel::textColour = juce::Colour (178, 177, 177).withBrightness (0.8f);

BackPanel::BackPanel()
{
    setSize (panelWidth, panelHeight);
    background = juce::ImageFileFormat::loadFrom (VelkArt::monoBackImage_png, (size_t) VelkArt::monoBackImage_pngSize);
}

BackPanel::~BackPanel() = default;

void BackPanel::mouseDown (const juce::MouseEvent&)
{
    closeRequested = true;
    sendChangeMessage();
}

void BackPanel::paint (juce::Graphics& g)
{
    g.drawImage (background, 0, 0, getWidth(), getHeight(),
                 0, 0, background.getWidth(), background.getHeight(), false);

    g.setColour (textColour);
    g.setFont (textHeight);
    g.drawFittedText ("v.2.0.2", versionArea, juce::Justification::centredBottom, 1, 0.7f);
}

// No controls call these.
void BackPanel::sliderValueChanged (juce::Slider*) {}
void BackPanel::buttonClicked (juce::Button*) {}
} // namespace velk::orvidm

#pragma once

// Every image the generator produces, by the name the products embed it under.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace velk::art
{

struct NamedImage
{
    juce::String name;
    juce::Image image;
};

// Meter faces, in window coordinates (250 x 122).
juce::Image vuFaceAlbedo();
juce::Image vuBacklitFace (const juce::Image& albedo, int frame);
juce::Image backlightStrip();                         // backlightImage
juce::Image ppmFace (float pivotX);

// Needle-meter LEDs.
juce::Image vuLedStrip();                             // ledStrip
juce::Image ppmLedStrip (const juce::Image& face);    // ppmLedStrip, opaque on the face

// Front panels.
juce::Image vuFrontPanel (bool midSide);              // frontLrImage, frontMsImage
juce::Image vuMonoFrontPanel();                       // monoFrontImage
juce::Image ppmFrontPanel (bool midSide);             // ppmFrontLrImage, ppmFrontMsImage
juce::Image ppmMonoFrontPanel();                      // monoPpmFrontImage

// Back panels.
juce::Image vuBackPanel();                            // backPanelImage
juce::Image ppmBackPanel();                           // ppmBackPanelImage
juce::Image vuMonoBackPanel();                        // monoBackImage
juce::Image ppmMonoBackPanel();                       // monoPpmBackImage

// Controls.
juce::Image knobStrip();
juce::Image helpButtonStrip();
juce::Image typeButtonStrip();
juce::Image lrmsButtonStrip();
juce::Image holdSwitchStrip();
juce::Image midAttenStrip (const juce::Image& backPanel);      // opaque, on the VU back panel
juce::Image ppmMidAttenStrip (const juce::Image& backPanel);   // opaque, on the PPM back panel

std::vector<NamedImage> renderAll();

// Proof sheets: the panels as a host would show them, with controls and needles.
std::vector<NamedImage> renderProofSheets (const std::vector<NamedImage>& images);

} // namespace velk::art

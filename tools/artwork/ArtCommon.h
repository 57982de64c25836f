#pragma once

// Drawing helpers shared by every image of the generator.

#include "LabelLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

namespace velk::art
{

// Typefaces loaded from the Debian font files, so text renders the same everywhere.
enum class Face
{
    sans,
    sansBold,
    condensed,
    condensedBold
};

void loadFonts (const juce::File& fontFolder);
juce::Font font (Face face, float height);

// Deterministic hash noise in 0..1.
float hashNoise (int x, int y, std::uint32_t seed);

// Smooth one-dimensional value noise in 0..1.
float valueNoise (float x, std::uint32_t seed);

juce::Image newImage (int width, int height, bool withAlpha = true);

// Stacks equally sized frames from top to bottom.
juce::Image stackFrames (const juce::Array<juce::Image>& frames);

juce::Image crop (const juce::Image& source, juce::Rectangle<int> area);

// Runs fn over every pixel, replacing it with the colour returned.
void mapPixels (juce::Image& image, const std::function<juce::Colour (int x, int y, juce::Colour)>& fn);

// Colour arithmetic in 0..1 per channel.
juce::Colour scaled (juce::Colour c, float r, float g, float b);
juce::Colour mix (juce::Colour a, juce::Colour b, float t);

// Text centred on a point, optionally turned by angle (radians, clockwise on screen).
void drawCentredText (juce::Graphics& g, const juce::String& text, const juce::Font& f,
                      float cx, float cy, float angle = 0.0f);

// Text set into a metal panel: a dark edge above, a light edge below.
void drawEngravedText (juce::Graphics& g, const juce::String& text, const juce::Font& f,
                       float cx, float cy, juce::Colour ink);

// A label centred on its spot and turned with it. Text that reaches outside the spot's box
// is reported and sets labelsOutsideTheirBoxes, and the generator then writes nothing: the
// artwork tests measure each label within its box.
extern bool labelsOutsideTheirBoxes;
void drawLabel (juce::Graphics& g, const juce::String& text, const juce::Font& f, const layout::TextSpot& spot);
void drawEngravedLabel (juce::Graphics& g, const juce::String& text, const juce::Font& f,
                        const layout::TextSpot& spot, juce::Colour ink);

// Filled arc band between two radii, angles in the needle convention
// (counter-clockwise from the positive x axis, screen y down).
juce::Path arcBand (double cx, double cy, double innerRadius, double outerRadius,
                    double fromAngle, double toAngle);

// Tick from one radius to another along a needle angle.
juce::Path radialTick (double cx, double cy, double innerRadius, double outerRadius,
                       double angle, float thickness);

bool writePng (const juce::Image& image, const juce::File& file);

} // namespace velk::art

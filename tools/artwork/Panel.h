#pragma once

// The anodised metal the panels are made of, and what is set into it.

#include "LabelLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace velk::art
{

namespace panelInk
{
const juce::Colour legend (214, 212, 205);   // engraved captions
const juce::Colour dimLegend (150, 150, 146);
const juce::Colour accent (232, 170, 70);    // warm highlight for product names
} // namespace panelInk

// Brushed dark metal filling the whole image, with bevelled edges.
juce::Image panelSurface (int width, int height, unsigned seed);

// Recess around a meter window; the face itself is drawn later into the window.
void drawWindowBezel (juce::Graphics& g, juce::Rectangle<int> window);

// Lower lip of a meter window, in front of the face: the needle ends behind it.
void drawWindowLowerLip (juce::Graphics& g, int width, int top, int bottom);

// A small recessed plate, for grouping controls on the back panels.
void drawInsetPlate (juce::Graphics& g, juce::Rectangle<float> area);

// A panel's labels, each in its style: product names with the maker in light type and the
// product in bold, the other words engraved.
void drawPanelLabels (juce::Graphics& g, const std::vector<layout::PanelLabel>& labels, float nameHeight);

} // namespace velk::art

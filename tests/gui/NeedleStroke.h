#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velk::test
{
constexpr double degrees (double radians) { return radians * 180.0 / 3.141592653589793; }
constexpr double radians (double degreesValue) { return degreesValue * 3.141592653589793 / 180.0; }

/** What the pixels of a drawn needle add up to. */
struct NeedleStroke
{
    double coverage = 0;                         // sum of cover, in pixels
    double angle = 0;                            // coverage-weighted mean direction from the pivot, degrees
    double offset = 0;                           // mean signed distance from the line at the expected angle
    double innerRadius = 1.0e9, outerRadius = 0; // extent of the well-covered pixels
    double width = 0;                            // coverage per pixel of length, between the sampled radii
};

/** Measures the pixels that cover gives a share of, outside ignoredArea, around the pivot
    (a pixel's centre is half a pixel in); the width is sampled from fromRadius up to
    toRadius. */
NeedleStroke measureNeedleStroke (const juce::Image& image, const std::function<double (juce::Colour)>& cover,
                                  juce::Point<double> pivot, juce::Rectangle<int> ignoredArea,
                                  double expectedDegrees, double fromRadius, double toRadius);
} // namespace velk::test

#pragma once

// Reads printed marks back out of decoded artwork.

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace velk::test
{

inline juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

inline double luminance (juce::Colour c)
{
    return 0.299 * c.getRed() + 0.587 * c.getGreen() + 0.114 * c.getBlue();
}

struct MarkProbe
{
    double offset = 0.0;   // ink centroid across the ray, in pixels (positive: counter-clockwise)
    double contrast = 0.0; // luminance range within the probed sector
};

// Looks for a mark along a ray from a centre. The ray's angle counts counter-clockwise
// from the positive x axis with screen y pointing down, like the needles. Pixels whose
// centres lie between the two radii and within halfWidth radians of the ray are probed;
// their distances across the ray are averaged, weighted by how much darker (or lighter)
// than the surrounding face they are.
inline MarkProbe probeMark (const juce::Image& image, juce::Point<int> origin, double cx, double cy,
                            double angle, double innerRadius, double outerRadius, bool darkInk,
                            double halfWidth)
{
    struct Sample
    {
        double lum, across;
    };

    juce::Array<Sample> samples;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    const int x0 = static_cast<int> (std::floor (cx - outerRadius)) - 1, x1 = static_cast<int> (std::ceil (cx + outerRadius)) + 1;
    const int y0 = static_cast<int> (std::floor (cy - outerRadius)) - 1, y1 = static_cast<int> (std::ceil (cy + outerRadius)) + 1;

    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            const int ix = origin.x + x, iy = origin.y + y;
            if (ix < 0 || iy < 0 || ix >= image.getWidth() || iy >= image.getHeight())
                continue;

            const double dx = x + 0.5 - cx, dy = cy - (y + 0.5);
            const double r = std::hypot (dx, dy);
            const double delta = std::remainder (std::atan2 (dy, dx) - angle, 2.0 * juce::MathConstants<double>::pi);

            if (r < innerRadius || r > outerRadius || std::abs (delta) > halfWidth)
                continue;

            samples.add ({ luminance (data.getPixelColour (ix, iy)), r * std::sin (delta) });
        }
    }

    MarkProbe probe;
    if (samples.isEmpty())
        return probe;

    double lo = samples[0].lum, hi = samples[0].lum;
    for (const auto& s : samples)
    {
        lo = std::min (lo, s.lum);
        hi = std::max (hi, s.lum);
    }

    probe.contrast = hi - lo;
    const double floor = 0.25 * probe.contrast;
    double sum = 0.0, weighted = 0.0;

    for (const auto& s : samples)
    {
        const double w = std::max (0.0, (darkInk ? hi - s.lum : s.lum - lo) - floor);
        sum += w;
        weighted += w * s.across;
    }

    probe.offset = sum > 0.0 ? weighted / sum : 0.0;
    return probe;
}

} // namespace velk::test

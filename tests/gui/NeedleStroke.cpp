/*
 * Measures a needle stroke from per-pixel coverage around a pivot: the coverage-weighted mean
 * angle, the mean signed distance from the expected direction, the width from the coverage in a
 * radius band, and the nearest and farthest radii of strongly covered pixels.
 */
#include "NeedleStroke.h"

#include <algorithm>
#include <cmath>

namespace velk::test
{
NeedleStroke measureNeedleStroke (const juce::Image& image, const std::function<double (juce::Colour)>& cover,
                                  juce::Point<double> pivot, juce::Rectangle<int> ignoredArea,
                                  double expectedDegrees, double fromRadius, double toRadius)
{
    const double theta = radians (expectedDegrees);
    // With y pointing down, the expected direction is (cos, -sin). Its normal is (sin, cos), so
    // offset is the weighted signed distance from that line.
    const double nx = std::sin (theta), ny = std::cos (theta);
    NeedleStroke s;
    double angleSum = 0, offsetSum = 0, widthCoverage = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const double w = ignoredArea.contains (x, y) ? 0.0 : cover (image.getPixelAt (x, y));

            if (w <= 0.0)
                continue;

            // Distances are measured to pixel centres, hence the added 0.5.
            const double dx = x + 0.5 - pivot.x, dy = y + 0.5 - pivot.y;
            s.coverage += w;
            angleSum += w * degrees (std::atan2 (-dy, dx));
            offsetSum += w * (dx * nx + dy * ny);

            const double r = std::hypot (dx, dy);

            if (r >= fromRadius && r < toRadius)
                widthCoverage += w;

            // Only pixels at least half covered set the radii, so faint antialiased edges do not
            // stretch the needle's extent.
            if (w >= 0.5)
            {
                s.innerRadius = std::min (s.innerRadius, r);
                s.outerRadius = std::max (s.outerRadius, r);
            }
        }

    // With no coverage, angle, offset and width keep their default values.
    if (s.coverage > 0)
    {
        s.angle = angleSum / s.coverage;
        s.offset = offsetSum / s.coverage;
        // Coverage per unit of radius: for example, 30 covered pixels in the band from 10 to 20
        // give a width of 3.
        s.width = widthCoverage / (toRadius - fromRadius);
    }

    return s;
}
} // namespace velk::test

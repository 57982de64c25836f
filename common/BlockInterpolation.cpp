/*
 * Converts the display clock's milliseconds into how far the current block has run, giving 0 for
 * negative or non-finite fractions.
 */
#include "common/BlockInterpolation.h"

#include <cmath>

namespace velk
{
float elapsedFraction (juce::uint32 nowMilliseconds, double blockStartSeconds, double blockDurationSeconds)
{
    const double now = (double) nowMilliseconds * 0.001;
    const double fraction = (now - blockStartSeconds) / blockDurationSeconds;

    if (! std::isfinite (fraction))
        return 0.0f;

    if (fraction < 0.0)
        return 0.0f;

    // Narrowing a very large double to float can overflow to infinity.
    const auto narrowed = (float) fraction;
    return std::isfinite (narrowed) ? narrowed : 0.0f;
}
} // namespace velk

/*
 * Pure helpers of the editor's display tick: they turn a clock reading into a block fraction, keep
 * the Infinity hold maximum and decide an over LED, changing only what is passed by reference.
 */
#include "orvid/DisplayRefresh.h"

#include <cmath>

namespace velk::orvid
{
float elapsedFraction (juce::uint32 nowMilliseconds, double blockStartSeconds, double blockDurationSeconds)
{
    const double now = (double) nowMilliseconds * 0.001;
    // Example: 1000 ms is 1.0 s, so a block that starts at 0.98 s and lasts 0.04 s gives 0.5.
    const double fraction = (now - blockStartSeconds) / blockDurationSeconds;

    if (! std::isfinite (fraction))
        return 0.0f;

    if (fraction < 0.0)
        return 0.0f;

    const auto narrowed = (float) fraction;
    return std::isfinite (narrowed) ? narrowed : 0.0f;
}

float followInfiniteMaximum (float shownHold, double& maximum) noexcept
{
    if ((double) shownHold > maximum)
    {
        maximum = shownHold;
        return shownHold;
    }

    return (float) maximum;
}

void limitRightInfiniteMaximum (double& maximum) noexcept
{
    // Example: 3.0, or -0.05 itself, fails the strict test and starts again; 2.5 is kept.
    if (! (maximum > restartedInfiniteMaximum && maximum < 3.0))
        maximum = restartedInfiniteMaximum;
}

float decideOverLed (double& overCount, double overCountLimit, bool& latched, float shownLedState) noexcept
{
    if (overCount >= overCountLimit)
    {
        overCount = 0.0;
        latched = true;
        return ledLit;
    }

    if (shownLedState == ledOff)
        latched = false;

    return latched ? ledHeld : ledOff;
}
} // namespace velk::orvid

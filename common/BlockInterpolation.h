#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace velk
{
/** The millisecond counter the display refresh reads; processors stamp their blocks with
    juce::Time::getMillisecondCounter, so the refresh must read the same clock. */
using MillisecondClock = std::function<juce::uint32()>;

/** How far the current block has run, in block lengths: (now - blockStart) / duration.
    Below 0 gives 0; it is not limited above. When the quotient is not a finite number
    (no block yet, or a block of no samples) it is 0, so the display rests. */
float elapsedFraction (juce::uint32 nowMilliseconds, double blockStartSeconds, double blockDurationSeconds);

/** A value that rose during the block shows at once; one that fell glides from its
    block-start snapshot towards its current value. */
inline float interpolatedValue (float current, float snapshot, float fraction) noexcept
{
    if (current > snapshot)
        return current;

    return (1.0f - fraction) * snapshot + current * fraction;
}

/** The same rule for a level kept in double precision: the snapshot's share is weighed in
    single precision, the current value's in double. */
inline float interpolatedValue (double current, float snapshot, float fraction) noexcept
{
    if (current > (double) snapshot)
        return (float) current;

    return (float) ((double) ((1.0f - fraction) * snapshot) + (double) fraction * current);
}
} // namespace velk

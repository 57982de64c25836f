#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>

namespace velk::orvid
{
/** The millisecond counter the display refresh reads; the processor stamps its blocks with
    juce::Time::getMillisecondCounter, so the refresh must read the same clock. */
using MillisecondClock = std::function<juce::uint32()>;

/** How far the current block has run, in block lengths: (now - blockStart) / duration.
    Below 0 gives 0; it is not limited above. When the quotient is not a finite number
    (no block yet, or a block of no samples) it is 0, so the needles rest. */
float elapsedFraction (juce::uint32 nowMilliseconds, double blockStartSeconds, double blockDurationSeconds);

/** A value that rose during the block shows at once; one that fell glides from its
    block-start snapshot towards its current value. */
inline float interpolatedValue (float current, float snapshot, float fraction) noexcept
{
    if (current > snapshot)
        return current;

    return (1.0f - fraction) * snapshot + current * fraction;
}

/** Infinity hold: the shown hold value never falls below the kept maximum. */
float followInfiniteMaximum (float shownHold, double& maximum) noexcept;

/** Marker of an Infinity maximum that starts again. */
constexpr double restartedInfiniteMaximum = -0.05;

/** The right-hand maximum is kept only strictly between -0.05 and 3; anything else, a
    value that is not a number included, starts again. */
void limitRightInfiniteMaximum (double& maximum) noexcept;

/** Over-LED values as the meter takes them. */
constexpr float ledLit = 1.0f;
constexpr float ledHeld = 0.0f;
constexpr float ledOff = -1.0f;

/** One channel's over LED for this tick. A counter at the limit lights the LED, sets the
    counter back to 0 and latches; a meter that shows the LED off clears the latch. */
float decideOverLed (double& overCount, double overCountLimit, bool& latched, float shownLedState) noexcept;

/** A click on a meter releases a held LED; a lit one stays lit for this tick. */
inline float releaseHeldLed (float led) noexcept
{
    return led == ledHeld ? ledOff : led;
}

/** Hold position (0 Off, 1 Infinity, 2 On) of the "Hold" parameter, in single precision. */
inline float holdPositionOf (float holdParameter) noexcept
{
    return std::trunc (holdParameter * 2.0f + 0.5f);
}
} // namespace velk::orvid

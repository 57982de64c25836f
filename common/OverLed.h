#pragma once

namespace velk
{
/** Over-LED values as a meter takes them. */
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
} // namespace velk

/*
 * Chooses a channel's over LED each tick: lit when its counter reaches the limit, then held until
 * the meter shows it off.
 */
#include "common/OverLed.h"

namespace velk
{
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
} // namespace velk

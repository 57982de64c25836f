/*
 * Quantises the raw "Hold" value to a switch position for the mono needle meter, which the base
 * meter draws.
 */
#include "orvidm/MonoVuNeedleMeter.h"

#include <cmath>

namespace velk::orvidm
{
float monoHoldPositionOf (float holdParameter) noexcept
{
    // p = 0.25 gives 0.5 + 0.5 = 1 (Infinity), p = 0.75 gives 2 (On) and p = 0 gives trunc 0.5 = 0
    // (Off).
    return (float) std::trunc ((double) (holdParameter * 2.0f) + 0.5);
}

void COldVuMeter2::setMeterValues (float needle, float hold, float holdParameter, float newLedState)
{
    orvid::COldVuMeter2::setMeterValues (needle, hold, monoHoldPositionOf (holdParameter), newLedState);
}
} // namespace velk::orvidm

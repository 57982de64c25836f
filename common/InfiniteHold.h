#pragma once

#include <cmath>

namespace velk
{
/** Hold position (0 Off, 1 Infinity, 2 On) of a "Hold" parameter, in single precision. */
inline float holdPositionOf (float holdParameter) noexcept
{
    return std::trunc (holdParameter * 2.0f + 0.5f);
}

/** Marker of an Infinity maximum that starts again. */
constexpr double restartedInfiniteMaximum = -0.05;

/** Infinity hold: the shown hold value never falls below the kept maximum. */
float followInfiniteMaximum (float shownHold, double& maximum) noexcept;

/** The right-hand maximum is kept only strictly between -0.05 and 3; anything else, a
    value that is not a number included, starts again. */
void limitRightInfiniteMaximum (double& maximum) noexcept;
} // namespace velk

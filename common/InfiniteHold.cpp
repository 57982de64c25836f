/*
 * Keeps an Infinity hold's maximum rising with the shown hold, and restarts a right-hand maximum
 * that leaves its range.
 */
#include "common/InfiniteHold.h"

namespace velk
{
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
    // A NaN fails both comparisons, so it restarts too.
    if (! (maximum > restartedInfiniteMaximum && maximum < 3.0))
        maximum = restartedInfiniteMaximum;
}
} // namespace velk

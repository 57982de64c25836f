#pragma once

#include "common/InfiniteHold.h"

namespace velk
{
/** The Infinity maximum as the display tick changes it, while the host thread may restart it
    at any moment. The tick stores only a maximum it changed itself, and only over the value it
    read (compareExchange), so a restart made in between stands and the tick's change is
    dropped. SharedMaximum is Relaxed<double> in the processors. */

/** The shown hold following the kept maximum; adjust (double&) may first start the read
    maximum again, as the right-hand limit does. */
template <typename SharedMaximum, typename Adjust>
float followSharedMaximum (float shownHold, SharedMaximum& shared, Adjust&& adjust) noexcept
{
    const double read = shared.get();
    double maximum = read;
    adjust (maximum);
    const float shown = followInfiniteMaximum (shownHold, maximum);

    if (maximum != read)
        shared.compareExchange (read, maximum);

    return shown;
}

template <typename SharedMaximum>
float followSharedMaximum (float shownHold, SharedMaximum& shared) noexcept
{
    return followSharedMaximum (shownHold, shared, [] (double&) noexcept {});
}

/** A meter click's restart of a maximum that is not already marked as starting again: the
    maximum becomes shownLevel(), which is asked for only then. Returns the maximum kept. */
template <typename SharedMaximum, typename ShownLevel>
double restartSharedMaximumAt (SharedMaximum& shared, ShownLevel&& shownLevel) noexcept
{
    const double read = shared.get();

    if (read != restartedInfiniteMaximum)
        shared.compareExchange (read, (double) shownLevel());

    return shared.get();
}
} // namespace velk

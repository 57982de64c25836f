#pragma once

#include "common/IirFilter.h"

namespace velk
{
// Two filters side by side, for a loop that runs both recursions in one two-lane vector of
// doubles: lane 0 holds the first filter, lane 1 the second. Lanes is the loop's own record
// of the vectors b0, b1, b2, a1, a2, y, y1, y2, x1, x2 and offset, laid out as its loop
// wants them. Loading and storing copy the numbers unchanged.

/** Fills the lanes from the two filters' coefficients, memories and offsets. */
template <typename Lanes>
[[gnu::always_inline]] inline void loadIirFilterLanes (Lanes& lanes, const IirFilter& first, const IirFilter& second) noexcept
{
    using Pair = decltype (lanes.b0);
    const auto& k1 = first.getCoefficients();
    const auto& k2 = second.getCoefficients();
    const auto& m1 = first.getMemory();
    const auto& m2 = second.getMemory();
    lanes.b0 = Pair { k1.b0, k2.b0 };
    lanes.b1 = Pair { k1.b1, k2.b1 };
    lanes.b2 = Pair { k1.b2, k2.b2 };
    lanes.a1 = Pair { k1.a1, k2.a1 };
    lanes.a2 = Pair { k1.a2, k2.a2 };
    lanes.x1 = Pair { m1.x1, m2.x1 };
    lanes.x2 = Pair { m1.x2, m2.x2 };
    lanes.y = Pair { m1.y, m2.y };
    lanes.y1 = Pair { m1.y1, m2.y1 };
    lanes.y2 = Pair { m1.y2, m2.y2 };
    lanes.offset = Pair { first.getDenormalOffset(), second.getDenormalOffset() };
}

/** Writes one lane's memory and offset back into its filter. */
template <typename Lanes>
[[gnu::always_inline]] inline void storeIirFilterLane (const Lanes& lanes, IirFilter& filter, int lane) noexcept
{
    filter.setMemory ({ lanes.y[lane], lanes.y1[lane], lanes.y2[lane], lanes.x1[lane], lanes.x2[lane] });
    filter.setDenormalOffset (lanes.offset[lane]);
}
} // namespace velk

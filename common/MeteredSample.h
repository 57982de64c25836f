#pragma once

#include <cmath>

namespace velk
{
/** The value a meter takes from an input sample. A sample that is not a finite number is
    metered as silence, so one bad sample cannot leave a filter memory stuck at NaN; the
    audio itself is passed through untouched. */
inline float meteredSample (float sample) noexcept
{
    return std::isfinite (sample) ? sample : 0.0f;
}
} // namespace velk

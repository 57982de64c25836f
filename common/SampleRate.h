#pragma once

#include <cmath>

namespace velk
{
/** A sample rate the filters can be tuned to: finite and above 0. */
inline bool isUsableSampleRate (double rate) noexcept
{
    return std::isfinite (rate) && rate > 0.0;
}
} // namespace velk

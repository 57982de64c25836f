#pragma once

#include "common/VuNeedleMeter.h"

namespace velk::orvidm
{
/** The VU needle meter of the mono front panel. It takes the raw "Hold" parameter instead
    of the hold mode and shows the hold needle when int (2 p + 0.5) is 1 or more, 2 p in
    single precision and the 0.5 added in double: from 0.25 up, while 0.24999999 hides it. */
class COldVuMeter2 : public orvid::COldVuMeter2
{
public:
    using orvid::COldVuMeter2::COldVuMeter2;

    /** holdParameter: the "Hold" value, 0..1; ledState -1, 0 or 1. */
    void setMeterValues (float needle, float hold, float holdParameter, float ledState);
};

/** The hold position (0 Off, 1 Infinity, 2 On) of a "Hold" value: 2 p in single precision,
    0.5 added in double, truncated. */
float monoHoldPositionOf (float holdParameter) noexcept;
} // namespace velk::orvidm

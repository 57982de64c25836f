// The channel-layout robustness tests, run on the mono VU meter.

#include "MeteredProduct.h"
#include "MonoTestSupport.h"

#include "orvidm/MonoVuSettings.h"

namespace velk::layouts
{
// Describes the mono VU processor to the shared layout-robustness cases. It supplies a hook that
// resets the shared mono settings and a reader that appends the meter's displayed values. Those
// values are the over count against the record's limit, the level, the hold and the hold's age.
const MeteredProduct& meteredProduct()
{
    using A = orvidm::MonoProcessorTestAccess;

    static const MeteredProduct product = meteredProductOf<orvidm::VelkOrvidMAudioProcessor, A> (
        "Velk OrvidM",
        [] { orvidm::resetMonoSettingsForTests(); },
        [] (orvidm::VelkOrvidMAudioProcessor& p, float fraction, std::vector<MeterValue>& values)
        {
            auto& meter = A::meter (p);
            appendMonoDisplay<A> (values, p, fraction, meter.overCount, orvidm::monoVuSettings.overCountLimit,
                                  meter.level, meter.hold, meter.holdAge);
        },
        "level");
    return product;
}
} // namespace velk::layouts

#include "ChannelLayoutRobustness.inc"

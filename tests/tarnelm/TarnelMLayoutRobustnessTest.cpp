// The channel-layout robustness tests, run on the mono PPM.

#include "MeteredProduct.h"
#include "MonoPpmTestSupport.h"

#include "tarnelm/MonoPpmSettings.h"

namespace velk::layouts
{
// Builds the metered-product description once, on the first call, and returns the same static
// object afterwards.
const MeteredProduct& meteredProduct()
{
    using A = tarnelm::MonoProcessorTestAccess;

    static const MeteredProduct product = meteredProductOf<tarnelm::VelkTarnelMAudioProcessor, A> (
        "Velk TarnelM",
        [] { tarnelm::resetMonoSettingsForTests(); },
        [] (tarnelm::VelkTarnelMAudioProcessor& p, float fraction, std::vector<MeterValue>& values)
        {
            // Reads the over count, level, hold and hold age straight from processor state, and
            // the limit from the process-wide record that the reset lambda above clears.
            appendMonoDisplay<A> (values, p, fraction, A::overCount (p), tarnelm::monoPpmSettings.overCountLimit,
                                  A::level (p).get(), A::hold (p).get(), (double) A::holdAge (p).get());
        },
        "level");
    return product;
}
} // namespace velk::layouts

#include "ChannelLayoutRobustness.inc"

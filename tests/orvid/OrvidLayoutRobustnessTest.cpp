// The channel-layout robustness tests, run on the stereo VU meter.

#include "MeteredProduct.h"
#include "OrvidTestSupport.h"

namespace velk::layouts
{
// Builds, once, the description the shared layout-robustness cases use. It holds a name, a
// settings reset, and a callback that reads private meter state through ProcessorTestAccess and
// appends it under stable names, with "level left" passed as the last argument.
const MeteredProduct& meteredProduct()
{
    using A = orvid::ProcessorTestAccess;

    // A function-local static is built on the first call and returned by reference after that; C++
    // makes its initialisation thread-safe.
    static const MeteredProduct product = meteredProductOf<orvid::VelkOrvidAudioProcessor, A> (
        "Velk Orvid",
        [] { orvid::resetSettingsForTests(); },
        [] (orvid::VelkOrvidAudioProcessor& p, float fraction, std::vector<MeterValue>& values)
        {
            // The stereo display values come first, computed from the over counts and the
            // configured over-count limit; the raw fields follow in a fixed order.
            appendStereoDisplay (values, p, fraction, A::overCountLeft (p), A::overCountRight (p),
                                 orvid::vuSettings.overCountLimit);
            // The Infinity maxima are Relaxed<double>, so their entries read the plain value
            // through get().
            values.insert (values.end(), {
                { "level left", A::levelLeft (p) },
                { "level right", A::levelRight (p) },
                { "level snapshot left", A::levelSnapshotLeft (p) },
                { "level snapshot right", A::levelSnapshotRight (p) },
                { "hold left", A::holdLeft (p) },
                { "hold right", A::holdRight (p) },
                { "hold age left", A::holdAgeLeft (p) },
                { "hold age right", A::holdAgeRight (p) },
                { "hold snapshot left", A::holdSnapshotLeft (p) },
                { "hold snapshot right", A::holdSnapshotRight (p) },
                { "Infinity maximum left", A::infiniteMaxLeft (p).get() },
                { "Infinity maximum right", A::infiniteMaxRight (p).get() },
                { "over count left", A::overCountLeft (p) },
                { "over count right", A::overCountRight (p) },
            });
        },
        "level left");
    return product;
}
} // namespace velk::layouts

#include "ChannelLayoutRobustness.inc"

// The channel-layout robustness tests, run on the stereo PPM.

#include "MeteredProduct.h"
#include "TarnelTestSupport.h"

namespace velk::layouts
{
const MeteredProduct& meteredProduct()
{
    using A = tarnel::ProcessorTestAccess;

    // Built once per run. The first lambda resets the process-wide settings, and the second
    // appends every metered value of p, passing fraction on to the stereo display values.
    static const MeteredProduct product = meteredProductOf<tarnel::VelkTarnelAudioProcessor, A> (
        "Velk Tarnel",
        [] { tarnel::resetSettingsForTests(); },
        [] (tarnel::VelkTarnelAudioProcessor& p, float fraction, std::vector<MeterValue>& values)
        {
            // The over LED limit is read from tarnelSettings on every call, so it follows the
            // settings after their reset.
            appendStereoDisplay (values, p, fraction, A::overCount (p, 0), A::overCount (p, 1),
                                 tarnel::tarnelSettings.overCountLimit);

            // Adds six values per channel, each suffixed with its side, so channel 0 yields names
            // such as "level left", the name passed as the last argument.
            for (int channel = 0; channel < 2; ++channel)
            {
                const std::string side = channel == 0 ? " left" : " right";
                values.push_back ({ "level" + side, A::level (p, channel) });
                values.push_back ({ "hold" + side, A::hold (p, channel) });
                values.push_back ({ "over count" + side, A::overCount (p, channel) });
                values.push_back ({ "Infinity maximum" + side, A::infiniteMax (p, channel) });
                values.push_back ({ "level snapshot" + side, A::levelSnapshot (p, channel) });
                values.push_back ({ "hold snapshot" + side, A::holdSnapshot (p, channel) });
            }
        },
        "level left");
    return product;
}
} // namespace velk::layouts

#include "ChannelLayoutRobustness.inc"

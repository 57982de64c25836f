// The host-switch tests, run on the stereo VU meter.

#include "HostSwitchProduct.h"

#include "orvid/VelkOrvidAudioProcessor.h"

namespace velk::layouts
{
const HostSwitchProduct& hostSwitchProduct()
{
    static const HostSwitchProduct product {
        "Velk Orvid",
        [] { return std::make_unique<orvid::VelkOrvidAudioProcessor>(); },
        { "lrms", "hold" },
    };
    return product;
}
} // namespace velk::layouts

#include "HostSwitchCases.inc"

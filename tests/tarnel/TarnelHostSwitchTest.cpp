// The host-switch tests, run on the stereo PPM.

#include "HostSwitchProduct.h"

#include "tarnel/VelkTarnelAudioProcessor.h"

namespace velk::layouts
{
const HostSwitchProduct& hostSwitchProduct()
{
    static const HostSwitchProduct product {
        "Velk Tarnel",
        [] { return std::make_unique<tarnel::VelkTarnelAudioProcessor>(); },
        { "hold", "lrms" },
    };
    return product;
}
} // namespace velk::layouts

#include "HostSwitchCases.inc"

// The host-switch tests, run on the mono PPM.

#include "HostSwitchProduct.h"

#include "tarnelm/VelkTarnelMAudioProcessor.h"

namespace velk::layouts
{
const HostSwitchProduct& hostSwitchProduct()
{
    static const HostSwitchProduct product {
        "Velk TarnelM",
        [] { return std::make_unique<tarnelm::VelkTarnelMAudioProcessor>(); },
        { "hold" },
    };
    return product;
}
} // namespace velk::layouts

#include "HostSwitchCases.inc"

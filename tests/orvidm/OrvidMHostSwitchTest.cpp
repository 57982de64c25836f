// The host-switch tests, run on the mono VU meter.

#include "HostSwitchProduct.h"

#include "orvidm/VelkOrvidMAudioProcessor.h"

namespace velk::layouts
{
const HostSwitchProduct& hostSwitchProduct()
{
    static const HostSwitchProduct product {
        "Velk OrvidM",
        [] { return std::make_unique<orvidm::VelkOrvidMAudioProcessor>(); },
        { "hold" },
    };
    return product;
}
} // namespace velk::layouts

#include "HostSwitchCases.inc"

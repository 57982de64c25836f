#pragma once

// What the host-switch tests need of one product: how to make its processor and the IDs of
// its host switches by index. Each product's test program defines hostSwitchProduct() once and
// includes HostSwitchCases.inc after it.

#include "common/MeterProcessor.h"

#include <functional>
#include <memory>
#include <vector>

namespace velk::layouts
{
struct HostSwitchProduct
{
    const char* name;

    /** A fresh processor. */
    std::function<std::unique_ptr<MeterProcessor>()> create;

    /** The IDs of its host switches, by index. */
    std::vector<const char*> switchIds;
};

const HostSwitchProduct& hostSwitchProduct();
} // namespace velk::layouts

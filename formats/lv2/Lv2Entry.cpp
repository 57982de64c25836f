// The LV2 plug-in descriptor. It is JUCE's, with the creation and the clean-up of an
// instance made under the lifecycle lock and counted as JUCE users, so a host may create
// and destroy instances on any threads at once.

#include "formats/shared/InstanceLifecycle.h"

#include <lv2/core/lv2.h>

extern "C" const LV2_Descriptor* velkJuceLv2Descriptor (uint32_t index);

namespace
{
const LV2_Descriptor& wrapperDescriptor()
{
    static const LV2_Descriptor* const descriptor = [] {
        const std::lock_guard<std::recursive_mutex> lock (velk::formats::lifecycleMutex());
        return velkJuceLv2Descriptor (0);
    }();
    return *descriptor;
}

LV2_Handle instantiate (const LV2_Descriptor* descriptor, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    const std::lock_guard<std::recursive_mutex> lock (velk::formats::lifecycleMutex());
    velk::formats::instanceOpened();

    auto* instance = wrapperDescriptor().instantiate (descriptor, sampleRate, bundlePath, features);

    if (instance == nullptr)
        velk::formats::instanceClosed();

    return instance;
}

void cleanup (LV2_Handle instance)
{
    const std::lock_guard<std::recursive_mutex> lock (velk::formats::lifecycleMutex());
    wrapperDescriptor().cleanup (instance);
    velk::formats::instanceClosed();
}

const LV2_Descriptor& descriptor()
{
    static const LV2_Descriptor serialised = [] {
        auto copy = wrapperDescriptor();
        copy.instantiate = instantiate;
        copy.cleanup = cleanup;
        return copy;
    }();
    return serialised;
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &descriptor() : nullptr;
}

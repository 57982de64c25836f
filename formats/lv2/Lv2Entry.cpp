// The LV2 plug-in descriptor. It is JUCE's, with the creation and the clean-up of an
// instance made under the lifecycle lock and counted as JUCE users, so a host may create
// and destroy instances on any threads at once, and with a state interface that hands JUCE
// only state texts its decoder can take.

#include "formats/shared/InstanceLifecycle.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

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

/** Whether a stored value, if JUCE's decoder reads it as a saved state ("<size>.<base64>"),
    declares a size its characters can hold. JUCE sizes its buffer from the declared number
    before decoding: a negative or huge one asks for an allocation that fails and ends the
    host. A value without a dot is no such text and passes. */
bool declaresAPossibleSize (const void* data, size_t size) noexcept
{
    const auto* text = static_cast<const char*> (data);
    const auto* dot = static_cast<const char*> (std::memchr (text, '.', size));

    if (dot == nullptr)
        return true;

    // The number as JUCE reads it: blanks, a sign, then digits; anything else ends it.
    const char* c = text;
    while (c < dot && (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r'))
        ++c;

    bool negative = false;
    if (c < dot && (*c == '-' || *c == '+'))
        negative = *c++ == '-';

    const auto characters = (size_t) (text + size - dot - 1);
    const auto mostBytes = characters / 4 * 3 + 3;
    size_t declared = 0;

    for (; c < dot && *c >= '0' && *c <= '9'; ++c)
    {
        declared = declared * 10 + (size_t) (*c - '0');

        if (declared > mostBytes)
            return false;
    }

    return ! negative || declared == 0;
}

/** The host's retrieve function and handle, handed to JUCE's restore in their place. */
struct HostRetrieve
{
    LV2_State_Retrieve_Function retrieve;
    LV2_State_Handle handle;
};

const void* checkedRetrieve (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    const auto& host = *static_cast<const HostRetrieve*> (handle);
    const void* data = host.retrieve (host.handle, key, size, type, flags);

    if (data == nullptr || size == nullptr || ! declaresAPossibleSize (data, *size))
        return nullptr;

    return data;
}

const LV2_State_Interface* wrapperStateInterface()
{
    static const auto* const state =
        static_cast<const LV2_State_Interface*> (wrapperDescriptor().extension_data (LV2_STATE__interface));
    return state;
}

LV2_State_Status restore (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                          uint32_t flags, const LV2_Feature* const* features)
{
    if (retrieve == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    HostRetrieve host { retrieve, handle };
    return wrapperStateInterface()->restore (instance, checkedRetrieve, &host, flags, features);
}

const void* extensionData (const char* uri)
{
    if (uri != nullptr && std::strcmp (uri, LV2_STATE__interface) == 0 && wrapperStateInterface() != nullptr)
    {
        static const LV2_State_Interface checked { wrapperStateInterface()->save, restore };
        return &checked;
    }

    return wrapperDescriptor().extension_data (uri);
}

const LV2_Descriptor& descriptor()
{
    static const LV2_Descriptor serialised = [] {
        auto copy = wrapperDescriptor();
        copy.instantiate = instantiate;
        copy.cleanup = cleanup;
        copy.extension_data = extensionData;
        return copy;
    }();
    return serialised;
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &descriptor() : nullptr;
}

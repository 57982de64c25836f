#include "common/ManualPath.h"

#include "platform/StoredDefaults.h"

namespace velk
{
namespace
{
const juce::String manualPathValue ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKBUNDLE\\manualpath");
}

juce::String readManualPath()
{
    return platform::readStoredValue (manualPathValue, {});
}

ManualPathStoring storeManualPathUnlessSet (const juce::String& path)
{
    // A stored value reads the same whatever the default; only a missing one gives each
    // reader its own default back.
    if (platform::readStoredValue (manualPathValue, "a") == platform::readStoredValue (manualPathValue, "b"))
        return ManualPathStoring::keptStored;

    platform::writeStoredValue (manualPathValue, path);
    return platform::readStoredValue (manualPathValue, {}) == path ? ManualPathStoring::stored : ManualPathStoring::failed;
}
} // namespace velk

#include "common/ManualPath.h"

#include "platform/StoredDefaults.h"

namespace velk
{
juce::String readManualPath()
{
    return platform::readStoredValue ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKBUNDLE\\manualpath", {});
}
} // namespace velk

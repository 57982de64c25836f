/*
 * Holds the process-wide mono set-up record and maps mono set indices onto the stereo meter's
 * setting indices. The seven values are read from the stereo meter's stored defaults, through a
 * seam that tests can redirect. readStoredSetup only collects the values; applying them is left to
 * the caller.
 */
#include "orvidm/MonoVuSettings.h"

#include "common/StoredSettingSeam.h"

namespace velk::orvidm
{
orvid::VuSettings monoVuSettings;

namespace
{
using SettingSeam = StoredSettingSeam<struct MonoVuSeamTag>;

float readStoredSetting (int setIndex)
{
    // The seam calls a test reader when one is set, or else the stereo store under the translated
    // index.
    return SettingSeam::read (setIndex, [] (int i) { return orvid::readStoredSetting (stereoIndexOf (i)); });
}
} // namespace

int stereoIndexOf (int setIndex) noexcept
{
    switch (setIndex)
    {
        case meterTypeSetting:     return orvid::meterTypeSetting;
        case referenceSetting:     return orvid::referenceSetting;
        case integrationSetting:   return orvid::integrationSetting;
        case backlightSetting:     return orvid::backlightSetting;
        case holdTimeSetting:      return orvid::holdTimeSetting;
        case overCountSetting:     return orvid::overCountSetting;
        case overReferenceSetting: return orvid::overReferenceSetting;
        default:                   return -1;
    }
}

StoredSetup readStoredSetup()
{
    StoredSetup setup {};
    size_t next = 0;

    for (const int stereoIndex : orvid::storedSettingOrder)
    {
        if (stereoIndex == orvid::midAttenuationSetting)
            continue;

        // The mono numbering skips only the mid attenuation.
        const int setIndex = stereoIndex < orvid::midAttenuationSetting ? stereoIndex - 1 : stereoIndex - 2;
        // next advances only for kept entries, so entries are filled in the stereo loading order.
        setup.entries[next++] = { setIndex, readStoredSetting (setIndex) };
    }

    return setup;
}

float readStoredDefault (int setIndex)
{
    const int stereoIndex = stereoIndexOf (setIndex);
    // An index outside 2..8 yields 0 without touching the store.
    return stereoIndex < 0 ? 0.0f : orvid::readStoredDefault (stereoIndex);
}

void setStoredSettingReaderForTesting (std::function<float (int)> reader)
{
    SettingSeam::setReaderForTesting (std::move (reader));
}

void resetMonoSettingsForTests()
{
    orvid::clearSettings (monoVuSettings);
}
} // namespace velk::orvidm

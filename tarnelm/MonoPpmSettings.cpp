#include "tarnelm/MonoPpmSettings.h"

#include "common/StoredNumber.h"
#include "common/StoredSettingSeam.h"

namespace velk::tarnelm
{
tarnel::PpmSettings monoPpmSettings;

namespace
{
using SettingSeam = StoredSettingSeam<struct MonoPpmSeamTag>;

float readStoredSetting (int setIndex)
{
    return SettingSeam::read (setIndex, [] (int i) { return tarnel::readStoredSetting (stereoIndexOf (i)); });
}
} // namespace

int stereoIndexOf (int setIndex) noexcept
{
    // The mono numbering is the stereo one moved down by one, without the mid attenuation.
    if (setIndex < referenceSetting || setIndex > overReferenceSetting)
        return -1;

    return setIndex + (int { tarnel::referenceSetting } - int { referenceSetting });
}

StoredSetup readStoredSetup()
{
    StoredSetup setup {};
    size_t next = 0;

    for (const int stereoIndex : tarnel::storedSettingOrder)
    {
        if (stereoIndex == tarnel::midAttenuationSetting || next == setup.entries.size())
            continue;

        const int setIndex = stereoIndex - (int { tarnel::referenceSetting } - int { referenceSetting });
        setup.entries[next++] = { setIndex, readStoredSetting (setIndex) };
    }

    return setup;
}

float readStoredDefault (int setIndex)
{
    const int stereoIndex = stereoIndexOf (setIndex);

    if (stereoIndex >= 0)
        return tarnel::readStoredDefault (stereoIndex);

    // 0 names the stereo PPM's stored hold mode; any other index names no value and reads the
    // key path alone.
    return readStoredNumber (tarnel::storedPathOf (setIndex == 0 ? "tarnelHoldv" : ""), "0.5");
}

void setStoredSettingReaderForTesting (std::function<float (int)> reader)
{
    SettingSeam::setReaderForTesting (std::move (reader));
}

void resetMonoSettingsForTests()
{
    tarnel::clearSettings (monoPpmSettings);
}
} // namespace velk::tarnelm

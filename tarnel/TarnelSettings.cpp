/*
 * Defines the record shared by every stereo PPM processor and runs the one-time load of its stored
 * defaults through a LoadOnce that tests can reset.
 */
#include "tarnel/TarnelSettings.h"

#include "common/LoadOnce.h"

namespace velk::tarnel
{
PpmSettings tarnelSettings;

namespace
{
LoadOnce defaultsLoad;
}

void loadStoredDefaultsOnce (const std::function<void (int, float)>& apply)
{
    defaultsLoad.run ([&]
    {
        for (int index : storedSettingOrder)
            apply (index, readStoredSetting (index));
    });
}

void resetSettingsForTests()
{
    defaultsLoad.reset ([] { clearSettings (tarnelSettings); });
}
} // namespace velk::tarnel

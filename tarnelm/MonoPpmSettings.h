#pragma once

#include "tarnel/PpmSettings.h"

#include <array>
#include <functional>

namespace velk::tarnelm
{
/** The mono PPM's set-up values: its own record, shared by every instance of the deliverable
    and read from the stereo PPM's stored defaults. Never written back. The mono meter uses
    neither the mid attenuation nor the record's label-only values. */
extern tarnel::PpmSettings monoPpmSettings;

/** How the processor sets a set-up value (and how readDefault names it). */
enum MonoSettingIndex : int
{
    referenceSetting = 2,
    integrationSetting = 3,
    holdTimeSetting = 4,
    returnSetting = 5,
    overCountSetting = 6,
    overReferenceSetting = 7
};

/** The stereo PPM's index of a mono set index (2..7); -1 for any other index. */
int stereoIndexOf (int setIndex) noexcept;

/** The six values as read from the stored defaults, each already replaced by its fallback
    when outside 0..1, in the order they are applied. */
struct StoredSetup
{
    struct Entry
    {
        int index; // a mono set index
        float value;
    };

    std::array<Entry, 6> entries;
};

/** Reads the six stored defaults (the stereo PPM's loading order without the mid
    attenuation). Touches no record and takes no lock; this is the slow part of a reload. */
StoredSetup readStoredSetup();

/** One stored default by mono set index (2..7), without range check, as readStoredNumber reads
    it (no number reads as 0, one beyond the float range as an infinity). Index 0 reads the
    stereo PPM's stored hold mode (tarnelHoldv); any other index reads the key path alone,
    which holds no value, so 0.5, what a missing value gives. */
float readStoredDefault (int setIndex);

/** Replaces how one stored default is read with its fallback (argument: mono set index); an
    empty function restores the store. For tests only. */
void setStoredSettingReaderForTesting (std::function<float (int setIndex)> reader);

/** For tests only: clears the record. */
void resetMonoSettingsForTests();
} // namespace velk::tarnelm

#pragma once

#include "orvid/VuSettings.h"

#include <array>
#include <functional>

namespace velk::orvidm
{
/** The mono VU meter's set-up values: its own record, shared by every instance of the
    deliverable and read from the stereo VU meter's stored defaults. Never written back.
    The mono meter uses neither vuM nor the record's label-only values. */
extern orvid::VuSettings monoVuSettings;

/** How the processor sets a set-up value (and how readDefault names it). */
enum MonoSettingIndex : int
{
    meterTypeSetting = 2,
    referenceSetting = 3,
    integrationSetting = 4,
    backlightSetting = 5,
    holdTimeSetting = 6,
    overCountSetting = 7,
    overReferenceSetting = 8
};

/** The second numbering, by which the processor reads a value back: the set index minus 2. */
constexpr int readBackIndexOf (int setIndex) noexcept { return setIndex - meterTypeSetting; }

/** The stereo meter's index of a mono set index (2..8); -1 for any other index. */
int stereoIndexOf (int setIndex) noexcept;

/** The seven values as read from the stored defaults, each already replaced by its fallback
    when outside 0..1, in the order they are applied. */
struct StoredSetup
{
    struct Entry
    {
        int index; // a mono set index
        float value;
    };

    std::array<Entry, 7> entries;
};

/** Reads the seven stored defaults (the stereo meter's loading order without vuM). Touches
    no record and takes no lock; this is the slow part of a reload. */
StoredSetup readStoredSetup();

/** One stored default by mono set index (2..8), without range check; 0 for other indices. */
float readStoredDefault (int setIndex);

/** Replaces how one stored default is read with its fallback (argument: mono set index);
    an empty function restores the store. For tests only. */
void setStoredSettingReaderForTesting (std::function<float (int setIndex)> reader);

/** For tests only: clears the record. */
void resetMonoSettingsForTests();
} // namespace velk::orvidm

#pragma once

#include "common/Relaxed.h"
#include "common/StoredNumber.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace velk::orvid
{
/** A set of VU set-up values, each normalised to 0..1, with the values derived from them.
    The stereo VU processors of a process share vuSettings; all zero until the first
    processor loads them. */
struct VuSettings
{
    Relaxed<float> vuType;              // type B from 0.5
    Relaxed<float> vuM;                 // M6 from 0.6, M3 from 0.3
    Relaxed<double> vuReference;
    Relaxed<double> referenceGain;
    Relaxed<double> referenceGainInverse;
    Relaxed<double> vuIntegration;
    Relaxed<double> integrationTimeMs;
    Relaxed<double> vuBacklit;
    Relaxed<double> backlightLevel;     // 0, 0.25, 0.5, 0.75 or 1
    Relaxed<float> vuHold;              // a multiple of 1/80
    Relaxed<double> holdTimeMs;
    Relaxed<float> vuOver;
    Relaxed<double> overCountLimit;     // 1..10
    Relaxed<float> vuOverRef;
    Relaxed<double> overReferenceStep;  // 0, 1/3, 2/3 or 1

    // Moves on (release order) after every change made through applySetting or clearSettings,
    // so that a reader that finds it unchanged (acquire order) may keep the values it read.
    std::atomic<std::uint32_t> generation { 0 };
};

extern VuSettings vuSettings;

/** One numbering of the host parameters and the set-up values; the editor's command ids use
    the same numbers. */
enum SettingIndex : int
{
    lrmsSetting = 0,
    holdSetting = 1,
    unusedSetting = 2,
    meterTypeSetting = 3,
    midAttenuationSetting = 4,
    referenceSetting = 5,
    integrationSetting = 6,
    backlightSetting = 7,
    holdTimeSetting = 8,
    overCountSetting = 9,
    overReferenceSetting = 10
};

/** Stores a set-up value (indices 3..10) in the record and derives its dependent values. The
    value is not limited. Does not retune any processor's filters. Other indices are ignored. */
void applySetting (VuSettings& settings, int index, float value);

/** The record's set-up value of indices 3..10 (the hold time quantised); 0 for other indices. */
float getSetting (const VuSettings& settings, int index);

/** The display text of a set-up value of the record (indices 3..10), " " for other indices. */
juce::String makeSettingLabelText (const VuSettings& settings, int index);

/** Every field of the record back to 0. */
void clearSettings (VuSettings& settings);

/** The full store path of a set-up value's stored default; empty for other indices. */
juce::String storedValuePath (int index);

/** Reads one stored default (indices 3..10), without range check. A missing value reads as its
    default text; a text that holds no number reads as 0, one beyond the float range as an
    infinity of its sign. */
float readStoredDefault (int index);

/** Reads one stored default (indices 3..10) and replaces a number outside 0..1 by the value's
    fallback. */
float readStoredSetting (int index);

/** The indices of the eight stored defaults in the order they are loaded and saved. */
extern const int storedSettingOrder[8];

/** Writes one stored default (indices 3..10). Failures are ignored. */
void writeStoredDefault (int index, float value);

/** Writes all eight stored defaults from the record. */
void saveStoredDefaults (const VuSettings& settings);

/** Loads the stored defaults once per process: reads each, replaces a value outside 0..1 by
    its fallback and hands it to apply (index, value). A caller that arrives while the load
    runs waits until it has finished. */
void loadStoredDefaultsOnce (const std::function<void (int index, float value)>& apply);

/** For tests only: clears the record and lets the next processor load the defaults again. */
void resetSettingsForTests();
} // namespace velk::orvid

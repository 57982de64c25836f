#pragma once

#include "common/Relaxed.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace velk::tarnel
{
/** A set of PPM set-up values, each normalised to 0..1, with the values derived from them.
    Every deliverable that meters with these values holds a record of its own; all zero
    until its first load. */
struct PpmSettings
{
    Relaxed<double> referenceValue;
    Relaxed<double> referenceGain;         // 10^-1.2 .. 1
    Relaxed<double> referenceGainInverse;
    Relaxed<double> integrationValue;      // a multiple of 1/80
    Relaxed<double> integrationTimeMs;     // 0..100
    Relaxed<double> attackCoefficient;
    Relaxed<double> holdTimeValue;         // a multiple of 1/80
    Relaxed<double> holdTimeMs;            // 100..10000
    Relaxed<double> holdSamples;
    Relaxed<double> returnValue;           // a multiple of 1/80
    Relaxed<double> returnTimeMs;          // 100..10000
    Relaxed<double> releaseCoefficient;    // also the decay of an expired hold
    Relaxed<float> overValue;
    Relaxed<double> overCountLimit;        // 1..10
    Relaxed<float> overReferenceValue;
    Relaxed<double> overReferenceStep;     // 0, 1/3, 2/3 or 1
    Relaxed<double> msValue;
};

/** One numbering of the host parameters and the set-up values; the editor's command ids use
    the same numbers. */
enum SettingIndex : int
{
    holdSetting = 0,
    lrmsSetting = 1,
    unusedSetting = 2,
    referenceSetting = 3,
    integrationSetting = 4,
    holdTimeSetting = 5,
    returnSetting = 6,
    overCountSetting = 7,
    overReferenceSetting = 8,
    midAttenuationSetting = 9
};

/** Stores a set-up value (indices 3..9) in the record and derives its dependent values; the
    sample-rate dependent ones with the given rate. The value is not limited. Other indices
    are ignored. */
void applySetting (PpmSettings& settings, int index, float value, double sampleRate);

/** Derives the attack and release coefficients and the hold length from the record's times
    at the given sample rate. */
void deriveRateValues (PpmSettings& settings, double sampleRate);

/** The record's value of a set-up index 3..9 as set (the times quantised); 0 for others. */
float getSetting (const PpmSettings& settings, int index);

/** The display text of a set-up value of the record (indices 3..9); empty for others. */
juce::String makeSettingLabelText (const PpmSettings& settings, int index);

/** The mid gain of the MS matrix: 0.5 from 0.6, 0.708 from 0.3, else 1. */
float midGainOf (double msValue) noexcept;

/** The over threshold in reference units, chosen by the over reference step. */
double overThresholdOf (double overReferenceStep, double referenceGainInverse) noexcept;

/** Every field of the record back to 0. */
void clearSettings (PpmSettings& settings);

/** The full store path of a set-up value's stored default; empty for other indices. */
juce::String storedValuePath (int index);

/** The store path of a value under the stereo PPM's key; the key path alone for an empty name. */
juce::String storedPathOf (const juce::String& valueName);

/** Reads one stored default (indices 3..9) without range check: a missing value reads as
    its default text, a text that holds no number as 0, one beyond the float range as an
    infinity of its sign. */
float readStoredDefault (int index);

/** Reads one stored default (indices 3..9) and replaces a number outside 0..1 by the
    value's fallback. */
float readStoredSetting (int index);

/** The indices of the seven stored defaults in the order they are loaded and saved. */
extern const int storedSettingOrder[7];

/** Writes one stored default (indices 3..9) in the stored-number form. Failures are ignored. */
void writeStoredDefault (int index, float value);

/** Writes all seven stored defaults from the record. */
void saveStoredDefaults (const PpmSettings& settings);
} // namespace velk::tarnel

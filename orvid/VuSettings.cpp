/*
 * Keeps the VU set-up record. applySetting stores one normalised value and derives from it the
 * quantities the meters use. getSetting and makeSettingLabelText read those values back as a
 * number or as display text. The stored-default functions move the eight values between the record
 * and a persistent store, always in the order of one table. Each change through applySetting or
 * clearSettings moves generation on after the values are written. The defaults load at most once
 * per process, through one LoadOnce that the test reset also rewinds.
 */
#include "orvid/VuSettings.h"

#include "common/LoadOnce.h"
#include "common/NumberText.h"
#include "common/StoredDefaultSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace velk::orvid
{
VuSettings vuSettings;

namespace
{
// In load and save order.
constexpr StoredDefault storedValues[] = {
    { integrationSetting, "\\vuIntegration", "0.5", 0.5f },
    { referenceSetting, "\\vuReference", "0.5", 0.5f },
    { meterTypeSetting, "\\vuType", "0.5", 0.0f },
    { backlightSetting, "\\vuBacklit", "0.5", 0.5f },
    { midAttenuationSetting, "\\vuM", "0.5", 0.5f },
    { holdTimeSetting, "\\vuHold", "0.5", 0.5f },
    { overCountSetting, "\\vuOver", "0.222", 0.222f },
    { overReferenceSetting, "\\vuOverRef", "1.0", 1.0f },
};

const char* const storeKeyPath = "HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKORVID";
const StoredDefaultSet storedDefaults { storeKeyPath, storedValues };

struct HoldNudge
{
    float from, to;
};

// Hold-time positions (in twentieths of the range) moved onto the scale's marks.
constexpr HoldNudge holdNudges[] = {
    { 1.75f, 1.6f },   { 2.0f, 1.7f },    { 5.75f, 5.6f },   { 6.0f, 5.7f },
    { 8.0f, 8.155f },  { 11.75f, 11.6f }, { 12.0f, 11.76f }, { 14.0f, 14.47f },
    { 14.25f, 14.52f }, { 14.5f, 14.6f }, { 16.0f, 16.025f }, { 18.0f, 18.451f },
    { 18.25f, 18.5f }, { 18.5f, 18.6f },
};

// Shared by loadStoredDefaultsOnce and resetSettingsForTests, so that clearing for tests allows
// the store to be read again.
LoadOnce defaultsLoad;

} // namespace

// Each case stores the raw value and, where there is one, the value derived from it. Generation is
// moved on after the switch for every index, ignored ones included, so a reader re-reads even when
// nothing changed.
void applySetting (VuSettings& s, int index, float value)
{
    switch (index)
    {
        case meterTypeSetting:
            s.vuType = value;
            break;

        case midAttenuationSetting:
            s.vuM = value;
            break;

        case referenceSetting:
        {
            s.vuReference = value;
            // Value 0.5 gives 10^((12 - 24) * 0.05) = 10^-0.6, a gain near 0.251 and an inverse
            // near 3.98. Value 1 gives a gain of 1.
            const double gain = std::pow (10.0, (24.0 * value - 24.0) * 0.05000000074505806);
            s.referenceGain = gain;
            s.referenceGainInverse = 1.0 / gain;
            break;
        }

        case integrationSetting:
        {
            s.vuIntegration = value;
            // Rounds to one of 201 steps. Value 0.5 gives step 100, so 32^0.5 * 53.0330086 *
            // 1.167, about 350.1 ms. The ends give about 61.9 ms and 1980 ms.
            const double step = std::trunc (value * 200.0 + 0.5);
            s.integrationTimeMs = std::pow (32.0, step / 200.0) * 53.0330086 * 1.167;
            break;
        }

        case backlightSetting:
            s.vuBacklit = value;
            // Snaps to quarters: 0.6 gives trunc (2.9) * 0.25 = 0.5, and 0.9 gives trunc (4.1) *
            // 0.25 = 1.
            s.backlightLevel = std::trunc (value * 4.0 + 0.5) * 0.25;
            break;

        case holdTimeSetting:
        {
            // Quantises to eightieths, and vuHold keeps the quantised value rather than the raw
            // one. Value 0.5 gives step 40, position 10, exponent 0.5 and 100^0.5 * 100 = 1000 ms.
            const double step = std::trunc ((double) (value * 80.0f) + 0.5);
            const auto quantised = (float) (step * 0.0125);
            s.vuHold = quantised;

            auto position = (float) (quantised * 20.0);

            // Only an exact match is moved. Value 0.1 gives position 2, which is nudged to 1.7, so
            // the exponent is 0.085 and the hold is about 148 ms instead of about 158 ms.
            for (auto& nudge : holdNudges)
            {
                if (position == nudge.from)
                {
                    position = nudge.to;
                    break;
                }
            }

            const auto exponent = (float) (position * 0.05);
            s.holdTimeMs = std::pow (100.0, exponent) * 100.0;
            break;
        }

        case overCountSetting:
            s.vuOver = value;
            // Gives the limits 1 to 10. The default 0.222 gives trunc (2.498) + 1 = 3.
            s.overCountLimit = std::trunc (value * 9.0 + 0.5) + 1.0;
            break;

        case overReferenceSetting:
            s.vuOverRef = value;
            // Gives four steps: 1.0 gives trunc (3.5) / 3 = 1, and 0.5 gives 2/3.
            s.overReferenceStep = std::trunc (value * 3.0 + 0.5) / 3.0;
            break;

        default:
            break;
    }

    s.generation.fetch_add (1, std::memory_order_release);
}

// Returns the raw stored values, except the hold time, which applySetting has already quantised.
// The double fields are narrowed to float.
float getSetting (const VuSettings& s, int index)
{
    switch (index)
    {
        case meterTypeSetting:       return s.vuType;
        case midAttenuationSetting:  return s.vuM;
        case referenceSetting:       return (float) s.vuReference.get();
        case integrationSetting:     return (float) s.vuIntegration.get();
        case backlightSetting:       return (float) s.vuBacklit.get();
        case holdTimeSetting:        return s.vuHold;
        case overCountSetting:       return s.vuOver;
        case overReferenceSetting:   return s.vuOverRef;
        default:                     return 0.0f;
    }
}

juce::String makeSettingLabelText (const VuSettings& s, int index)
{
    switch (index)
    {
        case meterTypeSetting:
            return s.vuType >= 0.5f ? " B " : " A ";

        case midAttenuationSetting:
        {
            const float m = s.vuM;
            return m >= 0.6f ? " M6 " : (m >= 0.3f ? " M3 " : " M0 ");
        }

        case referenceSetting:
            // A gain of 0, as in a cleared record, shows as the -100 dB floor. The sign and unit
            // are trimmed before dBFS is appended, so value 0.5 reads as about -12.
            return decibelText (juce::Decibels::gainToDecibels (s.referenceGain.get(), -100.0), 1)
                       .trimCharactersAtStart ("+")
                       .trimCharactersAtEnd (" dB")
                   + "dBFS";

        case integrationSetting:
            // 0.85689802913 is 1 / 1.167, so the default step's 350.1 ms is shown from 300, plus
            // 0.5 for rounding.
            return wholeNumberText (s.integrationTimeMs * 0.85689802913 + 0.5) + "ms";

        case backlightSetting:
            return generalText (s.backlightLevel);

        case holdTimeSetting:
            // Hands the hold time in seconds to the decibel formatter for its two-decimal text,
            // then trims the sign and unit and appends s. For example, 1000 ms is handed over as
            // 1.0.
            return decibelText (s.holdTimeMs * 0.0010000000474974513, 2)
                       .trimCharactersAtEnd (" dB")
                       .trimCharactersAtStart ("+")
                   + "s";

        case overCountSetting:
            return generalText (s.overCountLimit);

        case overReferenceSetting:
        {
            const double step = s.overReferenceStep;
            // Uses the same quarter bounds as the detector's threshold choice, so the label names
            // the threshold the detector derives.
            return step < 0.25 ? "+8VU" : (step < 0.5 ? "-3dBFS" : (step < 0.75 ? "-1dBFS" : "0dBFS"));
        }

        default:
            return " ";
    }
}

juce::String storedValuePath (int index)
{
    return storedDefaults.pathOf (index);
}

float readStoredDefault (int index)
{
    return storedDefaults.read (index);
}

float readStoredSetting (int index)
{
    return storedDefaults.readInRange (index);
}

// Copied from the table's entries, so the exported order matches the order used for loading and
// saving.
const int storedSettingOrder[8] = { storedValues[0].index, storedValues[1].index, storedValues[2].index, storedValues[3].index,
                                    storedValues[4].index, storedValues[5].index, storedValues[6].index, storedValues[7].index };

void writeStoredDefault (int index, float value)
{
    storedDefaults.write (index, value);
}

void saveStoredDefaults (const VuSettings& settings)
{
    // Saves in table order and reads each value through getSetting, so the hold time is stored
    // quantised.
    storedDefaults.writeAll ([&settings] (int index) { return getSetting (settings, index); });
}

void loadStoredDefaultsOnce (const std::function<void (int, float)>& apply)
{
    // Values reach apply in table order, integration first and over reference last.
    defaultsLoad.run ([&]
    {
        for (auto& stored : storedValues)
            apply (stored.index, readStoredSetting (stored.index));
    });
}

void clearSettings (VuSettings& s)
{
    // Derived values are zeroed too. A reference gain inverse of 0 makes the detector's factors
    // unbounded and its over bound 0.
    s.vuType = 0.0f;
    s.vuM = 0.0f;
    s.vuReference = 0.0;
    s.referenceGain = 0.0;
    s.referenceGainInverse = 0.0;
    s.vuIntegration = 0.0;
    s.integrationTimeMs = 0.0;
    s.vuBacklit = 0.0;
    s.backlightLevel = 0.0;
    s.vuHold = 0.0f;
    s.holdTimeMs = 0.0;
    s.vuOver = 0.0f;
    s.overCountLimit = 0.0;
    s.vuOverRef = 0.0f;
    s.overReferenceStep = 0.0;
    s.generation.fetch_add (1, std::memory_order_release);
}

void resetSettingsForTests()
{
    defaultsLoad.reset ([] { clearSettings (vuSettings); });
}
} // namespace velk::orvid

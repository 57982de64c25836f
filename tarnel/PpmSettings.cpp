/*
 * Turns the normalised 0..1 set-up values of the stereo PPM into the values the detector meters
 * with, into display texts and into stored defaults. applySetting quantises each time setting,
 * moves it onto a scale mark, maps it to milliseconds and then to a sample-rate dependent
 * coefficient or length. deriveRateValues recomputes those from the stored times when the rate
 * changes. Each writer ends with changed() after all its stores. The table of stored values fixes
 * both the load and save order and each value's default text and number.
 */
#include "tarnel/PpmSettings.h"

#include "common/NumberText.h"
#include "common/StoredDefaultSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace velk::tarnel
{
namespace
{
// In load and save order.
constexpr StoredDefault storedValues[] = {
    { referenceSetting, "\\tarnelReference", "0.5", 0.5f },
    { integrationSetting, "\\tarnelIntegration", "0.52", 0.52f },
    { holdTimeSetting, "\\tarnelHold", "0.5", 0.5f },
    { returnSetting, "\\tarnelReturn", "0.5", 0.5f },
    { overCountSetting, "\\tarnelOver", "0.222", 0.222f },
    { overReferenceSetting, "\\tarnelOverReference", "0.0", 0.0f },
    { midAttenuationSetting, "\\tarnelMS", "0.5", 0.5f },
};

// Registry key that holds every stored default; storedPathOf joins a value name onto it with a
// backslash.
const char* const storeKeyPath = "HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKTARNEL";
const StoredDefaultSet storedDefaults { storeKeyPath, storedValues };

// Replaces a knob position with the exact position of the printed mark it belongs to.
struct Nudge
{
    float from, to;
};

// Scale positions (in twentieths of the range) moved onto the scale's marks. Only the first
// match applies.
constexpr Nudge integrationNudges[] = {
    { 1.75f, 1.6f },   { 2.0f, 1.7f },    { 6.0f, 6.25f },   { 6.25f, 6.4f },   { 8.0f, 8.095f },
    { 10.0f, 10.4f },  { 10.25f, 10.45f }, { 10.5f, 10.6f }, { 11.75f, 11.6f }, { 12.0f, 11.73f },
    { 14.0f, 14.12f }, { 16.0f, 16.09f }, { 18.0f, 18.47f }, { 18.25f, 18.5f }, { 18.5f, 18.65f },
};

// Shared by the hold and return times, which use the same 100 ms to 10 s curve.
constexpr Nudge timeNudges[] = {
    { 1.75f, 1.6f },   { 2.0f, 1.7f },    { 5.75f, 5.6f },   { 6.0f, 5.7f },    { 8.0f, 8.155f },
    { 11.75f, 11.6f }, { 12.0f, 11.76f }, { 14.0f, 14.47f }, { 14.25f, 14.52f }, { 14.5f, 14.6f },
    { 16.0f, 16.025f }, { 18.0f, 18.451f }, { 18.25f, 18.5f }, { 18.5f, 18.6f },
};

// The comparison is exact, which works because a quantised value times 20 is a multiple of 0.25;
// for example, 2.0 becomes 1.7, while 3.0 passes unchanged.
template <size_t N>
float nudged (float position, const Nudge (&table)[N]) noexcept
{
    for (auto& nudge : table)
        if (position == nudge.from)
            return nudge.to;

    return position;
}

// A time setting on its 1/80 grid, truncated (no rounding).
double quantised (float value) noexcept
{
    // The float product is truncated, not rounded: 0.52f * 80 = 41.6, which truncates to 41 and
    // gives 0.5125.
    return (double) std::trunc (value * 80.0f) * 0.0125;
}

// The scale exponent of a quantised time setting after the nudge table.
template <size_t N>
double exponentOf (double quantisedValue, const Nudge (&table)[N]) noexcept
{
    // For example, q 0.5125 gives position 10.25, which the integration table moves to 10.45,
    // giving an exponent of about 0.5225 after the round trip through float.
    const float position = nudged ((float) (quantisedValue * 20.0), table);
    return (double) (float) (position * 0.05);
}

double attackFromTime (double timeMs, double sampleRate) noexcept
{
    // Solves (1 - coefficient)^(samples in timeMs) = 0.01. Times of 0.05 ms or less give 1, which
    // also keeps a zero time out of the division.
    return timeMs > 0.05 ? 1.0 - std::pow (0.01, 1.0 / (sampleRate * timeMs * 0.001)) : 1.0;
}

double releaseFromTime (double timeMs, double sampleRate) noexcept
{
    // Solves (1 - coefficient)^(samples in timeMs) = 0.0625.
    return 1.0 - std::pow (0.0625, 1.0 / (sampleRate * timeMs * 0.001));
}

// Decibel text of the trimmed label form: sign and unit removed.
juce::String trimmedDecibels (double value, int decimalPlaces)
{
    // trimCharactersAtEnd removes any trailing run of the characters space, d and B, and
    // trimCharactersAtStart removes leading plus signs.
    return decibelText (value, decimalPlaces).trimCharactersAtEnd (" dB").trimCharactersAtStart ("+");
}
} // namespace

void applySetting (PpmSettings& s, int index, float value, double sampleRate)
{
    switch (index)
    {
        case referenceSetting:
        {
            s.referenceValue = value;
            // Maps 0..1 onto -24..0 dB; for example, 0.5 gives 10^(-0.6), about 0.251.
            const double gain = std::pow (10.0, ((double) value * 24.0 - 24.0) * 0.05000000074505806);

            // The gain and its inverse are written only when the gain actually moves.
            if (gain != s.referenceGain.get())
            {
                s.referenceGain = gain;
                s.referenceGainInverse = 1.0 / gain;
            }
            break;
        }

        case integrationSetting:
        {
            const double q = quantised (value);
            s.integrationValue = q;
            // 101^e - 1 runs from 0 ms at e = 0 to 100 ms at e = 1.
            const double timeMs = std::pow (101.0, exponentOf (q, integrationNudges)) - 1.0;
            s.integrationTimeMs = timeMs;
            s.attackCoefficient = attackFromTime (timeMs, sampleRate);
            break;
        }

        case holdTimeSetting:
        {
            const double q = quantised (value);
            s.holdTimeValue = q;
            // 100 * 100^e runs from 100 ms at e = 0 to 10 s at e = 1; the sample count is kept
            // fractional.
            const double timeMs = 100.0 * std::pow (100.0, exponentOf (q, timeNudges));
            s.holdTimeMs = timeMs;
            s.holdSamples = timeMs * 0.001 * sampleRate;
            break;
        }

        case returnSetting:
        {
            const double q = quantised (value);
            s.returnValue = q;
            // Same time curve as the hold; the time becomes the release coefficient.
            const double timeMs = 100.0 * std::pow (100.0, exponentOf (q, timeNudges));
            s.returnTimeMs = timeMs;
            s.releaseCoefficient = releaseFromTime (timeMs, sampleRate);
            break;
        }

        case overCountSetting:
            s.overValue = value;
            // Rounds half up to one of ten counts; for example, 0.222 gives trunc(1.998 + 0.5) =
            // 2, plus 1, which is 3.
            s.overCountLimit = std::trunc ((double) value * 9.0 + 0.5) + 1.0;
            break;

        case overReferenceSetting:
            s.overReferenceValue = value;
            // Rounds to the nearest of 0, 1/3, 2/3 and 1; for example, 0.4 gives trunc(1.7) = 1,
            // which is 1/3.
            s.overReferenceStep = std::trunc ((double) value * 3.0 + 0.5) / 3.0;
            break;

        case midAttenuationSetting:
            // Stored raw; midGainOf and the M0/M3/M6 label read it through the thresholds 0.3 and
            // 0.6.
            s.msValue = value;
            break;

        // Unknown indices return before changed(), so the record stays untouched.
        default:
            return;
    }

    s.changed();
}

// Uses the attack and release formulas above with the factors written in another order, reading
// the stored times.
void deriveRateValues (PpmSettings& s, double fs)
{
    const double integrationMs = s.integrationTimeMs;
    s.attackCoefficient = integrationMs > 0.05 ? 1.0 - std::pow (0.01, 1.0 / (integrationMs * fs * 0.001)) : 1.0;
    s.releaseCoefficient = 1.0 - std::pow (0.0625, 1.0 / (s.returnTimeMs * fs * 0.001));
    s.holdSamples = s.holdTimeMs * 0.001 * fs;
    s.changed();
}

float getSetting (const PpmSettings& s, int index)
{
    switch (index)
    {
        // Times come back quantised, not as they were passed in.
        case referenceSetting:      return (float) s.referenceValue.get();
        case integrationSetting:    return (float) s.integrationValue.get();
        case holdTimeSetting:       return (float) s.holdTimeValue.get();
        case returnSetting:         return (float) s.returnValue.get();
        case overCountSetting:      return s.overValue;
        case overReferenceSetting:  return s.overReferenceValue;
        case midAttenuationSetting: return (float) s.msValue.get();
        default:                    return 0.0f;
    }
}

float midGainOf (double msValue) noexcept
{
    // For example, the default 0.5 lies between 0.3 and 0.6 and gives 0.708.
    return msValue >= 0.6 ? 0.5f : (msValue >= 0.3 ? 0.708f : 1.0f);
}

double overThresholdOf (double step, double referenceGainInverse) noexcept
{
    // Step 0 uses a fixed threshold; the other steps scale with referenceGainInverse, so they
    // follow the reference level.
    return step < 0.25 ? 2.5556419010641385
         : step < 0.5  ? 0.7071 * referenceGainInverse
         : step < 0.75 ? 0.8912509381337456 * referenceGainInverse
                       : referenceGainInverse;
}

juce::String makeSettingLabelText (const PpmSettings& s, int index)
{
    switch (index)
    {
        case referenceSetting:
        {
            // The -100 dB floor gives a zero gain, as in a cleared record, a finite text.
            const auto decibels = (float) juce::Decibels::gainToDecibels (s.referenceGain.get(), -100.0);
            return decibelText ((double) decibels, 1).trimCharactersAtStart ("+").trimCharactersAtEnd (" dB") + "dBFS";
        }

        case integrationSetting:
            return trimmedDecibels (s.integrationTimeMs, 1) + "ms";

        case holdTimeSetting:
            // Milliseconds become seconds, shown with two decimals.
            return trimmedDecibels (s.holdTimeMs * 0.0010000000474974513, 2) + "s";

        case returnSetting:
            return trimmedDecibels (s.returnTimeMs * 0.0010000000474974513, 2) + "s";

        case overCountSetting:
            return generalText (s.overCountLimit);

        case overReferenceSetting:
        {
            const double step = s.overReferenceStep;
            // Uses the same step thresholds as overThresholdOf.
            return step < 0.25 ? "+8.15dBu" : (step < 0.5 ? "-3dBFS" : (step < 0.75 ? "-1dBFS" : "0dBFS"));
        }

        case midAttenuationSetting:
        {
            const double m = s.msValue;
            // Uses the same thresholds as midGainOf.
            return m >= 0.6 ? " M6 " : (m >= 0.3 ? " M3 " : " M0 ");
        }

        default:
            return {};
    }
}

void clearSettings (PpmSettings& s)
{
    // Derived values such as the coefficients and the inverse gain are zeroed too, until
    // applySetting or deriveRateValues writes them again.
    for (auto* value : { &s.referenceValue, &s.referenceGain, &s.referenceGainInverse, &s.integrationValue,
                         &s.integrationTimeMs, &s.attackCoefficient, &s.holdTimeValue, &s.holdTimeMs,
                         &s.holdSamples, &s.returnValue, &s.returnTimeMs, &s.releaseCoefficient,
                         &s.overCountLimit, &s.overReferenceStep, &s.msValue })
        value->set (0.0);

    s.overValue = 0.0f;
    s.overReferenceValue = 0.0f;
    s.changed();
}

juce::String storedValuePath (int index)
{
    return storedDefaults.pathOf (index);
}

juce::String storedPathOf (const juce::String& valueName)
{
    // For example, a name X gives the key path, a backslash, then X.
    return valueName.isEmpty() ? juce::String (storeKeyPath) : juce::String (storeKeyPath) + "\\" + valueName;
}

float readStoredDefault (int index)
{
    return storedDefaults.read (index);
}

float readStoredSetting (int index)
{
    return storedDefaults.readInRange (index);
}

// Copies the table order, which is the set-up indices 3 to 9 in ascending order.
const int storedSettingOrder[7] = { storedValues[0].index, storedValues[1].index, storedValues[2].index, storedValues[3].index,
                                    storedValues[4].index, storedValues[5].index, storedValues[6].index };

void writeStoredDefault (int index, float value)
{
    storedDefaults.write (index, value);
}

void saveStoredDefaults (const PpmSettings& settings)
{
    // Writes each value as getSetting returns it, so the times are saved quantised.
    storedDefaults.writeAll ([&settings] (int index) { return getSetting (settings, index); });
}
} // namespace velk::tarnel

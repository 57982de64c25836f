/*
 * Tests how normalised 0..1 set-up values become a PpmSettings record. It checks the derived
 * times, gains, counts and thresholds, the label texts, the generation counter that each writer
 * advances, and the stored defaults that are read and written by name. Each test builds its own
 * record through applySetting with an explicit sample rate, so rate-dependent values such as hold
 * samples and coefficients can be checked against closed forms. Times are cut to whole steps
 * before deriving, so stored values come back as step multiples rather than as passed in. The
 * StoreTest fixture supplies the store helpers that the default tests use.
 */
#include "TarnelTestSupport.h"

#include <cmath>

namespace velk::tarnel
{
namespace
{
/** A record of its own, set the way a processor at the given rate sets it. */
struct Record
{
    // Defaults to 44100 Hz, the rate the label and value cases assume unless a case passes its
    // own.
    explicit Record (double rate = 44100.0) : sampleRate (rate) {}

    // Returns *this so calls chain, as in set(a).set(b); each call derives with this record's own
    // rate.
    Record& set (int index, float value)
    {
        applySetting (settings, index, value, sampleRate);
        return *this;
    }

    // Reads the text from the record as it stands; an index with no label gives empty text, as the
    // loop below checks.
    juce::String label (int index) const { return makeSettingLabelText (settings, index); }

    PpmSettings settings;
    double sampleRate;
};

struct LabelCase
{
    int index;
    float value;
    const char* text;
};

TEST (PpmSettingLabels, ShowTheDerivedValues)
{
    // Each case uses a fresh record, so no earlier setting leaks in. Reference runs linearly from
    // -24 to 0 dBFS: 0.25 gives -24 + 0.25 * 24 = -18. Integration, hold and return values are cut
    // to steps of 1/80 before the time is derived, so 0.5124 labels like 0.5. The over reference
    // text switches between 0.16 and 0.17, and the mid labels switch at 0.3 and 0.6.
    const LabelCase cases[] = {
        { referenceSetting, 0.0f, "-24.0dBFS" },  { referenceSetting, 0.5f, "-12.0dBFS" },
        { referenceSetting, 1.0f, "0.0dBFS" },    { referenceSetting, 0.25f, "-18.0dBFS" },
        { integrationSetting, 0.0f, "0.0ms" },    { integrationSetting, 0.52f, "10.1ms" },
        { integrationSetting, 0.5f, "10.0ms" },   { integrationSetting, 1.0f, "100.0ms" },
        { integrationSetting, 0.5124f, "10.0ms" }, // 40.99 steps truncate to 40
        { holdTimeSetting, 0.0f, "0.10s" },       { holdTimeSetting, 0.5f, "1.00s" },
        { holdTimeSetting, 1.0f, "10.00s" },      { holdTimeSetting, 0.7f, "2.80s" },
        { returnSetting, 0.0f, "0.10s" },         { returnSetting, 0.5f, "1.00s" },
        { returnSetting, 1.0f, "10.00s" },        { returnSetting, 0.7f, "2.80s" },
        { overCountSetting, 0.0f, "1" },          { overCountSetting, 0.222f, "3" },
        { overCountSetting, 1.0f, "10" },
        { overReferenceSetting, 0.0f, "+8.15dBu" }, { overReferenceSetting, 0.16f, "+8.15dBu" },
        { overReferenceSetting, 0.17f, "-3dBFS" },  { overReferenceSetting, 0.333f, "-3dBFS" },
        { overReferenceSetting, 0.666f, "-1dBFS" }, { overReferenceSetting, 1.0f, "0dBFS" },
        { midAttenuationSetting, 0.5f, " M3 " },  { midAttenuationSetting, 0.29f, " M0 " },
        { midAttenuationSetting, 0.6f, " M6 " },  { midAttenuationSetting, 0.3f, " M3 " },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Record().set (c.index, c.value).label (c.index), juce::String (c.text)) << c.index << " at " << c.value;

    Record record;
    // Indices 0, 1, 2, 10 and -1 lie outside the labelled range and give empty text.
    for (int index : { 0, 1, 2, 10, -1 })
        EXPECT_TRUE (record.label (index).isEmpty()) << index;
}

TEST (PpmSettingValues, IntegrationExamples)
{
    // A zero time must not reach the pow formula below, whose exponent divides by the time; the
    // coefficient comes out as exactly 1.
    Record zero;
    zero.set (integrationSetting, 0.0f);
    EXPECT_EQ (zero.settings.integrationTimeMs.get(), 0.0);
    EXPECT_EQ (zero.settings.attackCoefficient.get(), 1.0);

    Record standard (48000.0);
    standard.set (integrationSetting, 0.52f); // k 41, e 10.25 nudged to 10.45
    // The stored value is the step, 41/80 = 0.5125, not the 0.52 passed in.
    EXPECT_EQ ((float) standard.settings.integrationValue.get(), 0.5125f);
    EXPECT_NEAR (standard.settings.integrationTimeMs.get(), 10.1496, 5.0e-5);
    // Exact equality pins the rounding: 10.45f * 0.05 is computed in float and then widened, so
    // 101^0.5225 - 1 ≈ 10.1496.
    EXPECT_EQ (standard.settings.integrationTimeMs.get(), std::pow (101.0, (double) (float) (10.45f * 0.05)) - 1.0);
    // A level reaches the 0.01 remainder after the integration time in samples: 48000 * 10.1496 ms
    // * 0.001 ≈ 487 samples.
    EXPECT_EQ (standard.settings.attackCoefficient.get(),
               1.0 - std::pow (0.01, 1.0 / (48000.0 * standard.settings.integrationTimeMs.get() * 0.001)));

    Record half;
    half.set (integrationSetting, 0.5f); // k 40, e 10 nudged to 10.4
    EXPECT_NEAR (half.settings.integrationTimeMs.get(), 10.0217, 5.0e-5);
    EXPECT_EQ ((float) half.settings.integrationValue.get(), 0.5f);

    Record full;
    full.set (integrationSetting, 1.0f);
    EXPECT_NEAR (full.settings.integrationTimeMs.get(), 100.0, 1.0e-9);
}

TEST (PpmSettingValues, ScalePositionsGiveTheMarkedTimes)
{
    struct Case
    {
        int k;
        double integrationMs, timeMs;
    };

    // Each k is a step on the 80-step scale, and -1 marks a time this case leaves unchecked. Hold
    // and return share one scale, so their times must match exactly.
    const Case cases[] = {
        { 32, 5.475, -1.0 },   { 40, 10.022, 1000.0 }, { 48, -1.0, 1499.7 }, { 56, 25.005, 2799.0 },
        { 64, 39.971, 4004.1 }, { 72, 69.956, 7000.0 }, { 80, 100.0, 10000.0 },
    };

    for (const auto& c : cases)
    {
        Record r;
        const float value = (float) c.k / 80.0f;
        r.set (integrationSetting, value).set (holdTimeSetting, value).set (returnSetting, value);

        if (c.integrationMs >= 0.0)
        {
            EXPECT_NEAR (r.settings.integrationTimeMs.get(), c.integrationMs, 5.0e-4) << c.k;
        }

        if (c.timeMs >= 0.0)
        {
            EXPECT_NEAR (r.settings.holdTimeMs.get(), c.timeMs, 0.05) << c.k;
            EXPECT_EQ (r.settings.returnTimeMs.get(), r.settings.holdTimeMs.get()) << c.k;
        }
    }
}

TEST (PpmSettingValues, TimesAndRateDependentValues)
{
    struct Case
    {
        float value;
        double timeMs;
    };

    // Hold and return run from 100 ms at 0, through 1000 ms at 0.5, to 10000 ms at 1.
    for (const auto& c : { Case { 0.0f, 100.0 }, Case { 0.5f, 1000.0 }, Case { 1.0f, 10000.0 } })
    {
        Record r (44100.0);
        r.set (holdTimeSetting, c.value).set (returnSetting, c.value);
        EXPECT_NEAR (r.settings.holdTimeMs.get(), c.timeMs, 1.0e-9 * c.timeMs);
        // Hold samples are the time at the record's rate: 1000 ms at 44.1 samples per ms gives
        // 44100.
        EXPECT_NEAR (r.settings.holdSamples.get(), c.timeMs * 44.1, 1.0e-6);
        // Left to fall, a level falls to 1/16 in the return time.
        EXPECT_NEAR (std::pow (1.0 - r.settings.releaseCoefficient.get(), c.timeMs * 44.1), 0.0625, 1.0e-9);
    }

    Record r;
    // 0.7 lies exactly on step 56 (0.7 * 80), so the stored value is unchanged.
    r.set (holdTimeSetting, 0.7f); // k 56
    EXPECT_EQ ((float) r.settings.holdTimeValue.get(), 0.7f);
    EXPECT_NEAR (r.settings.holdTimeMs.get(), 2799.0, 0.05);
}

TEST (PpmSettingValues, CountsStepsGainsAndThresholds)
{
    // The over count limit is a whole number from 1 to 10; the label cases above show the same
    // counts as text.
    const std::pair<float, double> limits[] = { { 0.0f, 1.0 }, { 0.222f, 3.0 }, { 0.5f, 6.0 }, { 1.0f, 10.0 } };
    for (auto [value, limit] : limits)
        EXPECT_EQ (Record().set (overCountSetting, value).settings.overCountLimit.get(), limit) << value;

    // The over reference falls into steps of thirds and switches between 0.16 and 0.17, as the
    // labels do.
    const std::pair<float, double> steps[] = { { 0.16f, 0.0 }, { 0.17f, 1.0 / 3.0 }, { 0.5f, 2.0 / 3.0 }, { 1.0f, 1.0 } };
    for (auto [value, step] : steps)
        EXPECT_EQ (Record().set (overReferenceSetting, value).settings.overReferenceStep.get(), step) << value;

    Record reference;
    reference.set (referenceSetting, 0.5f);
    // A value of 0.5 gives -12 dB. The 0.05 factor is a float widened to double, hence
    // 0.05000000074505806, so exact equality holds only with that same rounding.
    EXPECT_EQ (reference.settings.referenceGain.get(), std::pow (10.0, -12.0 * 0.05000000074505806));
    EXPECT_EQ (reference.settings.referenceGainInverse.get(), 1.0 / reference.settings.referenceGain.get());

    // The same reference again leaves both gains as they are.
    reference.settings.referenceGainInverse = 123.0;
    // Setting the same value again skips the derivation, so the planted 123 survives; a different
    // value recomputes both gains.
    reference.set (referenceSetting, 0.5f);
    EXPECT_EQ (reference.settings.referenceGainInverse.get(), 123.0);
    reference.set (referenceSetting, 0.6f);
    EXPECT_EQ (reference.settings.referenceGainInverse.get(), 1.0 / reference.settings.referenceGain.get());

    const double r = 4.0;
    // For steps 1/3, 2/3 and 1 the threshold is a fixed factor of r, and the top step gives r
    // itself.
    EXPECT_EQ (overThresholdOf (0.0, r), 2.5556419010641385);
    EXPECT_EQ (overThresholdOf (1.0 / 3.0, r), 0.7071 * r);
    EXPECT_EQ (overThresholdOf (2.0 / 3.0, r), 0.8912509381337456 * r);
    EXPECT_EQ (overThresholdOf (1.0, r), r);

    // Mid gain switches at 0.3 and 0.6: below 0.3 it is 1, up to 0.59 it is 0.708, and from 0.6 it
    // is 0.5.
    EXPECT_EQ (midGainOf (0.29), 1.0f);
    EXPECT_EQ (midGainOf (0.3), 0.708f);
    EXPECT_EQ (midGainOf (0.59), 0.708f);
    EXPECT_EQ (midGainOf (0.6), 0.5f);
}

TEST (PpmSettingValues, IndicesOutsideTheSetUpRangeChangeNothing)
{
    Record r;
    r.set (referenceSetting, 0.5f);

    // Writing 0.9 to each of these indices must leave the reference at 0.5, and indices 2 and 10
    // read back 0 through getSetting.
    for (int index : { -1, 0, 1, 2, 10 })
        r.set (index, 0.9f);

    EXPECT_EQ (r.settings.referenceValue.get(), 0.5);
    EXPECT_EQ (getSetting (r.settings, 2), 0.0f);
    EXPECT_EQ (getSetting (r.settings, 10), 0.0f);
}

//==============================================================================
using StoredDefaults = StoreTest;

TEST (PpmSettingValues, EveryWriterMovesTheGenerationOnAfterItsValues)
{
    // The metering watches this one word inside a block: a writer that left it would go
    // unseen until the next block.
    PpmSettings s;
    // movedOn compares the counter with the last value seen and then remembers the new one, so
    // each check covers just one writer.
    auto generation = s.generation.load();

    const auto movedOn = [&]
    {
        const auto now = s.generation.load();
        const bool moved = now != generation;
        generation = now;
        return moved;
    };

    // Every set-up index, written with 0.25 at 48 kHz, moves the counter.
    for (int index = referenceSetting; index <= midAttenuationSetting; ++index)
    {
        applySetting (s, index, 0.25f, 48000.0);
        EXPECT_TRUE (movedOn()) << index;
    }

    // Rederiving for a new rate and clearing are writers too.
    deriveRateValues (s, 96000.0);
    EXPECT_TRUE (movedOn());
    clearSettings (s);
    EXPECT_TRUE (movedOn());

    // Hold, LR/MS, the unused index and 10 are not set-up values here, so the counter must stay
    // where it is.
    for (int index : { (int) holdSetting, (int) lrmsSetting, (int) unusedSetting, 10 })
    {
        applySetting (s, index, 0.25f, 48000.0);
        EXPECT_FALSE (movedOn()) << index << " writes nothing";
    }
}

TEST_F (StoredDefaults, ReadWithFallbacksAndNonNumbersAsZero)
{
    struct Case
    {
        int index;
        const char* name;
        const char* text; // nullptr: nothing stored
        float expected;
    };

    // A missing name gives the setting's default. Text that is not a number reads as 0. Numbers
    // outside 0..1, infinities and values past the float range fall back to the default, while 0,
    // 1 and 0.75 are taken as given.
    const Case cases[] = {
        { referenceSetting, "tarnelReference", nullptr, 0.5f },
        { integrationSetting, "tarnelIntegration", nullptr, 0.52f },
        { holdTimeSetting, "tarnelHold", nullptr, 0.5f },
        { returnSetting, "tarnelReturn", nullptr, 0.5f },
        { overCountSetting, "tarnelOver", nullptr, 0.222f },
        { overReferenceSetting, "tarnelOverReference", nullptr, 0.0f },
        { midAttenuationSetting, "tarnelMS", nullptr, 0.5f },
        { overReferenceSetting, "tarnelOverReference", "1.5", 0.0f },
        { integrationSetting, "tarnelIntegration", "-0.1", 0.52f },
        { referenceSetting, "tarnelReference", "1.5", 0.5f },
        { overCountSetting, "tarnelOver", "1.0001", 0.222f },
        { holdTimeSetting, "tarnelHold", "letters", 0.0f },
        { returnSetting, "tarnelReturn", "nan", 0.0f },
        { midAttenuationSetting, "tarnelMS", "inf", 0.5f },
        { integrationSetting, "tarnelIntegration", "-inf", 0.52f },
        { returnSetting, "tarnelReturn", "1e39", 0.5f },       // beyond the float range
        { referenceSetting, "tarnelReference", "-1e39", 0.5f },
        { overCountSetting, "tarnelOver", "1e999", 0.222f },
        { referenceSetting, "tarnelReference", "0", 0.0f },
        { referenceSetting, "tarnelReference", "1", 1.0f },
        { midAttenuationSetting, "tarnelMS", "0.75", 0.75f },
    };

    for (const auto& c : cases)
    {
        // Recreating the folder empties the store, so each case sees only its own entry.
        folder.deleteRecursively();
        folder.createDirectory();

        if (c.text != nullptr)
            store (c.name, c.text);

        EXPECT_EQ (readStoredSetting (c.index), c.expected) << c.name << " = " << (c.text != nullptr ? c.text : "(missing)");
    }

    // Index 2 has no stored name, so it reads 0 and has an empty path.
    EXPECT_EQ (readStoredSetting (2), 0.0f);
    EXPECT_EQ (storedValuePath (2), juce::String());
    // The path is a registry key under the current user, ending in the setting's stored name.
    EXPECT_EQ (storedValuePath (referenceSetting), juce::String ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKTARNEL\\tarnelReference"));
}

TEST_F (StoredDefaults, SavedInTheStoredNumberFormQuantisedTimesAsSet)
{
    PpmSettings s;
    applySetting (s, referenceSetting, 0.25f, 44100.0);
    applySetting (s, integrationSetting, 0.52f, 44100.0);
    applySetting (s, holdTimeSetting, 0.51f, 44100.0);
    applySetting (s, returnSetting, 0.999f, 44100.0);
    applySetting (s, overCountSetting, 0.222f, 44100.0);
    applySetting (s, overReferenceSetting, 0.4f, 44100.0);
    applySetting (s, midAttenuationSetting, 0.1f, 44100.0);
    // The saved values are already quantised: hold 0.51 became step 40 (0.5), and return 0.999
    // became step 79 (0.9875).
    saveStoredDefaults (s);

    // Texts carry up to nine significant digits, enough to give back the same float: 0.222f prints
    // as 0.222000003, while 0.25 and 0.5 are exact and print short.
    const std::pair<const char*, const char*> expected[] = {
        { "tarnelReference", "0.25" },       { "tarnelIntegration", "0.512499988" },
        { "tarnelHold", "0.5" },             { "tarnelReturn", "0.987500012" },
        { "tarnelOver", "0.222000003" },     { "tarnelOverReference", "0.400000006" },
        { "tarnelMS", "0.100000001" },
    };

    for (auto [name, text] : expected)
        EXPECT_EQ (stored (name), juce::String (text)) << name;
}
} // namespace
} // namespace velk::tarnel

/*
 * Tests how normalised settings become derived meter values, label texts, stored texts and loaded
 * values, all through one global vuSettings record that every processor shares. Parameterised
 * tables pair a setting index and value with the expected derived number, label or parsed value.
 * The StoreTest fixture supplies store and stored, which put a named text into the persistent
 * store and read it back. Other tests cover the record's generation counter, the quantisation of
 * the hold time, and the rule that only the first processor loads the store while every destructor
 * writes it. A threaded test builds several processors at once and checks that each one sees the
 * loaded record.
 */
#include "OrvidTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

namespace velk::orvid
{
namespace
{
//==============================================================================
struct DerivedCase
{
    // The index of the setting to change.
    int index;
    // The normalised value given to setInternalParameter.
    float value;
    // An accessor that reads the derived field from the global record.
    double (*derived)();
    double expected;
    // Zero demands exact equality, as used for the stepped values below.
    double tolerance;
};

// These accessors read vuSettings rather than the processor, so a case checks the shared record.
// As plain functions they fit the function pointer in DerivedCase.
double integrationTime() { return vuSettings.integrationTimeMs; }
double holdTime() { return vuSettings.holdTimeMs; }
double overLimit() { return vuSettings.overCountLimit; }
double overStep() { return vuSettings.overReferenceStep; }
double backlight() { return vuSettings.backlightLevel; }
double gainInverse() { return vuSettings.referenceGainInverse; }
double gain() { return vuSettings.referenceGain; }

class DerivedValues : public StoreTest, public ::testing::WithParamInterface<DerivedCase> {};

TEST_P (DerivedValues, FollowTheSetting)
{
    // Each case builds a fresh processor and then sets only the one setting under test.
    const auto c = GetParam();
    VelkOrvidAudioProcessor processor;
    processor.setInternalParameter (c.value, c.index);
    EXPECT_NEAR (c.derived(), c.expected, c.tolerance) << "index " << c.index << " value " << c.value;
}

// Over-count values are not clamped, so 1.1 gives a limit of 11. The backlight cases place a step
// boundary between 0.62 and 0.63. Hold time cases pass values such as 0.9125, which lie on the
// eightieth grid, so quantisation leaves them unchanged.
INSTANTIATE_TEST_SUITE_P (
    Settings, DerivedValues,
    ::testing::Values (DerivedCase { integrationSetting, 0.0f, integrationTime, 61.889521, 5.0e-7 },
                       DerivedCase { integrationSetting, 0.5f, integrationTime, 350.1, 1.0e-6 },
                       DerivedCase { integrationSetting, 1.0f, integrationTime, 1980.464673, 5.0e-7 },
                       DerivedCase { holdTimeSetting, 0.0f, holdTime, 100.0, 1.0e-9 },
                       DerivedCase { holdTimeSetting, 0.5f, holdTime, 1000.0, 1.0e-9 },
                       DerivedCase { holdTimeSetting, 1.0f, holdTime, 10000.0, 1.0e-8 },
                       DerivedCase { holdTimeSetting, 0.1f, holdTime, 147.9108, 5.0e-5 },
                       DerivedCase { holdTimeSetting, 0.9f, holdTime, 7000.03, 5.0e-3 },
                       DerivedCase { holdTimeSetting, 0.9125f, holdTime, 7079.46, 5.0e-3 },
                       DerivedCase { overCountSetting, 0.0f, overLimit, 1.0, 0.0 },
                       DerivedCase { overCountSetting, 0.111f, overLimit, 2.0, 0.0 },
                       DerivedCase { overCountSetting, 0.222f, overLimit, 3.0, 0.0 },
                       DerivedCase { overCountSetting, 0.999f, overLimit, 10.0, 0.0 },
                       DerivedCase { overCountSetting, 1.1f, overLimit, 11.0, 0.0 },
                       DerivedCase { overReferenceSetting, 0.0f, overStep, 0.0, 0.0 },
                       DerivedCase { overReferenceSetting, 0.333f, overStep, 1.0 / 3.0, 0.0 },
                       DerivedCase { overReferenceSetting, 0.666f, overStep, 2.0 / 3.0, 0.0 },
                       DerivedCase { overReferenceSetting, 0.999f, overStep, 1.0, 0.0 },
                       DerivedCase { backlightSetting, 0.3f, backlight, 0.25, 0.0 },
                       DerivedCase { backlightSetting, 0.62f, backlight, 0.5, 0.0 },
                       DerivedCase { backlightSetting, 0.63f, backlight, 0.75, 0.0 },
                       DerivedCase { backlightSetting, 1.0f, backlight, 1.0, 0.0 },
                       DerivedCase { referenceSetting, 1.0f, gainInverse, 1.0, 0.0 },
                       // The single-precision 0.05 shows in the gain: 10^(-0.6000000089...).
                       DerivedCase { referenceSetting, 0.5f, gain, 0.251188637980, 5.0e-13 }));

// The detector reads the record's values again inside a block only when its generation has
// moved on: every change of a set-up value, and clearing the record, moves it on.
TEST (SettingsGeneration, MovesOnWithEveryChangeOfTheRecord)
{
    // A default-constructed record, independent of the global one.
    VuSettings record;

    // Covers every index from meterTypeSetting through overReferenceSetting. EXPECT_NE only asks
    // that the counter differs, not that it grows.
    for (int index = meterTypeSetting; index <= overReferenceSetting; ++index)
    {
        const auto before = record.generation.load();
        applySetting (record, index, 0.5f);
        EXPECT_NE (record.generation.load(), before) << index;
    }

    const auto before = record.generation.load();
    clearSettings (record);
    EXPECT_NE (record.generation.load(), before);
}

TEST_F (StoreTest, HoldTimeIsKeptQuantisedToEightieths)
{
    VelkOrvidAudioProcessor processor;
    // Each pair is a value set and the value read back. Set values round to the nearest multiple
    // of 1/80 = 0.0125: 0.51*80 = 40.8 rounds to 41, giving 0.5125, while 0.006*80 = 0.48 rounds
    // to 0 and 0.007*80 = 0.56 rounds to 1.
    const std::pair<float, float> cases[] = { { 0.5f, 0.5f }, { 0.51f, 0.5125f }, { 0.1f, 0.1f }, { 0.006f, 0.0f }, { 0.007f, 0.0125f } };

    for (auto [set, read] : cases)
    {
        processor.setInternalParameter (set, holdTimeSetting);
        EXPECT_EQ (processor.getInternalParameter (holdTimeSetting), read) << set;
    }
}

TEST_F (StoreTest, ReadingBackNarrowsAndIndexTwoHoldsNothing)
{
    VelkOrvidAudioProcessor processor;
    processor.setInternalParameter (0.3f, referenceSetting);
    processor.setInternalParameter (0.7f, integrationSetting);
    processor.setInternalParameter (0.2f, meterTypeSetting);
    processor.setInternalParameter (0.9f, overCountSetting);
    // Index 2 takes the value but reads back as 0.0.
    processor.setInternalParameter (0.1f, 2);
    // lrms and hold are set as host parameters but read back through getInternalParameter.
    processor.setParameter (lrmsSetting, 0.6f);
    processor.setParameter (holdSetting, 0.4f);

    EXPECT_EQ (processor.getInternalParameter (referenceSetting), 0.3f);
    EXPECT_EQ (processor.getInternalParameter (integrationSetting), 0.7f);
    EXPECT_EQ (processor.getInternalParameter (meterTypeSetting), 0.2f);
    EXPECT_EQ (processor.getInternalParameter (overCountSetting), 0.9f);
    EXPECT_EQ (processor.getInternalParameter (2), 0.0f);
    EXPECT_EQ (processor.getInternalParameter (lrmsSetting), 0.6f);
    EXPECT_EQ (processor.getInternalParameter (holdSetting), 0.4f);
}

//==============================================================================
struct LabelCase
{
    int index;
    float value;
    const char* text;
};

class LabelTexts : public StoreTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P (LabelTexts, ShowTheValue)
{
    const auto c = GetParam();
    VelkOrvidAudioProcessor processor;

    // Indices up to holdSetting are host parameters, and the rest are internal settings, each set
    // through its own call.
    if (c.index <= holdSetting)
        processor.setParameter (c.index, c.value);
    else
        processor.setInternalParameter (c.value, c.index);

    EXPECT_EQ (processor.makeLabelText (c.index), juce::String (c.text)) << "index " << c.index << " value " << c.value;
}

INSTANTIATE_TEST_SUITE_P (
    Settings, LabelTexts,
    ::testing::Values (LabelCase { lrmsSetting, 0.49f, " LR " }, LabelCase { lrmsSetting, 0.5f, " MS " },
                       LabelCase { holdSetting, 0.24f, "Off" }, LabelCase { holdSetting, 0.25f, "Infinity" },
                       LabelCase { holdSetting, 0.75f, "On" },
                       LabelCase { 2, 0.5f, " " }, LabelCase { 11, 0.5f, " " },
                       LabelCase { meterTypeSetting, 0.49f, " A " }, LabelCase { meterTypeSetting, 0.5f, " B " },
                       LabelCase { midAttenuationSetting, 0.29f, " M0 " }, LabelCase { midAttenuationSetting, 0.3f, " M3 " },
                       LabelCase { midAttenuationSetting, 0.59f, " M3 " }, LabelCase { midAttenuationSetting, 0.6f, " M6 " },
                       LabelCase { referenceSetting, 0.5f, "-12.0dBFS" }, LabelCase { referenceSetting, 0.0f, "-24.0dBFS" },
                       LabelCase { referenceSetting, 0.999984f, "-0.0dBFS" }, LabelCase { referenceSetting, 1.0f, "0.0dBFS" },
                       LabelCase { referenceSetting, 0.958333f, "-1.0dBFS" }, LabelCase { referenceSetting, 0.25f, "-18.0dBFS" },
                       LabelCase { integrationSetting, 0.5f, "300ms" }, LabelCase { integrationSetting, 0.0f, "53ms" },
                       LabelCase { integrationSetting, 1.0f, "1697ms" }, LabelCase { integrationSetting, 0.55f, "357ms" },
                       LabelCase { integrationSetting, 0.025f, "58ms" },
                       LabelCase { backlightSetting, 0.0f, "0" }, LabelCase { backlightSetting, 0.25f, "0.25" },
                       LabelCase { backlightSetting, 0.5f, "0.5" }, LabelCase { backlightSetting, 0.75f, "0.75" },
                       LabelCase { backlightSetting, 1.0f, "1" },
                       LabelCase { holdTimeSetting, 0.5f, "1.00s" }, LabelCase { holdTimeSetting, 0.0f, "0.10s" },
                       LabelCase { holdTimeSetting, 1.0f, "10.00s" }, LabelCase { holdTimeSetting, 0.1f, "0.15s" },
                       LabelCase { holdTimeSetting, 0.9f, "7.00s" }, LabelCase { holdTimeSetting, 0.9125f, "7.08s" },
                       LabelCase { overCountSetting, 0.0f, "1" }, LabelCase { overCountSetting, 0.999f, "10" },
                       LabelCase { overReferenceSetting, 0.0f, "+8VU" }, LabelCase { overReferenceSetting, 0.333f, "-3dBFS" },
                       LabelCase { overReferenceSetting, 0.666f, "-1dBFS" }, LabelCase { overReferenceSetting, 0.999f, "0dBFS" }));

//==============================================================================
TEST (StoredNumberText, PathsNameTheValueUnderTheProductKey)
{
    // Indices without storage, such as 2, give an empty path.
    EXPECT_EQ (storedValuePath (meterTypeSetting), juce::String ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKORVID\\vuType"));
    EXPECT_EQ (storedValuePath (overReferenceSetting), juce::String ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKORVID\\vuOverRef"));
    EXPECT_TRUE (storedValuePath (2).isEmpty());
}

//==============================================================================
struct ReadCase
{
    // The setting whose fallback readDefault uses when nothing is stored.
    int index;
    // The key that the text is stored under.
    const char* name;
    const char* text; // nullptr: nothing stored
    // What readDefault must return, compared exactly.
    float expected;
};

class ReadDefault : public StoreTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P (ReadDefault, ParsesTheStoredText)
{
    const auto c = GetParam();

    // With no text stored, readDefault returns the built-in fallback for the index: 0.5, 0.222 and
    // 1.0 in the cases below.
    if (c.text != nullptr)
        store (c.name, c.text);

    // readDefault applies no range rule, so 1.5 and -0.1 come back unchanged. Text that is not a
    // number, including the empty text, reads as 0.
    EXPECT_EQ (VelkOrvidAudioProcessor::readDefault (c.index), c.expected) << c.name << " " << (c.text ? c.text : "(missing)");
}

INSTANTIATE_TEST_SUITE_P (
    Texts, ReadDefault,
    ::testing::Values (ReadCase { meterTypeSetting, "vuType", nullptr, 0.5f },
                       ReadCase { overCountSetting, "vuOver", nullptr, 0.222f },
                       ReadCase { overReferenceSetting, "vuOverRef", nullptr, 1.0f },
                       ReadCase { referenceSetting, "vuReference", "0.7", 0.7f },
                       ReadCase { referenceSetting, "vuReference", "0.999984026", 0.999984f },
                       ReadCase { midAttenuationSetting, "vuM", "letters", 0.0f },
                       ReadCase { midAttenuationSetting, "vuM", "", 0.0f },
                       ReadCase { overCountSetting, "vuOver", "1.5", 1.5f },
                       ReadCase { meterTypeSetting, "vuType", "-0.1", -0.1f },
                       // "nan" reads as a text that is no number; infinities and numbers
                       // beyond the float range read as infinities, which no range admits.
                       ReadCase { holdTimeSetting, "vuHold", "nan", 0.0f },
                       ReadCase { holdTimeSetting, "vuHold", "inf", std::numeric_limits<float>::infinity() },
                       ReadCase { holdTimeSetting, "vuHold", "-Infinity", -std::numeric_limits<float>::infinity() },
                       ReadCase { holdTimeSetting, "vuHold", "1e999", std::numeric_limits<float>::infinity() },
                       ReadCase { holdTimeSetting, "vuHold", "1e39", std::numeric_limits<float>::infinity() }));

// A stored text and the value the constructor ends up applying for that setting.
struct LoadCase
{
    const char* name;
    const char* text;
    int index;
    float applied;
};

class LoadRules : public StoreTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P (LoadRules, ReplaceOutOfRangeNumbersByTheFallback)
{
    // The text is stored before the processor is built, so the constructor's load reads it.
    const auto c = GetParam();
    store (c.name, c.text);
    VelkOrvidAudioProcessor processor;
    EXPECT_EQ (processor.getInternalParameter (c.index), c.applied) << c.name << " = " << c.text;
}

// Out-of-range and infinite values give way to a per-setting fallback: 0.222 for vuOver, 1.0 for
// vuOverRef, and 0.5 for integration, backlight and hold. An out-of-range vuType gives 0.0, unlike
// its fallback of 0.5 when nothing is stored. NaN texts read as 0, which is in range, and an
// in-range hold of 0.51 is still quantised to 0.5125.
INSTANTIATE_TEST_SUITE_P (
    Texts, LoadRules,
    ::testing::Values (LoadCase { "vuOver", "1.5", overCountSetting, 0.222f },
                       LoadCase { "vuOver", "-1", overCountSetting, 0.222f },
                       LoadCase { "vuType", "-0.1", meterTypeSetting, 0.0f },
                       LoadCase { "vuType", "1.7", meterTypeSetting, 0.0f },
                       LoadCase { "vuOverRef", "2", overReferenceSetting, 1.0f },
                       LoadCase { "vuReference", "0.7", referenceSetting, 0.7f },
                       LoadCase { "vuReference", "1", referenceSetting, 1.0f },
                       LoadCase { "vuM", "letters", midAttenuationSetting, 0.0f },
                       LoadCase { "vuIntegration", "nan", integrationSetting, 0.0f },
                       LoadCase { "vuM", "-nan", midAttenuationSetting, 0.0f },
                       LoadCase { "vuBacklit", "1e39", backlightSetting, 0.5f },
                       LoadCase { "vuOverRef", "-1e39", overReferenceSetting, 1.0f },
                       LoadCase { "vuIntegration", "inf", integrationSetting, 0.5f },
                       LoadCase { "vuOverRef", "-inf", overReferenceSetting, 1.0f },
                       LoadCase { "vuIntegration", "1e999", integrationSetting, 0.5f },
                       LoadCase { "vuOver", "-1e999", overCountSetting, 0.222f },
                       LoadCase { "vuHold", "3.40282347e38", holdTimeSetting, 0.5f },
                       LoadCase { "vuHold", "0.51", holdTimeSetting, 0.5125f }));

TEST_F (StoreTest, EmptyStoreLoadsTheBuiltInDefaults)
{
    VelkOrvidAudioProcessor processor;

    // These defaults agree with the derived table: a 0.222 over setting gives a limit of 3, and a
    // 0.5 integration setting gives 350.1 ms.
    EXPECT_EQ (processor.makeLabelText (meterTypeSetting), " B ");
    EXPECT_EQ (processor.makeLabelText (midAttenuationSetting), " M3 ");
    EXPECT_EQ (processor.makeLabelText (referenceSetting), "-12.0dBFS");
    EXPECT_EQ (processor.makeLabelText (integrationSetting), "300ms");
    EXPECT_NEAR (vuSettings.integrationTimeMs, 350.1, 1.0e-6);
    EXPECT_EQ (vuSettings.backlightLevel, 0.5);
    EXPECT_EQ (processor.makeLabelText (holdTimeSetting), "1.00s");
    EXPECT_EQ (vuSettings.overCountLimit, 3.0);
    EXPECT_EQ (processor.makeLabelText (overReferenceSetting), "0dBFS");
}

TEST_F (StoreTest, SaveAfterLoadingFromAnEmptyStoreWritesTheNineDigitTexts)
{
    VelkOrvidAudioProcessor processor;
    // Called without arguments, it writes the whole shared record.
    VelkOrvidAudioProcessor::saveDefaultsToRegistry();

    for (auto* name : { "vuIntegration", "vuReference", "vuType", "vuBacklit", "vuM", "vuHold" })
        EXPECT_EQ (stored (name), "0.5") << name;

    // Texts carry up to nine significant digits, enough to round-trip a float, so 0.222f shows its
    // binary error while 0.5 and 1 print short.
    EXPECT_EQ (stored ("vuOver"), "0.222000003");
    EXPECT_EQ (stored ("vuOverRef"), "1");
}

TEST_F (StoreTest, WriteDefaultStoresOneValue)
{
    // Writes only its own key, so another key stays "<missing>" in the fixture's store.
    VelkOrvidAudioProcessor::writeDefault (backlightSetting, 0.75f);
    EXPECT_EQ (stored ("vuBacklit"), "0.75");
    EXPECT_EQ (stored ("vuType"), "<missing>");
}

TEST_F (StoreTest, OnlyTheFirstProcessorReadsAndEveryDestructorWrites)
{
    store ("vuReference", "0.25");
    auto first = std::make_unique<VelkOrvidAudioProcessor>();
    // The first processor loads "0.25" from the store, giving a -18 dBFS label.
    EXPECT_EQ (first->makeLabelText (referenceSetting), "-18.0dBFS");

    store ("vuReference", "1");
    store ("vuHold", "0");
    auto second = std::make_unique<VelkOrvidAudioProcessor>();
    // The second processor ignores the newer stored texts and keeps the record loaded by the
    // first.
    EXPECT_EQ (second->makeLabelText (referenceSetting), "-18.0dBFS");
    EXPECT_EQ (second->makeLabelText (holdTimeSetting), "1.00s");

    // A change made through either processor is everyone's.
    second->setInternalParameter (0.51f, holdTimeSetting);
    // The record is shared, so a change made through one processor shows in the other, already
    // quantised.
    EXPECT_EQ (first->getInternalParameter (holdTimeSetting), 0.5125f);

    // Destroying a processor writes the whole record. This overwrites the stored "1" with 0.25,
    // and 0.5125f prints as 0.512499988.
    second.reset();
    EXPECT_EQ (stored ("vuHold"), "0.512499988");
    EXPECT_EQ (stored ("vuReference"), "0.25");

    first->setInternalParameter (0.75f, referenceSetting);
    first.reset();
    // The remaining processor's destructor writes again, now with its later change.
    EXPECT_EQ (stored ("vuReference"), "0.75");
}

TEST_F (StoreTest, ProcessorsConstructedTogetherAllMeterWithTheLoadedRecord)
{
    // Each stored value is the top of its range, so the derived results checked below are distinct
    // from the defaults.
    store ("vuIntegration", "1");
    store ("vuReference", "0.25");
    store ("vuType", "0");
    store ("vuHold", "1");
    store ("vuOver", "0.999");

    constexpr int numThreads = 6;
    std::atomic<int> waiting { numThreads };
    std::vector<double> integrationSeen (numThreads), overLimitSeen (numThreads), holdSeen (numThreads);
    std::vector<std::unique_ptr<VelkOrvidAudioProcessor>> processors (numThreads);
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([&, t]
        {
            // Each thread counts itself in, then spins until all six have arrived, so the
            // constructions overlap as closely as possible.
            --waiting;
            while (waiting.load() > 0) {}

            // Each thread writes only its own slot, and the threads are joined before the vectors
            // are read, so no lock is needed.
            processors[(size_t) t] = std::make_unique<VelkOrvidAudioProcessor>();
            integrationSeen[(size_t) t] = vuSettings.integrationTimeMs;
            overLimitSeen[(size_t) t] = vuSettings.overCountLimit;
            holdSeen[(size_t) t] = vuSettings.holdTimeMs;
        });
    }

    for (auto& thread : threads)
        thread.join();

    for (int t = 0; t < numThreads; ++t)
    {
        // Every thread must see the loaded values: 1 gives 1980.464673 ms, 0.999 gives a limit of
        // 10, and 1 gives a hold of 10000 ms.
        EXPECT_NEAR (integrationSeen[(size_t) t], 1980.464673, 5.0e-7) << "thread " << t;
        EXPECT_EQ (overLimitSeen[(size_t) t], 10.0) << "thread " << t;
        EXPECT_NEAR (holdSeen[(size_t) t], 10000.0, 1.0e-8) << "thread " << t;
    }

    // Destroys every processor here, and each destructor writes the record back to the store.
    processors.clear();
}
} // namespace
} // namespace velk::orvid

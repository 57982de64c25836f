// The mono PPM's set-up values: read from the stereo PPM's stored defaults, never written.

#include "MonoPpmTestSupport.h"

#include <cmath>

namespace velk::tarnelm
{
namespace
{
// Short alias for the process-wide mono settings record that processor constructors and reloads
// overwrite; tests read it after building a processor.
const auto& s = monoPpmSettings;

// Per-sample coefficient c such that (1 - c) raised to the number of samples in t ms equals 0.01;
// at 44100 Hz and 10 ms that is 441 samples. With t = 0 the exponent is infinite, the power is 0
// and c = 1.
double attackAt (double rate, double t) { return 1.0 - std::pow (0.01, 1.0 / (rate * t * 0.001)); }
// Same form, with 0.0625 left after r ms; at 44100 Hz and 1000 ms that point is reached after
// 44100 samples.
double releaseAt (double rate, double r) { return 1.0 - std::pow (0.0625, 1.0 / (rate * r * 0.001)); }

// Nothing is stored, so the constructor derives at 44100 Hz from built-in values. EXPECT_EQ on
// doubles means the derivation must reproduce these numbers bit for bit, and 1000 ms of hold gives
// 44100 samples.
TEST_F (MonoPpmStoreTest, WithNoStoredDefaultsTheBuiltInValuesApply)
{
    // Constructing is enough to fill the shared record; the object is not otherwise used.
    VelkTarnelMAudioProcessor processor;

    EXPECT_EQ (s.referenceGain.get(), 0.25118863797980906);
    EXPECT_EQ (s.referenceGainInverse.get(), 3.9810717874921617);
    EXPECT_EQ (s.integrationTimeMs.get(), 10.149563743752346);
    EXPECT_EQ (s.attackCoefficient.get(), attackAt (44100.0, 10.149563743752346));
    EXPECT_EQ (s.holdTimeMs.get(), 1000.0);
    EXPECT_EQ (s.holdSamples.get(), 44100.0);
    EXPECT_EQ (s.returnTimeMs.get(), 1000.0);
    EXPECT_EQ (s.releaseCoefficient.get(), releaseAt (44100.0, 1000.0));
    EXPECT_EQ (s.overCountLimit.get(), 3.0);
    EXPECT_EQ (s.overReferenceStep.get(), 0.0);
}

// One stored text and the 0..1 value it must turn into after the read's range rules.
struct ReadCase
{
    const char* description;
    const char* name;
    const char* text;
    int index;        // mono set index of the value
    float applied;    // the 0..1 value the reload applies
};

// Parameterised over ReadCase while keeping the per-test store folder and record reset.
class StoredValues : public MonoPpmStoreTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P (StoredValues, AreReadWithTheStereoPpmsRules)
{
    // Stores one value as text; building the processor then reads the store into the shared
    // record.
    const auto c = GetParam();
    store (c.name, c.text);
    VelkTarnelMAudioProcessor processor;

    // What the record holds is what applying the expected value gives.
    tarnel::PpmSettings expected;
    // Rebuilds the expected record with the stereo PPM's own applySetting at 44100 Hz. Each entry
    // from readStoredSetup is applied in order under its stereo index, except the tested one,
    // which gets c.applied instead of what the reader produced, so a read that differs from the
    // case shows as a mismatch.
    for (const auto& e : readStoredSetup().entries)
        tarnel::applySetting (expected, stereoIndexOf (e.index), e.index == c.index ? c.applied : e.value, 44100.0);

    // Only these seven fields are compared; referenceGain, holdSamples and releaseCoefficient are
    // left out.
    EXPECT_EQ (s.referenceGainInverse.get(), expected.referenceGainInverse.get()) << c.description;
    EXPECT_EQ (s.integrationTimeMs.get(), expected.integrationTimeMs.get()) << c.description;
    EXPECT_EQ (s.attackCoefficient.get(), expected.attackCoefficient.get()) << c.description;
    EXPECT_EQ (s.holdTimeMs.get(), expected.holdTimeMs.get()) << c.description;
    EXPECT_EQ (s.returnTimeMs.get(), expected.returnTimeMs.get()) << c.description;
    EXPECT_EQ (s.overCountLimit.get(), expected.overCountLimit.get()) << c.description;
    EXPECT_EQ (s.overReferenceStep.get(), expected.overReferenceStep.get()) << c.description;
}

// Values must lie in 0..1 inclusive: 0 and 1 pass, while -0.1 and 1.01 do not. Out-of-range and
// infinite text takes the setting's fallback (0.5, 0, 0.52 or 0.222). Unparseable text and nan
// read as 0. A number too large for a double or for a float also takes the fallback.
INSTANTIATE_TEST_SUITE_P (
    Store, StoredValues,
    ::testing::Values (ReadCase { "reference above 1 reads as 0.5", "tarnelReference", "1.5", referenceSetting, 0.5f },
                       ReadCase { "over reference below 0 reads as 0", "tarnelOverReference", "-0.1", overReferenceSetting, 0.0f },
                       ReadCase { "integration below 0 reads as 0.52", "tarnelIntegration", "-0.1", integrationSetting, 0.52f },
                       ReadCase { "over count above 1 reads as 0.222", "tarnelOver", "2", overCountSetting, 0.222f },
                       ReadCase { "hold above 1 reads as 0.5", "tarnelHold", "1.01", holdTimeSetting, 0.5f },
                       ReadCase { "return below 0 reads as 0.5", "tarnelReturn", "-3", returnSetting, 0.5f },
                       ReadCase { "letters read as 0", "tarnelReference", "letters", referenceSetting, 0.0f },
                       ReadCase { "nan reads as 0", "tarnelHold", "nan", holdTimeSetting, 0.0f },
                       ReadCase { "inf takes the fallback 0.5", "tarnelReturn", "inf", returnSetting, 0.5f },
                       ReadCase { "-inf takes the fallback 0", "tarnelOverReference", "-inf", overReferenceSetting, 0.0f },
                       ReadCase { "an overflowing number takes the fallback 0.52", "tarnelIntegration", "1e400", integrationSetting, 0.52f },
                       ReadCase { "a float overflow takes the fallback 0.5", "tarnelHold", "1e39", holdTimeSetting, 0.5f },
                       ReadCase { "in range is used", "tarnelOver", "1", overCountSetting, 1.0f },
                       ReadCase { "0 is in range", "tarnelReturn", "0", returnSetting, 0.0f }));

// Checks end points of the mapping from a stored 0..1 value to derived values; for example,
// integration 1 gives 100 ms, and hold 0..1 spans 100 to 10000 ms.
TEST_F (MonoPpmStoreTest, StoredValuesGiveTheStereoPpmsDerivedValues)
{
    struct Case
    {
        const char* name;
        const char* text;
        // Captureless lambdas convert to this function pointer, which works because s is a
        // namespace-scope reference.
        double (*value)();
        double expected;
    };
    // The last case stores 1.5, which is out of range, falls back to 0.5 and so gives the built-in
    // default inverse gain.
    const Case cases[] = {
        { "tarnelIntegration", "0", [] { return s.integrationTimeMs.get(); }, 0.0 },
        { "tarnelIntegration", "0", [] { return s.attackCoefficient.get(); }, 1.0 },
        { "tarnelIntegration", "1", [] { return s.integrationTimeMs.get(); }, 100.0 },
        { "tarnelHold", "0", [] { return s.holdTimeMs.get(); }, 100.0 },
        { "tarnelHold", "1", [] { return s.holdTimeMs.get(); }, 10000.0 },
        { "tarnelReturn", "0", [] { return s.returnTimeMs.get(); }, 100.0 },
        { "tarnelReturn", "1", [] { return s.returnTimeMs.get(); }, 10000.0 },
        { "tarnelOver", "0", [] { return s.overCountLimit.get(); }, 1.0 },
        { "tarnelOver", "1", [] { return s.overCountLimit.get(); }, 10.0 },
        { "tarnelOverReference", "1", [] { return s.overReferenceStep.get(); }, 1.0 },
        { "tarnelReference", "1", [] { return s.referenceGainInverse.get(); }, 1.0 },
        { "tarnelReference", "1.5", [] { return s.referenceGainInverse.get(); }, 3.9810717874921617 },
    };

    for (const auto& c : cases)
    {
        store (c.name, c.text);
        VelkTarnelMAudioProcessor processor;
        EXPECT_EQ (c.value(), c.expected) << c.name << " = " << c.text;
        // Empties the store between cases so that a value stored for one case is not read by the
        // next.
        folder.deleteRecursively();
        folder.createDirectory();
    }
}

// tarnelMS is stored but ignored: the mid value stays 0, and no read entry maps to the stereo
// mid-attenuation setting.
TEST_F (MonoPpmStoreTest, TheMidAttenuationIsNotRead)
{
    store ("tarnelMS", "0.9");
    VelkTarnelMAudioProcessor processor;
    EXPECT_EQ (s.msValue.get(), 0.0);

    for (const auto& e : readStoredSetup().entries)
        EXPECT_NE (stereoIndexOf (e.index), (int) tarnel::midAttenuationSetting);
}

// readStoredSetup yields exactly six entries, in this order of mono indices; the expected array is
// compared by position.
TEST_F (MonoPpmStoreTest, SixValuesAreReadInTheStereoPpmsOrder)
{
    const auto setup = readStoredSetup();
    const int expected[] = { referenceSetting, integrationSetting, holdTimeSetting,
                             returnSetting, overCountSetting, overReferenceSetting };
    ASSERT_EQ (setup.entries.size(), std::size (expected));
    for (size_t i = 0; i < setup.entries.size(); ++i)
        EXPECT_EQ (setup.entries[i].index, expected[i]);
}

// readDefault returns the parsed stored number without clamping (1.5, -2). nan parses to 0, and a
// missing name gives that setting's fallback, such as 0.52 for integration.
TEST_F (MonoPpmStoreTest, ReadDefaultGivesTheStoredNumberWithoutRangeCheck)
{
    store ("tarnelReference", "1.5");
    store ("tarnelOver", "-2");
    store ("tarnelHold", "nan");
    EXPECT_EQ (VelkTarnelMAudioProcessor::readDefault (referenceSetting), 1.5f);
    EXPECT_EQ (VelkTarnelMAudioProcessor::readDefault (overCountSetting), -2.0f);
    EXPECT_EQ (VelkTarnelMAudioProcessor::readDefault (holdTimeSetting), 0.0f);
    EXPECT_EQ (VelkTarnelMAudioProcessor::readDefault (integrationSetting), 0.52f); // missing
    EXPECT_EQ (VelkTarnelMAudioProcessor::readDefault (overReferenceSetting), 0.0f);
    EXPECT_EQ (VelkTarnelMAudioProcessor::readDefault (returnSetting), 0.5f);
}

// Index 0 reads a separate name, tarnelHoldv, not tarnelHold. Each case starts from an empty
// folder and stores a hold time of 0.125 to show that the two do not mix.
TEST_F (MonoPpmStoreTest, ReadDefaultOfIndexZeroReadsTheStoredHoldMode)
{
    struct Case
    {
        const char* stored; // nullptr: nothing stored
        float expected;
    };

    // Stored text comes back without clamping, unparseable text gives 0, and a missing value gives
    // 0.5.
    for (const auto& c : { Case { "0.75", 0.75f }, Case { "1.5", 1.5f }, Case { "-0.25", -0.25f }, Case { "1", 1.0f },
                           Case { "hold", 0.0f }, Case { nullptr, 0.5f } })
    {
        folder.deleteRecursively();
        folder.createDirectory();
        // The hold time beside it is another value.
        store ("tarnelHold", "0.125");

        if (c.stored != nullptr)
            store ("tarnelHoldv", c.stored);

        const juce::String name (c.stored != nullptr ? c.stored : "missing");
        EXPECT_EQ (VelkTarnelMAudioProcessor::readDefault (0), c.expected) << name;
        EXPECT_EQ (VelkTarnelMAudioProcessor::readDefault (holdTimeSetting), 0.125f) << name;

        // Other indices name no value.
        for (const int index : { -1, 1, 8, 9 })
            EXPECT_EQ (VelkTarnelMAudioProcessor::readDefault (index), 0.5f) << name << " at " << index;
    }
}

// setInternalParameter ignores indices outside the six settings, including index 0, even though
// readDefault(0) reads a value; msValue is checked as well.
TEST_F (MonoPpmStoreTest, IndicesOutsideTheSixChangeNothing)
{
    VelkTarnelMAudioProcessor processor;
    const double before[] = { s.referenceGainInverse, s.integrationTimeMs, s.holdTimeMs, s.returnTimeMs,
                              s.overCountLimit, s.overReferenceStep, s.msValue };

    for (const int index : { -1, 0, 1, 8, 9, 100 })
        processor.setInternalParameter (0.9f, index);

    const double after[] = { s.referenceGainInverse, s.integrationTimeMs, s.holdTimeMs, s.returnTimeMs,
                             s.overCountLimit, s.overReferenceStep, s.msValue };
    for (size_t i = 0; i < std::size (before); ++i)
        EXPECT_EQ (before[i], after[i]) << i;
}

TEST_F (MonoPpmStoreTest, EachIndexSetsItsOwnValue)
{
    VelkTarnelMAudioProcessor processor;
    processor.setInternalParameter (1.0f, referenceSetting);
    EXPECT_EQ (s.referenceGainInverse.get(), 1.0);
    processor.setInternalParameter (0.0f, integrationSetting);
    EXPECT_EQ (s.attackCoefficient.get(), 1.0);
    processor.setInternalParameter (1.0f, holdTimeSetting);
    EXPECT_EQ (s.holdSamples.get(), 441000.0);
    processor.setInternalParameter (0.0f, returnSetting);
    EXPECT_EQ (s.releaseCoefficient.get(), releaseAt (44100.0, 100.0));
    processor.setInternalParameter (0.0f, overCountSetting);
    EXPECT_EQ (s.overCountLimit.get(), 1.0);
    // The comparison is exact, so 0.666 has to land on 2.0 / 3.0.
    processor.setInternalParameter (0.666f, overReferenceSetting);
    EXPECT_EQ (s.overReferenceStep.get(), 2.0 / 3.0);
}

// monoPpmSettings is shared by all instances, so a second constructor replaces the values the
// first one read, even while the first still exists.
TEST_F (MonoPpmStoreTest, EveryConstructorReadsTheStoreAgain)
{
    VelkTarnelMAudioProcessor first;
    EXPECT_EQ (s.overCountLimit.get(), 3.0);

    store ("tarnelOver", "1");
    VelkTarnelMAudioProcessor second;
    // A stored over count of 1 gives a limit of 10, against the built-in 3.
    EXPECT_EQ (s.overCountLimit.get(), 10.0) << "a new instance takes what the stereo PPM stored since";
}

// Preparing at 96000 Hz derives 96000 hold samples from 1000 ms. A later constructor re-derives
// the shared record at 44100 Hz, whatever the prepared processor's rate.
TEST_F (MonoPpmStoreTest, AConstructorDerivesTheRateValuesAt44100)
{
    auto prepared = makePreparedProcessor (2, 2, 96000.0);
    EXPECT_EQ (s.holdSamples.get(), 96000.0);
    EXPECT_EQ (s.attackCoefficient.get(), attackAt (96000.0, 10.149563743752346));

    VelkTarnelMAudioProcessor another;
    EXPECT_EQ (s.holdSamples.get(), 44100.0);
    EXPECT_EQ (s.attackCoefficient.get(), attackAt (44100.0, 10.149563743752346));
    EXPECT_EQ (s.releaseCoefficient.get(), releaseAt (44100.0, 1000.0));
}

// reloadSettings uses the rate the processor was prepared at: hold 1 is 10000 ms, and at 48
// samples per ms that gives 480000.
TEST_F (MonoPpmStoreTest, AReloadDerivesWithTheProcessorsOwnRate)
{
    auto processor = makePreparedProcessor (2, 2, 48000.0);
    store ("tarnelHold", "1");
    processor->reloadSettings();
    EXPECT_EQ (s.holdSamples.get(), 480000.0);
}

// Stores an ordinary, an unparseable and an ignored value, then runs reload, parameter changes, a
// state round trip and release. The inner scope destroys the processor before the folder is
// compared, so its destructor is covered too.
TEST_F (MonoPpmStoreTest, NothingIsEverWrittenToTheStore)
{
    store ("tarnelReference", "0.25");
    store ("tarnelOver", "nan");
    store ("tarnelMS", "0.1");
    const auto before = storeSnapshot();

    {
        auto processor = makePreparedProcessor (2, 2, 48000.0);
        processor->reloadSettings();
        processor->setInternalParameter (0.9f, referenceSetting);
        processor->setParameter (0, 1.0f);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        processor->setStateInformation (state.getData(), (int) state.getSize());
        processor->releaseResources();
    }

    EXPECT_EQ (storeSnapshot(), before);
}

// An empty store stays empty: reading missing values, constructing and destroying create no files
// or folders.
TEST_F (MonoPpmStoreTest, WithAnEmptyStoreNothingIsCreated)
{
    {
        VelkTarnelMAudioProcessor processor;
        processor.reloadSettings();
    }
    EXPECT_TRUE (storeSnapshot().isEmpty());
}
} // namespace
} // namespace velk::tarnelm

/*
 * Checks how the mono VU processor reads the stereo meter's stored defaults into the shared
 * settings record, and how it derives values and retunes its filters from them. Each test starts
 * from an empty per-test store folder and a reset record, so a new processor sees only what the
 * test stored. Setting indices 2 to 8 name the same values that read-back indices 0 to 6 return.
 * The cases cover parsing of stored text, fallbacks, derived gains and times, and ballistics
 * tuning per processor. They also check the read order, and that reloads never write to the store
 * or read it under the callback lock.
 */
#include "MonoTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

namespace velk::orvidm
{
namespace
{
// The record is shared by every processor, so tests read derived values from it rather than from a
// processor.
const auto& s = monoVuSettings;

TEST_F (MonoStoreTest, WithNoStoredDefaultsTheBuiltInValuesApply)
{
    VelkOrvidMAudioProcessor processor;

    // An empty store gives every setting its fallback.
    EXPECT_EQ (s.vuType.get(), 0.5f); // type B
    EXPECT_EQ (s.referenceGainInverse.get(), 3.9810717874921617);
    EXPECT_EQ (s.integrationTimeMs.get(), 350.1000000726761);
    EXPECT_EQ (processor.getInternalParameter (4), 0.5f);
    EXPECT_EQ (s.holdTimeMs.get(), 1000.0);
    EXPECT_EQ (s.overCountLimit.get(), 3.0);
    EXPECT_EQ (s.overReferenceStep.get(), 1.0);
    // Read-back index 3 is the backlight: 0.5 times 4 plus 0.5 gives 2.5, truncated to frame 2.
    EXPECT_EQ ((int) (processor.getInternalParameter (3) * 4.0 + 0.5), 2);
}

// One stored key and its text, with the read-back index and the value a newly built processor must
// report.
struct StoredCase
{
    const char* name;
    const char* text;
    int readBackIndex;
    float expected;
};

class StoredValues : public MonoStoreTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P (StoredValues, AreReadWithTheStereoMetersRules)
{
    const auto c = GetParam();
    store (c.name, c.text);
    VelkOrvidMAudioProcessor processor;
    EXPECT_EQ (processor.getInternalParameter (c.readBackIndex), c.expected) << c.name << " = " << c.text;
}

// Bad text falls back per setting, to 0 or to that setting's default, as each case states. The
// hold's expected 0.325 is 26 steps of 0.0125, as the 0.5125 in the index cases is 41.
INSTANTIATE_TEST_SUITE_P (
    Store, StoredValues,
    ::testing::Values (StoredCase { "vuType", "1.5", 0, 0.0f },          // out of range: type A
                       StoredCase { "vuType", "0.7", 0, 0.7f },
                       StoredCase { "vuOverRef", "-1", 6, 1.0f },
                       StoredCase { "vuOver", "2", 5, 0.222f },
                       StoredCase { "vuIntegration", "7", 2, 0.5f },
                       StoredCase { "vuReference", "-0.1", 1, 0.5f },
                       StoredCase { "vuBacklit", "1.01", 3, 0.5f },
                       StoredCase { "vuHold", "0.33", 4, 0.325f },          // kept quantised
                       StoredCase { "vuReference", "letters", 1, 0.0f },   // no number reads as 0
                       StoredCase { "vuReference", "nan", 1, 0.0f },       // nor does "nan"
                       StoredCase { "vuIntegration", "inf", 2, 0.5f },    // an infinity takes the fallback
                       StoredCase { "vuOverRef", "-inf", 6, 1.0f },
                       StoredCase { "vuOver", "1e400", 5, 0.222f },
                       StoredCase { "vuBacklit", "1e39", 3, 0.5f },       // beyond the float range
                       StoredCase { "vuType", "-1e39", 0, 0.0f },
                       StoredCase { "vuReference", "-1e39", 1, 0.5f },
                       StoredCase { "vuBacklit", "0.25", 3, 0.25f }));

// Set indices count from 2 and read-back indices from 0, so in every case setIndex is
// readBackIndex plus 2.
struct IndexCase
{
    int setIndex;
    float value;
    int readBackIndex;
    float readBack;
};

class Numberings : public MonoStoreTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P (Numberings, SetAndReadBackNameTheSameValue)
{
    const auto c = GetParam();
    VelkOrvidMAudioProcessor processor;
    processor.setInternalParameter (c.setIndex, c.value);
    EXPECT_EQ (processor.getInternalParameter (c.readBackIndex), c.readBack) << "set index " << c.setIndex;

    // No other value moved.
    for (int other = 0; other < 7; ++other)
        if (other != c.readBackIndex)
        {
            EXPECT_NE (processor.getInternalParameter (other), c.readBack) << other;
        }
}

// Index 6 is the hold, which keeps its quantised value: 0.51 reads back as 0.5125.
INSTANTIATE_TEST_SUITE_P (Indices, Numberings,
                          ::testing::Values (IndexCase { 2, 0.91f, 0, 0.91f }, IndexCase { 3, 0.92f, 1, 0.92f },
                                             IndexCase { 4, 0.93f, 2, 0.93f }, IndexCase { 5, 0.94f, 3, 0.94f },
                                             IndexCase { 6, 0.51f, 4, 0.5125f }, IndexCase { 7, 0.96f, 5, 0.96f },
                                             IndexCase { 8, 0.97f, 6, 0.97f }));

// Each set recomputes the derived value in the shared record at once, without a reload.
TEST_F (MonoStoreTest, DerivedValuesFollowTheStereoMetersFormulas)
{
    VelkOrvidMAudioProcessor processor;

    processor.setInternalParameter (referenceSetting, 1.0f);
    EXPECT_EQ (s.referenceGainInverse.get(), 1.0);
    processor.setInternalParameter (integrationSetting, 1.0f);
    EXPECT_NEAR (s.integrationTimeMs.get(), 1980.464673, 5.0e-7);
    processor.setInternalParameter (holdTimeSetting, 0.1f);
    EXPECT_NEAR (s.holdTimeMs.get(), 147.9108, 5.0e-5);
    processor.setInternalParameter (overCountSetting, 0.999f);
    EXPECT_EQ (s.overCountLimit.get(), 10.0);
    processor.setInternalParameter (overReferenceSetting, 0.333f);
    // 0.333 gives exactly one third, so the stored fraction is not used as it stands.
    EXPECT_EQ (s.overReferenceStep.get(), 1.0 / 3.0);
}

// setInternalParameter ignores indices outside 2 to 8. getInternalParameter reads 0 outside 0 to
// 6, and readDefault gives 0 outside 2 to 8.
TEST_F (MonoStoreTest, OtherIndicesChangeNothingAndReadZero)
{
    VelkOrvidMAudioProcessor processor;
    std::vector<float> before;
    for (int i = 0; i < 7; ++i)
        before.push_back (processor.getInternalParameter (i));

    // 0 and 1 are read-back indices, not set indices, so setting them must also change nothing.
    for (const int index : { -1, 0, 1, 9, 10 })
        processor.setInternalParameter (index, 0.123f);

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (processor.getInternalParameter (i), before[(size_t) i]) << i;

    EXPECT_EQ (processor.getInternalParameter (-1), 0.0f);
    EXPECT_EQ (processor.getInternalParameter (7), 0.0f);
    EXPECT_EQ (VelkOrvidMAudioProcessor::readDefault (1), 0.0f);
    EXPECT_EQ (VelkOrvidMAudioProcessor::readDefault (9), 0.0f);
}

TEST_F (MonoStoreTest, ReadDefaultGivesTheMissingTextsAndNoRangeCheck)
{
    // Set indices paired with the value readDefault gives when the key is missing.
    const std::pair<int, float> missing[] = { { 2, 0.5f }, { 3, 0.5f }, { 4, 0.5f }, { 5, 0.5f },
                                              { 6, 0.5f }, { 7, 0.222f }, { 8, 1.0f } };
    for (auto [index, value] : missing)
        EXPECT_EQ (VelkOrvidMAudioProcessor::readDefault (index), value) << index;

    // Through a processor the same key clamps to 1.0 (the -1 case above), but readDefault returns
    // 3.5 unchanged.
    store ("vuOverRef", "3.5");
    EXPECT_EQ (VelkOrvidMAudioProcessor::readDefault (overReferenceSetting), 3.5f);
}

// The filters belong to each processor, while the settings record is shared.
TEST_F (MonoStoreTest, SettingTheIntegrationTimeRetunesThisProcessorOnly)
{
    VelkOrvidMAudioProcessor first, second;
    first.setInternalParameter (meterTypeSetting, 0.0f);
    first.setInternalParameter (integrationSetting, 0.5f);

    // Type A tunes the attack to 857.6 divided by the integration time, and 857.6 / 350.1 is about
    // 2.44959.
    EXPECT_EQ (Access::attack (first).getFrequency(), 857.6 / 350.1000000726761);
    EXPECT_NEAR (Access::attack (first).getFrequency(), 2.44959, 5.0e-6);
    EXPECT_NEAR (Access::release (first).getFrequency(), 1.53099, 5.0e-6);
    EXPECT_EQ (Access::attack (first).getQ(), 0.57);
    EXPECT_EQ (Access::release (first).getQ(), 0.68);

    // Tuned at its construction, for type B.
    EXPECT_EQ (Access::attack (second).getQ(), 0.5);
    // The untouched second processor keeps its type B tuning: 804 over the same integration time.
    EXPECT_EQ (Access::attack (second).getFrequency(), 804.0 / 350.1000000726761);
}

TEST_F (MonoStoreTest, ConstructionTunesWithThePreviousTypeAndAReloadRetunes)
{
    // The record starts at type A; the stored type (missing: B) is read after the integration
    // time, which tunes the ballistics.
    VelkOrvidMAudioProcessor processor;
    EXPECT_EQ (s.vuType.get(), 0.5f);
    EXPECT_EQ (Access::attack (processor).getQ(), 0.57);
    // 536 / 350.1 is about 1.53099, the type A release frequency seen above.
    EXPECT_EQ (Access::release (processor).getFrequency(), 536.0 / 350.1000000726761);

    // The record now holds type B, so the reload tunes for it: release 469 / 350.1, about 1.3396.
    EXPECT_TRUE (processor.reloadSettings());
    EXPECT_EQ (Access::attack (processor).getQ(), 0.5);
    EXPECT_EQ (Access::release (processor).getQ(), 0.8972);
    EXPECT_EQ (Access::release (processor).getFrequency(), 469.0 / 350.1000000726761);
}

// Each construction reads the store into the one shared record, overwriting what earlier instances
// read.
TEST_F (MonoStoreTest, EveryNewInstanceReadsTheStoreAgain)
{
    VelkOrvidMAudioProcessor first;
    EXPECT_EQ (s.overCountLimit.get(), 3.0);

    store ("vuOver", "0");
    store ("vuReference", "1");
    VelkOrvidMAudioProcessor second;
    // A stored over count of 0 becomes a limit of 1.
    EXPECT_EQ (s.overCountLimit.get(), 1.0);
    EXPECT_EQ (s.referenceGainInverse.get(), 1.0);
    // The first processor now reports the second one's stored 0 at read-back index 5.
    EXPECT_EQ (first.getInternalParameter (5), 0.0f); // one record for both
}

// Values stored after construction are seen only once reloadSettings runs.
TEST_F (MonoStoreTest, AReloadPicksUpWhatTheStereoMeterStored)
{
    VelkOrvidMAudioProcessor processor;
    store ("vuReference", "1");
    store ("vuOverRef", "0");
    EXPECT_EQ (s.referenceGainInverse.get(), 3.9810717874921617);

    processor.reloadSettings();
    EXPECT_EQ (s.referenceGainInverse.get(), 1.0);
    EXPECT_EQ (s.overReferenceStep.get(), 0.0);
}

// Setting, reloading, saving state and releasing must all leave the store folder untouched.
TEST_F (MonoStoreTest, NothingIsEverWrittenToTheStore)
{
    {
        auto processor = makePreparedProcessor (2, 2, 48000.0);
        processor->setInternalParameter (referenceSetting, 0.9f);
        processor->reloadSettings();
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        processor->releaseResources();
    }
    // On failure the message names the first path found.
    EXPECT_TRUE (storeContents().isEmpty()) << storeContents()[0].getFullPathName();

    // With a key of the stereo meter's in place: no value added, none rewritten.
    store ("vuType", "0.25");
    const auto before = storeContents();
    const auto written = pathOf ("vuType");
    {
        VelkOrvidMAudioProcessor processor;
        processor.setInternalParameter (meterTypeSetting, 1.0f);
        processor.reloadSettings();
    }
    EXPECT_EQ (storeContents(), before);
    // The stored text itself must be unchanged, not just the list of files.
    EXPECT_EQ (platform::readStoredValue (written, {}), "0.25");
}

// The stub reader probes the lock from a separate thread; juce's CriticalSection is re-entrant, so
// a probe on the reading thread would always succeed.
TEST_F (MonoStoreTest, AReloadReadsTheStoreWithoutHoldingTheCallbackLock)
{
    VelkOrvidMAudioProcessor processor;
    // Atomic because the counters are written from inside the reader callback.
    std::atomic<int> readsUnderLock { 0 }, reads { 0 };

    // Whether another thread could enter the processor's lock now.
    const auto lockIsFree = [&processor]
    {
        bool free = false;
        std::thread probe ([&] {
            free = processor.getCallbackLock().tryEnter();
            if (free)
                processor.getCallbackLock().exit();
        });
        probe.join();
        return free;
    };

    setStoredSettingReaderForTesting ([&] (int index) {
        ++reads;
        if (! lockIsFree())
            ++readsUnderLock;
        // A reference of 1.0 lets the test confirm that the stub's values reached the record.
        return index == referenceSetting ? 1.0f : 0.5f;
    });

    processor.reloadSettings();
    // Seven reads: one per setting index from 2 to 8.
    EXPECT_EQ (reads.load(), 7);
    EXPECT_EQ (readsUnderLock.load(), 0);
    EXPECT_EQ (s.referenceGainInverse.get(), 1.0);

    // The probe does see a held lock.
    const juce::ScopedLock held (processor.getCallbackLock());
    EXPECT_FALSE (lockIsFree());
}

TEST_F (MonoStoreTest, TheStoreIsReadInTheStereoMetersOrderWithoutMidAttenuation)
{
    std::vector<int> order;
    setStoredSettingReaderForTesting ([&] (int index) {
        order.push_back (index);
        return 0.5f;
    });
    VelkOrvidMAudioProcessor processor;
    // The integration time (4) is read before the type (2), so construction tunes the ballistics
    // before the stored type arrives.
    EXPECT_EQ (order, (std::vector<int> { 4, 3, 2, 5, 6, 7, 8 }));
}
} // namespace
} // namespace velk::orvidm

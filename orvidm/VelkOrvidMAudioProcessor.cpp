/*
 * The mono VU plug-in's processor. The constructor builds the four filters at 44100 Hz, registers
 * the Hold switch and applies the stored defaults. prepareToPlay moves the filters to the host
 * rate and derives hold timing; meterBlock then runs the detector on each block. The display calls
 * interpolate between the snapshot taken at the start of a block and the current state. The Hold
 * value is quantised into holdMode, and in Infinity mode the hold follows the shared maximum in
 * infiniteMax. Only the Hold value is saved with the host state.
 */
#include "orvidm/VelkOrvidMAudioProcessor.h"

#include "common/BlockInterpolation.h"
#include "common/ChannelLayout.h"
#include "common/SampleRate.h"
#include "common/SavedStateReader.h"
#include "common/SharedInfiniteMaximum.h"
#include "common/StateValue.h"
#include "orvidm/VelkOrvidMAudioProcessorEditor.h"

#include <cmath>

namespace velk::orvidm
{
namespace
{
const char* const stateTag = "VELKORVIDMsettings";
constexpr int holdParameterIndex = 0;
} // namespace

VelkOrvidMAudioProcessor::VelkOrvidMAudioProcessor()
    : MeterBlockProcessor (DurationArithmetic::inDouble, " "),
      attack (44100.0, IirFilter::lowPass, 1.5003750937734435, 0.53, 0.0),
      release (44100.0, IirFilter::lowPass, 1.5003750937734435, 0.53, 0.0),
      highPassLeft (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0),
      highPassRight (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0)
{
    // The host reads the raw Hold value and writes it through setHoldParameter, so the mode and
    // the Infinity maximum follow every host change.
    addHostSwitch (holdSwitchKind, [this] { return holdParameter.get(); }, [this] (float value) { setHoldParameter (value); });
    infiniteMax = restartedInfiniteMaximum;

    // Every instance reads the stored defaults. The integration time retunes this processor
    // with the type in force before the read; prepareToPlay retunes it again.
    for (const auto& entry : readStoredSetup().entries)
        setInternalParameter (entry.index, entry.value);

    // After the defaults are applied, the hold value and mode start at Off and the meter at rest.
    holdParameter = 0.0f;
    holdMode = 0.0f;
    meter = {};
    infiniteMax = 0.0;
}

// Nothing is written back: the stored defaults belong to the stereo meter.
VelkOrvidMAudioProcessor::~VelkOrvidMAudioProcessor() = default;

const juce::String VelkOrvidMAudioProcessor::getName() const { return "Velk OrvidM"; }

//==============================================================================
void VelkOrvidMAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // Under the callback lock, no block is metered while the filter rates and timing change.
    const juce::ScopedLock lock (getCallbackLock());

    // An unusable rate changes nothing: the filters keep the last usable one.
    const double processorRate = getSampleRate();
    const bool rerate = isUsableSampleRate (processorRate);

    // The ballistics filters take the new rate before setupBallisticsFilters retunes them, so
    // their frequencies are set at that rate.
    if (rerate)
    {
        attack.setSampleRate (processorRate);
        release.setSampleRate (processorRate);
    }

    setupBallisticsFilters();

    if (rerate)
    {
        highPassLeft.setSampleRate (processorRate);
        highPassRight.setSampleRate (processorRate);
    }

    // An unusable host rate falls back to the rate the filters last kept.
    const double rate = isUsableSampleRate (sampleRate) ? sampleRate : highPassLeft.getSampleRate();
    const double limitedRate = juce::jlimit (22050.0, 192000.0, rate);
    const auto& s = monoVuSettings;

    // The hold length uses the unclamped rate: 1000 ms at 48000 Hz gives 48000 samples.
    holdSamples = (float) (s.holdTimeMs * 0.001 * rate);
    // The decay is chosen so that the hold falls to 1/16 over the integration time. With 300 ms at
    // 48000 Hz, N = 14400 and (1 - decay)^14400 = 0.0625. The rate is clamped to 22050..192000 for
    // this alone.
    holdDecay = (float) (1.0 - std::pow (0.0625, 1.0 / (s.integrationTimeMs * limitedRate * 0.001)));
}

void VelkOrvidMAudioProcessor::resetMetering() noexcept
{
    // Clears each filter's memory and recomputes its coefficients, then zeroes the level, hold,
    // age and over count.
    for (auto* filter : { &attack, &release, &highPassLeft, &highPassRight })
    {
        filter->reset();
        filter->calculateCoefficients();
    }

    meter = {};
}

void VelkOrvidMAudioProcessor::setupBallisticsFilters()
{
    const double integrationMs = monoVuSettings.integrationTimeMs;

    // The two meter types use different Q values and frequency constants. Frequency falls as
    // integration time grows: type 0 at 300 ms gives attack 857.6 / 300 ≈ 2.86 Hz and release ≈
    // 1.79 Hz.
    if (monoVuSettings.vuType < 0.5f)
    {
        attack.setQ (0.57);
        attack.setFrequency (857.6 / integrationMs);
        release.setQ (0.68);
        release.setFrequency (536.0 / integrationMs);
    }
    else
    {
        attack.setQ (0.5);
        attack.setFrequency (804.0 / integrationMs);
        release.setQ (0.8972);
        release.setFrequency (469.0 / integrationMs);
    }
}

void VelkOrvidMAudioProcessor::takeSnapshots() noexcept
{
    // These are the values from which the display interpolates toward the current level and hold.
    levelSnapshot = meter.level;
    holdSnapshot = meter.hold;
}

double VelkOrvidMAudioProcessor::fallbackSampleRate() const noexcept { return highPassLeft.getSampleRate(); }

void VelkOrvidMAudioProcessor::meterBlock (const MeteredInput& input) noexcept
{
    // Reads monoVuSettings live, so a setting applied between blocks takes effect on the next
    // block.
    meterMonoVu (input.left, input.right, input.numSamples, filters(), meter, { holdSamples, holdDecay }, monoVuSettings);
}

void VelkOrvidMAudioProcessor::resetHolds (float elapsedFraction)
{
    // Only mode 1 (Infinity) has a maximum to restart.
    if (holdMode.get() != 1.0f)
        return;

    // An unarmed maximum gives -0.05, which the next sample raises to the level.
    meter.hold = (float) restartSharedMaximumAt (infiniteMax, [&] {
        // The restart value is the level shown now, and it is also kept as the displayed level.
        displayedLevel = interpolatedValue (meter.level, levelSnapshot, elapsedFraction);
        return displayedLevel;
    });
    // Resetting the age holds off the decay for a full hold time after the restart.
    meter.holdAge = 0.0f;
}

float VelkOrvidMAudioProcessor::displayLevel (float elapsedFraction)
{
    displayedLevel = interpolatedValue (meter.level, levelSnapshot, elapsedFraction);
    return displayedLevel;
}

float VelkOrvidMAudioProcessor::displayHold (float elapsedFraction)
{
    displayedHold = interpolatedValue (meter.hold, holdSnapshot, elapsedFraction);

    // In Infinity mode the shown hold never drops below the kept maximum.
    if (holdMode.get() == 1.0f)
        displayedHold = followSharedMaximum (displayedHold, infiniteMax);

    return displayedHold;
}

//==============================================================================
juce::AudioProcessorEditor* VelkOrvidMAudioProcessor::createEditor() { return new VelkOrvidMAudioProcessorEditor (*this); }

//==============================================================================
void VelkOrvidMAudioProcessor::setHoldParameter (float value)
{
    holdParameter = value;
    // The same quantisation as monoHoldPositionOf: a value of 0.5 gives 1.5, truncated to 1
    // (Infinity).
    const auto mode = (float) std::trunc ((double) (value * 2.0f) + 0.5);
    holdMode = mode;

    // Choosing Infinity again keeps the maximum.
    if (mode != 1.0f)
        infiniteMax = restartedInfiniteMaximum;
}

//==============================================================================
void VelkOrvidMAudioProcessor::setInternalParameter (int index, float value)
{
    // Indices outside 2..8 map to -1 and are ignored.
    const int stereoIndex = stereoIndexOf (index);

    if (stereoIndex < 0)
        return;

    orvid::applySetting (monoVuSettings, stereoIndex, value);

    // Only the integration time changes the ballistics frequencies here. A meter-type change alone
    // waits for the next retune.
    if (index == integrationSetting)
        setupBallisticsFilters();
}

float VelkOrvidMAudioProcessor::getInternalParameter (int index) const
{
    // Read-back indices are set indices minus 2: read-back 0 is the meter type (set 2), and
    // read-back 4 is the hold time (set 6).
    const int stereoIndex = stereoIndexOf (index + meterTypeSetting);
    return stereoIndex < 0 ? 0.0f : orvid::getSetting (monoVuSettings, stereoIndex);
}

float VelkOrvidMAudioProcessor::readDefault (int index) { return readStoredDefault (index); }

bool VelkOrvidMAudioProcessor::reloadSettings()
{
    // Reading the store may take milliseconds: never with the audio thread shut out.
    const auto setup = readStoredSetup();
    // The lock is entered only after the slow read, so the audio thread waits only while the
    // values are applied.
    const juce::ScopedLock lock (getCallbackLock());
    applySetup (setup);
    return true;
}

void VelkOrvidMAudioProcessor::applySetup (const StoredSetup& setup)
{
    for (const auto& entry : setup.entries)
        setInternalParameter (entry.index, entry.value);

    // Retuning after all seven values uses the final type and integration time together, whatever
    // their order.
    setupBallisticsFilters();
}

//==============================================================================
void VelkOrvidMAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml (stateTag);
    // The saved state holds only the Hold value; the set-up values come from the stored defaults.
    xml.setAttribute ("hold", (double) holdParameter.get());
    copyXmlToBinary (xml, destData);
}

void VelkOrvidMAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readSavedState (data, sizeInBytes);

    // Data that cannot be parsed, or a different root tag, leaves the processor unchanged.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag))
        return;

    // The hold mode and the Infinity maximum follow a restored Hold value as after setParameter.
    if (const auto hold = readStateValue (*xml, "hold"))
        setParameter (holdParameterIndex, *hold);

    // Tells the host the restored values.
    notifyHostOfRestoredValues();
}
} // namespace velk::orvidm

// The entry point the plug-in host calls to create each instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new velk::orvidm::VelkOrvidMAudioProcessor();
}

#include "orvid/VelkOrvidAudioProcessor.h"

#include "common/BlockInterpolation.h"
#include "common/ChannelLayout.h"
#include "common/InfiniteHold.h"
#include "common/SampleRate.h"
#include "common/StateValue.h"
#include "orvid/VelkOrvidAudioProcessorEditor.h"

#include <cmath>

namespace velk::orvid
{
namespace
{
const char* const stateTag = "VELKORVIDsettings";

juce::String holdModeText (float mode)
{
    return mode == 2.0f ? "On" : (mode == 1.0f ? "Infinity" : "Off");
}

juce::String lrmsText (float value)
{
    return value >= 0.5f ? " MS " : " LR ";
}

// processBlock runs the filters of the two meter channels side by side, one lane each, on
// local copies of their state that it writes back at the end of the block. Lane-wise vector
// arithmetic is the scalar arithmetic, operation for operation.
using DoublePair = double __attribute__ ((vector_size (16)));
using FloatPair = float __attribute__ ((vector_size (8)));

DoublePair asFloats (DoublePair v) noexcept
{
    return __builtin_convertvector (__builtin_convertvector (v, FloatPair), DoublePair);
}

struct BiquadPair
{
    BiquadPair (const IirFilter& first, const IirFilter& second)
    {
        const auto& k1 = first.getCoefficients();
        const auto& k2 = second.getCoefficients();
        b0 = DoublePair { k1.b0, k2.b0 };
        b1 = DoublePair { k1.b1, k2.b1 };
        b2 = DoublePair { k1.b2, k2.b2 };
        a1 = DoublePair { k1.a1, k2.a1 };
        a2 = DoublePair { k1.a2, k2.a2 };
    }

    DoublePair b0, b1, b2, a1, a2;
};

struct MemoryPair
{
    MemoryPair (const IirFilter& first, const IirFilter& second)
    {
        const auto& m1 = first.getMemory();
        const auto& m2 = second.getMemory();
        y = DoublePair { m1.y, m2.y };
        y1 = DoublePair { m1.y1, m2.y1 };
        y2 = DoublePair { m1.y2, m2.y2 };
        x1 = DoublePair { m1.x1, m2.x1 };
        x2 = DoublePair { m1.x2, m2.x2 };
    }

    IirFilter::Memory lane (int i) const noexcept { return { y[i], y1[i], y2[i], x1[i], x2[i] }; }

    // IirFilter::biquadOutput and IirFilter::advance, lane by lane.
    DoublePair output (const BiquadPair& k, DoublePair xd) const noexcept
    {
        return (((k.b0 * xd + k.b1 * x1) + k.b2 * x2) - k.a1 * y1) - k.a2 * y2;
    }

    void advance (DoublePair xd, DoublePair out, DoublePair d) noexcept
    {
        x2 = x1;
        x1 = xd;
        y2 = y1;
        y1 = out + d;
        y = out;
    }

    DoublePair y, y1, y2, x1, x2;
};

/** The two input high-pass filters. */
struct InputFilters
{
    InputFilters (const IirFilter& left, const IirFilter& right)
        : k (left, right), memory (left, right), offset { left.getDenormalOffset(), right.getDenormalOffset() } {}

    DoublePair process (DoublePair x) noexcept
    {
        offset = -offset;
        const DoublePair xd = x + offset;
        const DoublePair out = memory.output (k, xd);
        memory.advance (xd, out, offset);
        return out;
    }

    void store (IirFilter& filter, int lane) const noexcept
    {
        filter.setMemory (memory.lane (lane));
        filter.setDenormalOffset (offset[lane]);
    }

    BiquadPair k;
    MemoryPair memory;
    DoublePair offset;
};

/** The attack and release filters of both meter channels. After every step the filter just
    used hands its memory to the other, so a channel's two filters always share one memory and
    differ only in coefficients and offset. Both candidate outputs are computed and the one the
    level comparison picks is kept, without a branch. */
struct Ballistics
{
    Ballistics (const IirFilter& attack1, const IirFilter& release1, const IirFilter& attack2, const IirFilter& release2,
                float level1, float level2)
        : attackK (attack1, attack2), releaseK (release1, release2), memory (attack1, attack2),
          attackOffset { attack1.getDenormalOffset(), attack2.getDenormalOffset() },
          releaseOffset { release1.getDenormalOffset(), release2.getDenormalOffset() },
          level { level1, level2 } {}

    void process (DoublePair drive) noexcept
    {
        const DoublePair attackD = -attackOffset, releaseD = -releaseOffset;
        const DoublePair attackX = drive + attackD, releaseX = drive + releaseD;
        const DoublePair attackOut = memory.output (attackK, attackX);
        const DoublePair releaseOut = memory.output (releaseK, releaseX);
        const auto rising = drive > level;

        const DoublePair out = rising ? attackOut : releaseOut;
        attackOffset = rising ? attackD : attackOffset;
        releaseOffset = rising ? releaseOffset : releaseD;
        memory.advance (rising ? attackX : releaseX, out, rising ? attackD : releaseD);
        level = asFloats (out);
    }

    void store (IirFilter& attack, IirFilter& release, int lane) const noexcept
    {
        attack.setMemory (memory.lane (lane));
        release.setMemory (memory.lane (lane));
        attack.setDenormalOffset (attackOffset[lane]);
        release.setDenormalOffset (releaseOffset[lane]);
    }

    BiquadPair attackK, releaseK;
    MemoryPair memory;
    DoublePair attackOffset, releaseOffset;
    DoublePair level; // the float levels, widened
};

/** A meter channel's over counter: consecutive samples at or above the threshold. Once it has
    reached the limit it holds until the display takes it. */
struct OverCounter
{
    void process (double overLevel, double threshold, double limit) noexcept
    {
        if (overLevel >= threshold)
            count += 1.0;
        else if (count < limit)
            count = 0.0;
    }

    double count;
};

/** Peak hold on a ballistic level, with hold time and decay. */
struct PeakHold
{
    void process (float level, float holdLength, double decay) noexcept
    {
        if (level >= value)
        {
            value = level;
            age = 0.0f;
        }

        // value - value * decay is bit for bit value + (0 - value) * decay, one step shorter.
        if (age >= holdLength)
            value = (float) ((double) value - (double) value * decay);

        age += 1.0f;
    }

    float value;
    float age;
};
} // namespace

VelkOrvidAudioProcessor::VelkOrvidAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      attackLeft (44100.0, IirFilter::lowPass, 1.5003750937734435, 0.53, 0.0),
      releaseLeft (44100.0, IirFilter::lowPass, 1.5003750937734435, 0.53, 0.0),
      attackRight (44100.0, IirFilter::lowPass, 1.5003750937734435, 0.53, 0.0),
      releaseRight (44100.0, IirFilter::lowPass, 1.5003750937734435, 0.53, 0.0),
      highPassLeft (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0),
      highPassRight (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0)
{
    loadStoredDefaultsOnce ([this] (int index, float value) { setInternalParameter (value, index); });
}

VelkOrvidAudioProcessor::~VelkOrvidAudioProcessor()
{
    saveStoredDefaults (vuSettings);
}

const juce::String VelkOrvidAudioProcessor::getName() const { return "Velk Orvid"; }

//==============================================================================
void VelkOrvidAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const juce::ScopedLock lock (getCallbackLock());

    // A host may prepare before it knows its rate: the filters then keep the last usable one.
    const double processorRate = getSampleRate();
    const bool rerate = isUsableSampleRate (processorRate);

    if (rerate)
    {
        attackLeft.setSampleRate (processorRate);
        attackRight.setSampleRate (processorRate);
        releaseLeft.setSampleRate (processorRate);
        releaseRight.setSampleRate (processorRate);
    }

    setupBallisticsFilters();

    if (rerate)
    {
        highPassLeft.setSampleRate (processorRate);
        highPassRight.setSampleRate (processorRate);
    }

    const double rate = isUsableSampleRate (sampleRate) ? sampleRate : highPassLeft.getSampleRate();
    const double limitedRate = juce::jlimit (22050.0, 192000.0, rate);

    holdSamples = (float) (vuSettings.holdTimeMs * 0.001 * rate);
    holdDecay = 1.0 - std::pow (0.0625, 1.0 / (vuSettings.integrationTimeMs * limitedRate * 0.001));
}

void VelkOrvidAudioProcessor::releaseResources()
{
    const juce::ScopedLock lock (getCallbackLock());

    for (auto* filter : { &attackLeft, &attackRight, &releaseLeft, &releaseRight, &highPassLeft, &highPassRight })
    {
        filter->reset();
        filter->calculateCoefficients();
    }

    levelLeft = levelRight = 0.0f;
    holdLeft = holdRight = 0.0f;
    holdAgeLeft = holdAgeRight = 0.0f;
    overCountLeft = overCountRight = 0.0;
}

void VelkOrvidAudioProcessor::setupBallisticsFilters()
{
    const double integrationMs = vuSettings.integrationTimeMs;
    const bool typeB = vuSettings.vuType >= 0.5f;

    const double attackQ = typeB ? 0.5 : 0.57;
    const double attackFrequency = (typeB ? 804.0 : 857.6) / integrationMs;
    const double releaseQ = typeB ? 0.8972 : 0.68;
    const double releaseFrequency = (typeB ? 469.0 : 536.0) / integrationMs;

    attackLeft.setQ (attackQ);
    attackLeft.setFrequency (attackFrequency);
    releaseLeft.setQ (releaseQ);
    releaseLeft.setFrequency (releaseFrequency);
    attackRight.setQ (attackQ);
    attackRight.setFrequency (attackFrequency);
    releaseRight.setQ (releaseQ);
    releaseRight.setFrequency (releaseFrequency);
}

void VelkOrvidAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int numInputs = juce::jmin (getTotalNumInputChannels(), numChannels);
    const int numOutputs = juce::jmin (getTotalNumOutputChannels(), numChannels);

    fixUpChannelLayout (buffer, numInputs, numOutputs);

    levelSnapshotLeft = levelLeft;
    levelSnapshotRight = levelRight;
    holdSnapshotLeft = holdLeft;
    holdSnapshotRight = holdRight;

    blockStartTime = juce::Time::getMillisecondCounter() * 0.001;

    const double rate = getSampleRate();
    blockDuration = (double) (float) numSamples / (isUsableSampleRate (rate) ? rate : highPassLeft.getSampleRate());

    if (numInputs == 0)
        return;

    const float* inputLeft = buffer.getReadPointer (0);

    // With one input, the second lane runs a copy of the left filter on the same samples, so
    // both lanes carry the left channel; only the left filter's lane is kept.
    const float* inputRight = numInputs >= 2 ? buffer.getReadPointer (1) : inputLeft;
    InputFilters input (highPassLeft, numInputs >= 2 ? highPassRight : highPassLeft);
    Ballistics meters (attackLeft, releaseLeft, attackRight, releaseRight, levelLeft, levelRight);
    OverCounter over1 { overCountLeft }, over2 { overCountRight };
    PeakHold hold1 { holdLeft, holdAgeLeft }, hold2 { holdRight, holdAgeRight };
    const float holdLength = holdSamples;
    const double decay = holdDecay;
    const auto& settings = vuSettings;

    for (int i = 0; i < numSamples; ++i)
    {
        const DoublePair filtered = input.process (DoublePair { inputLeft[i], inputRight[i] });
        const auto a = (float) filtered[0];
        const auto b = (float) filtered[1];
        float c1 = a, c2 = b;

        if (lrmsParameter.get() > 0.5f)
        {
            const float m = settings.vuM;
            const float k = m >= 0.6f ? 0.5f : (m >= 0.3f ? 0.708f : 1.0f);
            c1 = (a + b) * k;
            c2 = a - b;
        }

        const float r1 = std::abs (c1);
        const float r2 = std::abs (c2);

        const double referenceInverse = settings.referenceGainInverse;
        const double calibration = settings.vuType < 0.5f ? 1.114 : 1.096;
        meters.process ((((((DoublePair { r1, r2 } * 1.4142136) * calibration) * referenceInverse) * 0.8) * 1.033));

        const double step = settings.overReferenceStep;
        const double threshold = step < 0.25 ? 2.51188643150958
                               : step < 0.5  ? 0.7071 * referenceInverse
                               : step < 0.75 ? 0.8912509381337456 * referenceInverse
                                             : referenceInverse;
        const double overLimit = settings.overCountLimit;
        over1.process ((float) ((double) r1 * referenceInverse), threshold, overLimit);
        over2.process ((float) ((double) r2 * referenceInverse), threshold, overLimit);

        hold1.process ((float) meters.level[0], holdLength, decay);
        hold2.process ((float) meters.level[1], holdLength, decay);
    }

    input.store (highPassLeft, 0);

    if (numInputs >= 2)
        input.store (highPassRight, 1);

    meters.store (attackLeft, releaseLeft, 0);
    meters.store (attackRight, releaseRight, 1);
    levelLeft = (float) meters.level[0];
    levelRight = (float) meters.level[1];
    holdLeft = hold1.value;
    holdAgeLeft = hold1.age;
    holdRight = hold2.value;
    holdAgeRight = hold2.age;
    overCountLeft = over1.count;
    overCountRight = over2.count;
}

void VelkOrvidAudioProcessor::resetHolds (float elapsedFraction)
{
    if (holdMode.get() != 1.0f)
        return;

    const float f = elapsedFraction;

    if (infiniteMaxRight.get() != restartedInfiniteMaximum)
    {
        displayedLevelRight = levelRight > levelSnapshotRight ? levelRight
                                                              : (1.0f - f) * levelSnapshotRight + levelRight * f;
        infiniteMaxRight = (double) displayedLevelRight;
    }

    if (infiniteMaxLeft.get() != restartedInfiniteMaximum)
    {
        displayedLevelLeft = levelLeft > levelSnapshotLeft ? levelLeft
                                                           : (1.0f - f) * levelSnapshotLeft + levelLeft * f;
        infiniteMaxLeft = (double) displayedLevelLeft;
    }

    holdRight = (float) infiniteMaxRight.get();
    holdLeft = (float) infiniteMaxLeft.get();
    holdAgeLeft = holdAgeRight = 0.0f;
}

float VelkOrvidAudioProcessor::displayLevelLeft (float elapsedFraction)
{
    displayedLevelLeft = interpolatedValue (levelLeft, levelSnapshotLeft, elapsedFraction);
    return displayedLevelLeft;
}

float VelkOrvidAudioProcessor::displayLevelRight (float elapsedFraction)
{
    displayedLevelRight = interpolatedValue (levelRight, levelSnapshotRight, elapsedFraction);
    return displayedLevelRight;
}

float VelkOrvidAudioProcessor::displayHoldLeft (float elapsedFraction)
{
    displayedHoldLeft = interpolatedValue (holdLeft, holdSnapshotLeft, elapsedFraction);

    if (holdMode.get() == 1.0f)
    {
        double maximum = infiniteMaxLeft;
        displayedHoldLeft = followInfiniteMaximum (displayedHoldLeft, maximum);

        if (maximum != infiniteMaxLeft.get())
            infiniteMaxLeft = maximum;
    }

    return displayedHoldLeft;
}

float VelkOrvidAudioProcessor::displayHoldRight (float elapsedFraction)
{
    displayedHoldRight = interpolatedValue (holdRight, holdSnapshotRight, elapsedFraction);

    if (holdMode.get() == 1.0f)
    {
        // Only the right-hand maximum is kept below 3; a larger one starts again.
        double maximum = infiniteMaxRight;
        limitRightInfiniteMaximum (maximum);
        displayedHoldRight = followInfiniteMaximum (displayedHoldRight, maximum);

        if (maximum != infiniteMaxRight.get())
            infiniteMaxRight = maximum;
    }

    return displayedHoldRight;
}

//==============================================================================
const juce::String VelkOrvidAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String VelkOrvidAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool VelkOrvidAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool VelkOrvidAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
bool VelkOrvidAudioProcessor::silenceInProducesSilenceOut() const { return false; }
double VelkOrvidAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VelkOrvidAudioProcessor::acceptsMidi() const { return false; }
bool VelkOrvidAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VelkOrvidAudioProcessor::createEditor() { return new VelkOrvidAudioProcessorEditor (*this); }
bool VelkOrvidAudioProcessor::hasEditor() const { return true; }

//==============================================================================
int VelkOrvidAudioProcessor::getNumParameters() { return 2; }

const juce::String VelkOrvidAudioProcessor::getParameterName (int index)
{
    switch (index)
    {
        case lrmsSetting: return " LR/MS ";
        case holdSetting: return "Hold";
        default:          return " ";
    }
}

float VelkOrvidAudioProcessor::getParameter (int index)
{
    switch (index)
    {
        case lrmsSetting: return lrmsParameter;
        case holdSetting: return holdParameter;
        default:          return 0.0f;
    }
}

const juce::String VelkOrvidAudioProcessor::getParameterText (int index)
{
    switch (index)
    {
        case lrmsSetting: return lrmsText (lrmsParameter);
        case holdSetting: return holdModeText (holdMode);
        default:          return " ";
    }
}

void VelkOrvidAudioProcessor::setParameter (int index, float newValue)
{
    if (index == lrmsSetting)
        lrmsParameter = newValue;
    else if (index == holdSetting)
        setHoldParameter (newValue);
}

void VelkOrvidAudioProcessor::setHoldParameter (float value)
{
    holdParameter = value;
    holdMode = (float) std::trunc ((double) (value * 2.0f) + 0.5);
    infiniteMaxLeft = restartedInfiniteMaximum;
    infiniteMaxRight = restartedInfiniteMaximum;
}

//==============================================================================
void VelkOrvidAudioProcessor::setInternalParameter (float value, int index)
{
    if (index < meterTypeSetting || index > overReferenceSetting)
        return;

    applySetting (vuSettings, index, value);

    if (index == integrationSetting)
        setupBallisticsFilters();
}

float VelkOrvidAudioProcessor::getInternalParameter (int index) const
{
    switch (index)
    {
        case lrmsSetting: return lrmsParameter;
        case holdSetting: return holdParameter;
        default:          return getSetting (vuSettings, index);
    }
}

juce::String VelkOrvidAudioProcessor::makeLabelText (int index) const
{
    switch (index)
    {
        case lrmsSetting: return lrmsText (lrmsParameter);
        case holdSetting: return holdModeText (holdMode);
        default:          return makeSettingLabelText (vuSettings, index);
    }
}

float VelkOrvidAudioProcessor::readDefault (int index) { return readStoredDefault (index); }
void VelkOrvidAudioProcessor::writeDefault (int index, float value) { writeStoredDefault (index, value); }
void VelkOrvidAudioProcessor::saveDefaultsToRegistry() { saveStoredDefaults (vuSettings); }

//==============================================================================
int VelkOrvidAudioProcessor::getNumPrograms() { return 0; }
int VelkOrvidAudioProcessor::getCurrentProgram() { return 0; }
void VelkOrvidAudioProcessor::setCurrentProgram (int) {}
const juce::String VelkOrvidAudioProcessor::getProgramName (int) { return {}; }
void VelkOrvidAudioProcessor::changeProgramName (int, const juce::String&) {}

void VelkOrvidAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml (stateTag);
    xml.setAttribute ("hold", (double) holdParameter.get());
    xml.setAttribute ("LRMS", (double) lrmsParameter.get());
    copyXmlToBinary (xml, destData);
}

void VelkOrvidAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag))
        return;

    // The hold mode and the Infinity maxima follow a restored Hold value as after setParameter.
    if (const auto hold = readStateValue (*xml, "hold"))
        setHoldParameter (*hold);

    if (const auto lrms = readStateValue (*xml, "LRMS"))
        lrmsParameter = *lrms;
}
} // namespace velk::orvid

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new velk::orvid::VelkOrvidAudioProcessor();
}

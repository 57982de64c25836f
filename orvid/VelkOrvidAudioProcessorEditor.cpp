/*
 * Ties the processor to the two panels. A timer tick takes the callback lock only if it is free,
 * reads the needle and hold values at the elapsed fraction of the current block, handles
 * hold-reset and LED-release clicks and decides the over LEDs, then, when no panel has pending
 * changes, pulls the controls back from the settings. Change messages from the panels write the
 * controls into the settings, send a host switch only when it moved, refresh the labels and redraw
 * the face; command messages carry the integration, reference and hold-time knobs. faceDrawn,
 * faceMidSide and faceFrame cache the last face drawn.
 */
#include "orvid/VelkOrvidAudioProcessorEditor.h"

#include "common/InfiniteHold.h"
#include "common/EditorPanels.h"
#include "common/OverLed.h"
#include "orvid/VuSettings.h"

#include <cmath>

namespace velk::orvid
{
namespace
{
// Single-precision factors of the control steps, widened.
constexpr double integrationStep = 0.05000000074505806;
// Knob position times step gives the stored value: integration 6 gives about 0.3, reference 12
// about 0.5.
constexpr double referenceStep = 0.041666001081466675;
constexpr double holdStep = 0.05000000074505806;
constexpr double overReferenceStep = 0.3330000042915344;
constexpr double overCountStep = 0.11100000143051147;

int backlightFrameOf (float backlight)
{
    // Backlight 0..1 maps to frames 0..4: 0.5 gives trunc(2.5) = 2, 0.6 gives trunc(2.9) = 2.
    return (int) std::trunc ((double) backlight * 4.0 + 0.5);
}

// The hold switch position that a "Hold" value shows.
double holdSwitchPositionOf (float holdParameter)
{
    // Example: 0.74 gives trunc(1.98) = 1, Infinity; 0.75 gives trunc(2.0) = 2, On.
    return std::trunc ((double) holdParameter * 2.0 + 0.5);
}

// Whether an " LR/MS " value shows MS.
bool showsMidSide (float lrmsParameter)
{
    // 0.5 rounds to 1 and shows MS; 0.49 gives 0 and shows LR.
    return std::trunc (lrmsParameter + 0.5f) != 0.0f;
}

// A stepped knob is set through a quarter-step range so that it lands on the nearest
// whole step the way the knob itself would snap.
void setSteppedKnob (juce::Slider& knob, double maximum, double value)
{
    knob.setRange (0.0, maximum, 0.25);
    knob.setValue (value, juce::dontSendNotification);
    knob.setRange (0.0, maximum, 1.0);
}
} // namespace

VelkOrvidAudioProcessorEditor::VelkOrvidAudioProcessorEditor (VelkOrvidAudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      meter (p),
      clock ([] { return juce::Time::getMillisecondCounter(); })
{
    createPanels (*this, frontPanel, backPanel, *this);

    for (auto* needleMeter : { frontPanel->leftMeter.get(), frontPanel->rightMeter.get() })
    {
        // Needles start at rest with no hold needle and the LED in its held value until the first
        // tick sets them.
        needleMeter->needleValue = 0.0f;
        needleMeter->holdValue = 0.0f;
        needleMeter->showHoldNeedle = false;
        needleMeter->ledState = ledHeld;
    }

    // Pulls the controls and the face from the settings before the first tick.
    syncControls (true);
    frontPanel->repaint();
    startTimer (refreshIntervalMs);
}

VelkOrvidAudioProcessorEditor::~VelkOrvidAudioProcessorEditor()
{
    // The timer stops first so no tick reaches the panels while they are destroyed.
    stopTimer();
    frontPanel.reset();
    backPanel.reset();
}

void VelkOrvidAudioProcessorEditor::paint (juce::Graphics&)
{
    // The opaque panels cover the whole editor.
}

void VelkOrvidAudioProcessorEditor::setClockForTesting (MillisecondClock newClock)
{
    clock = std::move (newClock);
}

void VelkOrvidAudioProcessorEditor::retuneBallistics()
{
    // Re-entrant: inside a display tick that holds the lock this does not wait.
    const juce::ScopedLock lock (meter.getCallbackLock());
    meter.setupBallisticsFilters();
}

//==============================================================================
void VelkOrvidAudioProcessorEditor::handleCommandMessage (int commandId)
{
    switch (commandId)
    {
        case integrationSetting:
        {
            const auto value = (float) (backPanel->integrationKnob->getValue() * integrationStep);
            // Storing the integration time retunes the ballistics filters.
            const juce::ScopedLock lock (meter.getCallbackLock());
            meter.setInternalParameter (value, integrationSetting);
            break;
        }

        case referenceSetting:
            // Reference and hold time change no filter, so they are stored without the lock.
            meter.setInternalParameter ((float) (backPanel->referenceKnob->getValue() * referenceStep), referenceSetting);
            break;

        case holdTimeSetting:
            meter.setInternalParameter ((float) (backPanel->holdKnob->getValue() * holdStep), holdTimeSetting);
            break;

        default:
            break;
    }
}

void VelkOrvidAudioProcessorEditor::sendToHost (int index, float value)
{
    // setParameterNotifyingHost is deprecated in JUCE; the warning is silenced for this call only.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    meter.setParameterNotifyingHost (index, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

void VelkOrvidAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& front = *frontPanel;
    auto& back = *backPanel;

    // A flip or close request only turns the panels; the controls are not read then.
    if (! front.flipRequested && ! back.closeRequested)
    {
        // Example: backlight knob 2 stores 0.5, which backlightFrameOf turns back into frame 2.
        meter.setInternalParameter ((float) (back.backlightKnob->getValue() * 0.25), backlightSetting);
        meter.setInternalParameter ((float) (back.overReferenceKnob->getValue() * overReferenceStep), overReferenceSetting);
        meter.setInternalParameter ((float) (back.overCountKnob->getValue() * overCountStep), overCountSetting);
        // The ballistics filters follow the type at the next control sync.
        meter.setInternalParameter (back.typeButton->getToggleState() ? 1.0f : 0.0f, meterTypeSetting);

        // A host parameter goes out only when its switch moved: sending it restarts the
        // Infinity hold and records automation.
        const double holdPosition = front.holdSwitch->getValue();
        // The stored Hold value is compared by the position it shows, so a stored 0.6 and a switch
        // at 1 count as unchanged.
        if (holdPosition != holdSwitchPositionOf (meter.getParameter (holdSetting)))
            sendToHost (holdSetting, (float) (holdPosition * 0.5));

        meter.setInternalParameter ((float) (back.midAttenSwitch->getValue() * 0.5), midAttenuationSetting);

        const bool midSide = front.lrmsButton->getToggleState();
        if (midSide != showsMidSide (meter.getParameter (lrmsSetting)))
            sendToHost (lrmsSetting, midSide ? 1.0f : 0.0f);

        // The labels are rebuilt from the stored settings and copied to both panels.
        front.referenceText = meter.makeLabelText (referenceSetting);
        front.integrationText = meter.makeLabelText (integrationSetting);
        back.integrationText = front.integrationText;
        back.referenceText = front.referenceText;
        back.holdText = meter.makeLabelText (holdTimeSetting);
        back.repaint();

        front.backlightFrame = backlightFrameOf (meter.getInternalParameter (backlightSetting));
        redrawFaceIfNeeded (midSide);
    }

    // turnPanels is given a callback that saves the shared defaults.
    turnPanels (*this, front, back, [] { VelkOrvidAudioProcessor::saveDefaultsToRegistry(); });

    // Clearing both flags lets the next tick sync the controls again.
    back.controlsChanged = false;
    front.controlsChanged = false;
}

//==============================================================================
void VelkOrvidAudioProcessorEditor::redrawFaceIfNeeded (bool midSide)
{
    auto& front = *frontPanel;
    const int frame = front.backlightFrame;

    // Each face image keeps the last frame drawn into it.
    if (faceDrawn && midSide == faceMidSide && frame == faceFrame)
        return;

    // background takes the chosen face's pixels, so the frame drawn next goes into that face
    // image.
    front.background = midSide ? front.backgroundMs : front.backgroundLr;

    // A face that did not decode is skipped, but the meters and the cache are still updated.
    if (front.background.isValid())
    {
        juce::Graphics g (front.background);
        // Frames are stacked vertically in the strip: frame 3 starts at 3 * 122 = 366.
        const int sourceY = FrontPanel::backlightFrameHeight * frame;

        // Both windows copy the same frame rows, from x 0 of the strip, at their own size.
        for (const auto& window : { FrontPanel::leftWindow, FrontPanel::rightWindow })
            g.drawImage (front.backlightStrip, window.getX(), window.getY(), window.getWidth(), window.getHeight(),
                         0, sourceY, window.getWidth(), window.getHeight(), false);
    }

    front.faceChanged();
    front.repaint();

    faceDrawn = true;
    faceMidSide = midSide;
    faceFrame = frame;
}

void VelkOrvidAudioProcessorEditor::syncControls (bool controlsIdle)
{
    // Skipped while a panel has changes not yet taken, so a control being moved is not pulled
    // back.
    if (! controlsIdle)
        return;

    auto& front = *frontPanel;
    auto& back = *backPanel;

    // Stored 0..1 values are scaled back to knob positions: over reference times 3, over count
    // times 9.
    back.overReferenceKnob->setValue (meter.getInternalParameter (overReferenceSetting) * 3.0f, juce::dontSendNotification);
    back.overCountKnob->setValue (meter.getInternalParameter (overCountSetting) * 9.0f, juce::dontSendNotification);

    // A new position reaches the change callback, which redraws the face.
    back.backlightKnob->setValue (backlightFrameOf (meter.getInternalParameter (backlightSetting)),
                                  juce::sendNotificationAsync);

    // A changed label text is taken as the sign that the setting changed; only then is the knob
    // moved and the filters retuned.
    if (const auto text = meter.makeLabelText (integrationSetting); text != back.integrationText)
    {
        // Example: a stored 0.3 sets the knob through 6.0.
        setSteppedKnob (*back.integrationKnob, 20.0, (double) meter.getInternalParameter (integrationSetting) * 20.0);
        back.integrationText = text;
        back.repaint (BackPanel::integrationLabelArea);
        retuneBallistics();
    }

    if (const auto text = meter.makeLabelText (referenceSetting); text != back.referenceText)
    {
        setSteppedKnob (*back.referenceKnob, 24.0, (double) meter.getInternalParameter (referenceSetting) * 24.0);
        back.referenceText = text;
        back.repaint (BackPanel::referenceLabelArea);
    }

    if (const auto text = meter.makeLabelText (holdTimeSetting); text != back.holdText)
    {
        setSteppedKnob (*back.holdKnob, 20.0, meter.getInternalParameter (holdTimeSetting) * 20.0f);
        back.holdText = text;
        back.repaint (BackPanel::holdLabelArea);
    }

    // appliedMeterType starts at -1, so a type B setting retunes on the first sync and type A only
    // after a switch from B.
    const bool typeB = meter.getInternalParameter (meterTypeSetting) >= 0.5f;

    if (typeB && ! (meter.appliedMeterType > 0.5f))
    {
        meter.appliedMeterType = 1.0f;
        retuneBallistics();
    }
    else if (! typeB && meter.appliedMeterType > 0.5f)
    {
        meter.appliedMeterType = 0.0f;
        retuneBallistics();
    }

    back.typeButton->setToggleState (typeB, juce::dontSendNotification);

    // Example: 0.5 gives trunc(1.5) = 1; 0.2 gives trunc(0.9) = 0.
    back.midAttenSwitch->setValue (std::trunc (meter.getInternalParameter (midAttenuationSetting) * 2.0f + 0.5f),
                                   juce::dontSendNotification);

    front.holdSwitch->setValue (holdSwitchPositionOf (meter.getParameter (holdSetting)), juce::dontSendNotification);

    const bool midSide = showsMidSide (meter.getParameter (lrmsSetting));
    front.backlightFrame = backlightFrameOf (meter.getInternalParameter (backlightSetting));
    front.lrmsButton->setToggleState (midSide, juce::dontSendNotification);
    // Redraws only if LR/MS or the frame differs from the cached face.
    redrawFaceIfNeeded (midSide);
}

//==============================================================================
void VelkOrvidAudioProcessorEditor::timerCallback()
{
    // The GUI never waits on audio: while processing holds the lock the meters keep their values
    // for this tick.
    const juce::ScopedTryLock lock (meter.getCallbackLock());

    if (lock.isLocked())
    {
        auto& left = *frontPanel->leftMeter;
        auto& right = *frontPanel->rightMeter;

        const float fraction = elapsedFraction (clock(), meter.blockStartTime, meter.blockDuration);

        // A click on either meter restarts both holds, and before the display values are read so
        // they start from the restarted maxima.
        if (left.holdResetRequested || right.holdResetRequested)
        {
            left.holdResetRequested = false;
            right.holdResetRequested = false;
            meter.resetHolds (fraction);
        }

        const float levelLeft = meter.displayLevelLeft (fraction);
        const float levelRight = meter.displayLevelRight (fraction);
        const float holdLeft = meter.displayHoldLeft (fraction);
        const float holdRight = meter.displayHoldRight (fraction);

        // The hold mode the meters get is derived from the host Hold value, not from the
        // processor's holdMode.
        const float mode = holdPositionOf (meter.getParameter (holdSetting));

        const double overLimit = vuSettings.overCountLimit;
        // decideOverLed also sets the processor's over counter back to 0 when it fires.
        float ledLeft = decideOverLed (meter.overCountLeft, overLimit, overLedLatchedLeft, left.ledState);
        float ledRight = decideOverLed (meter.overCountRight, overLimit, overLedLatchedRight, right.ledState);

        // A click on either meter releases held LEDs on both sides.
        if (left.ledResetRequested || right.ledResetRequested)
        {
            left.ledResetRequested = false;
            right.ledResetRequested = false;
            ledLeft = releaseHeldLed (ledLeft);
            ledRight = releaseHeldLed (ledRight);
        }

        left.setMeterValues (levelLeft, holdLeft, mode, ledLeft);
        right.setMeterValues (levelRight, holdRight, mode, ledRight);
        left.repaintNeedleAreas();
        right.repaintNeedleAreas();
    }

    // Runs even when the lock was busy, so the controls still follow settings changed by other
    // means.
    syncControls (! frontPanel->controlsChanged && ! backPanel->controlsChanged);
}
} // namespace velk::orvid

/*
 * Turns the stereo PPM's panel controls into set-up values and host parameters, and on a 30 ms
 * timer moves the needles and pulls the controls back in line with the stored values. Knob actions
 * arrive as command messages that each write one set-up value. A change message writes the over,
 * hold, mid-attenuation and LR/MS controls together and then hands the panels to turnPanels. The
 * timer reads the meters only when it gets the callback lock without waiting. It syncs the
 * controls only while neither panel has unhandled changes, so a control being moved is not
 * overwritten.
 */
#include "tarnel/VelkTarnelAudioProcessorEditor.h"

#include "common/EditorPanels.h"
#include "common/OverLed.h"
#include "tarnel/TarnelSettings.h"

#include <cmath>

namespace velk::tarnel
{
namespace
{
// Single-precision factors of the control steps, widened.
constexpr double referenceStep = 0.041666001081466675;
// Knob positions run 0..20 (0..24 for reference), so a position times its step gives a set-up
// value of about 0..1: reference position 12 gives 12 × 0.041666 ≈ 0.5.
constexpr double timeStep = 0.05000000074505806;
// The over reference knob runs 0..3 and the over count knob 0..9 (syncControls multiplies by 3 and
// 9), so these steps map positions back to about 0..1 as well.
constexpr double overReferenceStep = 0.3330000042915344;
constexpr double overCountStep = 0.11100000143051147;

// Whether an " LR/MS " value shows MS.
bool showsMidSide (float lrmsParameter)
{
    // Rounds to the nearest whole number: 0.4 gives 0.9, truncated to 0, so LR; 0.5 gives 1.0, so
    // MS.
    return std::trunc (lrmsParameter + 0.5f) != 0.0f;
}

// A labelled knob is set through its fine range so that it lands on the nearest whole step
// the way the knob itself would snap.
void setSteppedKnob (juce::Slider& knob, double maximum, double fineInterval, double value)
{
    // The value snaps twice, first to the nearest fine step and then, when the range is reset, to
    // the nearest whole step: 7.3 becomes 7.25 and then 7, but 7.45 becomes 7.5 and then 8.
    knob.setRange (0.0, maximum, fineInterval);
    knob.setValue (value, juce::dontSendNotification);
    knob.setRange (0.0, maximum, 1.0);
}

// A label is repainted over the rectangle it is drawn in and the band around its knob's
// foot.
void repaintLabel (BackPanel& panel, juce::Rectangle<int> drawnArea, juce::Rectangle<int> footArea)
{
    // Both rectangles are covered by a single repaint call.
    panel.repaint (drawnArea.getUnion (footArea));
}
} // namespace

VelkTarnelAudioProcessorEditor::VelkTarnelAudioProcessorEditor (VelkTarnelAudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      meter (p),
      clock ([] { return juce::Time::getMillisecondCounter(); })
{
    // Both panels exist from here on; everything below dereferences them.
    createPanels (*this, frontPanel, backPanel, *this);

    // LED reset requests and the latches start cleared, so the first ticks neither release nor
    // keep an LED state from before.
    frontPanel->leftMeter->ledResetRequested = false;
    frontPanel->rightMeter->ledResetRequested = false;
    overLedLatchedRight = overLedLatchedLeft = false;

    // Passed as idle so the first sync runs whatever state the panels start in.
    syncControls (true);

    // Its change callback writes the controls' positions back once.
    frontPanel->sendChangeMessage();
    // Ticks start only after the panels and controls are in place, because each tick dereferences
    // both panels.
    startTimer (refreshIntervalMs);
}

VelkTarnelAudioProcessorEditor::~VelkTarnelAudioProcessorEditor()
{
    // The timer stops before the panels are released, so no tick can reach a destroyed panel.
    stopTimer();
    backPanel.reset();
    frontPanel.reset();
}

void VelkTarnelAudioProcessorEditor::paint (juce::Graphics&)
{
    // The opaque panels cover the whole editor.
}

void VelkTarnelAudioProcessorEditor::setClockForTesting (MillisecondClock newClock)
{
    // Each tick passes this clock to elapsedFraction, so replacing it moves the point within a
    // block at which the needles are interpolated.
    clock = std::move (newClock);
}

void VelkTarnelAudioProcessorEditor::sendToHost (int index, float value)
{
    // The deprecation warning is silenced for this one call only.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    meter.setParameterNotifyingHost (index, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

void VelkTarnelAudioProcessorEditor::showFace (bool midSide)
{
    auto& front = *frontPanel;
    // faceChanged must follow the swap so that the meters draw over the new background.
    front.background = midSide ? front.backgroundMs : front.backgroundLr;
    front.faceChanged();
    front.repaint();
}

//==============================================================================
void VelkTarnelAudioProcessorEditor::handleCommandMessage (int commandId)
{
    auto& back = *backPanel;

    // Command ids equal the set-up indices. Each case scales its knob's position by the step above
    // and writes one set-up value. Other ids change nothing, but the back panel is still
    // repainted.
    switch (commandId)
    {
        case referenceSetting:
            meter.setInternalParameter ((float) (back.referenceKnob->getValue() * referenceStep), referenceSetting);
            break;

        case integrationSetting:
            meter.setInternalParameter ((float) (back.integrationKnob->getValue() * timeStep), integrationSetting);
            break;

        case holdTimeSetting:
            meter.setInternalParameter ((float) (back.holdKnob->getValue() * timeStep), holdTimeSetting);
            break;

        case returnSetting:
            meter.setInternalParameter ((float) (back.returnKnob->getValue() * timeStep), returnSetting);
            break;

        default:
            break;
    }

    back.repaint();
}

void VelkTarnelAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& front = *frontPanel;
    auto& back = *backPanel;

    // While a flip or a close is pending, the controls are not written out; only the panels turn.
    if (! front.flipRequested && ! back.closeRequested)
    {
        // Over reference position 2 gives 2 × 0.333 = 0.666; over count position 9 gives 9 × 0.111
        // = 0.999.
        meter.setInternalParameter ((float) (back.overReferenceKnob->getValue() * overReferenceStep), overReferenceSetting);
        meter.setInternalParameter ((float) (back.overCountKnob->getValue() * overCountStep), overCountSetting);

        // A host parameter goes out only when the value its switch stands for differs from
        // the parameter: sending it restarts the held peaks and writes automation.
        const auto hold = (float) (front.holdSwitch->getValue() * 0.5);
        // Switch position 0, 1 or 2 (Off, Infinity, On) becomes 0, 0.5 or 1. The comparison is
        // exact, so only a changed position reaches the host.
        if (hold != meter.getParameter (holdSetting))
            sendToHost (holdSetting, hold);

        // The mid attenuation switch maps its positions the same way, but it writes to the set-up
        // record, not to the host.
        meter.setInternalParameter ((float) (back.midAttenSwitch->getValue() * 0.5), midAttenuationSetting);

        const bool midSide = front.lrmsButton->getToggleState();
        const float lrms = midSide ? 1.0f : 0.0f;
        if (lrms != meter.getParameter (lrmsSetting))
            sendToHost (lrmsSetting, lrms);

        // The face follows the button even when the parameter already matched.
        showFace (midSide);

        // The labels are read after the writes, so they show the values as stored.
        back.referenceText = meter.makeLabelText (referenceSetting);
        back.integrationText = meter.makeLabelText (integrationSetting);
        back.holdText = meter.makeLabelText (holdTimeSetting);
        back.returnText = meter.makeLabelText (returnSetting);
        back.repaint();
    }

    // Runs whether or not the controls were written above, with saveDefaultsToRegistry as the call
    // it is given.
    turnPanels (*this, front, back, [] { VelkTarnelAudioProcessor::saveDefaultsToRegistry(); });

    // Clearing both flags lets the timer's syncControls run again from the next tick.
    back.controlsChanged = false;
    front.controlsChanged = false;
}

void VelkTarnelAudioProcessorEditor::syncControls (bool controlsIdle)
{
    // Skipped while a panel has unhandled changes, so a control is not overwritten before its
    // value is written out.
    if (! controlsIdle)
        return;

    auto& front = *frontPanel;
    auto& back = *backPanel;
    const auto& settings = tarnelSettings;

    // Stored values of about 0..1 become positions: an over value of 1/3 gives count position 3,
    // and an MS value of 0.5 gives 0.5 × 2 + 0.5 = 1.5, truncated to position 1.
    back.overReferenceKnob->setValue (settings.overReferenceValue.get() * 3.0f, juce::dontSendNotification);
    back.overCountKnob->setValue (settings.overValue.get() * 9.0f, juce::dontSendNotification);
    back.midAttenSwitch->setValue (std::trunc ((float) settings.msValue.get() * 2.0f + 0.5f), juce::dontSendNotification);

    struct Labelled
    {
        int index;
        juce::Slider& knob;
        double maximum, fineInterval;
        double value;
        juce::String& text;
        juce::Rectangle<int> drawnArea, footArea;
    };

    const Labelled labelled[] = {
        { referenceSetting, *back.referenceKnob, 24.0, 0.1, (float) settings.referenceValue.get() * 24.0f,
          back.referenceText, BackPanel::referenceLabelArea, { 24, 67, 44, 20 } },
        { integrationSetting, *back.integrationKnob, 20.0, 0.25, (float) settings.integrationValue.get() * 20.0f,
          back.integrationText, BackPanel::integrationLabelArea, { 137, 70, 40, 20 } },
        { holdTimeSetting, *back.holdKnob, 20.0, 0.25, (float) settings.holdTimeValue.get() * 20.0f,
          back.holdText, BackPanel::holdLabelArea, { 84, 145, 35, 20 } },
        { returnSetting, *back.returnKnob, 20.0, 0.25, (float) settings.returnValue.get() * 20.0f,
          back.returnText, BackPanel::returnLabelArea, { 196, 145, 35, 20 } },
    };

    // A labelled knob is moved only when its label text changes, so a knob whose value still shows
    // the same text keeps its position and is not snapped.
    for (const auto& l : labelled)
    {
        const auto text = meter.makeLabelText (l.index);

        if (text == l.text)
            continue;

        setSteppedKnob (l.knob, l.maximum, l.fineInterval, l.value);
        l.text = text;
        repaintLabel (back, l.drawnArea, l.footArea);
    }

    // Parameter 0, 0.5 or 1 becomes switch position 0, 1 or 2.
    front.holdSwitch->setValue ((double) meter.getParameter (holdSetting) * 2.0, juce::dontSendNotification);

    const bool midSide = showsMidSide (meter.getParameter (lrmsSetting));

    // The button and face change only on a mismatch, so an unchanged mode costs no repaint.
    if (front.lrmsButton->getToggleState() != midSide)
    {
        front.lrmsButton->setToggleState (midSide, juce::dontSendNotification);
        showFace (midSide);
    }
}

//==============================================================================
void VelkTarnelAudioProcessorEditor::timerCallback()
{
    // A try-lock never blocks: when the audio thread holds the callback lock, the meters skip this
    // tick.
    const juce::ScopedTryLock lock (meter.getCallbackLock());

    if (lock.isLocked())
    {
        auto& left = *frontPanel->leftMeter;
        auto& right = *frontPanel->rightMeter;

        // The part of the current block that has elapsed by the clock, used to interpolate the
        // shown values within the block.
        const float fraction = elapsedFraction (clock(), meter.blockStartTime, meter.blockDuration);

        // A hold-reset request from either meter restarts the holds of both channels, and both
        // flags are cleared.
        if (left.holdResetRequested || right.holdResetRequested)
        {
            left.holdResetRequested = false;
            right.holdResetRequested = false;
            meter.resetHolds();
        }

        const float levelLeft = meter.displayLevelLeft (fraction);
        const float levelRight = meter.displayLevelRight (fraction);
        const float holdLeft = meter.displayHoldLeft (fraction);
        const float holdRight = meter.displayHoldRight (fraction);

        const double overLimit = tarnelSettings.overCountLimit;
        float ledLeft = decideOverLed (meter.overCountLeft, overLimit, overLedLatchedLeft, (float) left.ledState);
        float ledRight = decideOverLed (meter.overCountRight, overLimit, overLedLatchedRight, (float) right.ledState);

        // A reset request from either meter releases both LEDs, applied to the values just
        // decided.
        if (left.ledResetRequested || right.ledResetRequested)
        {
            left.ledResetRequested = false;
            right.ledResetRequested = false;
            ledLeft = releaseHeldLed (ledLeft);
            ledRight = releaseHeldLed (ledRight);
        }

        // Hold mode 0 (Off) hides both hold needles; Infinity and On show them.
        const bool holdShown = meter.getHoldMode() != 0.0f;
        left.showHoldNeedle = holdShown;
        right.showHoldNeedle = holdShown;

        left.setMeterValues (levelLeft, ledLeft, holdLeft);
        right.setMeterValues (levelRight, ledRight, holdRight);
        // Both meters get their values before either one repaints.
        right.repaintNeedleAreas();
        left.repaintNeedleAreas();
    }

    // Runs even on ticks that did not get the lock; the controls count as idle only when neither
    // panel has changes pending.
    syncControls (! frontPanel->controlsChanged && ! backPanel->controlsChanged);
}
} // namespace velk::tarnel

/*
 * Links the front panel's hold switch to the processor's hold parameter and draws the needle from
 * the processor's display values. changeListenerCallback reacts to panel changes: it sends the
 * hold only when the switch has really moved, then turnPanels flips the panels and reloads the
 * set-up through meter.reloadSettings. refreshMeter works out how far the last block has elapsed,
 * serves hold and LED reset requests, asks the processor for level and hold, decides the over LED
 * and hands everything to the needle component.
 */
#include "tarnelm/VelkTarnelMAudioProcessorEditor.h"

#include "common/InfiniteHold.h"
#include "common/OverLed.h"

namespace velk::tarnelm
{
VelkTarnelMAudioProcessorEditor::VelkTarnelMAudioProcessorEditor (VelkTarnelMAudioProcessor& p)
    : MonoEditorBase (p)
{
    // No LED reset is pending and no over LED is latched before open starts showing the meter.
    frontPanel->meter->ledResetRequested = false;
    overLedLatched = false;

    open();
}

VelkTarnelMAudioProcessorEditor::~VelkTarnelMAudioProcessorEditor()
{
    // The timer stops before the panels go, so no refreshMeter call reaches a released panel.
    stopTimer();
    backPanel.reset();
    frontPanel.reset();
}

//==============================================================================
void VelkTarnelMAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& front = *frontPanel;
    auto& back = *backPanel;

    // While a flip or close is pending, the switch is not read.
    if (! front.flipRequested && ! back.closeRequested)
    {
        // The parameter goes out only when the switch really moved: sending it records
        // automation and, away from Infinity, restarts the held peak.
        const double position = front.holdSwitch->getValue();

        // position*0.5 maps switch positions 0, 1, 2 to 0, 0.5, 1, which setHoldParameter turns
        // back into modes 0, 1, 2 (for example 0.5*2+0.5=1.5, truncated to 1).
        if (position != (double) holdPositionOf (meter.getParameter (0)))
            sendHoldToHost ((float) position * 0.5f);
    }

    turnPanels (*this, front, back, [this] { meter.reloadSettings(); });

    front.controlsChanged = false;
}

void VelkTarnelMAudioProcessorEditor::syncControls (bool go)
{
    if (go)
        frontPanel->holdSwitch->setValue (holdPositionOf (meter.getParameter (0)), juce::dontSendNotification);
}

//==============================================================================
void VelkTarnelMAudioProcessorEditor::refreshMeter()
{
    auto& needle = *frontPanel->meter;
    const float fraction = elapsedFraction (clock(), meter.blockStartTime, meter.blockDuration);

    // The restart runs before the display values are read, so this tick already shows the
    // restarted hold.
    if (needle.holdResetRequested)
    {
        needle.holdResetRequested = false;
        meter.resetHolds();
    }

    const float level = meter.displayLevel (fraction);
    const float hold = meter.displayHold (fraction);

    // The over count is compared with the shared record's limit, so every instance uses the same
    // limit.
    float led = decideOverLed (meter.overCount, monoPpmSettings.overCountLimit, overLedLatched, (float) needle.ledState);

    if (needle.ledResetRequested)
    {
        needle.ledResetRequested = false;
        // Applied after the decision, so a pending reset overrides the LED state for this tick.
        led = releaseHeldLed (led);
    }

    // Mode 0 is Off, so the hold needle shows only in Infinity and On.
    needle.showHoldNeedle = meter.getHoldMode() != 0.0f;
    needle.setMeterValues (level, led, hold);
    needle.repaintNeedleAreas();
}
} // namespace velk::tarnelm

/*
 * The mono VU meter's editor. It sends hold-switch moves to the processor as the Hold parameter
 * and keeps the switch and the backlight frame matched to the processor. refreshMeter works out
 * how far the current block has run and passes interpolated level, hold and over-LED values to the
 * needle. Hold and LED reset requests from the needle are carried out there before the values are
 * read.
 */
#include "orvidm/VelkOrvidMAudioProcessorEditor.h"

#include "common/OverLed.h"

#include <cmath>

namespace velk::orvidm
{
VelkOrvidMAudioProcessorEditor::VelkOrvidMAudioProcessorEditor (VelkOrvidMAudioProcessor& p)
    : MonoEditorBase (p)
{
    // Starts the needle at zero with the LED off until the first refresh.
    frontPanel->meter->setMeterValues (0.0f, 0.0f, 0.0f, 0.0f);

    // The first change callback draws the backlight frame.
    open();
    frontPanel->repaint();
}

VelkOrvidMAudioProcessorEditor::~VelkOrvidMAudioProcessorEditor()
{
    // The timer is stopped before the panels are destroyed, so no tick reaches a deleted panel.
    stopTimer();
    frontPanel.reset();
    backPanel.reset();
}

int VelkOrvidMAudioProcessorEditor::storedBacklightFrame() const
{
    // The stored backlight value, 0..1, becomes frame 0..4: 0.6 gives 2.4 + 0.5 = 2.9, truncated
    // to frame 2.
    return (int) std::trunc ((double) meter.getInternalParameter (readBackIndexOf (backlightSetting)) * 4.0 + 0.5);
}

void VelkOrvidMAudioProcessorEditor::drawBacklightFrame (int frame)
{
    auto& front = *frontPanel;
    front.setBacklightFrame (frame);

    // The frame is cut from the strip at frame × backlightFrameHeight and copied into the meter
    // window of the cached background, when that image exists.
    if (front.background.isValid())
    {
        juce::Graphics g (front.background);
        const auto window = FrontPanel::meterWindow;
        g.drawImage (front.backlightStrip, window.getX(), window.getY(), window.getWidth(), window.getHeight(),
                     0, frame * FrontPanel::backlightFrameHeight, window.getWidth(), window.getHeight(), false);
    }

    front.faceChanged();
    front.repaint();
}

//==============================================================================
void VelkOrvidMAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& front = *frontPanel;
    auto& back = *backPanel;

    if (! front.flipRequested && ! back.closeRequested)
    {
        // The parameter goes out only when the switch really moved: sending it records
        // automation and, away from Infinity, restarts the Infinity hold.
        const double position = front.holdSwitch->getValue();

        // The switch position and the parameter's quantised position are compared, so a redraw
        // with no real move sends nothing.
        if (position != (double) monoHoldPositionOf (meter.getParameter (0)))
            sendHoldToHost ((float) position * 0.5f);

        drawBacklightFrame (storedBacklightFrame());
    }

    // Reloading the settings is passed along as the step to run while the panels turn.
    turnPanels (*this, front, back, [this] { meter.reloadSettings(); });

    front.controlsChanged = false;
}

void VelkOrvidMAudioProcessorEditor::syncControls (bool go)
{
    if (! go)
        return;

    auto& front = *frontPanel;
    front.holdSwitch->setValue (monoHoldPositionOf (meter.getParameter (0)), juce::dontSendNotification);

    // The background is redrawn only when the stored frame differs from the one shown.
    if (const int frame = storedBacklightFrame(); frame != front.backlightFrame)
        drawBacklightFrame (frame);
}

//==============================================================================
void VelkOrvidMAudioProcessorEditor::refreshMeter()
{
    auto& needle = *frontPanel->meter;
    // fraction is how much of the last block's duration has passed by this tick, used to
    // interpolate every shown value.
    const float fraction = elapsedFraction (clock(), meter.blockStartTime, meter.blockDuration);

    if (needle.holdResetRequested)
    {
        needle.holdResetRequested = false;
        // Resetting before displayHold lets this tick already show the restarted hold.
        meter.resetHolds (fraction);
    }

    const float level = meter.displayLevel (fraction);
    const float hold = meter.displayHold (fraction);
    const float holdParameter = meter.getParameter (0);

    // The over LED is decided from the detector's run of consecutive overs and the configured
    // limit.
    float led = decideOverLed (meter.meter.overCount, monoVuSettings.overCountLimit, overLedLatched,
                               needle.ledState);

    if (needle.ledResetRequested)
    {
        needle.ledResetRequested = false;
        // A requested LED reset is applied after the decision, so it takes effect on this tick.
        led = releaseHeldLed (led);
    }

    // The raw Hold value goes to the needle, which quantises it to decide whether to show the hold
    // needle.
    needle.setMeterValues (level, hold, holdParameter, led);
    needle.repaintNeedleAreas();
}
} // namespace velk::orvidm

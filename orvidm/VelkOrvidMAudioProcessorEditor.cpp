#include "orvidm/VelkOrvidMAudioProcessorEditor.h"

#include "common/EditorPanels.h"
#include "common/OverLed.h"

#include <cmath>

namespace velk::orvidm
{
bool VelkOrvidMAudioProcessorEditor::reloadTurnTaken = false;

VelkOrvidMAudioProcessorEditor::VelkOrvidMAudioProcessorEditor (VelkOrvidMAudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      meter (p),
      clock ([] { return juce::Time::getMillisecondCounter(); })
{
    setSize (FrontPanel::panelWidth, FrontPanel::panelHeight);

    backPanel = std::make_unique<BackPanel>();
    frontPanel = std::make_unique<FrontPanel>();
    installPanels (*this, *frontPanel, *backPanel, *this);

    frontPanel->meter->setMeterValues (0.0f, 0.0f, 0.0f, 0.0f);

    meter.reloadSettings();
    reloadTurn.takeIfFree();
    syncControls (true);

    // The first change callback draws the backlight frame.
    frontPanel->sendChangeMessage();
    frontPanel->repaint();
    startTimer (refreshIntervalMs);
}

VelkOrvidMAudioProcessorEditor::~VelkOrvidMAudioProcessorEditor()
{
    stopTimer();
    frontPanel.reset();
    backPanel.reset();
}

void VelkOrvidMAudioProcessorEditor::paint (juce::Graphics&)
{
    // The opaque panels cover the whole editor.
}

void VelkOrvidMAudioProcessorEditor::handleCommandMessage (int)
{
    // Nothing posts commands to this editor.
}

void VelkOrvidMAudioProcessorEditor::setClockForTesting (MillisecondClock newClock)
{
    clock = std::move (newClock);
}

void VelkOrvidMAudioProcessorEditor::sendHoldToHost (float value)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    meter.setParameterNotifyingHost (0, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

int VelkOrvidMAudioProcessorEditor::storedBacklightFrame() const
{
    return (int) std::trunc ((double) meter.getInternalParameter (readBackIndexOf (backlightSetting)) * 4.0 + 0.5);
}

void VelkOrvidMAudioProcessorEditor::drawBacklightFrame (int frame)
{
    auto& front = *frontPanel;
    front.setBacklightFrame (frame);

    if (front.background.isValid())
    {
        juce::Graphics g (front.background);
        const auto window = FrontPanel::meterWindow;
        g.drawImage (front.backlightStrip, window.getX(), window.getY(), window.getWidth(), window.getHeight(),
                     0, frame * FrontPanel::backlightFrameHeight, window.getWidth(), window.getHeight(), false);
    }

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

        if (position != (double) monoHoldPositionOf (meter.getParameter (0)))
            sendHoldToHost ((float) position * 0.5f);

        drawBacklightFrame (storedBacklightFrame());
    }

    turnPanels (*this, front, back, [this] { meter.reloadSettings(); });

    front.controlsChanged = false;
}

void VelkOrvidMAudioProcessorEditor::syncControls (bool go)
{
    if (! go)
        return;

    auto& front = *frontPanel;
    front.holdSwitch->setValue (monoHoldPositionOf (meter.getParameter (0)), juce::dontSendNotification);

    if (const int frame = storedBacklightFrame(); frame != front.backlightFrame)
        drawBacklightFrame (frame);
}

//==============================================================================
void VelkOrvidMAudioProcessorEditor::tickSettingsReload()
{
    if (reloadTurn.tick())
        meter.reloadSettings();
}

void VelkOrvidMAudioProcessorEditor::timerCallback()
{
    {
        const juce::ScopedTryLock lock (meter.getCallbackLock());

        if (lock.isLocked())
        {
            auto& needle = *frontPanel->meter;
            const float fraction = elapsedFraction (clock(), meter.blockStartTime, meter.blockDuration);

            if (needle.holdResetRequested)
            {
                needle.holdResetRequested = false;
                meter.resetHolds (fraction);
            }

            const float level = meter.displayLevel (fraction);
            const float hold = meter.displayHold (fraction);
            const float holdParameter = meter.getParameter (0);

            float led = decideOverLed (meter.meter.overCount, monoVuSettings.overCountLimit, overLedLatched,
                                       needle.ledState);

            if (needle.ledResetRequested)
            {
                needle.ledResetRequested = false;
                led = releaseHeldLed (led);
            }

            needle.setMeterValues (level, hold, holdParameter, led);
            needle.repaintNeedleAreas();
        }

        // A change the change callback has not handled yet is not overwritten.
        syncControls (! frontPanel->controlsChanged);
    }

    // Outside the try-lock: a due reload reads the store before it waits for the lock.
    tickSettingsReload();
}
} // namespace velk::orvidm

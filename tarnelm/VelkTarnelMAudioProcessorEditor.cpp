#include "tarnelm/VelkTarnelMAudioProcessorEditor.h"

#include "common/EditorPanels.h"
#include "common/InfiniteHold.h"
#include "common/OverLed.h"

namespace velk::tarnelm
{
bool VelkTarnelMAudioProcessorEditor::reloadTurnTaken = false;

VelkTarnelMAudioProcessorEditor::VelkTarnelMAudioProcessorEditor (VelkTarnelMAudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      meter (p),
      clock ([] { return juce::Time::getMillisecondCounter(); })
{
    setSize (FrontPanel::panelWidth, FrontPanel::panelHeight);

    backPanel = std::make_unique<BackPanel>();
    frontPanel = std::make_unique<FrontPanel>();
    installPanels (*this, *frontPanel, *backPanel, *this);

    frontPanel->meter->ledResetRequested = false;
    overLedLatched = false;

    meter.reloadSettings();
    reloadTurn.takeIfFree();
    syncControls (true);

    frontPanel->sendChangeMessage();
    startTimer (refreshIntervalMs);
}

VelkTarnelMAudioProcessorEditor::~VelkTarnelMAudioProcessorEditor()
{
    stopTimer();
    backPanel.reset();
    frontPanel.reset();
}

void VelkTarnelMAudioProcessorEditor::paint (juce::Graphics&)
{
    // The opaque panels cover the whole editor.
}

void VelkTarnelMAudioProcessorEditor::handleCommandMessage (int)
{
    // Nothing posts commands to this editor.
}

void VelkTarnelMAudioProcessorEditor::setClockForTesting (MillisecondClock newClock)
{
    clock = std::move (newClock);
}

void VelkTarnelMAudioProcessorEditor::sendHoldToHost (float value)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    meter.setParameterNotifyingHost (0, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

//==============================================================================
void VelkTarnelMAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& front = *frontPanel;
    auto& back = *backPanel;

    if (! front.flipRequested && ! back.closeRequested)
    {
        // The parameter goes out only when the switch really moved: sending it records
        // automation and, away from Infinity, restarts the held peak.
        const double position = front.holdSwitch->getValue();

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
void VelkTarnelMAudioProcessorEditor::tickSettingsReload()
{
    if (reloadTurn.tick())
        meter.reloadSettings();
}

void VelkTarnelMAudioProcessorEditor::refreshMeter()
{
    auto& needle = *frontPanel->meter;
    const float fraction = elapsedFraction (clock(), meter.blockStartTime, meter.blockDuration);

    if (needle.holdResetRequested)
    {
        needle.holdResetRequested = false;
        meter.resetHolds();
    }

    const float level = meter.displayLevel (fraction);
    const float hold = meter.displayHold (fraction);

    float led = decideOverLed (meter.overCount, monoPpmSettings.overCountLimit, overLedLatched, (float) needle.ledState);

    if (needle.ledResetRequested)
    {
        needle.ledResetRequested = false;
        led = releaseHeldLed (led);
    }

    needle.showHoldNeedle = meter.getHoldMode() != 0.0f;
    needle.setMeterValues (level, led, hold);
    needle.repaintNeedleAreas();
}

void VelkTarnelMAudioProcessorEditor::timerCallback()
{
    {
        const juce::ScopedTryLock lock (meter.getCallbackLock());

        if (lock.isLocked())
            refreshMeter();

        // A change the change callback has not handled yet is not overwritten.
        syncControls (! frontPanel->controlsChanged);
    }

    // Outside the try-lock: a due reload reads the store without holding up the audio thread.
    tickSettingsReload();
}
} // namespace velk::tarnelm

#pragma once

#include "common/PanelHandlers.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velk::tarnelm
{
/** The back of the mono PPM editor: artwork and the version text, no controls (the set-up
    values come from the stereo PPM's stored defaults). A press anywhere raises
    closeRequested and sends a change message. */
class BackPanel : public BackPanelHandlers<BackPanel>
{
public:
    BackPanel();
    ~BackPanel() override;

    static constexpr int panelWidth = 274;
    static constexpr int panelHeight = 167;
    static const juce::Rectangle<int> versionArea;

    bool closeRequested = false;
    juce::Image background;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPanel)
};
} // namespace velk::tarnelm

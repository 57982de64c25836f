#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velk
{
/** Puts an editor's two opaque panels at its top-left corner, the front one over the hidden
    back one, both reporting their changes to listener. */
template <typename Front, typename Back>
void installPanels (juce::Component& editor, Front& front, Back& back, juce::ChangeListener& listener)
{
    editor.addAndMakeVisible (back);
    back.setOpaque (true);
    back.setBounds (0, 0, back.getWidth(), back.getHeight());
    back.setVisible (false);
    back.addChangeListener (&listener);

    editor.addAndMakeVisible (front);
    front.setOpaque (true);
    front.setBounds (0, 0, front.getWidth(), front.getHeight());
    front.addChangeListener (&listener);
}

/** Sizes an editor to its front panel and creates both panels, the back one first, each
    installed as installPanels does. */
template <typename Front, typename Back>
void createPanels (juce::Component& editor, std::unique_ptr<Front>& front, std::unique_ptr<Back>& back,
                   juce::ChangeListener& listener)
{
    editor.setSize (Front::panelWidth, Front::panelHeight);

    back = std::make_unique<Back>();
    front = std::make_unique<Front>();
    installPanels (editor, *front, *back, listener);
}

/** Turns the panels as they asked: the front panel's flip request shows the back one; the
    back panel's close request runs closing() first, then shows the front one. */
template <typename Front, typename Back, typename Closing>
void turnPanels (juce::Component& editor, Front& front, Back& back, Closing&& closing)
{
    if (front.flipRequested)
    {
        front.flipRequested = false;
        front.toBack();
        back.toFront (true);
        front.setVisible (false);
        back.setVisible (true);
        editor.repaint();
    }

    if (back.closeRequested)
    {
        closing();
        back.closeRequested = false;
        front.setVisible (true);
        front.repaint();
        back.setVisible (false);
        front.toFront (true);
        back.toBack();
        editor.repaint();
    }
}
} // namespace velk

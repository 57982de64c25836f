#pragma once

#include "common/ArtworkGeometry.h"
#include "common/HoldSwitch.h"
#include "platform/DocumentOpener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <type_traits>

namespace velk
{
/** Where a rectangle of the artwork's geometry sits on a panel. */
inline juce::Rectangle<int> toRectangle (geometry::IntRect r)
{
    return { r.x, r.y, r.width, r.height };
}

/** An embedded PNG decoded into an image of its own; null when it does not decode. */
inline juce::Image decodeImage (const void* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

/** Draws a panel's background over the whole panel, the whole image as source. */
inline void paintPanelBackground (juce::Component& panel, juce::Graphics& g, const juce::Image& background)
{
    g.drawImage (background, 0, 0, panel.getWidth(), panel.getHeight(),
                 0, 0, background.getWidth(), background.getHeight(), false);
}

/** The handlers every front panel shares. Panel is the product's panel itself; the two
    listener bases come in the order the panel lists them. The panel gives flipZone,
    background, helpButton, manualPath, flipRequested and controlsChanged.

    A press in the flip zone raises flipRequested, any click or move of a control raises
    controlsChanged, each with a change message; the help button then also opens the manual.
    The panel paints its background, the children paint themselves. */
template <typename Panel, typename FirstListener, typename SecondListener>
class FrontPanelHandlers : public juce::Component,
                           public juce::ChangeBroadcaster,
                           public FirstListener,
                           public SecondListener
{
public:
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! Panel::flipZone.contains (e.getPosition()))
            return;

        panel().flipRequested = true;
        sendChangeMessage();
    }

    void paint (juce::Graphics& g) override
    {
        paintPanelBackground (*this, g, panel().background);
    }

    void buttonClicked (juce::Button* button) override
    {
        panel().controlsChanged = true;
        sendChangeMessage();

        if (button == panel().helpButton.get())
            platform::openDocument (panel().manualPath);
    }

    void sliderValueChanged (juce::Slider*) override
    {
        panel().controlsChanged = true;
        sendChangeMessage();
    }

protected:
    /** The Off / Infinity / On switch at bounds (see configureHoldSwitch), the panel listening. */
    std::unique_ptr<juce::Slider> createHoldSwitch (SliderHoldLook& look, juce::Rectangle<int> bounds)
    {
        auto holdSwitch = std::make_unique<juce::Slider>();
        configureHoldSwitch (*holdSwitch, look);
        addAndMakeVisible (*holdSwitch);
        holdSwitch->setBounds (bounds);
        holdSwitch->addListener (this);
        return holdSwitch;
    }

    /** A toggle button without text at bounds (the help button, the LR/MS switch), drawn by
        look, the panel listening. It may reach beyond the panel's edge; only its visible part
        can be clicked. */
    std::unique_ptr<juce::ToggleButton> createToggleButton (juce::LookAndFeel& look, juce::Rectangle<int> bounds)
    {
        auto button = std::make_unique<juce::ToggleButton>();
        button->setLookAndFeel (&look);
        addAndMakeVisible (*button);
        button->setBounds (bounds);
        button->addListener (this);
        return button;
    }

private:
    Panel& panel() { return static_cast<Panel&> (*this); }
};

/** Whether a back panel has controls: it says which command each knob posts. */
template <typename Panel, typename = void>
constexpr bool hasControls = false;

template <typename Panel>
constexpr bool hasControls<Panel, std::void_t<decltype (&Panel::commandFor)>> = true;

/** The handlers every back panel shares, over juce::Component, juce::Slider::Listener,
    juce::ChangeBroadcaster and then the panel's further listener bases. The panel gives
    background, closeRequested and versionArea, where the version text goes.

    A press anywhere on the panel itself raises closeRequested with a change message. A panel
    with controls also gives controlsChanged, drawLabels (g), which draws its value labels
    with drawText, and commandFor (slider), the setting index that a knob posts to the editor
    or -1: a moved knob posts its command first, then raises controlsChanged with a change
    message. The mono panels have no controls; their listener callbacks do nothing. */
template <typename Panel, typename... FurtherListeners>
class BackPanelHandlers : public juce::Component,
                          public juce::Slider::Listener,
                          public juce::ChangeBroadcaster,
                          public FurtherListeners...
{
public:
    static constexpr float textHeight = 10.0f;
    static const inline juce::Colour textColour = juce::Colour (178, 177, 177).withBrightness (0.8f);
    static const inline juce::String versionText { "v.2.0.2" };

    void mouseDown (const juce::MouseEvent&) override
    {
        panel().closeRequested = true;
        sendChangeMessage();
    }

    void paint (juce::Graphics& g) override
    {
        paintPanelBackground (*this, g, panel().background);

        g.setColour (textColour);
        g.setFont (textHeight);
        drawText (g, versionText, Panel::versionArea);

        if constexpr (hasControls<Panel>)
            panel().drawLabels (g);
    }

    void sliderValueChanged (juce::Slider* slider) override
    {
        if constexpr (hasControls<Panel>)
        {
            if (auto* parent = getParentComponent())
                if (const auto command = panel().commandFor (slider); command >= 0)
                    parent->postCommandMessage (command);

            reportControlChange();
        }
        else
        {
            juce::ignoreUnused (slider);
        }
    }

protected:
    /** One line of text, bottom-centred in its area, squeezed to 0.7 of its width at most. */
    static void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.drawFittedText (text, area, juce::Justification::centredBottom, 1, 0.7f);
    }

    /** Sets up one of the panel's knobs or switches and listens to it: style, bounds, no text
        box, range 0..maximum in whole steps, look, double-click value. */
    void configureKnob (juce::Slider& knob, juce::Slider::SliderStyle style, juce::Rectangle<int> bounds,
                        double maximum, juce::LookAndFeel& look, double doubleClickValue)
    {
        knob.setSliderStyle (style);
        knob.setBounds (bounds);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setRange (0.0, maximum, 1.0);
        knob.setLookAndFeel (&look);
        knob.setDoubleClickReturnValue (true, doubleClickValue);
        addAndMakeVisible (knob);
        knob.addListener (this);
    }

    /** A control moved: raise controlsChanged and send a change message. */
    void reportControlChange()
    {
        panel().controlsChanged = true;
        sendChangeMessage();
    }

private:
    Panel& panel() { return static_cast<Panel&> (*this); }
};
} // namespace velk

#pragma once

#include "platform/DocumentOpener.h"
#include "platform/StoredDefaults.h"
#include "tests/orvid_editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace velk::test
{
/** The stored value that holds the manual's path. */
inline const char* const manualPathValue = "HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKBUNDLE\\manualpath";

/** Counts change messages. */
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A child a panel creates, where it sits. */
struct ChildPlace
{
    juce::Component* component;
    juce::Rectangle<int> bounds;
};

/** The panel's children are these, in the order they were added, each in its place. */
inline void expectChildren (juce::Component& panel, std::initializer_list<ChildPlace> children)
{
    ASSERT_EQ (panel.getNumChildComponents(), (int) children.size());

    int i = 0;
    for (const auto& child : children)
    {
        EXPECT_EQ (panel.getChildComponent (i), child.component) << "child " << i;
        EXPECT_EQ (child.component->getBounds(), child.bounds) << "child " << i;
        ++i;
    }
}

/** An area of a panel, named for the messages. */
struct NamedArea
{
    const char* what;
    juce::Rectangle<int> area;
};

/** Two renders of a panel differ in more than 10 pixels in each area, and nowhere else. */
inline void expectDifferencesOnlyIn (const juce::Image& before, const juce::Image& after, const std::vector<NamedArea>& areas)
{
    int inside = 0;
    for (const auto& a : areas)
    {
        const int changed = countDifferences (before, after, a.area);
        EXPECT_GT (changed, 10) << a.what;
        inside += changed;
    }
    EXPECT_EQ (countDifferences (before, after, before.getBounds()), inside);
}

/** A panel alone in a window, with a change counter in the editor's place and the document
    opener replaced by a list of what it was asked to open. StoreFixture gives the test its
    own stored defaults. */
template <typename StoreFixture, typename Panel>
class PanelWindowFixture : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        platform::setDocumentLauncherForTesting ([this] (const juce::String& path)
        {
            // The opener hands on a private copy of the checked document under its own name:
            // what was opened is told by that name and the bytes the copy holds.
            const juce::File file (path);
            opened.push_back (file.getFileName() + ": " + file.loadFileAsString());
            return true;
        });
    }

    void TearDown() override
    {
        events.reset();
        panel.reset();
        deliverPendingMessages();
        platform::setDocumentLauncherForTesting ({});
        StoreFixture::TearDown();
    }

    void openPanel()
    {
        panel = std::make_unique<Panel>();
        panel->addChangeListener (&changes);
        events = std::make_unique<DesktopEvents> (*panel);
        ASSERT_TRUE (events->hasPeer()) << "needs an X display (run under xvfb-run)";
    }

    struct FlipCase
    {
        juce::Point<int> at;
        bool flips;
        bool control = false; // a control takes the click and reports it
    };

    /** Clicks each point on the open front panel: one in the flip zone raises flipRequested,
        one on a control raises controlsChanged, each with one change message; any other
        click reports nothing. */
    void expectFlipsOnlyInTheZone (std::initializer_list<FlipCase> cases)
    {
        for (const auto& c : cases)
        {
            panel->flipRequested = false;
            panel->controlsChanged = false;
            changes.count = 0;
            events->click (c.at);

            EXPECT_EQ (panel->flipRequested, c.flips) << c.at.toString();
            EXPECT_EQ (changes.count, c.flips || c.control ? 1 : 0) << c.at.toString();
            EXPECT_EQ (panel->controlsChanged, c.control) << c.at.toString();
        }
    }

    /** For each kind of stored manual path a fresh front panel, and a click on its help button
        at helpPoint: every click counts as a control change with one change message; only the
        full path of an existing file is opened. */
    void expectHelpButtonOpensTheStoredManual (juce::Point<int> helpPoint)
    {
        const auto& home = this->folder;
        const auto manual = home.getChildFile ("manual.pdf");
        ASSERT_TRUE (manual.replaceWithText ("manual"));

        struct Case
        {
            const char* what;
            bool stored;
            juce::String path;
            std::vector<juce::String> expected;
        };
        const Case cases[] = {
            { "no stored path", false, {}, {} },
            { "empty path", true, "", {} },
            { "a relative path", true, "manual.pdf", {} },
            { "a missing file", true, home.getChildFile ("gone.pdf").getFullPathName(), {} },
            { "the manual", true, manual.getFullPathName(), { manual.getFileName() + ": " + manual.loadFileAsString() } },
        };

        for (const auto& c : cases)
        {
            if (c.stored)
                platform::writeStoredValue (manualPathValue, c.path);

            openPanel();
            opened.clear();
            events->click (helpPoint);

            EXPECT_TRUE (panel->controlsChanged) << c.what;
            EXPECT_EQ (changes.count, 1) << c.what;
            EXPECT_EQ (opened, c.expected) << c.what;

            events.reset();
            panel.reset();
            changes.count = 0;
        }
    }

    /** A manual stored after the front panel was built is not opened by its help button. */
    void expectManualPathReadWhenBuilt (juce::Point<int> helpPoint)
    {
        const auto manual = this->folder.getChildFile ("manual.pdf");
        ASSERT_TRUE (manual.replaceWithText ("manual"));
        openPanel();

        platform::writeStoredValue (manualPathValue, manual.getFullPathName());
        events->click (helpPoint);
        EXPECT_TRUE (opened.empty());
    }

    /** Two clicks at at on a stereo front panel's LR/MS switch toggle it on and off, each
        reported as a control change; the face stays the LR one for the editor to change. */
    void expectLrmsSwitchLeavesTheFaceToTheEditor (juce::Point<int> at)
    {
        events->click (at);
        EXPECT_TRUE (panel->lrmsButton->getToggleState());
        EXPECT_TRUE (panel->controlsChanged);
        EXPECT_EQ (changes.count, 1);
        EXPECT_FALSE (panel->flipRequested);
        EXPECT_EQ (panel->background.getPixelData(), panel->backgroundLr.getPixelData());

        events->click (at);
        EXPECT_FALSE (panel->lrmsButton->getToggleState());
        EXPECT_EQ (changes.count, 2);
    }

    /** A double-click on the front panel's hold switch at its own position, from Infinity
        and from On, turns it Off and reports one change. */
    void expectDoubleClickTurnsTheHoldSwitchOff()
    {
        auto& hold = *panel->holdSwitch;

        for (const double start : { 1.0, 2.0 })
        {
            hold.setValue (start, juce::dontSendNotification);
            panel->controlsChanged = false;
            changes.count = 0;

            // At the switch's own position, so the first press leaves it where it is.
            const auto at = hold.getBounds().getPosition()
                            + juce::Point<int> ((int) hold.getPositionOfValue (start), hold.getHeight() / 2);
            events->doubleClick (at);

            EXPECT_EQ (hold.getValue(), 0.0) << start;
            EXPECT_TRUE (panel->controlsChanged) << start;
            EXPECT_EQ (changes.count, 1) << start;
        }
    }

    /** A click on the open front panel's hold switch at its position for On moves it there and
        reports one control change, without a flip; a double-click there turns it Off. */
    void expectHoldSwitchClickReports()
    {
        auto& hold = *panel->holdSwitch;
        const auto at = hold.getBounds().getPosition()
                        + juce::Point<int> ((int) hold.getPositionOfValue (2.0), hold.getHeight() / 2);

        events->click (at);
        EXPECT_EQ (hold.getValue(), 2.0);
        EXPECT_TRUE (panel->controlsChanged);
        EXPECT_EQ (changes.count, 1);
        EXPECT_FALSE (panel->flipRequested);

        events->doubleClick (at);
        EXPECT_EQ (hold.getValue(), 0.0);
    }

    /** Clicks each point on the open mono back panel: every click raises closeRequested with
        one change message. */
    void expectEveryClickAsksToClose (std::initializer_list<juce::Point<int>> points)
    {
        for (const auto at : points)
        {
            panel->closeRequested = false;
            changes.count = 0;
            events->click (at);
            EXPECT_TRUE (panel->closeRequested) << at.toString();
            EXPECT_EQ (changes.count, 1) << at.toString();
        }
    }

    /** The open panel painted with every child hidden: the number of pixels in which it
        differs from artwork. */
    int differencesFromArtworkAlone (const juce::Image& artwork)
    {
        for (int i = 0; i < panel->getNumChildComponents(); ++i)
            panel->getChildComponent (i)->setVisible (false);

        juce::Image rendered (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        {
            juce::Graphics g (rendered);
            panel->paintEntireComponent (g, true);
        }

        return countDifferences (rendered, artwork, rendered.getBounds());
    }

    std::unique_ptr<Panel> panel;
    std::unique_ptr<DesktopEvents> events;
    ChangeCounter changes;
    std::vector<juce::String> opened;
};

using Log = std::vector<std::string>;

/** Stands in for the editor: a panel's parent, logging its commands and change messages. */
struct PanelParent : juce::Component, juce::ChangeListener
{
    template <typename Panel>
    explicit PanelParent (Panel& panel)
    {
        setSize (panel.getWidth(), panel.getHeight());
        addAndMakeVisible (panel);
        panel.addChangeListener (this);
    }

    void handleCommandMessage (int commandId) override { log.push_back ("command " + std::to_string (commandId)); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { log.push_back ("change"); }

    Log log;
};

/** A back panel in its parent, in a window. */
template <typename Panel>
class BackPanelWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel = std::make_unique<Panel>();
        parent = std::make_unique<PanelParent> (*panel);
        events = std::make_unique<DesktopEvents> (*parent);
        ASSERT_TRUE (events->hasPeer()) << "needs an X display (run under xvfb-run)";
    }

    void TearDown() override
    {
        events.reset();
        parent.reset();
        panel.reset();
        deliverPendingMessages();
    }

    /** Forgets what the panel reported so far. */
    void reset()
    {
        parent->log.clear();
        panel->controlsChanged = false;
        panel->closeRequested = false;
    }

    static juce::Point<int> centreOf (juce::Component& c) { return c.getBounds().getCentre(); }

    /** Where a back panel's knob sits and how it is set up; "midAtten" is the one linear switch. */
    struct KnobSetUp
    {
        const char* name;
        juce::Rectangle<int> bounds;
        double maximum, doubleClickValue;
        int dragPixels;
        juce::LookAndFeel* look;
    };

    static void expectSetUp (juce::Slider& s, const KnobSetUp& c)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (s.getBounds(), c.bounds);
        EXPECT_EQ (s.getMinimum(), 0.0);
        EXPECT_EQ (s.getMaximum(), c.maximum);
        EXPECT_EQ (s.getInterval(), 1.0);
        EXPECT_EQ (s.getValue(), 0.0);
        EXPECT_EQ (s.getDoubleClickReturnValue(), c.doubleClickValue);
        EXPECT_EQ (s.getMouseDragSensitivity(), c.dragPixels);
        EXPECT_EQ (s.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (&s.getLookAndFeel(), c.look);
        EXPECT_EQ (s.getSliderStyle(), std::string (c.name) == "midAtten" ? juce::Slider::LinearHorizontal
                                                                          : juce::Slider::RotaryVerticalDrag);
    }

    /** Drags a knob up from start by dragPixels: it reaches expected, the parent sees log, and
        only controlsChanged goes up. */
    void expectStepReports (juce::Slider& s, double start, int dragPixels, double expected, const Log& log)
    {
        s.setValue (start, juce::dontSendNotification);
        reset();
        events->dragUp (centreOf (s), dragPixels);

        EXPECT_EQ (s.getValue(), expected);
        EXPECT_EQ (parent->log, log);
        EXPECT_TRUE (panel->controlsChanged);
        EXPECT_FALSE (panel->closeRequested);
    }

    struct CloseCase
    {
        const char* what;
        juce::Point<int> at;
        bool closes;
        bool control = false; // a control takes the click and moves
    };

    /** Clicks each point: one on the panel itself raises closeRequested, one that moves a
        control raises controlsChanged, each with one change message; a click on a control that
        does not move it reports nothing. */
    void expectClosesOnlyOnThePanelItself (std::initializer_list<CloseCase> cases)
    {
        for (const auto& c : cases)
        {
            reset();
            events->click (c.at);
            EXPECT_EQ (panel->closeRequested, c.closes) << c.what;
            EXPECT_EQ (parent->log, c.closes || c.control ? Log { "change" } : Log {}) << c.what;
            EXPECT_EQ (panel->controlsChanged, c.control) << c.what;
        }
    }

    /** A click on a linear switch at its position for value, height y into it: it moves there
        and reports a change without a command. */
    void expectSwitchClickReports (juce::Slider& s, double value, int y)
    {
        reset();
        events->click (s.getPosition() + juce::Point<int> ((int) s.getPositionOfValue (value), y));
        EXPECT_EQ (s.getValue(), value);
        EXPECT_EQ (parent->log, Log { "change" });
        EXPECT_TRUE (panel->controlsChanged);
    }

    /** With every child hidden the panel draws over its background only the text in version,
        in more than 20 pixels. */
    void expectOnlyTheVersionTextIn (juce::Rectangle<int> version)
    {
        panel->setVisible (true);
        for (int i = 0; i < panel->getNumChildComponents(); ++i)
            panel->getChildComponent (i)->setVisible (false);

        const auto background = juce::Image (panel->background);
        const auto textOnly = renderWhole (*panel);
        int textPixels = 0, outside = 0;
        for (int y = 0; y < textOnly.getHeight(); ++y)
            for (int x = 0; x < textOnly.getWidth(); ++x)
                if (textOnly.getPixelAt (x, y).getARGB() != background.getPixelAt (x, y).withAlpha (1.0f).getARGB())
                    ++(version.contains (x, y) ? textPixels : outside);

        EXPECT_GT (textPixels, 20);
        EXPECT_EQ (outside, 0);
    }

    /** A double-click on a knob set to start: it goes to expected and reports a change. */
    void expectDoubleClickReturns (juce::Slider& s, double start, double expected)
    {
        s.setValue (start, juce::dontSendNotification);
        reset();
        events->doubleClick (centreOf (s));
        EXPECT_EQ (s.getValue(), expected);
        EXPECT_TRUE (panel->controlsChanged);
    }

    /** Drags a knob up from 0 by pixels, with Shift held or not; returns where the drag left
        it, before Shift is released. */
    double dragFromZero (juce::Slider& s, int pixels, bool withShift)
    {
        const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
        s.setValue (0.0, juce::dontSendNotification);
        const auto at = centreOf (s);

        events->move (at);
        if (withShift)
            events->setKeys (shift);

        events->dragUp (at, pixels, withShift ? shift : juce::ModifierKeys());
        const double reached = s.getValue();

        if (withShift)
            events->setKeys ({});

        return reached;
    }

    std::unique_ptr<Panel> panel;
    std::unique_ptr<PanelParent> parent;
    std::unique_ptr<DesktopEvents> events;
};
} // namespace velk::test

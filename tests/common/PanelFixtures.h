#pragma once

#include "platform/DocumentOpener.h"
#include "tests/orvid_editor/EditorTestSupport.h"

#include <gtest/gtest.h>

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
            opened.push_back (path);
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

    std::unique_ptr<Panel> panel;
    std::unique_ptr<PanelParent> parent;
    std::unique_ptr<DesktopEvents> events;
};
} // namespace velk::test

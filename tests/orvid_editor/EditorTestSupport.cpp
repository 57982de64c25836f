/*
 * Helpers that let editor tests drive JUCE components without a user: they pump the message queue,
 * render components off-screen and count differing pixels, host content headlessly and feed
 * synthetic mouse and modifier events. HeadlessScreen puts the content inside a host component
 * whose cached image is a RepaintRegionRecorder. That recorder is given the host and the dirty
 * list it shares with the screen. paintAll sets a fresh framebuffer baseline, and paintDirty then
 * repaints only what was recorded since. DesktopEvents keeps its own event clock and held
 * modifiers; each gesture advances the clock, restores the held keys and then delivers the queued
 * messages.
 */
#include "EditorTestSupport.h"

#include "tests/gui/RepaintRegionRecorder.h"

#include <cstdlib>

namespace juce
{
// JUCE's own queue pump (juce_events); modal loops are switched off in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace velk::test
{
void deliverPendingMessages()
{
    // Passing true makes the call return false once nothing is waiting, which ends the loop;
    // messages posted while draining are delivered as well.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

void runMessageLoopFor (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    // Passing false lets each call wait for a message, so the loop can run past end until the next
    // message arrives; with seconds 0.5 started at 1000 ms, end is 1500 ms.
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

juce::Image renderWhole (juce::Component& component)
{
    juce::Image image (juce::Image::RGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    // true makes the paint ignore the component's own alpha level; anything left unpainted stays
    // as the cleared black of the image.
    component.paintEntireComponent (g, true);
    return image;
}

void saveRender (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (VELK_EDITOR_RENDER_DIR);
    folder.createDirectory();

    const auto file = folder.getChildFile (name + ".png");
    // A JUCE file output stream writes at the end of an existing file, so the old file is deleted
    // first to keep the PNG from being appended to it.
    file.deleteFile();

    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);
}

// area must lie inside both images; full ARGB values are compared, so a change in alpha alone
// counts.
int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                ++count;

    return count;
}

int countDifferencesOutside (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& region)
{
    int count = 0;

    // Only the bounds of a are scanned, so b must be at least that size; a 10x10 image with a 2x2
    // region compares 96 pixels.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! region.containsPoint ({ x, y }) && a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                ++count;

    return count;
}

HeadlessScreen::HeadlessScreen (juce::Component& contentToShow)
    : content (contentToShow),
      frame (juce::Image::RGB, contentToShow.getWidth(), contentToShow.getHeight(), true)
{
    host.setSize (content.getWidth(), content.getHeight());
    host.addAndMakeVisible (content);
    content.setTopLeftPosition (0, 0);
    // The host takes ownership of the recorder.
    host.setCachedComponentImage (new RepaintRegionRecorder (host, dirty));
    host.setVisible (true);
}

HeadlessScreen::~HeadlessScreen()
{
    // The recorder is dropped before the members go, so it cannot outlive the dirty list; content
    // is detached because this screen does not own it.
    host.setCachedComponentImage (nullptr);
    host.removeChildComponent (&content);
}

void HeadlessScreen::paintAll()
{
    juce::Graphics g (frame);
    content.paintEntireComponent (g, true);
    dirty.clear();
}

int HeadlessScreen::paintDirty()
{
    int pixels = 0;

    // Sums width times height of each rectangle; a 10x4 and a 3x3 area give 49.
    for (const auto& area : dirty)
        pixels += area.getWidth() * area.getHeight();

    if (! dirty.isEmpty())
    {
        juce::Graphics g (frame);
        // Clipping leaves the rest of the framebuffer as the last paint left it, as a window does.
        g.reduceClipRegion (dirty);
        content.paintEntireComponent (g, true);
    }

    dirty.clear();
    return pixels;
}

//==============================================================================
DesktopEvents::DesktopEvents (juce::Component& componentToUse)
    : component (componentToUse),
      time (juce::Time::currentTimeMillis())
{
    component.setTopLeftPosition (0, 0);
    component.addToDesktop (0);
    component.setVisible (true);
    // getPeer gives null when no window could be made, which hasPeer reports.
    peer = component.getPeer();
    deliverPendingMessages();
}

DesktopEvents::~DesktopEvents()
{
    // Modifiers are static state, so they are cleared here to keep a later test from starting with
    // keys held.
    juce::ModifierKeys::currentModifiers = {};
    component.removeFromDesktop();
    deliverPendingMessages();
}

void DesktopEvents::send (juce::Point<int> at, juce::ModifierKeys mods)
{
    // Each event is 5 ms after the previous one, so timestamps only grow.
    time += 5;
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

void DesktopEvents::move (juce::Point<int> at)
{
    send (at, keysHeld);
}

void DesktopEvents::click (juce::Point<int> at, juce::ModifierKeys keys)
{
    // Far enough from the previous click not to make a double-click with it.
    time += 2000;
    // keys apply to this click only; the previous held keys are restored afterwards.
    const auto held = keysHeld;
    keysHeld = keys;
    send (at, keysHeld);
    send (at, keysHeld.withFlags (juce::ModifierKeys::leftButtonModifier));
    send (at, keysHeld);
    keysHeld = held;
    juce::ModifierKeys::currentModifiers = keysHeld;
    deliverPendingMessages();
}

void DesktopEvents::doubleClick (juce::Point<int> at)
{
    // The two press and release pairs are only milliseconds apart, so JUCE counts the second press
    // as a double-click.
    time += 2000;
    send (at, keysHeld);

    for (int i = 0; i < 2; ++i)
    {
        send (at, keysHeld.withFlags (juce::ModifierKeys::leftButtonModifier));
        send (at, keysHeld);
    }

    deliverPendingMessages();
}

void DesktopEvents::dragUp (juce::Point<int> from, int pixels, juce::ModifierKeys keys)
{
    time += 2000;
    const auto held = keysHeld;
    keysHeld = keys;
    const auto pressed = keysHeld.withFlags (juce::ModifierKeys::leftButtonModifier);

    send (from, keysHeld);
    send (from, pressed);

    // With pixels = -3, step is -1 and the pointer goes to y+1, y+2, y+3, which is down.
    const int step = pixels < 0 ? -1 : 1;
    for (int i = 1; i <= std::abs (pixels); ++i)
        send (from.translated (0, -i * step), pressed);

    send (from.translated (0, -pixels), keysHeld);
    keysHeld = held;
    juce::ModifierKeys::currentModifiers = keysHeld;
    deliverPendingMessages();
}

void DesktopEvents::setKeys (juce::ModifierKeys keys)
{
    keysHeld = keys;
    juce::ModifierKeys::currentModifiers = keys;
    // The peer tells the component under the mouse that the modifiers changed.
    peer->handleModifierKeysChange();
    deliverPendingMessages();
}
} // namespace velk::test

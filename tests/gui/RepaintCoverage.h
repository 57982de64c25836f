#pragma once

// Whether a component's repaint requests cover every pixel its picture changes in.
//
// Stands in for a window that shows the component over a ground picture: it records the
// areas the component asks to repaint, paints the ground and the component into just those
// areas of its screen, as a window does, and compares the screen with a fresh whole paint.
// Header-only, so that the tests of every meter can use it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace velk::test
{
struct StalePixels
{
    int count = 0;
    juce::Rectangle<int> bounds; // of the stale pixels
    int worstDifference = 0;     // largest channel difference of any stale pixel
};

class RepaintCoverage
{
public:
    /** ground: the picture the component lies on, the component's size. The component is
        made visible inside a host of the checker's own and taken out of it again at the end. */
    RepaintCoverage (juce::Component& componentToCheck, const juce::Image& groundToUse)
        : component (componentToCheck),
          ground (groundToUse),
          screen (juce::Image::ARGB, componentToCheck.getWidth(), componentToCheck.getHeight(), true)
    {
        host.setSize (component.getWidth(), component.getHeight());
        host.addAndMakeVisible (component);
        component.setTopLeftPosition (0, 0);
        host.setCachedComponentImage (new Recorder (host, requestedRegion));
        host.setVisible (true);
    }

    ~RepaintCoverage()
    {
        host.setCachedComponentImage (nullptr);
        host.removeChildComponent (&component);
    }

    RepaintCoverage (const RepaintCoverage&) = delete;
    RepaintCoverage& operator= (const RepaintCoverage&) = delete;

    /** Paints the whole picture onto the screen and forgets the requests made so far. */
    void paintAll()
    {
        screen = wholePicture();
        requestedRegion.clear();
    }

    /** The areas asked for since the last paint. */
    const juce::RectangleList<int>& requested() const { return requestedRegion; }

    /** Paints the requested areas onto the screen, forgets them, and tells where the screen
        now differs from a whole paint of the component. */
    StalePixels repaintRequested()
    {
        if (! requestedRegion.isEmpty())
        {
            juce::Graphics g (screen);
            g.reduceClipRegion (requestedRegion);
            paintInto (g);
        }

        requestedRegion.clear();
        return compare (screen, wholePicture());
    }

    const juce::Image& currentScreen() const { return screen; }

    /** A fresh paint of the ground and the whole component. */
    juce::Image wholePicture()
    {
        juce::Image picture (juce::Image::ARGB, screen.getWidth(), screen.getHeight(), true);
        juce::Graphics g (picture);
        paintInto (g);
        return picture;
    }

    static StalePixels compare (const juce::Image& a, const juce::Image& b)
    {
        StalePixels stale;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

                if (p.getARGB() == q.getARGB())
                    continue;

                const int difference = juce::jmax (std::abs (p.getAlpha() - q.getAlpha()),
                                                   std::abs (p.getRed() - q.getRed()),
                                                   std::abs (p.getGreen() - q.getGreen()),
                                                   std::abs (p.getBlue() - q.getBlue()));
                ++stale.count;
                stale.bounds = stale.count == 1 ? juce::Rectangle<int> (x, y, 1, 1)
                                                : stale.bounds.getUnion ({ x, y, 1, 1 });
                stale.worstDifference = juce::jmax (stale.worstDifference, difference);
            }

        return stale;
    }

private:
    // JUCE hands every repaint request of a component with a cached image to that image
    // first; refusing it stops the request there, as a window would take it.
    struct Recorder : juce::CachedComponentImage
    {
        Recorder (juce::Component& ownerToUse, juce::RectangleList<int>& regionToUse)
            : owner (ownerToUse), region (regionToUse)
        {
        }

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            region.add (owner.getLocalBounds());
            return false;
        }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            region.add (area.getIntersection (owner.getLocalBounds()));
            return false;
        }
        void releaseResources() override {}

        juce::Component& owner;
        juce::RectangleList<int>& region;
    };

    void paintInto (juce::Graphics& g)
    {
        g.drawImageAt (ground, 0, 0);
        component.paintEntireComponent (g, true);
    }

    juce::Component& component;
    juce::Image ground;
    juce::Image screen;
    juce::Component host;
    juce::RectangleList<int> requestedRegion;
};
} // namespace velk::test

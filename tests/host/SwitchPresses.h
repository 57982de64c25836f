#pragma once

// Pressing the drawn keys of a switch in a real editor window. Where the keys lie comes from
// the record the artwork is drawn from; which position a press chooses is what the plug-in's
// own slider or button makes of it.

#include "EditorScreenshots.h"
#include "EditorSession.h"

#include "common/ArtworkGeometry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace velk::testhost
{
namespace geo = velk::geometry;

inline Area areaOf (const geo::IntRect& r)
{
    return { r.x, r.y, r.width, r.height };
}

inline RgbImage crop (const RgbImage& shot, Area a)
{
    RgbImage part;
    part.width = a.w;
    part.height = a.h;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x)
        {
            const auto p = shot.pixel (x, y);
            part.rgb.push_back ((uint8_t) (p >> 16));
            part.rgb.push_back ((uint8_t) (p >> 8));
            part.rgb.push_back ((uint8_t) p);
        }
    return part;
}

inline bool sameArea (const RgbImage& a, const RgbImage& b, Area area)
{
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (a.pixel (x, y) != b.pixel (x, y))
                return false;
    return true;
}

// Frame k of an opaque filmstrip, as the look copies it unscaled to the control's origin.
inline RgbImage stripFrame (const Artwork& strip, int frameHeight, int k)
{
    RgbImage frame;
    frame.width = strip.width;
    frame.height = frameHeight;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < strip.width; ++x)
        {
            const auto p = strip.rgb (x, k * frameHeight + y);
            frame.rgb.push_back ((uint8_t) (p >> 16));
            frame.rgb.push_back ((uint8_t) (p >> 8));
            frame.rgb.push_back ((uint8_t) p);
        }
    return frame;
}

// A drawn segment of a switch: the columns (of the pictures) that light up when its position is chosen.
struct Segment
{
    int first = -1, last = -1;
    bool contiguous = true;
};

// The columns in which the picture of position k differs from the pictures of every other
// position: where position k's own key is drawn.
inline Segment segmentOf (const std::vector<RgbImage>& pictures, size_t k)
{
    const int width = pictures[k].width, height = pictures[k].height;
    std::vector<bool> lit ((size_t) width, false);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height && ! lit[(size_t) x]; ++y)
        {
            bool differsFromAll = true;
            for (size_t j = 0; j < pictures.size(); ++j)
                if (j != k && pictures[j].pixel (x, y) == pictures[k].pixel (x, y))
                    differsFromAll = false;
            lit[(size_t) x] = differsFromAll;
        }

    Segment s;
    for (int c = 0; c < width; ++c)
        if (lit[(size_t) c])
        {
            if (s.first < 0)
                s.first = c;
            else if (c != s.last + 1)
                s.contiguous = false;
            s.last = c;
        }
    return s;
}

/** A switch as a window test sees it. */
struct SwitchUnderTest
{
    const char* name;
    geo::SwitchKeys keys;
    std::vector<std::string> positionNames; // two for a toggle, three for a three-position switch
    int parameter = -1;                     // host parameter it sets (0 to 1 over its positions), or -1
    std::vector<RgbImage> pictures = {};    // the control as each position shows it; for a toggle
                                            // without a host parameter, only the first is known
                                            // before the first press

    int positions() const { return (int) positionNames.size(); }
    Area area() const { return areaOf (keys.bounds); }
};

/** The control as each position shows it, each position set through the host parameter. */
inline std::vector<RgbImage> picturesThroughParameter (EditorSession& session, const SwitchUnderTest& s)
{
    std::vector<RgbImage> pictures;
    for (int k = 0; k < s.positions(); ++k)
    {
        session.setParameter (s.parameter, (float) k / (float) (s.positions() - 1));
        session.idle (300);
        pictures.push_back (crop (session.window->capture(), s.area()));
    }
    return pictures;
}

/** A mid-attenuation switch: its look copies frame M0, M3 or M6 of an opaque strip to the control's origin. */
inline SwitchUnderTest midAttenSwitch (const geo::SwitchKeys& keys, const char* stripPng, int stripPngSize)
{
    SwitchUnderTest s { "MS MID switch", keys, { "m0", "m3", "m6" } };
    const auto strip = decode (stripPng, stripPngSize);
    for (int k = 0; k < s.positions(); ++k)
        s.pictures.push_back (stripFrame (strip, keys.bounds.height, k));
    return s;
}

/** Leaves each picture of the switch for a person to look at: <prefix><position name>.png. */
inline void savePictures (const SwitchUnderTest& s, const std::string& prefix)
{
    for (size_t k = 0; k < s.pictures.size(); ++k)
        save (s.pictures[k], prefix + s.positionNames[k]);
}

/** The position whose picture the window shows on the switch, or -1. */
inline int shownPosition (EditorSession& session, const SwitchUnderTest& s)
{
    const auto shown = crop (session.window->capture(), s.area());
    const Area whole { 0, 0, s.area().w, s.area().h };
    for (size_t k = 0; k < s.pictures.size(); ++k)
        if (sameArea (shown, s.pictures[k], whole))
            return (int) k;
    return -1;
}

inline float parameterOf (const SwitchUnderTest& s, int position)
{
    return (float) position / (float) (s.positions() - 1);
}

/** Runs the editor until the switch shows the position (and the host has it), at most a while. */
inline int awaitPosition (EditorSession& session, const SwitchUnderTest& s, int position)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (2000);
    int shown = -1;
    do
    {
        session.idle (25);
        shown = shownPosition (session, s);
        if (shown == position && (s.parameter < 0 || session.parameter (s.parameter) == parameterOf (s, position)))
            break;
    } while (std::chrono::steady_clock::now() < end);
    return shown;
}

/** Each key's picture lights the columns the record gives it, the keys in order from the left. */
inline void expectKeysWhereDrawn (const SwitchUnderTest& s)
{
    ASSERT_EQ ((int) s.pictures.size(), s.positions()) << s.name;
    for (int k = 0; k < s.positions(); ++k)
    {
        const auto segment = segmentOf (s.pictures, (size_t) k);
        const auto& name = s.positionNames[(size_t) k];
        ASSERT_GE (segment.first, 0) << s.name << ": " << name << " shows no key of its own";
        EXPECT_TRUE (segment.contiguous) << s.name << ": " << name;
        EXPECT_GE (segment.last - segment.first, 10) << s.name << ": " << name;
        if (k > 0)
        {
            EXPECT_GT (segment.first, segmentOf (s.pictures, (size_t) k - 1).last)
                << s.name << ": the keys run from the left in the order of their positions";
        }

        const auto& key = s.keys.keys[k];
        EXPECT_GE (key.first, segment.first) << s.name << ": " << name << " key drawn from column " << segment.first;
        EXPECT_LE (key.last, segment.last) << s.name << ": " << name << " key drawn to column " << segment.last;
    }
}

/** Presses every key of the switch at its first column, its centre and its last column, and
    checks that each press chooses that key's own position: the switch shows it and the host
    parameter, where there is one, has it. A toggle's one key turns it over wherever it is
    pressed. Consecutive presses lie far enough apart not to count as a double click. */
inline void pressEveryKey (EditorSession& session, SwitchUnderTest& s)
{
    const bool toggle = s.keys.count == 1;
    const auto& keys = s.keys.keys;
    const int y = s.keys.bounds.y + (s.keys.top + s.keys.bottom) / 2;

    struct Press
    {
        const char* where;
        int key, x;
    };

    int position = shownPosition (session, s);
    ASSERT_GE (position, 0) << s.name << " shows none of its positions";

    // Every press moves to another key: the first goes to a key not shown now.
    const std::vector<int> order = toggle ? std::vector<int> { 0 }
                                          : (position == 0 ? std::vector<int> { 2, 0, 1 } : std::vector<int> { 0, 2, 1 });
    std::vector<Press> presses;
    for (const char* where : { "first column", "centre", "last column" })
        for (int k : order)
        {
            const auto& key = keys[k];
            const int column = where[0] == 'f' ? key.first : (where[0] == 'l' ? key.last : (key.first + key.last) / 2);
            presses.push_back ({ where, k, s.keys.bounds.x + column });
        }

    for (const auto& press : presses)
    {
        const int expected = toggle ? 1 - position : press.key;
        session.window->click (press.x, y);

        if (toggle && (int) s.pictures.size() < 2)
        {
            // The toggle's other picture: whatever replaces the first one.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (2000);
            while (shownPosition (session, s) == 0 && std::chrono::steady_clock::now() < end)
                session.idle (25);
            session.idle (100);
            s.pictures.push_back (crop (session.window->capture(), s.area()));
            EXPECT_FALSE (sameArea (s.pictures[0], s.pictures[1], { 0, 0, s.area().w, s.area().h }))
                << s.name << " does not turn over on a press on its " << press.where << ", x " << press.x;
        }

        const int shown = awaitPosition (session, s, expected);
        const auto& name = s.positionNames[(size_t) expected];
        EXPECT_EQ (shown, expected) << s.name << ": a press on the " << press.where << " of the "
                                    << (toggle ? "key" : name + " key") << ", x " << press.x << ", shows "
                                    << (shown < 0 ? std::string ("no position") : s.positionNames[(size_t) shown]);
        if (s.parameter >= 0)
        {
            EXPECT_EQ (session.parameter (s.parameter), parameterOf (s, expected))
                << s.name << ": the host does not have " << name << " after a press on the " << press.where
                << ", x " << press.x;
        }
        position = shown < 0 ? expected : shown;
    }
}
} // namespace velk::testhost

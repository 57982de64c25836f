#pragma once

// The start every editor-window test makes: the plug-in named on the command line loaded,
// created and started, and its editor opened in a real X window of the expected size.

#include "EditorScreenshots.h"
#include "EditorWindow.h"
#include "PluginArguments.h"
#include "VstPluginHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velk::testhost
{
// Alike on both stereo editors: a spot in the flip zone between the front panel's switches,
// the name plate there, and a bare spot of the back panel that turns it back.
namespace stereoEditor
{
constexpr int flipX = 270, flipY = 155;
constexpr int backgroundX = 300, backgroundY = 20;
constexpr Area frontBadge { 222, 140, 100, 27 };
} // namespace stereoEditor

class EditorSession
{
public:
    EditorSession() = default;
    EditorSession (const EditorSession&) = delete;
    EditorSession& operator= (const EditorSession&) = delete;

    /** Closes the editor, then stops and closes the plug-in. */
    ~EditorSession()
    {
        window.reset();
        if (plugin != nullptr && effect != nullptr)
        {
            plugin->stop();
            plugin->close();
        }
    }

    /** Fails the test (use it within ASSERT_NO_FATAL_FAILURE) when a step does not succeed. */
    void open (int width, int height)
    {
        plugin = std::make_unique<VstPlugin> (pluginArguments().pluginPath);
        ASSERT_TRUE (plugin->isLoaded()) << plugin->lastError();
        effect = plugin->create();
        ASSERT_NE (effect, nullptr);
        ASSERT_TRUE (effect->flags & Vst2::effFlagsHasEditor);
        plugin->start (sampleRate, blockSize);

        window = std::make_unique<EditorWindow> (*plugin);
        ASSERT_TRUE (window->isOpen()) << window->lastError();
        ASSERT_EQ (window->width(), width);
        ASSERT_EQ (window->height(), height);
        silence = std::make_unique<ToneFeeder> (*plugin, 0.0f, 0.0f);
    }

    /** Lets the editor run for a while on silent input. */
    void idle (int milliseconds) { window->pump (milliseconds, std::ref (*silence)); }

    /** The panels' artwork decoded for comparison, the editor opened at the artwork's size,
        and its first look on silent input (saved as shotName), which shows the front panel's
        name plate. Use it within ASSERT_NO_FATAL_FAILURE. */
    void openAtRest (const char* frontPng, int frontPngSize, const char* backPng, int backPngSize, int width,
                     Area namePlate, const std::string& shotName)
    {
        frontArt = decode (frontPng, frontPngSize);
        backArt = decode (backPng, backPngSize);
        ASSERT_EQ (frontArt.width, width);
        ASSERT_EQ (backArt.width, width);
        ASSERT_NO_FATAL_FAILURE (open (width, 167));
        rest = settle (800);
        save (rest, shotName);
        EXPECT_GT (shareMatching (rest, frontArt, namePlate), 0.99);
    }

    /** The window after the editor has run for a while on silent input. */
    RgbImage settle (int milliseconds)
    {
        idle (milliseconds);
        return window->capture();
    }

    float parameter (int index) const { return effect->getParameter (effect, index); }
    void setParameter (int index, float value) { effect->setParameter (effect, index, value); }

    std::unique_ptr<VstPlugin> plugin;
    Vst2::AEffect* effect = nullptr;
    std::unique_ptr<EditorWindow> window;
    Artwork frontArt, backArt; // from openAtRest
    RgbImage rest;             // the first look, from openAtRest

private:
    std::unique_ptr<ToneFeeder> silence;
};
} // namespace velk::testhost

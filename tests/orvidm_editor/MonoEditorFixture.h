#pragma once

#include "tests/common/PluginEditorFixture.h"
#include "tests/orvid_editor/EditorTestSupport.h"
#include "tests/orvidm/MonoTestSupport.h"

#include "orvidm/VelkOrvidMAudioProcessorEditor.h"

#include <gtest/gtest.h>

namespace velk::orvidm
{
using Editor = VelkOrvidMAudioProcessorEditor;

/** The mono VU meter's processor and editor, with the editor's timer stopped. */
class MonoEditorTest : public test::PluginEditorFixture<MonoStoreTest, VelkOrvidMAudioProcessor, Editor, Access>
{
protected:
    void TearDown() override
    {
        closeEditor();
        Editor::reloadTurnTaken = false;
        PluginEditorFixture::TearDown();
    }

    /** One block of a steady value on both channels. */
    void processBlock (int samples, float value = 0.0f) { PluginEditorFixture::processBlock (samples, value, value); }

    COldVuMeter2& meter() { return *editor->frontPanel->meter; }
};

/** The same with the editor on the desktop, for clicks through its window. */
using MonoEditorEvents = test::EditorWindowFixture<MonoEditorTest>;

/** Whether the face's meter window shows a backlight frame. */
inline bool windowShowsFrame (const juce::Image& face, const juce::Image& strip, int frame)
{
    const auto window = FrontPanel::meterWindow;
    for (int y = 0; y < window.getHeight(); ++y)
        for (int x = 0; x < window.getWidth(); ++x)
            if (face.getPixelAt (window.getX() + x, window.getY() + y).getARGB()
                != strip.getPixelAt (x, frame * 122 + y).getARGB())
                return false;
    return true;
}
} // namespace velk::orvidm

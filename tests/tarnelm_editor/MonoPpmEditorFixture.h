#pragma once

#include "tests/common/PluginEditorFixture.h"
#include "tests/orvid_editor/EditorTestSupport.h"
#include "tests/tarnelm/MonoPpmTestSupport.h"

#include "tarnelm/VelkTarnelMAudioProcessorEditor.h"

#include <gtest/gtest.h>

namespace velk::tarnelm
{
using Editor = VelkTarnelMAudioProcessorEditor;

/** The mono PPM's processor and editor, with the editor's timer stopped. */
class MonoPpmEditorTest : public test::PluginEditorFixture<MonoPpmStoreTest, VelkTarnelMAudioProcessor, Editor, Access>
{
protected:
    void TearDown() override
    {
        closeEditor();
        Editor::reloadTurnTaken = false;
        PluginEditorFixture::TearDown();
    }

    /** One block of a steady value on input channel 0. */
    void processBlock (int samples, float value = 0.0f) { PluginEditorFixture::processBlock (samples, value, 0.0f); }

    tarnel::COldVuMeter2& meter() { return *editor->frontPanel->meter; }
};

/** The same with the editor on the desktop, for clicks through its window. */
using MonoPpmEditorEvents = test::EditorWindowFixture<MonoPpmEditorTest>;
} // namespace velk::tarnelm

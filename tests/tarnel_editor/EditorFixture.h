#pragma once

#include "EditorTestSupport.h"

#include "tarnel/VelkTarnelAudioProcessorEditor.h"
#include "tests/common/PluginEditorFixture.h"
#include "tests/tarnel/TarnelTestSupport.h"

#include <gtest/gtest.h>

namespace velk::tarnel
{
using Access = ProcessorTestAccess;
using Editor = VelkTarnelAudioProcessorEditor;
using test::HostNotifications;

/** The stereo PPM's processor and editor, with the editor's timer stopped. */
class EditorTest : public test::PluginEditorFixture<StoreTest, VelkTarnelAudioProcessor, Editor, Access>
{
protected:
    /** Opens the editor and delivers its opening broadcast; stored defaults written before
        the first processor are the ones loaded. */
    void openEditor()
    {
        PluginEditorFixture::openEditor();
        EXPECT_EQ (timerIntervalAtOpening, 30);
    }

    COldVuMeter2& leftMeter() { return *editor->frontPanel->leftMeter; }
    COldVuMeter2& rightMeter() { return *editor->frontPanel->rightMeter; }
};
} // namespace velk::tarnel

#pragma once

#include "EditorTestSupport.h"

#include "orvid/VelkOrvidAudioProcessorEditor.h"
#include "platform/StoredDefaults.h"
#include "tests/common/PluginEditorFixture.h"
#include "tests/orvid/OrvidTestSupport.h"

#include <gtest/gtest.h>

namespace velk::orvid
{
using Access = ProcessorTestAccess;
using Editor = VelkOrvidAudioProcessorEditor;
using test::HostNotifications;

/** A stored-defaults folder of its own and a fresh process-wide record for every test. */
using IsolatedStoreTest = StoreTest;

/** The stereo VU meter's processor and editor, with the editor's timer stopped. */
class EditorTest : public test::PluginEditorFixture<IsolatedStoreTest, VelkOrvidAudioProcessor, Editor, Access>
{
protected:
    COldVuMeter2& leftMeter() { return *editor->frontPanel->leftMeter; }
    COldVuMeter2& rightMeter() { return *editor->frontPanel->rightMeter; }
};
} // namespace velk::orvid

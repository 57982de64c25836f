// Included first into JUCE's LV2 wrapper only: its plug-in descriptor entry point takes
// another name, so formats/lv2/Lv2Entry.cpp can export lv2_descriptor with the instances'
// creation and clean-up serialised.

#pragma once

#define lv2_descriptor velkJuceLv2Descriptor

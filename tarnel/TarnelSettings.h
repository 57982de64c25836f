#pragma once

#include "tarnel/PpmSettings.h"

#include <functional>

namespace velk::tarnel
{
/** The set-up values shared by every stereo PPM processor of the process. */
extern PpmSettings tarnelSettings;

/** Loads the stored defaults into tarnelSettings once per process: reads each in the stored
    order, replaces a number outside 0..1 by its fallback and hands it to apply (index,
    value). A caller that arrives while the load runs waits until it has finished. */
void loadStoredDefaultsOnce (const std::function<void (int index, float value)>& apply);

/** For tests only: clears the record and lets the next processor load the defaults again. */
void resetSettingsForTests();
} // namespace velk::tarnel

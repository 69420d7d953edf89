#pragma once

namespace orv::SaveSteps {

/// Called with the name of each step of a save that leaves a file or a row behind it. Tests that kill a
/// save midway install one; the program installs none.
using Hook = void (*)(const char* step);

/// Installs `hook` (null removes it). Safe to call while saves run on other threads.
void setHook(Hook hook);

/// Reports a step to the installed hook, if any.
void reached(const char* step);

} // namespace orv::SaveSteps

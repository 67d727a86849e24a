#pragma once

#include "framework/platform/windows/WinMachine.h"

// Puts the real machine back after a test that faked parts of it.
struct MachineOverride
{
  const pfw::gui::WinMachine saved = pfw::gui::Machine();
  ~MachineOverride() { pfw::gui::Machine() = saved; }
};

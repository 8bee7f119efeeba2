// Test controls of the shell stand-in's input panel. Not part of the device's shell.
#pragma once

#include <aygshell.h>

#include <vector>

namespace AygshellTest
{
#define ZOR_AYGSHELL_TEST_API __attribute__((visibility("default")))

// Lowered panel, height 0 (it covers nothing), no recorded requests.
ZOR_AYGSHELL_TEST_API void Reset();
// The panel's height in pixels at the screen's bottom while it is raised.
ZOR_AYGSHELL_TEST_API void SetPanelHeight(int nPixels);
// The user raises or lowers the panel (every window is told when it moves).
ZOR_AYGSHELL_TEST_API void ShowPanel(bool bShown);
ZOR_AYGSHELL_TEST_API bool PanelShown();
// Every SHSipPreference request in order.
ZOR_AYGSHELL_TEST_API std::vector<SIPSTATE> Preferences();
} // namespace AygshellTest

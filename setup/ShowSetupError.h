// The one error report of the actions: a message box with one of the library's texts.
#pragma once

#include <windows.h>

// Shows string nTextId under the caption "Error" (string 2), without owner window and with a
// single OK button; returns when the box is closed.
void ShowSetupError(UINT nTextId);

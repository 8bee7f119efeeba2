// The library's module: its entry notification and the instance handle kept from it, which
// every string lookup uses.
#pragma once

#include <windows.h>

// The library's entry (the image's entry, not an export): on process attach it keeps the
// instance handle; always TRUE.
extern "C" BOOL WINAPI SetupDllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved);

// The instance handle kept on process attach; null before it.
HINSTANCE SetupInstance();

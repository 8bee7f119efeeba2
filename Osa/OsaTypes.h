// Basic types of the OS layer: the platform's 32-bit DWORD/LONG/UINT, HANDLE and the
// 16-bit wide character WCHAR. Only this header names the platform's type header.
#pragma once

#include <windows.h>

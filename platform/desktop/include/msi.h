// Windows Installer base types.
#pragma once

#include <windows.h>

// Names an installer object (the install session a custom action runs in).
typedef unsigned long MSIHANDLE;

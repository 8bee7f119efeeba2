// Where the application manager for handheld devices is installed: the desktop registers it
// under its program name in the registry's App Paths.
#pragma once

#include "setup/ZorSetup.h"

// Size of the path buffer of ReadAppManagerPath, its NUL included.
constexpr DWORD kAppManagerPathSize = MAX_PATH;

// Reads the registered full path into pszPath (kAppManagerPathSize bytes), always ended with a
// NUL. On failure shows the error and answers ZOR_SETUP_E_NO_APP_MANAGER (not registered) or
// ZOR_SETUP_E_APP_MANAGER_PATH (the value cannot be read or does not end within the buffer).
ZorSetupResult ReadAppManagerPath(CHAR* pszPath);

// ZorSetup: the desktop installer's custom actions. Each hands one package description of the
// installation's target directory to the application manager for handheld devices, which then
// installs the package on the connected handheld. Both run once, synchronously, inside the
// Windows Installer, and return once the application manager has been started.
#pragma once

#include <msi.h>
#include <windows.h>

#ifdef ZORSETUP_BUILD
#define ZORSETUP_API extern "C" __attribute__((visibility("default")))
#else
#define ZORSETUP_API extern "C"
#endif

// What an action returns; the installer database that calls the actions decides what the
// failures mean to the installation.
enum ZorSetupResult : INT
{
    ZOR_SETUP_OK = 0,
    ZOR_SETUP_E_NO_APP_MANAGER = -1,   // the application manager is not registered
    ZOR_SETUP_E_APP_MANAGER_PATH = -2, // its registered path cannot be read
    ZOR_SETUP_E_TARGET_DIR = -3,       // the target directory property cannot be read
    ZOR_SETUP_E_LAUNCH = -4            // the application manager could not be started
};

// The signature of both actions, for the installer that looks them up by name.
typedef INT(WINAPI* ZorSetupAction)(MSIHANDLE hInstall);

// Hands the driver's package "ZorDrv.ini" to the application manager.
ZORSETUP_API INT WINAPI ZorDrvWinCESetup(MSIHANDLE hInstall);
// Hands the sample programs' package "ZorDemos.ini" to the application manager.
ZORSETUP_API INT WINAPI ZorDemoWinCESetup(MSIHANDLE hInstall);

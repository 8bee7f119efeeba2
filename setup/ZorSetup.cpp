// The exported custom actions.
#include "setup/ZorSetup.h"

#include "setup/LaunchCeAppManager.h"
#include "setup/ZorSetupText.h"

// Passes on just the text id; the file name is looked up after the application manager and the
// target directory are found.
INT WINAPI ZorDrvWinCESetup(MSIHANDLE hInstall)
{
    return LaunchCeAppManager(hInstall, IDS_DRIVER_PACKAGE);
}

INT WINAPI ZorDemoWinCESetup(MSIHANDLE hInstall)
{
    return LaunchCeAppManager(hInstall, IDS_DEMOS_PACKAGE);
}

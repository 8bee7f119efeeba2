// The work of both actions: start the application manager on a package description of the
// installation's target directory.
#pragma once

#include "setup/ZorSetup.h"

// nPackageTextId names the description's file name in the string table. Every failure shows
// its message box and answers its code (ZorSetupResult).
ZorSetupResult LaunchCeAppManager(MSIHANDLE hInstall, UINT nPackageTextId);

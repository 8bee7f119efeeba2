// The library's string table: the texts live in the image's resources, not in the code, and are
// looked up through the module's instance handle.
#include <desktop_resource.h>

#include "setup/ZorSetupText.h"

static DESKTOP_STRINGTABLE(s_zorSetupStrings) = {
    {IDS_APP_MANAGER_NOT_FOUND, "Unable to find Application Manager for PocketPC Applications."},
    {IDS_ERROR_CAPTION, "Error"},
    {IDS_APP_MANAGER_NOT_STARTED, "Unable to Launch Application Manager for PocketPC Applications"},
    {IDS_DRIVER_PACKAGE, "ZorDrv.ini"},
    {IDS_DEMOS_PACKAGE, "ZorDemos.ini"},
    {IDS_TARGET_DIR_UNREADABLE, "Error retrieving MSI TARGETPATH, unable to continue."},
};

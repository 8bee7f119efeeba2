// Ids of the library's string table (ZorSetupText.cpp).
#pragma once

enum ZorSetupTextId : unsigned int
{
    IDS_APP_MANAGER_NOT_FOUND = 1,
    IDS_ERROR_CAPTION = 2,
    IDS_APP_MANAGER_NOT_STARTED = 3,
    IDS_DRIVER_PACKAGE = 4,
    IDS_DEMOS_PACKAGE = 5,
    IDS_TARGET_DIR_UNREADABLE = 6
};

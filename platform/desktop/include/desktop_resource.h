// A module's string table. Where the desktop toolchain compiles a resource script into the
// image's resource section, a library here defines its strings with DESKTOP_STRINGTABLE: the
// records land in the image's ".rsrc" section, which LoadStringA finds through the module
// handle, so nothing of the table is exported.
//
//     DESKTOP_STRINGTABLE(s_strings) = {
//         {1, "First text"},
//         {2, "Second text"},
//     };
#pragma once

#include <windows.h>

struct DESKTOP_STRING_RESOURCE
{
    UINT nId;
    LPCSTR pszText;
};

#define DESKTOP_RESOURCE_SECTION ".rsrc"

#define DESKTOP_STRINGTABLE(name)                                                                            \
    __attribute__((used, section(DESKTOP_RESOURCE_SECTION))) const DESKTOP_STRING_RESOURCE name[]

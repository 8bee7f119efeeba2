// Install sessions of the installer and their properties (names with regard to case).
#pragma once

#include <msi.h>

#include <string>

class InstallSessions
{
public:
    static MSIHANDLE Open();
    // False for a handle that names no session.
    static bool SetProperty(MSIHANDLE hInstall, const char* pszName, const std::string& value);
    // False for a handle that names no session; a property that is not set reads as "".
    static bool GetProperty(MSIHANDLE hInstall, const char* pszName, std::string* pValue);
    static void Reset();
};

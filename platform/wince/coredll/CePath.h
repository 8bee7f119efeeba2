// The device's file system on the host: "\" is a folder (ZOR_CE_ROOT, else the build's
// ceroot folder), created when first needed; "\a\b.txt" is <root>/a/b.txt.
#pragma once

#include <windows.h>

#include <string>

class CePath
{
public:
    static std::string ToHost(LPCWSTR pszCePath);
    static std::string Root();
    static void SetRootOverride(const char* pszHostDir);
    // "XXXn:": three letters, a digit, a colon.
    static bool IsDeviceName(LPCWSTR pszName);
};

// What the device manager reads of a driver key and binds of a driver library.
#pragma once

#include <windows.h>

#include <string>

#include <devmgr.h>

struct DevMgrDriverKey
{
    std::u16string dll;    // "Dll"
    std::u16string prefix; // "Prefix", three letters
    DWORD nIndex = 1;      // "Index"
};

// Reads the key's values; false (last error set) when the key, "Prefix" or, when bNeedsDll,
// "Dll" is missing or a prefix is not three characters long.
bool DevMgrReadDriverKey(const WCHAR* pszDriverKey, bool bNeedsDll, DevMgrDriverKey* pKey);

// Binds the ten "<prefix>_<entry>" functions of a loaded library; false when any is missing.
bool DevMgrBindEntries(HMODULE hLibrary, const std::u16string& prefix, DevMgrStreamEntries* pEntries);

// A detection key: the library and the name of its detection function.
struct DevMgrDetectionEntry
{
    std::u16string dll;   // "Dll"
    std::u16string entry; // "Entry"
};

// Reads the detection key of that name below hParent; false when it or a value is missing.
bool DevMgrReadDetectionEntry(HKEY hParent, const WCHAR* pszName, DevMgrDetectionEntry* pEntry);

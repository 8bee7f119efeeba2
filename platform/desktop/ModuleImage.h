// What the loader reads from a loaded library's image file: its entry (the image's entry
// address, as a desktop image names its entry in its header) and its string table (the records
// of its ".rsrc" section, relocated in memory).
#pragma once

#include <desktop_resource.h>
#include <windows.h>

typedef BOOL(WINAPI* DllEntryProc)(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved);

class ModuleImage
{
public:
    ModuleImage();

    // Reads the image behind a handle of the host's loader; false when it cannot be read.
    bool Read(void* pHostHandle);

    // Null for an image without an entry.
    DllEntryProc Entry() const { return m_pfnEntry; }
    // The text of string nId, or null.
    LPCSTR FindString(UINT nId) const;

private:
    DllEntryProc m_pfnEntry;
    const DESKTOP_STRING_RESOURCE* m_pStrings;
    size_t m_nStrings;
};

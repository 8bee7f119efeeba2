/*
 * Finds the driver key for an inserted card by asking the registered detection libraries one after
 * another. DevMgrDetectCard walks the subkeys of the detection key, reads each one's library and
 * entry name, and lets AskEntry load the library and put the question. The first claim ends the
 * walk and is completed to a full driver key.
 */
#include "platform/wince/devmgr/src/DevMgrCardDetection.h"

#include <cardserv.h>

#include "platform/wince/devmgr/src/DevMgrEntryBinding.h"

namespace
{
constexpr WCHAR kPcmciaRoot[] = u"Drivers\\PCMCIA\\";
constexpr WCHAR kDetectRoot[] = u"Drivers\\PCMCIA\\Detect";
constexpr DWORD kNameChars = 64;
// The type of device the detection is asked about; the entries of this system do not look at it.
constexpr UCHAR kAnyDeviceType = 0;

using DetectEntry = WCHAR* (*)(CARD_SOCKET_HANDLE hSocket, UCHAR nDeviceType, WCHAR* pszKey,
                               DWORD nKeyLength);

// Loads the entry's library, asks it about the card and frees the library again.
bool AskEntry(const DevMgrDetectionEntry& entry, CARD_SOCKET_HANDLE hSocket, std::u16string* pAnswer)
{
    HMODULE hLibrary = LoadLibrary(entry.dll.c_str());
    if (hLibrary == nullptr)
    {
        return false;
    }
    const DetectEntry pfnDetect =
        reinterpret_cast<DetectEntry>(reinterpret_cast<void*>(GetProcAddress(hLibrary, entry.entry.c_str())));
    WCHAR szKey[kNameChars] = {};
    // An empty key counts as no claim, since it would otherwise yield the bare root
    // "Drivers\PCMCIA\" as the driver key.
    const bool bClaimed = pfnDetect != nullptr &&
                          pfnDetect(hSocket, kAnyDeviceType, szKey, kNameChars) != nullptr && szKey[0] != 0;
    FreeLibrary(hLibrary);
    if (bClaimed)
    {
        // Ends the text even if the entry filled all 64 characters; at most 63 are kept.
        szKey[kNameChars - 1] = 0;
        *pAnswer = szKey;
    }
    return bClaimed;
}
} // namespace

bool DevMgrDetectCard(BYTE nSocket, BYTE nFunction, std::u16string* pDriverKey)
{
    HKEY hDetect = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kDetectRoot, 0, 0, &hDetect) != ERROR_SUCCESS)
    {
        return false;
    }
    const CARD_SOCKET_HANDLE hSocket{nSocket, nFunction};
    bool bFound = false;
    for (DWORD nIndex = 0; !bFound; ++nIndex)
    {
        WCHAR szName[kNameChars] = {};
        // RegEnumKeyEx replaces the buffer size with the length of the name, so it is set anew for
        // each key.
        DWORD cchName = kNameChars;
        if (RegEnumKeyEx(hDetect, nIndex, szName, &cchName, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
        {
            break;
        }
        DevMgrDetectionEntry entry;
        std::u16string answer;
        // An entry that cannot be read or loaded is passed over, and the next key gets its turn.
        if (DevMgrReadDetectionEntry(hDetect, szName, &entry) && AskEntry(entry, hSocket, &answer))
        {
            *pDriverKey = kPcmciaRoot + answer;
            bFound = true;
        }
    }
    RegCloseKey(hDetect);
    return bFound;
}

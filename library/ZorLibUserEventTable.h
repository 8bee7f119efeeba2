// The process's user events: up to 256 named auto-reset events, numbered in creation order.
// A number is given out once and never again, also after its event was closed. No lock: user
// events are created by one thread; waits and signals on existing events may come from any.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <ZorHwDll.h>

class ZorLibUserEventTable
{
public:
    // Creates the next user event, "<n>UserEvent".
    static ZOR_RESULT Create(int32_t* pIndex);
    // The OS handle of a user event, or null when the number names none (never created, or
    // closed).
    static HANDLE Lookup(int32_t nIndex);
    // Closes a user event; answers false when the number was never given out.
    static bool Close(int32_t nIndex);

    // The name of user event n, in a buffer of NAME_CCH wide characters.
    static constexpr uint32_t NAME_CCH = 50;
    static void BuildName(int32_t nIndex, WCHAR* pszName);

private:
    static bool IsGivenOut(int32_t nIndex);

    static int32_t s_nCount;
    static HANDLE s_ahEvents[];
};

/*
 * Keeps one table of callbacks for the whole driver, filled slot by slot through the setters and
 * read through a pointer to the live table. OsaOnLoad has to run before the setters, since it
 * empties the table; OsaCallbacksHooked then tells whether the driver core filled it completely.
 */
#include "Osa/windowsce/OsaDriverCallbacks.h"

#include "Osa/OsaTime.h"

namespace
{
// Written on the thread of the driver's open (load) and read by the stream entries.
OsaDriverCallbacks s_callbacks = {};
} // namespace

void OsaSetDriverUnloadCallback(OsaDriverUnloadCallback pfn)
{
    s_callbacks.m_pfnUnload = pfn;
}
void OsaSetAddBoardCallback(OsaAddBoardCallback pfn)
{
    s_callbacks.m_pfnAddBoard = pfn;
}
void OsaSetStartBoardCallback(OsaStartBoardCallback pfn)
{
    s_callbacks.m_pfnStartBoard = pfn;
}
void OsaSetBoardStateCallback(OsaBoardStateCallback pfn)
{
    s_callbacks.m_pfnBoardState = pfn;
}
void OsaSetRemoveBoardCallback(OsaRemoveBoardCallback pfn)
{
    s_callbacks.m_pfnRemoveBoard = pfn;
}
void OsaSetOpenCallback(OsaOpenCallback pfn)
{
    s_callbacks.m_pfnOpen = pfn;
}
void OsaSetCloseCallback(OsaCloseCallback pfn)
{
    s_callbacks.m_pfnClose = pfn;
}
void OsaSetIoControlCallback(OsaIoControlCallback pfn)
{
    s_callbacks.m_pfnIoControl = pfn;
}

// One null slot is enough for false, for example when seven of the eight were set.
bool OsaCallbacksHooked()
{
    return s_callbacks.m_pfnUnload != nullptr && s_callbacks.m_pfnAddBoard != nullptr &&
           s_callbacks.m_pfnStartBoard != nullptr && s_callbacks.m_pfnBoardState != nullptr &&
           s_callbacks.m_pfnRemoveBoard != nullptr && s_callbacks.m_pfnOpen != nullptr &&
           s_callbacks.m_pfnClose != nullptr && s_callbacks.m_pfnIoControl != nullptr;
}

const OsaDriverCallbacks* OsaGetDriverCallbacks()
{
    return &s_callbacks;
}

void OsaOnLoad()
{
    // Drops pointers left from an earlier load, so that they cannot pass for a fresh hook-up.
    s_callbacks = OsaDriverCallbacks{};
    OsaInitClock(OSA_CLOCK_MODE_LOCAL_TIME);
}

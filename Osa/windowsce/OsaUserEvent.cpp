#include "Osa/OsaUserEvent.h"

#include "Osa/OsaSharedString.h"

namespace
{

// "<n>UserEvent": the number in decimal, then this text.
constexpr char kUserEventSuffix[] = "UserEvent";

} // namespace

LONG OsaCreateUserEvent(DWORD nNumber, HANDLE* phEvent)
{
    *phEvent = nullptr;
    OsaSharedString name;
    if (!name.AppendNumber(nNumber) || !name.Append(kUserEventSuffix))
    {
        return -1;
    }
    // Open, never create: an event that the library has not created is an error of the caller,
    // and a fresh one would leave the application's event thread waiting on another object.
    const HANDLE hEvent = OpenEventW(EVENT_ALL_ACCESS, FALSE, name.GetBuffer());
    if (hEvent == nullptr)
    {
        return -1;
    }
    *phEvent = hEvent;
    return 0;
}

bool OsaSignalUserEvent(HANDLE hEvent)
{
    return SetEvent(hEvent) != FALSE;
}

HANDLE OsaResetUserEvent(HANDLE hEvent)
{
    return hEvent;
}

void OsaCloseUserEvent(HANDLE hEvent)
{
    if (hEvent != nullptr)
    {
        CloseHandle(hEvent);
    }
}

// The twelve port functions. A port is a token address from CardMapWindow; Card Services
// resolves it to the card window behind it. A buffered call is that many accesses to the one
// port.
#include <ceddk.h>

#include <cstdint>

#include <cardserv_bus.h>

#include "platform/wince/ceddk/src/CeddkStrayLog.h"

namespace
{

// The port is used as a number and never dereferenced here; the cast narrows it to the DWORD that
// the bus calls take.
DWORD AddressOf(const void* pPort)
{
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pPort));
}

// The pointer's type sets the access width: a UCHAR port asks the bus for 1 byte, a USHORT port
// for 2.
template <typename T> T ReadOne(const T* pPort)
{
    DWORD nValue = 0;
    if (!CardServicesBus::ReadPort(AddressOf(pPort), sizeof(T), &nValue))
    {
        // The caller gets no error, only a 0 that looks like any other reading; the log is what
        // tells the two apart.
        Ceddk::CeddkStrayLog::Instance().Record(AddressOf(pPort));
        return 0;
    }
    return static_cast<T>(nValue);
}

template <typename T> void WriteOne(const T* pPort, T nValue)
{
    // A refused write is logged as well, and the caller is not told.
    if (!CardServicesBus::WritePort(AddressOf(pPort), sizeof(T), nValue))
    {
        Ceddk::CeddkStrayLog::Instance().Record(AddressOf(pPort));
    }
}

// Only the buffer index moves. A count of 3 reads the same port three times into pBuffer[0] to
// pBuffer[2], and a count of 0 touches neither.
template <typename T> void ReadMany(const T* pPort, T* pBuffer, ULONG nCount)
{
    for (ULONG i = 0; i < nCount; ++i)
    {
        pBuffer[i] = ReadOne(pPort);
    }
}

template <typename T> void WriteMany(const T* pPort, const T* pBuffer, ULONG nCount)
{
    for (ULONG i = 0; i < nCount; ++i)
    {
        // Each element is a separate access in buffer order, so a refused port is logged once per
        // element and the loop carries on.
        WriteOne(pPort, pBuffer[i]);
    }
}

} // namespace

UCHAR READ_PORT_UCHAR(PUCHAR pPort)
{
    return ReadOne(pPort);
}

USHORT READ_PORT_USHORT(PUSHORT pPort)
{
    return ReadOne(pPort);
}

ULONG READ_PORT_ULONG(PULONG pPort)
{
    return ReadOne(pPort);
}

void READ_PORT_BUFFER_UCHAR(PUCHAR pPort, PUCHAR pBuffer, ULONG nCount)
{
    ReadMany(pPort, pBuffer, nCount);
}

// The count is in elements, not bytes, so the buffer needs room for nCount USHORT values.
void READ_PORT_BUFFER_USHORT(PUSHORT pPort, PUSHORT pBuffer, ULONG nCount)
{
    ReadMany(pPort, pBuffer, nCount);
}

void READ_PORT_BUFFER_ULONG(PULONG pPort, PULONG pBuffer, ULONG nCount)
{
    ReadMany(pPort, pBuffer, nCount);
}

void WRITE_PORT_UCHAR(PUCHAR pPort, UCHAR nValue)
{
    WriteOne(pPort, nValue);
}

void WRITE_PORT_USHORT(PUSHORT pPort, USHORT nValue)
{
    WriteOne(pPort, nValue);
}

void WRITE_PORT_ULONG(PULONG pPort, ULONG nValue)
{
    WriteOne(pPort, nValue);
}

void WRITE_PORT_BUFFER_UCHAR(PUCHAR pPort, PUCHAR pBuffer, ULONG nCount)
{
    WriteMany(pPort, pBuffer, nCount);
}

void WRITE_PORT_BUFFER_USHORT(PUSHORT pPort, PUSHORT pBuffer, ULONG nCount)
{
    WriteMany(pPort, pBuffer, nCount);
}

void WRITE_PORT_BUFFER_ULONG(PULONG pPort, PULONG pBuffer, ULONG nCount)
{
    WriteMany(pPort, pBuffer, nCount);
}

/*
 * Takes the loader's part for the driver tests and reaches the driver through its entry and
 * callback table. Load stops at the first step that fails and notes how far it came; Unload reads
 * those notes and undoes only what was done. Requests go to the current target device, and their
 * outcome is copied out of the request record.
 */
#include "tests/Sys/Driver/DriverSession.h"

#include <string.h>

#include "Osa/windowsce/OsaExternalDevice.h"
#include "Sys/Driver/VdDriver.h"

// Gives 0 unless all four bytes lie inside the reply: offset 8 needs at least 12 bytes. A 0 can
// therefore also mean a short reply.
DWORD DriverReply::Word(size_t nOffset) const
{
    DWORD nValue = 0;
    if (nOffset + sizeof(nValue) <= m_reply.size())
    {
        memcpy(&nValue, m_reply.data() + nOffset, sizeof(nValue));
    }
    return nValue;
}

bool DriverSession::Load()
{
    OsaOnLoad();
    // The callback table is used only after both checks pass, and m_bEntered is set after them, so
    // Unload skips the unload callback when the entry failed.
    if (VdDriverEntry(DRIVER_SESSION_KEY) != 0 || !OsaCallbacksHooked())
    {
        return false;
    }
    m_bEntered = true;
    OsaSharedString boardName;
    if (Callbacks().m_pfnAddBoard(1, VD_MAKER_VENDOR_ID, DRIVER_TEST_BOARD_DEVICE_ID, 0x420, nullptr,
                                  &m_pBoard, &boardName) != 0)
    {
        return false;
    }
    m_boardRecord.m_pDevice = m_pBoard;
    m_boardRecord.m_bBoard = 1;
    m_boardRecord.m_pResourceList = &m_resources;
    if (Callbacks().m_pfnStartBoard(m_pBoard, &m_boardRecord, &m_resources) != 0)
    {
        return false;
    }
    OpenCaller(DRIVER_SESSION_OWNER);
    m_bOpen = true;
    return true;
}

void DriverSession::OpenCaller(DWORD hOwner)
{
    OsaIrp irp = {};
    irp.m_hOwner = hOwner;
    (void)Callbacks().m_pfnOpen(OsaGetTargetDevice(), &irp, 0);
}

void DriverSession::CloseCaller(DWORD hOwner)
{
    OsaIrp irp = {};
    irp.m_hOwner = hOwner;
    (void)Callbacks().m_pfnClose(OsaGetTargetDevice(), &irp);
}

void DriverSession::Unload()
{
    if (m_bOpen)
    {
        CloseCaller(DRIVER_SESSION_OWNER);
        m_bOpen = false;
    }
    // Tests the board and not m_bOpen, so a board that was added but did not start is still
    // removed.
    if (m_pBoard != nullptr)
    {
        for (LONG nState : {7, 1, 10, 5})
        {
            (void)Callbacks().m_pfnBoardState(m_pBoard, nState);
        }
        (void)Callbacks().m_pfnRemoveBoard(m_pBoard);
        m_pBoard = nullptr;
    }
    if (m_bEntered && Callbacks().m_pfnUnload != nullptr)
    {
        (void)Callbacks().m_pfnUnload();
    }
    m_bEntered = false;
    OsaClearTargetDevice();
}

VdDevice* DriverSession::Root() const
{
    return static_cast<VdDevice*>(OsaGetTargetDevice());
}

DriverReply DriverSession::SendRaw(DWORD nCode, const void* pRequest, DWORD cbRequest, DWORD cbReply,
                                   DWORD hOwner)
{
    std::vector<BYTE> request(static_cast<const BYTE*>(pRequest),
                              static_cast<const BYTE*>(pRequest) + cbRequest);
    DriverReply reply = {};
    reply.m_reply.assign(cbReply, 0xCC);
    OsaIrp irp = {};
    irp.m_nIoControlCode = nCode;
    // An empty buffer is passed as null with length 0.
    irp.m_pInputBuffer = request.empty() ? nullptr : request.data();
    irp.m_pOutputBuffer = reply.m_reply.empty() ? nullptr : reply.m_reply.data();
    irp.m_nInputBufferLength = cbRequest;
    irp.m_nOutputBufferLength = cbReply;
    irp.m_hOwner = hOwner;
    (void)Callbacks().m_pfnIoControl(OsaGetTargetDevice(), &irp);
    // The outcome is read from the request record; the callback's own return value is dropped.
    reply.m_nStatus = irp.m_nStatus;
    reply.m_cbReturned = irp.m_nBytesReturned;
    return reply;
}

// The driver as the OS layer's loader drives it, without the stream shell: the driver core's
// entry, then add, start and open through the callback table; requests go through the
// I/O-control callback with a request record built here; the unload closes, stops, removes and
// unloads in the loader's order.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Osa/OsaIrp.h"
#include "Osa/OsaSharedString.h"
#include "Osa/windowsce/OsaDriverCallbacks.h"
#include "Osa/windowsce/OsaResourceList.h"
#include "Sys/Core/VdDevice.h"

// The device id row that the tests give the test board (the standard card's).
constexpr DWORD DRIVER_TEST_BOARD_DEVICE_ID = 0x03F4;
// The stream open context that the tests' requests carry.
constexpr DWORD DRIVER_SESSION_OWNER = 0x00C0FFEE;
#define DRIVER_SESSION_KEY u"HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Pellam_Corvanet_Inc.-Brak-2-PCMCIA"

// One completed request: its status, the bytes it returned and the reply record.
struct DriverReply
{
    LONG m_nStatus;
    DWORD m_cbReturned;
    std::vector<BYTE> m_reply;

    DWORD Word(size_t nOffset) const;
};

class DriverSession
{
public:
    // Entry, add board (the test board's device id), start and the stream open; false on any
    // failing step.
    bool Load();
    // The stream close, then the loader's unload; safe when Load failed half way.
    void Unload();

    // Sends one I/O control with a reply area of cbReply bytes, pre-filled with 0xCC.
    DriverReply SendRaw(DWORD nCode, const void* pRequest, DWORD cbRequest, DWORD cbReply,
                        DWORD hOwner = DRIVER_SESSION_OWNER);
    template <class TRequest>
    DriverReply Send(DWORD nCode, const TRequest& request, DWORD cbReply, DWORD hOwner = DRIVER_SESSION_OWNER)
    {
        return SendRaw(nCode, &request, sizeof(request), cbReply, hOwner);
    }

    const OsaDriverCallbacks& Callbacks() const { return *OsaGetDriverCallbacks(); }
    VdDevice* Root() const;
    void* Board() const { return m_pBoard; }

    // The stream open and close of one more caller.
    void OpenCaller(DWORD hOwner);
    void CloseCaller(DWORD hOwner);

private:
    void* m_pBoard = nullptr;
    OsaDevice m_boardRecord;
    OsaResourceList m_resources;
    bool m_bOpen = false;
    bool m_bEntered = false;
};

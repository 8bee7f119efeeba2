/*
 * Runs the driver inside the test program: set-up inserts the card, starts the driver from a table
 * of linked entry points and opens its stream. Send then bypasses that stream and calls the
 * I/O-control callback directly, so it needs the objects which the open built. Teardown undoes the
 * steps in reverse order.
 */
#include "tests/integration/LinkedDriverSession.h"

#include <cardserv_test.h>
#include <devmgr.h>
#include <wince_test.h>

#include "Osa/windowsce/OsaDriverCallbacks.h"
#include "Osa/windowsce/OsaExternalDevice.h"
#include "Osa/windowsce/stream/OsaDriverSession.h"
#include "Osa/windowsce/stream/ZorStreamEntries.h"

namespace
{
constexpr WCHAR kDriverKey[] = u"Drivers\\PCMCIA\\QNT1E1";

const DevMgrStreamEntries kEntries = {ZOR_Init,  ZOR_Deinit, ZOR_Open,      ZOR_Close,   ZOR_Read,
                                      ZOR_Write, ZOR_Seek,   ZOR_IOControl, ZOR_PowerUp, ZOR_PowerDown};
} // namespace

void LinkedDriverSession::SetUp()
{
    ASSERT_TRUE(m_stack.InsertCard());
    m_nHandlesBefore = WinceTest::OpenHandleCount();
    m_nKeysBefore = WinceTest::OpenKeyCount();
    StartDriver();
}

void LinkedDriverSession::StartDriver()
{
    // Kept in a member before the assertion, so that StopDriver calls DevMgrStop only after a
    // start that succeeded.
    m_bStarted = DevMgrStartWithEntries(kDriverKey, &kEntries) != FALSE;
    ASSERT_TRUE(m_bStarted);
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    // The stream open builds the driver objects.
    m_hDriver = CreateFileW(u"ZOR1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, m_hDriver);
}

void LinkedDriverSession::TearDown()
{
    StopDriver();
    m_stack.Stop();
}

void LinkedDriverSession::StopDriver()
{
    // Both members are reset once released, so TearDown may call this again after a test already
    // has, or after a start that failed halfway.
    if (m_hDriver != INVALID_HANDLE_VALUE)
    {
        CloseHandle(m_hDriver);
        m_hDriver = INVALID_HANDLE_VALUE;
    }
    if (m_bStarted)
    {
        DevMgrStop();
        m_bStarted = false;
    }
}

OsaIrp LinkedDriverSession::Send(DWORD nCode, void* pRequest, DWORD cbRequest, void* pReply, DWORD cbReply)
{
    OsaIrp irp = OsaMakeStreamIrp(ZOR_DEVICE_CONTEXT, nCode, static_cast<PBYTE>(pRequest), cbRequest,
                                  static_cast<PBYTE>(pReply), cbReply);
    (void)OsaGetDriverCallbacks()->m_pfnIoControl(OsaGetTargetDevice(), &irp);
    // The callback's own result is dropped because callers read the status and byte count from
    // this record.
    return irp;
}

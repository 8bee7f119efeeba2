/*
 * Redirects the OS layer's port functions to a simulated card, so that a board driver runs
 * unchanged and its register accesses can be compared with expected ones. A port access arrives as
 * a mapped address, is turned into a window and an offset, and goes to the card of the running
 * test through a global pointer. SetUp must run before a board is started, because it installs the
 * functions and the mapped windows. TearDown puts the saved functions back.
 */
#include "tests/Sys/NicPcmcia/BoardCardFixture.h"

#include <cstdint>

#include <wince_test.h>

#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Osa/windowsce/OsaPort.h"

namespace
{
// Mapped addresses of the two windows; the fake port functions turn them into card accesses.
constexpr DWORD kMappedControl = 0x00A10000;
// Must stay above the control window's address, because WindowOf tells the two apart with a single
// comparison.
constexpr DWORD kMappedPaged = 0x00B20000;

// The port functions are plain functions with no context argument, so they find the card here.
// This allows one active fixture at a time; the pointer is valid from SetUp to TearDown.
ZorCard::SimCard* g_pCard = nullptr;
OsaCeddkFunctions g_savedCeddk;

// Expects an address inside one of the two windows and does no range check. For example,
// 0x00B20004 gives the paged window with offset 4, and 0x00A10002 the control window with offset
// 2.
ZorCard::CardWindow WindowOf(const void* pPort, std::uint32_t* pnOffset)
{
    DWORD nAddress = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pPort));
    if (nAddress >= kMappedPaged)
    {
        *pnOffset = nAddress - kMappedPaged;
        return ZorCard::CardWindow::Paged;
    }
    *pnOffset = nAddress - kMappedControl;
    return ZorCard::CardWindow::Control;
}

UCHAR CardRead8(PUCHAR pPort)
{
    std::uint32_t nOffset = 0;
    ZorCard::CardWindow window = WindowOf(pPort, &nOffset);
    return g_pCard->Read8(window, nOffset);
}

void CardWrite8(PUCHAR pPort, UCHAR nValue)
{
    std::uint32_t nOffset = 0;
    ZorCard::CardWindow window = WindowOf(pPort, &nOffset);
    g_pCard->Write8(window, nOffset, nValue);
}

USHORT CardRead16(PUSHORT pPort)
{
    std::uint32_t nOffset = 0;
    ZorCard::CardWindow window = WindowOf(pPort, &nOffset);
    return g_pCard->Read16(window, nOffset);
}

void CardWrite16(PUSHORT pPort, USHORT nValue)
{
    std::uint32_t nOffset = 0;
    ZorCard::CardWindow window = WindowOf(pPort, &nOffset);
    g_pCard->Write16(window, nOffset, nValue);
}

// The port stays the same while the buffer advances, as for a FIFO, so a read of 8 bytes reaches
// the card as 8 accesses to one offset.
void CardReadBuffer8(PUCHAR pPort, PUCHAR pBuffer, ULONG nCount)
{
    for (ULONG i = 0; i < nCount; ++i)
    {
        pBuffer[i] = CardRead8(pPort);
    }
}

void CardWriteBuffer8(PUCHAR pPort, PUCHAR pBuffer, ULONG nCount)
{
    for (ULONG i = 0; i < nCount; ++i)
    {
        CardWrite8(pPort, pBuffer[i]);
    }
}

// The low 16 bits of the second argument carry the value for OnDpc: 0x00120034 arrives as 0x0034.
DWORD TestDpcCallback(void* pDevice, DWORD /*nArg1*/, DWORD nArg2)
{
    static_cast<VdPnpDevice*>(pDevice)->OnDpc(static_cast<WORD>(nArg2 & 0xFFFFu));
    return 0;
}

ZorCard::PortAccess Access(ZorCard::CardWindow window, ZorCard::AccessDirection direction, DWORD nOffset,
                           DWORD nValue, DWORD nPage, DWORD nWidth)
{
    return ZorCard::PortAccess{window, nOffset, nWidth, direction, nValue, nPage};
}
} // namespace

// Control registers are one byte wide and do not depend on the page, so the expected entry holds
// kNoPage and width 1.
ZorCard::PortAccess CtrlWrite(ZorCard::ControlRegister reg, DWORD nValue)
{
    return Access(ZorCard::CardWindow::Control, ZorCard::AccessDirection::Write, reg, nValue,
                  ZorCard::kNoPage, 1);
}

ZorCard::PortAccess CtrlRead(ZorCard::ControlRegister reg, DWORD nValue)
{
    return Access(ZorCard::CardWindow::Control, ZorCard::AccessDirection::Read, reg, nValue, ZorCard::kNoPage,
                  1);
}

ZorCard::PortAccess PagedWrite(DWORD nPage, DWORD nOffset, DWORD nValue, DWORD nWidth)
{
    return Access(ZorCard::CardWindow::Paged, ZorCard::AccessDirection::Write, nOffset, nValue, nPage,
                  nWidth);
}

ZorCard::PortAccess PagedRead(DWORD nPage, DWORD nOffset, DWORD nValue, DWORD nWidth)
{
    return Access(ZorCard::CardWindow::Paged, ZorCard::AccessDirection::Read, nOffset, nValue, nPage, nWidth);
}

// Handles count up from 1 and are not reused after unregistering. The caller may pass null when it
// does not need the handle.
ZorRc BoardTestRegistry::RegisterDeviceHandle(VdDevice* pDevice, DWORD* phDevice)
{
    pDevice->SetHandle(m_nNextHandle++);
    if (phDevice != nullptr)
    {
        *phDevice = pDevice->GetHandle();
    }
    return ZOR_S_OK;
}

ZorRc BoardTestRegistry::UnregisterDeviceHandle(VdDevice* pDevice)
{
    pDevice->SetHandle(VD_NO_HANDLE);
    return ZOR_S_OK;
}

// Finds no device for any handle, so code under test cannot reach a device this way.
VdDevice* BoardTestRegistry::LookupDeviceHandle(DWORD)
{
    return nullptr;
}

void BoardCardFixture::SetUp()
{
    WinceTest::ResetAll();
    WinceTest::UseVirtualTime(true);
    VdDeviceRegistry::SetCurrent(&m_registry);
    g_pCard = &m_card;
    g_savedCeddk = g_osaCeddk;
    // Starts from an empty table, so port functions that are not set below do not keep their
    // earlier values.
    g_osaCeddk = OsaCeddkFunctions{};
    g_osaCeddk.pfnReadPortUchar = CardRead8;
    g_osaCeddk.pfnWritePortUchar = CardWrite8;
    g_osaCeddk.pfnReadPortUshort = CardRead16;
    g_osaCeddk.pfnWritePortUshort = CardWrite16;
    g_osaCeddk.pfnReadPortBufferUchar = CardReadBuffer8;
    g_osaCeddk.pfnWritePortBufferUchar = CardWriteBuffer8;
    g_osaPortWindows =
        OsaPortWindows{BOARD_TEST_CONTROL_PORT, BOARD_TEST_PAGED_PORT, 1, 1, kMappedControl, kMappedPaged};
    ASSERT_TRUE(ZOR_SUCCESS(m_queue.SetSize(1024)));
    m_card.EnableAccessLog(true);
}

void BoardCardFixture::TearDown()
{
    g_osaPortWindows = OsaPortWindows{};
    g_osaCeddk = g_savedCeddk;
    // Cleared after the saved functions are back, so the card functions are no longer installed
    // when their pointer becomes null.
    g_pCard = nullptr;
    VdDeviceRegistry::SetCurrent(nullptr);
    WinceTest::ResetAll();
}

LONG BoardCardFixture::StartBoard(VdPnpDevice* pBoard, DWORD nDeviceId)
{
    pBoard->SetDeviceId(nDeviceId);
    m_record.m_pDevice = pBoard;
    m_record.m_bBoard = 1;
    m_record.m_nSocketNumber = BOARD_TEST_SOCKET;
    m_record.m_pfnDpc = TestDpcCallback;
    m_resources.m_bInterrupt = 0;
    m_resources.m_nMemoryRanges = 0;
    m_resources.m_nIoRanges = 2;
    // The control range comes first and the paged range second. The ports must match those in
    // g_osaPortWindows, which SetUp ties to the mapped addresses.
    m_resources.m_ioRanges[0] = OsaResourceRange{BOARD_TEST_CONTROL_PORT, 0, 16, OSA_RESOURCE_KIND_IO};
    m_resources.m_ioRanges[1] = OsaResourceRange{BOARD_TEST_PAGED_PORT, 0, 32, OSA_RESOURCE_KIND_IO};
    return pBoard->StartDevice(&m_record, &m_resources);
}

std::vector<ZorCard::PortAccess> BoardCardFixture::TakeLog()
{
    std::vector<ZorCard::PortAccess> log = m_card.AccessLogEntries();
    m_card.ClearAccessLog();
    return log;
}

std::vector<EventRecord> BoardCardFixture::TakeEvents()
{
    std::vector<EventRecord> events;
    EventRecord record = {};
    // Each successful Get takes one event out, so the queue is empty afterwards and a second call
    // returns just what came later.
    while (m_queue.Get(&record) == ZOR_S_OK)
    {
        events.push_back(record);
    }
    return events;
}

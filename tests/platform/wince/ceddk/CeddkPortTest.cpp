// Our CEDDK stand-in: port functions on tokens of mapped windows reach the card's windows with
// the access widths the driver asked for; a buffered call is that many accesses to one port;
// an address outside a live mapping reads 0 and is recorded.
#include "platform/card/pcmcia/SimCard.h"

#include <cardserv.h>
#include <cardserv_test.h>
#include <ceddk.h>
#include <ceddk_test.h>
#include <gtest/gtest.h>

namespace
{

// Sends port reads and writes through two windows mapped on the simulated card, then checks the
// card's access log and the list of stray addresses. The fixture registers a client, maps the
// control window and the paged window, and starts logging last. An access inside a live mapping
// shows up in the card's log with its window, offset, width and page; one outside shows up among
// the strays instead. Both lists are shared state, so SetUp clears them before a test's own
// accesses.
constexpr CARD_SOCKET_HANDLE kSocket = {0, 0};
constexpr DWORD kPageRegister = 12;

// Registration takes a callback, but these tests judge port accesses only, so events are accepted
// and dropped.
STATUS IgnoreEvents(CARD_EVENT, CARD_SOCKET_HANDLE, PCARD_EVENT_PARMS)
{
    return CERR_SUCCESS;
}

class CeddkPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CardServicesTest::Reset();
        CeddkTest::ClearStrayAccesses();
        CARD_REGISTER_PARMS parms = {CLIENT_ATTR_IO_DRIVER, EVENT_MASK_CARD_DETECT, 0};
        m_hClient = CardRegisterClient(IgnoreEvents, &parms);
        ASSERT_NE(nullptr, m_hClient);
        m_pControl = static_cast<BYTE*>(Map(ZorCard::kCisControlWindowBase, 16, &m_hControl));
        m_pPaged = static_cast<BYTE*>(Map(ZorCard::kCisPagedWindowBase, 32, &m_hPaged));
        ZorCard::TheCard().EnableAccessLog(true);
        // Cleared after both windows are mapped, so log[0] is the test's own first access.
        ZorCard::TheCard().ClearAccessLog();
    }

    void TearDown() override
    {
        ZorCard::TheCard().EnableAccessLog(false);
        CardServicesTest::Reset();
    }

    // Requests a window of nSize bytes, then maps it at nBase on the card. The handle goes out
    // through phWindow because releasing needs it; the returned address is meant for the port
    // functions.
    PVOID Map(DWORD nBase, DWORD nSize, CARD_WINDOW_HANDLE* phWindow)
    {
        CARD_WINDOW_PARMS parms = {kSocket, WIN_ATTR_IO_SPACE | WIN_ATTR_ENABLED, nSize, 0};
        *phWindow = CardRequestWindow(m_hClient, &parms);
        DWORD nGranularity = 0;
        return CardMapWindow(*phWindow, nBase, nSize, &nGranularity);
    }

    static std::vector<ZorCard::PortAccess> Log() { return ZorCard::TheCard().AccessLogEntries(); }

    CARD_CLIENT_HANDLE m_hClient = nullptr;
    CARD_WINDOW_HANDLE m_hControl = nullptr;
    CARD_WINDOW_HANDLE m_hPaged = nullptr;
    BYTE* m_pControl = nullptr;
    BYTE* m_pPaged = nullptr;
};

using ZorCard::AccessDirection;
using ZorCard::CardWindow;
using ZorCard::PortAccess;

TEST_F(CeddkPortTest, EachWidthIsOneAccessOfTheCardAtTheWindowOffset)
{
    // The page register sits in the control window and selects what the paged window shows: after
    // 0x0A is written here, the paged write below is logged with page 10, while control accesses
    // carry kNoPage.
    WRITE_PORT_UCHAR(m_pControl + kPageRegister, 0x0A); // page 10
    WRITE_PORT_USHORT(reinterpret_cast<PUSHORT>(m_pPaged + 6), 0x1234);
    READ_PORT_USHORT(reinterpret_cast<PUSHORT>(m_pPaged + 6));
    READ_PORT_UCHAR(m_pControl + kPageRegister);

    const std::vector<PortAccess> log = Log();
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ(
        (PortAccess{CardWindow::Control, kPageRegister, 1, AccessDirection::Write, 0x0A, ZorCard::kNoPage}),
        log[0]);
    EXPECT_EQ((PortAccess{CardWindow::Paged, 6, 2, AccessDirection::Write, 0x1234, 10}), log[1]);
    EXPECT_EQ(CardWindow::Paged, log[2].window);
    EXPECT_EQ(2u, log[2].width);
    EXPECT_EQ(AccessDirection::Read, log[2].direction);
    EXPECT_EQ(0x0Au, log[3].value);
    EXPECT_TRUE(CeddkTest::StrayAccesses().empty());
}

TEST_F(CeddkPortTest, BufferedCallsRepeatTheAccessOnOnePort)
{
    BYTE out[3] = {0x11, 0x22, 0x33};
    // The port address does not advance with the buffer: 0x11, 0x22 and 0x33 all go to offset 3.
    // With the two reads that makes five log entries, and log[1] holds 0x22.
    WRITE_PORT_BUFFER_UCHAR(m_pPaged + 3, out, 3);
    BYTE in[2] = {};
    READ_PORT_BUFFER_UCHAR(m_pPaged + 3, in, 2);

    const std::vector<PortAccess> log = Log();
    ASSERT_EQ(5u, log.size());
    for (std::size_t i = 0; i < log.size(); ++i)
    {
        EXPECT_EQ(CardWindow::Paged, log[i].window);
        EXPECT_EQ(3u, log[i].offset);
        EXPECT_EQ(1u, log[i].width);
        EXPECT_EQ(i < 3 ? AccessDirection::Write : AccessDirection::Read, log[i].direction);
    }
    EXPECT_EQ(0x22u, log[1].value);
}

TEST_F(CeddkPortTest, AddressesOutsideLiveMappingsReadZeroAndAreRecorded)
{
    // An ordinary variable with a nonzero value: a read that followed the pointer would give 0x5A
    // instead of 0, and a write would change it.
    static BYTE s_notAWindow = 0x5A;
    EXPECT_EQ(0, READ_PORT_UCHAR(&s_notAWindow));
    WRITE_PORT_UCHAR(m_pControl + 16, 1);                                       // one past the end
    // Offset 15 is the last byte of the 16-byte window, but two bytes would need 15 and 16, so the
    // whole access is refused.
    EXPECT_EQ(0, READ_PORT_USHORT(reinterpret_cast<PUSHORT>(m_pControl + 15))); // straddles
    ASSERT_EQ(CERR_SUCCESS, CardReleaseWindow(m_hPaged));
    // Starts nonzero, so the zeros checked below must have been stored by the call.
    USHORT buffer[2] = {7, 7};
    READ_PORT_BUFFER_USHORT(reinterpret_cast<PUSHORT>(m_pPaged), buffer, 2); // released

    EXPECT_EQ(0x5A, s_notAWindow);
    EXPECT_EQ(0, buffer[0]);
    EXPECT_EQ(0, buffer[1]);
    EXPECT_TRUE(Log().empty());
    const DWORD nPaged = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(m_pPaged));
    const DWORD nControl = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(m_pControl));
    // Strays are listed in call order by their starting address. The released window appears twice
    // because the buffered read of 2 items counts as two accesses.
    EXPECT_EQ((std::vector<DWORD>{static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(&s_notAWindow)),
                                  nControl + 16, nControl + 15, nPaged, nPaged}),
              CeddkTest::StrayAccesses());
}

TEST_F(CeddkPortTest, ARemovedCardReadsAsGone)
{
    ZorCard::TheCard().Remove();
    // The window is still mapped, so the access is no stray; the empty socket answers 0xFF, unlike
    // the 0 of an unmapped address.
    EXPECT_EQ(0xFF, READ_PORT_UCHAR(m_pControl + 6));
    EXPECT_TRUE(CeddkTest::StrayAccesses().empty());
}

} // namespace

// The PCMCIA board's register access against the simulated card: page selection and the
// accesses through the paged window, the byte-pair and buffer forms, the masked write, the
// reset and interrupt-enable bits and the interrupt wait, and the register lock under threads.
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <wince_test.h>

#include <ZorBoardAttributes.h>
#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Sys/NicPcmcia/VdNicPcmcia.h"
#include "tests/Osa/OsaTestThread.h"
#include "tests/Sys/NicPcmcia/BoardCardFixture.h"
#include "tests/Sys/NicPcmcia/FakeIrqChip.h"

namespace
{
using ZorCard::ChipSlot;
using ZorCard::PortAccess;

// Runs one started board on a simulated card whose framer and processor places hold fake chips
// with plain register arrays. A test calls a board operation, then checks the card's log for the
// page writes and port accesses it caused and the fakes' arrays for where the data landed. The
// board remembers the selected page between calls, so the expected page writes depend on the
// operations before, beginning with page 2 after start-up. For the mutex test, PortGate stops one
// thread inside an operation while BoardObjectWaiters shows whether another is blocked on the
// board.
class VdNicPcmciaRegistersTest : public BoardCardFixture
{
protected:
    void SetUp() override
    {
        BoardCardFixture::SetUp();
        m_card.Insert(ZorCard::CardModel::Pro1060);
        m_card.AttachChip(ChipSlot::Framer0, &m_framer0);
        m_card.AttachChip(ChipSlot::Framer1, &m_framer1);
        m_card.AttachChip(ChipSlot::Dsp0, &m_dsp0);
        // Kernel handles are handed out in rising order: the board's own objects (its mutexes)
        // are those handed out between these two.
        m_hBeforeBoard = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        m_pBoard = new VdNicPcmcia();
        // Nothing else that creates kernel handles may go between the two events, or its waiters
        // would be counted as the board's.
        m_hAfterBoard = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        ASSERT_EQ(0, StartBoard(m_pBoard, 1060));
        // Start-up leaves page 2 (the user string's) selected.
        TakeLog();
    }

    void TearDown() override
    {
        // The board goes first, while its chips are still attached. The fakes are members of this
        // fixture, so they are detached before they are destroyed and the card keeps no pointer to
        // them.
        delete m_pBoard;
        CloseHandle(m_hBeforeBoard);
        CloseHandle(m_hAfterBoard);
        m_card.AttachChip(ChipSlot::Framer0, nullptr);
        m_card.AttachChip(ChipSlot::Framer1, nullptr);
        m_card.AttachChip(ChipSlot::Dsp0, nullptr);
        BoardCardFixture::TearDown();
    }

    // Threads that wait in the kernel on one of the board's own objects now.
    DWORD BoardObjectWaiters() const
    {
        DWORD nWaiters = 0;
        const std::uintptr_t nLast = reinterpret_cast<std::uintptr_t>(m_hAfterBoard);
        // Both marker events are left out of the range. Steps of 1 assume nothing about the
        // distance between two handles.
        for (std::uintptr_t h = reinterpret_cast<std::uintptr_t>(m_hBeforeBoard) + 1; h < nLast; ++h)
        {
            nWaiters += WinceTest::WaiterCount(reinterpret_cast<HANDLE>(h));
        }
        // A snapshot only: a thread may begin or end its wait right after it was counted.
        return nWaiters;
    }

    FakeCardChip m_framer0; // pages 8-15 on this card
    FakeCardChip m_framer1; // pages 16-23
    FakeCardChip m_dsp0;    // page 4, offsets 0-15
    VdNicPcmcia* m_pBoard = nullptr;
    HANDLE m_hBeforeBoard = nullptr;
    HANDLE m_hAfterBoard = nullptr;
};

// Stops one thread at its first port access until the test opens the gate, so that a board
// operation on that thread stays inside its register mutex; and notes whether a second, watched
// thread reaches the card meanwhile. Installed over the fixture's port functions for its life.
class PortGate
{
public:
    // Both events are manual-reset and stay set once signalled, so it does not matter whether Open
    // or the holder's wait comes first, and opening twice is harmless. The old port functions are
    // saved here before the body replaces them.
    PortGate()
        : m_hHolderStopped(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_hOpen(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_pfnRead(g_osaCeddk.pfnReadPortUchar),
          m_pfnWrite(g_osaCeddk.pfnWritePortUchar)
    {
        // Set before the functions are swapped, because Read8 and Write8 use it from the first
        // port access on.
        s_pGate = this;
        g_osaCeddk.pfnReadPortUchar = &PortGate::Read8;
        g_osaCeddk.pfnWritePortUchar = &PortGate::Write8;
    }
    // No thread may still be inside the gate when its handles are closed. A test therefore
    // declares the gate before its threads, so that they are destroyed first.
    ~PortGate()
    {
        // Lets go of a holder that is still stopped when the test never got to open the gate.
        Open();
        g_osaCeddk.pfnReadPortUchar = m_pfnRead;
        g_osaCeddk.pfnWritePortUchar = m_pfnWrite;
        s_pGate = nullptr;
        CloseHandle(m_hHolderStopped);
        CloseHandle(m_hOpen);
    }
    PortGate(const PortGate&) = delete;
    PortGate& operator=(const PortGate&) = delete;

    // Called on the thread in question before its board operation.
    void BecomeHolder() { m_nHolderThread = GetCurrentThreadId(); }
    void BecomeWatched() { m_nWatchedThread = GetCurrentThreadId(); }

    bool WaitUntilHolderStopped() const
    {
        // Waits without limit, so the holder's operation must make at least one port access.
        return WaitForSingleObject(m_hHolderStopped, INFINITE) == WAIT_OBJECT_0;
    }
    void Open() { SetEvent(m_hOpen); }
    bool WatchedReachedCard() const { return m_bWatchedReachedCard; }

private:
    // Static, since the port table takes plain functions; the gate is found through s_pGate. The
    // access itself follows Pass, so a stopped holder has not touched the card yet.
    static UCHAR Read8(PUCHAR pPort)
    {
        s_pGate->Pass();
        return s_pGate->m_pfnRead(pPort);
    }
    static void Write8(PUCHAR pPort, UCHAR nValue)
    {
        s_pGate->Pass();
        s_pGate->m_pfnWrite(pPort, nValue);
    }
    void Pass()
    {
        const DWORD nThread = GetCurrentThreadId();
        if (nThread == m_nWatchedThread)
        {
            // Noted before the access is made, so the flag covers reads as well as writes.
            m_bWatchedReachedCard = true;
        }
        // The exchange lets only the holder's first access stop. Its later ones, such as the data
        // access after a page write, go straight through.
        if (nThread == m_nHolderThread && !m_bHolderStopped.exchange(true))
        {
            SetEvent(m_hHolderStopped);
            (void)WaitForSingleObject(m_hOpen, INFINITE);
        }
    }

    // One pointer for the whole program, so only one gate can be in place at a time.
    static PortGate* s_pGate;
    HANDLE m_hHolderStopped;
    HANDLE m_hOpen;
    decltype(g_osaCeddk.pfnReadPortUchar) m_pfnRead;
    decltype(g_osaCeddk.pfnWritePortUchar) m_pfnWrite;
    // The ids and flags are atomic because the test's thread and both workers use them at once. An
    // id of 0 means that no thread has taken the role yet.
    std::atomic<DWORD> m_nHolderThread{0};
    std::atomic<DWORD> m_nWatchedThread{0};
    std::atomic<bool> m_bHolderStopped{false};
    std::atomic<bool> m_bWatchedReachedCard{false};
};

PortGate* PortGate::s_pGate = nullptr;

TEST(VdNicPcmciaPagedAddress, PageAndOffsetOfAnAddress)
{
    struct Case
    {
        DWORD nAddress;
        BYTE nPage;
        DWORD nOffset;
    };
    // The rows fit this rule: the page is bits 14-10 plus bits 7-5, modulo 32, and the offset is
    // bits 4-0. 0x407F gives 16 + 3 = 19 and offset 31; 0x0300 has only the ignored bits 9-8 set
    // and gives page 0, offset 0.
    const Case cases[] = {
        {0x2000, 8, 0},  {0x4000, 16, 0}, {0x1000, 4, 0},   {0x1010, 4, 16},
        {0x0410, 1, 16}, {0x0800, 2, 0},  {0x0020, 1, 0},   {0x0400, 1, 0},
        {0x0300, 0, 0},  {0x2040, 10, 0}, {0x407F, 19, 31}, {0x7FFF, 6, 31}, // 7 + 31: the page wraps at 32
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nAddress);
        EXPECT_EQ(c.nPage, PagedRegisterPage(c.nAddress));
        EXPECT_EQ(c.nOffset, PagedRegisterOffset(c.nAddress));
    }
}

TEST_F(VdNicPcmciaRegistersTest, PageRegisterIsWrittenOnlyWhenThePageChanges)
{
    m_framer0.m_aRegisters[0x05] = 0x5A;
    BYTE nValue = 0;
    EXPECT_EQ(ZOR_S_OK, m_pBoard->WriteReg8(0x2001, 0x11));
    EXPECT_EQ(ZOR_S_OK, m_pBoard->ReadReg8(0x2005, &nValue));
    EXPECT_EQ(ZOR_S_OK, m_pBoard->WriteReg8(0x4002, 0x22));
    EXPECT_EQ(ZOR_S_OK, m_pBoard->WriteReg8(0x4302, 0x33)); // bits 9-8 ignored: the same register
    EXPECT_EQ(0x5A, nValue);
    // Four calls make six accesses: one page write on the way from page 2 to 8, one from 8 to 16,
    // and none for the second access on each page.
    EXPECT_EQ((std::vector<PortAccess>{CtrlWrite(ZorCard::VD_NICPC_PAGE, 8), PagedWrite(8, 1, 0x11),
                                       PagedRead(8, 5, 0x5A), CtrlWrite(ZorCard::VD_NICPC_PAGE, 16),
                                       PagedWrite(16, 2, 0x22), PagedWrite(16, 2, 0x33)}),
              TakeLog());
    EXPECT_EQ(0x11, m_framer0.m_aRegisters[0x01]);
    // 0x33 has replaced 0x22, so both addresses reached register 2.
    EXPECT_EQ(0x33, m_framer1.m_aRegisters[0x02]);
}

TEST_F(VdNicPcmciaRegistersTest, PageSelectionKeepsTheCardInterruptEnable)
{
    ASSERT_EQ(ZOR_S_OK, m_pBoard->Enable());
    // The page register holds the card's interrupt enable as bit 5 beside the page number: 0x02
    // becomes 0x22.
    EXPECT_EQ((std::vector<PortAccess>{CtrlRead(ZorCard::VD_NICPC_PAGE, 0x02),
                                       CtrlWrite(ZorCard::VD_NICPC_PAGE, 0x22)}),
              TakeLog());
    EXPECT_EQ(ZOR_S_OK, m_pBoard->WriteReg8(0x1003, 0x44));
    // 0x20 for the enable plus page 4 gives 0x24. There is no read before it, so the board keeps
    // the enable bit itself; a page write without it would switch the card's interrupts off.
    EXPECT_EQ((std::vector<PortAccess>{CtrlWrite(ZorCard::VD_NICPC_PAGE, 0x24), PagedWrite(4, 3, 0x44)}),
              TakeLog());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pBoard->GetState());

    ASSERT_EQ(ZOR_S_OK, m_pBoard->Disable());
    // Only bit 5 goes: 0x24 becomes 0x04 and page 4 stays selected.
    EXPECT_EQ((std::vector<PortAccess>{CtrlRead(ZorCard::VD_NICPC_PAGE, 0x24),
                                       CtrlWrite(ZorCard::VD_NICPC_PAGE, 0x04)}),
              TakeLog());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pBoard->GetState());
}

TEST_F(VdNicPcmciaRegistersTest, WordAndBytePairAccesses)
{
    // 0x2040 is page 10, offset 0. The framer's pages begin at 8 and have 32 registers each, so
    // that is its register 2 * 32 = 0x40.
    m_framer0.m_aRegisters[0x40] = 0x34;
    m_framer0.m_aRegisters[0x41] = 0x12;
    BYTE nLow = 0, nHigh = 0;
    EXPECT_EQ(ZOR_S_OK, m_pBoard->Read2Reg8(0x2040, 0x2041, &nLow, &nHigh));
    EXPECT_EQ(0x34, nLow);
    EXPECT_EQ(0x12, nHigh);
    // Two neighbouring registers are read in one 16-bit access, with the first address in the low
    // byte.
    EXPECT_EQ((std::vector<PortAccess>{CtrlWrite(ZorCard::VD_NICPC_PAGE, 10), PagedRead(10, 0, 0x1234, 2)}),
              TakeLog());

    EXPECT_EQ(ZOR_S_OK, m_pBoard->WriteReg16(0x1004, 0xBEEF));
    WORD nWord = 0;
    EXPECT_EQ(ZOR_S_OK, m_pBoard->ReadReg16(0x1004, &nWord));
    EXPECT_EQ(0xBEEF, nWord);
    EXPECT_EQ((std::vector<PortAccess>{CtrlWrite(ZorCard::VD_NICPC_PAGE, 4), PagedWrite(4, 4, 0xBEEF, 2),
                                       PagedRead(4, 4, 0xBEEF, 2)}),
              TakeLog());

    // High byte through the first register, low byte through the second, both on its page.
    EXPECT_EQ(ZOR_S_OK, m_pBoard->WriteReg2x8(0x1008, 0x1009, 0xA1B2));
    const WORD aWords[] = {0x0102, 0x0304};
    // Each word goes out as a pair, high byte first: 0x0102 writes 01 to offset 8 and 02 to offset
    // 9 before the next word begins.
    EXPECT_EQ(ZOR_S_OK, m_pBoard->WriteReg2x8Buf(0x1008, 0x1009, aWords, 2));
    EXPECT_EQ(
        (std::vector<PortAccess>{PagedWrite(4, 8, 0xA1), PagedWrite(4, 9, 0xB2), PagedWrite(4, 8, 0x01),
                                 PagedWrite(4, 9, 0x02), PagedWrite(4, 8, 0x03), PagedWrite(4, 9, 0x04)}),
        TakeLog());
    WORD aRead[2] = {};
    EXPECT_EQ(ZOR_S_OK, m_pBoard->ReadReg2x8Buf(0x1008, 0x1009, aRead, 2));
    // The fake's registers keep the last value written, so a read gives the second word, 0x0304.
    EXPECT_EQ(0x0304, aRead[0]);
    EXPECT_EQ(ZOR_S_OK, m_pBoard->ReadReg2x8(0x1008, 0x1009, &nWord));
    EXPECT_EQ(0x0304, nWord);
    // Two words and one word at two byte reads each make 6. Page 4 is still selected, so no page
    // write is among them.
    EXPECT_EQ(6u, TakeLog().size());
}

TEST_F(VdNicPcmciaRegistersTest, BytePairOnTwoPagesUsesTheFirstAddresssPage)
{
    // 0x2021 is page 9, offset 1, but only its offset is used. Both bytes therefore go to offset 1
    // of page 8, high byte first.
    EXPECT_EQ(ZOR_S_OK, m_pBoard->WriteReg2x8(0x2001, 0x2021, 0x5566));
    EXPECT_EQ((std::vector<PortAccess>{CtrlWrite(ZorCard::VD_NICPC_PAGE, 8), PagedWrite(8, 1, 0x55),
                                       PagedWrite(8, 1, 0x66)}),
              TakeLog());
}

#if ZOR_DIAGNOSTIC
TEST_F(VdNicPcmciaRegistersTest, BytePairOnTwoPagesIsReportedForBothDirections)
{
    ASSERT_EQ(0, OsaStartDebugLog());
    WORD nWord = 0;
    EXPECT_EQ(ZOR_S_OK, m_pBoard->WriteReg2x8(0x2001, 0x2021, 0x5566));
    EXPECT_EQ(ZOR_S_OK, m_pBoard->ReadReg2x8(0x2001, 0x2021, &nWord));
    EXPECT_EQ(ZOR_S_OK, m_pBoard->ReadReg2x8(0x1008, 0x1009, &nWord)); // one page: no report
    // The log is stopped before its file is read, so that the reports are complete in it.
    OsaStopDebugLog();
    const std::string text = WinceTest::ReadFileText(u"\\ZorDbg.log");
    // Only the end of the report is matched, which leaves out whatever stands before the bracket.
    const std::string line = ") : ASSERT(regSlot == regSlotSecond) FAILED\n";
    size_t nReports = 0;
    for (size_t nAt = text.find(line); nAt != std::string::npos; nAt = text.find(line, nAt + 1))
    {
        ++nReports;
    }
    // One report for the write and one for the read across two pages.
    EXPECT_EQ(2u, nReports) << text;
}
#endif

TEST_F(VdNicPcmciaRegistersTest, BufferFormsRepeatOneRegister)
{
    const BYTE aData[] = {1, 2, 3};
    m_pBoard->WriteBufToOneReg8(0x2010, aData, 3);
    BYTE aRead[2] = {};
    m_pBoard->ReadBufFromOneReg8(0x2010, aRead, 2);
    // One page write serves both calls. The register keeps the last byte written, so both reads
    // give 3.
    EXPECT_EQ((std::vector<PortAccess>{CtrlWrite(ZorCard::VD_NICPC_PAGE, 8), PagedWrite(8, 16, 1),
                                       PagedWrite(8, 16, 2), PagedWrite(8, 16, 3), PagedRead(8, 16, 3),
                                       PagedRead(8, 16, 3)}),
              TakeLog());
}

TEST_F(VdNicPcmciaRegistersTest, MaskedWriteClearsThenSets)
{
    m_framer0.m_aRegisters[0x05] = 0xAB;
    DWORD nNew = 0;
    // The first mask is cleared, then the second is set: 0xAB without 0x0F is 0xA0, and with 0x30
    // it is 0xB0.
    EXPECT_EQ(ZOR_S_OK, m_pBoard->ModifyReg8(0x2005, 0x0F, 0x30, &nNew));
    EXPECT_EQ(0xB0u, nNew);
    EXPECT_EQ((std::vector<PortAccess>{CtrlWrite(ZorCard::VD_NICPC_PAGE, 8), PagedRead(8, 5, 0xAB),
                                       PagedWrite(8, 5, 0xB0)}),
              TakeLog());
}

TEST_F(VdNicPcmciaRegistersTest, ControlRegisterIndexAbove15IsRefused)
{
    // A marker value, which shows below that the refused read left the caller's variable alone.
    BYTE nValue = 0x77;
    EXPECT_EQ(9u, ZorRcGetReason(m_pBoard->WriteCtrlReg8(16, 1)));
    EXPECT_EQ(9u, ZorRcGetReason(m_pBoard->ReadCtrlReg8(16, &nValue)));
    EXPECT_EQ(9u, ZorRcGetReason(m_pBoard->ModifyCtrlReg8(16, 0, 1, nullptr)));
    EXPECT_EQ(0x77, nValue);
    // The index is checked before the card is touched.
    EXPECT_TRUE(TakeLog().empty());
    // 15 is the last index accepted.
    EXPECT_EQ(ZOR_S_OK, m_pBoard->ReadCtrlReg8(15, &nValue));
}

TEST_F(VdNicPcmciaRegistersTest, ResetAndInterruptBitsOfRegisteredChips)
{
    // Registration ties a chip's type and index to a bit number and makes no card access: the log
    // below begins with the first release.
    ASSERT_EQ(ZOR_S_OK, m_pBoard->RegisterHwReset(VD_HW_TYPE_FRAMER, 1, 1));
    ASSERT_EQ(ZOR_S_OK, m_pBoard->RegisterHwInterrupt(VD_HW_TYPE_FRAMER, 1, 1));
    EXPECT_EQ(ZOR_S_OK, m_pBoard->ReleaseHwReset(VD_HW_TYPE_FRAMER, 1));
    EXPECT_EQ(ZOR_S_OK, m_pBoard->AssertHwReset(VD_HW_TYPE_FRAMER, 1));
    EXPECT_EQ(ZOR_S_OK, m_pBoard->EnableHwInterrupt(VD_HW_TYPE_FRAMER, 1));
    EXPECT_EQ(ZOR_S_OK, m_pBoard->DisableHwInterrupt(VD_HW_TYPE_FRAMER, 1));
    // The two registers work in opposite senses. A set reset bit holds the chip in reset, so
    // release turns 0xFF into 0xFD, while a set interrupt bit enables, so enable turns 0x00 into
    // 0x02.
    EXPECT_EQ((std::vector<PortAccess>{
                  CtrlRead(ZorCard::VD_NICPC_RST, 0xFF), CtrlWrite(ZorCard::VD_NICPC_RST, 0xFD),
                  CtrlRead(ZorCard::VD_NICPC_RST, 0xFD), CtrlWrite(ZorCard::VD_NICPC_RST, 0xFF),
                  CtrlRead(ZorCard::VD_NICPC_IER, 0x00), CtrlWrite(ZorCard::VD_NICPC_IER, 0x02),
                  CtrlRead(ZorCard::VD_NICPC_IER, 0x02), CtrlWrite(ZorCard::VD_NICPC_IER, 0x00)}),
              TakeLog());
}

TEST_F(VdNicPcmciaRegistersTest, BitOperationsOfUnregisteredChipsAndHighBits)
{
    // Bits 8 and 127 can be registered although the card's registers have only bits 0 to 7. The
    // operations on them must cope with that.
    ASSERT_EQ(ZOR_S_OK, m_pBoard->RegisterHwReset(VD_HW_TYPE_DSP_C55X, 0, 8));
    ASSERT_EQ(ZOR_S_OK, m_pBoard->RegisterHwInterrupt(VD_HW_TYPE_DSP_C55X, 0, 127));
    struct Case
    {
        const char* pszName;
        ZorRc rc;
        DWORD nReason;
        bool bFailure;
    };
    // The calls run while the table is built, from top to bottom; the loop only checks their
    // results. An unregistered chip is a failure, whereas setting or clearing a bit beyond the
    // register is answered with reason 1, which is not a failure. A wait for such a bit does fail.
    const Case cases[] = {
        {"assert unregistered", m_pBoard->AssertHwReset(VD_HW_TYPE_FRAMER, 0), 13, true},
        {"release unregistered", m_pBoard->ReleaseHwReset(VD_HW_TYPE_FRAMER, 0), 13, true},
        {"enable unregistered", m_pBoard->EnableHwInterrupt(VD_HW_TYPE_FRAMER, 0), 13, true},
        {"disable unregistered", m_pBoard->DisableHwInterrupt(VD_HW_TYPE_FRAMER, 0), 13, true},
        {"wait unregistered", m_pBoard->WaitHwInterrupt(VD_HW_TYPE_FRAMER, 0, 0), 13, true},
        {"assert bit 8", m_pBoard->AssertHwReset(VD_HW_TYPE_DSP_C55X, 0), 1, false},
        {"release bit 8", m_pBoard->ReleaseHwReset(VD_HW_TYPE_DSP_C55X, 0), 1, false},
        {"enable bit 127", m_pBoard->EnableHwInterrupt(VD_HW_TYPE_DSP_C55X, 0), 1, false},
        {"disable bit 127", m_pBoard->DisableHwInterrupt(VD_HW_TYPE_DSP_C55X, 0), 1, false},
        {"wait bit 127", m_pBoard->WaitHwInterrupt(VD_HW_TYPE_DSP_C55X, 0, 0), 5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.bFailure, ZOR_FAILED(c.rc));
        EXPECT_EQ(c.nReason, ZorRcGetReason(c.rc));
    }
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(VdNicPcmciaRegistersTest, InterruptWaitPollsThePendingRegister)
{
    // Bit 2, so the wait looks for 0x04 in the pending register.
    ASSERT_EQ(ZOR_S_OK, m_pBoard->RegisterHwInterrupt(VD_HW_TYPE_DSP_C54X, 0, 2));

    // Time-out 0: one look, then "No Interrupt".
    ZorRc rc = m_pBoard->WaitHwInterrupt(VD_HW_TYPE_DSP_C54X, 0, 0);
    EXPECT_EQ(20u, ZorRcGetReason(rc));
    EXPECT_TRUE(ZOR_FAILED(rc));
    EXPECT_EQ((std::vector<PortAccess>{CtrlRead(ZorCard::VD_NICPC_CPI, 0x00)}), TakeLog());

    // The bit comes up on the third look.
    m_card.ScriptPending({0x00, 0x01, 0x04});
    // The looks give 0x00, 0x01 and 0x04. The second shows another chip's bit, which must not end
    // the wait.
    EXPECT_EQ(ZOR_S_OK, m_pBoard->WaitHwInterrupt(VD_HW_TYPE_DSP_C54X, 0, 1000));
    EXPECT_EQ(3u, TakeLog().size());

    // A wait across a wrap of the tick count still waits its time.
    m_card.EnableAccessLog(false);
    // Two ticks before the wrap: a wait of 5 ends at tick 3. Comparing against an end time of 3
    // directly would end the wait at once, as the present count is far above it.
    WinceTest::SetTickCount(0xFFFFFFFEu);
    rc = m_pBoard->WaitHwInterrupt(VD_HW_TYPE_DSP_C54X, 0, 5);
    EXPECT_EQ(20u, ZorRcGetReason(rc));
    DWORD nNow = GetTickCount();
    EXPECT_GE(nNow, 3u);
    // Shows that the count really wrapped; without this, a wait that ended early at 0xFFFFFFFE
    // would pass the check above.
    EXPECT_LT(nNow, 0x80000000u);
}

TEST_F(VdNicPcmciaRegistersTest, SocketDongleAndCisAttributes)
{
    struct Case
    {
        DWORD nId;
        DWORD nType;
        DWORD nSize;
        DWORD bReadOnly;
    };
    m_pBoard->SetDonglePartNumber("QKB-LIM-75-120-17"); // 17 characters: the longest part number
    // Type 0 is a text and type 1 a number. Text sizes include the NUL: 4 for the revision "1.0"
    // and 17 + 1 = 18 for the part number.
    const Case cases[] = {
        {ZOR_ATTR_BRD_CIS_REV, 0, 4, 1},
        {ZOR_ATTR_BRD_SOCKET, 1, 4, 1},
        {ZOR_ATTR_BRD_DONGLE, 0, 18, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nId);
        // 99 is none of the expected values, so an output the call left unset shows up.
        DWORD nType = 99, nSize = 99, bReadOnly = 99;
        EXPECT_EQ(ZOR_S_OK, m_pBoard->GetAttributeType(c.nId, &nType, &nSize, &bReadOnly));
        EXPECT_EQ(c.nType, nType);
        EXPECT_EQ(c.nSize, nSize);
        EXPECT_EQ(c.bReadOnly, bReadOnly);
        BYTE aBuffer[32] = {};
        DWORD cbReturned = 99;
        // One byte too few is refused, and the count is set to 0 rather than left at 99.
        EXPECT_EQ(9u, ZorRcGetReason(m_pBoard->GetAttributeValue(c.nId, aBuffer, c.nSize - 1, &cbReturned)));
        EXPECT_EQ(0u, cbReturned);
        EXPECT_EQ(ZOR_S_OK, m_pBoard->GetAttributeValue(c.nId, aBuffer, c.nSize, &cbReturned));
        EXPECT_EQ(c.nSize, cbReturned);
    }
    DWORD nSocket = 0, cbReturned = 0;
    EXPECT_EQ(ZOR_S_OK, m_pBoard->GetAttributeValue(ZOR_ATTR_BRD_SOCKET, &nSocket, 4, &cbReturned));
    EXPECT_EQ(static_cast<DWORD>(BOARD_TEST_SOCKET), nSocket);
    // Writing the dongle is the card classes' business.
    DWORD nValue = 0;
    // The size is checked first: 2 bytes are refused for their length, and 4 bytes get past that
    // check to be refused as not writable here.
    EXPECT_EQ(9u, ZorRcGetReason(m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_DONGLE, &nValue, 2)));
    EXPECT_EQ(16u, ZorRcGetReason(m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_DONGLE, &nValue, 4)));
}

// Two threads on two pages: without the page selection and its access kept together, one
// thread's access would land on the other's page.
TEST_F(VdNicPcmciaRegistersTest, PageSelectionAndAccessStayTogetherUnderThreads)
{
    // The threads make thousands of accesses in no fixed order, so a log would only grow and could
    // not be compared.
    m_card.EnableAccessLog(false);
    constexpr int kRounds = 3000;
    int nBadFramer0 = 0, nBadFramer1 = 0;
    auto worker = [this](DWORD nAddress, int* pnBad)
    {
        for (int i = 0; i < kRounds; ++i)
        {
            // The cast wraps at 256. Successive rounds still differ, so a value left over from the
            // round before is noticed.
            BYTE nWritten = static_cast<BYTE>(i), nRead = 0;
            (void)m_pBoard->WriteReg8(nAddress, nWritten);
            (void)m_pBoard->ReadReg8(nAddress, &nRead);
            *pnBad += nRead != nWritten ? 1 : 0;
        }
    };
    {
        // Both addresses have offset 3, on pages 8 and 16. An access on the wrong page therefore
        // hits the other thread's register and spoils its read-back. Each thread counts into its
        // own variable.
        OsaTestThread first([&] { worker(0x2003, &nBadFramer0); });
        OsaTestThread second([&] { worker(0x4003, &nBadFramer1); });
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(second.Started());
    }
    EXPECT_EQ(0, nBadFramer0);
    EXPECT_EQ(0, nBadFramer1);
}
// A read-modify-write of the card's registers waits while another thread holds the register
// mutex (here stopped inside a paged access): it neither reads nor writes the card until the
// holder is done, then completes.
TEST_F(VdNicPcmciaRegistersTest, ReadModifyWritesWaitForTheRegisterMutex)
{
    ASSERT_EQ(ZOR_S_OK, m_pBoard->RegisterHwReset(VD_HW_TYPE_FRAMER, 1, 1));
    ASSERT_EQ(ZOR_S_OK, m_pBoard->RegisterHwInterrupt(VD_HW_TYPE_FRAMER, 1, 1));
    struct Case
    {
        const char* pszName;
        std::function<ZorRc()> modify;
        std::function<bool()> done;
    };
    // The calls are kept as functions because each must run on the modifier's thread while the
    // gate is closed. done looks at the card rather than the result, and the last row works on
    // page 16 while the holder is busy with page 8.
    const Case cases[] = {
        {"control register", [this] { return m_pBoard->ModifyCtrlReg8(VD_NICPC_GP, 0x00, 0x04, nullptr); },
         [this] { return m_card.PeekControlRegister(VD_NICPC_GP) == 0x04; }},
        {"reset bit", [this] { return m_pBoard->ReleaseHwReset(VD_HW_TYPE_FRAMER, 1); },
         [this] { return m_card.PeekControlRegister(VD_NICPC_RST) == 0xFD; }},
        {"interrupt-enable bit", [this] { return m_pBoard->EnableHwInterrupt(VD_HW_TYPE_FRAMER, 1); },
         [this] { return m_card.PeekControlRegister(VD_NICPC_IER) == 0x02; }},
        {"paged register",
         [this]
         {
             DWORD nNew = 0;
             return m_pBoard->ModifyReg8(0x4005, 0x0F, 0x30, &nNew);
         },
         [this] { return m_framer1.m_aRegisters[0x05] == 0x30; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The value must not be there beforehand, or the check at the end would prove nothing.
        ASSERT_FALSE(c.done());
        // Not the expected result, so a modify that never ran is noticed.
        ZorRc rcModify = ZOR_S_FALSE;
        {
            // Declared before the threads, so it is destroyed after them.
            PortGate gate;
            BYTE nRead = 0;
            OsaTestThread holder(
                [&]
                {
                    gate.BecomeHolder();
                    (void)m_pBoard->ReadReg8(0x2003, &nRead);
                });
            // No early return from here on: the threads end only once the gate is open.
            EXPECT_TRUE(holder.Started() && gate.WaitUntilHolderStopped());
            // Started only once the holder is known to be stopped, so the register mutex is
            // already taken when the modify begins.
            OsaTestThread modifier(
                [&]
                {
                    // From here on, a port access by this thread is noted, whether it reads or
                    // writes.
                    gate.BecomeWatched();
                    rcModify = c.modify();
                });
            // If the thread did not start, the loop below is skipped, since neither of the other
            // conditions would ever end it.
            EXPECT_TRUE(modifier.Started());
            // Until the modify either waits in the kernel for the board or reaches the card.
            while (modifier.Started() && !gate.WatchedReachedCard() && BoardObjectWaiters() == 0)
            {
                std::this_thread::yield();
            }
            // The loop ended because the modify waits on a board object, not because it got
            // through to the card.
            EXPECT_FALSE(gate.WatchedReachedCard());
            // Must come before the end of the block: the threads are destroyed ahead of the gate,
            // and they cannot finish while it is closed.
            gate.Open();
        }
        // Read after the block has ended the modifier's thread, so the result is final.
        EXPECT_EQ(ZOR_S_OK, rcModify);
        EXPECT_TRUE(c.done());
    }
}
} // namespace

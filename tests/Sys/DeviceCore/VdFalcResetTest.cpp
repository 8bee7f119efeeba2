// The framer's command-register write, resets, open, register self test and integrity check on
// the FALC-LH model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Osa/OsaLockGuard.h"
#include "Osa/OsaMutex.h"
#include "Osa/OsaTrace.h"
#include "Sys/DeviceCore/VdFalcRc.h"
#include "tests/Sys/DeviceCore/VdFalcTestFixture.h"

namespace
{
using VdFalcCommand = FalcModelTest;
using VdFalcReset = FalcModelTest;
using VdFalcSelfTest = FalcModelTest;

size_t CountLines(const FalcLog& log, const std::string& line)
{
    return static_cast<size_t>(std::count(log.begin(), log.end(), line));
}

// A FALC-LH that stamps each register access with the performance counter, in microseconds.
class StampedFalcLhChip : public ZorCard::FalcLhChip
{
public:
    struct Access
    {
        bool bWrite;
        std::uint32_t nOffset;
        std::uint8_t nValue;
        long long nTimeUs;
    };

    std::uint8_t ReadRegister(std::uint32_t offset) override
    {
        const std::uint8_t value = FalcLhChip::ReadRegister(offset);
        m_accesses.push_back(Access{false, offset, value, NowUs()});
        return value;
    }
    void WriteRegister(std::uint32_t offset, std::uint8_t value) override
    {
        m_accesses.push_back(Access{true, offset, value, NowUs()});
        FalcLhChip::WriteRegister(offset, value);
    }

    std::vector<Access> m_accesses;

private:
    static long long NowUs()
    {
        LARGE_INTEGER counter = {};
        LARGE_INTEGER frequency = {};
        EXPECT_TRUE(QueryPerformanceCounter(&counter) && QueryPerformanceFrequency(&frequency));
        return frequency.QuadPart > 0 ? counter.QuadPart * 1000000 / frequency.QuadPart : 0;
    }
};

// Holding any OS-layer mutex runs the thread at priority 0: a raised execution level.
class RaisedLevel
{
public:
    RaisedLevel() : m_guard(&m_mutex) {}

private:
    OsaMutex m_mutex;
    OsaLockGuard m_guard;
};

TEST_F(VdFalcCommand, AnIdleChipTakesTheCommandAtOnce)
{
    EXPECT_EQ(ZOR_S_OK, m_pFalc->WriteCmdr(0x51));
    EXPECT_FALC_LOG((FalcLog{"R SIS=40", "W CMDR=51"}), Log());
    EXPECT_EQ(0u, Chip()->CommandsLostWhileBusy());
}

// The shortcut of writing commands straight to CMDR, without the SIS poll: the chip is still
// executing the first and loses the second. Through WriteCmdr both are taken. In virtual time,
// so that the two plain writes fall within the chip's execution time however slowly this runs.
TEST_F(VdFalcCommand, ACommandWithoutTheSisPollIsLost)
{
    WinceTest::UseVirtualTime(true);
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_CMDR, 0x80));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_CMDR, 0x51));
    EXPECT_EQ(1u, Chip()->CommandsLostWhileBusy());
    EXPECT_EQ(1u, Chip()->Violations().Count(ZorCard::FalcChip::kCommandWhileBusy));
    Chip()->Violations().Take();
    EXPECT_EQ(ZOR_S_OK, m_pFalc->WriteCmdr(0x80));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->WriteCmdr(0x51));
    EXPECT_EQ(1u, Chip()->CommandsLostWhileBusy());
    EXPECT_TRUE(Chip()->Violations().Empty());
}

// The interrupt pin as the driver programs it: active low reaches the card, active high does
// not (the card's input is active low).
TEST_F(VdFalcCommand, OnlyTheActiveLowPinModeReachesTheCard)
{
    for (std::uint32_t i = 0; i < ZorCard::FalcInterruptRegisters; ++i)
        Chip()->WriteRegister(Chip()->OffsetOf(ZorCard::FalcReg::Imr0, i), 0x00);
    for (DWORD bActiveLow : {DWORD(0), DWORD(1)})
    {
        m_pFalc->SetIntPinActiveLow(bActiveLow);
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetInterruptPinMode());
        Chip()->InjectTransmitSlip(false);
        EXPECT_EQ(bActiveLow != 0, Chip()->InterruptActive()) << bActiveLow;
        (void)Chip()->ReadRegister(Chip()->OffsetOf(ZorCard::FalcReg::Isr0, 4));
    }
}

TEST_F(VdFalcCommand, ABusyChipIsPolledUntilItIsReady)
{
    Chip()->HoldCommandBusy(3);
    EXPECT_EQ(ZOR_S_OK, m_pFalc->WriteCmdr(0x80));
    EXPECT_FALC_LOG((FalcLog{"R SIS=44", "R SIS=44", "R SIS=44", "R SIS=40", "W CMDR=80"}), Log());
    EXPECT_EQ(0u, Chip()->CommandsLostWhileBusy());
}

TEST_F(VdFalcCommand, AChipBusyFor110MsTimesOutWithoutTheCommand)
{
    WinceTest::UseVirtualTime(true);
    WinceTest::SetReadStep(100000); // 0.1 ms a clock read
    Chip()->HoldCommandBusyUntilReleased();
    const DWORD nStart = GetTickCount();
    const ZorRc rc = m_pFalc->WriteCmdr(0x51);
    EXPECT_EQ(VD_RC_FALC_CMDR_TIMEOUT, rc);
    EXPECT_TRUE(ZOR_FAILED(rc));
    EXPECT_EQ(ZOR_S_TIMEOUT, ZorRcGetReason(rc));
    EXPECT_GE(GetTickCount() - nStart, 110u);
    EXPECT_EQ(0u, CountLines(Log(), "W CMDR=51"));
    EXPECT_EQ(Log().size(), CountLines(Log(), "R SIS=44"));
}

TEST_F(VdFalcCommand, AtARaisedLevelAShortBusySpellIsWaitedFor)
{
    RaisedLevel raised;
    Chip()->HoldCommandBusy(5);
    EXPECT_EQ(ZOR_S_OK, m_pFalc->WriteCmdr(0x51));
    EXPECT_EQ(1u, CountLines(Log(), "W CMDR=51"));
    EXPECT_EQ(5u, CountLines(Log(), "R SIS=44"));
}

TEST_F(VdFalcCommand, AtARaisedLevelAChipThatStaysBusyFailsAfterABoundedWait)
{
    WinceTest::UseVirtualTime(true);
    RaisedLevel raised;
    Chip()->HoldCommandBusyUntilReleased();
    const ZorRc rc = m_pFalc->WriteCmdr(0x51);
    EXPECT_EQ(VD_RC_FALC_CMDR_BUSY_RAISED, rc);
    EXPECT_EQ(ZOR_S_TIMEOUT, ZorRcGetReason(rc));
    EXPECT_EQ(0u, CountLines(Log(), "W CMDR=51"));
    EXPECT_GT(Log().size(), 1u);
    EXPECT_LE(Log().size(), 101u);
}

#if ZOR_DIAGNOSTIC
size_t CountOccurrences(const std::string& text, const std::string& part)
{
    size_t nCount = 0;
    for (size_t nAt = text.find(part); nAt != std::string::npos; nAt = text.find(part, nAt + 1))
    {
        ++nCount;
    }
    return nCount;
}

// However long the chip stays busy, one command traces it once.
TEST_F(VdFalcCommand, ABusyChipIsTracedOncePerCommand)
{
    WinceTest::UseVirtualTime(true);
    WinceTest::SetReadStep(100000);
    ASSERT_EQ(0, OsaStartDebugLog());
    Chip()->HoldCommandBusy(20);
    EXPECT_EQ(ZOR_S_OK, m_pFalc->WriteCmdr(0x51));
    Chip()->HoldCommandBusyUntilReleased();
    EXPECT_EQ(VD_RC_FALC_CMDR_TIMEOUT, m_pFalc->WriteCmdr(0x80));
    {
        RaisedLevel raised;
        EXPECT_EQ(VD_RC_FALC_CMDR_BUSY_RAISED, m_pFalc->WriteCmdr(0x01));
    }
    OsaStopDebugLog();
    const std::string text = WinceTest::ReadFileText(u"\\ZorDbg.log");
    EXPECT_EQ(
        1u, CountOccurrences(text, "VdFalc[0]::WriteCmdr()  SIS Busy (when trying to write 51 to CMDR_REG)"));
    EXPECT_EQ(
        1u, CountOccurrences(text, "VdFalc[0]::WriteCmdr()  SIS Busy (when trying to write 80 to CMDR_REG)"));
    EXPECT_EQ(1u, CountOccurrences(text, "VdFalc[0]::WriteCmdr()  Timeout"));
    EXPECT_EQ(1u, CountOccurrences(text, "VdFalc[0]::WriteCmdr()  SIS Busy (at raised execution level) "
                                         "(when trying to write 01 to CMDR_REG)"));
}
#endif

// Everything written since the open comes back, except the FIFO, the command register and the
// counter disable; then the two reset commands.
TEST_F(VdFalcReset, SoftwareResetReplaysTheShadowsAndResetsTheReceiver)
{
    const BYTE abFrame[1] = {0x7E};
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_XFIFO, 0x7E));
    m_pFalc->WriteBufToOneReg8(FA_XFIFO, abFrame, 1);
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteCmdr(0x01));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_PCD, 0x0A));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteMaskedReg8(FA_LIM0, 0x30, 0x20));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_DEC, 0x00));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_XS1 + 2, 0x5B));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_LCR1, 0x21));
    m_bus.ClearLog();

    EXPECT_EQ(ZOR_S_OK, m_pFalc->SwReset());
    EXPECT_FALC_LOG((FalcLog{
                        "reset-on",
                        "reset-off",
                        "W IPC=03",
                        "W LIM0=20",
                        "W PCD=0A",
                        "W XS3=5B",
                        "W LCR1=21",
                        "R SIS=40",
                        "W CMDR=80",
                        "R SIS=40",
                        "W CMDR=51",
                    }),
                    Log());
    EXPECT_EQ(0x20, ChipRegister("LIM0"));
    EXPECT_EQ(0x0A, ChipRegister("PCD"));
}

// The driver's reset request holds the framer's lock, so its commands run at a raised level:
// a short busy spell is waited for, a chip that stays busy is reported.
TEST_F(VdFalcReset, ResetWaitsForTheChipAndReportsARefusedCommand)
{
    Chip()->HoldCommandBusy(2);
    EXPECT_EQ(ZOR_S_OK, m_pFalc->Reset());
    EXPECT_EQ(1u, CountLines(Log(), "W CMDR=80"));
    EXPECT_EQ(1u, CountLines(Log(), "W CMDR=51"));
    EXPECT_EQ(0u, Chip()->CommandsLostWhileBusy());
    EXPECT_EQ(FA_RESET_BUDGET, m_pFalc->GetResetBudget());

    WinceTest::UseVirtualTime(true);
    Chip()->HoldCommandBusyUntilReleased();
    EXPECT_EQ(VD_RC_FALC_CMDR_BUSY_RAISED, m_pFalc->Reset());
}

// The reset's first command (0x80) gets 49 us before anything else reaches the chip, the
// closing receiver reset (0x51) included; measured on the performance counter in virtual time.
TEST_F(VdFalcReset, ResetCommandIsFollowedBy49UsWithoutAccess)
{
    WinceTest::UseVirtualTime(true);
    WinceTest::SetReadStep(100); // one count of the 10 MHz counter per read
    // The stamped chip answers in place of the fixture's chip for this test only; the fixture's
    // chip is put back on every way out, since the tear-down still talks to a chip.
    const std::unique_ptr<StampedFalcLhChip> stamped(new StampedFalcLhChip());
    StampedFalcLhChip* pChip = stamped.get();
    struct ChipBack
    {
        FakeRegisterBus& bus;
        ZorCard::FalcLhChip& chip;
        ~ChipBack() { bus.AttachModel(FALC_TEST_BASE, chip.RegisterCount(), &chip); }
    } chipBack{m_bus, m_chip};
    m_bus.AttachModel(FALC_TEST_BASE, pChip->RegisterCount(), pChip);
    const std::uint32_t nCmdr = pChip->OffsetOf(ZorCard::FalcReg::Cmdr);
    struct Case
    {
        const char* pszName;
        std::function<ZorRc()> reset;
    };
    const Case cases[] = {
        {"software reset", [this] { return m_pFalc->SwReset(); }},
        {"driver's reset", [this] { return m_pFalc->Reset(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        pChip->m_accesses.clear();
        EXPECT_EQ(ZOR_S_OK, c.reset());
        const std::vector<StampedFalcLhChip::Access>& accesses = pChip->m_accesses;
        const auto command = [&](std::uint8_t nCommand, size_t nFrom)
        {
            for (size_t i = nFrom; i < accesses.size(); ++i)
            {
                if (accesses[i].bWrite && accesses[i].nOffset == nCmdr && accesses[i].nValue == nCommand)
                {
                    return i;
                }
            }
            return accesses.size();
        };
        const size_t nReset = command(0x80, 0);
        ASSERT_LT(nReset + 1, accesses.size());
        const size_t nNext = command(0x51, nReset + 1);
        ASSERT_LT(nNext, accesses.size());
        EXPECT_GE(accesses[nReset + 1].nTimeUs - accesses[nReset].nTimeUs, 49);
        EXPECT_GE(accesses[nNext].nTimeUs - accesses[nReset].nTimeUs, 49);
    }
}

TEST_F(VdFalcReset, OpenResetsTheChipAndForgetsTheShadowsAndRecords)
{
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_PCD, 0x0A));
    m_pFalc->StoreE1Config(SampleE1());
    m_pFalc->StoreT1Config(SampleT1());
    m_pFalc->SetLineTerminationMode(ZOR_T1E1_TERM_75_OHM);
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Close());
    m_bus.ClearLog();

    ASSERT_EQ(ZOR_S_OK, m_pFalc->Open(FALC_TEST_OWNER, -1));
    EXPECT_FALC_LOG((FalcLog{"reset-on", "reset-off", "M IPC 03:03"}), Log());
    E1ConfigRecord e1 = {};
    T1ConfigRecord t1 = {};
    EXPECT_EQ(VD_RC_FALC_E1_READ_NOT_STORED, m_pFalc->ReadE1Config(&e1));
    EXPECT_EQ(VD_RC_FALC_T1_READ_NOT_STORED, m_pFalc->ReadT1Config(&t1));
    EXPECT_EQ(FA_E_NOT_SET_UP, ZorRcGetReason(VD_RC_FALC_E1_READ_NOT_STORED));
    EXPECT_EQ(ZOR_T1E1_TERM_HIGHZ, m_pFalc->GetLineTerminationMode());
    EXPECT_EQ(0x00, ChipRegister("PCD"));

    // Nothing written since the open but the interrupt pin: that is all a reset gives back.
    m_bus.ClearLog();
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SwReset());
    EXPECT_FALC_LOG(
        (FalcLog{"reset-on", "reset-off", "W IPC=03", "R SIS=40", "W CMDR=80", "R SIS=40", "W CMDR=51"}),
        Log());
}

TEST_F(VdFalcReset, StoredRecordsReadBackAsStored)
{
    const E1ConfigRecord e1 = SampleE1();
    m_pFalc->StoreE1Config(e1);
    E1ConfigRecord read = {};
    EXPECT_EQ(ZOR_S_OK, m_pFalc->ReadE1Config(&read));
    EXPECT_EQ(0, memcmp(&e1, &read, sizeof(e1)));
    EXPECT_EQ(VD_RC_FALC_T1_READ_NOT_STORED, m_pFalc->ReadT1Config(nullptr));
}

TEST_F(VdFalcSelfTest, RegisterAccessTestPassesOnAWorkingChip)
{
    EXPECT_EQ(ZOR_S_OK, m_pFalc->TestRegisterAccess());
    EXPECT_FALC_LOG((FalcLog{
                        "reset-on",
                        "R XPM0=7B",
                        "R XPM1=03",
                        "R XPM2=40",
                        "R XPM0=7B",
                        "W XPM0=7C",
                        "R XPM0=7B",
                        "reset-on",
                        "reset-off",
                        "R XPM0=7B",
                        "R XPM1=03",
                        "R XPM2=40",
                        "R XPM0=7B",
                        "W XPM0=7C",
                        "R XPM0=7C",
                    }),
                    Log());
    EXPECT_FALSE(Chip()->ResetHeld());
    // The test's write under reset is one the chip ignores, on purpose.
    EXPECT_EQ(1u, Chip()->Violations().Count(ZorCard::FalcChip::kWriteInReset));
    Chip()->Violations().Take();
}

TEST_F(VdFalcSelfTest, RegisterAccessTestFailsOnAChipThatIgnoresItsReset)
{
    Chip()->SetResetIgnored(true);
    const ZorRc rc = m_pFalc->TestRegisterAccess();
    EXPECT_EQ(VD_RC_FALC_TEST_WRITE_IN_RESET, rc);
    EXPECT_EQ(ZOR_E_FAIL, ZorRcGetReason(rc));
    // The framer is not left held in reset.
    EXPECT_EQ("reset-off", Log().back());
}

TEST_F(VdFalcSelfTest, RegisterAccessTestFailsOnAStuckBit)
{
    Chip()->SetStuckBits(OffsetOf("XPM0"), 0x01, 0x01);
    const ZorRc rc = m_pFalc->TestRegisterAccess();
    EXPECT_EQ(VD_RC_FALC_TEST_WRITE_LOST, rc);
    EXPECT_EQ(ZOR_E_FAIL, ZorRcGetReason(rc));
    EXPECT_EQ("R XPM0=7D", Log().back());
    EXPECT_EQ(1u, Chip()->Violations().Count(ZorCard::FalcChip::kWriteInReset));
    Chip()->Violations().Take();
}

TEST_F(VdFalcSelfTest, IntegrityHoldsAfterASetUpAndIgnoresRegistersThatReadDifferently)
{
    m_pFalc->StoreE1Config(SampleE1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_SLAVE));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
    for (DWORD faReg :
         {DWORD(FA_XFIFO), DWORD(FA_DEC), DWORD(FA_ISR0), DWORD(FA_GIS), DWORD(FA_XS1), DWORD(FA_ISR5)})
    {
        ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(faReg, 0xA5)) << faReg;
    }
    m_bus.ClearLog();
    EXPECT_EQ(ZOR_S_OK, m_pFalc->CheckRegisterIntegrity());
    // Only reads, none of the registers that read back differently.
    for (const std::string& line : Log())
    {
        EXPECT_EQ(0u, line.find("R ")) << line;
        for (const char* pszSkipped : {"XFIFO", "CMDR", "RSA8.DEC", "ISR0", "GIS", "XS1", "ISR5"})
        {
            EXPECT_EQ(std::string::npos, line.find(std::string(" ") + pszSkipped + "=")) << line;
        }
    }
    // The registers the set-up wrote and the six interrupt masks its disable wrote.
    EXPECT_EQ(29u, Log().size());
}

TEST_F(VdFalcSelfTest, IntegrityReportsEveryMismatch)
{
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_PCD, 0x0A));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_PCR, 0x15));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_LCR1, 0x21));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->CheckRegisterIntegrity());
    Chip()->SetStuckBits(OffsetOf("PCD"), 0x80, 0x80);
    Chip()->SetStuckBits(OffsetOf("PCR"), 0x01, 0x00);
    m_bus.ClearLog();
    const ZorRc rc = m_pFalc->CheckRegisterIntegrity();
    EXPECT_EQ(VD_RC_FALC_INTEGRITY_MISMATCH, rc);
    EXPECT_EQ(ZOR_E_FAIL, ZorRcGetReason(rc));
    EXPECT_FALC_LOG((FalcLog{"R IPC=03", "R PCD=8A", "R PCR=14", "R LCR1=21"}), Log());
}
} // namespace

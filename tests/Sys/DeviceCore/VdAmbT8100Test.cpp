// The T8100 switch on the chip bench against its chip model: start-up, clock programming, the
// interrupt service, enable and disable, attributes, events, pipes, constant bytes and the
// register requests.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>

#include <string>
#include <vector>

#include <ZorAttributes.h>
#include <ZorBoardIoctl.h>
#include <ZorDeviceTypes.h>
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdAmbT8100Rc.h"
#include "tests/Sys/DeviceCore/T8100BenchFixture.h"

namespace
{
using Chip = ZorCard::T8100Chip;
using Lines = std::vector<std::string>;

using VdAmbT8100Test = T8100StartedBench;

TEST_F(VdAmbT8100Test, DeviceTypesAndClass)
{
    EXPECT_EQ(ZOR_DEVICE_TSS, m_pSwitch->GetApiDeviceType());
    EXPECT_EQ(VD_HW_TYPE_T8100, m_pSwitch->GetHwDeviceType());
    EXPECT_STREQ("VdAmbT8100", m_pSwitch->GetClassInfo()->m_pszClassName);
    EXPECT_TRUE(m_pSwitch->IsKindOf(&VdHwDevice::s_ClassInfo));
}

// Reset pulse, revision, clocks (with every clock error reported), rates, enables, in this order.
TEST_F(VdAmbT8100Test, StartUpProgramsTheChip)
{
    // The bench has already started the switch, so the log is emptied first and only the accesses
    // of this one reset are compared.
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->SwReset());
    // The log writes a register write as address=value and a read with a leading R. The whole list
    // is compared, so an extra, missing or moved access fails the test. The stretch from 0009=03
    // to 002B=FF holds the values of mode 1, source 0, the first row of the SetClocks table below.
    // The run bit comes last, after the rates in 0010 and 0011 are set.
    const Lines expected = {
        "0018=00", "MCR=E2",  "MCR=E0",  "R 00FE=41", "0009=03", "0000=C0", "MCR=00",  "0001=00",
        "0002=E0", "0003=40", "002B=FF", "0006=41",   "0005=65", "000C=15", "0010=55", "0011=55",
        "0020=37", "0021=40", "0018=00", "0018=00",   "0004=C0", "MCR=02",
    };
    EXPECT_EQ(expected, Accesses());
    EXPECT_EQ(Chip::MCR_RUN, m_chip.MasterControl());
    EXPECT_EQ(0xFF, m_chip.Register(Chip::REG_CLOCK_ERROR_MASK));
    EXPECT_EQ(256u, m_pSwitch->GetCamSize());
}

// In these cases the high digit of the revision decides: 0x21 and 0x2F both give 512 entries, 0x41
// and 0x61 give 256, so the low digit must not enter the comparison.
TEST_F(VdAmbT8100Test, CamSizeFollowsTheRevision)
{
    const struct
    {
        BYTE nRevision;
        DWORD nCamSize;
    } aCases[] = {{0x21, 512}, {0x52, 512}, {0x2F, 512}, {0x41, 256}, {0x10, 256}, {0x61, 256}};
    for (const auto& c : aCases)
    {
        Chip chip(c.nRevision);
        T8100Wiring wiring(&chip, {0, 2, 4, 6});
        RestartOn(&wiring);
        EXPECT_EQ(c.nCamSize, m_pSwitch->GetCamSize()) << std::hex << (int)c.nRevision;
        // The model works out its CAM size on its own, so a driver that disagreed with the chip
        // about the number of entries would show here.
        EXPECT_EQ(c.nCamSize, chip.CamSize());
        EXPECT_TRUE(chip.Violations().empty());
    }
    RestartOn(nullptr);
}

// On a ZELTO_PCI board the two address ports trade places.
TEST_F(VdAmbT8100Test, TheZeltoBoardSwapsTheAddressPorts)
{
    // A local device that only supplies the board type; the new switch stays a child of m_pBoard
    // and is instance 1 at its own base address, next to the bench's switch.
    TestDevice zelto("zelto", ZOR_DEVICE_ZELTO_PCI, 2);
    Chip chip(0x21);
    // The second and third offsets are exchanged against the usual 0, 2, 4, 6. A driver that kept
    // the usual order would send the low address byte to the high port, so a write meant for
    // register 0x0010 would land at 0x1000.
    T8100Wiring wiring(&chip, {0, 4, 2, 6});
    constexpr DWORD ZELTO_BASE = 0x300;
    Bus().AttachModel(ZELTO_BASE, PORT_SPAN, &wiring);
    VdAmbT8100* pSwitch = static_cast<VdAmbT8100*>(VdAmbT8100::Create(m_pBoard, 0));
    ASSERT_NE(nullptr, pSwitch);
    pSwitch->SetInstance(1);
    ASSERT_TRUE(m_pBoard->RegisterChild(pSwitch));
    m_pBoard->Carry(pSwitch, "zelto-t8100");
    // The port order depends on the board, so the switch has to be given the ZELTO_PCI device
    // before StartUp makes its first register access.
    pSwitch->SetBoard(&zelto);
    ASSERT_EQ(ZOR_S_OK, pSwitch->StartUp(ZELTO_BASE, 0));
    // 512 entries follow from revision 0x21, so this also shows that the revision was read from
    // the right register through the exchanged ports.
    EXPECT_EQ(512u, pSwitch->GetCamSize());
    EXPECT_EQ(0x55, chip.Register(0x0010));
    EXPECT_EQ(0x40, chip.Register(0x0021));
    EXPECT_EQ(Chip::MCR_RUN, chip.MasterControl());
    EXPECT_TRUE(chip.Violations().empty());
    // The device zelto ends with this test while the switch is still registered with m_pBoard, so
    // the pointer to it must not stay behind.
    pSwitch->SetBoard(m_pBoard);
}

// Every mode, source and option the chip knows, against the clock registers it programs.
TEST_F(VdAmbT8100Test, SetClocksProgramsTheClockRegisters)
{
    // The split clock follows the mode alone: clear in the rows of mode 1, set in those of modes 2
    // and 3. The clock mode register does not tell all sources apart: sources 2 and 3 both give
    // 0xC2 and differ in register 9 (0x00 or 0x01) and register 2 (0xE0 or 0xF0). With source 0,
    // modes 2 and 3 differ only in register 2, 0xEC against 0xEE.
    const struct
    {
        DWORD nMode, nSource, nOption;
        BYTE nReg9, nCkm, nReg1, nReg2, nReg3;
        bool bSplit;
    } aCases[] = {
        {1, 0, 0, 0x03, 0xC0, 0x00, 0xE0, 0x40, false},  {2, 0, 0, 0x03, 0xE0, 0x80, 0xEC, 0x40, true},
        {3, 0, 0, 0x03, 0xE0, 0x80, 0xEE, 0x40, true},   {1, 1, 0, 0x00, 0xC1, 0x00, 0xE0, 0x40, false},
        {1, 2, 0, 0x00, 0xC2, 0x00, 0xE0, 0x40, false},  {1, 3, 0, 0x01, 0xC2, 0x00, 0xF0, 0x40, false},
        {1, 4, 0, 0x00, 0xC3, 0x00, 0xE0, 0x40, false},  {2, 5, 0, 0x01, 0xC3, 0x00, 0xF0, 0x40, true},
        {1, 6, 0, 0x00, 0xC4, 0x00, 0xE0, 0x40, false},  {1, 7, 0, 0x03, 0xC5, 0x00, 0xE0, 0x40, false},
        {1, 8, 0, 0x00, 0xC6, 0x00, 0xE0, 0xC0, false},  {3, 9, 0, 0x00, 0xC7, 0x00, 0xE2, 0x40, true},
        {1, 10, 0, 0x00, 0xD8, 0x00, 0xE0, 0xC0, false}, {1, 12, 1, 0x00, 0xCA, 0x00, 0xE0, 0x40, false},
        {2, 17, 2, 0x01, 0xEF, 0x80, 0xEC, 0x40, true},  {3, 13, 0, 0x00, 0xFB, 0x80, 0xEE, 0xC0, true},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.nMode << " source " << c.nSource << " option " << c.nOption);
        // The rows run on one switch without a restart, so each call must overwrite what the row
        // before left. Source 8 leaves 0xC0 in register 3, for example, and source 9 after it must
        // bring back 0x40.
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->SetClocks(c.nMode, c.nSource, c.nOption));
        EXPECT_EQ(c.nReg9, m_chip.Register(0x0009));
        EXPECT_EQ(c.nCkm, m_chip.Register(Chip::REG_CLOCK_MODE));
        EXPECT_EQ(c.nReg1, m_chip.Register(0x0001));
        EXPECT_EQ(c.nReg2, m_chip.Register(0x0002));
        EXPECT_EQ(c.nReg3, m_chip.Register(0x0003));
        // Clock programming turns the reporting of all eight clock errors on again, whatever the
        // interrupt service had masked. The interrupt tests below build on this.
        EXPECT_EQ(0xFF, m_chip.Register(Chip::REG_CLOCK_ERROR_MASK));
        EXPECT_EQ(c.bSplit, (m_chip.MasterControl() & Chip::MCR_SPLIT_CLOCK) != 0);
    }
    Bus().ClearLog();
    // 17 is the highest source in the table, and 18 must be refused before the first register
    // write, or the chip would be left with half a clock setting.
    EXPECT_EQ(VD_RC_T8100_CLOCK_SOURCE_INVALID, m_pSwitch->SetClocks(1, 18, 0));
    EXPECT_TRUE(Bus().Log().empty());
}

// Starts each test with the device open, its events queued and the interrupt enabled on the chip
// and on the board. The base SetUp has to run first because it provides the started switch that
// OpenAndEnable works on.
class VdAmbT8100InterruptTest : public VdAmbT8100Test
{
protected:
    void SetUp() override
    {
        VdAmbT8100Test::SetUp();
        OpenAndEnable();
    }
};

TEST_F(VdAmbT8100InterruptTest, EnableAndDisableSwitchTheInterrupt)
{
    EXPECT_NE(0, m_chip.MasterControl() & Chip::MCR_INTERRUPT_ENABLE);
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->Disable());
    const Lines accesses = Accesses();
    ASSERT_FALSE(accesses.empty());
    // The disable programs the default clock, re-enables the interrupt while still working, then
    // clears the enable bits and lets the board switch the interrupt off.
    EXPECT_EQ("0009=03", accesses.front());
    EXPECT_EQ("irq-on t8100", accesses[accesses.size() - 3]);
    EXPECT_EQ("MCR=02", accesses[accesses.size() - 2]);
    EXPECT_EQ("irq-off t8100", accesses.back());
    EXPECT_EQ(Chip::MCR_RUN, m_chip.MasterControl());
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->Enable());
    // Enabling needs no clock programming, since Disable has just done it. It writes the run bit
    // and the interrupt enable together (0x02 + 0x04 = 0x06) and only then lets the board pass the
    // interrupt.
    EXPECT_EQ((Lines{"MCR=06", "irq-on t8100"}), Accesses());
}

// Clock errors post events 0-7 by bit, bit 7 first, and are switched off in the mask; system
// errors 4-0 post events 11-15, 7-5 none; the interrupt stays off on the board.
TEST_F(VdAmbT8100InterruptTest, ClockAndSystemErrorsBecomeEvents)
{
    // Clock bit n gives event 7 - n and system bit n gives event 15 - n. In the last row clock
    // bits 5 and 2 (0x24) give events 2 and 5, system bits 4 and 1 (0x12) give 11 and 14, and the
    // mask becomes 0xFF less 0x24, which is 0xDB. Clock events are posted before system events.
    const struct
    {
        BYTE nClocks;
        BYTE nSystem;
        std::vector<LONG> events;
        BYTE nMaskAfter;
    } aCases[] = {
        {0x81, 0x00, {0, 7}, 0x7E},
        {0x00, 0xE0, {}, 0xFF},
        {0x00, 0x1F, {11, 12, 13, 14, 15}, 0xFF},
        {0x24, 0x12, {2, 5, 11, 14}, 0xDB},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << (int)c.nClocks << "/" << (int)c.nSystem);
        // Restores the mask to 0xFF after the previous row. Without it the bits masked by the
        // first row would stay off, and the second row would find 0x7E instead of 0xFF.
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->SetClocks(1, 0, 0));
        m_chip.SetClocksFailed(c.nClocks, true);
        m_chip.RaiseSystemErrors(c.nSystem);
        // The interrupt must really be pending, also for 0xE0, which posts no event; otherwise
        // Serve would be tested with nothing to do.
        EXPECT_TRUE(m_chip.InterruptActive());
        Bus().ClearLog();
        ASSERT_EQ(ZOR_S_OK, Serve());
        EXPECT_EQ(c.events, TakeEventCodes());
        EXPECT_EQ(c.nMaskAfter, m_chip.Register(Chip::REG_CLOCK_ERROR_MASK));
        EXPECT_EQ(0, m_chip.Register(Chip::REG_SYSTEM_ERRORS));
        const Lines accesses = Accesses();
        ASSERT_FALSE(accesses.empty());
        // The board's interrupt goes off before the service touches a chip register.
        EXPECT_EQ("irq-off t8100", accesses.front());
        // A system error pulses bit 5 over the image (interrupt enable and run).
        const bool bPulsed = std::find(accesses.begin(), accesses.end(), "MCR=26") != accesses.end();
        // 0x26 is the image 0x06 with bit 5 (0x20) added. It is expected for every row with a
        // system error, even one that posts no event, and not for the row with clock errors only.
        EXPECT_EQ(c.nSystem != 0, bPulsed);
        // Ends the failure so that the next row sees only the clocks it fails itself.
        m_chip.SetClocksFailed(c.nClocks, false);
    }
}

// A clock that fails again between an interrupt and the recovery is not reported; after the
// recovery (disable, enable) it is.
TEST_F(VdAmbT8100InterruptTest, ARecoveredClockIsReportedWhenItFailsAgain)
{
    m_chip.SetClocksFailed(0x80, true);
    ASSERT_EQ(ZOR_S_OK, Serve());
    EXPECT_EQ(std::vector<LONG>{0}, TakeEventCodes());
    m_chip.SetClocksFailed(0x80, false);

    // Bit 7 is masked since the first Serve, so the chip records this short failure without a
    // report reaching the driver.
    m_chip.SetClocksFailed(0x80, true);
    m_chip.SetClocksFailed(0x80, false);
    EXPECT_EQ(0x80, m_chip.Register(Chip::REG_CLOCK_ERRORS)) << "recorded until CER";

    Bus().ClearLog();
    // Disable programs the default clock and with it opens the mask again. The recorded error has
    // to be gone by then, or the interrupt would come up at once for a clock that is running
    // again.
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->Disable());
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->Enable());
    EXPECT_EQ(0, m_chip.Register(Chip::REG_CLOCK_ERRORS)) << "CER cleared the recorded error";
    EXPECT_FALSE(m_chip.InterruptActive());

    // The same failure must now pass the whole way once more: interrupt active, service, event 0.
    m_chip.SetClocksFailed(0x80, true);
    EXPECT_TRUE(m_chip.InterruptActive());
    ASSERT_EQ(ZOR_S_OK, Serve());
    EXPECT_EQ(std::vector<LONG>{0}, TakeEventCodes());
}

// The interrupt service leaves the board's interrupt off; the next clock programming on the
// working device switches it on again, on a stopped one it does not.
TEST_F(VdAmbT8100InterruptTest, ClockProgrammingReenablesTheInterruptOfAWorkingDevice)
{
    // No error is raised here; the service switches the board's interrupt off even so, and that is
    // the state the clock programming has to undo.
    ASSERT_EQ(ZOR_S_OK, Serve());
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->SetClocks(1, 0, 0));
    // Switching on is the last access, after the clock registers have been written.
    EXPECT_EQ("irq-on t8100", Accesses().back());
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->Disable());
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->SetClocks(1, 0, 0));
    EXPECT_NE("irq-on t8100", Accesses().back());
}

TEST_F(VdAmbT8100Test, EventTexts)
{
    // The index is the event code. Entries 8-10 have texts although the interrupt service posts no
    // event for system error bits 7-5, which would map to them.
    const char* const aszTexts[] = {
        "C8A or Frame A Clock failed",
        "C8B or Frame B Clock failed",
        "FR_COMPn Clock failed",
        "C16+ C16- Clock failed",
        "C4 or C2 Clock failed",
        "SCLKX2 Clock failed",
        "SCLK Clock failed",
        "NETREF Clock failed",
        "Even CAM Overflow Error (No Match)",
        "Odd CAM Overflow Error (No Match)",
        "Local CAM Overflow Error (No Match)",
        "Even CAM Overflow Error",
        "Odd CAM Overflow Error",
        "Local CAM Overflow Error",
        "H-BUS Data Memory Access Error",
        "Fallback Enable Indicator",
    };
    for (LONG nCode = 0; nCode < 16; ++nCode)
    {
        const char* pszText = nullptr;
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->EventCode2String(nCode, &pszText));
        EXPECT_STREQ(aszTexts[nCode], pszText);
    }
    // The code is signed, so a check of the upper limit alone would let -1 read in front of the
    // table. A refused code hands out no text.
    for (LONG nCode : {16, -1, 0x7FFFFFFF})
    {
        const char* pszText = nullptr;
        EXPECT_EQ(VD_RC_T8100_EVENT_CODE_INVALID, m_pSwitch->EventCode2String(nCode, &pszText));
        EXPECT_EQ(nullptr, pszText);
    }
}

// --- Attributes ---------------------------------------------------------------------------------------

TEST_F(VdAmbT8100Test, AttributeTypes)
{
    for (DWORD nId = VD_AMB_ATTR_HBUS_RATE_A; nId <= VD_AMB_ATTR_HBUS_RATE_H; ++nId)
    {
        // 9 is neither the expected size nor the expected flag, so an output the call forgot to
        // write shows up.
        DWORD nType = 9, nSize = 9, bReadOnly = 9;
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->GetAttributeType(nId, &nType, &nSize, &bReadOnly)) << nId;
        EXPECT_EQ((DWORD)ZOR_ATTR_TYPE_UINT32, nType);
        EXPECT_EQ(4u, nSize);
        EXPECT_EQ(0u, bReadOnly);
    }
    DWORD nType = 9, nSize = 9, bReadOnly = 9;
    // 16 is the first id after the eight rates. The outputs are filled in next to the error code:
    // binary, size 0, read-only.
    EXPECT_EQ(VD_RC_T8100_ATTRIBUTE_TYPE_UNKNOWN,
              m_pSwitch->GetAttributeType(16, &nType, &nSize, &bReadOnly));
    EXPECT_EQ((DWORD)ZOR_ATTR_TYPE_BINARY, nType);
    EXPECT_EQ(0u, nSize);
    EXPECT_EQ(1u, bReadOnly);
    EXPECT_EQ(ZOR_S_OK, m_pSwitch->GetAttributeType(ZOR_ATTR_DEVICE_TYPE, &nType, &nSize, &bReadOnly));
}

TEST_F(VdAmbT8100Test, HbusRateAttributes)
{
    // The device is opened so that the Close at the end has rates to put back.
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->Open(OWNER, EVENT_SOURCE, &m_queue));
    // Ids 8-15 are stream groups 0-7 with two bits each, groups 0-3 in register 0x10 and 4-7 in
    // 0x11, lowest group in the lowest bits. Codes 1, 2 and 3 stand for 2048, 4096 and 8192
    // kbit/s. Id 9 at 4096 puts 2 into bits 3-2 and turns 0x55 into 0x59. The rows build on each
    // other: a refused rate leaves the registers as the row before set them.
    const struct
    {
        DWORD nId;
        DWORD nKbps;
        ZorRc rc;
        BYTE nReg10;
        BYTE nReg11;
    } aCases[] = {
        {9, 4096, ZOR_S_OK, 0x59, 0x55},  {9, 1000, VD_RC_T8100_ATTRIBUTE_RATE_INVALID, 0x59, 0x55},
        {15, 8192, ZOR_S_OK, 0x59, 0xD5}, {8, 0, VD_RC_T8100_ATTRIBUTE_RATE_INVALID, 0x59, 0xD5},
        {12, 4096, ZOR_S_OK, 0x59, 0xD6}, {9, 2048, ZOR_S_OK, 0x55, 0xD6},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "id " << c.nId << " = " << c.nKbps);
        Bus().ClearLog();
        EXPECT_EQ(c.rc, m_pSwitch->SetAttributeValue(c.nId, &c.nKbps, sizeof(c.nKbps)));
        EXPECT_EQ(c.nReg10, m_chip.Register(0x0010));
        EXPECT_EQ(c.nReg11, m_chip.Register(0x0011));
        // An accepted rate reaches the chip, a refused one causes no access at all.
        EXPECT_EQ(c.rc == ZOR_S_OK, !Bus().Log().empty());
        DWORD nValue = 0;
        DWORD cbReturned = 0;
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->GetAttributeValue(c.nId, &nValue, sizeof(nValue), &cbReturned));
        EXPECT_EQ(4u, cbReturned);
        if (c.rc == ZOR_S_OK)
        {
            EXPECT_EQ(c.nKbps, nValue);
        }
    }
    // Rate code 0 reads as 0 kbit/s.
    m_pSwitch->SetHbusStreamGroupRate(3, VD_AMB_RATE_NONE);
    // Starts at 1 so that the 0 must come from the call. Id 11 is group 3, whose rate was just set
    // directly, because the attribute itself refuses 0. The byte count pointer may be null.
    DWORD nValue = 1;
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->GetAttributeValue(11, &nValue, sizeof(nValue), nullptr));
    EXPECT_EQ(0u, nValue);

    // Close puts every group back to 2048 kbit/s.
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->Close());
    // 0x55 is code 1 in all four pairs of bits, so group 3, which stood at code 0, is back at 2048
    // as well.
    EXPECT_EQ(0x55, m_chip.Register(0x0010));
    EXPECT_EQ(0x55, m_chip.Register(0x0011));
    EXPECT_EQ(VD_AMB_RATE_2M, m_pSwitch->GetHbusStreamGroupRate(7));
}

TEST_F(VdAmbT8100Test, AttributeRefusals)
{
    // A valid rate, so the refusals below can only come from the length or the id. A null buffer
    // is reported as too small even when the stated size is right.
    DWORD nValue = 4096;
    BYTE small[3] = {};
    EXPECT_EQ(VD_RC_T8100_ATTRIBUTE_GET_BUFFER_TOO_SMALL, m_pSwitch->GetAttributeValue(8, small, 3, nullptr));
    EXPECT_EQ(VD_RC_T8100_ATTRIBUTE_GET_BUFFER_TOO_SMALL,
              m_pSwitch->GetAttributeValue(8, nullptr, 4, nullptr));
    EXPECT_EQ(VD_RC_T8100_ATTRIBUTE_SET_BUFFER_TOO_SMALL, m_pSwitch->SetAttributeValue(8, &nValue, 3));
    EXPECT_EQ(VD_RC_T8100_ATTRIBUTE_GET_UNKNOWN, m_pSwitch->GetAttributeValue(16, &nValue, 4, nullptr));
    EXPECT_EQ(VD_RC_T8100_ATTRIBUTE_SET_UNKNOWN, m_pSwitch->SetAttributeValue(16, &nValue, 4));
    // Group 0 is the target of the refused write to id 8 and must still have its old rate.
    EXPECT_EQ(VD_AMB_RATE_2M, m_pSwitch->GetHbusStreamGroupRate(0));
}

// --- Pipes ------------------------------------------------------------------------------------------

class VdAmbT8100PipeTest : public VdAmbT8100Test
{
protected:
    void SetUp() override
    {
        VdAmbT8100Test::SetUp();
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->Open(OWNER, -1));
        // Highways 0-15 are local streams and 16-47 are H-bus streams in groups of four, so 17 is
        // H-bus stream 1 in group 0 and 20 is in group 1. Each full 32-bit mask makes time slots
        // 0-31 usable.
        const LONG anHighways[] = {5, 17, 20};
        const DWORD anMasks[] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->SetupHighwaysFromBitMasks(3, anHighways, anMasks));
        m_pipe.SetCapacity(VD_KBPS_PER_TIMESLOT);
    }

    VdPipe m_pipe;
    // One byte per time slot; a zero byte does not choose its time slot, so a test sets just the
    // ones it wants.
    BYTE m_aMask[VD_HIGHWAY_TIMESLOTS] = {};
};

TEST_F(VdAmbT8100PipeTest, RefusedPipeEnds)
{
    m_pSwitch->SetHbusStreamGroupRate(1, VD_AMB_RATE_NONE); // highways 20-23
    m_aMask[40] = VD_TIMESLOT_TAKEN;
    m_aMask[0] = 0x0F; // a part of a time slot chooses none
    // The mask is the same in every row and offers no usable time slot. The rows with a bad
    // capacity, highway or length must still get their own code, so those checks have to come
    // before the search for a time slot. 0x80000000 would turn negative in a signed comparison and
    // slip under an upper limit.
    const struct
    {
        LONG nKbps;
        LONG nHighway;
        DWORD cbMask;
        ZorRc rc;
    } aCases[] = {
        {128, 5, 64, VD_RC_T8100_PIPE_CAPACITY_NOT_SUPPORTED},
        {64, 48, 64, VD_RC_T8100_PIPE_HIGHWAY_NOT_SUPPORTED},
        {64, -1, 64, VD_RC_T8100_PIPE_HIGHWAY_NOT_SUPPORTED},
        {64, 5, 513, VD_RC_T8100_PIPE_MASK_LENGTH_INVALID},
        {64, 5, 0x80000000u, VD_RC_T8100_PIPE_MASK_LENGTH_INVALID},
        {64, 5, 0, VD_RC_T8100_PIPE_MASK_EMPTY},
        // A local stream offers time slots 0-31 only; a group at rate code 0 none.
        {64, 5, 64, VD_RC_T8100_PIPE_NO_TIMESLOT},
        {64, 20, 64, VD_RC_T8100_PIPE_NO_TIMESLOT},
        // H-bus stream 1 at 2048 kbit/s: 32 time slots.
        {64, 17, 64, VD_RC_T8100_PIPE_NO_TIMESLOT},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.nKbps << " kbit/s, highway " << c.nHighway << ", " << c.cbMask);
        m_pipe.SetCapacity(c.nKbps);
        EXPECT_EQ(c.rc, m_pSwitch->ConnectPipe(&m_pipe, VD_PIPE_END_TO, c.nHighway, m_aMask, c.cbMask));
        // A refused end leaves nothing registered, which is also why one pipe can serve all rows.
        EXPECT_FALSE(m_pSwitch->HasPipeConnection(&m_pipe, VD_PIPE_END_TO));
    }
}

// The end takes the first whole time slot of the mask, and only that one.
TEST_F(VdAmbT8100PipeTest, APipeEndTakesOneTimeslot)
{
    m_aMask[3] = VD_TIMESLOT_TAKEN;
    m_aMask[7] = VD_TIMESLOT_TAKEN;
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->ConnectPipe(&m_pipe, VD_PIPE_END_TO, 5, m_aMask, 32));
    EXPECT_TRUE(m_pSwitch->HasPipeConnection(&m_pipe, VD_PIPE_END_TO));
    // Map 0 belongs to highway 5, the first one set up, so the index is the position in that list
    // and not the highway number.
    EXPECT_EQ(VD_TIMESLOT_TAKEN, m_pSwitch->GetInUseMap(0)[3]);
    EXPECT_EQ(VD_TIMESLOT_FREE, m_pSwitch->GetInUseMap(0)[7]);
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->DisconnectPipe(&m_pipe, VD_PIPE_END_TO));
    EXPECT_FALSE(m_pSwitch->HasPipeConnection(&m_pipe, VD_PIPE_END_TO));
    EXPECT_EQ(VD_TIMESLOT_FREE, m_pSwitch->GetInUseMap(0)[3]);
}

// A faster group offers more time slots: at 4096 kbit/s the time slot 40 of H-bus stream 1 exists.
TEST_F(VdAmbT8100PipeTest, TheGroupRateSetsTheTimeslotsOfAnHbusStream)
{
    m_aMask[40] = VD_TIMESLOT_TAKEN;
    // Rate code 2 is 4096 kbit/s, and at 64 kbit/s each that makes 64 time slots. Slot 40 was out
    // of range for the same highway at 2048 kbit/s, which has 32.
    m_pSwitch->SetHbusStreamGroupRate(0, 2);
    // The time slot is not usable on the device (the board set up 0-31), so the registration answers.
    const ZorRc rc = m_pSwitch->ConnectPipe(&m_pipe, VD_PIPE_END_FROM, 17, m_aMask, 64);
    EXPECT_NE(VD_RC_T8100_PIPE_NO_TIMESLOT, rc);
}

// --- Constant bytes and the register requests ----------------------------------------------------------

struct ConstReply
{
    LONG nStatus;
    DWORD cbReturned;
    DWORD nResult;
};

// Sends one constant byte request through OnIoControl and returns both answers: the status of the
// request itself and the device's own result code, which is the last DWORD of the 12-byte reply at
// offset 8. The default lengths are the only ones the device accepts.
ConstReply SendConstByte(VdDevice* pDevice, DWORD nHighway, DWORD nTimeslot, BYTE nValue, DWORD cbInput = 30,
                         DWORD cbOutput = 12)
{
    ZorBrdTssConstByteRequest request = {};
    request.hTss = pDevice->GetHandle();
    request.nHighway = nHighway;
    request.nTimeSlot = nTimeslot;
    request.nValue = nValue;
    // The 8 spare bytes here and in the output keep the wrong lengths of ConstantByteSizes, and
    // the read at offset 8 after an 8-byte output, inside the buffers.
    std::vector<BYTE> input(sizeof(request) + 8, 0);
    memcpy(input.data(), &request, sizeof(request));
    std::vector<BYTE> output(cbOutput + 8, 0xEE);
    OsaIrp irp = {ZORBRD_IO_TSS_CONST_BYTE, input.data(), output.data(), cbInput, cbOutput, 0, 0x55, 0x77};
    ConstReply reply = {};
    reply.nStatus = pDevice->OnIoControl(&irp);
    reply.cbReturned = irp.m_nBytesReturned;
    memcpy(&reply.nResult, &output[8], sizeof(DWORD));
    return reply;
}

TEST_F(VdAmbT8100Test, ConstantBytes)
{
    // The data byte goes to 0x4000 + highway * 0x100 + time slot and the control byte 0x50 to the
    // same place from 0x5000, so highway 15, time slot 127 gives 4F7F and 5F7F. The H-bus highways
    // 16-47 are valid but not supported, which is a different code from 48 and above.
    const struct
    {
        DWORD nHighway;
        DWORD nTimeslot;
        ZorRc rc;
        Lines writes;
    } aCases[] = {
        {3, 7, ZOR_S_OK, {"4307=D5", "5307=50"}},
        {15, 127, ZOR_S_OK, {"4F7F=D5", "5F7F=50"}},
        {16, 7, VD_RC_T8100_CONST_HBUS_NOT_IMPLEMENTED, {}},
        {47, 0, VD_RC_T8100_CONST_HBUS_NOT_IMPLEMENTED, {}},
        {48, 0, VD_RC_T8100_CONST_HIGHWAY_INVALID, {}},
        {3, 128, VD_RC_T8100_CONST_TIMESLOT_INVALID, {}},
        {3, 0xFFFFFFFFu, VD_RC_T8100_CONST_TIMESLOT_INVALID, {}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "highway " << c.nHighway << " time slot " << c.nTimeslot);
        Bus().ClearLog();
        const ConstReply reply = SendConstByte(m_pSwitch, c.nHighway, c.nTimeslot, 0xD5);
        // A refusal by the device still completes the request with status 0 and a full reply; the
        // reason is found only in nResult.
        EXPECT_EQ(0, reply.nStatus);
        EXPECT_EQ(12u, reply.cbReturned);
        EXPECT_EQ(c.rc, reply.nResult);
        EXPECT_EQ(c.writes, Accesses());
    }
    EXPECT_EQ(0xD5, m_chip.ConnectionData(3, 7));
    EXPECT_EQ(0x50, m_chip.ConnectionControl(3, 7));
}

TEST_F(VdAmbT8100Test, ConstantByteSizes)
{
    const struct
    {
        // The lengths must match exactly: one byte more is refused just like one byte less, and
        // before anything is written to the chip.
        DWORD cbInput, cbOutput;
    } aCases[] = {{29, 12}, {31, 12}, {30, 8}, {30, 16}};
    for (const auto& c : aCases)
    {
        Bus().ClearLog();
        const ConstReply reply = SendConstByte(m_pSwitch, 3, 7, 0xD5, c.cbInput, c.cbOutput);
        EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, reply.nStatus) << c.cbInput << "/" << c.cbOutput;
        EXPECT_EQ(0u, reply.cbReturned);
        EXPECT_TRUE(Bus().Log().empty());
    }
}

// Every local output of every time slot sends 0xFF.
TEST_F(VdAmbT8100Test, ClearLocalConnectionsIdlesEveryLocalOutput)
{
    // Puts a live connection on output stream 7, time slot 9, so the clearing has a real entry to
    // overwrite.
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(3, 5, 7, 9));
    m_pSwitch->ClearLocalConnections();
    for (DWORD nStream = 0; nStream < 16; ++nStream)
    {
        for (DWORD nTimeslot = 0; nTimeslot < 128; ++nTimeslot)
        {
            // ASSERT stops at the first wrong entry; with 16 * 128 = 2048 entries, EXPECT could
            // flood the output.
            ASSERT_EQ(0xFF, m_chip.ConnectionData(nStream, nTimeslot)) << nStream << "/" << nTimeslot;
            ASSERT_EQ(0x50, m_chip.ConnectionControl(nStream, nTimeslot)) << nStream << "/" << nTimeslot;
        }
    }
}

// The driver's register requests reach the four ports by number; others write nothing and read 0.
TEST_F(VdAmbT8100Test, RegisterRequestsReachThePorts)
{
    Bus().ClearLog();
    // Port 1 takes the low address byte, port 2 the high one, and port 3 then reads the data, here
    // the revision at 0x00FE.
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->WriteReg8(1, 0xFE));
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->WriteReg8(2, 0x00));
    BYTE nValue = 0;
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->ReadReg8(3, &nValue));
    EXPECT_EQ(0x41, nValue);
    EXPECT_EQ(VD_RC_T8100_PORT_INVALID, m_pSwitch->WriteReg8(4, 0x12));
    // Preset to 0x33 so that the 0 must come from the call. Unlike the write, a read of an unknown
    // port reports success.
    nValue = 0x33;
    EXPECT_EQ(ZOR_S_OK, m_pSwitch->ReadReg8(4, &nValue));
    EXPECT_EQ(0, nValue);
    // The address writes are not logged as accesses of their own, so one line remains and port 4
    // has left no trace.
    EXPECT_EQ((Lines{"R 00FE=41"}), Accesses());
}
} // namespace

// The T8100 switch's debug dump against the chip: connection memory with its busy polls, the CAMs
// read back, CAM-O cleared, one entry searched, and the bus stress test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Sys/Core/VdDeviceBaseRc.h"
#include "Sys/DeviceCore/VdAmbT8100Rc.h"
#include "tests/Sys/DeviceCore/T8100BenchFixture.h"

namespace
{
using Chip = ZorCard::T8100Chip;
using Lines = std::vector<std::string>;

class VdAmbT8100DumpTest : public T8100StartedBench
{
protected:
    // The first n accesses since the log was cleared (fewer when there are fewer).
    Lines FirstAccesses(size_t n)
    {
        Lines accesses = Accesses();
        accesses.resize(std::min(n, accesses.size()));
        return accesses;
    }
    size_t Count(const std::string& access)
    {
        const Lines accesses = Accesses();
        return static_cast<size_t>(std::count(accesses.begin(), accesses.end(), access));
    }
    size_t CountPrefix(const std::string& prefix)
    {
        size_t nCount = 0;
        for (const std::string& access : Accesses())
        {
            nCount += access.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return nCount;
    }
};

// Stream by stream and time slot by time slot, the data and the control byte, each polled until
// the chip is no longer busy.
TEST_F(VdAmbT8100DumpTest, ConnectionMemory)
{
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(3, 5, 7, 9));
    m_chip.SetBusyReads(2);
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->DbgDump(VD_AMB_DUMP_CONNECTION_MEMORY));
    EXPECT_EQ((Lines{"R 4000=00", "R MCR=03", "R MCR=03", "R MCR=02", "R 5000=00", "R MCR=03", "R MCR=03",
                     "R MCR=02"}),
              FirstAccesses(8));
    EXPECT_EQ(1u, Count("R 4709=05"));
    EXPECT_EQ(1u, Count("R 5709=13"));
    EXPECT_EQ(16u * 32u, CountPrefix("R 4"));
    EXPECT_EQ(16u * 32u, CountPrefix("R 5"));
}

// A chip that stays busy ends the dump after the last poll, at the first or the second read.
TEST_F(VdAmbT8100DumpTest, ConnectionMemoryBusyTimeout)
{
    const struct
    {
        DWORD nHangAt;
        size_t nDataReads;
        ZorRc rc;
    } aCases[] = {
        {1, 1, VD_RC_T8100_DUMP_DATA_BUSY_TIMEOUT},
        {2, 2, VD_RC_T8100_DUMP_CONTROL_BUSY_TIMEOUT},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nHangAt);
        Chip chip;
        T8100Wiring wiring(&chip, {0, 2, 4, 6});
        RestartOn(&wiring);
        chip.HangAtDataAccess(c.nHangAt);
        Bus().ClearLog();
        EXPECT_EQ(c.rc, m_pSwitch->DbgDump(VD_AMB_DUMP_CONNECTION_MEMORY));
        EXPECT_EQ(c.nDataReads, CountPrefix("R 4") + CountPrefix("R 5"));
        // 50,001 polls, and the read that finds the time-out.
        EXPECT_EQ(50002u, Count("R MCR=03"));
        EXPECT_TRUE(chip.Violations().empty());
    }
    RestartOn(nullptr);
}

// The last of 50,001 polls may still find the chip done (the first read); the command is the low
// 16 bits of the argument.
TEST_F(VdAmbT8100DumpTest, ThePollExaminesFiftyThousandAndOneReads)
{
    m_chip.SetBusyReads(50000);
    m_chip.HangAtDataAccess(2);
    Bus().ClearLog();
    EXPECT_EQ(VD_RC_T8100_DUMP_CONTROL_BUSY_TIMEOUT,
              m_pSwitch->DbgDump(VD_AMB_DUMP_CONNECTION_MEMORY | 0x10000));
    EXPECT_EQ(2u, CountPrefix("R 4") + CountPrefix("R 5"));
    EXPECT_EQ(50000u + 50002u, Count("R MCR=03"));
    m_chip.SetBusyReads(0);
    m_chip.HangAtDataAccess(0);
}

// Each CAM entry read back with the read command of its CAM and half; valid entries as stored.
TEST_F(VdAmbT8100DumpTest, CamsAreReadBack)
{
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 4, 17, 6));
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->DbgDump(VD_AMB_DUMP_CAMS));
    // CAM-O first: entry 0 is the sink.
    EXPECT_EQ((Lines{"ED00=ED", "R ED00=86", "R ED00=81", "R ED00=00", "ED01=ED", "R ED01=00", "R ED01=00",
                     "R ED01=00"}),
              FirstAccesses(8));
    EXPECT_EQ(256u, CountPrefix("ED"));
    EXPECT_EQ(256u, CountPrefix("EC"));
    EXPECT_EQ(256u, CountPrefix("EF"));
    EXPECT_EQ(1u, Count("R EF00=84"));
}

TEST_F(VdAmbT8100DumpTest, ALargeChipReadsTheHighHalfAndTheTagHighByte)
{
    Chip chip(0x21);
    T8100Wiring wiring(&chip, {0, 2, 4, 6});
    RestartOn(&wiring);
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->DbgDump(VD_AMB_DUMP_CAMS));
    EXPECT_EQ(256u, CountPrefix("ED"));
    EXPECT_EQ(256u, CountPrefix("CD"));
    EXPECT_EQ(256u * 4u, CountPrefix("R CD"));
    EXPECT_TRUE(chip.Violations().empty());
    RestartOn(nullptr);
}

// The chip's CAM-O is cleared; the driver's mirror is not.
TEST_F(VdAmbT8100DumpTest, ClearCamO)
{
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 4, 17, 6));
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->DbgDump(VD_AMB_DUMP_CLEAR_CAM_O));
    EXPECT_EQ(256u, CountPrefix("E9"));
    EXPECT_EQ(0u, m_chip.UsedEntries(Chip::CAM_ODD));
    EXPECT_EQ(1u, m_chip.UsedEntries(Chip::CAM_LOCAL));
    BYTE nTs = 0;
    BYTE nStream = 0;
    WORD nTag = 0;
    m_pSwitch->ReadCam(VD_AMB_CAM_RDCO, 0, &nTs, &nStream, &nTag);
    EXPECT_EQ(0x86, nTs);
}

// Bit 31 the sink flag, bits 30-24 the highway, 23-16 the time slot: the search goes to the CAM of
// the highway with the stream byte, and a found entry is read back.
TEST_F(VdAmbT8100DumpTest, FindAnEntry)
{
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 4, 17, 5));
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->DbgDump(static_cast<LONG>(0x91050003u)));
    EXPECT_EQ((Lines{"B0--=05", "B1--=81", "F1--=F1", "R F1--=00", "R 002A=00", "ED00=ED", "R ED00=85",
                     "R ED00=81", "R ED00=00"}),
              Accesses());

    // A local source.
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->DbgDump(static_cast<LONG>(0x02040003u)));
    EXPECT_EQ(1u, Count("F3--=F3"));
    EXPECT_EQ(1u, Count("R EF00=84"));

    // Not there: the chip reports no match, nothing is read back.
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->DbgDump(static_cast<LONG>(0x11050003u)));
    const Lines accesses = Accesses();
    ASSERT_FALSE(accesses.empty());
    EXPECT_EQ("R 002A=40", accesses.back());
    EXPECT_EQ(Chip::SYSERR_NO_MATCH_ODD, m_chip.Register(Chip::REG_SYSTEM_ERRORS));
}

// 50 rounds of 500 reads; the markers go to the board's companion device when there is one.
TEST_F(VdAmbT8100DumpTest, BusStress)
{
    Bus().ScriptRegister(0x28, 0);
    for (bool bCompanion : {false, true})
    {
        SCOPED_TRACE(bCompanion);
        m_pSwitch->SetCompanionDevice(bCompanion ? m_pBoard : nullptr);
        Bus().ClearLog();
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->DbgDump(VD_AMB_DUMP_BUS_STRESS));
        EXPECT_EQ(50u * 500u, Count("R 90AB=00"));
        EXPECT_EQ(bCompanion ? 50u : 0u, Count("W32 0x28=806F3780"));
        EXPECT_EQ(bCompanion ? 50u : 0u, Count("W32 0x28=8062B142"));
        if (bCompanion)
        {
            const Lines accesses = Accesses();
            EXPECT_EQ("W32 0x28=806F3780", accesses.front());
            EXPECT_EQ("W32 0x28=8062B142", accesses.back());
        }
        // The chip has no register there.
        ASSERT_EQ(1u, m_chip.Violations().size());
        EXPECT_NE(std::string::npos, m_chip.Violations().front().find("0x90AB"));
        m_chip.ClearViolations();
    }
    m_pSwitch->SetCompanionDevice(nullptr);
}

TEST_F(VdAmbT8100DumpTest, OtherCommandsGoToTheDeviceBase)
{
    Bus().ClearLog();
    EXPECT_EQ(VD_RC_DEVICE_DBG_DUMP_NOT_IMPLEMENTED, m_pSwitch->DbgDump(5));
    EXPECT_EQ(VD_RC_DEVICE_DBG_DUMP_NOT_IMPLEMENTED, m_pSwitch->DbgDump(VD_DBG_DUMP_DEFAULT));
    EXPECT_TRUE(Bus().Log().empty());
}
} // namespace

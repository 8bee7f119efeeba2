// The T8100 switch's connections against the chip's CAMs: local connections in connection memory,
// H-bus connections as source and sink entries of one tag, one source to several sinks, refusals
// that change nothing, and full tables.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/DeviceCore/VdAmbT8100Rc.h"
#include "tests/Sys/DeviceCore/T8100BenchFixture.h"

namespace
{
using Chip = ZorCard::T8100Chip;
using Lines = std::vector<std::string>;

struct Entry
{
    BYTE nTs;
    BYTE nStream;
    WORD nTag;
};

class VdAmbT8100ConnectionTest : public T8100StartedBench
{
protected:
    void SetUp() override
    {
        T8100StartedBench::SetUp();
        Bus().ClearLog();
    }
    void TearDown() override
    {
        ExpectShadowMatchesChip();
        T8100Bench::TearDown();
    }

    // The valid entries of one of the chip's CAMs, in address order.
    std::vector<Entry> ChipEntries(Chip::Cam eCam) const
    {
        std::vector<Entry> entries;
        for (DWORD i = 0; i < m_chip.CamSize(); ++i)
        {
            const Chip::CamEntry& entry = m_chip.Entry(eCam, i);
            if (entry.m_bValid)
            {
                entries.push_back({entry.m_nTimeslot, entry.m_nStream, entry.m_nTag});
            }
        }
        return entries;
    }
    static std::string Format(const std::vector<Entry>& entries)
    {
        std::string text;
        for (const Entry& e : entries)
        {
            text += "{" + std::to_string(e.nTs) + "," + std::to_string(e.nStream) + "," +
                    std::to_string(e.nTag) + "}";
        }
        return text;
    }
    void ExpectCam(Chip::Cam eCam, const std::vector<Entry>& expected) const
    {
        EXPECT_EQ(Format(expected), Format(ChipEntries(eCam))) << "CAM " << eCam;
    }

    // Entry by entry, the driver's mirror holds what the chip holds.
    void ExpectShadowMatchesChip() const
    {
        const struct
        {
            BYTE nCmd;
            Chip::Cam eCam;
        } aCams[] = {{VD_AMB_CAM_RDCE, Chip::CAM_EVEN},
                     {VD_AMB_CAM_RDCO, Chip::CAM_ODD},
                     {VD_AMB_CAM_RDCL, Chip::CAM_LOCAL}};
        for (const auto& cam : aCams)
        {
            for (DWORD i = 0; i < VD_AMB_CAM_ENTRIES; ++i)
            {
                BYTE nTs = 0;
                BYTE nStream = 0;
                WORD nTag = 0;
                m_pSwitch->ReadCam(cam.nCmd, i, &nTs, &nStream, &nTag);
                const Chip::CamEntry& entry = m_chip.Entry(cam.eCam, i);
                const bool bChipValid = i < m_chip.CamSize() && entry.m_bValid;
                ASSERT_EQ(bChipValid, (nTs & 0x80) != 0) << "CAM " << cam.eCam << " entry " << i;
                if (bChipValid)
                {
                    ASSERT_EQ(entry.m_nTimeslot, nTs & 0x7F) << "CAM " << cam.eCam << " entry " << i;
                    ASSERT_EQ(entry.m_nStream, nStream) << "CAM " << cam.eCam << " entry " << i;
                    ASSERT_EQ(entry.m_nTag, nTag) << "CAM " << cam.eCam << " entry " << i;
                }
            }
        }
    }
    std::vector<DWORD> TagsInUse() const
    {
        std::vector<DWORD> tags;
        for (DWORD nTag = 0; nTag < VD_AMB_CAM_ENTRIES; ++nTag)
        {
            if (m_pSwitch->IsTagInUse(nTag))
            {
                tags.push_back(nTag);
            }
        }
        return tags;
    }
};

TEST_F(VdAmbT8100ConnectionTest, LocalConnectionsGoStraightToConnectionMemory)
{
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(3, 5, 7, 9));
    EXPECT_EQ((Lines{"4709=05", "5709=13"}), Accesses());
    EXPECT_EQ(5, m_chip.ConnectionData(7, 9));
    EXPECT_EQ(0x13, m_chip.ConnectionControl(7, 9));
    EXPECT_TRUE(TagsInUse().empty());
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(3, 5, 7, 9));
    EXPECT_EQ((Lines{"4709=FF", "5709=50"}), Accesses());
    EXPECT_TRUE(TagsInUse().empty());
}

// One source to two sinks on the two H-bus CAMs; the source goes with its last sink.
TEST_F(VdAmbT8100ConnectionTest, OneSourceFeedsSeveralSinks)
{
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 4, 17, 6));
    EXPECT_EQ((Lines{"B000=04", "B100=02", "B200=00", "E300=E3", "B000=06", "B100=81", "B200=00", "E100=E1"}),
              Accesses());
    EXPECT_EQ(std::vector<DWORD>{0}, TagsInUse());
    ExpectCam(Chip::CAM_LOCAL, {{4, 0x02, 0}});
    ExpectCam(Chip::CAM_ODD, {{6, 0x81, 0}});

    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 4, 18, 6));
    EXPECT_EQ((Lines{"B000=06", "B100=82", "B200=00", "E000=E0"}), Accesses());
    ExpectCam(Chip::CAM_EVEN, {{6, 0x82, 0}});
    ExpectShadowMatchesChip();

    Bus().ClearLog();
    EXPECT_EQ(VD_RC_T8100_CONNECTION_EXISTS, m_pSwitch->XConnect(2, 4, 17, 6));
    EXPECT_TRUE(Accesses().empty());

    ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(2, 4, 17, 6));
    EXPECT_EQ((Lines{"B000=06", "B100=81", "E500=E5"}), Accesses());
    EXPECT_EQ(std::vector<DWORD>{0}, TagsInUse());
    ExpectCam(Chip::CAM_LOCAL, {{4, 0x02, 0}});
    ExpectCam(Chip::CAM_ODD, {});
    ExpectShadowMatchesChip();

    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(2, 4, 18, 6));
    EXPECT_EQ((Lines{"B000=04", "B100=02", "E700=E7", "B000=06", "B100=82", "E400=E4"}), Accesses());
    EXPECT_TRUE(TagsInUse().empty());
    ExpectCam(Chip::CAM_LOCAL, {});
    ExpectCam(Chip::CAM_EVEN, {});
}

TEST_F(VdAmbT8100ConnectionTest, AReconnectionReusesTheFreedTag)
{
    for (int nRound = 0; nRound < 3; ++nRound)
    {
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 4, 17, 6)) << nRound;
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(5, 1, 18, 2)) << nRound;
        EXPECT_EQ((std::vector<DWORD>{0, 1}), TagsInUse());
        ExpectCam(Chip::CAM_LOCAL, {{4, 0x02, 0}, {1, 0x05, 1}});
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(2, 4, 17, 6));
        EXPECT_EQ((std::vector<DWORD>{1}), TagsInUse());
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 4, 17, 6));
        EXPECT_EQ((std::vector<DWORD>{0, 1}), TagsInUse());
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(2, 4, 17, 6));
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(5, 1, 18, 2));
        EXPECT_TRUE(TagsInUse().empty());
        ExpectShadowMatchesChip();
    }
}

// The CAM and stream byte of each end by its highway: local, odd and even H-bus streams.
TEST_F(VdAmbT8100ConnectionTest, EachEndGoesToTheCamOfItsStream)
{
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(17, 3, 20, 5));
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(33, 2, 4, 9));
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(16, 127, 47, 127));
    ExpectCam(Chip::CAM_ODD, {{3, 0x01, 0}, {2, 0x11, 1}, {127, 0x9F, 2}});
    ExpectCam(Chip::CAM_EVEN, {{5, 0x84, 0}, {127, 0x00, 2}});
    ExpectCam(Chip::CAM_LOCAL, {{9, 0x84, 1}});
    ExpectShadowMatchesChip();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(33, 2, 4, 9));
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(17, 3, 20, 5));
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(16, 127, 47, 127));
    EXPECT_TRUE(TagsInUse().empty());
    ExpectCam(Chip::CAM_ODD, {});
    ExpectCam(Chip::CAM_EVEN, {});
    ExpectCam(Chip::CAM_LOCAL, {});
}

// Two connections with local time slots that share their low five bits are two connections.
TEST_F(VdAmbT8100ConnectionTest, LocalTimeslotsCompareAllTheirBits)
{
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 36, 17, 6));
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 4, 18, 6));
    EXPECT_EQ((std::vector<DWORD>{0, 1}), TagsInUse());
    ExpectCam(Chip::CAM_LOCAL, {{36, 0x02, 0}, {4, 0x02, 1}});
    ExpectCam(Chip::CAM_EVEN, {{6, 0x82, 1}});
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(2, 36, 17, 6));
    ExpectCam(Chip::CAM_LOCAL, {{4, 0x02, 1}});
    EXPECT_EQ(std::vector<DWORD>{1}, TagsInUse());
}

// Every refused connection or disconnection leaves chip, mirror and tags as they were.
TEST_F(VdAmbT8100ConnectionTest, RefusalsChangeNothing)
{
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 4, 17, 6)); // tag 0
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(3, 5, 18, 7)); // tag 1
    const struct
    {
        bool bConnect;
        DWORD nHwIn, nChIn, nHwOut, nChOut;
        ZorRc rc;
    } aCases[] = {
        {true, 2, 4, 17, 6, VD_RC_T8100_CONNECTION_EXISTS},
        {true, 3, 5, 17, 6, VD_RC_T8100_SINK_CONNECTED_ELSEWHERE},
        {true, 9, 9, 17, 6, VD_RC_T8100_SINK_HAS_A_SOURCE},
        {true, 2, 128, 17, 6, VD_RC_T8100_CONNECT_TIMESLOT_INVALID},
        {true, 2, 4, 17, 128, VD_RC_T8100_CONNECT_TIMESLOT_INVALID},
        {true, 50, 1, 17, 6, VD_RC_T8100_CONNECT_HIGHWAY_INVALID},
        {true, 2, 4, 48, 6, VD_RC_T8100_CONNECT_HIGHWAY_INVALID},
        {false, 2, 128, 17, 6, VD_RC_T8100_DISCONNECT_TIMESLOT_INVALID},
        {false, 48, 0, 17, 6, VD_RC_T8100_DISCONNECT_HIGHWAY_INVALID},
        // A source the sink is not connected to: another tag, or no tag while the sink has a source.
        {false, 2, 4, 18, 7, VD_RC_T8100_DISCONNECT_OTHER_TAG},
        {false, 9, 9, 17, 6, VD_RC_T8100_DISCONNECT_SINK_HAS_A_SOURCE},
        // A sink without a tag.
        {false, 2, 4, 19, 6, VD_RC_T8100_DISCONNECT_SINK_HAS_NO_TAG},
        {false, 9, 9, 19, 6, VD_RC_T8100_DISCONNECT_NO_TAGS},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << (c.bConnect ? "XConnect " : "BreakXConnect ") << c.nHwIn << ","
                                        << c.nChIn << " -> " << c.nHwOut << "," << c.nChOut);
        Bus().ClearLog();
        const ZorRc rc = c.bConnect ? m_pSwitch->XConnect(c.nHwIn, c.nChIn, c.nHwOut, c.nChOut)
                                    : m_pSwitch->BreakXConnect(c.nHwIn, c.nChIn, c.nHwOut, c.nChOut);
        EXPECT_EQ(c.rc, rc);
        EXPECT_TRUE(Accesses().empty());
        EXPECT_EQ((std::vector<DWORD>{0, 1}), TagsInUse());
        ExpectCam(Chip::CAM_LOCAL, {{4, 0x02, 0}, {5, 0x03, 1}});
        ExpectCam(Chip::CAM_ODD, {{6, 0x81, 0}});
        ExpectCam(Chip::CAM_EVEN, {{7, 0x82, 1}});
    }
}

// With every tag in use a new source-and-sink connection is refused; the others are not.
TEST_F(VdAmbT8100ConnectionTest, AllTagsInUse)
{
    for (DWORD i = 0; i < 256; ++i)
    {
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(i % 16, i / 16, 17 + 2 * (i % 16), i / 16)) << i;
    }
    EXPECT_EQ(256u, TagsInUse().size());
    Bus().ClearLog();
    EXPECT_EQ(VD_RC_T8100_NO_FREE_TAG, m_pSwitch->XConnect(0, 50, 18, 50));
    EXPECT_TRUE(Accesses().empty());
    EXPECT_EQ(256u, ChipEntries(Chip::CAM_LOCAL).size());
    EXPECT_EQ(256u, ChipEntries(Chip::CAM_ODD).size());
    // A further sink of a source takes no tag.
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(0, 0, 18, 50));
    ExpectCam(Chip::CAM_EVEN, {{50, 0x82, 0}});
}

// A connection that a CAM has no room for is refused before anything is written, and the tag it
// claimed is free again; the chip never sees a write into a full CAM.
TEST_F(VdAmbT8100ConnectionTest, AFullCamTakesNoConnection)
{
    for (DWORD i = 0; i < 255; ++i)
    {
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 4, 17 + 2 * (i % 16), i / 16)) << i;
    }
    EXPECT_EQ(255u, ChipEntries(Chip::CAM_ODD).size());
    Bus().ClearLog();
    // Two new entries for CAM-O, one place.
    EXPECT_EQ(VD_RC_T8100_CONNECT_CAM_FULL, m_pSwitch->XConnect(17, 100, 19, 100));
    EXPECT_TRUE(Accesses().empty());
    EXPECT_EQ(std::vector<DWORD>{0}, TagsInUse());
    // One new entry fits.
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 4, 47, 100));
    EXPECT_EQ(256u, ChipEntries(Chip::CAM_ODD).size());
    Bus().ClearLog();
    EXPECT_EQ(VD_RC_T8100_CONNECT_CAM_FULL, m_pSwitch->XConnect(2, 4, 45, 101));
    EXPECT_EQ(VD_RC_T8100_CONNECT_CAM_FULL, m_pSwitch->XConnect(3, 3, 45, 101));
    EXPECT_TRUE(Accesses().empty());
    EXPECT_EQ(std::vector<DWORD>{0}, TagsInUse());
    // The other CAMs still have room.
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(3, 3, 20, 3));
    EXPECT_EQ((std::vector<DWORD>{0, 1}), TagsInUse());
    EXPECT_EQ(0, m_chip.Register(Chip::REG_SYSTEM_ERRORS));
}

// On a 512-entry chip every tag has a high byte, written after the low byte.
TEST_F(VdAmbT8100ConnectionTest, ALargeChipTakesTagsAbove255)
{
    Chip chip(0x52);
    T8100Wiring wiring(&chip, {0, 2, 4, 6});
    RestartOn(&wiring);
    ASSERT_EQ(512u, m_pSwitch->GetCamSize());
    for (DWORD i = 0; i < 300; ++i)
    {
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(i % 16, i / 16, 17 + 2 * (i % 16), i / 16)) << i;
    }
    Bus().ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(0, 100, 18, 100));
    EXPECT_EQ((Lines{"B000=64", "B100=00", "B200=2C", "B200=01", "E300=E3", "B000=64", "B100=82", "B200=2C",
                     "B200=01", "E000=E0"}),
              Accesses());
    EXPECT_EQ(300, chip.Entry(Chip::CAM_EVEN, 0).m_nTag);
    EXPECT_TRUE(chip.Violations().empty());
    // The mirror follows the large chip; the bench chip is empty again after the reset.
    RestartOn(nullptr);
    EXPECT_TRUE(TagsInUse().empty());
}

// Connections and their CAM commands run under the driver-wide mutex, so that the interrupt
// service's register accesses never come between an address and its data.
TEST_F(VdAmbT8100ConnectionTest, ConnectionsHoldTheDriverMutex)
{
    ASSERT_NE(nullptr, VdDriverLockGuard::DriverMutex());
    const int nBefore = Bus().UnlockedAccesses();
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, 4, 17, 6));
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(3, 5, 7, 9));
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(2, 4, 17, 6));
    ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(3, 5, 7, 9));
    EXPECT_FALSE(Accesses().empty());
    EXPECT_EQ(nBefore, Bus().UnlockedAccesses());
}

// The interrupt service on the board's thread, while an application thread connects and
// disconnects: no register access of the one falls between an address and its data of the other.
TEST_F(VdAmbT8100ConnectionTest, TheInterruptServiceNeverComesBetweenAddressAndData)
{
    std::atomic<bool> bDone{false};
    std::thread service(
        [this, &bDone]
        {
            while (!bDone.load())
            {
                (void)Serve();
            }
        });
    for (DWORD i = 0; i < 200; ++i)
    {
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(2, i % 128, 17, 6));
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->XConnect(3, 5, 7, i % 32));
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->BreakXConnect(2, i % 128, 17, 6));
    }
    bDone.store(true);
    service.join();
    ExpectCam(Chip::CAM_LOCAL, {});
    ExpectCam(Chip::CAM_ODD, {});
    for (DWORD nTimeslot = 0; nTimeslot < 32; ++nTimeslot)
    {
        EXPECT_EQ(5, m_chip.ConnectionData(7, nTimeslot)) << nTimeslot;
        EXPECT_EQ(0x13, m_chip.ConnectionControl(7, nTimeslot)) << nTimeslot;
    }
    EXPECT_TRUE(TagsInUse().empty());
}
} // namespace

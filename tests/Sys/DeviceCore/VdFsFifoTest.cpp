/*
 * Checks the frame FIFO from a single thread: which frames it stores or refuses, how both of its
 * rings wrap, what an extract reports, and what Init and Reset keep or drop. The fixture derives a
 * frame's tag, status and data from its sequence number, so a test names only a length and a
 * number on insert and the same pair when it expects the frame back. An extract consumes the frame
 * in most cases, so the order of calls in a test decides where the next frame lands. The offsets
 * noted beside the inserts follow from that order. Each test calls Init first, except where the
 * state without storage is itself the subject.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/DeviceCore/VdFsFifoRc.h"
#include "tests/Sys/Core/ContainerAllocWatch.h"

namespace
{
// Joins single octets, so the address needs no alignment; the octets 01 02 00 00 give 0x201.
DWORD ReadLittleEndian32(const BYTE* pb)
{
    return DWORD(pb[0]) | DWORD(pb[1]) << 8 | DWORD(pb[2]) << 16 | DWORD(pb[3]) << 24;
}

// One extract's outputs, written into a byte record at odd offsets as a reply record holds them.
struct Extracted
{
    ZorRc rc;
    uint64_t qwTag;
    DWORD nStatus, nSequence, cbLength;
    std::vector<BYTE> data;
};

class VdFsFifoTest : public ::testing::Test
{
protected:
    // Octets count up from bFirst and wrap after 255, so a shifted or mixed-up copy differs from
    // the expected data.
    static std::vector<BYTE> Frame(DWORD cbLength, BYTE bFirst)
    {
        std::vector<BYTE> data(cbLength);
        for (DWORD i = 0; i < cbLength; ++i)
        {
            data[i] = static_cast<BYTE>(bFirst + i);
        }
        return data;
    }

    // Sequence 7 gets status 0xA7, a tag ending in 07 and data starting at 7. ExpectFrame computes
    // the same values again.
    bool InsertFrame(DWORD cbLength, DWORD nSequence)
    {
        std::vector<BYTE> data = Frame(cbLength, static_cast<BYTE>(nSequence));
        return m_fifo.Insert(0x1122334455667700ull + nSequence, 0xA0 + nSequence, nSequence, data.data(),
                             cbLength);
    }

    // The reply record holds the tag at 1, the status at 9, the sequence at 13 and the length at
    // 17. It is filled with 0xEE first, so an output that the FIFO leaves alone can be recognised.
    // The buffer has one octet more than the FIFO is told of, which must keep its 0xCC.
    Extracted ExtractFrame(DWORD cbBuffer, bool bTruncate, bool bNullBuffer = false)
    {
        BYTE abReply[1 + 8 + 4 + 4 + 4];
        memset(abReply, 0xEE, sizeof(abReply));
        std::vector<BYTE> buffer(cbBuffer + 1, 0xCC);
        Extracted out;
        out.rc = m_fifo.Extract(abReply + 1, abReply + 9, abReply + 13, bNullBuffer ? nullptr : buffer.data(),
                                cbBuffer, abReply + 17, bTruncate);
        memcpy(&out.qwTag, abReply + 1, 8);
        out.nStatus = ReadLittleEndian32(abReply + 9);
        out.nSequence = ReadLittleEndian32(abReply + 13);
        out.cbLength = ReadLittleEndian32(abReply + 17);
        EXPECT_EQ(0xCC, buffer[cbBuffer]) << "written beyond the buffer";
        // A truncated extract reports the whole length, so the copied part is the smaller value:
        // 20 octets into a buffer of 10 give 10.
        DWORD cbCopied = out.cbLength < cbBuffer ? out.cbLength : cbBuffer;
        out.data.assign(buffer.begin(),
                        buffer.begin() + (out.rc == ZOR_S_FALSE || bNullBuffer ? 0 : cbCopied));
        return out;
    }

    // Takes the oldest frame out as well as checking it, so later inserts find its room free.
    void ExpectFrame(DWORD nSequence, DWORD cbLength)
    {
        Extracted out = ExtractFrame(64, false);
        EXPECT_EQ(ZorRc(ZOR_S_OK), out.rc);
        EXPECT_EQ(nSequence, out.nSequence);
        EXPECT_EQ(0xA0 + nSequence, out.nStatus);
        EXPECT_EQ(0x1122334455667700ull + nSequence, out.qwTag);
        EXPECT_EQ(cbLength, out.cbLength);
        EXPECT_EQ(Frame(cbLength, static_cast<BYTE>(nSequence)), out.data);
    }

    VdFsFifo m_fifo;
};
} // namespace

TEST_F(VdFsFifoTest, InsertRefusesWhatDoesNotFitAndCountsEveryRefusal)
{
    struct Case
    {
        DWORD cbLength;
        bool bStored;
        DWORD coOverflows;
    };
    // Ring of 16 bytes, nothing held: one byte always stays free.
    const Case aCases[] = {{15, true, 0}, {16, false, 1}, {17, false, 1}, {0, false, 1}, {1, true, 0}};
    for (const Case& c : aCases)
    {
        // A fresh Init in each round empties the ring and sets the overflow count back to 0, so
        // the cases do not depend on each other.
        ASSERT_TRUE(m_fifo.Init(4, 16));
        EXPECT_EQ(c.bStored, InsertFrame(c.cbLength, 1)) << c.cbLength;
        EXPECT_EQ(c.coOverflows, m_fifo.GetOverflowCount()) << c.cbLength;
        EXPECT_EQ(c.bStored ? 1u : 0u, m_fifo.GetFramesInUse()) << c.cbLength;
        EXPECT_EQ(c.bStored ? c.cbLength : 0u, m_fifo.GetOctetsInUse()) << c.cbLength;
    }
    EXPECT_FALSE(m_fifo.Insert(0, 0, 0, nullptr, 4)); // no data
    // The last case stored its frame without a refusal, so this count comes from the missing data
    // alone.
    EXPECT_EQ(1u, m_fifo.GetOverflowCount());
}

// Enough bytes free in all, but not in one piece: the frame is refused and counted like any other
// refusal, and the FIFO goes on as before.
TEST_F(VdFsFifoTest, FrameWithoutAContiguousPlaceIsCounted)
{
    ASSERT_TRUE(m_fifo.Init(4, 20));
    ASSERT_TRUE(InsertFrame(8, 0)); // 0..7
    ASSERT_TRUE(InsertFrame(8, 1)); // 8..15
    ExpectFrame(0, 8);
    // 12 bytes free: 4 at the tail (16..19), 8 at the start of which one stays free.
    EXPECT_FALSE(InsertFrame(11, 2));
    EXPECT_EQ(1u, m_fifo.GetOverflowCount());
    EXPECT_EQ(1u, m_fifo.GetFramesInUse());
    EXPECT_EQ(8u, m_fifo.GetOctetsInUse());
    EXPECT_FALSE(InsertFrame(8, 3)); // at the start it would reach the oldest frame
    EXPECT_EQ(2u, m_fifo.GetOverflowCount());
    // Seven octets fill 0 to 6 and leave octet 7 free in front of the oldest frame at 8, the most
    // this place can take.
    ASSERT_TRUE(InsertFrame(7, 4)); // 0..6
    ExpectFrame(1, 8);
    ExpectFrame(4, 7);
    EXPECT_EQ(2u, m_fifo.GetOverflowCount());
}

TEST_F(VdFsFifoTest, FullDescriptorRingRefusesAndCountsEveryLength)
{
    ASSERT_TRUE(m_fifo.Init(3, 100));
    for (DWORD i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(InsertFrame(1, i));
    }
    EXPECT_FALSE(InsertFrame(1, 3));
    // 50 octets would easily fit a ring of 100 that holds 3, so the lack of a descriptor alone
    // causes this refusal.
    EXPECT_FALSE(InsertFrame(50, 4));
    EXPECT_EQ(2u, m_fifo.GetOverflowCount());
    ExpectFrame(0, 1);
    EXPECT_TRUE(InsertFrame(1, 5));
}

TEST_F(VdFsFifoTest, FramesComeOutInOrderAcrossTheRingsEnd)
{
    ASSERT_TRUE(m_fifo.Init(4, 16));
    ASSERT_TRUE(InsertFrame(6, 0)); // 0..5
    ASSERT_TRUE(InsertFrame(6, 1)); // 6..11
    ExpectFrame(0, 6);              // the oldest now starts at 6
    // The tail (12..15) is too short for 5 bytes and the oldest frame starts beyond them: offset 0.
    ASSERT_TRUE(InsertFrame(5, 2));
    EXPECT_EQ(11u, m_fifo.GetOctetsInUse()); // the skipped tail is not counted
    // Between 5 and the oldest frame at 6 there is one byte, which stays free.
    EXPECT_FALSE(InsertFrame(1, 3));
    EXPECT_EQ(1u, m_fifo.GetOverflowCount());
    ExpectFrame(1, 6);
    ExpectFrame(2, 5);
    EXPECT_EQ(0u, m_fifo.GetFramesInUse());

    // Descriptor indices wrap as well: many rounds through a ring of 4.
    for (DWORD i = 10; i < 30; ++i)
    {
        // A round holds at most 7 + 2 = 9 octets and ends empty, so the octet ring never refuses.
        // Twenty rounds of two frames take the four descriptors round ten times.
        ASSERT_TRUE(InsertFrame(3 + i % 5, i));
        ASSERT_TRUE(InsertFrame(2, 100 + i));
        ExpectFrame(i, 3 + i % 5);
        ExpectFrame(100 + i, 2);
    }
}

TEST_F(VdFsFifoTest, TheNextFrameStartsAtOffsetZeroOnceTheFifoIsEmpty)
{
    ASSERT_TRUE(m_fifo.Init(4, 16));
    ASSERT_TRUE(InsertFrame(10, 0));
    // Takes out the only frame, which is what moves the write offset back to 0.
    ExpectFrame(0, 10);
    // Had the write offset stayed at 10, no place would hold 15 bytes.
    ASSERT_TRUE(InsertFrame(15, 1));
    ExpectFrame(1, 15);
}

TEST_F(VdFsFifoTest, ExtractIntoTooSmallOrMissingBuffer)
{
    struct Case
    {
        DWORD cbBuffer;
        bool bTruncate, bNullBuffer;
        ZorRc rc;
        DWORD cbLengthOut;
        DWORD cbCopied;
        bool bFrameKept;
    };
    // Too small without truncation keeps the frame and reports zeros. With truncation the same
    // code comes back, but the full length of 20 is reported, the part that fits is copied and the
    // frame is gone. A missing buffer keeps the frame even when truncation is asked for.
    const Case aCases[] = {
        {10, false, false, VD_RC_FS_FIFO_EXTRACT_BUFFER_TOO_SMALL, 0, 0, true},
        {10, true, false, VD_RC_FS_FIFO_EXTRACT_BUFFER_TOO_SMALL, 20, 10, false},
        {0, true, false, VD_RC_FS_FIFO_EXTRACT_BUFFER_TOO_SMALL, 20, 0, false},
        {20, false, false, ZOR_S_OK, 20, 20, false},
        {64, false, true, VD_RC_FS_FIFO_EXTRACT_NO_BUFFER, 0, 0, true},
        {10, true, true, VD_RC_FS_FIFO_EXTRACT_NO_BUFFER, 0, 0, true},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.cbBuffer << (c.bTruncate ? " truncate" : "") << (c.bNullBuffer ? " null" : ""));
        ASSERT_TRUE(m_fifo.Init(4, 64));
        ASSERT_TRUE(InsertFrame(20, 7));
        Extracted out = ExtractFrame(c.cbBuffer, c.bTruncate, c.bNullBuffer);
        EXPECT_EQ(c.rc, out.rc);
        EXPECT_EQ(c.cbLengthOut, out.cbLength);
        // The length tells whether the outputs were filled: if so, sequence 7 and status 0xA0 + 7
        // are expected, otherwise zeros.
        EXPECT_EQ(c.cbLengthOut != 0 ? 7u : 0u, out.nSequence);
        EXPECT_EQ(c.cbLengthOut != 0 ? 0xA7u : 0u, out.nStatus);
        std::vector<BYTE> expected = Frame(20, 7);
        expected.resize(c.cbCopied);
        EXPECT_EQ(expected, out.data);
        EXPECT_EQ(c.bFrameKept ? 1u : 0u, m_fifo.GetFramesInUse());
    }
}

TEST_F(VdFsFifoTest, ExtractFromEmptyFifoZeroesOutputsButLeavesTheTag)
{
    ASSERT_TRUE(m_fifo.Init(4, 64));
    Extracted out = ExtractFrame(64, false);
    EXPECT_EQ(ZorRc(ZOR_S_FALSE), out.rc);
    // Still the fill from ExtractFrame, so the tag was not written.
    EXPECT_EQ(0xEEEEEEEEEEEEEEEEull, out.qwTag);
    EXPECT_EQ(0u, out.nStatus);
    EXPECT_EQ(0u, out.nSequence);
    EXPECT_EQ(0u, out.cbLength);

    VdFsFifo fifoWithoutStorage; // before Init: empty, refuses every frame
    BYTE ab[4] = {1, 2, 3, 4};
    EXPECT_EQ(ZorRc(ZOR_S_FALSE),
              fifoWithoutStorage.Extract(nullptr, nullptr, nullptr, ab, 4, nullptr, false));
    EXPECT_FALSE(fifoWithoutStorage.Insert(0, 0, 0, ab, 4));
    EXPECT_EQ(1u, fifoWithoutStorage.GetOverflowCount());
}

TEST_F(VdFsFifoTest, HighWaterMarksRestartFromThePresentUse)
{
    ASSERT_TRUE(m_fifo.Init(8, 64));
    for (DWORD i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(InsertFrame(5, i));
    }
    ExpectFrame(0, 5);
    ExpectFrame(1, 5);
    // The peak was 3 frames with 15 octets; after two extracts 1 frame with 5 octets is held. The
    // two marks restart separately: both frame reads leave the octet mark at 15.
    EXPECT_EQ(3u, m_fifo.ReadAndResetMaxFrames());
    EXPECT_EQ(1u, m_fifo.ReadAndResetMaxFrames());
    EXPECT_EQ(15u, m_fifo.ReadAndResetMaxOctets());
    EXPECT_EQ(5u, m_fifo.ReadAndResetMaxOctets());
}

TEST_F(VdFsFifoTest, ResetDropsFramesAndCountsButKeepsTheStorage)
{
    ASSERT_TRUE(m_fifo.Init(2, 16));
    ASSERT_TRUE(InsertFrame(6, 0));
    ASSERT_TRUE(InsertFrame(6, 1));
    // Makes the overflow count nonzero, so that the reset has something to clear.
    EXPECT_FALSE(InsertFrame(6, 2));
    ASSERT_TRUE(m_fifo.Reset());
    EXPECT_EQ(0u, m_fifo.GetFramesInUse());
    EXPECT_EQ(0u, m_fifo.GetOctetsInUse());
    EXPECT_EQ(0u, m_fifo.GetOverflowCount());
    EXPECT_EQ(0u, m_fifo.ReadAndResetMaxFrames());
    EXPECT_EQ(0u, m_fifo.ReadAndResetMaxOctets());
    EXPECT_EQ(2u, m_fifo.GetMaxFrames());
    EXPECT_EQ(16u, m_fifo.GetOctetBufferSize());
    EXPECT_EQ(ZorRc(ZOR_S_FALSE), ExtractFrame(64, false).rc);
    ASSERT_TRUE(InsertFrame(15, 3)); // offsets restarted at 0
    ExpectFrame(3, 15);
}

TEST_F(VdFsFifoTest, InitAgainChangesTheCapacitiesAndDropsTheFrames)
{
    ASSERT_TRUE(m_fifo.Init(2, 16));
    ASSERT_TRUE(InsertFrame(6, 0));
    ASSERT_TRUE(m_fifo.Init(5, 40));
    EXPECT_EQ(5u, m_fifo.GetMaxFrames());
    EXPECT_EQ(40u, m_fifo.GetOctetBufferSize());
    EXPECT_EQ(0u, m_fifo.GetFramesInUse());
    // 39 is the largest frame for 40 octets; it fits only with the new capacity and a write offset
    // of 0.
    ASSERT_TRUE(InsertFrame(39, 1));
    ExpectFrame(1, 39);
}

TEST_F(VdFsFifoTest, FailedInitLeavesNoStorageAndRefusesEveryFrame)
{
    ContainerAllocWatch watch;
    watch.Refuse(true);
    EXPECT_FALSE(m_fifo.Init(4, 64));
    EXPECT_FALSE(m_fifo.Init(0x20000000u, 64)); // more descriptors than the address space holds
    watch.Refuse(false);

    // The first pass checks the state after the refused Inits above, the second the state left by
    // the Init that failed at the end of the first. Each pass also shows that a later Init brings
    // the FIFO back to use.
    for (DWORD i = 0; i < 2; ++i)
    {
        EXPECT_EQ(0u, m_fifo.GetMaxFrames());
        EXPECT_EQ(0u, m_fifo.GetOctetBufferSize());
        EXPECT_FALSE(InsertFrame(4, 0));
        EXPECT_EQ(ZorRc(ZOR_S_FALSE), ExtractFrame(64, false).rc);
        ASSERT_TRUE(m_fifo.Init(4, 64));
        ASSERT_TRUE(InsertFrame(4, 0));
        // The octet ring (the second allocation) cannot be had: the descriptors go too.
        watch.Reset();
        struct RefuseSecond
        {
            static bool Hook(size_t)
            {
                // The count lives on across passes. Init asks twice, so odd calls are granted and
                // even ones refused, and each pass leaves the count even for the next.
                static int s_nCalls = 0;
                return ++s_nCalls % 2 == 1;
            }
        };
        // SetHook hands back the hook that was in place, which is put back right after the failing
        // Init.
        VdContainerAlloc::AllocHook pfnWatch = VdContainerAlloc::SetHook(&RefuseSecond::Hook);
        EXPECT_FALSE(m_fifo.Init(4, 64));
        VdContainerAlloc::SetHook(pfnWatch);
    }
}

TEST_F(VdFsFifoTest, NewestStatusMarksOnlyTheLastFrameHeldAndNeedsAFrame)
{
    ASSERT_TRUE(m_fifo.Init(3, 32));
    EXPECT_FALSE(m_fifo.SetNewestStatus(7)); // nothing held
    // The insert position wraps to 0 after the third frame: the newest is then the ring's last.
    ASSERT_TRUE(InsertFrame(4, 0));
    ASSERT_TRUE(InsertFrame(4, 1));
    ASSERT_TRUE(InsertFrame(4, 2));
    // Replaces status 0xA2 of the third frame; the two ExpectFrame calls below still need 0xA0 and
    // 0xA1.
    ASSERT_TRUE(m_fifo.SetNewestStatus(0x55));
    ExpectFrame(0, 4);
    ExpectFrame(1, 4);
    Extracted last = ExtractFrame(64, false);
    EXPECT_EQ(2u, last.nSequence);
    EXPECT_EQ(0x55u, last.nStatus);
    EXPECT_FALSE(m_fifo.SetNewestStatus(9)); // emptied again
    ASSERT_TRUE(InsertFrame(4, 3));
    ExpectFrame(3, 4); // the earlier mark did not reach the next frame
}

// One inserting thread (as the interrupt side) against two extracting threads: every frame comes out
// exactly once, whole and in order. Run under the diagnostic build's sanitizers.
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Sys/DeviceCore/VdFsFifo.h"

namespace
{
constexpr DWORD FRAME_COUNT = 20000;

// Yields 1 to 40, so no frame has the length zero that the FIFO refuses and each fits the 64-byte
// buffers on both sides. Sequence 6 gives 1 + 42 % 40 = 3.
DWORD LengthOf(DWORD nSequence)
{
    return 1 + (nSequence * 7) % 40;
}

// The sum is cut to eight bits: sequence 10 at offset 5 is 315, stored as 59. Neighbouring
// sequences differ by 31 at the same offset, so bytes taken from the next frame show up.
BYTE ByteOf(DWORD nSequence, DWORD i)
{
    return static_cast<BYTE>(nSequence * 31 + i);
}

// A FIFO that refuses this many times in a row is stuck; the inserter gives up then.
constexpr DWORD MAX_REFUSALS_IN_A_ROW = 10000000;

void InsertAll(VdFsFifo* pFifo, std::atomic<bool>* pbDone)
{
    BYTE abFrame[64];
    DWORD coRefusals = 0;
    for (DWORD nSequence = 0; nSequence < FRAME_COUNT && coRefusals < MAX_REFUSALS_IN_A_ROW;)
    {
        DWORD cbLength = LengthOf(nSequence);
        for (DWORD i = 0; i < cbLength; ++i)
        {
            abFrame[i] = ByteOf(nSequence, i);
        }
        // Tag, status, sequence, length and data all derive from nSequence, so a reader can tell
        // from one extract whether its parts belong to the same frame.
        if (pFifo->Insert(0xF00D000000000000ull | nSequence, ~nSequence, nSequence, abFrame, cbLength))
        {
            ++nSequence;
            coRefusals = 0;
        }
        else
        {
            ++coRefusals;
            std::this_thread::yield(); // full: the readers make room
        }
    }
    EXPECT_LT(coRefusals, MAX_REFUSALS_IN_A_ROW) << "the FIFO refuses every frame";
    // Set after the last insert and also after giving up; without it the readers would wait
    // forever for frames that never come.
    pbDone->store(true);
}

struct ReaderResult
{
    std::vector<DWORD> sequences;
    DWORD coCorrupt = 0;
};

// Reads until every frame was seen, or the inserter is done and the FIFO is empty.
void ExtractUntilAllSeen(VdFsFifo* pFifo, const std::atomic<bool>* pbInsertDone, std::atomic<DWORD>* pcoSeen,
                         ReaderResult* pResult)
{
    BYTE abBuffer[64];
    while (pcoSeen->load() < FRAME_COUNT)
    {
        // The flag must be read before the extract. Read afterwards, it could turn true together
        // with a last insert that came after the empty extract, and the reader would leave that
        // frame behind.
        bool bInsertDone = pbInsertDone->load();
        uint64_t qwTag = 0;
        DWORD nStatus = 0, nSequence = 0, cbLength = 0;
        ZorRc rc = pFifo->Extract(&qwTag, &nStatus, &nSequence, abBuffer, sizeof(abBuffer), &cbLength, false);
        if (rc == ZOR_S_FALSE)
        {
            if (bInsertDone)
            {
                return;
            }
            std::this_thread::yield();
            continue;
        }
        bool bWhole = rc == ZOR_S_OK && qwTag == (0xF00D000000000000ull | nSequence) &&
                      nStatus == ~nSequence && cbLength == LengthOf(nSequence);
        for (DWORD i = 0; bWhole && i < cbLength; ++i)
        {
            bWhole = abBuffer[i] == ByteOf(nSequence, i);
        }
        if (!bWhole)
        {
            ++pResult->coCorrupt;
        }
        // A corrupt frame is recorded and counted as seen too, so the loops still end and the test
        // reports the damage instead of hanging.
        pResult->sequences.push_back(nSequence);
        pcoSeen->fetch_add(1);
    }
}
} // namespace

TEST(VdFsFifoConcurrency, OneInserterTwoReadersLoseAndCorruptNothing)
{
    VdFsFifo fifo;
    // 16 descriptors and 256 octets are tiny beside 20000 frames, so both rings wrap many times
    // and the inserter meets a full FIFO.
    ASSERT_TRUE(fifo.Init(16, 256));
    std::atomic<DWORD> coSeen{0};
    std::atomic<bool> bInsertDone{false};
    ReaderResult aResults[2];
    std::thread reader0(ExtractUntilAllSeen, &fifo, &bInsertDone, &coSeen, &aResults[0]);
    std::thread reader1(ExtractUntilAllSeen, &fifo, &bInsertDone, &coSeen, &aResults[1]);
    std::thread inserter(InsertAll, &fifo, &bInsertDone);
    // Each reader writes only its own result, so these need no lock; they are read once all three
    // threads have ended.
    inserter.join();
    reader0.join();
    reader1.join();

    std::vector<int> timesSeen(FRAME_COUNT, 0);
    for (const ReaderResult& result : aResults)
    {
        EXPECT_EQ(0u, result.coCorrupt);
        for (size_t i = 0; i < result.sequences.size(); ++i)
        {
            ASSERT_LT(result.sequences[i], FRAME_COUNT);
            ++timesSeen[result.sequences[i]];
            if (i > 0)
            {
                // Gaps are normal, since the other reader took those frames, but within one reader
                // the numbers must rise.
                EXPECT_LT(result.sequences[i - 1], result.sequences[i]) << "out of order";
            }
        }
    }
    for (DWORD n = 0; n < FRAME_COUNT; ++n)
    {
        ASSERT_EQ(1, timesSeen[n]) << "frame " << n;
    }
    EXPECT_EQ(0u, fifo.GetFramesInUse());
    EXPECT_EQ(0u, fifo.GetOctetsInUse());
}

TEST(VdFsFifoConcurrency, ResetsDuringReadsLeaveTheFifoUsable)
{
    VdFsFifo fifo;
    ASSERT_TRUE(fifo.Init(8, 128));
    std::atomic<bool> bStop{false};
    auto insertLoop = [&]
    {
        // The lengths 1 + n % 16 run from 1 to 16, exactly the size of this array.
        BYTE abFrame[16] = {};
        for (DWORD n = 0; !bStop.load(); ++n)
        {
            (void)fifo.Insert(n, n, n, abFrame, 1 + n % 16);
        }
    };
    auto extractLoop = [&]
    {
        BYTE abBuffer[16];
        DWORD nStatus, nSequence, cbLength;
        while (!bStop.load())
        {
            (void)fifo.Extract(nullptr, &nStatus, &nSequence, abBuffer, sizeof(abBuffer), &cbLength, true);
        }
    };
    std::thread inserter(insertLoop);
    std::thread reader0(extractLoop);
    std::thread reader1(extractLoop);
    for (int i = 0; i < 20000; ++i)
    {
        ASSERT_TRUE(fifo.Reset());
        EXPECT_LE(fifo.GetFramesInUse(), 8u);
        // A ring of 128 octets keeps one free, hence 127.
        EXPECT_LE(fifo.GetOctetsInUse(), 127u);
    }
    bStop.store(true);
    inserter.join();
    reader0.join();
    reader1.join();

    // With the threads gone, this reset clears leftover frames and refusals, so eight frames of 4
    // octets must fit and the overflow count must stay 0.
    ASSERT_TRUE(fifo.Reset());
    BYTE abFrame[4] = {1, 2, 3, 4};
    for (DWORD i = 0; i < 8; ++i)
    {
        EXPECT_TRUE(fifo.Insert(i, i, i, abFrame, sizeof(abFrame))) << i;
    }
    EXPECT_EQ(8u, fifo.GetFramesInUse());
    EXPECT_EQ(0u, fifo.GetOverflowCount());
}

/*
 * Checks a bounded byte ring through its public calls: how much a put accepts, how an aligned get
 * rounds down, byte order across the wrap, clearing, virtual dispatch, and use by several threads
 * under one lock. Test data counts upwards, so an expected result is the same pattern started at a
 * later byte, and most gets go through a helper that also looks for overrun. The threaded test
 * brings its own mutex and holds it around its ring calls while the threads run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Osa/OsaLockGuard.h"
#include "Sys/DeviceCore/VdRingBuf.h"

namespace
{
// Each byte is one more than the one before and wraps after 255, so a value tells its position:
// Bytes(100, 3) gives 100, 101, 102.
std::vector<BYTE> Bytes(BYTE bFirst, DWORD cbCount)
{
    std::vector<BYTE> bytes(cbCount);
    for (DWORD i = 0; i < cbCount; ++i)
    {
        bytes[i] = static_cast<BYTE>(bFirst + i);
    }
    return bytes;
}

// The buffer has one 0xCC byte more than the ring may fill; if that byte changes, the get wrote
// past its limit. The result is cut to the count taken, so a caller compares length and content at
// once.
std::vector<BYTE> Take(VdRingBuf& ring, DWORD cbCount, LONG nAlignment)
{
    std::vector<BYTE> bytes(cbCount + 1, 0xCC);
    DWORD cbTaken = ring.GetAligned(bytes.data(), cbCount, nAlignment);
    EXPECT_LE(cbTaken, cbCount);
    EXPECT_EQ(0xCC, bytes[cbCount]);
    bytes.resize(cbTaken);
    return bytes;
}
} // namespace

TEST(VdRingBuf, PutStoresWhatFits)
{
    struct Case
    {
        DWORD cbSize, cbStored, cbPut;
        DWORD cbAnswered;
    };
    // A put is cut to the free space, not refused: with 5 of 8 bytes stored, a put of 5 stores 3.
    const Case aCases[] = {
        {0, 0, 5, 0}, {8, 0, 10, 8}, {8, 8, 1, 0}, {8, 5, 5, 3}, {8, 0, 8, 8}, {8, 2, 0, 0},
    };
    for (const Case& c : aCases)
    {
        VdRingBuf ring(c.cbSize);
        std::vector<BYTE> filler = Bytes(0, c.cbStored);
        ASSERT_EQ(c.cbStored, ring.Put(filler.data(), c.cbStored));
        // The extra byte keeps the pointer non-null in the row that puts 0 bytes, so the 0
        // answered there comes from the count.
        std::vector<BYTE> bytes = Bytes(100, c.cbPut + 1);
        EXPECT_EQ(c.cbAnswered, ring.Put(bytes.data(), c.cbPut))
            << c.cbSize << "/" << c.cbStored << "+" << c.cbPut;
        EXPECT_EQ(c.cbStored + c.cbAnswered, ring.GetCount());
    }
    VdRingBuf ring(8);
    EXPECT_EQ(0u, ring.Put(nullptr, 4));
    EXPECT_EQ(0u, ring.GetCount());
    BYTE ab[4];
    VdRingBuf ringEmpty(0);
    EXPECT_EQ(0u, ringEmpty.Get(ab, 4));
}

TEST(VdRingBuf, GetAlignedTakesWholeMultiplesOfTheAlignment)
{
    struct Case
    {
        DWORD cbStored, cbCount;
        LONG nAlignment;
        DWORD cbTaken;
    };
    // The smaller of stored and requested is rounded down to the alignment: 10 stored, 7
    // requested, alignment 4 gives 4. The alignment need not be a power of two (10 by 3 gives 9),
    // and zero or a negative one takes nothing.
    const Case aCases[] = {
        {10, 8, 4, 8}, {10, 7, 4, 4},  {3, 8, 4, 0},  {4, 8, 4, 4},  {10, 10, 3, 9},
        {10, 8, 0, 0}, {10, 8, -4, 0}, {10, 8, 1, 8}, {5, 20, 1, 5}, {10, 0, 1, 0},
    };
    for (const Case& c : aCases)
    {
        VdRingBuf ring(16);
        std::vector<BYTE> bytes = Bytes(1, c.cbStored);
        ASSERT_EQ(c.cbStored, ring.Put(bytes.data(), c.cbStored));
        std::vector<BYTE> taken = Take(ring, c.cbCount, c.nAlignment);
        SCOPED_TRACE(::testing::Message() << c.cbStored << " stored, " << c.cbCount << "/" << c.nAlignment);
        EXPECT_EQ(c.cbTaken, taken.size());
        EXPECT_EQ(Bytes(1, c.cbTaken), taken);
        EXPECT_EQ(c.cbStored - c.cbTaken, ring.GetCount());
        EXPECT_EQ(Bytes(BYTE(1 + c.cbTaken), c.cbStored - c.cbTaken), Take(ring, 16, 1)); // the rest follows
    }
    VdRingBuf ring(8);
    BYTE ab[4] = {1, 2, 3, 4};
    ASSERT_EQ(4u, ring.Put(ab, 4));
    // A null destination takes nothing and leaves the four bytes pending.
    EXPECT_EQ(0u, ring.GetAligned(nullptr, 4, 1));
    EXPECT_EQ(4u, ring.GetCount());
}

TEST(VdRingBuf, BytesWrappingPastTheEndComeOutInOrder)
{
    VdRingBuf ring(8);
    BYTE bNext = 0, bExpected = 0;
    // Twenty rounds pass 100 bytes through 8 bytes of storage, five at a time, so blocks have to
    // straddle the end of the storage.
    for (int nRound = 0; nRound < 20; ++nRound)
    {
        std::vector<BYTE> bytes = Bytes(bNext, 5);
        ASSERT_EQ(5u, ring.Put(bytes.data(), 5));
        bNext = static_cast<BYTE>(bNext + 5);
        std::vector<BYTE> taken = Take(ring, 5, 1);
        EXPECT_EQ(Bytes(bExpected, 5), taken) << nRound;
        bExpected = static_cast<BYTE>(bExpected + 5);
    }
    EXPECT_EQ(0u, ring.GetCount());
}

TEST(VdRingBuf, ClearDropsPendingBytes)
{
    VdRingBuf ring(8);
    std::vector<BYTE> old = Bytes(50, 6);
    ASSERT_EQ(6u, ring.Put(old.data(), 6));
    (void)Take(ring, 3, 1);
    // Bytes 53, 54 and 55 are still pending here; if they survived the clear, the get below would
    // return them ahead of 1, 2, 3.
    ring.Clear();
    EXPECT_EQ(0u, ring.GetCount());
    std::vector<BYTE> fresh = Bytes(1, 3);
    ASSERT_EQ(3u, ring.Put(fresh.data(), 3));
    BYTE ab[8];
    ASSERT_EQ(3u, ring.Get(ab, sizeof(ab)));
    EXPECT_EQ(fresh, std::vector<BYTE>(ab, ab + 3));
}

namespace
{
// Replaces GetAligned; Get must reach it through the virtual table. Its destructor must run when it
// is deleted through the base.
class PacketRing : public VdRingBuf
{
public:
    PacketRing(DWORD cbSize, bool* pbDestroyed) : VdRingBuf(cbSize), m_pbDestroyed(pbDestroyed) {}
    ~PacketRing() override { *m_pbDestroyed = true; }
    // Ignores the caller's alignment and uses 2. The qualified call is needed, as a plain one
    // would recurse into this override.
    DWORD GetAligned(BYTE* pDestination, DWORD cbCount, LONG) override
    {
        return VdRingBuf::GetAligned(pDestination, cbCount, 2);
    }

private:
    // Belongs to the test and must outlive the ring, because the destructor writes through it.
    bool* m_pbDestroyed;
};
} // namespace

TEST(VdRingBuf, GetGoesThroughTheReplacedGetAlignedAndDeleteThroughTheBase)
{
    bool bDestroyed = false;
    VdRingBuf* pRing = new PacketRing(8, &bDestroyed);
    std::vector<BYTE> bytes = Bytes(1, 5);
    ASSERT_EQ(5u, pRing->Put(bytes.data(), 5));
    BYTE ab[8];
    // Five stored bytes rounded down to alignment 2 give 4 and leave 1.
    EXPECT_EQ(4u, pRing->Get(ab, sizeof(ab)));
    EXPECT_EQ(1u, pRing->GetCount());
    delete pRing;
    EXPECT_TRUE(bDestroyed);
}

// The owner serialises the calls (the sender under its lock); one writer and two readers taking
// whole 4-byte words each receive every word exactly once and in order.
TEST(VdRingBuf, OwnerSerialisedWriterAndTwoReadersLoseNothing)
{
    constexpr DWORD WORD_COUNT = 20000;
    VdRingBuf ring(64);
    OsaMutex ownerLock;
    std::atomic<DWORD> coTaken{0};
    auto writer = [&]
    {
        // The counter moves on only after a successful put, so a word that finds the ring full is
        // tried again.
        for (DWORD n = 0; n < WORD_COUNT;)
        {
            BYTE abWord[4] = {BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)};
            bool bPut = false;
            {
                // The room check and the put share one hold of the lock. The yield comes after the
                // guard is gone, so a reader can get in and make room.
                OsaLockGuard guard(&ownerLock);
                if (ring.GetCount() + 4 <= 64)
                {
                    EXPECT_EQ(4u, ring.Put(abWord, 4));
                    bPut = true;
                }
            }
            if (bPut)
            {
                ++n;
            }
            else
            {
                std::this_thread::yield();
            }
        }
    };
    std::vector<DWORD> aWords[2];
    auto reader = [&](std::vector<DWORD>* pWords)
    {
        BYTE abBuffer[12];
        while (coTaken.load() < WORD_COUNT)
        {
            DWORD cbTaken;
            {
                OsaLockGuard guard(&ownerLock);
                // The limit of 11 rounds down to 8, so a word is never split between the two
                // readers.
                cbTaken = ring.GetAligned(abBuffer, sizeof(abBuffer) - 1, 4); // at most two words
            }
            for (DWORD i = 0; i < cbTaken; i += 4)
            {
                pWords->push_back(DWORD(abBuffer[i]) | DWORD(abBuffer[i + 1]) << 8 |
                                  DWORD(abBuffer[i + 2]) << 16 | DWORD(abBuffer[i + 3]) << 24);
            }
            coTaken.fetch_add(cbTaken / 4);
        }
    };
    std::thread threadWriter(writer);
    std::thread threadReader0(reader, &aWords[0]);
    std::thread threadReader1(reader, &aWords[1]);
    threadWriter.join();
    threadReader0.join();
    threadReader1.join();

    // The joins make both lists final. The readers may share the words in any proportion, so each
    // list only has to rise, and the tally shows that together they hold each word once.
    std::vector<int> timesSeen(WORD_COUNT, 0);
    for (const std::vector<DWORD>& words : aWords)
    {
        for (size_t i = 0; i < words.size(); ++i)
        {
            // Stops the test before a damaged word could index outside the tally.
            ASSERT_LT(words[i], WORD_COUNT);
            ++timesSeen[words[i]];
            if (i > 0)
            {
                EXPECT_LT(words[i - 1], words[i]);
            }
        }
    }
    for (DWORD n = 0; n < WORD_COUNT; ++n)
    {
        ASSERT_EQ(1, timesSeen[n]) << n;
    }
}

// Port access: the window test and translation of every member, the buffered form, and the
// read-modify-write under the OS layer's global lock. The platform's port functions are
// replaced by a recording fake of two windows.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Osa/windowsce/OsaPort.h"
#include "tests/Osa/windowsce/cardclient/OsaCardFixture.h"

namespace
{

// RegisterAt tells the windows apart by comparing with kMapped32 alone, so the 16-byte window has
// to stay at the lower address.
constexpr DWORD kMapped16 = 0x00A10000;
constexpr DWORD kMapped32 = 0x00B20000;

// One call of a fake port function, with the mapped address it received rather than the port
// number. Tests compare whole lists of these, so order, width and direction count as much as the
// value.
struct FakeAccess
{
    DWORD nAddress;
    unsigned nWidth;
    bool bWrite;
    DWORD nValue;
    bool operator==(const FakeAccess& o) const
    {
        return nAddress == o.nAddress && nWidth == o.nWidth && bWrite == o.bWrite && nValue == o.nValue;
    }
};

// Guards the access list and the register bytes while two threads drive the fakes. It is held for
// one access at a time, so it does not join a read to the write that follows; that is left to the
// code under test.
std::mutex g_fakeMutex;
std::vector<FakeAccess> g_accesses;
BYTE g_registers[0x40]; // the bytes behind both windows: 16-byte at 0x00, 32-byte at 0x20

DWORD Address(const void* p)
{
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p));
}

// Finds the byte behind a mapped address: kMapped32 + 8 gives index 0x28, kMapped16 + 10 gives
// 0x0A. The modulo keeps the index inside the array even for an address past its window. The 8-bit
// fakes call this with g_fakeMutex held.
BYTE& RegisterAt(DWORD nAddress)
{
    return nAddress >= kMapped32 ? g_registers[0x20 + (nAddress - kMapped32) % 0x20]
                                 : g_registers[(nAddress - kMapped16) % 0x10];
}

// Takes g_fakeMutex itself, and the mutex is not recursive, so a caller must not hold it already.
// FakeRead8 and FakeWrite8 do hold it and append to the list directly.
void Record(const void* pPort, unsigned nWidth, bool bWrite, DWORD nValue)
{
    std::lock_guard<std::mutex> lock(g_fakeMutex);
    g_accesses.push_back(FakeAccess{Address(pPort), nWidth, bWrite, nValue});
}

UCHAR FakeRead8(PUCHAR p)
{
    // Widen the window between a read and the write that follows it.
    std::this_thread::yield();
    std::lock_guard<std::mutex> lock(g_fakeMutex);
    // The logged value and the answer come from the same hold of the mutex, so no write can slip
    // between them and make them differ.
    g_accesses.push_back(FakeAccess{Address(p), 1, false, RegisterAt(Address(p))});
    return RegisterAt(Address(p));
}
void FakeWrite8(PUCHAR p, UCHAR v)
{
    std::this_thread::yield();
    std::lock_guard<std::mutex> lock(g_fakeMutex);
    g_accesses.push_back(FakeAccess{Address(p), 1, true, v});
    RegisterAt(Address(p)) = v;
}
USHORT FakeRead16(PUSHORT p)
{
    // The wide fakes leave g_registers alone: a 16-bit read answers 0xBEEF whatever was written
    // before.
    Record(p, 2, false, 0xBEEF);
    return 0xBEEF;
}
void FakeWrite16(PUSHORT p, USHORT v)
{
    Record(p, 2, true, v);
}
ULONG FakeRead32(PULONG p)
{
    // The log holds 0 while the caller gets 0x12345678, so an expected list names 0 for this read
    // and the answer is checked on its own.
    Record(p, 4, false, 0);
    return 0x12345678;
}
void FakeWrite32(PULONG p, ULONG v)
{
    Record(p, 4, true, v);
}
void FakeReadBuffer8(PUCHAR p, PUCHAR pBuffer, ULONG n)
{
    for (ULONG i = 0; i < n; ++i)
    {
        // Answers 1, 2, 3 and so on, which shows whether the bytes reach the caller's buffer in
        // order. Each is logged with the same address, as the port does not advance.
        pBuffer[i] = static_cast<UCHAR>(i + 1);
        Record(p, 1, false, pBuffer[i]);
    }
}
void FakeWriteBuffer8(PUCHAR p, PUCHAR pBuffer, ULONG n)
{
    for (ULONG i = 0; i < n; ++i)
    {
        Record(p, 1, true, pBuffer[i]);
    }
}

class OsaPortTest : public OsaCardFixture
{
protected:
    void SetUp() override
    {
        OsaCardFixture::SetUp();
        // The function table is global, so the former one is kept for TearDown. Starting again
        // from a fresh table keeps earlier bindings from staying beside the fakes.
        m_saved = g_osaCeddk;
        g_osaCeddk = OsaCeddkFunctions{};
        g_osaCeddk.pfnReadPortUchar = FakeRead8;
        g_osaCeddk.pfnWritePortUchar = FakeWrite8;
        g_osaCeddk.pfnReadPortUshort = FakeRead16;
        g_osaCeddk.pfnWritePortUshort = FakeWrite16;
        g_osaCeddk.pfnReadPortUlong = FakeRead32;
        g_osaCeddk.pfnWritePortUlong = FakeWrite32;
        g_osaCeddk.pfnReadPortBufferUchar = FakeReadBuffer8;
        g_osaCeddk.pfnWritePortBufferUchar = FakeWriteBuffer8;
        // Ports from 0x300 lead to kMapped16 and ports from 0x320 to kMapped32. Port 0x305, for
        // example, arrives at the fakes as kMapped16 + 5.
        g_osaPortWindows = OsaPortWindows{0x300, 0x320, 1, 1, kMapped16, kMapped32};
        g_accesses.clear();
        std::fill(std::begin(g_registers), std::end(g_registers), 0);
    }

    void TearDown() override
    {
        g_osaCeddk = m_saved;
        OsaCardFixture::TearDown();
    }

    OsaCeddkFunctions m_saved;
};

TEST_F(OsaPortTest, WindowBoundariesDecideWhereAPortGoes)
{
    struct Case
    {
        DWORD nPort;
        bool bReaches;
        DWORD nMapped;
    };
    const Case cases[] = {
        {0x2FF, false, 0},
        {0x300, true, kMapped16},
        {0x30F, true, kMapped16 + 15}, // last byte of the 16-byte window
        {0x310, false, 0},             // between the windows
        {0x31F, false, 0},
        {0x320, true, kMapped32},
        {0x33F, true, kMapped32 + 31}, // last byte of the 32-byte window
        {0x340, false, 0},
        {0x0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nPort);
        g_accesses.clear();
        OsaWritePort8(c.nPort, 0x5A);
        const BYTE nRead = OsaReadPort8(c.nPort);
        // The 16-bit forms are judged by their first port, with the same boundaries as the 8-bit
        // ones: 0x30F and 0x33F still go through.
        OsaWritePort16(c.nPort, 0x1234);
        const WORD nRead16 = OsaReadPort16(c.nPort);
        if (!c.bReaches)
        {
            EXPECT_TRUE(g_accesses.empty());
            EXPECT_EQ(0, nRead);
            EXPECT_EQ(0, nRead16);
            continue;
        }
        // The 8-bit read returns 0x5A because FakeWrite8 stored it; the 16-bit read returns the
        // fixed answer of its fake, not 0x1234.
        EXPECT_EQ((std::vector<FakeAccess>{{c.nMapped, 1, true, 0x5A},
                                           {c.nMapped, 1, false, 0x5A},
                                           {c.nMapped, 2, true, 0x1234},
                                           {c.nMapped, 2, false, 0xBEEF}}),
                  g_accesses);
        EXPECT_EQ(0x5A, nRead);
        EXPECT_EQ(0xBEEF, nRead16);
    }
#if ZOR_DIAGNOSTIC
    const std::string log = LogText();
    // One string for all four lines demands that they follow each other directly, in call order,
    // with the port in lower-case hex.
    EXPECT_NE(std::string::npos, log.find("OsaWritePort8: Invalid port 310!\n"
                                          "OsaReadPort8: Invalid port 310!\n"
                                          "OsaWritePort16: Invalid port 310!\n"
                                          "OsaReadPort16: Invalid port 310!\n"));
    EXPECT_NE(std::string::npos, log.find("OsaReadPort16: Invalid port 340!\n"));
    EXPECT_EQ(std::string::npos, log.find("Invalid port 30f!"));
    EXPECT_EQ(std::string::npos, log.find("Invalid port 33f!"));
#endif
}

TEST_F(OsaPortTest, WithEitherWindowUnmappedNothingIsAccessed)
{
    for (int nUnmapped = 0; nUnmapped < 2; ++nUnmapped)
    {
        // The first pass unmaps the 16-byte window, the second the 32-byte one. Both passes use
        // ports of both windows, so one missing mapping has to shut off the mapped window too.
        g_osaPortWindows = OsaPortWindows{
            0x300, 0x320, 1, 1, nUnmapped == 0 ? 0 : kMapped16, nUnmapped == 1 ? 0 : kMapped32};
        BYTE buffer[2] = {9, 9};
        EXPECT_EQ(0, OsaReadPort8(0x300));
        EXPECT_EQ(0, OsaReadPort16(0x320));
        EXPECT_EQ(0u, OsaReadPort32(0x320));
        OsaWritePort8(0x300, 1);
        OsaWritePort32(0x320, 1);
        OsaReadPortBuffer8(0x320, buffer, 2);
        EXPECT_EQ(0xFF, OsaModifyPort8(0x300, 0, 0xFF)); // computed from a read of 0, not written
        // A refused buffered read leaves the caller's bytes as they were, instead of filling them
        // with zeros.
        EXPECT_EQ(9, buffer[0]);
    }
    EXPECT_TRUE(g_accesses.empty());
    EXPECT_EQ(std::string::npos, LogText().find("Invalid port")); // unconfigured: no trace
}

TEST_F(OsaPortTest, BufferedFormsRepeatOnTheOnePortAndTheThirtyTwoBitPair)
{
    BYTE out[3] = {7, 8, 9};
    OsaWritePortBuffer8(0x324, out, 3);
    BYTE in[2] = {};
    OsaReadPortBuffer8(0x305, in, 2);
    OsaWritePort32(0x320, 0xCAFEF00D);
    EXPECT_EQ(0x12345678u, OsaReadPort32(0x300));
    // Ports 0x324 and 0x305 keep their offsets 4 and 5 in the mapped windows, and each byte of a
    // buffer appears as an access of its own at that one address.
    EXPECT_EQ((std::vector<FakeAccess>{{kMapped32 + 4, 1, true, 7},
                                       {kMapped32 + 4, 1, true, 8},
                                       {kMapped32 + 4, 1, true, 9},
                                       {kMapped16 + 5, 1, false, 1},
                                       {kMapped16 + 5, 1, false, 2},
                                       {kMapped32, 4, true, 0xCAFEF00D},
                                       {kMapped16, 4, false, 0}}),
              g_accesses);
    EXPECT_EQ(1, in[0]);
    EXPECT_EQ(2, in[1]);
}

TEST_F(OsaPortTest, ModifyClearsThenSetsAndAnswersTheByteWritten)
{
    g_registers[0x20 + 8] = 0xAA;
    // Clearing comes before setting: 0xAA without the bits of 0x0F is 0xA0, and adding 0x05 gives
    // 0xA5. Bits 0 and 2 are in both masks and end up set.
    EXPECT_EQ(0xA5, OsaModifyPort8(0x328, 0x0F, 0x05));
    EXPECT_EQ(0xA5, g_registers[0x20 + 8]);
    EXPECT_EQ(0x0F, OsaModifyPort8(0x400, 0, 0x0F) | 0x0F); // outside: reads 0, writes nothing
    EXPECT_EQ(0xA5, g_registers[0x20 + 8]);
}

TEST_F(OsaPortTest, TwoThreadsModifyingBitsOfOneByteLoseNoBit)
{
    // Each thread sets and clears its own bit; only a read-modify-write of the other thread
    // that overlapped could take a bit away from its owner between its write and its check.
    constexpr int kRounds = 2000;
    std::atomic<int> nLost(0);
    auto toggler = [&nLost](BYTE nBit)
    {
        for (int i = 0; i < kRounds; ++i)
        {
            // Without a common lock, one thread could read 0x00, the other write 0x80, and the
            // first then write 0x01: the second would find its bit gone.
            OsaModifyPort8(0x30A, 0, nBit);
            if ((OsaReadPort8(0x30A) & nBit) == 0)
            {
                ++nLost;
            }
            // The clearing half catches the opposite case, where a stale byte written back by the
            // other thread brings a cleared bit back.
            OsaModifyPort8(0x30A, nBit, 0);
            if ((OsaReadPort8(0x30A) & nBit) != 0)
            {
                ++nLost;
            }
        }
    };
    std::thread a(toggler, BYTE{0x01});
    std::thread b(toggler, BYTE{0x80});
    a.join();
    b.join();
    EXPECT_EQ(0, nLost.load());
    // Both threads finish by clearing their own bit, so the shared byte has to be 0 again.
    EXPECT_EQ(0x00, g_registers[0x0A]);
}

} // namespace

// Caller buffers: the lock gives a usable pointer and keeps what it changed, the unlock puts it
// back; null, empty and foreign ranges are refused.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include <pkfuncs.h>
#include <wince_test.h>

#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaUserMemory.h"

namespace
{

// Process permissions and forced call failures belong to the simulated platform, not to a test
// object, so it is reset on both sides of each test.
class OsaUserMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override { WinceTest::ResetAll(); }
    void TearDown() override { WinceTest::ResetAll(); }
};

DWORD Word(const void* p)
{
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p));
}

TEST_F(OsaUserMemoryTest, LockKeepsTheBufferAndThePermissionsAndUnlockRestoresThem)
{
    SetProcPermissions(0x3);
    char buffer[24] = "caller's text";
    OsaUMD umd = {};
    char* pUsable = static_cast<char*>(OsaLockUserMemory(&umd, buffer, sizeof(buffer)));
    ASSERT_NE(nullptr, pUsable);
    // Only the content is compared, not the address: the lock may answer a pointer other than the
    // caller's.
    EXPECT_STREQ("caller's text", pUsable);
    EXPECT_EQ(0x3u, umd.nSavedPermissions);
    EXPECT_EQ(Word(buffer), umd.nUserAddress);
    // The length is the whole buffer of 24 bytes, not the length of the text in it.
    EXPECT_EQ(sizeof(buffer), umd.nLength);
    EXPECT_EQ(Word(pUsable), umd.nDriverAddress);
    EXPECT_EQ(ALL_PROCESS_PERMISSIONS, GetCurrentPermissions());

    EXPECT_EQ(0, OsaUnlockUserMemory(&umd));
    EXPECT_EQ(0x3u, GetCurrentPermissions());
    // The OR is 0 only when all four fields are 0, so the unlock also has to empty the descriptor.
    EXPECT_EQ(0u, umd.nSavedPermissions | umd.nUserAddress | umd.nLength | umd.nDriverAddress);
    EXPECT_EQ(16u, sizeof(OsaUMD));
}

TEST_F(OsaUserMemoryTest, RefusesNullEmptyAndForeignRanges)
{
    const long nPage = sysconf(_SC_PAGESIZE);
    void* pGone = mmap(nullptr, nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, pGone);
    // A page mapped and released again gives an address that is not null yet no longer belongs to
    // the process. A new mapping before its use could make it valid again.
    ASSERT_EQ(0, munmap(pGone, nPage));
    char buffer[8] = {};
    const DWORD nPermissions = GetCurrentPermissions();

    OsaUMD umd = {};
    EXPECT_EQ(nullptr, OsaLockUserMemory(nullptr, buffer, sizeof(buffer)));
    EXPECT_EQ(nullptr, OsaLockUserMemory(&umd, nullptr, sizeof(buffer)));
    EXPECT_EQ(nullptr, OsaLockUserMemory(&umd, buffer, 0));
    EXPECT_EQ(nullptr, OsaLockUserMemory(&umd, pGone, 16));
    // Descriptor, buffer and length are all good here, so the refusal has to come from the failing
    // mapping call.
    WinceTest::FailCall(WinceTest::Call::MapPtrToProcess, ERROR_INVALID_ADDRESS);
    EXPECT_EQ(nullptr, OsaLockUserMemory(&umd, buffer, sizeof(buffer)));
    // Checked after all five refusals: none may leave the permissions raised or addresses in the
    // descriptor, since no unlock follows.
    EXPECT_EQ(nPermissions, GetCurrentPermissions());
    EXPECT_EQ(0u, umd.nUserAddress | umd.nDriverAddress);
}

TEST_F(OsaUserMemoryTest, UnlockOfANeverLockedDescriptorRestoresNothing)
{
    SetProcPermissions(0x5);
    OsaUMD umd = {};
    EXPECT_EQ(0, OsaUnlockUserMemory(&umd));
    EXPECT_EQ(0x5u, GetCurrentPermissions());
    // A saved value alone must not be applied. With the other fields 0 the permissions stay at 0x5
    // instead of becoming 0xFFFFFFFF.
    umd.nSavedPermissions = 0xFFFFFFFFu;
    EXPECT_EQ(0, OsaUnlockUserMemory(&umd));
    EXPECT_EQ(0x5u, GetCurrentPermissions());
    EXPECT_EQ(-5, OsaUnlockUserMemory(nullptr));
}

} // namespace

#if ZOR_DIAGNOSTIC
// The refusal traces print the descriptor as an 8-digit hex number.
TEST_F(OsaUserMemoryTest, RefusalTracesPrintTheDescriptorInFullHex)
{
    char buffer[8] = {};
    ASSERT_EQ(0, OsaStartDebugLog());
    EXPECT_EQ(nullptr, OsaLockUserMemory(nullptr, buffer, sizeof(buffer)));
    EXPECT_EQ(-5, OsaUnlockUserMemory(nullptr));
    // The log is stopped before its file is read.
    OsaStopDebugLog();

    char expectedLock[96];
    // The buffer's address differs from run to run, so the expected line is built here.
    snprintf(expectedLock, sizeof(expectedLock),
             "OsaLockUserMemory: Invalid Parameter!  pOsaUMD:0x080  pBuffer[8]:0x%08x\n",
             static_cast<unsigned>(Word(buffer)));
    const std::string log = WinceTest::ReadFileText(u"\\ZorDbg.log");
    EXPECT_NE(std::string::npos, log.find(expectedLock)) << log;
    EXPECT_NE(std::string::npos, log.find("OsaUnlockUserMemory: Invalid Parameter!  pOsaUMD:0x080\n")) << log;
}
#endif

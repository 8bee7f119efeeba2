// The numbering of user events over a process's whole life: 0 to 255 in creation order, never
// reused, and a number not used up by a failed creation. Its own program, so that it starts
// from the first number.
#include <windows.h>

#include <wince_test.h>

#include <gtest/gtest.h>

#include <ZorHwDll.h>
#include <ZorResult.h>

namespace
{
bool NamedEventExists(int32_t nIndex)
{
    WCHAR szName[50];
    swprintf(szName, 50, u"%dUserEvent", nIndex);
    HANDLE hEvent = OpenEventW(EVENT_ALL_ACCESS, FALSE, szName);
    if (hEvent == nullptr)
        return false;
    CloseHandle(hEvent);
    return true;
}
} // namespace

TEST(ZorDrvUserEventNumbersTest, NumbersInCreationOrderNeverReused)
{
    int32_t nIndex = -1;
    EXPECT_EQ(0xB503930Du, static_cast<ZorRc>(ZorDrvCreateEvent(nullptr)));
    WinceTest::FailCall(WinceTest::Call::CreateEvent, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(0xB503930Du, static_cast<ZorRc>(ZorDrvCreateEvent(&nIndex)));
    WinceTest::ClearFailures();
    EXPECT_EQ(-1, nIndex);

    for (int32_t nExpected = 0; nExpected < 4; ++nExpected)
    {
        ASSERT_EQ(ZOR_S_OK, ZorDrvCreateEvent(&nIndex));
        EXPECT_EQ(nExpected, nIndex);
        EXPECT_TRUE(NamedEventExists(nExpected));
    }
    EXPECT_EQ(ZOR_S_OK, ZorDrvCloseEvent(3));
    ASSERT_EQ(ZOR_S_OK, ZorDrvCreateEvent(&nIndex));
    EXPECT_EQ(4, nIndex);

    for (int32_t nExpected = 5; nExpected < ZOR_USER_EVENT_COUNT; ++nExpected)
    {
        ASSERT_EQ(ZOR_S_OK, ZorDrvCreateEvent(&nIndex));
        ASSERT_EQ(nExpected, nIndex);
    }
    EXPECT_TRUE(NamedEventExists(255));
    nIndex = -1;
    EXPECT_EQ(0xB5038508u, static_cast<ZorRc>(ZorDrvCreateEvent(&nIndex)));
    EXPECT_EQ(-1, nIndex);
    EXPECT_FALSE(NamedEventExists(256));

    // Closing frees no number.
    EXPECT_EQ(ZOR_S_OK, ZorDrvCloseEvent(10));
    EXPECT_EQ(0xB5038508u, static_cast<ZorRc>(ZorDrvCreateEvent(&nIndex)));
    for (int32_t n = 0; n < ZOR_USER_EVENT_COUNT; ++n)
        ZorDrvCloseEvent(n);
}

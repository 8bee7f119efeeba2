// The device manager on a card insertion: the detection entries of the registry are asked for
// the card's driver key, and the driver of the answer is started once.
#include <gtest/gtest.h>

#include <string>

#include <cardserv_test.h>
#include <devmgr.h>
#include <wince_test.h>

namespace
{

// Detection keys whose entry is missing or whose library is, then the driver's own.
constexpr char kRegistry[] = "[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Detect\\10]\n"
                             "\"Dll\"=\"wincetestmod.dll\"\n"
                             "\"Entry\"=\"DetectNothing\"\n"
                             "[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Detect\\20]\n"
                             "\"Dll\"=\"Missing.dll\"\n"
                             "\"Entry\"=\"DetectQNT1E1\"\n"
                             "[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Detect\\30]\n"
                             "\"Dll\"=\"ZorDrv.dll\"\n"
                             "\"Entry\"=\"DetectQNT1E1\"\n"
                             "[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\QNT1E1]\n"
                             "\"Prefix\"=\"ZOR\"\n"
                             "\"Dll\"=\"ZorDrv.dll\"\n";

std::u16string ActiveKeyValue(const WCHAR* pszValue)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, DevMgrActiveKey(), 0, 0, &hKey) != ERROR_SUCCESS)
    {
        return u"(no key)";
    }
    WCHAR szText[64] = {};
    DWORD cbText = sizeof(szText) - sizeof(WCHAR);
    DWORD dwType = 0;
    RegQueryValueEx(hKey, pszValue, nullptr, &dwType, reinterpret_cast<BYTE*>(szText), &cbText);
    RegCloseKey(hKey);
    return szText;
}

class DevMgrCardInsertionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::ResetAll();
        WinceTest::SetMessageBoxQuiet(true);
        CardServicesTest::Reset();
        ASSERT_TRUE(CardServicesTest::InsertCard("QKB-1012"));
    }

    void TearDown() override
    {
        DevMgrStop();
        CardServicesTest::Reset();
        WinceTest::ResetAll();
    }
};

TEST_F(DevMgrCardInsertionTest, TheEntryThatClaimsTheCardNamesTheDriverStarted)
{
    ASSERT_TRUE(WinceTest::LoadRegistryFromString(kRegistry));
    ASSERT_TRUE(DevMgrCardInserted(0, 0));
    EXPECT_EQ(66u, DevMgrDeviceContext());
    EXPECT_EQ(u"Drivers\\PCMCIA\\QNT1E1", ActiveKeyValue(u"Key"));
    EXPECT_EQ(u"ZOR1:", ActiveKeyValue(u"Name"));

    // A started driver takes the next card itself: the insertion starts nothing more.
    const std::u16string activeKey = DevMgrActiveKey();
    EXPECT_TRUE(DevMgrCardInserted(0, 0));
    EXPECT_EQ(activeKey, DevMgrActiveKey());
}

TEST_F(DevMgrCardInsertionTest, ACardNoEntryClaimsStartsNothing)
{
    // No detection keys at all, then only the entry that is missing from its library.
    EXPECT_FALSE(DevMgrCardInserted(0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DEV_NOT_EXIST), GetLastError());
    ASSERT_TRUE(WinceTest::LoadRegistryFromString("[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Detect\\10]\n"
                                                  "\"Dll\"=\"wincetestmod.dll\"\n"
                                                  "\"Entry\"=\"DetectNothing\"\n"));
    EXPECT_FALSE(DevMgrCardInserted(0, 0));
    EXPECT_EQ(0u, DevMgrDeviceContext());
    EXPECT_EQ(0u, WinceTest::OpenKeyCount());
}

} // namespace

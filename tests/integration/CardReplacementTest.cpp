// A card pulled from the socket while the driver is loaded, and a card put back: the driver
// takes up whatever card comes next, without a restart, through the library only. Virtual time,
// so that an open that waits for a card that never becomes ready costs nothing.
#include <algorithm>
#include <string>

#include <wince_test.h>

#include <ZorBoardAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include "tests/integration/StdCardSession.h"

namespace
{
constexpr char16_t kLoadFailedBox[] = u"CRITICAL ERROR : Unable to load the system Driver!";

class CardReplacementTest : public StdCardSession
{
protected:
    void SetUp() override
    {
        StdCardSession::SetUp();
        WinceTest::UseVirtualTime(true);
    }

    // Connects, finds the board among the root's devices and checks that it is the card of the
    // device id with that serial number; the library released again.
    static void ExpectBoardInUse(uint32_t nExpectedDeviceId, const char* pszSerialNumber)
    {
        ASSERT_EQ(0, ZorDrvConnectLib());
        int32_t iterator = 0;
        ASSERT_EQ(0, ZorDrvIteratorBegin(&iterator));
        ZOR_HANDLE hBoard = ZOR_HANDLE_NONE;
        ASSERT_EQ(0, ZorDrvEnumDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, &iterator, &hBoard));
        uint32_t nDeviceId = 0;
        EXPECT_EQ(0, ZorDrvGetAttributeValueUint32(hBoard, ZOR_ATTR_BRD_DEVICE_ID, &nDeviceId));
        EXPECT_EQ(nExpectedDeviceId, nDeviceId);
        char aSerial[32] = {};
        EXPECT_EQ(0, ZorDrvGetAttributeValueSz(hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, aSerial, sizeof(aSerial)));
        EXPECT_STREQ(pszSerialNumber, aSerial);
        EXPECT_EQ(0, ZorDrvReleaseLib());
    }

    // The standard card with the stack's identity.
    static void ExpectStandardBoardInUse() { ExpectBoardInUse(1012, STD_STACK_SERIAL_NUMBER); }

    static bool MessageBoxShown(const char16_t* pszText)
    {
        const std::vector<WinceTest::MessageBoxRecord> boxes = WinceTest::MessageBoxes();
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const WinceTest::MessageBoxRecord& box) { return box.text == pszText; });
    }
};

TEST_F(CardReplacementTest, TheSameCardPutBackIsUsedAgain)
{
    ExpectStandardBoardInUse();
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        SCOPED_TRACE(nRound);
        ASSERT_TRUE(m_stack.ReplaceCard("QKB-1012"));
        ExpectStandardBoardInUse();
    }
    EXPECT_FALSE(MessageBoxShown(kLoadFailedBox));
}

TEST_F(CardReplacementTest, AnotherModelPutInIsTakenAsThatModel)
{
    // The driver identifies the new card as its own model and loads the board of that model,
    // which reads the new card's identity.
    ASSERT_TRUE(m_stack.ReplaceCard("QKB-1058"));
    ExpectBoardInUse(1058, "B2MX10580000001");
    EXPECT_FALSE(MessageBoxShown(kLoadFailedBox));
#if ZOR_DIAGNOSTIC
    const std::string log = WinceTest::ReadFileText(u"\\ZorDbg.log");
    EXPECT_NE(std::string::npos,
              log.find("Brak-2-PCMCIA-Ex card detected (Pellam_Corvanet_Inc.-Brak-2-PCMCIA-QKB-1058)."));
    EXPECT_NE(std::string::npos, log.find("nDeviceId=0422"));
    EXPECT_EQ(std::string::npos, log.find("LoadZorDriver : Add Board Failed."));
#endif

    // The standard card back in the socket is the standard card again.
    WinceTest::ClearMessageRecords();
    ASSERT_TRUE(m_stack.ReplaceCard("QKB-1012"));
    ExpectStandardBoardInUse();
    EXPECT_FALSE(MessageBoxShown(kLoadFailedBox));
}
} // namespace

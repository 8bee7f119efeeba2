// The first run of the whole stack on the simulated standard card, through the library only.
#include <string.h>

#include <cstdio>
#include <string>
#include <vector>

#include <ZorAttributes.h>
#include <ZorBoardAttributes.h>
#include <ZorBoardIoctl.h>
#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include "tests/integration/StdCardSession.h"

namespace
{
constexpr ZOR_RESULT kReasonNotFound = 16;
constexpr ZOR_RESULT kReasonInvalidArgument = 9;
constexpr uint32_t kCtBuses = 16;

struct TreeNode
{
    int nDepth;
    int32_t nType;
    uint32_t nNumber;
};

// The preset 0xDEADBEEF makes a call that fails without writing the value show up in the caller's
// comparison too.
uint32_t Uint32Attribute(ZOR_HANDLE hDevice, uint32_t nId)
{
    uint32_t nValue = 0xDEADBEEF;
    EXPECT_EQ(0, ZorDrvGetAttributeValueUint32(hDevice, nId, &nValue)) << "attribute " << nId;
    return nValue;
}

// Appends the tree below hParent in depth-first order, each device ahead of its own children. A
// failed ASSERT leaves only the current level of the recursion; the callers above carry on with
// their remaining devices.
void Walk(ZOR_HANDLE hParent, int nDepth, std::vector<TreeNode>* pTree)
{
    int32_t typeIterator = 0;
    ASSERT_EQ(0, ZorDrvIteratorBegin(&typeIterator));
    // Nonzero from ZorDrvIsIteratorEnd keeps the loop going, so it stands for entries that remain.
    while (ZorDrvIsIteratorEnd(&typeIterator))
    {
        int32_t nType = 0;
        const ZOR_RESULT rc = ZorDrvEnumDeviceType(hParent, &typeIterator, &nType);
        // Failures are negative with the reason in the low byte. Reason 16 is the normal end for a
        // leaf such as a framer; other failures are caught by the assertion below.
        if (rc < 0 && (rc & 0xFF) == kReasonNotFound)
        {
            return; // a device without children
        }
        ASSERT_EQ(0, rc);
        int32_t deviceIterator = 0;
        ASSERT_EQ(0, ZorDrvIteratorBegin(&deviceIterator));
        while (ZorDrvIsIteratorEnd(&deviceIterator))
        {
            ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
            ASSERT_EQ(0, ZorDrvEnumDevice(hParent, nType, &deviceIterator, &hDevice));
            // Type and number come from the device's own attributes and not from the enumeration,
            // so the check of nType below compares two sources. That check must precede the
            // recursion, while back() is still this device.
            pTree->push_back(TreeNode{nDepth,
                                      static_cast<int32_t>(Uint32Attribute(hDevice, ZOR_ATTR_DEVICE_TYPE)),
                                      Uint32Attribute(hDevice, ZOR_ATTR_DEVICE_INDEX)});
            EXPECT_EQ(nType, pTree->back().nType);
            Walk(hDevice, nDepth + 1, pTree);
        }
    }
}

std::string TextAttribute(ZOR_HANDLE hDevice, uint32_t nId)
{
    // The buffer starts zeroed, so a failed call that writes nothing yields an empty string.
    char aText[64] = {};
    EXPECT_EQ(0, ZorDrvGetAttributeValueSz(hDevice, nId, aText, sizeof(aText))) << "attribute " << nId;
    return aText;
}

// The board's clock request through the library's transport: the result in the reply.
ZOR_RESULT SetClocks(ZOR_HANDLE hBoard, uint32_t nSource)
{
    void* hDriver = nullptr;
    EXPECT_EQ(0, ZorDrvGetHandle(&hDriver));
    ZorBrdSetClocksRequest request = {};
    request.hBoard = hBoard;
    request.nFirstArgument = 0;
    request.nClockSource = nSource;
    ZorBrdSetClocksReply reply = {};
    uint32_t cbReturned = 0;
    // Two results are kept apart: the transport must succeed and return a full reply even when the
    // board refuses the clock source, and the refusal itself travels in reply.rc, which the caller
    // judges.
    EXPECT_TRUE(OsaDeviceIoControl(hDriver, ZORBRD_IO_SET_CLOCKS, &request, sizeof(request), &reply,
                                   sizeof(reply), &cbReturned));
    EXPECT_EQ(sizeof(reply), cbReturned);
    ZOR_RESULT rc = 0;
    memcpy(&rc, &reply.rc, sizeof(rc));
    return rc;
}

TEST_F(StdCardSession, ConnectEnumerateIdentifySetClocksAndRelease)
{
    ASSERT_EQ(0, ZorDrvConnectLib());

    // Root: the sixteen CT buses and the board; the board: two framers, then processor 1 and 0
    // in the order the card created them.
    std::vector<TreeNode> tree;
    Walk(ZOR_HANDLE_DRIVER, 0, &tree);
    std::vector<TreeNode> expected;
    for (uint32_t i = 0; i < kCtBuses; ++i)
    {
        expected.push_back(TreeNode{0, ZOR_DEVICE_CT_BUS, i});
    }
    expected.push_back(TreeNode{0, ZOR_DEVICE_BRAK_PCMCIA, 0});
    expected.push_back(TreeNode{1, ZOR_DEVICE_LI_T1E1, 0});
    expected.push_back(TreeNode{1, ZOR_DEVICE_LI_T1E1, 1});
    expected.push_back(TreeNode{1, ZOR_DEVICE_DSP, 1});
    expected.push_back(TreeNode{1, ZOR_DEVICE_DSP, 0});
    // The order counts here, unlike in a sorted comparison. The expected size is 16 buses + 1
    // board + 2 framers + 2 processors = 21, and it is asserted first because the loop indexes
    // both lists by the same i.
    ASSERT_EQ(expected.size(), tree.size());
    for (size_t i = 0; i < tree.size(); ++i)
    {
        EXPECT_EQ(expected[i].nDepth, tree[i].nDepth) << i;
        EXPECT_EQ(expected[i].nType, tree[i].nType) << i;
        EXPECT_EQ(expected[i].nNumber, tree[i].nNumber) << i;
    }

    ZOR_HANDLE hBoard = ZOR_HANDLE_NONE;
    ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, 77, ZOR_HANDLE_NONE,
                                          &hBoard));
    EXPECT_EQ(STD_STACK_SERIAL_NUMBER, TextAttribute(hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER));
    EXPECT_EQ(STD_STACK_FIRMWARE_BUILD, TextAttribute(hBoard, ZOR_ATTR_BRD_FIRMWARE_BUILD));
    EXPECT_EQ(STD_STACK_CIS_REVISION, TextAttribute(hBoard, ZOR_ATTR_BRD_CIS_REV));
    EXPECT_EQ(STD_STACK_USER_STRING, TextAttribute(hBoard, ZOR_ATTR_BRD_USER_STRING));
    EXPECT_EQ("QKM-1021-1-1.0", TextAttribute(hBoard, ZOR_ATTR_BRD_DONGLE));
    EXPECT_EQ(1012u, Uint32Attribute(hBoard, ZOR_ATTR_BRD_DEVICE_ID));

    // On this card the clock source shows in bits 0x30 of the general-purpose register; the mask
    // leaves its other bits out of the test.
    EXPECT_EQ(0u, CardGpRegister() & 0x30u);
    EXPECT_EQ(0, SetClocks(hBoard, ZOR_CLOCK_LINE1_RECEIVE));
    EXPECT_EQ(0x30u, CardGpRegister() & 0x30u);
    // A refused source must leave the register alone. It is tried while both bits are set, so a
    // driver that cleared or rewrote them before refusing would be noticed; the accepted external
    // source then changes 0x30 to 0x10.
    const ZOR_RESULT rcSplit = SetClocks(hBoard, ZOR_CLOCK_SPLIT_BOTH);
    EXPECT_LT(rcSplit, 0);
    EXPECT_EQ(kReasonInvalidArgument, rcSplit & 0xFF);
    EXPECT_EQ(0x30u, CardGpRegister() & 0x30u);
    EXPECT_EQ(0, SetClocks(hBoard, ZOR_CLOCK_EXTERNAL));
    EXPECT_EQ(0x10u, CardGpRegister() & 0x30u);

    // The board is closed before the library is released, and both come before the fixture's count
    // of open handles.
    EXPECT_EQ(0, ZorDrvClose(hBoard));
    EXPECT_EQ(0, ZorDrvReleaseLib());
}
} // namespace

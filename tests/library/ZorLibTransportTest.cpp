// The transport step shared by every call: the OS call's failure, a reply of no bytes, and a
// request that the driver completes as unsupported without writing its reply.
#include <ZorDriverIoctl.h>
#include "tests/library/ZorLibFixture.h"

using ZorLibTransportTest = ZorLibFixture;

namespace
{
struct TransportCase
{
    const char* m_pszName;
    FakeReply m_reply;
    ZorRc m_rcUsual; // every call but the device-handle look-up
    ZorRc m_rcLookup;
};
} // namespace

TEST_F(ZorLibTransportTest, FailuresGiveTheTransportCodes)
{
    const TransportCase aCases[] = {
        {"call fails, bytes returned", FakeReply().Failed().Returned(12).Word(8, ZOR_S_OK).Word(4, ZOR_S_OK),
         0xC300690D, 0xC300780D},
        {"call fails, no bytes", FakeReply().Failed().Returned(0), 0xC3006C0D, 0xC3007B0D},
        {"call succeeds, no bytes", FakeReply().Returned(0).Word(8, ZOR_S_OK).Word(4, ZOR_S_OK), 0xC3006C0D,
         0xC3007B0D},
        {"unsupported: 4 bytes, reply unwritten", FakeReply().Returned(4), 0xC3006411, 0xC3006411},
    };
    for (const TransportCase& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        m_device.Script(c.m_reply);
        EXPECT_EQ(c.m_rcUsual, static_cast<ZorRc>(ZorDrvReset(0x10000001)));
        m_device.Script(c.m_reply);
        uint32_t nState = 0;
        EXPECT_EQ(c.m_rcUsual, static_cast<ZorRc>(ZorDrvGetState(0x10000001, &nState)));
        m_device.Script(c.m_reply);
        ZOR_HANDLE hDevice = 0;
        EXPECT_EQ(c.m_rcLookup, static_cast<ZorRc>(ZorDrvGetDeviceHandle(0, 31, 0, &hDevice)));
        EXPECT_EQ(ZOR_HANDLE_NONE, hDevice);
        m_device.Script(c.m_reply);
        uint32_t cbReturned = 0;
        uint32_t nValue = 0;
        EXPECT_EQ(c.m_rcUsual, static_cast<ZorRc>(ZorDrvGetAttributeValue(0, 8, &nValue, 4, &cbReturned)));
    }
}

// A request that the driver completes as unsupported must not read as success, also for calls
// whose reply carries outputs.
TEST_F(ZorLibTransportTest, UnansweredReplyNeverReadsAsSuccess)
{
    ZOR_HANDLE hQueue = 0;
    m_device.Script(FakeReply().Returned(4));
    ZorRc rc = static_cast<ZorRc>(ZorDrvCreateEventQueue(4, -1, &hQueue));
    EXPECT_TRUE(ZOR_FAILED(rc));
    EXPECT_EQ(17u, ZorRcGetReason(rc));
    EXPECT_EQ(134u, ZorRcGetFile(rc));

    ZOR_HANDLE hLogical = 0x77;
    m_device.Script(FakeReply().Returned(4));
    EXPECT_EQ(0xB5020310u,
              static_cast<ZorRc>(ZorDrvCreateLogicalDevice(0x10000001, -13, hQueue, 0, &hLogical)));
    EXPECT_EQ(0x77u, hLogical);
}

// Connecting to and releasing the driver, and the result-code splitter.
#include <ZorDriverIoctl.h>
#include <ZorInterfaceVersion.h>
#include "tests/library/ZorLibFixture.h"

namespace
{
// Unlike ZorLibFixture's tests, these make the connection themselves, so they can script the
// version reply or refuse the open.
class ZorDrvConnectionTest : public ::testing::Test
{
protected:
    // Releases the connection even when an ASSERT ends a test early, so the next test starts
    // unconnected. It runs before m_device is destroyed; after a test that has already released,
    // the call just answers ZOR_S_FALSE.
    void TearDown() override { ZorDrvReleaseLib(); }

    FakeZorDevice m_device;
};
} // namespace

TEST_F(ZorDrvConnectionTest, ConnectSendsTheVersionRecordOnce)
{
    m_device.Script(VersionAccepted());
    EXPECT_EQ(ZOR_S_OK, ZorDrvConnectLib());
    std::vector<FakeRequest> aSent = m_device.Requests();
    ASSERT_EQ(1u, aSent.size());
    EXPECT_EQ(ZORDRV_IO_QUERY_INTERFACE, aSent[0].m_nCode);
    ASSERT_EQ(24u, aSent[0].m_aInput.size());
    EXPECT_EQ(12u, aSent[0].m_cbOutput);
    // The 24-byte request is 16 bytes of head and these 8 version bytes.
    const uint8_t aVersion[] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8D, 0x00};
    EXPECT_EQ(0, memcmp(aVersion, aSent[0].m_aInput.data() + 16, sizeof(aVersion)));

    EXPECT_EQ(ZOR_S_FALSE, ZorDrvConnectLib());
    EXPECT_EQ(1u, m_device.Requests().size());
    EXPECT_EQ(1, m_device.OpenCount());

    // Connects are not counted: after two of them a single release closes the device, and the next
    // one finds nothing to do.
    EXPECT_EQ(ZOR_S_OK, ZorDrvReleaseLib());
    EXPECT_EQ(1, m_device.CloseCount());
    EXPECT_EQ(ZOR_S_FALSE, ZorDrvReleaseLib());
}

TEST_F(ZorDrvConnectionTest, VersionMismatchStaysConnected)
{
    m_device.Script(FakeReply().Word(8, 0x9682D911));
    // The driver's refusal is returned, but the handle stays open. A caller that gets this code
    // still has to release, as the ZOR_S_FALSE of the next connect and the close count show.
    EXPECT_EQ(0x9682D911u, static_cast<ZorRc>(ZorDrvConnectLib()));
    void* hDriver = nullptr;
    EXPECT_EQ(ZOR_S_OK, ZorDrvGetHandle(&hDriver));
    EXPECT_NE(INVALID_HANDLE_VALUE, hDriver);
    EXPECT_EQ(ZOR_S_FALSE, ZorDrvConnectLib());
    EXPECT_EQ(ZOR_S_OK, ZorDrvReleaseLib());
    EXPECT_EQ(1, m_device.CloseCount());
}

TEST_F(ZorDrvConnectionTest, NotConnected)
{
    EXPECT_EQ(ZOR_S_FALSE, ZorDrvReleaseLib());

    m_device.RefuseOpen(true);
    EXPECT_EQ(0xB5005C0Bu, static_cast<ZorRc>(ZorDrvConnectLib()));
    // A made-up value that must survive, since a failed ZorDrvGetHandle does not write its output.
    void* hDriver = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(0xB5019516u, static_cast<ZorRc>(ZorDrvGetHandle(&hDriver)));
    EXPECT_EQ(reinterpret_cast<void*>(0x1234), hDriver);

    // Calls before a connect go to the handle -1 and get a transport code, never a driver code.
    uint32_t nState = 0;
    // Starts as 0 so that the ZOR_HANDLE_NONE checked below must have been written by the failing
    // look-up.
    ZOR_HANDLE hDevice = 0;
    EXPECT_EQ(0xC3006C0Du, static_cast<ZorRc>(ZorDrvGetState(0x10000001, &nState)));
    EXPECT_EQ(0xC3007B0Du, static_cast<ZorRc>(ZorDrvGetDeviceHandle(0, 7, 0, &hDevice)));
    EXPECT_EQ(ZOR_HANDLE_NONE, hDevice);
    EXPECT_TRUE(m_device.Requests().empty());

    // A refused open left nothing to release.
    EXPECT_EQ(ZOR_S_FALSE, ZorDrvReleaseLib());
}

TEST(ZorResultCodeTest, SplitsTheFields)
{
    struct Case
    {
        ZorRc m_rc;
        uint32_t m_nCode, m_nError, m_nFile, m_nLine;
    };
    // In 0x9682D911 the top bit is the error flag, the next 8 bits give 0x2D = 45, the next 15
    // give 0x2D9 = 729, and the low byte 0x11 is the code, to which the error flag is added as
    // 0x80000000. The value 1 has no error flag and keeps its plain code, and all ones shows the
    // widest value of each field.
    const Case aCases[] = {
        {0x9682D911, 0x80000011, 1, 45, 729},
        {1, 1, 0, 0, 0},
        {0xC3006C0D, 0x8000000D, 1, 134, 108},
        {0xFFFFFFFF, 0x800000FF, 1, 255, 0x7FFF},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.m_rc);
        uint32_t nCode = 0, nError = 0, nFile = 0, nLine = 0;
        // The function also returns the code it was given, unchanged.
        EXPECT_EQ(c.m_rc, static_cast<ZorRc>(ZorResultCode(static_cast<ZOR_RESULT>(c.m_rc), &nCode, &nError,
                                                           &nFile, &nLine)));
        EXPECT_EQ(c.m_nCode, nCode);
        EXPECT_EQ(c.m_nError, nError);
        EXPECT_EQ(c.m_nFile, nFile);
        EXPECT_EQ(c.m_nLine, nLine);
    }
}

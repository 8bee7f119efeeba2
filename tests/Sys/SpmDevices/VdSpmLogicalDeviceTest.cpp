// The firmware function base on a started program: the DSP handle of each class, the commands of
// the life cycle with their payloads, the connect record, and the command round trip with its
// results (reply sizes, firmware failures, time-outs, late replies, a close during a wait).
#include <atomic>
#include <thread>

#include <ZorAttributes.h>
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
using namespace ZorCard::DspFirmwareProtocol;

constexpr WORD PROBE_CODE = 0x0105;

class SpmLogicalDeviceTest : public SpmDeviceFixture
{
protected:
    // A round trip of the probe command with a reply buffer of cbBuffer bytes.
    ZorRc Call(VdSpmLogicalDevice* pDevice, DWORD cbBuffer, std::vector<WORD>* pReply, WORD* pcbReply)
    {
        pReply->assign(cbBuffer / sizeof(WORD) + 1, 0xEEEE);
        const WORD nPayload = 0x1234;
        return OnApp(
            [&]
            {
                return pDevice->DspIoControlCall(PROBE_CODE, &nPayload, sizeof(nPayload), pReply->data(),
                                                 cbBuffer, VD_SPM_RESULT_TIMEOUT_MS, pcbReply);
            });
    }
    ZorRc ResultCall(VdSpmLogicalDevice* pDevice)
    {
        return OnApp([&] { return pDevice->DspIoControlRc(PROBE_CODE, nullptr, 0); });
    }
};

// Each class's constructor puts its function code in the handle's high byte; the processor adds
// the table slot; every command carries the handle.
TEST_F(SpmLogicalDeviceTest, EachClassOpensItsFunctionUnderItsHandle)
{
    struct Case
    {
        LONG nType;
        WORD nFunction;
    };
    const Case cases[] = {{ZOR_DEVICE_TONE_DTMF_DETECTOR, 0x03},
                          {ZOR_DEVICE_TONE_DTMF_DIALER, 0x04},
                          {ZOR_DEVICE_TONE_MF_DETECTOR, 0x13},
                          {ZOR_DEVICE_TONE_MF_DIALER, 0x14}};
    WORD nSlot = 0;
    for (const Case& c : cases)
    {
        VdLogicalDevice* pDevice = Make<VdSpmLogicalDevice>(c.nType);
        ASSERT_NE(nullptr, pDevice);
        EXPECT_EQ(c.nType, pDevice->GetApiDeviceType());
        const LONG hExpected = (c.nFunction << 8) | nSlot;
        EXPECT_EQ(hExpected, pDevice->m_iLocalDevId);
        const std::vector<ZorCard::DspFirmwareCommand> sent = Sent(hExpected);
        ASSERT_EQ(1u, sent.size()) << "type " << c.nType;
        EXPECT_EQ(kOpen, sent[0].nCode);
        EXPECT_TRUE(sent[0].bytes.empty());
        EXPECT_NE(nullptr, m_firmware.Functions().Find(static_cast<std::uint16_t>(hExpected)));
        ++nSlot;
    }
}

// Enable and disable carry the low halves of the two user words; reset and close carry nothing.
TEST_F(SpmLogicalDeviceTest, LifeCycleCommandsCarryTheirWords)
{
    VdSpm1DtmfDialer* pDevice = Make<VdSpm1DtmfDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDevice);
    const LONG hDevice = pDevice->m_iLocalDevId;
    ForgetSent();
    ASSERT_EQ(0u, OnApp([&] { return pDevice->Enable(); }));
    const DWORD nUser0 = 0x00012345;
    const DWORD nUser1 = 0xABCD6789;
    ASSERT_EQ(0u, pDevice->SetAttributeValue(ZOR_ATTR_USER_DATA0, &nUser0, sizeof(nUser0)));
    ASSERT_EQ(0u, pDevice->SetAttributeValue(ZOR_ATTR_USER_DATA1, &nUser1, sizeof(nUser1)));
    ASSERT_EQ(0u, OnApp([&] { return pDevice->Disable(); }));
    ASSERT_EQ(0u, OnApp([&] { return pDevice->Enable(); }));
    ASSERT_EQ(0u, OnApp([&] { return pDevice->Reset(); }));
    ASSERT_EQ(0u, CloseDevice(pDevice));
    const std::vector<ZorCard::DspFirmwareCommand> sent = Sent(hDevice);
    const std::vector<std::pair<WORD, std::vector<WORD>>> expected = {
        {kEnable, {0xFFFF}}, {kDisable, {0x6789}}, {kEnable, {0x2345}},
        {kReset, {}},        {kDisable, {0x6789}}, {kClose, {}}};
    ASSERT_EQ(expected.size(), sent.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].first, sent[i].nCode) << "command " << i;
        EXPECT_EQ(expected[i].second, sent[i].Words()) << "command " << i;
    }
}

// A disable while the device does not work sends nothing; a close after the processor stopped
// completes without a command and the device is gone from the processor's table.
TEST_F(SpmLogicalDeviceTest, DisableAndCloseWithoutAWorkingSide)
{
    VdSpm1DtmfDetector* pDevice = Make<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pDevice);
    const LONG hDevice = pDevice->m_iLocalDevId;
    ForgetSent();
    EXPECT_EQ(0u, OnApp([&] { return pDevice->Disable(); }));
    EXPECT_TRUE(Sent(hDevice).empty()) << "not working: no disable command";
    ASSERT_EQ(0u, OnApp([&] { return pDevice->Enable(); }));
    ASSERT_EQ(0u, m_pDsp->Disable());
    ForgetSent();
    EXPECT_EQ(0u, CloseDevice(pDevice));
    EXPECT_TRUE(Sent(hDevice).empty());
    EXPECT_EQ(0u, m_pDsp->GetLogicalDeviceCount());
    EXPECT_EQ(nullptr, m_pDsp->GetLogicalDevice(static_cast<WORD>(hDevice)));
}

// The connect record: interface, capacity, the 32 mask bytes byte for byte, the pipe handle in
// two halves; the disconnect sends the same record.
TEST_F(SpmLogicalDeviceTest, ConnectRecordWordForWord)
{
    VdSpm1DtmfDetector* pDevice = Make<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pDevice);
    const LONG hDevice = pDevice->m_iLocalDevId;
    std::vector<BYTE> mask(32, 0);
    mask[0] = 0x01;
    mask[1] = 0x80;
    mask[5] = 0xFF;
    mask[31] = 0x42;
    const DWORD hPipe = 0x00ABCDEF;
    for (LONG eInterface : {VD_LOGICAL_INTERFACE_INPUT, VD_LOGICAL_INTERFACE_OUTPUT})
    {
        ForgetSent();
        ASSERT_EQ(0u, OnApp([&] { return pDevice->OnConnect(eInterface, hPipe, 128, mask.data(), 32); }));
        ASSERT_EQ(0u, OnApp([&] { return pDevice->OnDisconnect(eInterface, hPipe, 128, mask.data(), 32); }));
        std::vector<WORD> expected = {static_cast<WORD>(eInterface),
                                      128,
                                      0x8001,
                                      0,
                                      0xFF00,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0x4200,
                                      0xCDEF,
                                      0x00AB};
        const std::vector<ZorCard::DspFirmwareCommand> sent = Sent(hDevice);
        ASSERT_EQ(2u, sent.size());
        EXPECT_EQ(kConnect, sent[0].nCode);
        EXPECT_EQ(expected, sent[0].Words());
        EXPECT_EQ(kDisconnect, sent[1].nCode);
        EXPECT_EQ(expected, sent[1].Words());
    }
}

TEST_F(SpmLogicalDeviceTest, ABadConnectRecordIsRefusedBeforeAnythingIsSent)
{
    VdSpm1DtmfDetector* pDevice = Make<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pDevice);
    std::vector<BYTE> mask(40, 0);
    ForgetSent();
    EXPECT_EQ(VD_RC_SPM_CONNECT_INTERFACE,
              OnApp([&] { return pDevice->OnConnect(2, 1, 64, mask.data(), 32); }));
    EXPECT_EQ(VD_RC_SPM_CONNECT_MASK, OnApp([&] { return pDevice->OnConnect(0, 1, 64, mask.data(), 33); }));
    EXPECT_EQ(VD_RC_SPM_CONNECT_INTERFACE,
              OnApp([&] { return pDevice->OnDisconnect(-1, 1, 64, mask.data(), 32); }));
    EXPECT_TRUE(Sent(pDevice->m_iLocalDevId).empty());
}

// What the reply makes of a round trip: the full size is reported and at most the buffer is
// copied; a result-word command turns its word into the result.
TEST_F(SpmLogicalDeviceTest, TheReplyDecidesTheResult)
{
    VdSpm1DtmfDetector* pDevice = Make<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pDevice);

    m_script.replies[PROBE_CODE] = {0x1111, 0x2222, 0x3333};
    std::vector<WORD> reply;
    WORD cbReply = 0;
    EXPECT_EQ(VD_RC_SPM_CALL_REPLY_TOO_LARGE, Call(pDevice, 4, &reply, &cbReply));
    EXPECT_EQ(6, cbReply);
    EXPECT_EQ((std::vector<WORD>{0x1111, 0x2222, 0xEEEE}), reply) << "the truncated copy stays";
    EXPECT_EQ(0u, Call(pDevice, 6, &reply, &cbReply));
    EXPECT_EQ((std::vector<WORD>{0x1111, 0x2222, 0x3333, 0xEEEE}), reply);
    EXPECT_EQ((std::vector<WORD>{0x1234}), Sent(pDevice->m_iLocalDevId).back().Words());

    struct Case
    {
        std::vector<WORD> reply;
        ZorRc rc;
    };
    const Case cases[] = {
        {{0}, ZOR_S_OK},
        {{0x0123}, ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, VD_SPM_FIRMWARE_FAILURE_LINE, 0x23)},
        {{0x0007}, ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, VD_SPM_FIRMWARE_FAILURE_LINE, 7)},
        // A failure word whose low byte is 0 is still a failure.
        {{0x0100}, VD_RC_SPM_FIRMWARE_FAILED},
        {{0, 0}, VD_RC_SPM_CALL_REPLY_TOO_LARGE},
        {{}, VD_RC_SPM_RESULT_SIZE},
    };
    for (const Case& c : cases)
    {
        m_script.replies[PROBE_CODE] = c.reply;
        EXPECT_EQ(c.rc, ResultCall(pDevice)) << "reply of " << c.reply.size() << " words";
    }
    EXPECT_EQ(ZOR_E_FAIL, ZorRcGetReason(VD_RC_SPM_FIRMWARE_FAILED));
}

// No reply within the time-out: reason 3. The late reply comes while the device's next command
// already waits behind it; that command takes only its own reply.
TEST_F(SpmLogicalDeviceTest, ALateReplyIsNotTakenByTheNextCommand)
{
    VdSpm1DtmfDetector* pDevice = Make<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pDevice);
    m_script.replies[PROBE_CODE] = {0x0055};
    m_firmware.HoldAnswers(true);
    EXPECT_EQ(VD_RC_SPM_CALL_TIMEOUT, ResultCall(pDevice));
    EXPECT_EQ(ZOR_S_TIMEOUT, ZorRcGetReason(VD_RC_SPM_CALL_TIMEOUT));
    // The next command is another one, so that the late reply (made when the program lets it go)
    // stays the probe's failure.
    const WORD nNextCode = 0x0106;
    m_script.replies[nNextCode] = {0};
    m_bExpireWaits = false;
    std::atomic<bool> bDone{false};
    ZorRc rcNext = 1;
    std::thread next(
        [&]
        {
            rcNext = pDevice->DspIoControlRc(nNextCode, nullptr, 0);
            bDone = true;
        });
    while (WinceTest::TimedWaiterCount() < 1)
    {
        std::this_thread::yield();
    }
    m_firmware.HoldAnswers(false);
    while (!bDone.load())
    {
        CardStep();
    }
    next.join();
    EXPECT_EQ(0u, rcNext) << "its own reply, not the late failure";
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pDsp->GetState());
}

TEST_F(SpmLogicalDeviceTest, NoCommandWhileTheProcessorDoesNotWork)
{
    VdSpm1DtmfDetector* pDevice = Make<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pDevice);
    ASSERT_EQ(0u, m_pDsp->Disable());
    ForgetSent();
    std::vector<WORD> reply;
    WORD cbReply = 0x5555;
    EXPECT_EQ(VD_RC_SPM_CALL_HOST_NOT_WORKING, Call(pDevice, 2, &reply, &cbReply));
    EXPECT_EQ(0, cbReply);
    EXPECT_TRUE(Sent(pDevice->m_iLocalDevId).empty());
}

// A close while a caller waits for its reply ends the wait (reason 13) without waiting for the
// reply, and then sends its own close command; the held reply is dropped.
TEST_F(SpmLogicalDeviceTest, ACloseEndsAnOutstandingWait)
{
    VdSpm1DtmfDetector* pDevice = Make<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pDevice);
    const LONG hDevice = pDevice->m_iLocalDevId;
    m_apOpen.clear();
    m_bExpireWaits = false;
    m_firmware.HoldAnswers(true);
    std::atomic<bool> bWaiterDone{false};
    std::atomic<bool> bCloseDone{false};
    ZorRc rcWaiter = 0;
    ZorRc rcClose = 1;
    std::thread waiter(
        [&]
        {
            rcWaiter = pDevice->DspIoControlRc(PROBE_CODE, nullptr, 0);
            bWaiterDone = true;
        });
    while (!m_firmware.HoldsCommand())
    {
        CardStep();
    }
    ForgetSent();
    std::thread closer(
        [&]
        {
            rcClose = pDevice->Close();
            bCloseDone = true;
        });
    while (!bWaiterDone.load())
    {
        CardStep();
    }
    EXPECT_FALSE(bCloseDone.load()) << "the close's own command is still held behind the probe";
    m_firmware.HoldAnswers(false);
    while (!bCloseDone.load())
    {
        CardStep();
    }
    waiter.join();
    closer.join();
    EXPECT_EQ(VD_RC_SPM_CALL_CLOSED, rcWaiter);
    EXPECT_EQ(ZOR_E_FAIL, ZorRcGetReason(rcWaiter));
    EXPECT_EQ(0u, rcClose);
    const std::vector<ZorCard::DspFirmwareCommand> sent = Sent(hDevice);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(kClose, sent.back().nCode);
    EXPECT_EQ(nullptr, m_pDsp->GetLogicalDevice(static_cast<WORD>(hDevice)));
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pDsp->GetState()) << "the dropped reply is no fault";
}

TEST_F(SpmLogicalDeviceTest, DataFormatsZeroToFourPassUnchanged)
{
    for (DWORD nFormat = 0; nFormat <= 4; ++nFormat)
    {
        WORD nWord = 0xFFFF;
        EXPECT_EQ(0u, VdSpmLogicalDevice::MapDataFormat(nFormat, &nWord));
        EXPECT_EQ(nFormat, nWord);
    }
    for (DWORD nFormat : {5u, 0xFFFFFFFFu, 0x10000u})
    {
        WORD nWord = 0x7777;
        EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, VdSpmLogicalDevice::MapDataFormat(nFormat, &nWord));
        EXPECT_EQ(0x7777, nWord);
    }
}
} // namespace

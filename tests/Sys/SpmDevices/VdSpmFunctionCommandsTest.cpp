// The firmware commands that the function base and the HDLC receiver and sender share, on a
// started program: each kind's life-cycle commands and connect record, and the points where the
// kinds differ: the task reference, the user words of enable and disable, whether a failure word
// carries the firmware's reason, and the codes of each kind's own failing places.
#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include "Sys/SpmDevices/VdSpm1HdlcRc.h"
#include "Sys/SpmDevices/VdSpm1HdlcSenderRc.h"
#include "Sys/SpmDevices/VdSpmCommandLinkRc.h"
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
using namespace ZorCard::DspFirmwareProtocol;

constexpr WORD PINGPONG_SIZE = 0x0109;

struct Kind
{
    const char* pszName;
    LONG nType;
    bool bHandleAsTaskRef;
    bool bUserWords;
    ZorRc rcReason0x23; // the failure word 0x0123
    ZorRc rcNoReason;   // the failure word 0x0100
    ZorRc rcResultSize; // no reply word
    ZorRc rcInterface;
    ZorRc rcMask;
};

const Kind s_aKinds[] = {
    {"function base", ZOR_DEVICE_TONE_DTMF_DETECTOR, true, true,
     ZorMakeRc(VD_FILE_SPM_LOGICAL_DEVICE, VD_SPM_FIRMWARE_FAILURE_LINE, 0x23), VD_RC_SPM_FIRMWARE_FAILED,
     VD_RC_SPM_RESULT_SIZE, VD_RC_SPM_CONNECT_INTERFACE, VD_RC_SPM_CONNECT_MASK},
    // The receiver does not carry the firmware's reason.
    {"HDLC receiver", ZOR_DEVICE_HDLC_RECEIVER, false, false, VD_RC_SPM1_HDLC_RX_FIRMWARE,
     VD_RC_SPM1_HDLC_RX_FIRMWARE, VD_RC_SPM_LINK_RESULT_SIZE, VD_RC_SPM1_HDLC_RX_INTERFACE,
     VD_RC_SPM1_HDLC_RX_MASK},
    {"HDLC sender", ZOR_DEVICE_HDLC_SENDER, false, false,
     ZorMakeRc(VD_FILE_SPM1_HDLC_SENDER, VD_SPM1_HDLC_TX_FIRMWARE_FAILURE_LINE, 0x23),
     VD_RC_SPM1_HDLC_TX_FIRMWARE, VD_RC_SPM_LINK_RESULT_SIZE, VD_RC_SPM1_HDLC_TX_INTERFACE,
     VD_RC_SPM1_HDLC_TX_MASK},
};

class SpmFunctionCommandsTest : public SpmDeviceFixture
{
protected:
    void SetUp() override
    {
        SpmDeviceFixture::SetUp();
        // The sender asks for its buffer size after each connect.
        m_script.replies[PINGPONG_SIZE] = {0, 64};
    }
    // The life-cycle commands (0x8001-0x800A) that the device sent since the last look.
    std::vector<ZorCard::DspFirmwareCommand> LifeCycleSent(LONG hDevice)
    {
        std::vector<ZorCard::DspFirmwareCommand> commands = Sent(hDevice);
        commands.erase(std::remove_if(commands.begin(), commands.end(),
                                      [](const ZorCard::DspFirmwareCommand& c)
                                      { return c.nCode < kOpen || c.nCode > kClose; }),
                       commands.end());
        return commands;
    }
};

// Every kind sends the same commands in its life cycle and the same connect record word for word
// (a short mask leaves the rest of the 32 bytes 0); the function base adds the user words to
// enable and disable and its handle as the task reference, the HDLC devices neither.
TEST_F(SpmFunctionCommandsTest, EachKindsLifeCycleAndConnectRecord)
{
    const BYTE abMask[] = {0x01, 0x80, 0x00, 0x00, 0x00, 0xFF};
    const DWORD hPipe = 0x00ABCDEF;
    std::vector<WORD> record(20, 0);
    record[0] = VD_LOGICAL_INTERFACE_OUTPUT;
    record[1] = 128;
    record[2] = 0x8001;
    record[4] = 0xFF00;
    record[18] = 0xCDEF;
    record[19] = 0x00AB;
    for (const Kind& kind : s_aKinds)
    {
        SCOPED_TRACE(kind.pszName);
        VdLogicalDevice* pDevice = MakeWorking<VdLogicalDevice>(kind.nType);
        ASSERT_NE(nullptr, pDevice);
        const LONG hDevice = pDevice->m_iLocalDevId;
        const DWORD nUser1 = 0xABCD6789;
        ASSERT_EQ(0u, pDevice->SetAttributeValue(ZOR_ATTR_USER_DATA1, &nUser1, sizeof(nUser1)));
        EXPECT_EQ(0u, OnApp([&] { return pDevice->Disable(); }));
        EXPECT_EQ(0u, OnApp([&] { return pDevice->Reset(); }));
        EXPECT_EQ(0u, OnApp(
                          [&] {
                              return pDevice->OnConnect(VD_LOGICAL_INTERFACE_OUTPUT, hPipe, 128, abMask,
                                                        sizeof(abMask));
                          }));
        EXPECT_EQ(0u, OnApp(
                          [&] {
                              return pDevice->OnDisconnect(VD_LOGICAL_INTERFACE_OUTPUT, hPipe, 128, abMask,
                                                           sizeof(abMask));
                          }));
        EXPECT_EQ(0u, CloseDevice(pDevice));

        const std::vector<WORD> none;
        const std::vector<WORD> enableWord = kind.bUserWords ? std::vector<WORD>{0xFFFF} : none;
        const std::vector<WORD> disableWord = kind.bUserWords ? std::vector<WORD>{0x6789} : none;
        const std::vector<std::pair<WORD, std::vector<WORD>>> expected = {
            {kOpen, none},      {kEnable, enableWord}, {kDisable, disableWord}, {kReset, none},
            {kConnect, record}, {kDisconnect, record}, {kClose, none}};
        const std::vector<ZorCard::DspFirmwareCommand> sent = LifeCycleSent(hDevice);
        ASSERT_EQ(expected.size(), sent.size());
        const WORD nTaskRef = kind.bHandleAsTaskRef ? static_cast<WORD>(hDevice) : 0;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i].first, sent[i].nCode) << "command " << i;
            EXPECT_EQ(expected[i].second, sent[i].Words()) << "command " << i;
            EXPECT_EQ(nTaskRef, sent[i].nTaskRef) << "command " << i;
        }
    }
}

// The reply to a life-cycle command decides its result, each kind with its own codes.
TEST_F(SpmFunctionCommandsTest, TheResultWordAnswersWithTheKindsCodes)
{
    for (const Kind& kind : s_aKinds)
    {
        SCOPED_TRACE(kind.pszName);
        VdLogicalDevice* pDevice = Make<VdLogicalDevice>(kind.nType);
        ASSERT_NE(nullptr, pDevice);
        const std::pair<std::vector<WORD>, ZorRc> cases[] = {
            {{0}, ZOR_S_OK},
            {{0x0123}, kind.rcReason0x23},
            {{0x0100}, kind.rcNoReason},
            {{}, kind.rcResultSize},
        };
        for (const auto& c : cases)
        {
            m_script.replies[kReset] = c.first;
            EXPECT_EQ(c.second, OnApp([&] { return pDevice->Reset(); }))
                << "reply of " << c.first.size() << " words";
        }
        m_script.replies.erase(kReset);
    }
}

// A bad connect record is refused with the kind's own code before anything is sent.
TEST_F(SpmFunctionCommandsTest, ABadConnectRecordAnswersWithTheKindsCodes)
{
    const std::vector<BYTE> mask(40, 0);
    for (const Kind& kind : s_aKinds)
    {
        SCOPED_TRACE(kind.pszName);
        VdLogicalDevice* pDevice = Make<VdLogicalDevice>(kind.nType);
        ASSERT_NE(nullptr, pDevice);
        ForgetSent();
        EXPECT_EQ(kind.rcInterface, OnApp([&] { return pDevice->OnConnect(2, 1, 64, mask.data(), 32); }));
        EXPECT_EQ(kind.rcMask, OnApp([&] { return pDevice->OnConnect(0, 1, 64, mask.data(), 33); }));
        EXPECT_EQ(kind.rcInterface, OnApp([&] { return pDevice->OnDisconnect(-1, 1, 64, mask.data(), 32); }));
        EXPECT_EQ(kind.rcMask, OnApp([&] { return pDevice->OnDisconnect(1, 1, 64, mask.data(), 33); }));
        EXPECT_TRUE(Sent(pDevice->m_iLocalDevId).empty());
    }
}
} // namespace

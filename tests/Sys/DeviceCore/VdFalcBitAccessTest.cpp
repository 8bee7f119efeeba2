// The framer's four signalling-bit devices on two framers joined by a line: each access
// operation is the framer's call and answers its result, each device switches the framer's
// access in its own part of enable and disable, a failed enable leaves the state its parts set
// while a disable always stops the device, the texts are the framer's, and in T1 frame format 1
// the DL device hears event 44 with 0 every multiframe.
#include <gtest/gtest.h>

#include <string.h>

#include <ZorT1E1Attributes.h>
#include "Sys/DeviceCore/VdFalcE1ABCDBitAccess.h"
#include "Sys/DeviceCore/VdFalcE1SBitAccess.h"
#include "Sys/DeviceCore/VdFalcRc.h"
#include "Sys/DeviceCore/VdFalcT1DlBitAccess.h"
#include "Sys/DeviceCore/VdFalcT1RobBitAccess.h"
#include "tests/Sys/DeviceCore/VdFalcPairFixture.h"

namespace
{
class VdFalcBitAccess : public FalcPairTest
{
protected:
    // A hosted device of the type on framer n, opened but not enabled.
    VdLogicalDevice* Opened(int n, LONG nType)
    {
        VdDevice* pDevice = nullptr;
        EXPECT_EQ(ZOR_S_OK, Falc(n)->CreateLogicalDevice(0, nType, &pDevice));
        VdLogicalDevice* pLogical =
            static_cast<VdLogicalDevice*>(VdDevice::DynamicCast(&VdLogicalDevice::s_ClassInfo, pDevice));
        if (pLogical != nullptr)
        {
            m_apHosted.push_back(pLogical);
            EXPECT_EQ(ZOR_S_OK, pLogical->Open(FALC_TEST_OWNER, FALC_PAIR_EVENT_SOURCE, &m_queue));
        }
        return pLogical;
    }
    template <class TDevice> TDevice* As(VdLogicalDevice* pDevice)
    {
        return static_cast<TDevice*>(VdDevice::DynamicCast(&TDevice::s_ClassInfo, pDevice));
    }
};

const DWORD s_anAbcd[4] = {0x00000001u, 0x20000000u, 0x00010000u, 0x00000100u};
} // namespace

TEST_F(VdFalcBitAccess, E1OperationsAreTheFramersCallsAndAnswerItsResults)
{
    SetUpE1();
    VdFalcE1ABCDBitAccess* pAbcd = As<VdFalcE1ABCDBitAccess>(Host(0, ZOR_DEVICE_E1_ABCD_BIT_ACCESS));
    VdFalcE1SBitAccess* pS = As<VdFalcE1SBitAccess>(Host(0, ZOR_DEVICE_E1_S_BIT_ACCESS));
    ASSERT_NE(nullptr, pAbcd);
    ASSERT_NE(nullptr, pS);
    VdE1ABCDBitAccess* pAbcdBase = pAbcd; // the requests call through the generic class
    VdE1SBitAccess* pSBase = pS;

    DWORD anRead[4] = {};
    DWORD anFramer[4] = {};
    BYTE nByte = 0xEE;
    EXPECT_EQ(ZOR_S_OK, pAbcdBase->SetABCDBitData(s_anAbcd));
    EXPECT_EQ(ZOR_S_OK, pAbcdBase->GetABCDBitData(anRead));
    EXPECT_EQ(ZOR_S_OK, Falc(0)->GetABCDBitData(anFramer));
    EXPECT_EQ(0, memcmp(anFramer, anRead, sizeof(anRead)));
    EXPECT_EQ(VD_RC_FALC_ABCD_SET_CHANNEL_BIT_MASK, pAbcdBase->SetChannelizedABCDBitData(1, 0x5));
    EXPECT_EQ(VD_RC_FALC_ABCD_GET_CHANNEL_BIT_MASK, pAbcdBase->GetChannelizedABCDBitData(1, &nByte));
    Falc(0)->SetChannelizedAccess(1);
    EXPECT_EQ(VD_RC_FALC_ABCD_SET_CHANNELIZED, pAbcdBase->SetABCDBitData(s_anAbcd));
    EXPECT_EQ(VD_RC_FALC_ABCD_GET_CHANNELIZED, pAbcdBase->GetABCDBitData(anRead));
    EXPECT_EQ(VD_RC_FALC_ABCD_SET_CHANNEL_INVALID, pAbcdBase->SetChannelizedABCDBitData(0, 0x5));
    EXPECT_EQ(VD_RC_FALC_ABCD_SET_CHANNEL_INVALID, pAbcdBase->SetChannelizedABCDBitData(31, 0x5));
    EXPECT_EQ(VD_RC_FALC_ABCD_GET_CHANNEL_INVALID, pAbcdBase->GetChannelizedABCDBitData(-1, &nByte));
    EXPECT_EQ(ZOR_S_OK, pAbcdBase->SetChannelizedABCDBitData(30, 0x9));
    DWORD nFramerNibble = 0;
    EXPECT_EQ(ZOR_S_OK, Falc(0)->GetChannelizedABCDBitData(30, &nFramerNibble));
    EXPECT_EQ(ZOR_S_OK, pAbcdBase->GetChannelizedABCDBitData(30, &nByte));
    EXPECT_EQ(nFramerNibble, nByte);

    EXPECT_EQ(VD_RC_FALC_SA_GET_INDEX, pSBase->GetSaBit(5, &nByte));
    EXPECT_EQ(VD_RC_FALC_SA_SET_INDEX, pSBase->SetSaBit(-1, 0x3C));
    EXPECT_EQ(ZOR_S_OK, pSBase->SetSaBit(4, 0x3C));
    DWORD nFramerSa = 0;
    EXPECT_EQ(ZOR_S_OK, Falc(0)->GetE1SaBit(2, &nFramerSa));
    nByte = static_cast<BYTE>(~nFramerSa);
    EXPECT_EQ(ZOR_S_OK, pSBase->GetSaBit(2, &nByte));
    EXPECT_EQ(nFramerSa, nByte);
    EXPECT_EQ(ZOR_S_OK, pSBase->SetSiBit(0, 1));
    DWORD anSi[2] = {};
    EXPECT_EQ(ZOR_S_OK, Falc(0)->GetE1SiBits(&anSi[0], &anSi[1]));
    BYTE abSi[2] = {0xEE, 0xEE};
    EXPECT_EQ(ZOR_S_OK, pSBase->GetSiBit(&abSi[0], &abSi[1]));
    EXPECT_EQ(anSi[0], abSi[0]);
    EXPECT_EQ(anSi[1], abSi[1]);
}

TEST_F(VdFalcBitAccess, T1OperationsAreTheFramersCallsAndAnswerItsResults)
{
    SetUpT1();
    VdFalcT1RobBitAccess* pRob = As<VdFalcT1RobBitAccess>(Host(0, ZOR_DEVICE_T1_ROB_BIT_ACCESS));
    VdFalcT1DlBitAccess* pDl = As<VdFalcT1DlBitAccess>(Host(0, ZOR_DEVICE_T1_DL_BIT_ACCESS));
    ASSERT_NE(nullptr, pRob);
    ASSERT_NE(nullptr, pDl);
    VdT1RobBitAccess* pRobBase = pRob;
    VdT1DlBitAccess* pDlBase = pDl;

    const DWORD anBlock[4] = {0x000001u, 0x800000u, 0x000100u, 0x010000u};
    DWORD anRead[4] = {};
    DWORD anFramer[4] = {};
    BYTE nByte = 0xEE;
    EXPECT_EQ(ZOR_S_OK, pRobBase->SetRobBitData(anBlock));
    EXPECT_EQ(ZOR_S_OK, pRobBase->GetRobBitData(anRead));
    EXPECT_EQ(ZOR_S_OK, Falc(0)->GetBitRobData(anFramer));
    EXPECT_EQ(0, memcmp(anFramer, anRead, sizeof(anRead)));
    EXPECT_EQ(VD_RC_FALC_ROB_SET_CHANNEL_BIT_MASK, pRobBase->SetChannelizedRobBitData(1, 0x5));
    EXPECT_EQ(VD_RC_FALC_ROB_GET_CHANNEL_BIT_MASK, pRobBase->GetChannelizedRobBitData(1, &nByte));
    Falc(0)->SetChannelizedAccess(1);
    EXPECT_EQ(VD_RC_FALC_ROB_SET_CHANNELIZED, pRobBase->SetRobBitData(anBlock));
    EXPECT_EQ(VD_RC_FALC_ROB_GET_CHANNELIZED, pRobBase->GetRobBitData(anRead));
    EXPECT_EQ(VD_RC_FALC_ROB_SET_CHANNEL_INVALID, pRobBase->SetChannelizedRobBitData(25, 0x5));
    EXPECT_EQ(VD_RC_FALC_ROB_GET_CHANNEL_INVALID, pRobBase->GetChannelizedRobBitData(0, &nByte));
    EXPECT_EQ(ZOR_S_OK, pRobBase->SetChannelizedRobBitData(24, 0x9));
    DWORD nFramerNibble = 0;
    EXPECT_EQ(ZOR_S_OK, Falc(0)->GetChannelizedBitRobData(24, &nFramerNibble));
    EXPECT_EQ(ZOR_S_OK, pRobBase->GetChannelizedRobBitData(24, &nByte));
    EXPECT_EQ(nFramerNibble, nByte);

    EXPECT_EQ(ZOR_S_OK, pDlBase->SetDlBitData(0x123456));
    EXPECT_EQ(ZOR_S_OK, pDl->Disable());
    EXPECT_EQ(VD_RC_FALC_DL_SET_NOT_ENABLED, pDlBase->SetDlBitData(0x123456));
}

// Which part of enable and disable switches the framer's access: the Sa-bit device its
// synchronised parts (after setting the state word), the others the unsynchronised parts, the
// ABCD device's synchronised parts only setting the state word. Each part is run alone and the
// framer's refusal of an access that is off shows whether it switched; the synchronised part
// is run as the enable runs it.
TEST_F(VdFalcBitAccess, EachDeviceSwitchesTheFramersAccessInItsOwnPart)
{
    const struct
    {
        const char* pszName;
        bool bE1;
        LONG nType;
        bool bSynchronised;
        std::function<ZorRc(VdFalc*)> use;
        ZorRc rcOff;
    } aCases[] = {
        {"ABCD", true, ZOR_DEVICE_E1_ABCD_BIT_ACCESS, false,
         [](VdFalc* p) { return p->SetABCDBitData(s_anAbcd); }, VD_RC_FALC_ABCD_SET_NOT_ENABLED},
        {"Sa", true, ZOR_DEVICE_E1_S_BIT_ACCESS, true, [](VdFalc* p) { return p->SetE1SaBit(0, 0x55); },
         VD_RC_FALC_SA_SET_NOT_ENABLED},
        {"robbed", false, ZOR_DEVICE_T1_ROB_BIT_ACCESS, false,
         [](VdFalc* p) { return p->SetBitRobData(s_anAbcd); }, VD_RC_FALC_ROB_SET_NOT_ENABLED},
        {"DL", false, ZOR_DEVICE_T1_DL_BIT_ACCESS, false, [](VdFalc* p) { return p->SetT1DlBits(1); },
         VD_RC_FALC_DL_SET_NOT_ENABLED},
    };
    SetUpE1();
    SetUpT1();
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const int n = c.bE1 ? 0 : 1;
        if (c.bE1)
        {
            ASSERT_EQ(ZOR_S_OK, Falc(0)->SetLiMode(FA_LI_MODE_E1));
            ASSERT_EQ(ZOR_S_OK, Falc(0)->Enable());
        }
        VdLogicalDevice* pDevice = Opened(n, c.nType);
        ASSERT_NE(nullptr, pDevice);
        ASSERT_EQ(ZOR_DEVICE_STOPPED, pDevice->GetState());

        EXPECT_EQ(ZOR_S_OK, pDevice->SyncCall(VD_SYNC_CALL_ENABLE, 0));
        EXPECT_EQ(ZOR_DEVICE_WORKING, pDevice->GetState());
        EXPECT_EQ(c.bSynchronised ? ZOR_S_OK : c.rcOff, c.use(Falc(n))) << "after the synchronised part";
        EXPECT_EQ(ZOR_S_OK, pDevice->OnEnable());
        EXPECT_EQ(ZOR_S_OK, c.use(Falc(n))) << "after the whole enable";

        EXPECT_EQ(ZOR_S_OK, pDevice->OnDisable());
        EXPECT_EQ(ZOR_DEVICE_WORKING, pDevice->GetState());
        EXPECT_EQ(c.bSynchronised ? ZOR_S_OK : c.rcOff, c.use(Falc(n))) << "after the unsynchronised part";
        EXPECT_EQ(ZOR_S_OK, pDevice->SyncCall(VD_SYNC_CALL_DISABLE, 0));
        EXPECT_EQ(ZOR_DEVICE_STOPPED, pDevice->GetState());
        EXPECT_EQ(c.rcOff, c.use(Falc(n))) << "after the whole disable";
        CloseHosted(pDevice);
    }
}

// A refused enable answers the framer's result and leaves the device working (the Sa-bit
// device: the state its synchronised part set; the others: the state the enable set before
// their own part); a disable the framer refuses still stops the device.
TEST_F(VdFalcBitAccess, AFailedEnableKeepsTheWorkingStateAndADisableAlwaysStops)
{
    const struct
    {
        const char* pszName;
        LONG nType;
        int32_t eT1FrameFormat; // -1: the line is E1
        ZorRc rcEnable;
        ZorRc rcDisable;
    } aCases[] = {
        {"ABCD in T1", ZOR_DEVICE_E1_ABCD_BIT_ACCESS, 2, VD_RC_FALC_ABCD_ENABLE_NOT_E1,
         VD_RC_FALC_ABCD_DISABLE_NOT_E1},
        // The Sa-bit device's refusal comes in the synchronised part, whose result the disable does
        // not examine.
        {"Sa in T1", ZOR_DEVICE_E1_S_BIT_ACCESS, 2, VD_RC_FALC_SA_ENABLE_NOT_E1, ZOR_S_OK},
        {"robbed in E1", ZOR_DEVICE_T1_ROB_BIT_ACCESS, -1, VD_RC_FALC_ROB_ENABLE_NOT_T1,
         VD_RC_FALC_ROB_DISABLE_NOT_T1},
        {"robbed in F4", ZOR_DEVICE_T1_ROB_BIT_ACCESS, 1, VD_RC_FALC_ROB_ENABLE_F4, ZOR_S_OK},
        {"DL in E1", ZOR_DEVICE_T1_DL_BIT_ACCESS, -1, VD_RC_FALC_DL_ENABLE_NOT_T1,
         VD_RC_FALC_DL_DISABLE_NOT_T1},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        if (c.eT1FrameFormat < 0)
        {
            SetUpE1();
        }
        else
        {
            SetUpT1InFormat(c.eT1FrameFormat);
        }
        VdLogicalDevice* pDevice = Opened(0, c.nType);
        ASSERT_NE(nullptr, pDevice);
        EXPECT_EQ(c.rcEnable, pDevice->Enable());
        EXPECT_EQ(ZOR_DEVICE_WORKING, pDevice->GetState());
        EXPECT_EQ(c.rcDisable, pDevice->Disable());
        EXPECT_EQ(ZOR_DEVICE_STOPPED, pDevice->GetState());
        CloseHosted(pDevice);
    }
}

TEST_F(VdFalcBitAccess, EventAndReasonTextsAreTheFramersForItsLineMode)
{
    const char* pszText = nullptr;
    SetUpE1();
    VdLogicalDevice* pAbcd = Host(0, ZOR_DEVICE_E1_ABCD_BIT_ACCESS);
    VdLogicalDevice* pS = Host(0, ZOR_DEVICE_E1_S_BIT_ACCESS);
    EXPECT_EQ(ZOR_S_OK, pAbcd->EventCode2String(ZOR_T1E1_EVENT_SIGNALLING_BITS, &pszText));
    EXPECT_STREQ("E1: ABCD Bits changed", pszText);
    EXPECT_EQ(ZOR_S_OK, pS->EventCode2String(ZOR_T1E1_EVENT_SA_BITS_CHANGED, &pszText));
    EXPECT_STREQ("E1: Sa-Bits changed", pszText);
    const ZorRc rcUnknownEvent = pAbcd->EventCode2String(64, &pszText);
    EXPECT_TRUE(ZOR_FAILED(rcUnknownEvent));
    EXPECT_EQ(52u, rcUnknownEvent & 0xFFu);
    EXPECT_EQ(ZOR_S_OK, pAbcd->ResultCode2String(true, 0, VD_RC_FALC_ABCD_SET_CHANNELIZED, &pszText));
    EXPECT_STREQ("Wrong context for this action", pszText);
    CloseHosted(pAbcd);
    CloseHosted(pS);

    SetUpT1();
    VdLogicalDevice* pRob = Host(0, ZOR_DEVICE_T1_ROB_BIT_ACCESS);
    VdLogicalDevice* pDl = Host(0, ZOR_DEVICE_T1_DL_BIT_ACCESS);
    EXPECT_EQ(ZOR_S_OK, pRob->EventCode2String(ZOR_T1E1_EVENT_SIGNALLING_BITS, &pszText));
    EXPECT_STREQ("T1: BitRob Signaling Data", pszText);
    EXPECT_EQ(ZOR_S_OK, pDl->EventCode2String(ZOR_T1E1_EVENT_DL_BITS_SENT, &pszText));
    EXPECT_STREQ("T1: DL-Bits Sent. More DL-bits can now be provided.", pszText);
}

// In T1 frame format 1 no DL bits travel, yet the receiving framer reports every multiframe.
TEST_F(VdFalcBitAccess, InFrameFormat1TheDlDeviceHearsEvent44WithZeroEveryMultiframe)
{
    SetUpT1InFormat(1);
    VdLogicalDevice* pNear = Host(0, ZOR_DEVICE_T1_DL_BIT_ACCESS);
    VdLogicalDevice* pFar = Host(1, ZOR_DEVICE_T1_DL_BIT_ACCESS);
    ASSERT_EQ(ZOR_S_OK, As<VdT1DlBitAccess>(pNear)->SetDlBitData(0x5A));
    (void)EventsOf(pFar);
    RunMultiframes(5);
    EXPECT_DEVICE_EVENTS(FalcDeviceEvents(5, FalcDeviceEvent(ZOR_T1E1_EVENT_DL_BITS_RECEIVED, 0)),
                         EventsOf(pFar));
}

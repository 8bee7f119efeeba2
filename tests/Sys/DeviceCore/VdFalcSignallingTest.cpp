// The signalling bits between the two framers of a card: what one framer's bit-access device
// queues crosses the line through the chip models and comes out of the other framer as its
// values and change events, for each kind and form (E1 ABCD and Sa/Si bits, T1 robbed bits in
// both forms, TR08 states, DL bits per frame format), with the refusals of each kind.
#include <gtest/gtest.h>

#include <functional>

#include <ZorT1E1Attributes.h>
#include "Sys/DeviceCore/VdFalcRc.h"
#include "tests/Sys/DeviceCore/VdFalcPairFixture.h"

namespace
{
constexpr DWORD XS1 = 0x70; // XS1-XS16 / RS1-RS16
constexpr DWORD XSP = 0x1F;
constexpr DWORD IMR0 = 0x14;
constexpr DWORD IMR1 = 0x15;
constexpr LONG SIGNALLING = ZOR_T1E1_EVENT_SIGNALLING_BITS;
constexpr LONG A_PLANE = 0;
constexpr LONG B_PLANE = 1 << 24;
constexpr LONG C_PLANE = 2 << 24;
constexpr LONG D_PLANE = 3 << 24;

using VdFalcE1Signalling = FalcPairTest;
using VdFalcT1Signalling = FalcPairTest;

// --- E1 ABCD bits ----------------------------------------------------------------------------------

TEST_F(VdFalcE1Signalling, AbcdMasksCrossTheLineAsChangedPlanes)
{
    SetUpE1();
    VdLogicalDevice* pNear = Host(0, ZOR_DEVICE_E1_ABCD_BIT_ACCESS);
    VdLogicalDevice* pFar = Host(1, ZOR_DEVICE_E1_ABCD_BIT_ACCESS);
    EXPECT_EQ(0x0B, Falc(0)->GetShadow(FA_XS1));
    EXPECT_EQ(0x55, Falc(0)->GetShadow(FA_XS16));
    EXPECT_EQ(FA_XSP_CASEN, ChipRegister(0, XSP) & FA_XSP_CASEN);
    RunMultiframes(4);
    // Both ends send 0x55, what the enable takes as received: no change to report.
    EXPECT_DEVICE_EVENTS(FalcDeviceEvents{}, EventsOf(pFar));
    EXPECT_DEVICE_EVENTS(FalcDeviceEvents{}, EventsOf(pNear));

    const DWORD anSent[] = {0x20000001, 0x3FFFFFFF, 0x00000002, 0x3FFFFFFF}; // A: 1, 30; C: 2
    ASSERT_EQ(ZOR_S_OK, Falc(0)->SetABCDBitData(anSent));
    RunMultiframes(4);
    EXPECT_DEVICE_EVENTS(
        (FalcDeviceEvents{{SIGNALLING, 0x20000001}, {SIGNALLING, static_cast<LONG>(0x80000002)}}),
        EventsOf(pFar));
    DWORD anReceived[4] = {};
    ASSERT_EQ(ZOR_S_OK, Falc(1)->GetABCDBitData(anReceived));
    EXPECT_EQ(std::vector<DWORD>(std::begin(anSent), std::end(anSent)),
              std::vector<DWORD>(std::begin(anReceived), std::end(anReceived)));
    // Channel 1 (A, B, D) and channel 16 (B, D) share RS2, A in the high bit of each nibble.
    EXPECT_EQ(0xD5, ChipRegister(1, XS1 + 1));

    DWORD nNibble = 0;
    EXPECT_EQ(VD_RC_FALC_ABCD_SET_CHANNEL_BIT_MASK, Falc(1)->SetChannelizedABCDBitData(0, 5));
    EXPECT_EQ(VD_RC_FALC_ABCD_GET_CHANNEL_BIT_MASK, Falc(1)->GetChannelizedABCDBitData(31, &nNibble));

    ASSERT_EQ(ZOR_S_OK, pNear->Disable());
    EXPECT_EQ(0, ChipRegister(0, XSP) & FA_XSP_CASEN);
    EXPECT_EQ(VD_RC_FALC_ABCD_SET_NOT_ENABLED, Falc(0)->SetABCDBitData(anSent));
    EXPECT_EQ(VD_RC_FALC_ABCD_GET_NOT_ENABLED, Falc(0)->GetABCDBitData(anReceived));
}

// A nibble keeps its four bits: a value above 15 cannot reach the channel that shares its
// register (channel 16 shares XS2 with channel 1).
TEST_F(VdFalcE1Signalling, ChannelizedAbcdNibblesCrossPerChannel)
{
    SetUpE1();
    Falc(0)->SetChannelizedAccess(1);
    Falc(1)->SetChannelizedAccess(1);
    VdLogicalDevice* pFar = Host(1, ZOR_DEVICE_E1_ABCD_BIT_ACCESS);
    Host(0, ZOR_DEVICE_E1_ABCD_BIT_ACCESS);
    RunMultiframes(4);
    (void)EventsOf(pFar); // the nibble 5 that both enables queue for every channel
    DWORD nNibble = 0;
    ASSERT_EQ(ZOR_S_OK, Falc(1)->GetChannelizedABCDBitData(16, &nNibble));
    EXPECT_EQ(5u, nNibble);

    ASSERT_EQ(ZOR_S_OK, Falc(0)->SetChannelizedABCDBitData(1, 0x0));
    ASSERT_EQ(ZOR_S_OK, Falc(0)->SetChannelizedABCDBitData(16, 0x1A));
    ASSERT_EQ(ZOR_S_OK, Falc(0)->SetChannelizedABCDBitData(30, 0x9));
    RunMultiframes(4);
    EXPECT_DEVICE_EVENTS((FalcDeviceEvents{{SIGNALLING, (1 << 8) | 0x0},
                                           {SIGNALLING, (16 << 8) | 0xA},
                                           {SIGNALLING, (30 << 8) | 0x9}}),
                         EventsOf(pFar));
    EXPECT_EQ(0x0A, ChipRegister(1, XS1 + 1));
    ASSERT_EQ(ZOR_S_OK, Falc(1)->GetChannelizedABCDBitData(30, &nNibble));
    EXPECT_EQ(9u, nNibble);

    const DWORD anMasks[4] = {};
    DWORD anRead[4] = {};
    EXPECT_EQ(VD_RC_FALC_ABCD_SET_CHANNEL_INVALID, Falc(0)->SetChannelizedABCDBitData(0, 1));
    EXPECT_EQ(VD_RC_FALC_ABCD_SET_CHANNEL_INVALID, Falc(0)->SetChannelizedABCDBitData(31, 1));
    EXPECT_EQ(VD_RC_FALC_ABCD_GET_CHANNEL_INVALID, Falc(0)->GetChannelizedABCDBitData(31, &nNibble));
    EXPECT_EQ(VD_RC_FALC_ABCD_SET_CHANNELIZED, Falc(0)->SetABCDBitData(anMasks));
    EXPECT_EQ(VD_RC_FALC_ABCD_GET_CHANNELIZED, Falc(0)->GetABCDBitData(anRead));
}

// --- E1 Sa and Si bits -----------------------------------------------------------------------------

TEST_F(VdFalcE1Signalling, SaBitsCrossAndEachChangedOneIsReported)
{
    SetUpE1();
    VdLogicalDevice* pFar = Host(1, ZOR_DEVICE_E1_S_BIT_ACCESS);
    Host(0, ZOR_DEVICE_E1_S_BIT_ACCESS);
    ASSERT_EQ(ZOR_S_OK, Falc(0)->SetE1SaBit(2, 0xA5)); // Sa6
    ASSERT_EQ(ZOR_S_OK, Falc(0)->SetE1SaBit(4, 0x3C)); // Sa8
    RunMultiframes(4);
    EXPECT_DEVICE_EVENTS((FalcDeviceEvents{{ZOR_T1E1_EVENT_SA_BITS_CHANGED, (6 << 8) | 0xA5},
                                           {ZOR_T1E1_EVENT_SA_BITS_CHANGED, (8 << 8) | 0x3C}}),
                         EventsOf(pFar));
    DWORD nValue = 0;
    ASSERT_EQ(ZOR_S_OK, Falc(1)->GetE1SaBit(2, &nValue));
    EXPECT_EQ(0xA5u, nValue);
    // Repeated values are no news.
    RunMultiframes(2);
    EXPECT_DEVICE_EVENTS(FalcDeviceEvents{}, EventsOf(pFar));
    DWORD nEvents = 0;
    ASSERT_EQ(ZOR_S_OK, Falc(1)->GetAttributeValue(ZOR_ATTR_T1E1_SA_BIT_EVENTS, &nEvents, 4, &nValue));
    EXPECT_EQ(1u, nEvents);

    EXPECT_EQ(VD_RC_FALC_SA_SET_INDEX, Falc(0)->SetE1SaBit(5, 0));
    EXPECT_EQ(VD_RC_FALC_SA_GET_INDEX, Falc(0)->GetE1SaBit(5, &nValue));
}

// With the CRC4 multiframe the Si bits are those of frames 13 and 15 (XSP / RSP bits 1 and 0);
// without it XSP / RSP bit 2 and XSW / RSW bit 7.
TEST_F(VdFalcE1Signalling, SiBitsWithAndWithoutTheCrc4Multiframe)
{
    for (bool bCrc4 : {true, false})
    {
        SCOPED_TRACE(bCrc4 ? "CRC4" : "no CRC4");
        E1ConfigRecord record = FalcModelTest::SampleE1();
        record.eTxFrameFormat = bCrc4 ? 1 : 0;
        record.eRxFrameFormat = bCrc4 ? 2 : 0;
        SetUpE1(record);
        for (const auto& si : {std::make_pair(DWORD{1}, DWORD{0}), std::make_pair(DWORD{0}, DWORD{1}),
                               std::make_pair(DWORD{1}, DWORD{1})})
        {
            ASSERT_EQ(ZOR_S_OK, Falc(0)->SetE1SiBits(si.first, si.second));
            RunMultiframes(3);
            DWORD nSi1 = 9;
            DWORD nSi2 = 9;
            ASSERT_EQ(ZOR_S_OK, Falc(1)->GetE1SiBits(&nSi1, &nSi2));
            EXPECT_EQ(si, std::make_pair(nSi1, nSi2));
        }
    }
}

// --- T1 robbed bits ----------------------------------------------------------------------------------

// A change reports the whole block: ESF as D, C, B, A, F12 as B, A. The sample record's clear
// channels (1, 9, 10, 24) carry no robbed bits: a change only there is none.
TEST_F(VdFalcT1Signalling, RobbedBitBlocksPerFrameFormat)
{
    const struct
    {
        int32_t eFrameFormat;
        FalcDeviceEvents expected;
    } aCases[] = {
        {0, {{SIGNALLING, B_PLANE | 0x400000}, {SIGNALLING, A_PLANE | 0x000002}}},
        {2,
         {{SIGNALLING, D_PLANE | 0x000000},
          {SIGNALLING, C_PLANE | 0x000004},
          {SIGNALLING, B_PLANE | 0x400000},
          {SIGNALLING, A_PLANE | 0x000002}}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.eFrameFormat);
        SetUpT1InFormat(c.eFrameFormat);
        VdLogicalDevice* pNear = Host(0, ZOR_DEVICE_T1_ROB_BIT_ACCESS);
        VdLogicalDevice* pFar = Host(1, ZOR_DEVICE_T1_ROB_BIT_ACCESS);
        RunMultiframes(4);
        EXPECT_DEVICE_EVENTS(FalcDeviceEvents{}, EventsOf(pFar));

        const DWORD anBlock[] = {0x000002, 0x400000, 0x000004, 0x000000}; // A: 2, B: 23, C: 3
        ASSERT_EQ(ZOR_S_OK, Falc(0)->SetBitRobData(anBlock));
        RunMultiframes(4);
        EXPECT_DEVICE_EVENTS(c.expected, EventsOf(pFar));

        const DWORD anClearOnly[] = {0x800103, 0x400000, 0x000004, 0x000000}; // A adds 1, 9 and 24
        ASSERT_EQ(ZOR_S_OK, Falc(0)->SetBitRobData(anClearOnly));
        RunMultiframes(4);
        EXPECT_DEVICE_EVENTS(FalcDeviceEvents{}, EventsOf(pFar));
        DWORD anRead[4] = {};
        ASSERT_EQ(ZOR_S_OK, Falc(1)->GetBitRobData(anRead));
        EXPECT_EQ(A_PLANE | 0x800103u, anRead[0]);
        EXPECT_EQ(B_PLANE | 0x400000u, anRead[1]);
        EXPECT_EQ(c.eFrameFormat == 2 ? C_PLANE | 0x000004u : 0u, anRead[2]);

        DWORD nNibble = 0;
        EXPECT_EQ(VD_RC_FALC_ROB_SET_CHANNEL_BIT_MASK, Falc(1)->SetChannelizedBitRobData(0, 1));
        EXPECT_EQ(VD_RC_FALC_ROB_GET_CHANNEL_BIT_MASK, Falc(1)->GetChannelizedBitRobData(3, &nNibble));
        CloseHosted(pNear);
        CloseHosted(pFar);
        EXPECT_EQ(0, ChipRegister(0, XSP) & FA_XSP_CASEN) << "the close disables the access";
    }
}

TEST_F(VdFalcT1Signalling, ChannelizedRobbedBitsCrossPerChannel)
{
    SetUpT1();
    Falc(0)->SetChannelizedAccess(1);
    Falc(1)->SetChannelizedAccess(1);
    Host(0, ZOR_DEVICE_T1_ROB_BIT_ACCESS);
    VdLogicalDevice* pFar = Host(1, ZOR_DEVICE_T1_ROB_BIT_ACCESS);
    RunMultiframes(4);
    EXPECT_DEVICE_EVENTS(FalcDeviceEvents{}, EventsOf(pFar));

    ASSERT_EQ(ZOR_S_OK, Falc(0)->SetChannelizedBitRobData(3, 0xA));
    ASSERT_EQ(ZOR_S_OK, Falc(0)->SetChannelizedBitRobData(4, 0x15)); // 5: channel 3 keeps its nibble
    ASSERT_EQ(ZOR_S_OK, Falc(0)->SetChannelizedBitRobData(9, 0x5));  // a clear channel
    RunMultiframes(4);
    EXPECT_DEVICE_EVENTS((FalcDeviceEvents{{SIGNALLING, (3 << 8) | 0xA}, {SIGNALLING, (4 << 8) | 0x5}}),
                         EventsOf(pFar));
    EXPECT_EQ(0xA5, ChipRegister(1, XS1 + 1)) << "RS2: channels 3 and 4";
    DWORD nNibble = 0;
    ASSERT_EQ(ZOR_S_OK, Falc(1)->GetChannelizedBitRobData(9, &nNibble));
    EXPECT_EQ(5u, nNibble) << "the raw byte reads back, the change was not reported";

    const DWORD anBlock[4] = {};
    DWORD anRead[4] = {};
    EXPECT_EQ(VD_RC_FALC_ROB_SET_CHANNEL_INVALID, Falc(0)->SetChannelizedBitRobData(25, 1));
    EXPECT_EQ(VD_RC_FALC_ROB_GET_CHANNEL_INVALID, Falc(0)->GetChannelizedBitRobData(0, &nNibble));
    EXPECT_EQ(VD_RC_FALC_ROB_SET_CHANNELIZED, Falc(0)->SetBitRobData(anBlock));
    EXPECT_EQ(VD_RC_FALC_ROB_GET_CHANNELIZED, Falc(0)->GetBitRobData(anRead));
}

// TR08 reads RS1-RS12 as 2-bit fields, four channels to a register (RS1-RS6, then RS7-RS12):
// the last four a- and b-bits of each channel make its state. The near chip's XS bytes are written raw, as
// the line carries them.
TEST_F(VdFalcT1Signalling, Tr08StatesFromTheRawSignallingBytes)
{
    T1ConfigRecord record = FalcModelTest::SampleT1();
    record.eFrameFormat = FA_T1_FRAME_F72;
    record.nClearChannelMask = 0x000008; // channel 4
    SetUpT1(record);
    const DWORD nOn = 1;
    ASSERT_EQ(ZOR_S_OK, Falc(1)->SetAttributeValue(ZOR_ATTR_T1E1_TR08, &nOn, sizeof(nOn)));
    Falc(0)->SetChannelizedAccess(1);
    Falc(1)->SetChannelizedAccess(1);
    Host(0, ZOR_DEVICE_T1_ROB_BIT_ACCESS);
    VdLogicalDevice* pFar = Host(1, ZOR_DEVICE_T1_ROB_BIT_ACCESS);
    RunMultiframes(3);
    const FalcDeviceEvents zeros = EventsOf(pFar);
    ASSERT_EQ(23u, zeros.size()) << "state 0 for every channel but the clear one";
    EXPECT_EQ(FalcDeviceEvent(ZOR_T1E1_EVENT_TR08_STATE_CHANGE, (1 << 8) | 0), zeros.front());

    const struct
    {
        BYTE nRs1; // channels 1-4, channel 1 in bits 7-6
        BYTE nRs7;
        FalcDeviceEvents expected; // after two multiframes of the bytes, four fields of each channel
    } aSteps[] = {
        {0xFF, 0xFF, {{48, (1 << 8) | 4}, {48, (2 << 8) | 4}, {48, (3 << 8) | 4}}}, // a 1111, b 1111
        {0x80, 0x80, {{48, (1 << 8) | 3}, {48, (2 << 8) | 0}, {48, (3 << 8) | 0}}}, // ch 1: a 1111, b 0000
        {0x50, 0x50, {{48, (1 << 8) | 1}, {48, (2 << 8) | 1}}},                     // a 0000, b 1111
        {0x40, 0x00, {{48, (1 << 8) | 2}, {48, (2 << 8) | 0}}},                     // ch 1: b 1010
    };
    for (const auto& step : aSteps)
    {
        SCOPED_TRACE(static_cast<int>(step.nRs1));
        Chip(0).WriteRegister(XS1, step.nRs1);
        Chip(0).WriteRegister(XS1 + 6, step.nRs7);
        RunMultiframes(2);
        EXPECT_DEVICE_EVENTS(step.expected, EventsOf(pFar));
    }
    EXPECT_EQ(FA_FMR5_TR08, ChipRegister(1, XSP) & FA_FMR5_TR08);
    EXPECT_LT(0u, Falc(1)->GetSignallingIrqCount());
}

// --- T1 DL bits -----------------------------------------------------------------------------------------

// The near framer writes the frame format's DL registers at each multiframe that takes them and
// says so (event 45); the far framer reports what it received every multiframe (event 44).
TEST_F(VdFalcT1Signalling, DlBitsPerFrameFormat)
{
    const struct
    {
        int32_t eFrameFormat;
        LONG nReceived;
    } aCases[] = {{0, 0x56}, {2, 0x3456}, {3, 0x123456}, {1, 0}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.eFrameFormat);
        SetUpT1InFormat(c.eFrameFormat);
        VdLogicalDevice* pNear = Host(0, ZOR_DEVICE_T1_DL_BIT_ACCESS);
        VdLogicalDevice* pFar = Host(1, ZOR_DEVICE_T1_DL_BIT_ACCESS);
        ASSERT_EQ(ZOR_S_OK, Falc(0)->SetT1DlBits(0x123456));
        RunMultiframes(4);
        FalcDeviceEvents sent = EventsOf(pNear);
        sent.erase(std::remove_if(sent.begin(), sent.end(),
                                  [](const FalcDeviceEvent& event)
                                  { return event.first == ZOR_T1E1_EVENT_DL_BITS_RECEIVED; }),
                   sent.end()); // the far end's DL bits, 0
        EXPECT_DEVICE_EVENTS((FalcDeviceEvents{{ZOR_T1E1_EVENT_DL_BITS_SENT, 0x123456}}), sent);
        const FalcDeviceEvents received = EventsOf(pFar);
        ASSERT_GE(received.size(), 2u) << FormatDeviceEvents(received);
        EXPECT_EQ(FalcDeviceEvent(ZOR_T1E1_EVENT_DL_BITS_RECEIVED, c.nReceived), received.back());
        EXPECT_EQ(received.back(), received[received.size() - 2]) << "repeated every multiframe";
        CloseHosted(pNear);
        CloseHosted(pFar);
        EXPECT_EQ(VD_RC_FALC_DL_SET_NOT_ENABLED, Falc(0)->SetT1DlBits(1));
    }
}

// --- Line modes and refusals ---------------------------------------------------------------------------

struct Refusal
{
    const char* pszName;
    std::function<ZorRc(VdFalc*)> call;
    ZorRc rc;
};

TEST_F(VdFalcE1Signalling, TheT1KindsAndTheKindsNotEnabledAreRefusedInE1)
{
    SetUpE1();
    DWORD anBlock[4] = {};
    DWORD nValue = 0;
    const Refusal aRefusals[] = {
        {"robbed enable", [](VdFalc* p) { return p->BitRobAccessEnable(); }, VD_RC_FALC_ROB_ENABLE_NOT_T1},
        {"robbed disable", [](VdFalc* p) { return p->BitRobAccessDisable(); }, VD_RC_FALC_ROB_DISABLE_NOT_T1},
        {"DL enable", [](VdFalc* p) { return p->EnableT1DlBitAccess(); }, VD_RC_FALC_DL_ENABLE_NOT_T1},
        {"DL disable", [](VdFalc* p) { return p->DisableT1DlBitAccess(); }, VD_RC_FALC_DL_DISABLE_NOT_T1},
        {"DL set", [](VdFalc* p) { return p->SetT1DlBits(1); }, VD_RC_FALC_DL_SET_NOT_ENABLED},
        {"ABCD set", [&](VdFalc* p) { return p->SetABCDBitData(anBlock); }, VD_RC_FALC_ABCD_SET_NOT_ENABLED},
        {"ABCD get", [&](VdFalc* p) { return p->GetABCDBitData(anBlock); }, VD_RC_FALC_ABCD_GET_NOT_ENABLED},
        {"Sa set", [](VdFalc* p) { return p->SetE1SaBit(0, 1); }, VD_RC_FALC_SA_SET_NOT_ENABLED},
        {"Sa get", [&](VdFalc* p) { return p->GetE1SaBit(0, &nValue); }, VD_RC_FALC_SA_GET_NOT_ENABLED},
        {"robbed set", [&](VdFalc* p) { return p->SetBitRobData(anBlock); }, VD_RC_FALC_ROB_SET_NOT_ENABLED},
    };
    for (const Refusal& refusal : aRefusals)
    {
        m_bus.ClearLog();
        EXPECT_EQ(refusal.rc, refusal.call(Falc(0))) << refusal.pszName;
        EXPECT_FALC_LOG(FalcLog{}, m_bus.Log()) << refusal.pszName;
    }
}

TEST_F(VdFalcT1Signalling, TheE1KindsAreRefusedInT1AndRobbedBitsInF4)
{
    SetUpT1InFormat(1); // F4
    DWORD nSi1 = 0;
    DWORD nSi2 = 0;
    const Refusal aRefusals[] = {
        {"ABCD enable", [](VdFalc* p) { return p->ABCDBitAccessEnable(); }, VD_RC_FALC_ABCD_ENABLE_NOT_E1},
        {"ABCD disable", [](VdFalc* p) { return p->ABCDBitAccessDisable(); }, VD_RC_FALC_ABCD_DISABLE_NOT_E1},
        {"Sa enable", [](VdFalc* p) { return p->EnableE1SBitAccess(); }, VD_RC_FALC_SA_ENABLE_NOT_E1},
        {"Sa disable", [](VdFalc* p) { return p->DisableE1SBitAccess(); }, VD_RC_FALC_SA_DISABLE_NOT_E1},
        {"Sa set", [](VdFalc* p) { return p->SetE1SaBit(0, 1); }, VD_RC_FALC_SA_SET_NOT_E1},
        {"Si set", [](VdFalc* p) { return p->SetE1SiBits(1, 1); }, VD_RC_FALC_SI_SET_NOT_E1},
        {"Si get", [&](VdFalc* p) { return p->GetE1SiBits(&nSi1, &nSi2); }, VD_RC_FALC_SI_GET_NOT_E1},
        {"robbed enable in F4", [](VdFalc* p) { return p->BitRobAccessEnable(); }, VD_RC_FALC_ROB_ENABLE_F4},
    };
    for (const Refusal& refusal : aRefusals)
    {
        m_bus.ClearLog();
        EXPECT_EQ(refusal.rc, refusal.call(Falc(0))) << refusal.pszName;
        EXPECT_FALC_LOG(FalcLog{}, m_bus.Log()) << refusal.pszName;
    }
    EXPECT_EQ(FA_E_NOT_SET_UP, ZorRcGetReason(VD_RC_FALC_ROB_ENABLE_F4));
    Falc(0)->SetChannelizedAccess(1);
    DWORD nNibble = 0;
    EXPECT_EQ(VD_RC_FALC_ROB_GET_CHANNEL_NOT_ENABLED, Falc(0)->GetChannelizedBitRobData(1, &nNibble));
}

// An access switched on while the framer is disabled, or before a set-up of its own line mode,
// keeps its interrupts open; a set-up of the other mode switches it off.
TEST_F(VdFalcE1Signalling, AccessOutlivesTheDisableAndTheSetUpOfItsMode)
{
    SetUpE1();
    ASSERT_EQ(ZOR_S_OK, Falc(1)->Disable());
    VdLogicalDevice* pFar = Host(1, ZOR_DEVICE_E1_ABCD_BIT_ACCESS);
    Host(0, ZOR_DEVICE_E1_ABCD_BIT_ACCESS);
    ASSERT_EQ(ZOR_S_OK, Falc(1)->Enable());
    EXPECT_EQ(0, ChipRegister(1, IMR0) & FA_ISR0_CASC_RSC);
    EXPECT_EQ(0, ChipRegister(1, IMR1) & FA_ISR1_XMB);

    // Its own line mode set up again: the access stays on.
    ASSERT_EQ(ZOR_S_OK, Falc(1)->SetLiMode(FA_LI_MODE_E1));
    EXPECT_EQ(0, ChipRegister(1, IMR0) & FA_ISR0_CASC_RSC);
    EXPECT_EQ(FA_XSP_CASEN, ChipRegister(1, XSP) & FA_XSP_CASEN);
    const DWORD anSent[] = {0x1, 0x3FFFFFFF, 0x0, 0x3FFFFFFF};
    ASSERT_EQ(ZOR_S_OK, Falc(0)->SetABCDBitData(anSent));
    RunMultiframes(6);
    EXPECT_DEVICE_EVENTS((FalcDeviceEvents{{SIGNALLING, 0x1}}), EventsOf(pFar));

    // T1 set up: the E1 access is off and writes nothing into the robbed-bit registers.
    ASSERT_EQ(ZOR_S_OK, Falc(0)->SetABCDBitData(anSent));
    Falc(0)->StoreT1Config(FalcModelTest::SampleT1());
    ASSERT_EQ(ZOR_S_OK, Falc(0)->SetLiMode(FA_LI_MODE_T1));
    DWORD anRead[4] = {};
    EXPECT_EQ(VD_RC_FALC_ABCD_GET_NOT_ENABLED, Falc(0)->GetABCDBitData(anRead));
    const BYTE nXs2 = ChipRegister(0, XS1 + 1);
    m_line.Advance(4 * 24);
    EXPECT_EQ(ZOR_S_OK, Falc(0)->OnServeIrqs());
    EXPECT_EQ(nXs2, ChipRegister(0, XS1 + 1));
    EXPECT_EQ(0, ChipRegister(0, XSP) & FA_XSP_CASEN);
}
} // namespace

// The framer in the connection model: pipes on its two highways (line 0: highways 0 and 16),
// the idle code in the time slots that no pipe feeds, the six logical devices it hosts, and the
// HDLC time-slot signalling between a pipe and its HDLC receiver or sender.
#include <gtest/gtest.h>

#include <ZorDeviceTypes.h>
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdFalcE1ABCDBitAccess.h"
#include "Sys/DeviceCore/VdFalcE1SBitAccess.h"
#include "Sys/DeviceCore/VdFalcHdlcReceiver.h"
#include "Sys/DeviceCore/VdFalcHdlcSender.h"
#include "Sys/DeviceCore/VdFalcRc.h"
#include "Sys/DeviceCore/VdFalcT1DlBitAccess.h"
#include "Sys/DeviceCore/VdFalcT1RobBitAccess.h"
#include "tests/Sys/DeviceCore/VdFalcTestFixture.h"

namespace
{
constexpr LONG LINE_HIGHWAY = 0;
constexpr LONG SIGNALLING_HIGHWAY = 16;

// Adds two pipes and a list of open logical devices to the single-framer fixture. A test picks the
// line mode with SetUpLine, connects pipes by time-slot mask, and then compares the chip model's
// registers or the recorded bus accesses with what the mask implies.
class VdFalcPipes : public FalcModelTest
{
protected:
    void SetUp() override
    {
        // Must come first, since the highways are set up on the framer that the base fixture
        // provides.
        FalcModelTest::SetUp();
        const LONG anHighways[] = {LINE_HIGHWAY, SIGNALLING_HIGHWAY};
        // All 32 bits are set for both highways, so a refused mask in these tests is never due to
        // a time slot withheld here.
        const DWORD anUsable[] = {0xFFFFFFFFu, 0xFFFFFFFFu};
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetupHighwaysFromBitMasks(2, anHighways, anUsable));
        // The tests enable and disable the pipes themselves.
        const DWORD nOff = 0;
        for (VdPipe& pipe : m_pipes)
        {
            pipe.SetCapacity(VD_KBPS_PER_TIMESLOT);
            ASSERT_EQ(ZOR_S_OK, pipe.SetAttributeValue(ZOR_ATTR_PIPE_AUTO_ENABLE, &nOff, sizeof(nOff)));
        }
    }
    void TearDown() override
    {
        // The devices are children of the framer, so they are closed while it still exists, before
        // the base class tears it down. The list must hold only devices that still need a close.
        for (VdDevice* pDevice : m_apDevices)
        {
            (void)pDevice->Close();
        }
        FalcModelTest::TearDown();
    }

    void SetUpLine(LONG nLiMode)
    {
        FillXpmTables();
        // Both records are stored whatever the mode, so that one helper serves the E1 and the T1
        // tests; nLiMode alone makes the choice.
        m_pFalc->StoreE1Config(SampleE1());
        m_pFalc->StoreT1Config(SampleT1());
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(nLiMode));
        m_bus.ClearLog();
    }
    // A mask with the whole time slots given.
    static std::vector<BYTE> Slots(std::initializer_list<DWORD> anSlots, BYTE nByte = VD_TIMESLOT_TAKEN)
    {
        // One byte per time slot, the index being the slot number and the byte its bits:
        // Slots({3}, 0x0F) gives 32 bytes with only mask[3] = 0x0F, a sub-channel. Slots must be
        // below 32, as the index is not checked; a test of time slot 32 builds its own longer
        // mask.
        std::vector<BYTE> mask(32, 0);
        for (DWORD nSlot : anSlots)
        {
            mask[nSlot] = nByte;
        }
        return mask;
    }
    ZorRc Connect(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const std::vector<BYTE>& mask)
    {
        return m_pFalc->ConnectPipe(pPipe, nEnd, nHighway, mask.data(), static_cast<DWORD>(mask.size()));
    }
    VdDevice* Create(LONG nType)
    {
        VdDevice* pDevice = nullptr;
        EXPECT_EQ(ZOR_S_OK, m_pFalc->CreateLogicalDevice(0, nType, &pDevice)) << nType;
        // On a failed creation the expectation above has already recorded the failure and null is
        // returned, so a caller that goes on to use the device must expect that.
        if (pDevice != nullptr)
        {
            EXPECT_EQ(ZOR_S_OK, pDevice->Open(FALC_TEST_OWNER, -1));
            m_apDevices.push_back(pDevice);
        }
        return pDevice;
    }
    void Close(VdDevice* pDevice)
    {
        // Taken off the list before the close, so that TearDown does not close it a second time.
        // The entries behind it move down by one, so indexes into the list change.
        m_apDevices.erase(std::remove(m_apDevices.begin(), m_apDevices.end(), pDevice), m_apDevices.end());
        EXPECT_EQ(ZOR_S_OK, pDevice->Close());
    }
    std::vector<BYTE> Registers(const char* pszFirst)
    {
        std::vector<BYTE> values;
        // Relies on the four registers of a group, such as ICB1 to ICB4, having consecutive
        // offsets. The values come straight from the chip model, not from the framer's own copy.
        const DWORD nOffset = OffsetOf(pszFirst);
        for (DWORD i = 0; i < 4; ++i)
        {
            values.push_back(Chip()->ReadRegister(nOffset + i));
        }
        return values;
    }

    VdPipe m_pipes[2];
    // Devices that TearDown still has to close; Create adds to it and Close removes from it.
    std::vector<VdDevice*> m_apDevices;
};

// --- Pipes and idle channels ------------------------------------------------------------------------

TEST_F(VdFalcPipes, MasksTheFramerCannotCarryAreRefusedBeforeAnythingIsRegistered)
{
    // 33 bytes with only the last one set: the length itself is acceptable, and index 32 is the
    // first beyond time slots 0 to 31.
    std::vector<BYTE> beyond(33, 0);
    beyond[32] = VD_TIMESLOT_TAKEN;
    // Serves both length cases. For length 0 the pointer is still a valid one, so it is the length
    // that is refused and not a null mask.
    const std::vector<BYTE> empty(513, 0);
    const std::vector<BYTE> subChannel = Slots({3}, 0x0F);
    const struct
    {
        const char* pszName;
        LONG nHighway;
        const BYTE* pMask;
        DWORD cbMask;
        ZorRc rc;
    } aCases[] = {
        {"length 0", LINE_HIGHWAY, empty.data(), 0, VD_RC_FALC_PIPE_MASK_LENGTH},
        {"length 513", LINE_HIGHWAY, empty.data(), 513, VD_RC_FALC_PIPE_MASK_LENGTH},
        {"sub-channel on the signalling highway", SIGNALLING_HIGHWAY, subChannel.data(), 32,
         VD_RC_FALC_PIPE_SUBCHANNEL},
        {"time slot 32", LINE_HIGHWAY, beyond.data(), 33, VD_RC_FALC_PIPE_TIMESLOT},
        {"time slot 32 on the signalling highway", 5, beyond.data(), 33, VD_RC_FALC_PIPE_TIMESLOT},
    };
    for (const auto& c : aCases)
    {
        EXPECT_EQ(c.rc, m_pFalc->ConnectPipe(&m_pipes[0], VD_PIPE_END_TO, c.nHighway, c.pMask, c.cbMask))
            << c.pszName;
        // Checked after each case, because the same pipe is offered every time: a connection left
        // behind by one refusal would disturb the next.
        EXPECT_EQ(0u, m_pFalc->GetPipeConnectionCount()) << c.pszName;
    }
    // The specific codes carry a general reason, and the two kinds of bad mask differ in it: a
    // slot out of range is an invalid channel, a bad length is not supported.
    EXPECT_EQ(FA_E_INVALID_CHANNEL, ZorRcGetReason(VD_RC_FALC_PIPE_TIMESLOT));
    EXPECT_EQ(ZOR_E_NOT_SUPPORTED, ZorRcGetReason(VD_RC_FALC_PIPE_MASK_LENGTH));
    // A sub-channel is what the line's highway carries.
    EXPECT_EQ(ZOR_S_OK, Connect(&m_pipes[0], VD_PIPE_END_TO, -1, Slots({3}, 0x0F)));
    // The connect passed -1, so this shows that the framer resolved the highway itself and
    // recorded the result in the pipe's end.
    EXPECT_EQ(LINE_HIGHWAY, m_pipes[0].GetEndHighway(VD_PIPE_END_TO));
}

// E1: bit k of the idle mask is time slot k; only a to end on the line's highway takes a time
// slot from the idle code.
TEST_F(VdFalcPipes, E1PipeEndsOnTheLineHighwayTakeTheirTimeSlotsFromTheIdleCode)
{
    SetUpLine(FA_LI_MODE_E1);
    ASSERT_EQ(ZOR_S_OK, Connect(&m_pipes[0], VD_PIPE_END_TO, LINE_HIGHWAY, Slots({0, 1, 9, 31})));
    ASSERT_EQ(ZOR_S_OK, Connect(&m_pipes[1], VD_PIPE_END_FROM, LINE_HIGHWAY, Slots({2})));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->EnablePipe(&m_pipes[1], VD_PIPE_END_FROM));
    // Time slot 2 would be bit 0x20 of ICB1. It stays set because the enabled pipe has its from
    // end here, and the other pipe is connected but not yet enabled.
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}), Registers("ICB1"));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->EnablePipe(&m_pipes[0], VD_PIPE_END_TO));
    // Bits count from the top of each register: slots 0 and 1 clear 0x80 and 0x40 of ICB1 (FF to
    // 3F), slot 9 clears 0x40 of ICB2 (BF), and slot 31 clears 0x01 of ICB4 (FE).
    EXPECT_EQ((std::vector<BYTE>{0x3F, 0xBF, 0xFF, 0xFE}), Registers("ICB1"));
    EXPECT_EQ(0x3F, m_pFalc->GetIdleMask()[0]);

    // With CAS on every time slot is in use, whatever the mask holds.
    VdDevice* pAbcd = Create(ZOR_DEVICE_E1_ABCD_BIT_ACCESS);
    ASSERT_EQ(ZOR_S_OK, pAbcd->Enable());
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x00, 0x00, 0x00}), Registers("ICB1"));
    ASSERT_EQ(ZOR_S_OK, pAbcd->Disable());
    // The pipes' mask outlives the CAS override: disabling the device brings back the same four
    // values without any pipe being enabled again.
    EXPECT_EQ((std::vector<BYTE>{0x3F, 0xBF, 0xFF, 0xFE}), Registers("ICB1"));

    EXPECT_EQ(ZOR_S_OK, m_pFalc->DisablePipe(&m_pipes[0], VD_PIPE_END_TO));
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}), Registers("ICB1"));
}

// T1: time slots 1-24, bit k standing for time slot k + 1; map byte 0 is no time slot. ICB4 is
// not T1's.
TEST_F(VdFalcPipes, T1IdleChannelsCountFromTimeSlotOne)
{
    SetUpLine(FA_LI_MODE_T1);
    ASSERT_EQ(ZOR_S_OK, Connect(&m_pipes[0], VD_PIPE_END_TO, LINE_HIGHWAY, Slots({0, 1, 24, 25})));
    // Drops whatever the connect put in the log, so that the expectation below covers the enable
    // alone.
    m_bus.ClearLog();
    EXPECT_EQ(ZOR_S_OK, m_pFalc->EnablePipe(&m_pipes[0], VD_PIPE_END_TO));
    // Slot 1 is bit 0 and clears 0x80 of ICB1; slot 24 is bit 23 and clears 0x01 of ICB3. Slots 0
    // and 25 lie outside 1 to 24 and change nothing.
    EXPECT_EQ((std::vector<BYTE>{0x7F, 0xFF, 0xFE, 0x00}), Registers("ICB1"));
    // Each idle register is read first and written only if its value changes, which is why ICB2
    // has a read and no write. ICB4 is not touched at all.
    EXPECT_FALC_LOG(
        (FalcLog{"R XSP.FMR5=00", "R ICB1=FF", "W ICB1=7F", "R ICB2=FF", "R ICB3=FF", "W ICB3=FE"}), Log());
}

// The signalling highway: the HDLC sender's from end uses the line's time slots.
TEST_F(VdFalcPipes, AFromEndOnTheSignallingHighwayIsInUse)
{
    SetUpLine(FA_LI_MODE_E1);
    ASSERT_EQ(ZOR_S_OK, Connect(&m_pipes[0], VD_PIPE_END_FROM, SIGNALLING_HIGHWAY, Slots({16})));
    ASSERT_EQ(ZOR_S_OK, Connect(&m_pipes[1], VD_PIPE_END_TO, SIGNALLING_HIGHWAY, Slots({17})));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->EnablePipe(&m_pipes[1], VD_PIPE_END_TO));
    // The to end on slot 17 would have cleared 0x40 of ICB3. On this highway the rule is the
    // reverse of the line highway's: from ends count, to ends do not.
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}), Registers("ICB1"));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->EnablePipe(&m_pipes[0], VD_PIPE_END_FROM));
    // Slot 16 is the first bit of the third register, so ICB3 goes from FF to 7F.
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0xFF, 0x7F, 0xFF}), Registers("ICB1"));
}

// --- Hosted logical devices ---------------------------------------------------------------------------

TEST_F(VdFalcPipes, EachHostedTypeOnceUntilItsDeviceCloses)
{
    // The order matters: the devices are listed in the order of this table, and the Sa-bit device
    // is later picked out by its index, 3.
    const struct
    {
        LONG nType;
        const VdClassInfo* pClassInfo;
    } aTypes[] = {
        {ZOR_DEVICE_HDLC_SENDER, &VdFalcHdlcSender::s_ClassInfo},
        {ZOR_DEVICE_HDLC_RECEIVER, &VdFalcHdlcReceiver::s_ClassInfo},
        {ZOR_DEVICE_T1_ROB_BIT_ACCESS, &VdFalcT1RobBitAccess::s_ClassInfo},
        {ZOR_DEVICE_E1_S_BIT_ACCESS, &VdFalcE1SBitAccess::s_ClassInfo},
        {ZOR_DEVICE_E1_ABCD_BIT_ACCESS, &VdFalcE1ABCDBitAccess::s_ClassInfo},
        {ZOR_DEVICE_T1_DL_BIT_ACCESS, &VdFalcT1DlBitAccess::s_ClassInfo},
    };
    for (const auto& type : aTypes)
    {
        SCOPED_TRACE(type.nType);
        VdDevice* pDevice = Create(type.nType);
        ASSERT_NE(nullptr, pDevice);
        EXPECT_TRUE(pDevice->IsKindOf(type.pClassInfo));
        EXPECT_EQ(type.nType, pDevice->GetApiDeviceType());
        EXPECT_EQ(m_pFalc, pDevice->GetParent());
        EXPECT_EQ(0, pDevice->GetInstance());
        EXPECT_NE(VD_NO_HANDLE, pDevice->GetHandle());
        // Starts as a non-null dummy, so that the null found afterwards proves that a refused
        // creation clears the caller's pointer.
        VdDevice* pSecond = reinterpret_cast<VdDevice*>(1);
        EXPECT_EQ(VD_RC_FALC_CREATE_EXISTS, m_pFalc->CreateLogicalDevice(0, type.nType, &pSecond));
        EXPECT_EQ(nullptr, pSecond);
    }
    VdDevice* pDevice = reinterpret_cast<VdDevice*>(1);
    EXPECT_EQ(VD_RC_FALC_CREATE_TYPE, m_pFalc->CreateLogicalDevice(0, -26, &pDevice));
    EXPECT_EQ(nullptr, pDevice);
    EXPECT_EQ(VD_RC_FALC_CREATE_TYPE, m_pFalc->CreateLogicalDevice(0, ZOR_DEVICE_DSP, &pDevice));

    // The Sa-bit device closed, its type can be created again; the others still exist.
    Close(m_apDevices[3]);
    EXPECT_NE(nullptr, Create(ZOR_DEVICE_E1_S_BIT_ACCESS));
    EXPECT_EQ(VD_RC_FALC_CREATE_EXISTS, m_pFalc->CreateLogicalDevice(0, ZOR_DEVICE_HDLC_SENDER, &pDevice));
    // A close of a device that is not the slot's changes nothing.
    m_pFalc->OnLogicalDeviceClosing(nullptr);
    // The Sa-bit device created again just above still holds its place after the closing call with
    // null.
    EXPECT_EQ(VD_RC_FALC_CREATE_EXISTS,
              m_pFalc->CreateLogicalDevice(0, ZOR_DEVICE_E1_S_BIT_ACCESS, &pDevice));
}

// The framer's close closes its hosted devices; opened again it hosts anew.
TEST_F(VdFalcPipes, AFramerOpenedAgainHostsAnew)
{
    VdDevice* pDevice = nullptr;
    ASSERT_EQ(ZOR_S_OK, m_pFalc->CreateLogicalDevice(0, ZOR_DEVICE_T1_DL_BIT_ACCESS, &pDevice));
    // Opened directly and kept off the list, because the framer's close in the next step closes
    // it.
    ASSERT_EQ(ZOR_S_OK, pDevice->Open(FALC_TEST_OWNER, -1));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Close());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Open(FALC_TEST_OWNER, -1));
    // Success here shows that the close freed the type's place; otherwise the answer would be
    // VD_RC_FALC_CREATE_EXISTS.
    EXPECT_EQ(ZOR_S_OK, m_pFalc->CreateLogicalDevice(0, ZOR_DEVICE_T1_DL_BIT_ACCESS, &pDevice));
    m_apDevices.push_back(pDevice);
    EXPECT_EQ(ZOR_S_OK, pDevice->Open(FALC_TEST_OWNER, -1));
}

// --- HDLC time-slot signalling -------------------------------------------------------------------------

TEST_F(VdFalcPipes, TheHdlcReceiverTakesThePipesTimeSlotsUntilThatPipeDisconnects)
{
    SetUpLine(FA_LI_MODE_E1);
    VdFalcHdlcReceiver* pReceiver = static_cast<VdFalcHdlcReceiver*>(Create(ZOR_DEVICE_HDLC_RECEIVER));
    VdDevice* pSender = Create(ZOR_DEVICE_HDLC_SENDER);
    ASSERT_EQ(ZOR_S_OK, Connect(&m_pipes[0], VD_PIPE_END_TO, SIGNALLING_HIGHWAY, Slots({3, 5, 16})));
    ASSERT_EQ(ZOR_S_OK, Connect(&m_pipes[1], VD_PIPE_END_TO, SIGNALLING_HIGHWAY, Slots({7})));

    // The order of the arguments gives the direction: a pipe in first place feeds a receiver, and
    // a sender in first place feeds a pipe. A sender behind a pipe is therefore refused, as is a
    // pair without a pipe.
    EXPECT_EQ(VD_RC_FALC_CONNECT_NOT_RECEIVER, m_pFalc->ConnectLogicalDevice(&m_pipes[0], 0, pSender, 0));
    EXPECT_EQ(VD_RC_FALC_CONNECT_NOT_PAIR, m_pFalc->ConnectLogicalDevice(pSender, 0, pReceiver, 0));
    m_bus.ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pFalc->ConnectLogicalDevice(&m_pipes[0], 0, pReceiver, 0));
    // All four registers are cleared before the pipe's slots are set one at a time: slot 3 is 0x10
    // and slot 5 is 0x04 of RTR1, slot 16 is 0x80 of RTR3. Slots of an earlier connection thus
    // cannot remain.
    EXPECT_FALC_LOG((FalcLog{"W RTR1=00", "W RTR2=00", "W RTR3=00", "W RTR4=00", "M RTR1 10:10",
                             "M RTR1 04:04", "M RTR3 80:80"}),
                    Log());
    EXPECT_EQ(&m_pipes[0], pReceiver->m_pSignallingPipe);
    EXPECT_EQ(1u, pReceiver->m_bSignallingConnected);
    // Set by hand so that the check after the pipe's disconnect can show the bit being cleared;
    // without this it would prove nothing.
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetBitReg8(FA_CCR1, FA_CCR1_EITS)); // as the receiver's set-up does

    // Another pipe's disconnect is refused and leaves the time slots.
    m_bus.ClearLog();
    EXPECT_EQ(VD_RC_FALC_DISCONNECT_RECEIVER_PIPE,
              m_pFalc->DisconnectLogicalDevice(&m_pipes[1], 0, pReceiver, 0));
    EXPECT_EQ(ZOR_E_NOT_FOUND, ZorRcGetReason(VD_RC_FALC_DISCONNECT_RECEIVER_PIPE));
    EXPECT_FALC_LOG(FalcLog{}, Log());
    // RTR1 holds 0x10 and 0x04 together, 0x14, exactly as the connect left it.
    EXPECT_EQ((std::vector<BYTE>{0x14, 0x00, 0x80, 0x00}), Registers("RTR1"));
    EXPECT_EQ(VD_RC_FALC_DISCONNECT_NOT_SENDER, m_pFalc->DisconnectLogicalDevice(pSender, 0, &m_pipes[0], 0));

    // The pipe's own disconnect ends the signalling first.
    ASSERT_EQ(ZOR_S_OK, m_pFalc->DisconnectPipe(&m_pipes[0], VD_PIPE_END_TO));
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x00, 0x00, 0x00}), Registers("RTR1"));
    EXPECT_EQ(0, ChipRegister("CCR1") & FA_CCR1_EITS);
    EXPECT_EQ(nullptr, pReceiver->m_pSignallingPipe);
    EXPECT_EQ(0u, pReceiver->m_bSignallingConnected);
    // With the signalling already ended, the same receiver and pipe now get this code, not the one
    // given above for a connected receiver and the wrong pipe.
    EXPECT_EQ(VD_RC_FALC_DISCONNECT_NOT_RECEIVER,
              m_pFalc->DisconnectLogicalDevice(&m_pipes[0], 0, pReceiver, 0));
}

// Mirrors the receiver's test in the other direction: the sender is the first argument, the pipe
// takes part with its from end, and the slots go to the TTR registers.
TEST_F(VdFalcPipes, TheHdlcSenderFeedsThePipesTimeSlotsAfterATransmitterReset)
{
    SetUpLine(FA_LI_MODE_E1);
    VdFalcHdlcSender* pSender = static_cast<VdFalcHdlcSender*>(Create(ZOR_DEVICE_HDLC_SENDER));
    VdDevice* pReceiver = Create(ZOR_DEVICE_HDLC_RECEIVER);
    ASSERT_EQ(ZOR_S_OK, Connect(&m_pipes[0], VD_PIPE_END_FROM, SIGNALLING_HIGHWAY, Slots({1, 31})));
    ASSERT_EQ(ZOR_S_OK, Connect(&m_pipes[1], VD_PIPE_END_FROM, SIGNALLING_HIGHWAY, Slots({2})));

    EXPECT_EQ(VD_RC_FALC_CONNECT_NOT_SENDER, m_pFalc->ConnectLogicalDevice(pReceiver, 0, &m_pipes[0], 0));
    m_bus.ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pFalc->ConnectLogicalDevice(pSender, 0, &m_pipes[0], 0));
    const FalcLog log = Log();
    // Guards the six-entry slice and the access to the last entry below, which need a log at least
    // that long.
    ASSERT_LE(6u, log.size());
    // Cleared first, then set: slot 1 is 0x40 of TTR1 and slot 31 is 0x01 of TTR4.
    EXPECT_EQ((FalcLog{"W TTR1=00", "W TTR2=00", "W TTR3=00", "W TTR4=00", "M TTR1 40:40", "M TTR4 01:01"}),
              FalcLog(log.begin(), log.begin() + 6));
    // The command is the last access of the connect, after the time slots are in place. Accesses
    // between the sixth and the last are left unchecked.
    EXPECT_EQ("W CMDR=01", log.back());
    EXPECT_EQ(&m_pipes[0], pSender->m_pSignallingPipe);

    EXPECT_EQ(VD_RC_FALC_DISCONNECT_SENDER_PIPE,
              m_pFalc->DisconnectLogicalDevice(pSender, 0, &m_pipes[1], 0));
    EXPECT_EQ((std::vector<BYTE>{0x40, 0x00, 0x00, 0x01}), Registers("TTR1"));
    // Another pipe's disconnection leaves the sender connected.
    ASSERT_EQ(ZOR_S_OK, m_pFalc->DisconnectPipe(&m_pipes[1], VD_PIPE_END_FROM));
    EXPECT_EQ(1u, pSender->m_bSignallingConnected);
    // Here the signalling is ended by itself while the pipe stays connected to the framer; the
    // receiver's test ends it through the pipe's disconnect.
    ASSERT_EQ(ZOR_S_OK, m_pFalc->DisconnectLogicalDevice(pSender, 0, &m_pipes[0], 0));
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x00, 0x00, 0x00}), Registers("TTR1"));
    EXPECT_EQ(0u, pSender->m_bSignallingConnected);
}
} // namespace

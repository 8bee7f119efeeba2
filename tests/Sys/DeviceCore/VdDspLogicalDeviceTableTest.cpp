// The processor's table of logical devices and its connect points: creation in the lowest free
// slot with the slot in the device's DSP handle, the types a processor does not create, the
// pipes' connect points with their time-slot maps, logical devices connected to the pipes, and
// a pipe's disconnection that takes its devices with it.
#include <ZorAttributes.h>
#include <ZorDspIoctl.h>
#include "Sys/Core/VdHwDeviceRc.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "tests/Sys/DeviceCore/DspProtocolFixture.h"

namespace
{
using namespace ZorCard::DspFirmwareProtocol;

// Exercises the processor's slot table and connect maps from outside, through return codes,
// handles, counts and byte maps. Devices that should succeed come from the fixture's Create, while
// expected refusals go through CreateType, which also shows whether the out pointer was cleared.
// Pipes come from MakePipe and take their connect points through Connect; a pipe needs its point
// before a logical device can join it. Time slots are compared as masks of 32 bytes, one byte for
// each slot. TearDown closes the processor before the pipes its devices may still use.
constexpr DWORD MASK_CB = 32;
// A code for the test device to fail with, so that the test can see it come back through the
// creation unchanged.
constexpr ZorRc INIT_FAILURE = ZorMakeRc(0, 9, ZOR_E_FAIL);

// Builds a full-length mask with 0xFF in the byte of each named slot and 0 elsewhere: {0, 1, 3}
// gives FF FF 00 FF and 28 zero bytes. Slots must be below MASK_CB, as the index is not checked.
std::vector<BYTE> SlotMask(std::initializer_list<DWORD> slots)
{
    std::vector<BYTE> mask(MASK_CB, 0);
    for (DWORD nSlot : slots)
    {
        mask[nSlot] = 0xFF;
    }
    return mask;
}

class DspLogicalDeviceTableTest : public DspProtocolFixture
{
protected:
    // The order matters: the hosted devices go while the pipes they may be connected to still
    // exist, then the pipes, then the fixture's own objects. The processor may be null or already
    // closed when a test ended early.
    void TearDown() override
    {
        if (m_pDsp != nullptr && m_pDsp->IsOpen())
        {
            (void)m_pDsp->Close(); // closes the hosted devices first; the pipes stay
        }
        for (VdPipe* pPipe : m_apPipes)
        {
            (void)pPipe->Close();
        }
        DspProtocolFixture::TearDown();
    }

    // Returns an open pipe registered under the root, without a connect point until Connect is
    // called. The capacity is in kbit/s, 64 for each whole time slot. The checks are EXPECTs, so a
    // failure is recorded but the test goes on.
    VdPipe* MakePipe(LONG nCapacity)
    {
        VdPipe* pPipe = static_cast<VdPipe*>(VdPipe::Create(&m_root, 0));
        EXPECT_EQ(0u, pPipe->Initialize());
        EXPECT_EQ(0u, pPipe->Open(DSP_PROTOCOL_OWNER, -1));
        pPipe->SetCapacity(nCapacity);
        // The number of pipes made so far serves as the instance, so the pipes of one test get 0,
        // 1, 2 and so on.
        pPipe->SetInstance(static_cast<LONG>(m_apPipes.size()));
        EXPECT_TRUE(m_root.RegisterChild(pPipe));
        m_apPipes.push_back(pPipe);
        return pPipe;
    }
    // An empty mask is passed as a null pointer with length 0, which leaves the choice of time
    // slots to the processor.
    ZorRc Connect(VdPipe* pPipe, DWORD nEnd, const std::vector<BYTE>& mask)
    {
        return m_pDsp->ConnectPipe(pPipe, nEnd, 0, mask.empty() ? nullptr : mask.data(),
                                   static_cast<DWORD>(mask.size()));
    }
    // Copies the side's map, so a result keeps its contents when a later connection changes the
    // processor's own bytes.
    std::vector<BYTE> Map(LONG nDirection) const
    {
        const BYTE* pMap = m_pDsp->GetConnectMap(nDirection);
        return std::vector<BYTE>(pMap, pMap + MASK_CB);
    }
    // The out pointer starts as a non-null dummy, so a null afterwards proves that the failed
    // creation cleared it. On success it holds the new device.
    ZorRc CreateType(LONG nType, VdDevice** ppDevice)
    {
        *ppDevice = reinterpret_cast<VdDevice*>(1);
        return m_pDsp->CreateLogicalDevice(0, nType, ppDevice);
    }

    // In order of creation. Its size gives the next pipe's instance, and TearDown closes the pipes
    // from it.
    std::vector<VdPipe*> m_apPipes;
};

TEST_F(DspLogicalDeviceTableTest, CreationTakesTheLowestFreeSlot)
{
    TestDspDetector* pFirst = Create<TestDspDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    TestDspDialer* pSecond = Create<TestDspDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    TestDspDetector* pThird = Create<TestDspDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr && pThird != nullptr);
    // The high byte of the handle is the function code and the low byte the slot: 0x0300 is a
    // detector in slot 0, 0x0401 a dialer in slot 1.
    EXPECT_EQ(0x0300, pFirst->m_iLocalDevId);
    EXPECT_EQ(0x0401, pSecond->m_iLocalDevId);
    EXPECT_EQ(0x0302, pThird->m_iLocalDevId);
    EXPECT_EQ(2, pThird->GetInstance());
    EXPECT_EQ(m_pDsp, pThird->GetParent());
    EXPECT_NE(VD_NO_HANDLE, pThird->GetHandle());
    EXPECT_EQ(3u, m_pDsp->GetLogicalDeviceCount());
    EXPECT_EQ(pSecond, m_pDsp->GetLogicalDevice(0x0401));

    // Closing the middle device leaves a hole at slot 1 between two slots in use, so the next
    // creation shows whether it fills the hole or takes slot 3.
    ASSERT_EQ(0u, pSecond->Close());
    EXPECT_EQ(nullptr, m_pDsp->GetLogicalDevice(0x0401));
    EXPECT_EQ(2u, m_pDsp->GetLogicalDeviceCount());
    TestDspUserChannel* pChannel = Create<TestDspUserChannel>(ZOR_DEVICE_USER_APPLICATION);
    ASSERT_NE(nullptr, pChannel);
    EXPECT_EQ(0x0001, pChannel->m_iLocalDevId) << "the freed slot, under the channel's function code 0";
    EXPECT_EQ(pChannel, m_pDsp->GetLogicalDevice(0x0001));
}

// Slot 255 would give a handle that names the system channel: 255 devices fill the table.
TEST_F(DspLogicalDeviceTableTest, TheTableHoldsTwoHundredFiftyFiveDevices)
{
    std::vector<VdDevice*> devices;
    for (int i = 0; i < 255; ++i)
    {
        // The user channel's function code is 0, so its handle equals its slot number and the last
        // of the 255 devices, in slot 254, has 0x00FE.
        VdDevice* pDevice = nullptr;
        ASSERT_EQ(0u, m_pDsp->CreateLogicalDevice(0, ZOR_DEVICE_USER_APPLICATION, &pDevice)) << i;
        devices.push_back(pDevice);
    }
    EXPECT_EQ(0x00FE, static_cast<TestDspDevice*>(devices.back())->m_iLocalDevId);
    VdDevice* pDevice = nullptr;
    EXPECT_EQ(VD_RC_DSP_C54X_CREATE_NO_SLOT, CreateType(ZOR_DEVICE_USER_APPLICATION, &pDevice));
    EXPECT_EQ(nullptr, pDevice);
    EXPECT_EQ(8u, ZorRcGetReason(VD_RC_DSP_C54X_CREATE_NO_SLOT));

    // The slot must also come back when a device is destroyed without Close. In a table otherwise
    // full, slot 7 is then the one free place the next creation can get. The entry in the vector
    // is not used again.
    delete devices[7]; // never opened: deleting it tells the host
    ASSERT_EQ(0u, m_pDsp->CreateLogicalDevice(0, ZOR_DEVICE_USER_APPLICATION, &pDevice));
    EXPECT_EQ(0x0007, static_cast<TestDspDevice*>(pDevice)->m_iLocalDevId);
}

// Each refusal must return its own code and a null device, and the count of 0 at the end shows
// that none of them kept a slot.
TEST_F(DspLogicalDeviceTableTest, TypesTheProcessorDoesNotCreate)
{
    struct Case
    {
        LONG nType;
        ZorRc rc;
    };
    const Case cases[] = {
        {ZOR_DEVICE_DATA_CONFERENCE_BRIDGE, VD_RC_DSP_C54X_CREATE_NOT_IMPLEMENTED},
        {ZOR_DEVICE_DATA_MIXER, VD_RC_DSP_C54X_CREATE_NOT_IMPLEMENTED},
        {ZOR_DEVICE_TONE_SEQUENCE_GENERATOR, VD_RC_DSP_C54X_CREATE_NOT_IMPLEMENTED},
        {ZOR_DEVICE_TONE_DTMF_GENERATOR, VD_RC_DSP_C54X_CREATE_NOT_IMPLEMENTED},
        {ZOR_DEVICE_TONE_MF_GENERATOR, VD_RC_DSP_C54X_CREATE_UNSUPPORTED},
        {ZOR_DEVICE_TONE_DIALTONE_DETECTOR, VD_RC_DSP_C54X_CREATE_UNSUPPORTED},
        {ZOR_DEVICE_PIPE, VD_RC_DSP_C54X_CREATE_UNSUPPORTED},
        {ZOR_DEVICE_DSP, VD_RC_DSP_C54X_CREATE_UNSUPPORTED},
        {-41, VD_RC_DSP_C54X_CREATE_UNSUPPORTED},
        // A type the processor creates, but no class of it registered.
        {ZOR_DEVICE_TONE_SINGLE_DETECTOR, VD_RC_DSP_C54X_CREATE_INSTANTIATION},
    };
    for (const Case& c : cases)
    {
        // All cases share the same checks, so the type is added to a failure's message to tell
        // which row failed.
        SCOPED_TRACE(c.nType);
        VdDevice* pDevice = nullptr;
        EXPECT_EQ(c.rc, CreateType(c.nType, &pDevice));
        EXPECT_EQ(nullptr, pDevice);
    }
    EXPECT_EQ(6u, ZorRcGetReason(VD_RC_DSP_C54X_CREATE_NOT_IMPLEMENTED));
    EXPECT_EQ(17u, ZorRcGetReason(VD_RC_DSP_C54X_CREATE_UNSUPPORTED));
    EXPECT_EQ(0u, m_pDsp->GetLogicalDeviceCount());
}

TEST_F(DspLogicalDeviceTableTest, AFailedInitialisationFreesTheSlot)
{
    // The result is static and applies to every test device, so it has to be set back before the
    // creation that should succeed.
    TestDspDevice::ms_rcInit = INIT_FAILURE;
    VdDevice* pDevice = nullptr;
    EXPECT_EQ(INIT_FAILURE, CreateType(ZOR_DEVICE_TONE_DTMF_DETECTOR, &pDevice));
    EXPECT_EQ(nullptr, pDevice);
    EXPECT_EQ(0u, m_pDsp->GetLogicalDeviceCount());
    VdDevice* pChild = nullptr;
    // The device existed when its initialisation failed; besides leaving the table it must no
    // longer be found as a child of the processor.
    EXPECT_TRUE(ZOR_FAILED(m_pDsp->FindChild(ZOR_DEVICE_TONE_DTMF_DETECTOR, 0, &pChild)));
    TestDspDevice::ms_rcInit = ZOR_S_OK;
    TestDspDetector* pDetector = Create<TestDspDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pDetector);
    EXPECT_EQ(0x0300, pDetector->m_iLocalDevId);
}

// A device that outlived a kernel load shares its slot number with a newer device: its close
// leaves the newer device in the table.
TEST_F(DspLogicalDeviceTableTest, AClosingDeviceFreesOnlyTheSlotItHolds)
{
    TestDspDetector* pOld = Create<TestDspDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pOld);
    // Loading the kernel empties the table but leaves the old detector object alive. It still
    // carries 0x0300 while the new dialer gets 0x0400, both slot 0, so a close that went by the
    // slot number alone would remove the dialer.
    ASSERT_EQ(0u, m_pDsp->LoadKernel());
    EXPECT_EQ(0u, m_pDsp->GetLogicalDeviceCount());
    TestDspDialer* pNew = Create<TestDspDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pNew);
    ASSERT_EQ(0x0400, pNew->m_iLocalDevId);
    ASSERT_EQ(0u, pOld->Close());
    EXPECT_EQ(pNew, m_pDsp->GetLogicalDevice(0x0400));
    EXPECT_EQ(1u, m_pDsp->GetLogicalDeviceCount());
}

// Each pipe end takes the lowest free connect point of its side (end 1 the input side) and the
// time slots of its mask in the side's map.
TEST_F(DspLogicalDeviceTableTest, PipeEndsTakeConnectPointsAndTimeSlots)
{
    VdPipe* pIn = MakePipe(64);
    VdPipe* pOut = MakePipe(64);
    VdPipe* pAuto = MakePipe(128);
    ASSERT_EQ(0u, Connect(pIn, VD_PIPE_END_TO, SlotMask({3})));
    ASSERT_EQ(0u, Connect(pOut, VD_PIPE_END_FROM, SlotMask({3})));
    // 128 kbit/s needs two time slots. With slot 3 taken by the first pipe, the first free pair is
    // 0 and 1.
    ASSERT_EQ(0u, Connect(pAuto, VD_PIPE_END_TO, {}));
    EXPECT_EQ(2u, m_pDsp->GetConnectPointCount(VD_DSP_DIRECTION_INPUT));
    EXPECT_EQ(1u, m_pDsp->GetConnectPointCount(VD_DSP_DIRECTION_OUTPUT));
    EXPECT_EQ(SlotMask({0, 1, 3}), Map(VD_DSP_DIRECTION_INPUT)) << "the first free window of 16 bits";
    // Slot 3 is in use on both sides at once, because each direction has a map of its own.
    EXPECT_EQ(SlotMask({3}), Map(VD_DSP_DIRECTION_OUTPUT));
    std::vector<BYTE> end(MASK_CB);
    pAuto->GetEndMask(VD_PIPE_END_TO, MASK_CB, end.data());
    EXPECT_EQ(SlotMask({0, 1}), end);
    // The first pipe holds input point 0, so this one is expected at 1; the start value of -1
    // could not pass for a found point.
    LONG nPoint = -1;
    EXPECT_EQ(0u, m_pDsp->FindHostConnectPoint(pAuto, VD_DSP_DIRECTION_INPUT, &nPoint));
    EXPECT_EQ(1, nPoint);
    EXPECT_EQ(VD_RC_DSP_C54X_FIND_POINT_NOT_FOUND,
              m_pDsp->FindHostConnectPoint(pAuto, VD_DSP_DIRECTION_OUTPUT, &nPoint));
    EXPECT_EQ(VD_RC_DSP_C54X_FIND_POINT_BAD_DIRECTION, m_pDsp->FindHostConnectPoint(pAuto, 2, &nPoint));

    // Only this pipe's point and slot 3 are given back; slots 0 and 1 stay with the pipe that
    // still holds them.
    ASSERT_EQ(0u, pIn->DisconnectEnd(VD_PIPE_END_TO));
    EXPECT_EQ(1u, m_pDsp->GetConnectPointCount(VD_DSP_DIRECTION_INPUT));
    EXPECT_EQ(SlotMask({0, 1}), Map(VD_DSP_DIRECTION_INPUT));
}

TEST_F(DspLogicalDeviceTableTest, PipeEndsThatDoNotFit)
{
    VdPipe* pFirst = MakePipe(64);
    VdPipe* pSecond = MakePipe(64);
    ASSERT_EQ(0u, Connect(pFirst, VD_PIPE_END_TO, SlotMask({5})));
    // Slot 5 already belongs to the first pipe on this side.
    EXPECT_EQ(24u, ZorRcGetReason(Connect(pSecond, VD_PIPE_END_TO, SlotMask({5}))));
    // One byte more than the map has. The mask of 4 bytes after it is refused as well, but under a
    // code of its own.
    EXPECT_EQ(VD_RC_DSP_C54X_CONNECT_PIPE_MASK_TOO_LONG,
              Connect(pSecond, VD_PIPE_END_TO, std::vector<BYTE>(MASK_CB + 1, 0)));
    EXPECT_EQ(VD_RC_DSP_C54X_CONNECT_PIPE_MASK_LENGTH, Connect(pSecond, VD_PIPE_END_TO, {0, 0, 0, 0xFF}));
    EXPECT_EQ(9u, ZorRcGetReason(Connect(pSecond, VD_PIPE_END_TO, SlotMask({6, 7}))))
        << "two time slots for 64 kbit/s";
    // None of the four refusals took a connect point, so the first pipe's is still the only one.
    EXPECT_EQ(1u, m_pDsp->GetConnectPointCount(VD_DSP_DIRECTION_INPUT));

    // The whole highway for one pipe: nothing is left for a pipe without a mask.
    VdPipe* pAll = MakePipe(2048);
    // 2048 kbit/s at 64 for each slot is all 32 slots. The output side is used because slot 5 of
    // the input side is taken.
    ASSERT_EQ(0u, Connect(pAll, VD_PIPE_END_FROM, {}));
    EXPECT_EQ(8u, ZorRcGetReason(Connect(pSecond, VD_PIPE_END_FROM, {})));
}

TEST_F(DspLogicalDeviceTableTest, ThirtyTwoConnectPointsOnASide)
{
    for (int i = 0; i < 32; ++i)
    {
        // A pipe of 8 kbit/s needs a single bit of the 256 in a side's map, so 32 of them use up
        // the connect points long before the time slots.
        ASSERT_EQ(0u, Connect(MakePipe(8), VD_PIPE_END_TO, {})) << i;
    }
    EXPECT_EQ(VD_RC_DSP_C54X_CONNECT_PIPE_NO_POINT, Connect(MakePipe(8), VD_PIPE_END_TO, {}));
    EXPECT_EQ(0u, Connect(MakePipe(8), VD_PIPE_END_FROM, {})) << "the other side has its own";
}

// A logical device joins a pipe that holds a connect point: a pipe into a device on the input
// side, a device into a pipe on the output side; the device is told the pipe and its mask.
TEST_F(DspLogicalDeviceTableTest, LogicalDevicesConnectToPipesWithConnectPoints)
{
    VdPipe* pIn = MakePipe(64);
    VdPipe* pOut = MakePipe(64);
    VdPipe* pLoose = MakePipe(64);
    // This pipe takes input point 0 so that the next one gets 1; the detector's expected point
    // then differs from a plain zero.
    ASSERT_EQ(0u, Connect(MakePipe(64), VD_PIPE_END_TO, SlotMask({1})));
    ASSERT_EQ(0u, Connect(pIn, VD_PIPE_END_TO, SlotMask({4})));
    ASSERT_EQ(0u, Connect(pOut, VD_PIPE_END_FROM, SlotMask({9})));
    TestDspDetector* pDetector = Create<TestDspDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    TestDspDialer* pDialer = Create<TestDspDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    TestDspUserChannel* pChannel = Create<TestDspUserChannel>(ZOR_DEVICE_USER_APPLICATION);
    ASSERT_TRUE(pDetector != nullptr && pDialer != nullptr && pChannel != nullptr);

    EXPECT_EQ(0u, m_pDsp->ConnectLogicalDevice(pIn, 0, pDetector, 0));
    EXPECT_EQ(1, pDetector->m_nInConnectPoint);
    ASSERT_EQ(1u, pDetector->m_connections.size());
    // Refers to an element of the detector's vector, so it is read before the detector can record
    // another connection, which might move the elements.
    const TestDspConnection& in = pDetector->m_connections[0];
    EXPECT_EQ(VD_LOGICAL_INTERFACE_INPUT, in.m_eInterface);
    EXPECT_EQ(pIn->GetHandle(), in.m_hPipe);
    EXPECT_EQ(64, in.m_nCapacity);
    EXPECT_EQ(SlotMask({4}), in.m_mask);

    EXPECT_EQ(0u, m_pDsp->ConnectLogicalDevice(pDialer, 0, pOut, 0));
    EXPECT_EQ(0, pDialer->m_nOutConnectPoint);
    EXPECT_EQ(VD_LOGICAL_INTERFACE_OUTPUT, pDialer->m_connections[0].m_eInterface);
    EXPECT_EQ(SlotMask({9}), pDialer->m_connections[0].m_mask);

    EXPECT_EQ(0u, m_pDsp->ConnectLogicalDevice(pIn, 0, pChannel, 0));
    EXPECT_EQ(-1, pChannel->m_nInConnectPoint) << "the user channel keeps no connect point";

    // Direction decides here: the dialer has no input for a pipe and the detector no output into
    // one, although both pipes hold connect points.
    EXPECT_EQ(VD_RC_DSP_C54X_CONNECT_LOGICAL_TYPE, m_pDsp->ConnectLogicalDevice(pIn, 0, pDialer, 0));
    EXPECT_EQ(VD_RC_DSP_C54X_CONNECT_LOGICAL_TYPE, m_pDsp->ConnectLogicalDevice(pDetector, 0, pOut, 0));
    // This pipe was never given a connect point, so the search for it fails before any connection
    // is made.
    EXPECT_EQ(VD_RC_DSP_C54X_FIND_POINT_NOT_FOUND, m_pDsp->ConnectLogicalDevice(pLoose, 0, pDetector, 0));
    // A connection needs one pipe and one logical device; two pipes or two devices are refused.
    EXPECT_EQ(VD_RC_DSP_C54X_CONNECT_LOGICAL_NOT_PAIR, m_pDsp->ConnectLogicalDevice(pIn, 0, pOut, 0));
    EXPECT_EQ(VD_RC_DSP_C54X_CONNECT_LOGICAL_NOT_PAIR,
              m_pDsp->ConnectLogicalDevice(pDetector, 0, pDialer, 0));
    EXPECT_EQ(VD_RC_DSP_C54X_DISCONNECT_LOGICAL_TYPE, m_pDsp->DisconnectLogicalDevice(pIn, 0, pDialer, 0));
    EXPECT_EQ(VD_RC_DSP_C54X_DISCONNECT_LOGICAL_NOT_PAIR, m_pDsp->DisconnectLogicalDevice(pIn, 0, pOut, 0));

    // The device is disabled once, loses its point and is told the same mask as when it was
    // connected, since the pipe itself keeps its time slots.
    EXPECT_EQ(0u, m_pDsp->DisconnectLogicalDevice(pDialer, 0, pOut, 0));
    EXPECT_EQ(-1, pDialer->m_nOutConnectPoint);
    EXPECT_EQ(1, pDialer->m_nDisables);
    EXPECT_FALSE(pDialer->m_connections.back().m_bConnect);
    EXPECT_EQ(SlotMask({9}), pDialer->m_connections.back().m_mask);
}

// Disconnecting a pipe that feeds two detectors disconnects both, each disabled and told, with
// the firmware's disconnect command answered while the driver-wide mutex is free; then the
// connect point is freed.
TEST_F(DspLogicalDeviceTableTest, APipesDisconnectionTakesItsDevicesWithIt)
{
    StartOnWorkingBoard();
    VdPipe* pIn = MakePipe(64);
    ASSERT_EQ(0u, Connect(pIn, VD_PIPE_END_TO, SlotMask({2})));
    TestDspDetector* apDetectors[] = {Create<TestDspDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR),
                                      Create<TestDspDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR)};
    for (TestDspDetector* pDetector : apDetectors)
    {
        ASSERT_NE(nullptr, pDetector);
        // Starts as a failure, so the check for 0 also proves that the call ran and returned.
        ZorRc rc = 1;
        // The command waits for the program's reply, so it runs on an application thread while
        // this thread acts as the card and delivers the answer.
        RunApplication([&] { rc = pDetector->Command(kOpen, {}, 2000, nullptr); });
        ASSERT_EQ(0u, rc);
        ASSERT_EQ(0u, m_pDsp->ConnectLogicalDevice(pIn, 0, pDetector, 0));
        ASSERT_EQ(0u, pDetector->Enable());
        // Set after the connection, so that the device sends its command when it is told of the
        // disconnect.
        pDetector->m_bCommandOnConnect = true;
    }
    ZorRc rc = 1;
    // Both devices wait for an answer inside this call, so it too needs the application thread;
    // called directly, it would block the thread that serves the card.
    RunApplication([&] { rc = pIn->DisconnectEnd(VD_PIPE_END_TO); });
    EXPECT_EQ(0u, rc);
    for (TestDspDetector* pDetector : apDetectors)
    {
        EXPECT_EQ(ZOR_DEVICE_STOPPED, pDetector->GetState());
        EXPECT_EQ(-1, pDetector->m_nInConnectPoint);
        // One record for the connection and one for the disconnection; a device told twice would
        // show a third.
        ASSERT_EQ(2u, pDetector->m_connections.size());
        EXPECT_FALSE(pDetector->m_connections[1].m_bConnect);
        EXPECT_EQ(0u, pDetector->m_rcLastCommand) << "the program answered the disconnect";
    }
    EXPECT_EQ(kDisconnect, m_firmware.Commands().back().nCode);
    EXPECT_EQ(0u, m_pDsp->GetConnectPointCount(VD_DSP_DIRECTION_INPUT));
    EXPECT_EQ(std::vector<BYTE>(MASK_CB, 0), Map(VD_DSP_DIRECTION_INPUT));
    EXPECT_FALSE(m_pDsp->HasPipeConnection(pIn, VD_PIPE_END_TO));
}
} // namespace

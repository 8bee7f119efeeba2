// The analog line devices on the chip bench, through their requests, against the controller model
// and its line chips: hook control and flash, pulse dialling as the exchange counts it, the line
// mode, line events, pipes, byte registers and attribute 8.
#include <gtest/gtest.h>

#include <stddef.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <ZorAttributes.h>
#include <ZorClassRequestRecords.h>
#include <ZorPotsIoctl.h>
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdAicRc.h"
#include "Sys/DeviceCore/VdAlisRc.h"
#include "tests/Sys/DeviceCore/AicBenchFixture.h"

namespace
{
using Log = std::vector<std::string>;

constexpr std::uint64_t INTER_DIGIT_US = 200000;

struct Reply
{
    LONG nStatus;
    DWORD cbReturned;
    DWORD nResult;
    DWORD nValue;
    std::vector<BYTE> bytes;
};

template <class T> std::vector<BYTE> Image(const T& record)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&record);
    return std::vector<BYTE>(p, p + sizeof(record));
}

class VdAlisTest : public AicBench
{
protected:
    void SetUp() override
    {
        AicBench::SetUp();
        OpenController();
        OpenLine(LINE);
        Bus().ClearLog();
    }

    Reply Send(DWORD nCode, std::vector<BYTE> input, DWORD cbOutput)
    {
        if (input.size() >= 20)
        {
            const DWORD hDevice = Alis(LINE)->GetHandle();
            memcpy(&input[16], &hDevice, sizeof(hDevice));
        }
        std::vector<BYTE> output(cbOutput + 4, 0xEE);
        OsaIrp irp = {nCode, input.data(), output.data(), static_cast<DWORD>(input.size()), cbOutput,
                      0,     0x55,         OWNER};
        Reply reply = {};
        reply.nStatus = Alis(LINE)->OnIoControl(&irp);
        reply.cbReturned = irp.m_nBytesReturned;
        if (cbOutput == 12)
        {
            memcpy(&reply.nResult, &output[8], 4);
        }
        else if (cbOutput == 16)
        {
            memcpy(&reply.nValue, &output[8], 4);
            memcpy(&reply.nResult, &output[12], 4);
        }
        reply.bytes = output;
        return reply;
    }
    DWORD Plain(DWORD nCode) { return Send(nCode, std::vector<BYTE>(20, 0), 12).nResult; }
    DWORD Flash(DWORD nMs)
    {
        ZorHandleWordsRequest<3> request = {};
        request.m_anWord[0] = nMs;
        return Send(ZORPOTS_IO_HOOK_FLASH, Image(request), 12).nResult;
    }
    DWORD Dial(const std::string& digits, DWORD nCount, DWORD nMake = 40, DWORD nBreak = 60,
               DWORD nPause = 700)
    {
        ZorPotsPulseDialRequest request = {};
        request.m_nFirst = nMake;
        request.m_nSecond = nBreak;
        request.m_nThird = nPause;
        memcpy(request.m_abDigits, digits.data(), digits.size() < 128 ? digits.size() : 128);
        request.m_nCount = nCount;
        return Send(ZORPOTS_IO_PULSE_DIAL, Image(request), 12).nResult;
    }
    DWORD SetMode(DWORD nMode)
    {
        ZorHandleWordsRequest<1> request = {};
        request.m_anWord[0] = nMode;
        return Send(ZORPOTS_IO_SET_LI_MODE, Image(request), 12).nResult;
    }
    void Serve()
    {
        VdDriverLockGuard lock;
        ASSERT_EQ(0u, m_pAic->OnServeIrqs());
    }

    static constexpr LONG LINE = 3;
};

// Exact sizes only: a wrong one completes with -7, no reply bytes and nothing sent to the chip.
TEST_F(VdAlisTest, RequestSizes)
{
    const struct
    {
        DWORD nCode;
        DWORD cbInput;
        DWORD cbOutput;
    } aRequests[] = {
        {ZORPOTS_IO_OFF_HOOK, 20, 12},    {ZORPOTS_IO_ON_HOOK, 20, 12},     {ZORPOTS_IO_HOOK_FLASH, 32, 12},
        {ZORPOTS_IO_PULSE_DIAL, 172, 12}, {ZORPOTS_IO_SET_LI_MODE, 24, 12}, {ZORPOTS_IO_GET_LI_MODE, 20, 16},
    };
    for (const auto& r : aRequests)
    {
        SCOPED_TRACE(testing::Message() << std::hex << r.nCode);
        for (const auto& sizes :
             {std::make_pair(r.cbInput - 4, r.cbOutput), std::make_pair(r.cbInput + 4, r.cbOutput),
              std::make_pair(r.cbInput, r.cbOutput - 4), std::make_pair(r.cbInput, r.cbOutput + 4)})
        {
            Bus().ClearLog();
            const Reply reply = Send(r.nCode, std::vector<BYTE>(sizes.first, 0), sizes.second);
            EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, reply.nStatus) << sizes.first << "/" << sizes.second;
            EXPECT_EQ(0u, reply.cbReturned);
            EXPECT_EQ(std::vector<BYTE>(sizes.second + 4, 0xEE), reply.bytes);
            EXPECT_TRUE(Bus().Log().empty());
        }
        const Reply reply = Send(r.nCode, std::vector<BYTE>(r.cbInput, 0), r.cbOutput);
        EXPECT_EQ(0, reply.nStatus);
        EXPECT_EQ(r.cbOutput, reply.cbReturned);
    }
}

// Off hook: power state 1, the loop closed, power state 2. On hook: the loop open, power state 0.
TEST_F(VdAlisTest, OffHookAndOnHook)
{
    ASSERT_EQ(0u, Plain(ZORPOTS_IO_OFF_HOOK));
    EXPECT_TRUE(Chip(LINE).OffHook());
    EXPECT_EQ(2u, Chip(LINE).PowerState());
    EXPECT_TRUE(Alis(LINE)->IsOffHook());
    EXPECT_EQ(VdAic::POWER_STATE_2, Alis(LINE)->GetPowerState());
    EXPECT_FALSE(Chip(LINE - 1).OffHook());
    ASSERT_EQ(0u, Plain(ZORPOTS_IO_ON_HOOK));
    EXPECT_FALSE(Chip(LINE).OffHook());
    EXPECT_EQ(0u, Chip(LINE).PowerState());
    EXPECT_FALSE(Alis(LINE)->IsOffHook());
    EXPECT_EQ(0, Bus().UnlockedAccesses());
}

// A flash needs the line off hook: right after creation and after on hook it is refused.
TEST_F(VdAlisTest, HookFlashNeedsTheLineOffHook)
{
    EXPECT_EQ(VD_RC_ALIS_HOOK_FLASH_ON_HOOK, Flash(100));
    EXPECT_TRUE(Bus().Log().empty());
    ASSERT_EQ(0u, Plain(ZORPOTS_IO_OFF_HOOK));
    const size_t nChanges = Chip(LINE).HookChanges().size();
    EXPECT_EQ(0u, Flash(250));
    const auto& changes = Chip(LINE).HookChanges();
    ASSERT_EQ(nChanges + 2, changes.size());
    EXPECT_FALSE(changes[nChanges].bOffHook);
    EXPECT_TRUE(changes[nChanges + 1].bOffHook);
    EXPECT_GE(changes[nChanges + 1].nTimeUs - changes[nChanges].nTimeUs, 250000u);
    EXPECT_TRUE(Chip(LINE).OffHook());
    ASSERT_EQ(0u, Plain(ZORPOTS_IO_ON_HOOK));
    Bus().ClearLog();
    EXPECT_EQ(VD_RC_ALIS_HOOK_FLASH_ON_HOOK, Flash(100));
    EXPECT_TRUE(Bus().Log().empty());
}

// The exchange counts the breaks of each digit: "0" is ten, "A"-"D" 10-13, "*" 14, "#" 15.
TEST_F(VdAlisTest, PulseDiallingAsTheExchangeCountsIt)
{
    const struct
    {
        std::string digits;
        std::vector<int> pulses;
    } aCases[] = {
        {"0", {10}}, {"#", {15}}, {"190", {1, 9, 10}}, {"*aD", {14, 10, 13}}, {"5", {5}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.digits);
        ASSERT_EQ(0u, Plain(ZORPOTS_IO_OFF_HOOK));
        Chip(LINE).ClearHookChanges();
        ASSERT_EQ(0u, Dial(c.digits, static_cast<DWORD>(c.digits.size())));
        EXPECT_EQ(c.pulses, Chip(LINE).DialledDigits(INTER_DIGIT_US));
        EXPECT_TRUE(Chip(LINE).OffHook());
        EXPECT_EQ(2u, Chip(LINE).PowerState());
        EXPECT_EQ(0x1C, Chip(LINE).Extended(1)); // the dial mode as loaded, restored after the dial
        ASSERT_EQ(0u, Plain(ZORPOTS_IO_ON_HOOK));
    }
}

// Each pulse: the break, then the make, with the times asked for.
TEST_F(VdAlisTest, PulseTimes)
{
    ASSERT_EQ(0u, Plain(ZORPOTS_IO_OFF_HOOK));
    Chip(LINE).ClearHookChanges();
    ASSERT_EQ(0u, Dial("2", 1, 35, 65, 0));
    const auto& changes = Chip(LINE).HookChanges();
    ASSERT_EQ(4u, changes.size());
    EXPECT_GE(changes[1].nTimeUs - changes[0].nTimeUs, 65000u); // break
    EXPECT_GE(changes[2].nTimeUs - changes[1].nTimeUs, 35000u); // make
    EXPECT_GE(changes[3].nTimeUs - changes[2].nTimeUs, 65000u);
}

// The interrupt service runs while a line dials, as the board's deferred routine does: the
// commands of the two never interleave on the controller, and neither the dial nor the rings of
// another line are lost. The rings are few (the queue's size), so that the service's own time
// adds little to the dial's pauses.
TEST_F(VdAlisTest, InterruptServiceDuringADial)
{
    constexpr LONG RINGING = 5;
    constexpr int MAX_RINGS = 40;
    OpenLine(RINGING);
    ASSERT_EQ(0u, Plain(ZORPOTS_IO_OFF_HOOK));
    Chip(LINE).ClearHookChanges();
    std::atomic<bool> bDialled{false};
    int nRings = 0;
    std::thread service(
        [&]
        {
            while (!bDialled.load() && nRings < MAX_RINGS)
            {
                VdDriverLockGuard lock;
                Chip(RINGING).Ring();
                ++nRings;
                (void)m_pAic->OnServeIrqs();
            }
        });
    const DWORD rc = Dial("909", 3, 20, 20, 500);
    bDialled.store(true);
    service.join();
    EXPECT_EQ(0u, rc);
    EXPECT_EQ((std::vector<int>{9, 10, 9}), Chip(LINE).DialledDigits(INTER_DIGIT_US));
    EXPECT_EQ(0, Bus().UnlockedAccesses());
    EventRecord record = {};
    int nRingEvents = 0;
    while (m_queue.Get(&record) == ZOR_S_OK)
    {
        EXPECT_EQ(Alis(RINGING)->GetHandle(), record.m_hSource);
        EXPECT_EQ(VdAlis::EVENT_RING, record.m_nEventCode);
        ++nRingEvents;
    }
    EXPECT_EQ(nRings, nRingEvents);
}

// A dial takes the driver-wide mutex per command, never across its waits: another thread gets
// the mutex while the dial is under way, after its first break. The other thread is running
// before the dial starts: in virtual time the whole dial passes in a few milliseconds.
TEST_F(VdAlisTest, ADialLetsGoOfTheDriverMutexBetweenCommands)
{
    ASSERT_EQ(0u, Plain(ZORPOTS_IO_OFF_HOOK));
    Chip(LINE).ClearHookChanges();
    std::atomic<bool> bStarted{false};
    std::atomic<bool> bDone{false};
    size_t nSeen = 0; // the hook changes the other thread first saw under the mutex
    std::thread watcher(
        [&]
        {
            bStarted.store(true);
            while (!bDone.load() && nSeen == 0)
            {
                {
                    VdDriverLockGuard lock;
                    nSeen = Chip(LINE).HookChanges().size();
                }
                std::this_thread::yield();
            }
        });
    while (!bStarted.load())
    {
        std::this_thread::yield();
    }
    const DWORD rc = Dial("0000000000", 10, 20, 20, 100);
    bDone.store(true);
    watcher.join();
    ASSERT_EQ(0u, rc);
    EXPECT_GT(nSeen, 0u);
    EXPECT_LT(nSeen, Chip(LINE).HookChanges().size());
}

// A digit without a pulse count, or a count beyond the request's digit field, dials nothing.
TEST_F(VdAlisTest, RefusedDialsSendNothing)
{
    EXPECT_EQ(VD_RC_AIC_PULSE_DIAL_BAD_DIGIT, Dial("12x", 3));
    EXPECT_EQ(VD_RC_AIC_PULSE_DIAL_BAD_DIGIT, Dial("E", 1));
    EXPECT_EQ(VD_RC_ALIS_PULSE_DIAL_TOO_MANY_DIGITS, Dial(std::string(128, '1'), 129));
    EXPECT_EQ(VD_RC_ALIS_PULSE_DIAL_TOO_MANY_DIGITS, Dial("1", 0xFFFFFFFFu));
    EXPECT_TRUE(Bus().Log().empty());
    EXPECT_TRUE(Chip(LINE).HookChanges().empty());
    // Refused dials leave the line on hook: a flash is still refused.
    EXPECT_EQ(VD_RC_ALIS_HOOK_FLASH_ON_HOOK, Flash(100));
    // The whole field of 128 digits is dialled.
    EXPECT_EQ(0u, Dial(std::string(128, '1'), 128, 10, 10, 0));
    EXPECT_EQ(2u * 128 - 1, Chip(LINE).HookChanges().size());
}

// A dial from on hook ends off hook: a flash after it is accepted.
TEST_F(VdAlisTest, ADialEndsOffHook)
{
    ASSERT_FALSE(Alis(LINE)->IsOffHook());
    ASSERT_EQ(0u, Dial("2", 1));
    EXPECT_TRUE(Alis(LINE)->IsOffHook());
    EXPECT_TRUE(Chip(LINE).OffHook());
    EXPECT_EQ(0u, Flash(100));
}

// The four power states are the only line modes; the read answers XR6's state in bits 15-14.
TEST_F(VdAlisTest, LineModes)
{
    for (DWORD nMode :
         {VdAic::POWER_STATE_2, VdAic::POWER_STATE_1, VdAic::POWER_STATE_3, VdAic::POWER_STATE_0})
    {
        SCOPED_TRACE(nMode);
        ASSERT_EQ(0u, SetMode(nMode));
        EXPECT_EQ(nMode >> 14, Chip(LINE).PowerState());
        Alis(LINE)->SetPowerStateMember(0x1234);
        const Reply reply = Send(ZORPOTS_IO_GET_LI_MODE, std::vector<BYTE>(20, 0), 16);
        EXPECT_EQ(0u, reply.nResult);
        EXPECT_EQ(nMode, reply.nValue);
        EXPECT_EQ(nMode, Alis(LINE)->GetPowerState());
    }
    ASSERT_EQ(0u, SetMode(VdAic::POWER_STATE_2));
    Bus().ClearLog();
    for (DWORD nMode : {1u, 0x4001u, 0x2000u, 0x10000u, 0x14000u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(nMode);
        EXPECT_EQ(VD_RC_ALIS_LINE_MODE_INVALID, SetMode(nMode));
    }
    EXPECT_TRUE(Bus().Log().empty());
    EXPECT_EQ(2u, Chip(LINE).PowerState());
    EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, Send(ZORPOTS_IO_GET_LI_MODE, std::vector<BYTE>(20, 0), 12).nStatus);
}

// A ring puts the line into power state 1 and posts event 2; in that state VDD's changes post
// events 3 and 4; at power state 2 they only update the line's flag.
TEST_F(VdAlisTest, LineEvents)
{
    Chip(LINE).Ring();
    Serve();
    EXPECT_EQ(VdAic::POWER_STATE_1, Alis(LINE)->GetPowerState());
    EXPECT_EQ(1u, Chip(LINE).PowerState());
    EXPECT_EQ(std::vector<LONG>{VdAlis::EVENT_RING}, TakeEvents(LINE));
    Chip(LINE).SetVdd(true);
    Serve();
    EXPECT_EQ(std::vector<LONG>{VdAlis::EVENT_VDD_OK}, TakeEvents(LINE));
    Chip(LINE).SetVdd(false);
    Serve();
    EXPECT_EQ(std::vector<LONG>{VdAlis::EVENT_VDD_NOT_OK}, TakeEvents(LINE));
    Chip(LINE).WakeUp();
    Chip(LINE).Cadence();
    Chip(LINE).CallerId();
    Serve();
    EXPECT_EQ((std::vector<LONG>{VdAlis::EVENT_WAKE_UP, VdAlis::EVENT_CADENCE, VdAlis::EVENT_CALLER_ID}),
              TakeEvents(LINE));
    ASSERT_EQ(0u, SetMode(VdAic::POWER_STATE_2));
    Chip(LINE).SetVdd(true);
    Serve();
    Chip(LINE).SetVdd(false);
    Serve();
    Chip(LINE).SetVdd(true);
    Serve();
    EXPECT_TRUE(TakeEvents(LINE).empty());
    // The flag followed: back in power state 1 a fall is reported.
    ASSERT_EQ(0u, SetMode(VdAic::POWER_STATE_1));
    Chip(LINE).SetVdd(false);
    Serve();
    EXPECT_EQ(std::vector<LONG>{VdAlis::EVENT_VDD_NOT_OK}, TakeEvents(LINE));
    EXPECT_FALSE(m_model.InterruptActive());
}

class VdAlisPipeTest : public VdAlisTest
{
protected:
    VdPipe m_pipe;
    BYTE m_aMask[VD_HIGHWAY_TIMESLOTS] = {};
};

// A line carries 128 kbit/s on its two time slots, whatever mask the pipe asked for.
TEST_F(VdAlisPipeTest, PipesTakeTheLinesTwoTimeslots)
{
    const struct
    {
        LONG nKbps;
        DWORD cbMask;
        ZorRc rc;
    } aRefused[] = {
        {64, 32, VD_RC_ALIS_PIPE_CAPACITY_NOT_SUPPORTED},
        {256, 32, VD_RC_ALIS_PIPE_CAPACITY_NOT_SUPPORTED},
        {128, 513, VD_RC_ALIS_PIPE_MASK_LENGTH_INVALID},
        {128, 0x80000000u, VD_RC_ALIS_PIPE_MASK_LENGTH_INVALID},
    };
    for (const auto& c : aRefused)
    {
        m_pipe.SetCapacity(c.nKbps);
        EXPECT_EQ(c.rc, Alis(LINE)->ConnectPipe(&m_pipe, VD_PIPE_END_TO, 0, m_aMask, c.cbMask)) << c.nKbps;
        EXPECT_FALSE(Alis(LINE)->HasPipeConnection(&m_pipe, VD_PIPE_END_TO));
    }
    m_pipe.SetCapacity(128);
    m_aMask[30] = VD_TIMESLOT_TAKEN;
    ASSERT_EQ(0u, Alis(LINE)->ConnectPipe(&m_pipe, VD_PIPE_END_TO, 5, m_aMask, 32));
    EXPECT_TRUE(Alis(LINE)->HasPipeConnection(&m_pipe, VD_PIPE_END_TO));
    const BYTE* pInUse = Alis(LINE)->GetInUseMap(0);
    EXPECT_EQ(VD_TIMESLOT_TAKEN, pInUse[2 * LINE + 2]);
    EXPECT_EQ(VD_TIMESLOT_TAKEN, pInUse[2 * LINE + 3]);
    EXPECT_EQ(VD_TIMESLOT_FREE, Alis(LINE + 1)->GetInUseMap(0)[2 * LINE + 4]);
    ASSERT_EQ(0u, Alis(LINE)->DisconnectPipe(&m_pipe, VD_PIPE_END_TO));
    EXPECT_FALSE(Alis(LINE)->HasPipeConnection(&m_pipe, VD_PIPE_END_TO));
    EXPECT_EQ(VD_TIMESLOT_FREE, Alis(LINE)->GetInUseMap(0)[2 * LINE + 2]);
}

// Byte registers 0-5 are CR0-CR5, 6-13 XR0-XR7 of the line's own chip.
TEST_F(VdAlisTest, ByteRegisters)
{
    ASSERT_EQ(0u, Alis(LINE)->WriteReg8(2, 0x6C));
    EXPECT_EQ(0x6C, Chip(LINE).Control(2));
    ASSERT_EQ(0u, Alis(LINE)->WriteReg8(13, 0x11));
    EXPECT_EQ(0x11, Chip(LINE).Extended(7));
    Chip(LINE).Ring();
    Bus().ClearLog();
    BYTE nValue = 0;
    ASSERT_EQ(0u, Alis(LINE)->ReadReg8(6, &nValue));
    EXPECT_EQ(ZorCard::AlisChip::XR0_RING, nValue);
    EXPECT_EQ((Log{"W16 SEL=8108", "W16 CMD=3800", "R16 CMD=3810"}), Bus().Log());
    ASSERT_EQ(0u, Alis(LINE)->ReadReg8(2, &nValue));
    EXPECT_EQ(0x6C, nValue);
    Bus().ClearLog();
    EXPECT_EQ(VD_RC_ALIS_WRITE_REG8_INVALID, Alis(LINE)->WriteReg8(14, 1));
    EXPECT_EQ(VD_RC_ALIS_READ_REG8_INVALID, Alis(LINE)->ReadReg8(14, &nValue));
    EXPECT_TRUE(Bus().Log().empty());
}

// Enabling sets CR4 bit 1 of the chip (read before and after) and switches the line's board
// interrupt; disabling clears it.
TEST_F(VdAlisTest, EnableAndDisableSwitchTheChip)
{
    ASSERT_EQ(0u, Alis(LINE)->WriteReg8(4, 0x40));
    Bus().ClearLog();
    ASSERT_EQ(0u, Alis(LINE)->Enable());
    EXPECT_EQ((Log{"irq-on alis3", "W16 SEL=8108", "W16 CMD=3400", "R16 CMD=3440", "W16 SEL=0108",
                   "W16 CMD=1442", "W16 SEL=8108", "W16 CMD=3400", "R16 CMD=3442"}),
              Bus().Log());
    EXPECT_EQ(0x42, Chip(LINE).Control(4));
    ASSERT_EQ(0u, Alis(LINE)->Disable());
    EXPECT_EQ(0x40, Chip(LINE).Control(4));
}

TEST_F(VdAlisTest, FlagAttribute)
{
    DWORD nType = 0;
    DWORD nSize = 0;
    DWORD bReadOnly = 1;
    ASSERT_EQ(0u, Alis(LINE)->GetAttributeType(VdAlis::ATTR_FLAG, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(ZOR_ATTR_TYPE_BOOL, nType);
    EXPECT_EQ(4u, nSize);
    EXPECT_EQ(0u, bReadOnly);
    const DWORD nValue = 0x0101;
    ASSERT_EQ(0u, Alis(LINE)->SetAttributeValue(VdAlis::ATTR_FLAG, &nValue, 4));
    DWORD nRead = 0;
    DWORD cbReturned = 0;
    ASSERT_EQ(0u, Alis(LINE)->GetAttributeValue(VdAlis::ATTR_FLAG, &nRead, 4, &cbReturned));
    EXPECT_EQ(1u, nRead);
    EXPECT_EQ(4u, cbReturned);
    const WORD nShort = 0;
    EXPECT_EQ(VD_RC_ALIS_ATTR_SET_SIZE, Alis(LINE)->SetAttributeValue(VdAlis::ATTR_FLAG, &nShort, 2));
    EXPECT_EQ(VD_RC_ALIS_ATTR_GET_SMALL,
              Alis(LINE)->GetAttributeValue(VdAlis::ATTR_FLAG, &nRead, 2, &cbReturned));
    EXPECT_EQ(0u, cbReturned);
    EXPECT_EQ(VD_RC_ALIS_ATTR_TYPE_UNKNOWN_ID, Alis(LINE)->GetAttributeType(9, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(ZOR_ATTR_TYPE_BINARY, nType);
    EXPECT_EQ(VD_RC_ALIS_ATTR_GET_UNKNOWN_ID, Alis(LINE)->GetAttributeValue(9, &nRead, 4, &cbReturned));
    EXPECT_EQ(VD_RC_ALIS_ATTR_SET_UNKNOWN_ID, Alis(LINE)->SetAttributeValue(9, &nValue, 4));
    // A restart clears it.
    ASSERT_EQ(0u, Alis(LINE)->OnInit());
    ASSERT_EQ(0u, Alis(LINE)->GetAttributeValue(VdAlis::ATTR_FLAG, &nRead, 4, &cbReturned));
    EXPECT_EQ(0u, nRead);
}

// A line device under anything but a controller refuses what needs the chip.
TEST_F(VdAlisTest, WithoutAControllerTheLineRefuses)
{
    VdAlis* pLine = static_cast<VdAlis*>(VdAlis::Create(m_pBoard, 0));
    ASSERT_NE(nullptr, pLine);
    pLine->SetInstance(2);
    ASSERT_TRUE(m_pBoard->RegisterChild(pLine));
    m_pBoard->Carry(pLine, "lonely");
    ASSERT_EQ(0u, pLine->StartUp(0, 0));
    BYTE nValue = 0;
    DWORD nState = 0;
    EXPECT_EQ(VD_RC_ALIS_ENABLE_NO_CONTROLLER, pLine->OnEnable());
    EXPECT_EQ(VD_RC_ALIS_DISABLE_NO_CONTROLLER, pLine->OnDisable());
    EXPECT_EQ(VD_RC_ALIS_OFF_HOOK_NO_CONTROLLER, pLine->OffHook());
    EXPECT_EQ(VD_RC_ALIS_ON_HOOK_NO_CONTROLLER, pLine->OnHook());
    EXPECT_EQ(VD_RC_ALIS_HOOK_FLASH_NO_CONTROLLER, pLine->HookFlash(10));
    EXPECT_EQ(VD_RC_ALIS_PULSE_DIAL_NO_CONTROLLER, pLine->PulseDial(1, 1, 1, &nValue, 0));
    EXPECT_EQ(VD_RC_ALIS_SET_MODE_NO_CONTROLLER, pLine->SetLineMode(0));
    EXPECT_EQ(VD_RC_ALIS_GET_MODE_NO_CONTROLLER, pLine->GetLineMode(&nState));
    EXPECT_EQ(VD_RC_ALIS_SERVE_NO_CONTROLLER, pLine->OnServeIrqs());
    EXPECT_EQ(VD_RC_ALIS_WRITE_REG8_NO_CONTROLLER, pLine->WriteReg8(0, 1));
    EXPECT_EQ(VD_RC_ALIS_READ_REG8_NO_CONTROLLER, pLine->ReadReg8(0, &nValue));
    EXPECT_EQ(0u, pLine->DbgDump(-1));
    EXPECT_TRUE(Bus().Log().empty());
}

// The debug dump: -1 reads XR6 and CR1, 0-13 one byte register, anything else nothing.
TEST_F(VdAlisTest, DebugDump)
{
    const struct
    {
        LONG nCmd;
        Log log;
    } aCases[] = {
        {-1,
         {"W16 SEL=8108", "W16 CMD=3E00", "R16 CMD=3E00", "W16 SEL=8108", "W16 CMD=3100", "R16 CMD=3105"}},
        {4, {"W16 SEL=8108", "W16 CMD=3400", "R16 CMD=3400"}},
        {9, {"W16 SEL=8108", "W16 CMD=3B00", "R16 CMD=3B3B"}},
        {14, {}},
        {-2, {}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nCmd);
        Bus().ClearLog();
        EXPECT_EQ(0u, Alis(LINE)->DbgDump(c.nCmd));
        EXPECT_EQ(c.log, Bus().Log());
    }
}
} // namespace

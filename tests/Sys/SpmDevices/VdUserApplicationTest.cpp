// The user-application channel on a started program whose function 0x00 is the test program:
// commands word for word in both modes with their size bounds, synchronous replies within the
// caller's capacity, queued commands one at a time, replies told apart by order, a queued command
// the processor refuses, and the notification FIFO with its events and its failure paths.
#include <atomic>
#include <cstring>
#include <thread>

#include <ZorDspIoctl.h>
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/DeviceCore/VdFsFifoRc.h"
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"
#include "Sys/SpmDevices/VdUserApplicationRc.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
using Program = ZorCard::DspUserProgramFunction;
constexpr DWORD WAIT_MS = 2000;
constexpr DWORD CONTROL_REQUEST_CB = 2022;
constexpr DWORD CONTROL_REPLY_CB = 1998;

class UserApplicationTest : public SpmDeviceFixture
{
protected:
    // A command record: the code, the data and the size field (by default 2 + the data).
    struct Command
    {
        WORD nCode;
        std::vector<BYTE> data;
        DWORD cbCommand;
    };
    static Command Of(WORD nCode, const std::vector<BYTE>& data)
    {
        return {nCode, data, static_cast<DWORD>(data.size() + 2)};
    }
    static Command OfWords(WORD nCode, const std::vector<WORD>& words)
    {
        std::vector<BYTE> data;
        for (WORD nWord : words)
        {
            data.push_back(static_cast<BYTE>(nWord & 0xFF));
            data.push_back(static_cast<BYTE>(nWord >> 8));
        }
        return Of(nCode, data);
    }

    Answer Control(VdDevice* pDevice, const Command& command, LONG nTaskRef, DWORD cbCapacity = 1984)
    {
        std::vector<BYTE> request = Record(
            CONTROL_REQUEST_CB,
            {{20, command.cbCommand}, {24, cbCapacity}, {28, static_cast<DWORD>(nTaskRef)}, {32, WAIT_MS}});
        memcpy(&request[36], &command.nCode, sizeof(command.nCode));
        if (!command.data.empty())
        {
            memcpy(&request[38], command.data.data(), command.data.size());
        }
        return Request(pDevice, ZORDSP_IO_CONTROL, request, CONTROL_REPLY_CB);
    }
    static DWORD ControlResult(const Answer& answer)
    {
        DWORD rc = 0;
        memcpy(&rc, &answer.reply[8], sizeof(rc));
        return rc;
    }
    static WORD ReplySize(const Answer& answer)
    {
        WORD cb = 0;
        memcpy(&cb, &answer.reply[12], sizeof(cb));
        return cb;
    }
    static std::vector<BYTE> ReplyData(const Answer& answer, size_t cb)
    {
        return std::vector<BYTE>(answer.reply.begin() + 14, answer.reply.begin() + 14 + cb);
    }

    // A read of the oldest notification into a buffer of cbBuffer bytes (null: no buffer).
    struct Read
    {
        DWORD rc;
        DWORD cbNotify;
        DWORD nCode;
        std::vector<BYTE> data;
        DWORD cbReturned;
    };
    Read ReadData(VdDevice* pDevice, DWORD cbBuffer, bool bBuffer = true)
    {
        std::vector<BYTE> buffer(cbBuffer + 1, 0xEE);
        const DWORD nAddress = bBuffer ? static_cast<DWORD>(reinterpret_cast<uintptr_t>(buffer.data())) : 0;
        const Answer answer =
            Request(pDevice, ZORDSP_IO_READ_DATA, Record(32, {{24, cbBuffer}, {28, nAddress}}), 20);
        Read read = {answer.Result(), 0, 0, buffer, answer.cbReturned};
        memcpy(&read.cbNotify, &answer.reply[8], sizeof(DWORD));
        memcpy(&read.nCode, &answer.reply[12], sizeof(DWORD));
        return read;
    }

    std::vector<ZorCard::DspFirmwareCommand> SentCommands(VdDevice* pDevice)
    {
        return Sent(static_cast<VdUserApplication*>(pDevice)->m_iLocalDevId);
    }
    static std::vector<EventRecord> OfCode(const std::vector<EventRecord>& records, LONG nCode)
    {
        std::vector<EventRecord> found;
        for (const EventRecord& record : records)
        {
            if (record.m_nEventCode == nCode)
            {
                found.push_back(record);
            }
        }
        return found;
    }
    VdUserApplication* MakeChannel() { return MakeWorking<VdUserApplication>(ZOR_DEVICE_USER_APPLICATION); }
};

// Each command reaches the program as it was given: the code, the data bytes (an odd count and
// the largest one included) and the task reference of its mode, the device's DSP handle for a
// synchronous command and the application's own for a queued one.
TEST_F(UserApplicationTest, CommandsReachTheProgramWordForWord)
{
    VdUserApplication* pChannel = MakeChannel();
    ASSERT_NE(nullptr, pChannel);
    std::vector<BYTE> largest(1984);
    for (size_t i = 0; i < largest.size(); ++i)
    {
        largest[i] = static_cast<BYTE>(i * 7 + 3);
    }
    const Command commands[] = {Of(0x0077, {}), Of(0x0078, {0x11, 0x22, 0x33}), Of(0x1234, largest)};
    for (LONG nTaskRef : {0L, -5L, 7L, 0x7FFFL})
    {
        for (const Command& command : commands)
        {
            ForgetSent();
            const Answer answer = Control(pChannel, command, nTaskRef);
            ASSERT_EQ(0, answer.nStatus);
            RunCard();
            const std::vector<ZorCard::DspFirmwareCommand> sent = SentCommands(pChannel);
            ASSERT_EQ(1u, sent.size()) << nTaskRef << " " << command.data.size();
            EXPECT_EQ(command.nCode, sent[0].nCode);
            EXPECT_EQ(command.data, sent[0].bytes);
            const WORD nExpectedRef = static_cast<WORD>(nTaskRef > 0 ? nTaskRef : pChannel->m_iLocalDevId);
            EXPECT_EQ(nExpectedRef, sent[0].nTaskRef) << nTaskRef;
            if (nTaskRef > 0)
            {
                EXPECT_EQ(0u, ControlResult(answer));
                EXPECT_EQ(14u, answer.cbReturned);
            }
        }
    }
    EXPECT_EQ(0u, pChannel->GetVdIrpQueueLength(0));
    EXPECT_FALSE(pChannel->IsQueuedCommandPending());
}

// A size field outside 2..1986 is refused with reason 9 in both modes before anything is queued.
TEST_F(UserApplicationTest, CommandSizeOutsideItsBoundsIsRefusedBeforeAnythingIsQueued)
{
    VdUserApplication* pChannel = MakeChannel();
    ASSERT_NE(nullptr, pChannel);
    for (DWORD cbCommand : {0u, 1u, 1987u, 2048u, 0xFFFFFFFFu})
    {
        for (LONG nTaskRef : {0L, 9L})
        {
            ForgetSent();
            Command command = Of(Program::kEcho, {1, 2});
            command.cbCommand = cbCommand;
            const Answer answer = Control(pChannel, command, nTaskRef);
            EXPECT_EQ(VD_RC_USER_APP_COMMAND_SIZE, ControlResult(answer)) << cbCommand << " " << nTaskRef;
            EXPECT_EQ(0u, ReplySize(answer));
            EXPECT_EQ(14u, answer.cbReturned);
            EXPECT_EQ(0u, pChannel->GetVdIrpQueueLength(0));
            RunCard();
            EXPECT_TRUE(SentCommands(pChannel).empty()) << cbCommand << " " << nTaskRef;
        }
    }
    // The bounds themselves are commands.
    for (DWORD cbCommand : {2u, 1986u})
    {
        ForgetSent();
        Command command = Of(0x0050, std::vector<BYTE>(cbCommand - 2, 0x5A));
        EXPECT_EQ(0u, ControlResult(Control(pChannel, command, 3)));
        RunCard();
        EXPECT_EQ(1u, SentCommands(pChannel).size()) << cbCommand;
    }
}

// The program's reply lands at +14 within the caller's capacity (its low 16 bits, at most 1984);
// +12 gives the reply's full size and the request completes with 14 + that size.
TEST_F(UserApplicationTest, SynchronousReplyWithinTheCallersCapacity)
{
    VdUserApplication* pChannel = MakeChannel();
    ASSERT_NE(nullptr, pChannel);
    std::vector<BYTE> twenty(20);
    for (size_t i = 0; i < twenty.size(); ++i)
    {
        twenty[i] = static_cast<BYTE>(0xA0 + i);
    }
    struct Case
    {
        std::vector<BYTE> echoed;
        DWORD cbCapacity;
        ZorRc rc;
        size_t cbDelivered;
    };
    const Case cases[] = {{twenty, 10, VD_RC_SPM_CALL_REPLY_TOO_LARGE, 10},
                          {twenty, 20, 0, 20},
                          {twenty, 0x10000 + 10, VD_RC_SPM_CALL_REPLY_TOO_LARGE, 10},
                          {twenty, 0x10000, VD_RC_SPM_CALL_REPLY_TOO_LARGE, 0},
                          {{}, 1984, 0, 0}};
    for (const Case& c : cases)
    {
        const Answer answer = Control(pChannel, Of(Program::kEcho, c.echoed), 0, c.cbCapacity);
        EXPECT_EQ(c.rc, ControlResult(answer)) << c.cbCapacity;
        EXPECT_EQ(c.echoed.size(), ReplySize(answer)) << c.cbCapacity;
        EXPECT_EQ(14u + c.echoed.size(), answer.cbReturned) << c.cbCapacity;
        const std::vector<BYTE> delivered(c.echoed.begin(), c.echoed.begin() + c.cbDelivered);
        EXPECT_EQ(delivered, ReplyData(answer, c.cbDelivered)) << c.cbCapacity;
        EXPECT_EQ(0xEE, answer.reply[14 + c.cbDelivered]) << "nothing beyond the capacity";
    }
}

// Queued commands answer at once; one at a time is out at the processor, the next one goes once
// the program answered the one before, and the reply itself is dropped.
TEST_F(UserApplicationTest, QueuedCommandsGoOutOneAtATime)
{
    VdUserApplication* pChannel = MakeChannel();
    ASSERT_NE(nullptr, pChannel);
    {
        VdDriverLockGuard lock;
        m_firmware.HoldAnswers(true);
    }
    ForgetSent();
    for (LONG nTaskRef : {7L, 8L, 9L})
    {
        const Answer answer = Control(pChannel, Of(Program::kEcho, {static_cast<BYTE>(nTaskRef)}), nTaskRef);
        EXPECT_EQ(0u, ControlResult(answer));
        EXPECT_EQ(0u, ReplySize(answer));
        EXPECT_EQ(14u, answer.cbReturned);
    }
    RunCard();
    EXPECT_EQ(3u, pChannel->GetVdIrpQueueLength(0));
    EXPECT_EQ(1u, m_pDsp->GetVdIrpQueueLength(0)) << "only the first is at the processor";
    EXPECT_TRUE(pChannel->IsQueuedCommandPending());
    {
        VdDriverLockGuard lock;
        m_firmware.HoldAnswers(false);
    }
    RunCard();
    const std::vector<ZorCard::DspFirmwareCommand> sent = SentCommands(pChannel);
    ASSERT_EQ(3u, sent.size());
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ(7u + i, sent[i].nTaskRef);
        EXPECT_EQ(std::vector<std::uint8_t>{static_cast<std::uint8_t>(7 + i)}, sent[i].bytes);
    }
    EXPECT_EQ(0u, pChannel->GetVdIrpQueueLength(0));
    EXPECT_FALSE(pChannel->IsQueuedCommandPending());
    EXPECT_TRUE(DeviceEvents().empty()) << "a queued command's reply is no notification";
    // A full request queue answers reason 25 at once.
    pChannel->SetVdIrpQueueLimit(0, 0);
    EXPECT_EQ(ZOR_E_BUSY, ZorRcGetReason(ControlResult(Control(pChannel, Of(Program::kEcho, {}), 4))));
}

// Each reply goes to the command it answers, by the order in which the commands went out: a
// synchronous command behind a queued one, and a queued command that becomes current while a
// synchronous one is out (it waits for the synchronous reply and goes out after it).
TEST_F(UserApplicationTest, RepliesAreToldApartByTheirOrder)
{
    VdUserApplication* pChannel = MakeChannel();
    ASSERT_NE(nullptr, pChannel);
    const std::vector<BYTE> queuedData = {0x51, 0x52};
    const std::vector<BYTE> syncData = {0x61, 0x62, 0x63, 0x64};

    // Synchronous behind queued.
    ForgetSent();
    EXPECT_EQ(0u, ControlResult(Control(pChannel, Of(Program::kEcho, queuedData), 11)));
    Answer sync = Control(pChannel, Of(Program::kEcho, syncData), 0);
    EXPECT_EQ(0u, ControlResult(sync));
    EXPECT_EQ(syncData, ReplyData(sync, syncData.size()));
    RunCard();
    EXPECT_EQ(2u, SentCommands(pChannel).size());
    EXPECT_EQ(0u, pChannel->GetVdIrpQueueLength(0));
    EXPECT_FALSE(pChannel->IsQueuedCommandPending());

    // Queued while the synchronous command is out at the program.
    m_bExpireWaits = false;
    {
        VdDriverLockGuard lock;
        m_firmware.HoldAnswers(true);
    }
    ForgetSent();
    Answer queued = {};
    RunApplications({[&] { sync = Control(pChannel, Of(Program::kEcho, syncData), 0); },
                     [&]
                     {
                         for (;;)
                         {
                             VdDriverLockGuard lock;
                             if (m_firmware.HoldsCommand())
                             {
                                 break;
                             }
                         }
                         queued = Control(pChannel, Of(Program::kEcho, queuedData), 12);
                         VdDriverLockGuard lock;
                         m_firmware.HoldAnswers(false);
                     }});
    RunCard();
    EXPECT_EQ(0u, ControlResult(sync));
    EXPECT_EQ(syncData, ReplyData(sync, syncData.size())) << "the synchronous caller got its own reply";
    EXPECT_EQ(0u, ControlResult(queued));
    const std::vector<ZorCard::DspFirmwareCommand> sent = SentCommands(pChannel);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(syncData, sent[0].bytes);
    EXPECT_EQ(queuedData, sent[1].bytes);
    EXPECT_EQ(12u, sent[1].nTaskRef);
    EXPECT_EQ(0u, pChannel->GetVdIrpQueueLength(0));
    EXPECT_FALSE(pChannel->IsQueuedCommandPending());
    // The channel still works both ways.
    sync = Control(pChannel, Of(Program::kEcho, {0x71}), 0);
    EXPECT_EQ(0u, ControlResult(sync));
    EXPECT_EQ(std::vector<BYTE>{0x71}, ReplyData(sync, 1));
}

// A queued command that the processor does not take ends with the processor's result and the
// next one starts; the channel goes on once the processor takes commands again.
TEST_F(UserApplicationTest, QueuedCommandTheProcessorRefusesEndsAndTheNextStarts)
{
    VdUserApplication* pChannel = MakeChannel();
    ASSERT_NE(nullptr, pChannel);
    const DWORD nLimit = m_pDsp->GetVdIrpQueueLimit(0);
    m_pDsp->SetVdIrpQueueLimit(0, 0);
    ForgetSent();
    for (LONG nTaskRef : {21L, 22L})
    {
        EXPECT_EQ(0u, ControlResult(Control(pChannel, Of(Program::kEcho, {1}), nTaskRef)));
    }
    EXPECT_EQ(0u, pChannel->GetVdIrpQueueLength(0)) << "both refused commands ended";
    EXPECT_FALSE(pChannel->IsQueuedCommandPending());
    m_pDsp->SetVdIrpQueueLimit(0, nLimit);
    EXPECT_EQ(0u, ControlResult(Control(pChannel, Of(Program::kEcho, {2}), 23)));
    RunCard();
    const std::vector<ZorCard::DspFirmwareCommand> sent = SentCommands(pChannel);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(23u, sent[0].nTaskRef);
    EXPECT_EQ(0u, pChannel->GetVdIrpQueueLength(0));
}

// The program's notifications carry the task reference of the command that caused them; each is
// stored, then announced by event 0 (param1 the task reference, param2 its sequence number) and
// read back with its code, size and data.
TEST_F(UserApplicationTest, NotificationsAreStoredAnnouncedAndRead)
{
    VdUserApplication* pChannel = MakeChannel();
    ASSERT_NE(nullptr, pChannel);
    DeviceEvents();
    EXPECT_EQ(0u,
              ControlResult(Control(pChannel, OfWords(Program::kNotify, {0x0042, 2, 0x1111, 0x2222}), 7)));
    RunCard();
    EXPECT_EQ(0u, ControlResult(Control(pChannel, OfWords(Program::kNotify, {0x0043, 1, 0xABCD}), 0)));
    RunCard();
    const std::vector<EventRecord> events = DeviceEvents();
    ASSERT_EQ(3u, events.size());
    const LONG anParam1[] = {7, 7, pChannel->m_iLocalDevId};
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(0, events[i].m_nEventCode);
        EXPECT_EQ(anParam1[i], events[i].m_nParam1);
        EXPECT_EQ(static_cast<LONG>(i + 1), events[i].m_nParam2);
        EXPECT_EQ(ZOR_DEVICE_USER_APPLICATION, events[i].m_nDeviceType);
    }
    struct Expected
    {
        DWORD nCode;
        std::vector<BYTE> data;
    };
    const Expected expected[] = {
        {0x42, {0x11, 0x11, 0x22, 0x22}}, {0x42, {0x11, 0x11, 0x22, 0x22}}, {0x43, {0xCD, 0xAB}}};
    for (const Expected& e : expected)
    {
        const Read read = ReadData(pChannel, 64);
        EXPECT_EQ(0u, read.rc);
        EXPECT_EQ(20u, read.cbReturned);
        EXPECT_EQ(e.nCode, read.nCode);
        EXPECT_EQ(e.data.size(), read.cbNotify);
        EXPECT_EQ(e.data, std::vector<BYTE>(read.data.begin(), read.data.begin() + e.data.size()));
        EXPECT_EQ(0xEE, read.data[e.data.size()]);
    }
    const Read empty = ReadData(pChannel, 64);
    EXPECT_EQ(ZOR_S_FALSE, empty.rc);
    EXPECT_EQ(0u, empty.cbNotify);
    EXPECT_EQ(0u, empty.nCode);
}

// A notification larger than the buffer is cut, reported with its full size and reason 28, and
// gone all the same; a buffer that cannot be locked leaves the FIFO untouched.
TEST_F(UserApplicationTest, ReadsTruncateOrRefuseTheBuffer)
{
    VdUserApplication* pChannel = MakeChannel();
    ASSERT_NE(nullptr, pChannel);
    NotifyDevice(pChannel->m_iLocalDevId, 0x0055, {0x0201, 0x0403, 0x0605, 0x0807, 0x0A09});
    struct Refusal
    {
        DWORD cbBuffer;
        bool bBuffer;
    };
    for (const Refusal& refusal : {Refusal{0, true}, Refusal{16, false}})
    {
        const Read read = ReadData(pChannel, refusal.cbBuffer, refusal.bBuffer);
        EXPECT_EQ(VD_RC_USER_APP_READ_BUFFER, read.rc) << refusal.cbBuffer;
        EXPECT_EQ(0u, read.cbNotify);
        EXPECT_EQ(20u, read.cbReturned);
    }
    const Read cut = ReadData(pChannel, 4);
    EXPECT_EQ(ZOR_E_BUFFER_TO_SMALL, ZorRcGetReason(cut.rc));
    EXPECT_TRUE(ZOR_FAILED(cut.rc));
    EXPECT_EQ(10u, cut.cbNotify);
    EXPECT_EQ(0x55u, cut.nCode);
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4, 0xEE}), cut.data);
    EXPECT_EQ(ZOR_S_FALSE, ReadData(pChannel, 64).rc) << "the cut entry is gone";
}

// The failure paths of a notification: one the FIFO refuses (no data; the FIFO full) posts only
// event 1 with the lost count; one whose event cannot be posted stays stored. Sequence numbers
// count every notification.
TEST_F(UserApplicationTest, NotificationFailurePaths)
{
    ASSERT_EQ(0u, m_events.SetSize(VD_USER_APP_FIFO_ENTRIES + 8));
    VdUserApplication* pChannel = MakeChannel();
    ASSERT_NE(nullptr, pChannel);
    const LONG hChannel = pChannel->m_iLocalDevId;
    DeviceEvents();

    // No data: lost, event 1 only.
    NotifyDevice(hChannel, 0x0060, {});
    std::vector<EventRecord> events = DeviceEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(1, events[0].m_nEventCode);
    EXPECT_EQ(1, events[0].m_nParam2) << "lost count";
    EXPECT_EQ(1u, pChannel->GetLostNotifyCount());
    EXPECT_EQ(ZOR_S_FALSE, ReadData(pChannel, 64).rc);

    // The FIFO's entries filled: the next one is lost, and fits again after one read. In bursts
    // that the processor's service takes in one call each.
    constexpr WORD BURST = (VD_USER_APP_FIFO_ENTRIES + 1) / 5;
    static_assert(BURST * 5 == VD_USER_APP_FIFO_ENTRIES + 1, "whole bursts");
    events.clear();
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(0u,
                  ControlResult(Control(pChannel, OfWords(Program::kNotify, {0x0061, BURST, 0x0102}), 5)));
        RunCard();
        const std::vector<EventRecord> burst = DeviceEvents();
        events.insert(events.end(), burst.begin(), burst.end());
    }
    ASSERT_EQ(VD_USER_APP_FIFO_ENTRIES + 1, events.size());
    EXPECT_EQ(VD_USER_APP_FIFO_ENTRIES, OfCode(events, 0).size());
    EXPECT_EQ(2, OfCode(events, 0).front().m_nParam2) << "the lost one counted in the sequence";
    ASSERT_EQ(1u, OfCode(events, 1).size());
    EXPECT_EQ(1, events.back().m_nEventCode) << "the last one was lost";
    EXPECT_EQ(5, events.back().m_nParam1);
    EXPECT_EQ(2, events.back().m_nParam2);
    EXPECT_EQ(0u, ReadData(pChannel, 64).rc);
    NotifyDevice(hChannel, 0x0062, {0x0304});
    events = DeviceEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(0, events[0].m_nEventCode);
    EXPECT_EQ(static_cast<LONG>(VD_USER_APP_FIFO_ENTRIES + 3), events[0].m_nParam2);
    while (ReadData(pChannel, 64).rc == 0)
    {
    }

    // The event queue full: the entry stays for the reader and is not counted as lost.
    ASSERT_EQ(0u, m_events.SetSize(1));
    ASSERT_EQ(0u, m_events.Put(EventRecord{}));
    NotifyDevice(hChannel, 0x0063, {0x0506});
    EXPECT_EQ(2u, pChannel->GetLostNotifyCount());
    const Read read = ReadData(pChannel, 64);
    EXPECT_EQ(0u, read.rc);
    EXPECT_EQ(0x63u, read.nCode);
    EXPECT_EQ((std::vector<BYTE>{0x06, 0x05}), std::vector<BYTE>(read.data.begin(), read.data.begin() + 2));
}

TEST_F(UserApplicationTest, Texts)
{
    VdUserApplication* pChannel = MakeChannel();
    ASSERT_NE(nullptr, pChannel);
    const char* pszText = nullptr;
    EXPECT_EQ(0u, pChannel->EventCode2String(0, &pszText));
    EXPECT_STREQ("DSP User Application Notify Data is available", pszText);
    EXPECT_EQ(0u, pChannel->EventCode2String(1, &pszText));
    EXPECT_STREQ(
        "DSP User Application Notify Data Fifo Overrun. User application is too slow extracting data "
        "from the driver",
        pszText);
    for (LONG nCode : {-1L, 2L})
    {
        EXPECT_EQ(VD_RC_USER_APP_NO_EVENT_TEXT, pChannel->EventCode2String(nCode, &pszText));
    }
    EXPECT_EQ(0u, pChannel->ResultCode2String(true, 0, ZorMakeRc(VD_FILE_USER_APPLICATION, 1, 29), &pszText));
    EXPECT_STREQ("DSP User application has transferred a data buffer that is too large. Data is truncated.",
                 pszText);
    EXPECT_EQ(VD_RC_USER_APP_NO_REASON_TEXT,
              pChannel->ResultCode2String(true, 0, ZorMakeRc(VD_FILE_USER_APPLICATION, 1, 30), &pszText));
    EXPECT_EQ(0u, pChannel->ResultCode2String(true, 0, VD_RC_USER_APP_COMMAND_SIZE, &pszText));
    EXPECT_NE(nullptr, pszText);
}
} // namespace

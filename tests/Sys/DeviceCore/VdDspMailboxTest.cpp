// The command mailbox against the model of the maker's program: the framing of a part, commands
// in parts, replies for the one caller whose request was in the mailbox (also when a caller gave
// up and its reply comes late), the system channel, a request that found the mailbox busy, and
// the faults that disable the processor.
#include <string.h>

#include <ZorAttributes.h>
#include <ZorDspIoctl.h>
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspProtocol.h"
#include "Sys/DeviceCore/VdDspSystemCommands.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "tests/Sys/DeviceCore/DspProtocolFixture.h"

namespace
{
using namespace ZorCard::DspFirmwareProtocol;

constexpr WORD UNKNOWN_SYSTEM_CODE = 0x0199; // the program answers it with its "unknown" result
constexpr WORD UNKNOWN_DEVICE_CODE = 0x0150;
constexpr WORD LONG_REPLY_CODE = 0x0155;
constexpr DWORD LONG_REPLY_WORDS = 600;
constexpr DWORD COMMAND_TIMEOUT_MS = 2000;

// A function of the program whose reply to one command is longer than the mailbox.
class LongReplyFunction : public ZorCard::DspFirmwareFunction
{
public:
    using DspFirmwareFunction::DspFirmwareFunction;
    std::vector<std::uint16_t> OnCommand(const ZorCard::DspFirmwareCommand& command,
                                         ZorCard::DspFirmwareContext& context) override
    {
        if (command.nCode == LONG_REPLY_CODE)
        {
            return std::vector<std::uint16_t>(LONG_REPLY_WORDS, 0);
        }
        return DspFirmwareFunction::OnCommand(command, context);
    }
};

class DspMailboxTest : public DspProtocolFixture
{
protected:
    void SetUp() override
    {
        DspProtocolFixture::SetUp();
        if (!HasFatalFailure())
        {
            StartOnWorkingBoard();
        }
    }

    // A system command on an application thread while this thread is the card.
    ZorRc SystemCall(WORD nCode, const std::vector<BYTE>& data, std::vector<WORD>* pReply, DWORD cbBuffer,
                     WORD* pcbReply)
    {
        ZorRc rc = 0;
        pReply->assign(cbBuffer / sizeof(WORD) + 1, 0xEEEE);
        RunApplication(
            [&]
            {
                rc = m_pDsp->DspIoControlCall(nCode, data.data(), static_cast<WORD>(data.size()),
                                              pReply->data(), cbBuffer, COMMAND_TIMEOUT_MS, pcbReply);
            });
        return rc;
    }
    ZorRc DeviceCommand(TestDspDevice* pDevice, WORD nCode, const std::vector<WORD>& payload,
                        std::vector<WORD>* pReply = nullptr)
    {
        ZorRc rc = 0;
        RunApplication([&] { rc = pDevice->Command(nCode, payload, COMMAND_TIMEOUT_MS, pReply); });
        return rc;
    }
    std::vector<WORD> Replies(const TestDspDevice* pDevice) const
    {
        std::vector<WORD> codes;
        for (const TestDspNotice& notice : pDevice->m_notices)
        {
            if (notice.m_nCode == ZORDSP_SDK_EVENT_COMMAND_COMPLETE)
            {
                codes.push_back(notice.m_words.empty() ? 0xFFFF : notice.m_words[0]);
            }
        }
        return codes;
    }
    // Lets the program answer what it holds; the processor's service delivers it.
    void AnswerHeld()
    {
        m_firmware.HoldAnswers(false);
        RunCard();
    }
    // A detector in slot 0 whose command's reply is held until after the detector was closed.
    void CloseADetectorWithItsReplyHeld()
    {
        TestDspDetector* pDetector = Create<TestDspDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
        ASSERT_NE(nullptr, pDetector);
        ASSERT_EQ(0u, DeviceCommand(pDetector, kOpen, {}));
        m_firmware.HoldAnswers(true);
        ASSERT_EQ(TEST_DSP_DEVICE_TIMEOUT, DeviceCommand(pDetector, kEnable, {0}));
        ASSERT_EQ(0u, pDetector->Close());
    }
};

// One part as the options frame it: the code word with its flags, the handle and the task
// reference while their options are on, the word count, whole words, an odd last byte alone.
TEST_F(DspMailboxTest, APartIsFramedByTheOptions)
{
    struct Case
    {
        const char* pszName;
        DWORD nHandleOption;
        DWORD nTaskRefOption;
        std::vector<BYTE> data;
        DWORD bEndFlag;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no data",
         1,
         1,
         {},
         1,
         {"HPIA=15F7", "HPID+=4199", "HPID+=FF00", "HPID+=0011", "HPID+=0000", "HPIC=0404", "HPIC=0000"}},
        {"five bytes",
         1,
         1,
         {1, 2, 3, 4, 5},
         1,
         {"HPIA=15F7", "HPID+=6199", "HPID+=FF00", "HPID+=0011", "HPID+=0003", "HPID+=0201", "HPID+=0403",
          "HPID+=0005", "HPIC=0404", "HPIC=0000"}},
        {"without the end flag",
         1,
         1,
         {0xAA, 0xBB},
         0,
         {"HPIA=15F7", "HPID+=0199", "HPID+=FF00", "HPID+=0011", "HPID+=0001", "HPID+=BBAA", "HPIC=0404",
          "HPIC=0000"}},
        {"without the handle word",
         0,
         1,
         {},
         1,
         {"HPIA=15F7", "HPID+=4199", "HPID+=0011", "HPID+=0000", "HPIC=0404", "HPIC=0000"}},
        {"without the task reference",
         1,
         0,
         {},
         1,
         {"HPIA=15F7", "HPID+=4199", "HPID+=FF00", "HPID+=0000", "HPIC=0404", "HPIC=0000"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(0u,
                  m_pDsp->SetAttributeValue(ZOR_ATTR_DSP_IOCTL_HAS_HANDLE, &c.nHandleOption, sizeof(DWORD)));
        ASSERT_EQ(
            0u, m_pDsp->SetAttributeValue(ZOR_ATTR_DSP_IOCTL_HAS_TASK_REF, &c.nTaskRefOption, sizeof(DWORD)));
        ZorCard::DspFirmwareFraming framing;
        framing.bHandle = c.nHandleOption != 0;
        framing.bTaskRef = c.nTaskRefOption != 0;
        m_firmware.SetCommandFraming(framing);
        Bus().ClearLog();
        EXPECT_EQ(static_cast<ZorRc>(ZOR_S_PENDING),
                  m_pDsp->StartHpiCommand(VD_DSP_SYSTEM_HANDLE, UNKNOWN_SYSTEM_CODE, 0x0011, c.data.data(),
                                          static_cast<DWORD>(c.data.size()), c.bEndFlag));
        EXPECT_TRUE(SameSequence(c.expected, Bus().Log()));
        EXPECT_EQ(VD_RC_DSP_C54X_HPI_BUSY,
                  m_pDsp->StartHpiCommand(VD_DSP_SYSTEM_HANDLE, UNKNOWN_SYSTEM_CODE, 0, nullptr, 0, 1));
        RunCard();
        EXPECT_FALSE(m_pDsp->IsMailboxBusy());
        EXPECT_EQ(c.data.size(), m_firmware.Parts().back().nBytes);
    }
}

// 1100 bytes with a data area of 515 words go as parts of 515, 515 and 70 bytes; only the last
// carries the last-part flag, and only the reply to the last part reaches the caller.
TEST_F(DspMailboxTest, ACommandLargerThanTheMailboxGoesInParts)
{
    std::vector<BYTE> data(1100);
    for (size_t i = 0; i < data.size(); ++i)
    {
        data[i] = static_cast<BYTE>(i * 3);
    }
    std::vector<WORD> reply;
    WORD cbReply = 0;
    const size_t nPartsBefore = m_firmware.Parts().size();
    ASSERT_EQ(0u, SystemCall(UNKNOWN_SYSTEM_CODE, data, &reply, 2, &cbReply));
    EXPECT_EQ(2u, cbReply);
    EXPECT_EQ(kResultUnknownCommand, reply[0]);

    const std::vector<ZorCard::DspFirmwarePart> parts(m_firmware.Parts().begin() + nPartsBefore,
                                                      m_firmware.Parts().end());
    ASSERT_EQ(3u, parts.size());
    const DWORD anBytes[] = {515, 515, 70};
    const WORD anCodeWords[] = {UNKNOWN_SYSTEM_CODE | kCodeOddBytes, UNKNOWN_SYSTEM_CODE | kCodeOddBytes,
                                UNKNOWN_SYSTEM_CODE | kCodeLastPart};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(anBytes[i], parts[i].nBytes) << i;
        EXPECT_EQ(anCodeWords[i], parts[i].nCodeWord) << i;
    }
    const std::vector<BYTE> joined = m_firmware.Commands().back().bytes;
    EXPECT_EQ(data, joined);
}

TEST_F(DspMailboxTest, ADevicesCommandInPartsGetsOneReply)
{
    TestDspUserChannel* pChannel = Create<TestDspUserChannel>(ZOR_DEVICE_USER_APPLICATION);
    ASSERT_NE(nullptr, pChannel);
    ASSERT_EQ(0u, DeviceCommand(pChannel, kOpen, {}));
    std::vector<WORD> reply;
    EXPECT_EQ(0u, DeviceCommand(pChannel, kConnect, std::vector<WORD>(550, 0x5A5A), &reply));
    EXPECT_EQ(std::vector<WORD>{0}, reply);
    EXPECT_EQ((std::vector<WORD>{0, 0}), Replies(pChannel));
    EXPECT_EQ(std::vector<std::uint16_t>(550, 0x5A5A),
              m_firmware.Functions().Find(static_cast<WORD>(pChannel->m_iLocalDevId))->Connection());
}

// Two devices' commands at once: each reply reaches the device whose command was in the mailbox,
// with its handle and its task reference.
TEST_F(DspMailboxTest, RepliesReachTheDeviceWhoseCommandWasInTheMailbox)
{
    TestDspDetector* pDetector = Create<TestDspDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    TestDspDialer* pDialer = Create<TestDspDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDetector);
    ASSERT_NE(nullptr, pDialer);
    ZorRc rcDetector = 1;
    ZorRc rcDialer = 1;
    RunApplications({[&] { rcDetector = pDetector->Command(kOpen, {}, COMMAND_TIMEOUT_MS, nullptr); },
                     [&] { rcDialer = pDialer->Command(kOpen, {}, COMMAND_TIMEOUT_MS, nullptr); }});
    EXPECT_EQ(0u, rcDetector);
    EXPECT_EQ(0u, rcDialer);
    std::vector<WORD> reply;
    EXPECT_EQ(0u, DeviceCommand(pDialer, UNKNOWN_DEVICE_CODE, {}, &reply));
    EXPECT_EQ(std::vector<WORD>{kResultUnknownCommand}, reply);

    ASSERT_EQ(1u, pDetector->m_notices.size());
    EXPECT_EQ(0x0300, pDetector->m_notices[0].m_hDspDevHandle);
    EXPECT_EQ(0x0300u, pDetector->m_notices[0].m_nTaskRef);
    EXPECT_EQ(std::vector<WORD>{0}, pDetector->m_notices[0].m_words);
    ASSERT_EQ(2u, pDialer->m_notices.size());
    EXPECT_EQ(0x0401, pDialer->m_notices[0].m_hDspDevHandle);
    EXPECT_EQ(0x0401u, pDialer->m_notices[1].m_nTaskRef);
    EXPECT_EQ(0, pDialer->m_notices[0].m_bOddByte);
}

// A caller that gave up: its reply comes while the next command waits behind it; the reply is
// dropped and the next caller gets its own.
TEST_F(DspMailboxTest, ALateSystemReplyIsNotTakenByTheNextCommand)
{
    m_firmware.SetSystemValue(0x1234);
    m_firmware.HoldAnswers(true);
    std::vector<WORD> reply;
    WORD cbReply = 0;
    EXPECT_EQ(VD_RC_DSP_C54X_CALL_TIMEOUT, SystemCall(ZORDSP_SDK_IO_GET_ATTRIBUTE, {}, &reply, 8, &cbReply));
    EXPECT_EQ(0u, cbReply);
    m_firmware.HoldAnswers(false);
    EXPECT_EQ(0u, SystemCall(ZORSPM1_IO_GET_TIMING, {}, &reply, 6, &cbReply));
    EXPECT_EQ(6u, cbReply) << "the timing reply, not the attribute reply of the caller that gave up";
    EXPECT_EQ(0, reply[0]);
    EXPECT_EQ(1, reply[1]) << "the timer runs";
    const std::vector<ZorCard::DspFirmwareCommand>& commands = m_firmware.Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(ZORDSP_SDK_IO_GET_ATTRIBUTE, commands[commands.size() - 2].nCode);
    EXPECT_EQ(ZORSPM1_IO_GET_TIMING, commands.back().nCode);
}

TEST_F(DspMailboxTest, ALateDeviceReplyIsNotTakenByTheDevicesNextCommand)
{
    TestDspDialer* pDialer = Create<TestDspDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDialer);
    ASSERT_EQ(0u, DeviceCommand(pDialer, kOpen, {}));
    m_firmware.HoldAnswers(true);
    EXPECT_EQ(TEST_DSP_DEVICE_TIMEOUT, DeviceCommand(pDialer, UNKNOWN_DEVICE_CODE, {}));
    m_firmware.HoldAnswers(false);
    std::vector<WORD> reply;
    EXPECT_EQ(0u, DeviceCommand(pDialer, kEnable, {0xFFFF}, &reply));
    EXPECT_EQ(std::vector<WORD>{0}, reply) << "the enable's reply, not the late one";
    EXPECT_EQ((std::vector<WORD>{0, 0}), Replies(pDialer)) << "the late reply reached nobody";
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pDsp->GetState());
}

// The system channel takes one caller at a time; each gets the reply to its own command.
TEST_F(DspMailboxTest, TheSystemChannelServesOneCallerAtATime)
{
    m_firmware.SetSystemValue(0x4321);
    WORD aAttribute[4] = {};
    WORD aTiming[3] = {};
    WORD cbAttribute = 0;
    WORD cbTiming = 0;
    ZorRc rcAttribute = 1;
    ZorRc rcTiming = 1;
    RunApplications({[&]
                     {
                         rcAttribute =
                             m_pDsp->DspIoControlCall(ZORDSP_SDK_IO_GET_ATTRIBUTE, nullptr, 0, aAttribute,
                                                      sizeof(aAttribute), COMMAND_TIMEOUT_MS, &cbAttribute);
                     },
                     [&]
                     {
                         rcTiming = m_pDsp->DspIoControlCall(ZORSPM1_IO_GET_TIMING, nullptr, 0, aTiming,
                                                             sizeof(aTiming), COMMAND_TIMEOUT_MS, &cbTiming);
                     }});
    EXPECT_EQ(0u, rcAttribute);
    EXPECT_EQ(0u, rcTiming);
    EXPECT_EQ(8u, cbAttribute);
    EXPECT_EQ(0x4321, aAttribute[1]);
    EXPECT_EQ(6u, cbTiming);
    EXPECT_EQ(1, aTiming[1]);
}

TEST_F(DspMailboxTest, AReplyLongerThanTheBufferIsCutAndReported)
{
    std::vector<WORD> reply;
    WORD cbReply = 0;
    EXPECT_EQ(VD_RC_DSP_C54X_CALL_REPLY_TOO_LARGE,
              SystemCall(ZORSPM1_IO_GET_ATTRIBUTE, {}, &reply, 2, &cbReply));
    EXPECT_EQ(12u, cbReply);
    EXPECT_EQ(0, reply[0]);
    EXPECT_EQ(0xEEEE, reply[1]) << "nothing beyond the buffer";
}

TEST_F(DspMailboxTest, ASystemCommandOnAStoppedProcessorIsRefusedAtOnce)
{
    ASSERT_EQ(0u, m_pDsp->Disable());
    Bus().ClearLog();
    WORD nReply = 0;
    WORD cbReply = 7;
    EXPECT_EQ(VD_RC_DSP_C54X_CALL_NOT_WORKING,
              m_pDsp->DspIoControlCall(ZORSPM1_IO_DEBUG_DUMP, nullptr, 0, &nReply, 2, COMMAND_TIMEOUT_MS,
                                       &cbReply));
    EXPECT_EQ(0u, cbReply);
    EXPECT_TRUE(Bus().Log().empty());
    DWORD nTicket = 7;
    EXPECT_EQ(VD_RC_DSP_C54X_QUEUE_NOT_WORKING,
              m_pDsp->QueueCommand(0x0300, kOpen, 0x0300, nullptr, 0, &nTicket));
    EXPECT_EQ(0u, nTicket);
}

// The path was flushed while a command was in the mailbox: the request that became current found
// the mailbox busy; it is written once the mailbox is handed back, and its caller gets its reply.
TEST_F(DspMailboxTest, ARequestThatFoundTheMailboxBusyIsWrittenWhenItIsFree)
{
    TestDspDetector* pFirst = Create<TestDspDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    TestDspDialer* pSecond = Create<TestDspDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pFirst);
    ASSERT_NE(nullptr, pSecond);
    m_bExpireWaits = false;
    m_firmware.HoldAnswers(true);
    ZorRc rcFirst = 1;
    ZorRc rcSecond = 1;
    std::thread first([&] { rcFirst = pFirst->Command(kOpen, {}, COMMAND_TIMEOUT_MS, nullptr); });
    while (WinceTest::TimedWaiterCount() < 1)
    {
        std::this_thread::yield();
    }
    const DWORD nLimit = 64;
    ASSERT_EQ(0u,
              m_pDsp->SetAttributeValue(ZOR_ATTR_IRP_QUEUE_LIMIT, &nLimit, sizeof(nLimit))); // flushes path 0
    const size_t nParts = m_firmware.Parts().size();
    std::thread second([&] { rcSecond = pSecond->Command(kOpen, {}, COMMAND_TIMEOUT_MS, nullptr); });
    while (WinceTest::TimedWaiterCount() < 2)
    {
        std::this_thread::yield();
    }
    EXPECT_EQ(nParts, m_firmware.Parts().size()) << "nothing written while the mailbox is busy";
    EXPECT_TRUE(m_pDsp->IsMailboxBusy());
    m_firmware.HoldAnswers(false);
    while (WinceTest::TimedWaiterCount() > 0)
    {
        CardStep();
    }
    first.join();
    second.join();
    EXPECT_EQ(0u, rcFirst);
    EXPECT_EQ(0u, rcSecond);
    EXPECT_EQ(nParts + 1, m_firmware.Parts().size());
    EXPECT_EQ(0x0401, m_firmware.Parts().back().nHandle);
    EXPECT_EQ(std::vector<WORD>{0}, Replies(pSecond));
}

// Faults of a reply: longer than the data area, or for a slot that holds no device any more: the
// processor posts its events and is disabled. A slot that holds a newer device drops the reply.
TEST_F(DspMailboxTest, AReplyLongerThanTheMailboxDisablesTheProcessor)
{
    m_firmware.Functions().SetMaker(TestDspDialer::FUNCTION, [](std::uint16_t nHandle)
                                    { return std::make_unique<LongReplyFunction>(nHandle); });
    TestDspDialer* pDialer = Create<TestDspDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDialer);
    ASSERT_EQ(0u, DeviceCommand(pDialer, kOpen, {}));
    (void)Events();
    EXPECT_EQ(TEST_DSP_DEVICE_TIMEOUT, DeviceCommand(pDialer, LONG_REPLY_CODE, {}));
    EXPECT_EQ(VD_RC_DSP_C54X_REPLY_TOO_LONG, m_rcLastService);
    EXPECT_EQ(std::vector<LONG>{ZOR_DSP_EVENT_FATAL}, Codes(Events()));
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pDsp->GetState());
}

TEST_F(DspMailboxTest, AReplyForAClosedDeviceDisablesTheProcessor)
{
    ASSERT_NO_FATAL_FAILURE(CloseADetectorWithItsReplyHeld());
    (void)Events();
    AnswerHeld();
    const std::vector<EventRecord> events = Events();
    ASSERT_EQ((std::vector<LONG>{ZOR_DSP_EVENT_UNKNOWN_HANDLE, ZOR_DSP_EVENT_FATAL}), Codes(events));
    EXPECT_EQ(0x0300, events[0].m_nParam2);
    EXPECT_EQ(0x0300, events[0].m_nParam1) << "the reply's task reference";
    EXPECT_EQ(VD_RC_DSP_C54X_REPLY_NO_DEVICE, m_rcLastService);
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pDsp->GetState());
}

TEST_F(DspMailboxTest, AReplyForTheFormerDeviceOfASlotIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(CloseADetectorWithItsReplyHeld());
    TestDspDialer* pDialer = Create<TestDspDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDialer);
    ASSERT_EQ(0x0400, pDialer->m_iLocalDevId) << "the slot of the closed detector";
    (void)Events();
    AnswerHeld();
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(pDialer->m_notices.empty());
    EXPECT_FALSE(m_pDsp->IsMailboxBusy());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pDsp->GetState());
    ASSERT_EQ(0u, DeviceCommand(pDialer, kOpen, {}));
}

// A piece of data (a request without its end flag) is handed back without a reply.
TEST_F(DspMailboxTest, TheHandBackOfADataPieceIsNoReply)
{
    TestDspDialer* pDialer = Create<TestDspDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDialer);
    ASSERT_EQ(0u, DeviceCommand(pDialer, kOpen, {}));
    const BYTE abPiece[] = {1, 2, 3, 4};
    ASSERT_EQ(0u, m_pDsp->StartOrQueueVdIrp(0x0102, 0x5555, VD_DSP_COMMAND_PATH, abPiece, sizeof(abPiece),
                                            0x0400, 0, 0));
    RunCard();
    EXPECT_FALSE(m_pDsp->IsMailboxBusy());
    EXPECT_EQ(0x0102, m_firmware.Parts().back().nCodeWord);
    EXPECT_EQ(std::vector<WORD>{0}, Replies(pDialer));
    EXPECT_EQ(0u, DeviceCommand(pDialer, kEnable, {0xFFFF}));
}
} // namespace

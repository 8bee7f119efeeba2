// The program start against the model of the maker's program: the ring and mailbox prepared,
// the run command, the start dialogue with its memory-map check and the timer, each refusal and
// each time-out with the processor left enabled and the board's state restored, and the flush
// that keeps a stuck request from blocking the next start.
#include <ZorDspIoctl.h>
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspClockModeRc.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "tests/Sys/DeviceCore/DspProtocolFixture.h"

namespace
{
using namespace ZorCard::DspFirmwareProtocol;

const ZorCard::DspFirmwareMap kMap = FirmwareMapOf(ZorCard::DspClassId::C548C549);

class DspStartProgramTest : public DspProtocolFixture
{
protected:
    std::vector<WORD> Codes() const
    {
        std::vector<WORD> codes;
        for (const ZorCard::DspFirmwareCommand& command : m_firmware.Commands())
        {
            codes.push_back(command.nCode);
        }
        return codes;
    }
    DWORD ElapsedMs(const std::function<void()>& fn)
    {
        const DWORD nStart = GetTickCount();
        fn();
        return GetTickCount() - nStart;
    }
};

// The host-port traffic of a start, in order: the ring filled with the empty mark, the read
// pointer, the free mailbox, the kernel's run command, the processor's interrupt, and the two
// commands of the dialogue, each answered through the event service.
TEST_F(DspStartProgramTest, TheStartPreparesRingAndMailboxRunsAndHoldsTheDialogue)
{
    ASSERT_EQ(0u, Start());

    std::vector<std::string> expected = {"HPIA=1002"};
    ExpectFill(&expected, 0x8000, 0x05F0);
    expected.insert(expected.end(), {"HPIA=1001", "HPID+=1003", "HPIA=15F7", "HPID+=8000"});
    expected.insert(expected.end(), {"HPIA=0FFF", "HPID+=0002", "HPID+=2000", "HPIC=0C0C", "irq-on"});
    // The start command: code word with its last-part flag, handle, task reference, five words.
    expected.insert(expected.end(),
                    {"HPIA=15F7", "HPID+=C008", "HPID+=FF00", "HPID+=0000", "HPID+=0005", "HPID+=CC00",
                     "HPID+=0001", "HPID+=0000", "HPID+=0000", "HPID+=008D", "HPIC=0404", "HPIC=0000"});
    // The service: HINT acknowledged, the hand-back and its 16 reply words, the empty ring.
    expected.insert(expected.end(),
                    {"HPIC=0808", "HPIA=15F8", "HPID+?8000", "HPID+?FF00", "HPID+?0000", "HPID+?0010",
                     "HPID+?0000", "HPID+?1003", "HPID+?05F0", "HPID+?15F8", "HPID+?0203"});
    expected.insert(expected.end(), 11, HpiRead("HPID+", 0));
    expected.insert(expected.end(), {"HPIA=1003", "HPID+?8000"});
    // The timer command, without data, and its one-word reply.
    expected.insert(expected.end(),
                    {"HPIA=15F7", "HPID+=C009", "HPID+=FF00", "HPID+=0000", "HPID+=0000", "HPIC=0404",
                     "HPIC=0000", "HPIC=0808", "HPIA=15F8", "HPID+?8000", "HPID+?FF00", "HPID+?0000",
                     "HPID+?0001", "HPID+?0000", "HPIA=1003", "HPID+?8000"});
    EXPECT_TRUE(SameSequence(expected, Bus().Log()));

    EXPECT_EQ((std::vector<WORD>{kStartProgram, kInitTimer}), Codes());
    EXPECT_EQ(static_cast<std::uint32_t>(DSP_PROTOCOL_ENTRY), m_firmware.Entry());
    EXPECT_EQ(0xCC00, m_firmware.ClockMode());
    EXPECT_TRUE(m_firmware.TimerRunning());
    EXPECT_TRUE(m_pDsp->IsProgramStarted());
    EXPECT_TRUE(m_pDsp->IsProgramLoaded());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pDsp->GetState());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pBoard->GetState()) << "the board has its earlier state back";
    EXPECT_EQ(kMap.nEventRingStart, m_pDsp->GetHostReadPointer());
}

// Each refusal of the dialogue and each time-out, by the knob of the program that causes it;
// the processor stays enabled and the board goes back to stopped in every case.
struct StartCase
{
    const char* pszName;
    void (*pfnKnob)(ZorCard::DspFirmware* pFirmware, TestBoard* pBoard);
    ZorRc rc;
    std::vector<WORD> codes; // the commands the program took
    DWORD nMinElapsedMs;     // virtual time the start took at least
};

ZorCard::DspFirmwareMap MapWith(WORD ZorCard::DspFirmwareMap::*pField, WORD nValue)
{
    ZorCard::DspFirmwareMap map = kMap;
    map.*pField = nValue;
    return map;
}

const StartCase s_aStartCases[] = {
    {"AnotherRingLength",
     [](ZorCard::DspFirmware* p, TestBoard*)
     { p->SetMemoryMap(MapWith(&ZorCard::DspFirmwareMap::nEventRingLength, 0x400)); },
     VD_RC_DSP_C54X_START_RING_LEN,
     {kStartProgram},
     0},
    {"AnotherRingStart",
     [](ZorCard::DspFirmware* p, TestBoard*)
     { p->SetMemoryMap(MapWith(&ZorCard::DspFirmwareMap::nEventRingStart, 0x2003)); },
     VD_RC_DSP_C54X_START_RING_ADDR,
     {kStartProgram},
     0},
    {"AFailedStartReply",
     [](ZorCard::DspFirmware* p, TestBoard*) { p->SetStartReply(0x0021, kStartReplyWords); },
     VD_RC_DSP_C54X_START_DSP_FAILED,
     {kStartProgram},
     0},
    {"AFailedResultWordAlone",
     [](ZorCard::DspFirmware* p, TestBoard*) { p->SetStartReply(0x0021, 1); },
     VD_RC_DSP_C54X_START_SHORT_DSP_FAILED,
     {kStartProgram},
     0},
    {"AReplyOfAnotherSize",
     [](ZorCard::DspFirmware* p, TestBoard*) { p->SetStartReply(0, 5); },
     VD_RC_DSP_C54X_START_REPLY_SIZE,
     {kStartProgram},
     0},
    {"NoAnswerToTheStart",
     [](ZorCard::DspFirmware* p, TestBoard*) { p->SetUnanswered(kStartProgram, true); },
     VD_RC_DSP_C54X_CALL_TIMEOUT,
     {kStartProgram},
     2000},
    {"AMailboxElsewhere",
     [](ZorCard::DspFirmware* p, TestBoard*)
     { p->SetMemoryMap(MapWith(&ZorCard::DspFirmwareMap::nMailboxAddress, 0x1DF8)); },
     VD_RC_DSP_C54X_CALL_TIMEOUT,
     {},
     2000},
    {"NoAnswerToTheTimer",
     [](ZorCard::DspFirmware* p, TestBoard*) { p->SetUnanswered(kInitTimer, true); },
     VD_RC_DSP_C54X_CALL_TIMEOUT,
     {kStartProgram, kInitTimer},
     1000},
    {"ClocksTheTableDoesNotKnow",
     [](ZorCard::DspFirmware*, TestBoard* b) { b->SetDspClocks(10000000, 100000000); },
     VD_RC_DSP_CLOCK_BAD_MAXIMUM_10MHZ,
     {},
     0},
};

class DspStartRefusalTest : public DspStartProgramTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(DspStartRefusalTest, TheStartFailsAndTheBoardGetsItsStateBack)
{
    const StartCase& c = GetParam();
    c.pfnKnob(&m_firmware, m_pBoard);
    ZorRc rc = 0;
    const DWORD nElapsed = ElapsedMs([&] { rc = Start(); });
    EXPECT_EQ(c.rc, rc);
    EXPECT_EQ(c.codes, Codes());
    EXPECT_GE(nElapsed, c.nMinElapsedMs);
    {
        // The kernel enters the program some steps after the run command.
        VdDriverLockGuard lock;
        Chip().Advance(ZorCard::DspChip::kDefaultResponseDelay);
    }
    EXPECT_TRUE(m_firmware.IsRunning()) << "the program was told to run";
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pDsp->GetState());
    EXPECT_TRUE(m_pDsp->IsProgramLoaded());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pBoard->GetState());
}

INSTANTIATE_TEST_SUITE_P(Dialogue, DspStartRefusalTest, ::testing::ValuesIn(s_aStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.pszName; });

TEST_F(DspStartProgramTest, AReplyOfTheResultWordAloneIsAccepted)
{
    m_firmware.SetStartReply(0, 1);
    EXPECT_EQ(0u, Start());
    EXPECT_TRUE(m_firmware.TimerRunning());
}

TEST_F(DspStartProgramTest, ABoardThatWorkedBeforeTheStartKeepsWorking)
{
    ASSERT_EQ(0u, m_pBoard->Enable());
    EXPECT_EQ(0u, Start());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pBoard->GetState());
}

TEST_F(DspStartProgramTest, SlowAnswersAreWaitedFor)
{
    m_firmware.SetAnswerDelay(5000);
    EXPECT_EQ(0u, Start());
    EXPECT_TRUE(m_firmware.TimerRunning());
}

TEST_F(DspStartProgramTest, ANegativeRunAddressIsRefusedWithNothingDone)
{
    EXPECT_EQ(VD_RC_DSP_C54X_START_BAD_ADDRESS, Start(-1));
    EXPECT_TRUE(Bus().Log().empty());
    EXPECT_FALSE(m_firmware.IsRunning());
}

// A command whose reply did not come in time stays in the mailbox and in the request path; the
// next start flushes it and holds its dialogue, and so does a kernel load.
TEST_F(DspStartProgramTest, ARequestThatNeverGotItsReplyDoesNotBlockTheNextStart)
{
    ASSERT_EQ(0u, m_pBoard->Enable()); // for the system command below
    m_firmware.HoldAnswers(true);
    m_firmware.SetAnswerDelay(0);
    m_firmware.SetStartReply(0, kStartReplyWords);
    ASSERT_EQ(VD_RC_DSP_C54X_CALL_TIMEOUT, Start());
    ASSERT_TRUE(m_pDsp->IsMailboxBusy());
    ASSERT_EQ(1u, m_pDsp->GetVdIrpQueueLength(VD_DSP_COMMAND_PATH));
    m_firmware.HoldAnswers(false);
    EXPECT_EQ(0u, Start());
    EXPECT_TRUE(m_firmware.TimerRunning());

    m_firmware.HoldAnswers(true);
    ZorRc rcAttribute = 0;
    RunApplication(
        [&]
        {
            DWORD nValue = 0;
            DWORD cbReturned = 0;
            rcAttribute =
                m_pDsp->GetAttributeValue(ZOR_ATTR_DSP_SYSTEM_VALUE, &nValue, sizeof(nValue), &cbReturned);
        });
    ASSERT_EQ(VD_RC_DSP_C54X_CALL_TIMEOUT, rcAttribute);
    ASSERT_EQ(1u, m_pDsp->GetVdIrpQueueLength(VD_DSP_COMMAND_PATH));
    m_firmware.HoldAnswers(false);
    ASSERT_EQ(0u, m_pDsp->LoadKernel());
    EXPECT_FALSE(m_pDsp->IsMailboxBusy());
    EXPECT_EQ(0u, m_pDsp->GetVdIrpQueueLength(VD_DSP_COMMAND_PATH));
    EXPECT_EQ(0u, Start());
}

// A restart runs the whole start again: the kernel processors at run address 1.
TEST_F(DspStartProgramTest, RestartRunsTheStartAgain)
{
    EXPECT_EQ(VD_RC_DSP_C54X_RESTART_NOT_LOADED, m_pDsp->RestartProgram());
    ASSERT_EQ(0u, Start());
    Bus().ClearLog();
    ZorRc rc = 0;
    RunApplication([&] { rc = m_pDsp->RestartProgram(); });
    EXPECT_EQ(0u, rc);
    EXPECT_EQ((std::vector<WORD>{kStartProgram, kInitTimer, kStartProgram, kInitTimer}), Codes());
    const std::vector<std::string> log = Bus().Log();
    const std::vector<std::string> run = {"HPIA=0FFF", "HPID+=0002", "HPID+=0001", "HPIC=0C0C"};
    EXPECT_NE(log.end(), std::search(log.begin(), log.end(), run.begin(), run.end()));
}
} // namespace

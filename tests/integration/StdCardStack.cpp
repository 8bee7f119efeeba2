/*
 * Builds and tears down the simulated machine that the integration tests run on. A start goes from
 * a fresh system with its own temporary root directory, through booting the machine with a card,
 * to loading the driver; Stop undoes this in reverse. Cards can be exchanged in between. Chip
 * violations are gathered into one list that outlives the chips, so what a pulled card logged is
 * still reported. Failed steps print their name and return false.
 */
#include "tests/integration/StdCardStack.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <cardserv_test.h>
#include <wince_test.h>
#include <zor_machine.h>
#include "platform/card/dsp/DspChip.h"
#include "platform/card/pcmcia/SimCard.h"

#include "Sys/NicPcmcia/VdNicPcmciaRegisters.h"

namespace
{
constexpr WCHAR kLogName[] = u"\\ZorDbg.log";
constexpr DWORD kSettleWaitMs = 100;
constexpr useconds_t kSettlePauseUs = 100;

// Always returns false, so that a step can be written as "call || Fail(name)" and give the result
// of the whole step.
bool Fail(const char* pszStep)
{
    std::fprintf(stderr, "stack start failed: %s\n", pszStep);
    return false;
}

} // namespace

// The card of the part number in virtual time, the standard card with the identity the tests
// expect (other models keep their own); the tests start the driver.
ZorMachine::MachineConfig StdCardStack::TestMachine(const char* pszPartNumber)
{
    ZorMachine::MachineConfig config;
    config.partNumber = pszPartNumber;
    config.clock = ZorMachine::ClockMode::Virtual;
    // Keeps the boot from loading the driver by itself; StdCardSession counts the open handles
    // between InsertCard and StartDriver and needs that gap.
    config.bLoadDriverOnInsertion = false;
    if (config.partNumber == "QKB-1012")
    {
        config.serialNumber = STD_STACK_SERIAL_NUMBER;
        config.firmwareBuild = STD_STACK_FIRMWARE_BUILD;
        config.cisRevision = STD_STACK_CIS_REVISION;
        config.userString = STD_STACK_USER_STRING;
    }
    return config;
}

bool StdCardStack::InsertCard()
{
    // Clears what an earlier test left behind. It must precede the settings below, which belong to
    // the new run.
    WinceTest::ResetAll();
    WinceTest::SetMessageBoxQuiet(true);
    // A writable array and not a literal, because mkdtemp replaces the X's in place. m_root is set
    // only after it succeeds, so Stop has no directory to remove otherwise.
    char dirTemplate[] = "/tmp/zor-stack-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr)
    {
        return Fail("CE root");
    }
    m_root = dirTemplate;
    WinceTest::SetCeRoot(m_root.c_str());
    std::string error;
    if (!ZorMachine::Boot(TestMachine("QKB-1012"), &error))
    {
        std::fprintf(stderr, "machine: %s\n", error.c_str());
        return Fail("card insertion");
    }
    return true;
}

bool StdCardStack::StartDriver()
{
    m_bDriverStarted = ZorMachine::LoadDriver();
    if (!m_bDriverStarted)
    {
        return Fail("driver start");
    }
    return true;
}

bool StdCardStack::ReplaceCard(const char* pszPartNumber)
{
    return PullCard() && PutCardIn(pszPartNumber);
}

bool StdCardStack::PullCard()
{
    // Collected while the card is still in, because the models are reached through the machine and
    // its chips go with the card.
    CollectChipViolations();
    return ZorMachine::PullCard() || Fail("card removal");
}

bool StdCardStack::PutCardIn(const char* pszPartNumber)
{
    return PutCardIn(TestMachine(pszPartNumber));
}

bool StdCardStack::PutCardIn(const ZorMachine::MachineConfig& config)
{
    return ZorMachine::PutCardIn(config) || Fail("card insertion");
}

// May be called repeatedly: the flag makes the second call do nothing. StdCardSession relies on
// this, stopping the driver for its leak check before Stop does so again.
void StdCardStack::StopDriver()
{
    if (m_bDriverStarted)
    {
        ZorMachine::UnloadDriver();
        m_bDriverStarted = false;
    }
}

void StdCardStack::CollectChipViolations()
{
    // One index serves both framers and processors. Either pointer is null without a populated
    // card, which then adds nothing. Take empties each chip's log, so repeated calls do not enter
    // a violation twice.
    for (unsigned i = 0; i < ZorMachine::kDspCount; ++i)
    {
        std::vector<std::string> entries;
        if (ZorCard::FalcChip* pFramer = ZorMachine::Framer(i))
        {
            entries = pFramer->Violations().Take();
            m_chipViolations.insert(m_chipViolations.end(), entries.begin(), entries.end());
        }
        if (ZorCard::DspChip* pDsp = ZorMachine::Dsp(i))
        {
            entries = pDsp->Violations().Take();
            m_chipViolations.insert(m_chipViolations.end(), entries.begin(), entries.end());
        }
    }
}

std::vector<std::string> StdCardStack::TakeChipViolations()
{
    CollectChipViolations();
    std::vector<std::string> entries;
    entries.swap(m_chipViolations);
    return entries;
}

void StdCardStack::Stop()
{
    // The driver stops first so that violations it causes while unloading are still collected, and
    // the collection precedes Shutdown while the chips exist.
    StopDriver();
    for (const std::string& entry : TakeChipViolations())
    {
        ADD_FAILURE() << "chip violation nobody checked: " << entry;
    }
    ZorMachine::Shutdown();
    CardServicesTest::Reset();
    if (!m_root.empty())
    {
        // The log is deleted first because rmdir removes only an empty directory. HostPath is
        // asked before ResetAll, while the root set by InsertCard still applies.
        std::remove(WinceTest::HostPath(kLogName).c_str());
        rmdir(m_root.c_str());
        m_root.clear();
    }
    WinceTest::ResetAll();
}

unsigned StdCardStack::CardGpRegister()
{
    return CardControlRegister(VD_NICPC_GP);
}

bool StdCardStack::AdvanceAndSettle(uint32_t nMilliseconds)
{
    ZorMachine::AdvanceMilliseconds(nMilliseconds);
    // The interrupt is served on the Card Services thread: a test that polls and reads the
    // queue right after the advance would race the deferred routine that posts the events.
    constexpr int kChecks = 20000;
    for (int i = 0; i < kChecks; ++i)
    {
        // Both conditions must hold in the same check: delivery may be idle while the line is
        // still raised and about to cause another.
        if (CardServicesTest::WaitForEvents(kSettleWaitMs) && !ZorCard::TheCard().InterruptLineActive())
        {
            return true;
        }
        usleep(kSettlePauseUs);
    }
    return false;
}

unsigned StdCardStack::CardControlRegister(unsigned nIndex)
{
    return ZorCard::TheCard().PeekControlRegister(nIndex);
}

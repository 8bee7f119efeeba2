#include "platform/machine/SimMachine.h"

#include <cstdio>

#include <cardserv_test.h>
#include <devmgr.h>
#include <wince_test.h>
#include "platform/card/pcmcia/SimCard.h"

namespace ZorMachine
{

namespace
{
// The device manager's detection entry and the driver key it answers, with the driver's own
// parameters: the time slots of each CT bus's highways.
constexpr char kDriverRegistry[] =
    "[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Detect\\50]\n"
    "\"Dll\"=\"ZorDrv.dll\"\n"
    "\"Entry\"=\"DetectQNT1E1\"\n"
    "[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\QNT1E1]\n"
    "\"Dll\"=\"ZorDrv.dll\"\n"
    "\"Prefix\"=\"ZOR\"\n"
    "[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\QNT1E1\\Parameters\\BoardInterConnect\\0]\n"
    "\"HwyTimeSlots\"=dword:00000020\n";

// The one socket of the device and its one function.
constexpr BYTE kSocket = 0;
constexpr BYTE kFunction = 0;
// A processor model's core runs one step per frame of the card's clock.
constexpr std::uint32_t kDspStepsPerFrame = 1;
constexpr std::uint64_t kFramesPerMs = CardClock::kFramesPerMillisecond;

void SetIdentity(ZorCard::SimCard& card, ZorCard::IdentityRegion region, const std::string& text)
{
    if (!text.empty())
    {
        card.SetIdentityText(region, text.c_str());
    }
}
} // namespace

SimMachine& SimMachine::Instance()
{
    static SimMachine* s_pMachine = new SimMachine(); // never destroyed: its clock may outlive statics
    return *s_pMachine;
}

SimMachine::SimMachine() : m_clock([this](std::uint32_t nFrames) { Tick(nFrames); })
{
    m_population.SetClock(&m_chipTime);
}

bool SimMachine::Boot(const MachineConfig& config, std::string* pError)
{
    bool bClockStarted = true;
    bool bInserted = true;
    {
        std::lock_guard<std::mutex> steps(m_mtxSteps);
        if (m_bBooted)
        {
            *pError = "a machine is booted already";
            return false;
        }
        if (!WinceTest::LoadRegistryFromString(kDriverRegistry))
        {
            *pError = "the registry refused the driver's entries";
            return false;
        }
        CardServicesTest::Reset();
        m_config = config;
        m_bBooted = true;
        m_bScheduledPullDone = false;
        m_bScheduledReinsertionDone = false;
        m_clock.ClearCounts();
        bInserted = Insert(config, pError);
        bClockStarted = !bInserted || config.clock != ClockMode::RealTime || m_clock.StartRealTime();
    }
    if (!bInserted || !bClockStarted)
    {
        if (bInserted)
        {
            *pError = "the card's clock cannot start";
        }
        // Nothing half-booted stays: the card leaves the slot again.
        Shutdown();
        return false;
    }
    if (config.bLoadDriverOnInsertion && !LoadDriver())
    {
        *pError = "the device manager did not load the card's driver";
        Shutdown();
        return false;
    }
    return true;
}

bool SimMachine::Insert(const MachineConfig& config, std::string* pError)
{
    ZorCard::CardModel model;
    if (!ZorCard::CardModels::FromPartNumber(config.partNumber.c_str(), &model))
    {
        *pError = "unknown part number \"" + config.partNumber + "\"";
        return false;
    }
    // The card's clients hear of it once its chips are in place.
    CardServicesTest::HoldEvents(true);
    if (!CardServicesTest::InsertCard(config.partNumber.c_str()))
    {
        CardServicesTest::HoldEvents(false);
        *pError = "Card Services refused the card";
        return false;
    }
    ZorCard::SimCard& card = ZorCard::TheCard();
    SetIdentity(card, ZorCard::IdentityRegion::SerialNumber, config.serialNumber);
    SetIdentity(card, ZorCard::IdentityRegion::FirmwareBuild, config.firmwareBuild);
    SetIdentity(card, ZorCard::IdentityRegion::CisRevision, config.cisRevision);
    SetIdentity(card, ZorCard::IdentityRegion::UserString, config.userString);
    bool bPopulated = false;
    {
        std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
        bPopulated = m_population.Populate(card, model);
        if (bPopulated)
        {
            WireLines(config.wiring);
            ApplyFaults(config);
            m_config = config;
            m_bCardIn = true;
            m_nInsertedAtFrame = m_nFrames;
        }
    }
    CardServicesTest::HoldEvents(false);
    if (!bPopulated)
    {
        *pError = "out of memory for the card's chips";
        CardServicesTest::RemoveCard();
        CardServicesTest::WaitForEvents();
        return false;
    }
    if (!CardServicesTest::WaitForEvents())
    {
        *pError = "Card Services did not deliver the insertion";
        return false;
    }
    return true;
}

void SimMachine::WireLines(LineWiring wiring)
{
    m_lines.clear();
    if (wiring == LineWiring::Crossed)
    {
        m_lines.emplace_back(new ZorCard::FalcLine(m_population.Framer(0), m_population.Framer(1)));
        m_anLineOfFramer[0] = 0;
        m_anLineOfFramer[1] = 0;
        return;
    }
    // A line of its own for each framer: looped back on it, or with nothing at the far end.
    for (std::uint32_t i = 0; i < ZorCard::CardPopulation::kFramers; ++i)
    {
        ZorCard::FalcChip* pFramer = m_population.Framer(i);
        m_lines.emplace_back(
            new ZorCard::FalcLine(pFramer, wiring == LineWiring::Looped ? pFramer : nullptr));
        m_anLineOfFramer[i] = i;
    }
}

void SimMachine::ApplyFaults(const MachineConfig& config)
{
    for (std::uint32_t i = 0; i < kDspCount; ++i)
    {
        ZorCard::DspChip* pDsp = m_population.Dsp(i);
        pDsp->SetCoreDead(config.abDspCoreDead[i]);
        pDsp->SetKernelSilent(config.abDspKernelSilent[i]);
        pDsp->SetHostInterruptStuck(config.abDspHostInterruptStuck[i]);
    }
    ZorCard::TheCard().SetCardGone(config.bCardGone);
    ZorCard::TheCard().SetCardAbsent(config.bCardAbsent);
}

void SimMachine::ClearModels()
{
    m_lines.clear();
    m_population.Clear();
    m_bCardIn = false;
}

void SimMachine::Tick(std::uint32_t nFrames)
{
    // The chips' time runs with the kernel's; frames add to it only when the kernel's line did
    // not move with them (the card's clock virtual, the kernel's real).
    const bool bChipTimeFromFrames = !m_clock.IsRealTime() && !WinceTest::IsVirtualTime();
    const std::function<void()> frame = [this] { RunFrame(); };
    // Frame by frame, each under its own hold of the locks: a host access or a control that
    // waits goes in between two frames, however many frames the tick has to catch up.
    for (std::uint32_t nFrame = 0; nFrame < nFrames; ++nFrame)
    {
        std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
        ++m_nFrames;
        if (bChipTimeFromFrames)
        {
            m_chipTime.AddFrames(1);
        }
        if (m_bCardIn)
        {
            ZorCard::TheCard().RunClockFrame(frame);
        }
    }
    // The chips may have raised the card's interrupt line.
    CardServicesTest::PokeInterruptLine();
    RunScheduledFaults();
}

// One frame of the card: the processors' highways first, so that what a processor sends in the
// frame goes on the line in it and what the line brought in the frame before reaches it; then
// the lines; then the processors' cores.
void SimMachine::RunFrame()
{
    m_population.ExchangeHighways();
    for (const std::unique_ptr<ZorCard::FalcLine>& pLine : m_lines)
    {
        pLine->Advance(1);
    }
    for (std::uint32_t i = 0; i < ZorCard::CardPopulation::kDsps; ++i)
    {
        m_population.Dsp(i)->Advance(kDspStepsPerFrame);
    }
}

void SimMachine::RunScheduledFaults()
{
    bool bPull = false;
    bool bReinsert = false;
    MachineConfig config;
    {
        std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
        config = m_config;
        bPull = m_bCardIn && !m_bScheduledPullDone && config.nRemovalAtMs != 0 &&
                m_nFrames - m_nInsertedAtFrame >= config.nRemovalAtMs * kFramesPerMs;
        bReinsert = !m_bCardIn && m_bScheduledPullDone && !m_bScheduledReinsertionDone &&
                    config.nReinsertionAfterMs != 0 &&
                    m_nFrames - m_nPulledAtFrame >= config.nReinsertionAfterMs * kFramesPerMs;
        m_bScheduledPullDone = m_bScheduledPullDone || bPull;
        m_bScheduledReinsertionDone = m_bScheduledReinsertionDone || bReinsert;
    }
    if (bPull)
    {
        (void)PullCard();
    }
    if (bReinsert)
    {
        // The card comes back whole: the faults of the file were the pull.
        config.nRemovalAtMs = 0;
        (void)PutCardIn(config);
    }
}

bool SimMachine::IsBooted()
{
    std::lock_guard<std::mutex> steps(m_mtxSteps);
    return m_bBooted;
}

bool SimMachine::LoadDriver()
{
    if (!DevMgrCardInserted(kSocket, kFunction))
    {
        return false;
    }
    return CardServicesTest::WaitForEvents();
}

void SimMachine::UnloadDriver()
{
    DevMgrStop();
}

bool SimMachine::PullCard()
{
    std::lock_guard<std::mutex> steps(m_mtxSteps);
    {
        std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
        if (!m_bCardIn)
        {
            return false;
        }
    }
    ZorCard::TheCard().SetCardGone(true);
    CardServicesTest::LatchInterruptEdge();
    bool bDone = CardServicesTest::WaitForEvents();
    CardServicesTest::RemoveCard();
    bDone = CardServicesTest::WaitForEvents() && bDone;
    std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
    ClearModels();
    m_nPulledAtFrame = m_nFrames;
    return bDone;
}

bool SimMachine::PutCardIn(const MachineConfig& config)
{
    std::string error;
    {
        std::lock_guard<std::mutex> steps(m_mtxSteps);
        bool bCardIn = false;
        {
            std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
            bCardIn = m_bCardIn;
        }
        if (!m_bBooted || bCardIn)
        {
            return false;
        }
        if (!Insert(config, &error))
        {
            std::fprintf(stderr, "machine: card insertion failed: %s\n", error.c_str());
            return false;
        }
    }
    return !config.bLoadDriverOnInsertion || LoadDriver();
}

void SimMachine::AdvanceMilliseconds(std::uint32_t nMilliseconds)
{
    if (m_clock.IsRealTime())
    {
        return;
    }
    if (WinceTest::IsVirtualTime())
    {
        WinceTest::AdvanceTime(static_cast<ULONGLONG>(nMilliseconds) * 1000u);
    }
    m_clock.Advance(static_cast<std::uint64_t>(nMilliseconds) * kFramesPerMs);
}

void SimMachine::Shutdown()
{
    // The clock first, outside the step lock: its thread may be running a scheduled pull.
    m_clock.Stop();
    std::lock_guard<std::mutex> steps(m_mtxSteps);
    if (!m_bBooted)
    {
        return;
    }
    // The driver goes before the card, as at the device's power-off.
    if (DevMgrDeviceContext() != 0)
    {
        DevMgrStop();
    }
    bool bCardIn = false;
    {
        std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
        bCardIn = m_bCardIn;
    }
    if (bCardIn)
    {
        CardServicesTest::RemoveCard();
        (void)CardServicesTest::WaitForEvents();
    }
    std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
    ClearModels();
    m_config = MachineConfig{};
    m_bBooted = false;
}

std::uint64_t SimMachine::LineFrames(std::uint32_t nLine)
{
    std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
    if (!m_bCardIn || nLine >= ZorCard::CardPopulation::kFramers)
    {
        return 0;
    }
    return m_lines[m_anLineOfFramer[nLine]]->Frames();
}

MachineConfig SimMachine::Config()
{
    std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
    return m_config;
}

ZorCard::FalcChip* SimMachine::Framer(std::uint32_t nIndex)
{
    std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
    return m_population.Framer(nIndex);
}

ZorCard::DspChip* SimMachine::Dsp(std::uint32_t nIndex)
{
    std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
    return m_population.Dsp(nIndex);
}

ZorCard::DspLoadedProgram* SimMachine::DspProgram(std::uint32_t nIndex)
{
    std::lock_guard<ZorCard::OrderedLock> models(m_mtxModels);
    return m_population.LoadedProgram(nIndex);
}

} // namespace ZorMachine

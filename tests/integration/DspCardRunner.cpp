#include "tests/integration/DspCardRunner.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <wince_test.h>
#include <zor_machine.h>
#include "platform/card/pcmcia/SimCard.h"

namespace
{
// How long running firmware looks quiet (and the interrupt line low) before a wait is let run
// out: the time Card Services needs to hand a served reply's event to the waiting application.
// Without firmware nothing can answer: the wait runs out at once.
constexpr uint32_t kQuietChecks = 200;
constexpr uint32_t kPollMicroseconds = 50;
} // namespace

void DspCardRunner::Watch(ZorCard::DspChip* pDsp, ZorCard::DspLoadedProgram* pProgram)
{
    m_watched.push_back(Watched{pDsp, pProgram});
}

bool DspCardRunner::AnyProcessorHasWork() const
{
    for (const Watched& watched : m_watched)
    {
        const ZorCard::DspCoreState eState = watched.pDsp->State();
        if (eState == ZorCard::DspCoreState::Booting || eState == ZorCard::DspCoreState::KernelBusy ||
            eState == ZorCard::DspCoreState::Starting)
        {
            return true;
        }
        if (watched.pProgram->RunsFirmware() && !watched.pProgram->Firmware().Quiet())
        {
            return true;
        }
    }
    return false;
}

bool DspCardRunner::AnyMayAnswer() const
{
    for (const Watched& watched : m_watched)
    {
        if (watched.pProgram->RunsFirmware())
        {
            return true;
        }
    }
    return false;
}

ZOR_RESULT DspCardRunner::Run(const std::function<ZOR_RESULT()>& fnCall)
{
    std::atomic<bool> bDone{false};
    ZOR_RESULT rc = -1;
    std::thread application(
        [&]
        {
            rc = fnCall();
            bDone = true;
        });
    uint32_t nQuietChecks = 0;
    while (!bDone.load())
    {
        bool bBusy = false;
        if (WinceTest::TimedWaiterCount() > 0)
        {
            bool bMayAnswer = false;
            ZorCard::TheCard().RunLocked(
                [&]
                {
                    bBusy = AnyProcessorHasWork();
                    bMayAnswer = AnyMayAnswer();
                });
            if (bBusy)
            {
                ZorMachine::AdvanceMilliseconds(1);
                nQuietChecks = 0;
                continue;
            }
            if (ZorCard::TheCard().InterruptLineActive())
            {
                nQuietChecks = 0; // the driver has yet to serve the processor
            }
            else if (!bMayAnswer || ++nQuietChecks >= kQuietChecks)
            {
                WinceTest::ExpireTimedWaits();
                nQuietChecks = 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(kPollMicroseconds));
    }
    application.join();
    return rc;
}

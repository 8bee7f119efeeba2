// Runs a library call on an application thread while the calling thread is the card's clock:
// as long as the application waits with a time-out and a processor has work to do (boot code
// counting down, the firmware answering or writing its ring), the card runs a millisecond at a
// time, and its interrupt line reaches the driver through Card Services. A wait that nothing on
// the card can end any more runs out at once, so the driver's time-outs cost no real time.
// Needs the kernel's virtual time.
#pragma once

#include <functional>
#include <vector>

#include <ZorHwDll.h>

#include "platform/card/dsp/DspChip.h"
#include "platform/card/dsp/DspLoadedProgram.h"

class DspCardRunner
{
public:
    // The processors (and what each runs) whose work keeps the card's clock going.
    void Watch(ZorCard::DspChip* pDsp, ZorCard::DspLoadedProgram* pProgram);

    ZOR_RESULT Run(const std::function<ZOR_RESULT()>& fnCall);

private:
    struct Watched
    {
        ZorCard::DspChip* pDsp;
        ZorCard::DspLoadedProgram* pProgram;
    };

    // Called with the card's lock held.
    bool AnyProcessorHasWork() const;
    bool AnyMayAnswer() const;

    std::vector<Watched> m_watched;
};

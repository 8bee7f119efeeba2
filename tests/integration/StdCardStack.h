// The whole stack in one process on the simulated standard card: the Card Services stand-in
// holds the QKB-1012 card with its chip models and the identity below, and the device manager
// loads ZorDrv.dll from the registry. Used by the integration tests and the benchmarks.
#pragma once

#include <string>

#include <windows.h>

#include "CardPopulation.h"

#define STD_STACK_SERIAL_NUMBER "B2MX10120004711"
#define STD_STACK_FIRMWARE_BUILD "2.0"
#define STD_STACK_CIS_REVISION "1.3"
#define STD_STACK_USER_STRING "Rack 3, slot 1"

class StdCardStack
{
public:
    // How long the stack waits for the Card Services thread to deliver what is queued: long
    // enough for a run under a race checker, which runs one thread at a time.
    static constexpr DWORD kEventsTimeoutMs = 30000;

    // The card inserted and populated, the driver started; false (the failed step printed to
    // stderr) when a step failed.
    bool Start() { return InsertCard() && StartDriver(); }
    // Stops the driver, resets the Card Services stand-in and frees the chips.
    void Stop();

    // The two halves of Start, and the driver's stop.
    bool InsertCard();
    bool StartDriver();
    void StopDriver();

    // Pulls the card and puts a card of the part number into the socket, the standard card with
    // the identity above again; false (the failed step printed) when a step failed.
    bool ReplaceCard(const char* pszPartNumber);
    // Puts a card of the part number into the empty socket, as ReplaceCard does.
    bool PutCardBack(const char* pszPartNumber);

    // The card's general-purpose register as stored, without an access.
    static unsigned CardGpRegister();

private:
    ZorCard::CardPopulation m_chips;
    std::string m_root;
    bool m_bDriverStarted = false;
};

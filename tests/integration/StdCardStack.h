// The whole stack in one process on the simulated standard card: the process's machine, booted
// in virtual time as a program's is at its start, holds the QKB-1012 card with its chip models
// and the identity below, and its device manager loads ZorDrv.dll on the insertion when the
// test starts the driver. Used by the integration tests and the benchmarks.
#pragma once

#include <string>
#include <vector>

#include <zor_machine.h>

#include "platform/card/falc/FalcChip.h"

#define STD_STACK_SERIAL_NUMBER "B2MX10120004711"
#define STD_STACK_FIRMWARE_BUILD "2.0"
#define STD_STACK_CIS_REVISION "1.3"
#define STD_STACK_USER_STRING "Rack 3, slot 1"

class StdCardStack
{
public:
    // The card inserted and populated, the driver started; false (the failed step printed to
    // stderr) when a step failed.
    bool Start() { return InsertCard() && StartDriver(); }
    // Stops the driver, shuts the machine down and resets the Card Services stand-in. A chip
    // violation nobody took fails the running test.
    void Stop();

    // The two halves of Start, and the driver's stop.
    bool InsertCard();
    bool StartDriver();
    void StopDriver();

    // Pulls the card and puts a card of the part number into the socket, the standard card with
    // the identity above again; false (the failed step printed) when a step failed.
    bool ReplaceCard(const char* pszPartNumber);
    // The two halves of ReplaceCard: the card pulled as a card leaves its slot, and a card of
    // the part number (the standard card with the identity above) put in.
    bool PullCard();
    bool PutCardIn(const char* pszPartNumber);
    // The same with the machine's description of the card (its faults, its lines).
    bool PutCardIn(const ZorMachine::MachineConfig& config);
    // The machine of the tests for a card of the part number, in virtual time.
    static ZorMachine::MachineConfig TestMachine(const char* pszPartNumber);

    // Virtual time: advances the machine's clock, then waits (in real time, at most 2 s) until
    // the Card Services thread has served whatever the chips raised in that time: nothing is
    // being delivered and the card's interrupt line is down. False if it does not settle.
    static bool AdvanceAndSettle(uint32_t nMilliseconds);

    // The card's general-purpose register as stored, without an access.
    static unsigned CardGpRegister();
    // A control register of the card as stored, without an access.
    static unsigned CardControlRegister(unsigned nIndex);
    // The model of framer nIndex (0 or 1), null while the card is not populated.
    ZorCard::FalcChip* Framer(unsigned nIndex) const { return ZorMachine::Framer(nIndex); }

    // The violation logs of the card's chips (and of the chips of cards pulled since the last
    // call), taken: a test that provokes a violation asserts it here.
    std::vector<std::string> TakeChipViolations();

private:
    void CollectChipViolations();

    std::string m_root;
    std::vector<std::string> m_chipViolations;
    bool m_bDriverStarted = false;
};

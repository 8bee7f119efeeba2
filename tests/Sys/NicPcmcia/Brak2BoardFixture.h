// A two-line card board over the simulated card with four fake chips (framer 0 and 1 on pending
// bits 0 and 1, processors 0 and 1 on bits 2 and 3), each registered with its reset and
// interrupt bit, opened with the fixture's event queue and enabled, and the board enabled.
#pragma once

#include "Sys/NicPcmcia/VdBrak2Pcmcia.h"
#include "tests/Sys/NicPcmcia/BoardCardFixture.h"
#include "tests/Sys/NicPcmcia/FakeIrqChip.h"

// An event as the tests compare it: its source, code and two parameters.
struct SeenEvent
{
    DWORD hSource;
    LONG nCode;
    LONG nParam1;
    LONG nParam2;

    bool operator==(const SeenEvent& other) const
    {
        return hSource == other.hSource && nCode == other.nCode && nParam1 == other.nParam1 &&
               nParam2 == other.nParam2;
    }
};

class Brak2BoardFixture : public BoardCardFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds and starts the board (without chips when bWithChips is false).
    void BuildBoard(VdBrak2Pcmcia* pBoard, bool bWithChips = true);

    std::vector<SeenEvent> TakeSeenEvents();
    bool CardInterruptEnabled() const;

    // Framer 0, framer 1, processor 0, processor 1.
    FakeCardChip m_models[4];
    FakeChip* m_apChips[4] = {};
    VdBrak2Pcmcia* m_pBoard = nullptr;
};

// What a two-line card's start-up made of its chips: the board's children in order, each with
// its class, instance, hardware kind, register base, highways, and reset and interrupt bit.
#pragma once

#include <vector>

#include "Sys/NicPcmcia/VdBrak2Pcmcia.h"

struct ExpectedChip
{
    const char* pszClass;
    LONG nInstance;
    LONG nHwType;
    DWORD nStartAddr;
    std::vector<LONG> highways;
    LONG nBit; // reset and interrupt bit
};

std::vector<VdDevice*> Children(VdDevice* pBoard);
// The highways (of 0-47) the chip has.
std::vector<LONG> HighwaysOf(VdHwDevice* pChip);
// The board's children are the expected chips, in order, started, with the board as their
// register bus and their bits registered; the children are returned.
std::vector<VdDevice*> ExpectChildChips(VdBrak2Pcmcia* pBoard, const std::vector<ExpectedChip>& expected);

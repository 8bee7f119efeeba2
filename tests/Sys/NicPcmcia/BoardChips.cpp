/*
 * Reads back what a board's start-up built and compares it with a list of expected chips. The
 * children are collected in the board's own order, so position i in the list stands for child i.
 * The mismatches are non-fatal, so one run reports all that differ.
 */
#include "tests/Sys/NicPcmcia/BoardChips.h"

#include <gtest/gtest.h>

std::vector<VdDevice*> Children(VdDevice* pBoard)
{
    std::vector<VdDevice*> children;
    VdChildIterator iterator;
    for (VdDevice* p = pBoard->GetFirstChild(&iterator); p != nullptr; p = pBoard->GetNextChild(&iterator))
    {
        children.push_back(p);
    }
    return children;
}

std::vector<LONG> HighwaysOf(VdHwDevice* pChip)
{
    std::vector<LONG> highways;
    // Asks for every number from 0 to 47, since success or failure of the index lookup tells
    // whether the chip has that highway. The result is in ascending order, and expected lists must
    // be too.
    for (LONG nHighway = 0; nHighway < 48; ++nHighway)
    {
        LONG nIndex = -1;
        if (ZOR_SUCCESS(pChip->GetHighwayIndex(nHighway, &nIndex)))
        {
            highways.push_back(nHighway);
        }
    }
    return highways;
}

std::vector<VdDevice*> ExpectChildChips(VdBrak2Pcmcia* pBoard, const std::vector<ExpectedChip>& expected)
{
    std::vector<VdDevice*> children = Children(pBoard);
    EXPECT_EQ(expected.size(), children.size());
    // Stops at the shorter list, because the size check above does not end the function.
    for (size_t i = 0; i < children.size() && i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        VdHwDevice* pChip = static_cast<VdHwDevice*>(children[i]);
        EXPECT_STREQ(expected[i].pszClass, pChip->GetClassInfo()->m_pszClassName);
        EXPECT_EQ(expected[i].nInstance, pChip->GetInstance());
        EXPECT_EQ(expected[i].nHwType, pChip->GetHwDeviceType());
        EXPECT_EQ(expected[i].nStartAddr, pChip->GetStartAddr());
        EXPECT_TRUE(pChip->IsStartedUp());
        // The board is the chip's register bus.
        EXPECT_EQ(static_cast<VdRegisterBus*>(pBoard), pChip->GetRegisterBus());
        EXPECT_EQ(expected[i].highways, HighwaysOf(pChip));
        LONG nResetBit = -1;
        LONG nIrqBit = -1;
        EXPECT_EQ(ZOR_S_OK, pBoard->FindHwReset(expected[i].nHwType, expected[i].nInstance, &nResetBit));
        EXPECT_EQ(ZOR_S_OK, pBoard->FindHwInterrupt(expected[i].nHwType, expected[i].nInstance, &nIrqBit));
        EXPECT_EQ(expected[i].nBit, nResetBit);
        EXPECT_EQ(expected[i].nBit, nIrqBit);
    }
    return children;
}

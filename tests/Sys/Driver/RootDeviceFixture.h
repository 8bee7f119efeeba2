// A started root device of its own (no driver object), as on the first start after the driver
// was loaded, with helpers that add test boards, chips and pipes under it.
#pragma once

#include <gtest/gtest.h>
#include <wince_test.h>

#include <string.h>

#include <ZorAttributes.h>
#include "Sys/Core/VdPipe.h"
#include "Sys/Driver/VdDriverDevice.h"
#include "tests/support/TestBoard.h"

class RootDeviceTest : public ::testing::Test
{
protected:
    static constexpr DWORD OWNER = 0x66;
    static constexpr DWORD OTHER_OWNER = 0x77;

    void SetUp() override
    {
        WinceTest::ResetAll();
        VdHandleTable::ResetSequence();
        m_pRoot = new VdDriverDevice(nullptr);
        m_pRoot->SetInstance(0);
        ASSERT_EQ(ZOR_S_OK, m_pRoot->Initialize());
    }

    void TearDown() override
    {
        delete m_pRoot;
        WinceTest::ResetAll();
    }

    // A registered board (instance 0, 1, ...), started, with no OS-layer record.
    TestBoard* AddBoard()
    {
        TestBoard* pBoard = static_cast<TestBoard*>(TestBoard::Create(m_pRoot, 0));
        EXPECT_TRUE(m_pRoot->RegisterChild(pBoard));
        EXPECT_EQ(ZOR_S_OK, pBoard->StartUp(0, 0));
        return pBoard;
    }

    // A chip on the board, open for OWNER, with highway nHighway whose time slots 0-31 are usable.
    TestBoardChip* AddChip(TestBoard* pBoard, LONG nInstance, LONG nHighway = 0)
    {
        TestBoardChip* pChip = MakeChipOnBoard(pBoard, nInstance, nHighway, 0xFFFFFFFFu, OWNER);
        EXPECT_NE(nullptr, pChip);
        return pChip;
    }

    // A pipe as the create request makes it: a child of the root, initialised, open, registered.
    VdPipe* CreatePipe(LONG nCapacity, DWORD hOwner = OWNER)
    {
        VdPipe* pPipe = static_cast<VdPipe*>(VdPipe::Create(m_pRoot, 0));
        EXPECT_EQ(ZOR_S_OK, pPipe->Initialize());
        EXPECT_EQ(ZOR_S_OK, pPipe->Open(hOwner, -1));
        pPipe->SetCapacity(nCapacity);
        EXPECT_TRUE(m_pRoot->RegisterChild(pPipe));
        return pPipe;
    }

    static DWORD ReadWord(VdDevice* pDevice, DWORD nId, ZorRc* pRc = nullptr)
    {
        DWORD nValue = 0xDEADBEEFu;
        DWORD cbReturned = 0;
        ZorRc rc = pDevice->GetAttributeValue(nId, &nValue, sizeof(nValue), &cbReturned);
        if (pRc != nullptr)
        {
            *pRc = rc;
        }
        return nValue;
    }

    static ZorRc WriteWord(VdDevice* pDevice, DWORD nId, DWORD nValue)
    {
        return pDevice->SetAttributeValue(nId, &nValue, sizeof(nValue));
    }

    VdDriverDevice* m_pRoot = nullptr;
};

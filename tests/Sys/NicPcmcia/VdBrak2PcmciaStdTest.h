// The standard card over the simulated QKB-1012 card with its real chip models: two FALC-LH
// framers and two C548/C549 processors at their places.
#pragma once

#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaStd.h"
#include "Sys/NicPcmcia/VdNicPcmciaRegisters.h"
#include "platform/card/population/CardPopulation.h"
#include "tests/Sys/NicPcmcia/BoardCardFixture.h"

constexpr DWORD STD_TEST_DEVICE_ID = 1012;

class VdBrak2PcmciaStdTest : public BoardCardFixture
{
protected:
    void SetUp() override
    {
        BoardCardFixture::SetUp();
        ASSERT_TRUE(m_chips.Populate(m_card, ZorCard::CardModel::Standard1012));
    }

    void TearDown() override
    {
        delete m_pBoard;
        m_pBoard = nullptr;
        m_chips.Clear();
        BoardCardFixture::TearDown();
    }

    // Creates the board and runs its start; the log then holds the start-up's accesses.
    LONG Start()
    {
        m_pBoard = new VdBrak2PcmciaStd();
        m_card.ClearAccessLog();
        return StartBoard(m_pBoard, STD_TEST_DEVICE_ID);
    }

    // A started and opened board, with the log cleared.
    void StartAndOpen()
    {
        ASSERT_EQ(0, Start());
        ASSERT_EQ(ZOR_S_OK, m_registry.RegisterDeviceHandle(m_pBoard, nullptr));
        ASSERT_EQ(ZOR_S_OK, m_pBoard->Open(BOARD_TEST_OWNER, 100, &m_queue));
        TakeLog();
    }

    VdFalc* Falc(LONG nIndex) const { return static_cast<VdFalc*>(m_pBoard->GetFalc(nIndex)); }
    BYTE Gp() const { return m_card.PeekControlRegister(VD_NICPC_GP); }
    void SetGp(BYTE nValue) { ASSERT_EQ(ZOR_S_OK, m_pBoard->WriteCtrlReg8(VD_NICPC_GP, nValue)); }

    ZorCard::CardPopulation m_chips;
    VdBrak2PcmciaStd* m_pBoard = nullptr;
};

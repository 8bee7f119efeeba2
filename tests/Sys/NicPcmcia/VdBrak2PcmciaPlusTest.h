// The Plus cards over the simulated card with their real chip models: two FALC56 framers and two
// processors of the variant's class at their places. The C548/C549 Plus card, which no part
// number names, is a Plus card's framers with C548/C549 processors.
#pragma once

#include <string>
#include <vector>

#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlus.h"
#include "Sys/NicPcmcia/VdNicPcmciaRegisters.h"
#include "platform/card/chip/ChipViolationLog.h"
#include "platform/card/population/CardPopulation.h"
#include "platform/machine/core/KernelChipClock.h"
#include "tests/Sys/NicPcmcia/BoardCardFixture.h"

// What tells the four variants apart.
struct PlusVariant
{
    const char* pszName;
    VdBrak2PcmciaPlus* (*pfnNew)();
    DWORD nDeviceId;
    ZorCard::CardModel model;
    ZorCard::DspClassId eDspClass;
    const char* pszDspClass;
    DWORD nDspType;
    DWORD nDspClkIn;
    DWORD nDspMaxClk;
    bool bReleasesDspResets;
    DWORD nFile; // the source-file number of the variant's codes
};

// The four variants, C549 first.
const std::vector<PlusVariant>& PlusVariants();
const PlusVariant& PlusVariantNamed(const char* pszName);

class VdBrak2PcmciaPlusTest : public BoardCardFixture
{
protected:
    void SetUp() override
    {
        BoardCardFixture::SetUp();
        m_chips.SetClock(&m_chipTime);
    }

    void TearDown() override
    {
        delete m_pBoard;
        m_pBoard = nullptr;
        // Every chip model ends the test without a violation the test did not provoke.
        std::vector<std::string> violations = ZorCard::ChipViolationLog::TakeUnchecked();
        EXPECT_TRUE(violations.empty()) << violations.front();
        m_chips.Clear();
        BoardCardFixture::TearDown();
    }

    // Builds the variant's card with its chips and identity, creates the board and runs its
    // start; the log then holds the start-up's accesses.
    LONG Start(const PlusVariant& variant, WORD nRevision = 0x402, const char* pszFirmwareBuild = nullptr)
    {
        m_card.Insert(variant.model);
        if (pszFirmwareBuild != nullptr)
        {
            m_card.SetIdentityText(ZorCard::IdentityRegion::FirmwareBuild, pszFirmwareBuild);
        }
        EXPECT_TRUE(m_chips.Populate(m_card, variant.model, variant.eDspClass));
        m_pBoard = variant.pfnNew();
        m_pBoard->SetRevision(nRevision);
        m_card.ClearAccessLog();
        return StartBoard(m_pBoard, variant.nDeviceId);
    }

    // A started and opened board, with the log cleared.
    void StartAndOpen(const PlusVariant& variant, WORD nRevision = 0x402,
                      const char* pszFirmwareBuild = nullptr)
    {
        ASSERT_EQ(0, Start(variant, nRevision, pszFirmwareBuild));
        ASSERT_EQ(ZOR_S_OK, m_registry.RegisterDeviceHandle(m_pBoard, nullptr));
        ASSERT_EQ(ZOR_S_OK, m_pBoard->Open(BOARD_TEST_OWNER, 100, &m_queue));
        TakeLog();
    }

    VdFalc* Falc(LONG nIndex) const { return static_cast<VdFalc*>(m_pBoard->GetFalc(nIndex)); }
    BYTE Gp() const { return m_card.PeekControlRegister(VD_NICPC_GP); }
    BYTE ClkCtl() const { return m_card.PeekControlRegister(VD_B2MP_CLKCTL); }
    void SetGp(BYTE nValue) { ASSERT_EQ(ZOR_S_OK, m_pBoard->WriteCtrlReg8(VD_NICPC_GP, nValue)); }
    void SetClkCtl(BYTE nValue) { ASSERT_EQ(ZOR_S_OK, m_pBoard->WriteCtrlReg8(VD_B2MP_CLKCTL, nValue)); }

    ZorMachine::KernelChipClock m_chipTime; // the card's time: the kernel's, which the driver waits on
    ZorCard::CardPopulation m_chips;
    VdBrak2PcmciaPlus* m_pBoard = nullptr;
};

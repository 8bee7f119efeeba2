/*
 * Puts four chip models on the simulated card and, on request, builds a started, opened and
 * enabled board with fake chips over them. One index ties everything together: slot, model, chip
 * and bit number. The models are attached before the board starts and detached after it is
 * deleted.
 */
#include "tests/Sys/NicPcmcia/Brak2BoardFixture.h"

#include "Sys/NicPcmcia/VdNicPcmciaRegisters.h"

namespace
{
const ZorCard::ChipSlot s_aSlots[] = {ZorCard::ChipSlot::Framer0, ZorCard::ChipSlot::Framer1,
                                      ZorCard::ChipSlot::Dsp0, ZorCard::ChipSlot::Dsp1};
} // namespace

void Brak2BoardFixture::SetUp()
{
    BoardCardFixture::SetUp();
    for (int i = 0; i < 4; ++i)
    {
        m_card.AttachChip(s_aSlots[i], &m_models[i]);
    }
    // The clock is static and would otherwise carry over from the previous test.
    FakeChip::s_nServeClock = 0;
}

void Brak2BoardFixture::BuildBoard(VdBrak2Pcmcia* pBoard, bool bWithChips)
{
    m_pBoard = pBoard;
    ASSERT_EQ(0, StartBoard(m_pBoard, VD_NICPC_STANDARD_DEVICE_ID));
    ASSERT_EQ(ZOR_S_OK, m_registry.RegisterDeviceHandle(m_pBoard, nullptr));
    ASSERT_EQ(ZOR_S_OK, m_pBoard->Open(BOARD_TEST_OWNER, 100, &m_queue));
    for (LONG i = 0; bWithChips && i < 4; ++i)
    {
        // For i = 3 this gives instance 1 of the DSP kind with bit 3; for i = 1, instance 1 of the
        // framer kind with bit 1.
        LONG nInstance = i % 2;
        LONG nHwType = i < 2 ? VD_HW_TYPE_FRAMER : VD_HW_TYPE_DSP_C54X;
        FakeChip* pChip = FakeChip::CreateOn(m_pBoard, nHwType, nInstance, &m_models[i]);
        ASSERT_NE(nullptr, pChip);
        ASSERT_EQ(ZOR_S_OK, m_pBoard->RegisterHwReset(nHwType, nInstance, i));
        ASSERT_EQ(ZOR_S_OK, m_pBoard->RegisterHwInterrupt(nHwType, nInstance, i));
        if (i < 2)
        {
            m_pBoard->SetFalc(nInstance, pChip);
        }
        else
        {
            m_pBoard->SetDsp(nInstance, pChip);
        }
        ASSERT_EQ(ZOR_S_OK, pChip->Open(BOARD_TEST_OWNER, 200 + i, &m_queue));
        ASSERT_EQ(ZOR_S_OK, pChip->Enable());
        m_apChips[i] = pChip;
    }
    ASSERT_EQ(ZOR_S_OK, m_pBoard->Enable());
    // Drops the accesses and events of the start-up, so a test sees just what it causes itself.
    TakeLog();
    TakeEvents();
}

void Brak2BoardFixture::TearDown()
{
    if (m_pBoard != nullptr)
    {
        (void)m_pBoard->Close();
        delete m_pBoard;
    }
    for (ZorCard::ChipSlot slot : s_aSlots)
    {
        m_card.AttachChip(slot, nullptr);
    }
    BoardCardFixture::TearDown();
}

std::vector<SeenEvent> Brak2BoardFixture::TakeSeenEvents()
{
    std::vector<SeenEvent> seen;
    for (const EventRecord& record : TakeEvents())
    {
        seen.push_back(SeenEvent{record.m_hSource, record.m_nEventCode, record.m_nParam1, record.m_nParam2});
    }
    return seen;
}

bool Brak2BoardFixture::CardInterruptEnabled() const
{
    return (m_card.PeekControlRegister(VD_NICPC_PAGE) & VD_NICPC_PAGE_CARD_IRQ_ENABLE) != 0;
}

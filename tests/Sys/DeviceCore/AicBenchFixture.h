// The analog interface controller on the chip bench: the controller model with its eight line
// chips wired to the board's 16-bit registers at AIC_BASE (and its coefficient read-back words),
// the controller made and started on the board (creating and starting its eight lines), and the
// board's interrupt services of the controller and of every line scripted. Every test ends with
// the model's violation logs empty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <ZorEventRecord.h>
#include "Sys/Core/VdEventQueue.h"
#include "Sys/DeviceCore/VdAic.h"
#include "Sys/DeviceCore/VdAlis.h"
#include "platform/card/aic/AicChip.h"
#include "tests/Sys/DeviceCore/ChipBenchFixture.h"

// One 16-bit board register wired to a register of the controller model.
class AicWord : public FakeRegisterBus::WiredRegister
{
public:
    AicWord(ZorCard::AicChip* pChip, DWORD nOffset) : m_pChip(pChip), m_nOffset(nOffset) {}
    WORD Read() override { return m_pChip->ReadWord(m_nOffset); }
    void Write(WORD nValue) override { m_pChip->WriteWord(m_nOffset, nValue); }

private:
    ZorCard::AicChip* m_pChip;
    DWORD m_nOffset;
};

class AicBench : public ChipBench
{
protected:
    static constexpr DWORD AIC_BASE = 0x400;
    static constexpr DWORD OWNER = 0x77;
    static constexpr LONG EVENT_SOURCE = 31;

    void SetUp() override
    {
        ChipBench::SetUp();
        static const char* const NAMES[] = {"SEL", nullptr, "CMD", nullptr, "C12", nullptr, "C34", nullptr,
                                            "C56", nullptr, "C7",  nullptr, "IEN", nullptr, "IST"};
        static const char* const READ_BACK[] = {"RB2",   nullptr, "RB4",   nullptr, "RB6",
                                                nullptr, "RB8",   nullptr, "RB10"};
        Bus().NameRegisters(AIC_BASE, NAMES, sizeof(NAMES) / sizeof(NAMES[0]));
        Bus().NameRegisters(AIC_BASE + ZorCard::AicChip::READ_BACK + 2, READ_BACK,
                            sizeof(READ_BACK) / sizeof(READ_BACK[0]));
        for (DWORD nOffset = 0; nOffset <= ZorCard::AicChip::REG_IRQ_STATUS; nOffset += 2)
        {
            Wire(nOffset);
        }
        for (DWORD nOffset = 2; nOffset <= 10; nOffset += 2)
        {
            Wire(ZorCard::AicChip::READ_BACK + nOffset);
        }
        for (LONG nChip = 0; nChip < VdAic::CHIPS; ++nChip)
        {
            Bus().ScriptChip(VD_HW_TYPE_ALIS, nChip, "alis" + std::to_string(nChip));
        }
        m_pAic = MakeChip<VdAic>("aic", AIC_BASE);
        ASSERT_NE(nullptr, m_pAic);
        ASSERT_EQ(0u, m_rcStart);
        ASSERT_EQ(ZOR_S_OK, m_queue.SetSize(64));
        Bus().ClearLog();
    }
    void TearDown() override
    {
        for (LONG nChip = 0; nChip < VdAic::CHIPS; ++nChip)
        {
            if (m_pAic != nullptr && Alis(nChip) != nullptr && Alis(nChip)->IsOpen())
            {
                (void)Alis(nChip)->Close();
            }
        }
        const std::vector<std::string> violations = m_model.AllViolations();
        EXPECT_TRUE(violations.empty()) << violations.front();
        ChipBench::TearDown();
    }

    VdAlis* Alis(LONG nChip) const { return m_pAic->GetLine(nChip); }
    ZorCard::AlisChip& Chip(LONG nChip) { return m_model.Line(static_cast<std::uint32_t>(nChip)); }

    // The controller opened (its configuration set loaded into the chips) and enabled.
    void OpenController()
    {
        ASSERT_EQ(0u, m_pAic->Open(OWNER, -1));
        ASSERT_EQ(0u, m_pAic->Enable());
        Bus().ClearLog();
    }
    // A line opened with the bench's event queue.
    void OpenLine(LONG nChip) { ASSERT_EQ(0u, Alis(nChip)->Open(OWNER, EVENT_SOURCE, &m_queue)); }
    std::vector<LONG> TakeEvents(LONG nChip)
    {
        std::vector<LONG> codes;
        EventRecord record = {};
        while (m_queue.Get(&record) == ZOR_S_OK)
        {
            EXPECT_EQ(Alis(nChip)->GetHandle(), record.m_hSource);
            EXPECT_EQ(0, record.m_nParam1);
            EXPECT_EQ(0, record.m_nParam2);
            codes.push_back(record.m_nEventCode);
        }
        return codes;
    }

    ZorCard::AicChip m_model{&ChipBench::NowUs};
    VdEventQueue m_queue;
    VdAic* m_pAic = nullptr;

private:
    void Wire(DWORD nOffset)
    {
        m_words.emplace_back(new AicWord(&m_model, nOffset));
        Bus().AttachWiredRegister(AIC_BASE + nOffset, m_words.back().get());
    }

    std::vector<std::unique_ptr<AicWord>> m_words;
};

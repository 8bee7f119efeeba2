// The ISDN basic-rate transceiver on the chip bench: an ISAC-S model whose address lines the board
// wires one bit up (the class's offset 64 is the chip's register 0x20), the device started on it
// at a base address and opened with an event queue, the bus log by register name.
#pragma once

#include <string>
#include <vector>

#include "Sys/Core/VdEventQueue.h"
#include "Sys/DeviceCore/VdIsac.h"
#include "platform/card/isac/IsacChip.h"
#include "tests/Sys/DeviceCore/ChipBenchFixture.h"

// The chip as the board wires it: bus offset = register address * 2.
class IsacBoardWiring : public ZorCard::CardChip
{
public:
    explicit IsacBoardWiring(ZorCard::IsacChip* pChip) : m_pChip(pChip) {}

    std::uint8_t ReadRegister(std::uint32_t offset) override { return m_pChip->ReadRegister(offset >> 1); }
    void WriteRegister(std::uint32_t offset, std::uint8_t value) override
    {
        m_pChip->WriteRegister(offset >> 1, value);
    }
    void SetReset(bool asserted) override { m_pChip->SetReset(asserted); }
    bool InterruptActive() const override { return m_pChip->InterruptActive(); }

private:
    ZorCard::IsacChip* m_pChip;
};

class IsacBench : public ChipBench
{
protected:
    static constexpr DWORD BASE = 0x400;
    static constexpr DWORD OWNER = 0x77;
    static constexpr LONG EVENT_SOURCE = 9;

    void SetUp() override
    {
        ChipBench::SetUp();
        ASSERT_EQ(0u, m_queue.SetSize(256));
        static const char* const apszNames[2 * ZorCard::IsacReg::COUNT] = {
            "RFIFO", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ISTA",  nullptr,
            "CMDR",  nullptr, nullptr, nullptr, nullptr, nullptr, "EXIR",  nullptr, "RBCL",  nullptr, nullptr,
            nullptr, "RSTA",  nullptr, nullptr, nullptr, nullptr, nullptr, "RBCH",  nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "SPCR",  nullptr, "CI",
            nullptr, "MOR0",  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "SQRR",  nullptr,
        };
        Bus().NameRegisters(BASE, apszNames, 2 * ZorCard::IsacReg::COUNT);
        Bus().AttachModel(BASE, 2 * ZorCard::IsacReg::COUNT, &m_wiring);
        m_pIsac = MakeChip<VdIsac>("isac", BASE, m_bStart, m_bResetWired ? &m_wiring : nullptr);
        ASSERT_NE(nullptr, m_pIsac);
        if (m_bStart)
        {
            ASSERT_EQ(0u, m_rcStart);
        }
        ASSERT_EQ(0u, m_pIsac->Open(OWNER, EVENT_SOURCE, &m_queue));
        Bus().ClearLog();
    }
    void TearDown() override
    {
        EXPECT_TRUE(m_chip.Violations().empty()) << m_chip.Violations().front();
        (void)m_pIsac->Close(); // the queue goes before the device tree
        ChipBench::TearDown();
    }

    ZorRc Serve() { return m_pIsac->OnServeIrqs(); }

    // The events posted since the last call, by code; each from this device with parameters 0.
    std::vector<LONG> TakeEvents()
    {
        std::vector<LONG> events;
        EventRecord record = {};
        while (m_queue.Get(&record) == ZOR_S_OK)
        {
            EXPECT_EQ(0, record.m_nParam1);
            EXPECT_EQ(0, record.m_nParam2);
            EXPECT_EQ(m_pIsac->GetHandle(), record.m_hSource);
            events.push_back(record.m_nEventCode);
        }
        return events;
    }

    // The log lines that name a register, in order.
    std::vector<std::string> LinesOf(const std::string& name)
    {
        std::vector<std::string> lines;
        for (const std::string& line : Bus().Log())
        {
            if (line.find(" " + name) != std::string::npos)
            {
                lines.push_back(line);
            }
        }
        return lines;
    }

    bool m_bStart = true;      // the device is started (OnInit) in SetUp
    bool m_bResetWired = true; // the board's reset line reaches the chip
    ZorCard::IsacChip m_chip;
    IsacBoardWiring m_wiring{&m_chip};
    VdEventQueue m_queue;
    VdIsac* m_pIsac = nullptr;
};

// The T8100 switch on the chip bench: the chip model's four ports wired to board offsets 0, 2, 4
// and 6 above the switch's window (the board's wiring, not the chip's), the port traffic decoded
// into internal-register accesses, an event queue, and a violation-free chip at the end of every
// test unless the test took the violations it provoked.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdEventQueue.h"
#include "Sys/DeviceCore/VdAmbT8100.h"
#include "platform/card/t8100/T8100Chip.h"
#include "tests/Sys/DeviceCore/ChipBenchFixture.h"

// The board wiring of the chip's ports: port p answers at board offset anOffsets[p].
class T8100Wiring : public ZorCard::CardChip
{
public:
    T8100Wiring(ZorCard::T8100Chip* pChip, const DWORD (&anOffsets)[VD_AMB_PORT_COUNT]) : m_pChip(pChip)
    {
        for (DWORD p = 0; p < VD_AMB_PORT_COUNT; ++p)
        {
            m_anOffsets[p] = anOffsets[p];
        }
    }
    std::uint8_t ReadRegister(std::uint32_t offset) override
    {
        const DWORD nPort = PortAt(offset);
        return nPort < VD_AMB_PORT_COUNT ? m_pChip->ReadRegister(nPort) : 0;
    }
    void WriteRegister(std::uint32_t offset, std::uint8_t value) override
    {
        const DWORD nPort = PortAt(offset);
        if (nPort < VD_AMB_PORT_COUNT)
        {
            m_pChip->WriteRegister(nPort, value);
        }
    }
    void SetReset(bool asserted) override { m_pChip->SetReset(asserted); }
    bool InterruptActive() const override { return m_pChip->InterruptActive(); }

private:
    DWORD PortAt(std::uint32_t offset) const
    {
        for (DWORD p = 0; p < VD_AMB_PORT_COUNT; ++p)
        {
            if (m_anOffsets[p] == offset)
            {
                return p;
            }
        }
        ADD_FAILURE() << "board offset " << offset << " reaches no port of the switch";
        return VD_AMB_PORT_COUNT;
    }

    ZorCard::T8100Chip* m_pChip;
    DWORD m_anOffsets[VD_AMB_PORT_COUNT];
};

class T8100Bench : public ChipBench
{
protected:
    static constexpr DWORD BASE = 0x100;
    static constexpr DWORD OWNER = 0x77;
    static constexpr LONG EVENT_SOURCE = 9;
    static constexpr DWORD PORT_SPAN = 8;

    void SetUp() override
    {
        ChipBench::SetUp();
        static const char* const kNames[PORT_SPAN] = {"MCR", nullptr, "ADL",  nullptr,
                                                      "ADH", nullptr, "DATA", nullptr};
        Bus().NameRegisters(BASE, kNames, PORT_SPAN);
        Bus().AttachModel(BASE, PORT_SPAN, &m_wiring);
        ASSERT_EQ(ZOR_S_OK, m_queue.SetSize(4096));
    }
    void TearDown() override
    {
        // The queue goes before the board that deletes the switch.
        if (m_pSwitch != nullptr && m_pSwitch->IsOpen())
        {
            (void)m_pSwitch->Close();
        }
        for (const std::string& violation : m_chip.Violations())
        {
            ADD_FAILURE() << "chip violation: " << violation;
        }
        ChipBench::TearDown();
    }

    // The switch on the board, started at BASE.
    void StartSwitch()
    {
        m_pSwitch = MakeChip<VdAmbT8100>("t8100", BASE);
        ASSERT_NE(nullptr, m_pSwitch);
        ASSERT_EQ(ZOR_S_OK, m_rcStart);
    }
    // Another chip at the switch's ports (null: the bench chip again), the switch started again on it.
    void RestartOn(T8100Wiring* pWiring)
    {
        Bus().AttachModel(BASE, PORT_SPAN, pWiring != nullptr ? pWiring : &m_wiring);
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->SwReset());
    }
    void OpenAndEnable()
    {
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->Open(OWNER, EVENT_SOURCE, &m_queue));
        ASSERT_EQ(ZOR_S_OK, m_pSwitch->Enable());
        Bus().ClearLog();
    }

    // The port traffic since the last clear as internal accesses: "MCR=E0" (a master control
    // write), "R MCR=02", "0010=59" (a data write to 0x0010), "R 00FE=41"; board services as logged.
    std::vector<std::string> Accesses()
    {
        std::vector<std::string> accesses;
        std::string low = "--";
        std::string high = "--";
        for (const std::string& line : Bus().Log())
        {
            if (line.rfind("W ADL=", 0) == 0)
            {
                low = line.substr(6);
            }
            else if (line.rfind("W ADH=", 0) == 0)
            {
                high = line.substr(6);
            }
            else if (line.rfind("W DATA=", 0) == 0)
            {
                accesses.push_back(high + low + "=" + line.substr(7));
            }
            else if (line.rfind("R DATA=", 0) == 0)
            {
                accesses.push_back("R " + high + low + "=" + line.substr(7));
            }
            else if (line.rfind("W MCR=", 0) == 0)
            {
                accesses.push_back(line.substr(2));
            }
            else
            {
                accesses.push_back(line);
            }
        }
        return accesses;
    }
    // The writes of the internal register (its four hex digits) among Accesses().
    std::vector<std::string> WritesOf(const std::string& address)
    {
        std::vector<std::string> writes;
        for (const std::string& access : Accesses())
        {
            if (access.rfind(address + "=", 0) == 0)
            {
                writes.push_back(access);
            }
        }
        return writes;
    }

    std::vector<LONG> TakeEventCodes()
    {
        std::vector<LONG> codes;
        EventRecord record = {};
        while (m_queue.Get(&record) == ZOR_S_OK)
        {
            EXPECT_EQ(EVENT_SOURCE, record.m_nParam1) << record.m_nEventCode;
            EXPECT_EQ(0, record.m_nParam2) << record.m_nEventCode;
            codes.push_back(record.m_nEventCode);
        }
        return codes;
    }

    // Runs the interrupt service as the board's deferred routine does, under the driver-wide mutex.
    ZorRc Serve()
    {
        VdDriverLockGuard lock;
        return m_pSwitch->OnServeIrqs();
    }

    ZorCard::T8100Chip m_chip{0x41};
    T8100Wiring m_wiring{&m_chip, {0, 2, 4, 6}};
    VdEventQueue m_queue;
    VdAmbT8100* m_pSwitch = nullptr;
};

// The bench with the switch started.
class T8100StartedBench : public T8100Bench
{
protected:
    void SetUp() override
    {
        T8100Bench::SetUp();
        StartSwitch();
    }
};

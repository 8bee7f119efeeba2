// A framer at work on a line: the framer of the model fixture set up for E1 (the sample record,
// clock master), opened with an event queue and enabled, its chip on a line to a far-end chip
// that a test programs by register like another E1 framer (driving the line, sending the CRC4
// multiframe). The line's frames are clocked only by the test; Settle() runs the first second,
// after which every RunSecond() is one second of frames and one service.
#pragma once

#include <utility>
#include <vector>

#include "Sys/Core/VdEventQueue.h"
#include "platform/card/falc/FalcLine.h"
#include "tests/Sys/DeviceCore/VdFalcTestFixture.h"

// An event as the framer posted it: code and parameter (the first parameter is always 0).
using FalcEvent = std::pair<LONG, LONG>;
using FalcEvents = std::vector<FalcEvent>;

constexpr LONG FALC_TEST_EVENT_SOURCE = 7;
constexpr DWORD FALC_FRAMES_PER_SECOND = 8000;

class FalcLineTest : public FalcModelTest
{
protected:
    void SetUp() override
    {
        FalcModelTest::SetUp();
        ASSERT_EQ(ZOR_S_OK, m_queue.SetSize(4096));
        ASSERT_EQ(ZOR_S_OK, m_pFalc->Close());
        ASSERT_EQ(ZOR_S_OK, m_pFalc->Open(FALC_TEST_OWNER, FALC_TEST_EVENT_SOURCE, &m_queue));
        FillXpmTables();
        m_pFalc->StoreE1Config(SampleE1());
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
        ASSERT_EQ(ZOR_S_OK, m_pFalc->Enable());
        WriteFar(ZorCard::FalcReg::Xpm2, 0x00);                       // the far end drives the line
        WriteFar(ZorCard::FalcReg::Fmr1, ZorCard::FalcBit::FMR1_XFS); // with the CRC4 multiframe
        m_bus.ClearLog();
    }
    void TearDown() override
    {
        (void)m_pFalc->Close();
        FalcModelTest::TearDown();
    }

    // The first second on the line: the line comes up, the first once-a-second step reports it.
    void Settle()
    {
        RunSecond();
        (void)TakeEvents();
        m_bus.ClearLog();
    }
    ZorRc RunSecond()
    {
        m_line.Advance(FALC_FRAMES_PER_SECOND);
        return Serve();
    }
    ZorRc Serve() { return m_pFalc->OnServeIrqs(); }

    FalcEvents TakeEvents()
    {
        FalcEvents events;
        EventRecord record = {};
        while (m_queue.Get(&record) == ZOR_S_OK)
        {
            EXPECT_EQ(0, record.m_nParam1) << record.m_nEventCode;
            EXPECT_EQ(m_pFalc->GetHandle(), record.m_hSource);
            EXPECT_EQ(FALC_TEST_EVENT_SOURCE, record.m_nEventSourceId);
            events.emplace_back(record.m_nEventCode, record.m_nParam2);
        }
        return events;
    }

    // The far end's registers, as its own framer would write them.
    BYTE ReadFar(ZorCard::FalcReg reg) { return m_far.ReadRegister(m_far.OffsetOf(reg)); }
    void WriteFar(ZorCard::FalcReg reg, BYTE nValue) { m_far.WriteRegister(m_far.OffsetOf(reg), nValue); }
    void SetFarBits(ZorCard::FalcReg reg, BYTE nBits, bool bOn)
    {
        const BYTE nValue = ReadFar(reg);
        WriteFar(reg, static_cast<BYTE>(bOn ? nValue | nBits : nValue & ~nBits));
    }

    VdEventQueue m_queue;
    ZorCard::FalcLhChip m_far;
    ZorCard::FalcLine m_line{&m_chip, &m_far};
};

// Prints events as {code, parameter} pairs, for a failing comparison.
inline std::string FormatFalcEvents(const FalcEvents& events)
{
    std::string text;
    for (const FalcEvent& event : events)
    {
        text += "{" + std::to_string(event.first) + ", " + std::to_string(event.second) + "} ";
    }
    return text;
}

#define EXPECT_FALC_EVENTS(expected, actual) EXPECT_EQ(expected, actual) << FormatFalcEvents(actual)

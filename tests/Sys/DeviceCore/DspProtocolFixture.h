// Test fixture of the protocol with a running program: a C548/C549 processor on the test board,
// open with an event queue, its kernel loaded, and the model of the maker's program
// (ZorCard::DspFirmware) on the simulated processor, which takes the functions of the test
// logical devices.
//
// The test's thread is the card: RunApplication runs the driver's call on an application thread
// and, whenever that thread waits, steps the processor model and runs the processor's event
// service as the board's interrupt service does (processor and board working, HINT raised), all
// under the driver-wide mutex. A wait that nothing can end any more (the program quiet, no
// interrupt to serve) runs out at once in virtual time, so time-outs cost no real time. The card
// steps only while the application waits, so the register traffic is the same on every run.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdEventQueue.h"
#include "Sys/DeviceCore/VdDspC548C549.h"
#include "Sys/DeviceCore/VdDspLogicalTypes.h"
#include "platform/card/dsp/DspClassTable.h"
#include "platform/card/dsp/DspFirmware.h"
#include "tests/Sys/DeviceCore/DspTestFixture.h"
#include "tests/Sys/DeviceCore/TestDspDevice.h"

constexpr DWORD DSP_PROTOCOL_OWNER = 0x77;
constexpr LONG DSP_PROTOCOL_SOURCE_ID = 31;
constexpr LONG DSP_PROTOCOL_ENTRY = 0x2000;

inline ZorCard::DspFirmwareMap FirmwareMapOf(ZorCard::DspClassId eClass)
{
    const ZorCard::DspClass* pClass = nullptr;
    return ZorCard::DspClassTable::FindById(eClass, &pClass) ? pClass->firmwareMap
                                                             : ZorCard::DspFirmwareMap{};
}

class DspProtocolFixture : public DspFixture
{
protected:
    // Long enough that no wait of the driver runs out in real time before the card answers it.
    static constexpr DWORD WAIT_GRACE_MS = 600000;
    static constexpr DWORD STANDARD_CARD_CLOCK_HZ = 12352000;
    static constexpr DWORD STANDARD_CARD_MAX_HZ = 100000000;

    void SetUp() override
    {
        DspFixture::SetUp();
        WinceTest::SetWaitGrace(WAIT_GRACE_MS);
        m_pBoard->SetDspClocks(STANDARD_CARD_CLOCK_HZ, STANDARD_CARD_MAX_HZ);
        ASSERT_NE(nullptr, MakeDsp<VdDspC548C549>(ZorCard::DspClassId::C548C549));
        ASSERT_EQ(0u, m_rcStart);
        Chip().AttachProgram(&m_firmware);
        const LONG nHighway = 0;
        const DWORD nAllTimeslots = 0xFFFFFFFFu;
        ASSERT_EQ(0u, m_pDsp->SetupHighwaysFromBitMasks(1, &nHighway, &nAllTimeslots));
        ASSERT_EQ(0u, m_queue.SetSize(EVENT_QUEUE_RECORDS));
        ASSERT_EQ(0u, m_pDsp->Open(DSP_PROTOCOL_OWNER, DSP_PROTOCOL_SOURCE_ID, &m_queue));
        ASSERT_EQ(0u, m_pDsp->LoadKernel());
        ASSERT_TRUE(
            VdDspLogicalTypes::RegisterClass(ZOR_DEVICE_TONE_DTMF_DETECTOR, &TestDspDetector::s_ClassInfo));
        ASSERT_TRUE(
            VdDspLogicalTypes::RegisterClass(ZOR_DEVICE_TONE_DTMF_DIALER, &TestDspDialer::s_ClassInfo));
        ASSERT_TRUE(
            VdDspLogicalTypes::RegisterClass(ZOR_DEVICE_USER_APPLICATION, &TestDspUserChannel::s_ClassInfo));
        for (WORD nCode : {TestDspDetector::FUNCTION, TestDspDialer::FUNCTION, TestDspUserChannel::FUNCTION})
        {
            m_firmware.Functions().SetMaker(
                static_cast<std::uint8_t>(nCode), [](std::uint16_t nHandle)
                { return std::make_unique<ZorCard::DspFirmwareFunction>(nHandle); });
        }
        Bus().ClearLog();
    }
    void TearDown() override
    {
        if (m_pDsp != nullptr && m_pDsp->IsOpen())
        {
            EXPECT_EQ(0u, m_pDsp->Close());
        }
        Chip().AttachProgram(nullptr);
        for (LONG nType :
             {ZOR_DEVICE_TONE_DTMF_DETECTOR, ZOR_DEVICE_TONE_DTMF_DIALER, ZOR_DEVICE_USER_APPLICATION})
        {
            (void)VdDspLogicalTypes::RegisterClass(nType, nullptr);
        }
        TestDspDevice::ms_rcInit = ZOR_S_OK;
        if (!m_bViolationsExpected)
        {
            EXPECT_TRUE(m_firmware.Violations().empty())
                << (m_firmware.Violations().empty() ? "" : m_firmware.Violations().front());
        }
        EXPECT_EQ(0, Bus().UnlockedAccesses());
        DspFixture::TearDown();
    }

    // --- The card ----------------------------------------------------------------------------
    // Runs fn on an application thread; this thread is the card while fn waits.
    void RunApplication(const std::function<void()>& fn) { RunApplications({fn}); }
    void RunApplications(const std::vector<std::function<void()>>& fns)
    {
        std::atomic<size_t> nDone{0};
        std::vector<std::thread> threads;
        for (const std::function<void()>& fn : fns)
        {
            threads.emplace_back(
                [&fn, &nDone]
                {
                    fn();
                    ++nDone;
                });
        }
        while (nDone.load() < fns.size())
        {
            if (WinceTest::TimedWaiterCount() > 0)
            {
                CardStep(m_bExpireWaits);
            }
            else
            {
                std::this_thread::yield();
            }
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
    }
    // One step of the processor and, when its interrupt is pending, the processor's event service
    // as the board calls it; with bExpireWaits a wait that nothing can end any more runs out.
    void CardStep(bool bExpireWaits = false)
    {
        VdDriverLockGuard lock;
        Chip().Advance(1);
        if (Serviceable())
        {
            m_rcLastService = m_pDsp->OnServeIrqs();
            ++m_nServices;
        }
        else if (bExpireWaits && m_firmware.Quiet() && WinceTest::TimedWaiterCount() > 0)
        {
            WinceTest::ExpireTimedWaits();
        }
    }
    // Steps the card (no application waiting) until the program is quiet and nothing is to serve.
    void RunCard()
    {
        for (DWORD i = 0; i < CARD_STEP_LIMIT && !(m_firmware.Quiet() && !Serviceable()); ++i)
        {
            CardStep();
        }
    }
    bool Serviceable()
    {
        return m_bBoardServes && Chip().InterruptActive() && m_pDsp->GetState() == ZOR_DEVICE_WORKING &&
               m_pBoard->GetState() == ZOR_DEVICE_WORKING;
    }

    // --- The driver's side ------------------------------------------------------------------------
    ZorRc Start(LONG nRunAddress = DSP_PROTOCOL_ENTRY)
    {
        ZorRc rc = 0;
        RunApplication([&] { rc = m_pDsp->StartProgram(nRunAddress); });
        return rc;
    }
    // A started program on an enabled board, so that the card serves the processor at once.
    void StartOnWorkingBoard()
    {
        ASSERT_EQ(0u, m_pBoard->Enable());
        ASSERT_EQ(0u, Start());
        Bus().ClearLog();
        (void)Events();
    }
    template <class TDevice> TDevice* Create(LONG nType)
    {
        VdDevice* pDevice = nullptr;
        ZorRc rc = m_pDsp->CreateLogicalDevice(0, nType, &pDevice);
        EXPECT_EQ(0u, rc);
        if (ZOR_FAILED(rc) || pDevice == nullptr)
        {
            return nullptr;
        }
        EXPECT_EQ(0u, pDevice->Open(DSP_PROTOCOL_OWNER, DSP_PROTOCOL_SOURCE_ID));
        return static_cast<TDevice*>(pDevice);
    }
    // The processor's events since the last call.
    std::vector<EventRecord> Events()
    {
        std::vector<EventRecord> records;
        EventRecord record = {};
        while (m_queue.Get(&record) == ZOR_S_OK)
        {
            records.push_back(record);
        }
        return records;
    }
    static std::vector<LONG> Codes(const std::vector<EventRecord>& records)
    {
        std::vector<LONG> codes;
        for (const EventRecord& record : records)
        {
            codes.push_back(record.m_nEventCode);
        }
        return codes;
    }
    // Under the driver-wide mutex, as the chip's other users reach it.
    void Notify(WORD hHandle, WORD nCode, WORD nTaskRef, const std::vector<WORD>& words, bool bOdd = false)
    {
        VdDriverLockGuard lock;
        m_firmware.Notify(hHandle, nCode, nTaskRef, words, bOdd);
    }

    static constexpr DWORD EVENT_QUEUE_RECORDS = 64;
    static constexpr DWORD CARD_STEP_LIMIT = 200000;

    ZorCard::DspFirmware m_firmware{FirmwareMapOf(ZorCard::DspClassId::C548C549)};
    VdEventQueue m_queue;
    ZorRc m_rcLastService = 0;
    int m_nServices = 0;
    bool m_bViolationsExpected = false;
    // False: a wait ends only by its answer (or its time-out in real time).
    bool m_bExpireWaits = true;
    // False: the card steps without serving the processor (the program fills its ring).
    bool m_bBoardServes = true;
};

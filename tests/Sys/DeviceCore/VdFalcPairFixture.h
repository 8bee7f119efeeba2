// The two framers of a card on one line: two FALC-LH chip models (line 0 at 0x2000, line 1 at
// 0x3000) on the recording fake bus, crossed by a line whose frames only the test clocks, and a
// VdFalc on each, started, opened, with the board's two highways (n and n + 16). A test sets
// both lines up, hosts the framers' logical devices (opened on one event queue and enabled) and
// runs multiframes, after each of which both framers serve their interrupts. Events are read
// per device.
#pragma once

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <ZorDeviceTypes.h>
#include "Sys/Core/VdEventQueue.h"
#include "Sys/Core/VdLogicalDevice.h"
#include "platform/card/falc/FalcLine.h"
#include "tests/Sys/DeviceCore/VdFalcTestFixture.h"

using FalcDeviceEvent = std::pair<LONG, LONG>; // code, second parameter
using FalcDeviceEvents = std::vector<FalcDeviceEvent>;

constexpr DWORD FALC_PAIR_BASE[2] = {0x2000, 0x3000};
constexpr LONG FALC_PAIR_EVENT_SOURCE = 9;
constexpr DWORD FALC_PAIR_FRAMES_PER_SECOND = 8000;
constexpr DWORD FALC_E1_MULTIFRAME = 16;

inline std::string FormatDeviceEvents(const FalcDeviceEvents& events)
{
    std::string text;
    for (const FalcDeviceEvent& event : events)
    {
        char szEvent[40];
        snprintf(szEvent, sizeof(szEvent), "{%ld, 0x%lX} ", (long)event.first, (unsigned long)event.second);
        text += szEvent;
    }
    return text;
}

// The pair over one chip model and one framer class; FalcPairTest is the FALC-LH's.
template <class TChip, class TFalc> class FalcPairTestOn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ZOR_S_OK, m_queue.SetSize(8192));
        for (LONG n = 0; n < 2; ++n)
        {
            TChip& chip = m_chips[n];
            m_bus.AttachModel(FALC_PAIR_BASE[n], chip.RegisterCount(), &chip);
            m_bus.ScriptChip(VD_HW_TYPE_FRAMER, n, "", &chip);
            TFalc* pFalc = static_cast<TFalc*>(TFalc::Create(&m_root, 0));
            ASSERT_NE(nullptr, pFalc);
            m_apFalc[n] = pFalc;
            pFalc->SetInstance(n);
            pFalc->SetRegisterBus(&m_bus);
            ASSERT_TRUE(m_root.RegisterChild(pFalc));
            ASSERT_EQ(ZOR_S_OK, pFalc->StartUp(FALC_PAIR_BASE[n], 0));
            ASSERT_EQ(ZOR_S_OK, pFalc->Open(FALC_TEST_OWNER, -1));
            const LONG anHighways[] = {n, n + 16};
            const DWORD anUsable[] = {0xFFFFFFFFu, 0xFFFFFFFFu};
            ASSERT_EQ(ZOR_S_OK, pFalc->SetupHighwaysFromBitMasks(2, anHighways, anUsable));
            const XpmTable catchAll[] = {{0xFFFF, 0x11, 0x12, 0x03, 0}};
            std::copy(std::begin(catchAll), std::end(catchAll), pFalc->GetXpmE1());
            std::copy(std::begin(catchAll), std::end(catchAll), pFalc->GetXpmE1Term75());
            std::copy(std::begin(catchAll), std::end(catchAll), pFalc->GetXpmT1());
        }
    }
    void TearDown() override
    {
        for (VdLogicalDevice* pDevice : m_apHosted)
        {
            (void)pDevice->Close();
        }
        for (TFalc* pFalc : m_apFalc)
        {
            (void)pFalc->Close();
        }
        WinceTest::ResetAll();
    }

    TFalc* Falc(int n) { return m_apFalc[n]; }
    TChip& Chip(int n) { return m_chips[n]; }

    // Both lines in E1 (or T1) with the record, line 0 clock master; both framers enabled; the
    // line's first second run and its events dropped.
    void SetUpE1(const E1ConfigRecord& record = FalcModelTest::SampleE1())
    {
        for (int n = 0; n < 2; ++n)
        {
            Falc(n)->StoreE1Config(record);
            SetUpLine(n, FA_LI_MODE_E1);
        }
        Settle(FALC_E1_MULTIFRAME);
    }
    void SetUpT1(const T1ConfigRecord& record = FalcModelTest::SampleT1())
    {
        for (int n = 0; n < 2; ++n)
        {
            Falc(n)->StoreT1Config(record);
            SetUpLine(n, FA_LI_MODE_T1);
        }
        static const DWORD s_anMultiframes[] = {12, 4, 24, 72};
        Settle(s_anMultiframes[record.eFrameFormat]);
    }

    // The sample T1 record with another frame format.
    void SetUpT1InFormat(int32_t eFrameFormat)
    {
        T1ConfigRecord record = FalcModelTest::SampleT1();
        record.eFrameFormat = eFrameFormat;
        SetUpT1(record);
    }

    // A hosted device of the type on framer n, opened and enabled.
    VdLogicalDevice* Host(int n, LONG nType)
    {
        VdDevice* pDevice = nullptr;
        EXPECT_EQ(ZOR_S_OK, Falc(n)->CreateLogicalDevice(0, nType, &pDevice));
        VdLogicalDevice* pLogical =
            static_cast<VdLogicalDevice*>(VdDevice::DynamicCast(&VdLogicalDevice::s_ClassInfo, pDevice));
        if (pLogical == nullptr)
        {
            ADD_FAILURE() << "no device of type " << nType;
            return nullptr;
        }
        m_apHosted.push_back(pLogical);
        EXPECT_EQ(ZOR_S_OK, pLogical->Open(FALC_TEST_OWNER, FALC_PAIR_EVENT_SOURCE, &m_queue));
        EXPECT_EQ(ZOR_S_OK, pLogical->Enable());
        return pLogical;
    }

    // Closes a device that Host gave.
    void CloseHosted(VdLogicalDevice* pDevice)
    {
        m_apHosted.erase(std::remove(m_apHosted.begin(), m_apHosted.end(), pDevice), m_apHosted.end());
        EXPECT_EQ(ZOR_S_OK, pDevice->Close());
    }

    // nCount multiframes of nFrames, each followed by both framers' services.
    void RunMultiframes(DWORD nCount)
    {
        for (DWORD i = 0; i < nCount; ++i)
        {
            m_line.Advance(m_nMultiframe);
            ServeBoth();
        }
    }
    void ServeBoth()
    {
        for (TFalc* pFalc : m_apFalc)
        {
            EXPECT_EQ(ZOR_S_OK, pFalc->OnServeIrqs());
        }
    }

    // The events posted on the device since the last call for it.
    FalcDeviceEvents EventsOf(const VdDevice* pDevice)
    {
        EventRecord record = {};
        while (m_queue.Get(&record) == ZOR_S_OK)
        {
            m_events[record.m_hSource].emplace_back(record.m_nEventCode, record.m_nParam2);
        }
        FalcDeviceEvents events;
        events.swap(m_events[pDevice->GetHandle()]);
        return events;
    }

    // The chip's register as its model shows it, by FALC-LH offset.
    BYTE ChipRegister(int n, DWORD nOffset) { return m_chips[n].ReadRegister(nOffset); }

private:
    void SetUpLine(int n, LONG nLiMode)
    {
        ASSERT_EQ(ZOR_S_OK, Falc(n)->SetClockMode(n == 0 ? FA_CLOCK_MODE_MASTER : FA_CLOCK_MODE_SLAVE));
        ASSERT_EQ(ZOR_S_OK, Falc(n)->SetLiMode(nLiMode));
        ASSERT_EQ(ZOR_S_OK, Falc(n)->Enable());
    }
    // Ends on a multiframe boundary, so that each run of a multiframe is one whole multiframe
    // (both chips count their frames from the reset of the open, before the first frame).
    void Settle(DWORD nMultiframe)
    {
        m_nMultiframe = nMultiframe;
        const DWORD nPast = static_cast<DWORD>((m_line.Frames() + FALC_PAIR_FRAMES_PER_SECOND) % nMultiframe);
        m_line.Advance(FALC_PAIR_FRAMES_PER_SECOND + (nMultiframe - nPast) % nMultiframe);
        ServeBoth();
        m_bus.ClearLog();
    }

protected:
    FakeDeviceRegistry m_registry;
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
    TChip m_chips[2];
    FakeRegisterBus m_bus;
    ZorCard::FalcLine m_line{&m_chips[0], &m_chips[1]};
    VdEventQueue m_queue;
    TFalc* m_apFalc[2] = {};
    std::vector<VdLogicalDevice*> m_apHosted;
    std::map<DWORD, FalcDeviceEvents> m_events;
    DWORD m_nMultiframe = FALC_E1_MULTIFRAME;
};

using FalcPairTest = FalcPairTestOn<ZorCard::FalcLhChip, VdFalc>;

#define EXPECT_DEVICE_EVENTS(expected, actual) EXPECT_EQ(expected, actual) << FormatDeviceEvents(actual)

// Test fixture of the C55x processor: a VdDspC55x under the test board, whose memory, boot
// release and interrupts are the module carrier's (ModuleCarrier) with the C5510 model as
// instance 0, and the model of the maker's program built for the C55x's byte-addressed map.
// The test's thread is the card while the driver's call runs on an application thread: it steps
// the processor and, while HINT is raised, acknowledges it (as a carrier does) and runs the
// processor's event service under the driver-wide mutex.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wince_test.h>
#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdEventQueue.h"
#include "Sys/DeviceCore/VdDspC55x.h"
#include "platform/card/dsp/DspC55xChip.h"
#include "platform/card/dsp/DspFirmware.h"
#include "tests/Sys/Core/DeviceModelFakes.h"
#include "tests/support/ApplicationThread.h"
#include "tests/support/ModuleCarrier.h"
#include "tests/support/TestBoard.h"

// The C55x program's map in word addresses; it tells the host byte addresses.
constexpr ZorCard::DspFirmwareMap C55X_FIRMWARE_MAP = {0x0062, 0x1F00, 0x0061, 0x2008, 0x1FF3, 2};
constexpr DWORD C55X_TEST_BASE = 0x0200;
constexpr LONG C55X_TEST_ENTRY = 0x12345;

class DspC55xFixture : public ::testing::Test
{
protected:
    static constexpr DWORD WAIT_GRACE_MS = 600000;
    static constexpr DWORD READ_STEP_NS = 20000;
    static constexpr DWORD OWNER = 0x77;
    static constexpr LONG SOURCE_ID = 31;
    static constexpr DWORD QUEUE_RECORDS = 64;

    void SetUp() override
    {
        WinceTest::UseVirtualTime(true);
        WinceTest::SetReadStep(READ_STEP_NS);
        WinceTest::SetWaitGrace(WAIT_GRACE_MS);
        m_pBoard = VdDevice::CreateUnder<TestBoard>(&m_root);
        ASSERT_NE(nullptr, m_pBoard);
        ASSERT_TRUE(m_root.RegisterChild(m_pBoard));
        m_resources.m_bInterrupt = 0;
        ASSERT_EQ(0, m_pBoard->StartDevice(&m_record, &m_resources));
        ZorCard::DspC55xChip* pChip = nullptr;
        ASSERT_TRUE(ZorCard::DspC55xChip::Create(&pChip));
        m_pChip.reset(pChip);
        m_carrier.AttachC55x(0, m_pChip.get());
        ASSERT_EQ(0u, m_carrier.RegisterHwReset(VD_HW_TYPE_DSP_C55X, 0, 2));
        ASSERT_EQ(0u, m_carrier.RegisterHwInterrupt(VD_HW_TYPE_DSP_C55X, 0, 2));
        m_pDsp = static_cast<VdDspC55x*>(VdDspC55x::Create(m_pBoard, 0));
        ASSERT_NE(nullptr, m_pDsp);
        m_pDsp->SetInstance(0);
        ASSERT_TRUE(m_pBoard->RegisterChild(m_pDsp));
        m_pDsp->SetRegisterBus(&m_carrier);
        ASSERT_EQ(0u, m_pDsp->StartUp(C55X_TEST_BASE, 0));
        m_pChip->AttachProgram(&m_firmware);
        ASSERT_EQ(0u, m_queue.SetSize(QUEUE_RECORDS));
        m_carrier.ClearLog();
    }
    void TearDown() override
    {
        if (m_pDsp != nullptr && m_pDsp->IsOpen())
        {
            EXPECT_EQ(0u, m_pDsp->Close());
        }
        m_pChip->AttachProgram(nullptr);
        if (!m_bViolationsExpected)
        {
            EXPECT_TRUE(m_pChip->Violations().empty())
                << (m_pChip->Violations().empty() ? "" : m_pChip->Violations().front());
            EXPECT_TRUE(m_firmware.Violations().empty())
                << (m_firmware.Violations().empty() ? "" : m_firmware.Violations().front());
        }
        EXPECT_EQ(0, m_carrier.UnlockedAccesses());
        WinceTest::ResetAll();
    }

    void Open() { ASSERT_EQ(0u, m_pDsp->Open(OWNER, SOURCE_ID, &m_queue)); }

    // Runs fn on an application thread; this thread is the card while fn waits.
    void RunApplication(const std::function<void()>& fn)
    {
        RunAsApplication(fn, [this] { CardStep(); });
    }
    void CardStep()
    {
        VdDriverLockGuard lock;
        m_pChip->Advance(1);
        if (m_pChip->InterruptActive() && m_pDsp->GetState() == ZOR_DEVICE_WORKING)
        {
            m_pChip->ClearHostInterrupt();
            (void)m_pDsp->OnServeIrqs();
        }
        else if (m_firmware.Quiet() && WinceTest::TimedWaiterCount() > 0)
        {
            WinceTest::ExpireTimedWaits();
        }
    }
    ZorRc Start(LONG nRunAddress = C55X_TEST_ENTRY)
    {
        ZorRc rc = 0;
        RunApplication([&] { rc = m_pDsp->StartProgram(nRunAddress); });
        return rc;
    }

    FakeDeviceRegistry m_registry;
    std::unique_ptr<ZorCard::DspC55xChip> m_pChip; // outlives the tree
    ModuleCarrier m_carrier;
    ZorCard::DspFirmware m_firmware{C55X_FIRMWARE_MAP};
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
    TestBoard* m_pBoard = nullptr;
    VdDspC55x* m_pDsp = nullptr;
    VdEventQueue m_queue;
    OsaDevice m_record;
    OsaResourceList m_resources;
    bool m_bViolationsExpected = false;
};

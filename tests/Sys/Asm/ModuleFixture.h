// Test fixture of the add-on modules: a module of a class under the test board, on the module
// carrier, with the module's JTAG chain on one carrier register (TMS of the module's chain on the
// same bit as the controller's pin 1, so that the controller's reset walk reaches it), the C54x
// processor models at the host-port bases the carrier gives them, and the C5510 models of a C55x
// module, each processor model with the model of the maker's program.
//
// StartProcessor starts a processor of the module as an application does: open, kernel (or
// host-port test), a program block, the start at its entry; the test's thread is the card
// meanwhile: it steps the processors and runs the carrier's interrupt loop, which calls the event
// service of the module's processor under the driver-wide mutex.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wince_test.h>
#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"
#include "Sys/Asm/VdAsm.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdEventQueue.h"
#include "Sys/DeviceCore/VdDspC55x.h"
#include "Sys/DeviceCore/VdTbc.h"
#include "platform/card/dsp/DspC55xChip.h"
#include "platform/card/dsp/DspChip.h"
#include "platform/card/dsp/DspClassTable.h"
#include "platform/card/dsp/DspFirmware.h"
#include "platform/card/jtag/TapChip.h"
#include "tests/Sys/Core/DeviceModelFakes.h"
#include "tests/Sys/DeviceCore/DspC55xFixture.h"
#include "tests/support/ApplicationThread.h"
#include "tests/support/ModuleCarrier.h"
#include "tests/support/PinRegister.h"
#include "tests/support/TestBoard.h"

constexpr DWORD MODULE_WINDOW = 0x0040;
constexpr DWORD MODULE_HPI_BASE = 0x0100;
constexpr DWORD MODULE_JTAG_REG = 0x0020;
constexpr WORD MODULE_BIT_TMS = 0x0001;
constexpr WORD MODULE_BIT_AUX9 = 0x0100;
constexpr WORD MODULE_BIT_AUX10 = 0x0200;
constexpr WORD MODULE_BIT_TDI = 0x0400;
constexpr WORD MODULE_BIT_TCK = 0x0800;
constexpr WORD MODULE_BIT_PIN13 = 0x1000;
constexpr WORD MODULE_BIT_TDO = 0x2000;

// The CPLDs' design: 8-bit instructions, IDCODE 11111110, USERCODE 11111101, BYPASS 11111111.
constexpr ZorCard::TapChip::Design CPLD_DESIGN = {8, 0x01, 0xFE, 0xFD};

// Where the started processors' program goes and starts: clear of the C54x classes' loader words,
// kernel mailbox, rings and mailboxes; the C55x's in its byte addresses.
constexpr DWORD MODULE_C54X_ENTRY = 0x2000;
constexpr DWORD MODULE_C55X_ENTRY = 0x12344;
constexpr DWORD MODULE_OWNER = 0x77;
constexpr LONG MODULE_SOURCE_ID = 31;

inline std::uint32_t UserCodeOf(const char* pszFour)
{
    return (std::uint32_t(BYTE(pszFour[0])) << 24) | (std::uint32_t(BYTE(pszFour[1])) << 16) |
           (std::uint32_t(BYTE(pszFour[2])) << 8) | std::uint32_t(BYTE(pszFour[3]));
}

class ModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::UseVirtualTime(true);
        m_pBoard = VdDevice::CreateUnder<TestBoard>(&m_root);
        ASSERT_NE(nullptr, m_pBoard);
        ASSERT_TRUE(m_root.RegisterChild(m_pBoard));
        m_resources.m_bInterrupt = 0;
        ASSERT_EQ(0, m_pBoard->StartDevice(&m_record, &m_resources));
        m_pinMap = {};
        // Pin 0, the module's chain, and pin 1 are one line.
        m_pinMap.m_aPins[0] = {MODULE_JTAG_REG, MODULE_BIT_TMS, 0};
        for (LONG nPin = VD_TBC_PIN_TMS1; nPin <= VD_TBC_PIN_TMS7; ++nPin)
        {
            m_pinMap.m_aPins[nPin] = {MODULE_JTAG_REG, static_cast<WORD>(MODULE_BIT_TMS << (nPin - 1)), 0};
        }
        m_pinMap.m_aPins[VD_TBC_PIN_TMS7 + 1] = {MODULE_JTAG_REG, 0, 0}; // no line
        m_pinMap.m_aPins[VD_TBC_PIN_AUX9] = {MODULE_JTAG_REG, MODULE_BIT_AUX9, 0};
        m_pinMap.m_aPins[VD_TBC_PIN_AUX10] = {MODULE_JTAG_REG, MODULE_BIT_AUX10, 0};
        m_pinMap.m_aPins[VD_TBC_PIN_TDI] = {MODULE_JTAG_REG, MODULE_BIT_TDI, 0};
        m_pinMap.m_aPins[VD_TBC_PIN_TCK] = {MODULE_JTAG_REG, MODULE_BIT_TCK, 0};
        m_pinMap.m_aPins[VD_TBC_PIN_LEVEL13] = {MODULE_JTAG_REG, MODULE_BIT_PIN13, 0};
        m_pinMap.m_aPins[VD_TBC_PIN_TDO] = {MODULE_JTAG_REG, MODULE_BIT_TDO, 0};
        m_carrier.ScriptTbcPinMap(&m_pinMap, ZOR_S_OK);
        m_carrier.AttachPinRegister(MODULE_JTAG_REG, &m_jtag);
        m_carrier.ScriptBootMode(ZOR_S_OK);
        // The JTAG controller a module makes is on no table of the carrier.
        m_carrier.ScriptChip(VD_HW_TYPE_TBC, 0, "tbc");
        // Nor is the module, which its processors' start enables for the start's time.
        m_carrier.ScriptChip(VD_HW_TYPE_ADDON_MODULE, 0, "module");
    }
    void TearDown() override
    {
        for (ZorCard::TapChip* pTap : m_chain)
        {
            EXPECT_TRUE(pTap->Violations().empty())
                << (pTap->Violations().empty() ? "" : pTap->Violations()[0]);
        }
        for (const auto& pChip : m_c55x)
        {
            EXPECT_TRUE(pChip->Violations().empty())
                << (pChip->Violations().empty() ? "" : pChip->Violations()[0]);
        }
        for (const auto& pFirmware : m_firmware)
        {
            EXPECT_TRUE(pFirmware->Violations().empty())
                << (pFirmware->Violations().empty() ? "" : pFirmware->Violations()[0]);
        }
        CloseProcessors();
        // The module and its JTAG controller take no lock: the carrier's registers lock themselves.
        WinceTest::ResetAll();
    }

    // The chain from TDI to TDO (not owned).
    void SetChain(std::vector<ZorCard::TapChip*> chain) { m_chain = std::move(chain); }

    // C54x processor models of the class for the module's processors 0 .. n-1, at their bases.
    void AttachC54x(ZorCard::DspClassId eClass, DWORD nCount, LONG nMapWord = 1)
    {
        for (DWORD i = 0; i < nCount; ++i)
        {
            ZorCard::DspChip* pChip = nullptr;
            ASSERT_TRUE(ZorCard::DspChip::Create(eClass, &pChip));
            m_c54x.emplace_back(pChip);
            pChip->AttachProgram(AddFirmware(pChip->Class().firmwareMap));
            m_carrier.AttachC54x(static_cast<LONG>(i),
                                 MODULE_HPI_BASE + 16 * (i + 1) * static_cast<DWORD>(nMapWord), nMapWord,
                                 pChip);
        }
    }
    void AttachC55x(DWORD nCount)
    {
        for (DWORD i = 0; i < nCount; ++i)
        {
            ZorCard::DspC55xChip* pChip = nullptr;
            ASSERT_TRUE(ZorCard::DspC55xChip::Create(&pChip));
            m_c55x.emplace_back(pChip);
            pChip->AttachProgram(AddFirmware(C55X_FIRMWARE_MAP));
            m_carrier.AttachC55x(static_cast<LONG>(i), pChip);
        }
    }

    // A module of class T under the board on the carrier, started on the fixture's windows.
    template <class T> T* MakeModule(LONG nMapWord = 1)
    {
        T* pModule = static_cast<T*>(T::Create(m_pBoard, 0));
        if (pModule == nullptr)
        {
            return nullptr;
        }
        pModule->SetInstance(0);
        pModule->SetRegisterMapMode(nMapWord);
        pModule->SetRegisterBus(&m_carrier);
        if (!m_pBoard->RegisterChild(pModule))
        {
            delete pModule;
            return nullptr;
        }
        m_rcStart = pModule->StartUp(MODULE_WINDOW, MODULE_HPI_BASE);
        m_pModule = pModule;
        return pModule;
    }

    // The module and its processors go; so do the processor models.
    void DropModule(VdAsm* pModule)
    {
        CloseProcessors();
        (void)m_pBoard->UnregisterChild(pModule);
        delete pModule;
        m_pModule = nullptr;
        m_c54x.clear();
        m_c55x.clear();
        m_firmware.clear();
        m_queues.clear();
    }

    // --- Processors started on the module -------------------------------------------------------
    // Processor i of the module opened, its kernel loaded (a C55x: its host port tested), a
    // program block of three words (bytes) loaded, and started at the program's entry.
    ZorRc StartProcessor(DWORD i)
    {
        VdDspC54x* pDsp = m_pModule != nullptr ? static_cast<VdDspC54x*>(m_pModule->GetDsp(i)) : nullptr;
        if (pDsp == nullptr)
        {
            return ZOR_E_INVALID_ARG;
        }
        WinceTest::SetWaitGrace(WAIT_GRACE_MS);
        while (m_queues.size() <= i)
        {
            m_queues.emplace_back(new VdEventQueue);
        }
        ZorRc rc = m_queues[i]->SetSize(QUEUE_RECORDS);
        rc = ZOR_SUCCESS(rc) ? pDsp->Open(MODULE_OWNER, MODULE_SOURCE_ID, m_queues[i].get()) : rc;
        rc = ZOR_SUCCESS(rc) ? pDsp->LoadKernel() : rc;
        VdDspC55x* pC55x = static_cast<VdDspC55x*>(VdDevice::DynamicCast(&VdDspC55x::s_ClassInfo, pDsp));
        if (ZOR_SUCCESS(rc) && pC55x != nullptr)
        {
            const BYTE abProgram[] = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25};
            rc = pC55x->DownLoadProgram(sizeof(abProgram), MODULE_C55X_ENTRY, abProgram);
        }
        else if (ZOR_SUCCESS(rc))
        {
            const WORD aProgram[] = {0xC000, 0xC001, 0xC002};
            rc = pDsp->DownLoadProgram(0, 3, MODULE_C54X_ENTRY, 0, aProgram);
        }
        if (ZOR_SUCCESS(rc))
        {
            const LONG nEntry = static_cast<LONG>(pC55x != nullptr ? MODULE_C55X_ENTRY : MODULE_C54X_ENTRY);
            RunApplication([&] { rc = pDsp->StartProgram(nEntry); });
        }
        return rc;
    }
    ZorCard::DspFirmware& Firmware(DWORD i) { return *m_firmware[i]; }

    // Runs fn on an application thread; this thread is the card while fn waits.
    void RunApplication(const std::function<void()>& fn)
    {
        RunAsApplication(fn, [this] { CardStep(); });
    }
    // One step of every processor and the carrier's interrupt loop; a wait that nothing can end
    // any more (every program quiet, nothing to serve) runs out.
    void CardStep()
    {
        VdDriverLockGuard lock;
        m_carrier.StepProcessors();
        const bool bServed = m_carrier.ServeInterrupts(
            [this](LONG nHwType, LONG nInstance)
            {
                VdHwDevice* pDsp = m_pModule->GetDsp(static_cast<DWORD>(nInstance));
                ASSERT_NE(nullptr, pDsp);
                ASSERT_EQ(nHwType, pDsp->GetHwDeviceType());
                if (pDsp->GetState() == ZOR_DEVICE_WORKING)
                {
                    (void)pDsp->OnServeIrqs();
                }
            });
        bool bQuiet = true;
        for (const auto& pFirmware : m_firmware)
        {
            bQuiet = bQuiet && pFirmware->Quiet();
        }
        if (!bServed && bQuiet && WinceTest::TimedWaiterCount() > 0)
        {
            WinceTest::ExpireTimedWaits();
        }
    }

    ZorCard::DspFirmware* AddFirmware(const ZorCard::DspFirmwareMap& map)
    {
        m_firmware.emplace_back(new ZorCard::DspFirmware(map));
        return m_firmware.back().get();
    }

    void DriveChain(WORD nOutputs)
    {
        bool bTdi = (nOutputs & MODULE_BIT_TDI) != 0;
        for (ZorCard::TapChip* pTap : m_chain)
        {
            pTap->DrivePins((nOutputs & MODULE_BIT_TMS) != 0, (nOutputs & MODULE_BIT_TCK) != 0, bTdi);
            bTdi = pTap->Tdo();
        }
    }
    WORD ChainTdo() const { return m_chain.empty() || m_chain.back()->Tdo() ? MODULE_BIT_TDO : 0; }

    // The module's open processors closed (their models still there).
    void CloseProcessors()
    {
        for (DWORD i = 0; m_pModule != nullptr && i < VD_ASM_MAX_DSPS; ++i)
        {
            VdHwDevice* pDsp = m_pModule->GetDsp(i);
            if (pDsp != nullptr && pDsp->IsOpen())
            {
                EXPECT_EQ(0u, pDsp->Close());
            }
        }
    }

    static constexpr DWORD WAIT_GRACE_MS = 600000;
    static constexpr DWORD QUEUE_RECORDS = 64;

    FakeDeviceRegistry m_registry;
    std::vector<std::unique_ptr<ZorCard::DspFirmware>> m_firmware; // outlive the models
    std::vector<std::unique_ptr<ZorCard::DspChip>> m_c54x;         // outlive the tree
    std::vector<std::unique_ptr<ZorCard::DspC55xChip>> m_c55x;
    std::vector<std::unique_ptr<VdEventQueue>> m_queues;
    std::vector<ZorCard::TapChip*> m_chain;
    ModuleCarrier m_carrier;
    PinRegister m_jtag{MODULE_BIT_TDO, [this](WORD n) { DriveChain(n); }, [this] { return ChainTdo(); }};
    TbcPinMap m_pinMap = {};
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
    TestBoard* m_pBoard = nullptr;
    VdAsm* m_pModule = nullptr;
    ZorRc m_rcStart = 0;
    OsaDevice m_record;
    OsaResourceList m_resources;
};

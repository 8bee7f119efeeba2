// The module base and the C54x modules on the module carrier: the register window, the
// processors created, registered and started on the module (their C54x models really boot), the
// module ids of the multi-variant module, and the identity of the modules' CPLDs over JTAG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorDspIoctl.h>
#include <wince_test.h>
#include "Osa/OsaTrace.h"
#include "Sys/Asm/VdAsmRc.h"
#include "Sys/Asm/VdKestu5x4Cst.h"
#include "Sys/Asm/VdKestu5x4Ex.h"
#include "Sys/Asm/VdKestu5xnAsm.h"
#include "Sys/DeviceCore/VdDspC54x.h"
#include "Sys/DeviceCore/VdDspClockMode.h"
#include "tests/Sys/Asm/ModuleFixture.h"

namespace
{
using ZorCard::DspClassId;

class VdAsmTest : public ModuleFixture
{
protected:
    void ExpectProcessorsOn(VdAsm* pModule, DWORD nCount, DWORD nDspType, LONG nMapWord)
    {
        DWORD nDsps = 99;
        EXPECT_EQ(0u, pModule->GetNumberOfDsps(&nDsps));
        ASSERT_EQ(nCount, nDsps);
        for (DWORD i = 0; i < nCount; ++i)
        {
            SCOPED_TRACE(i);
            VdDsp* pDsp = static_cast<VdDsp*>(pModule->GetDsp(i));
            ASSERT_NE(nullptr, pDsp);
            EXPECT_EQ(static_cast<LONG>(i), pDsp->GetInstance());
            EXPECT_EQ(nDspType, pDsp->GetDspType());
            EXPECT_EQ(pModule, pDsp->GetParent());
            EXPECT_EQ(VD_ASM_FIRST_HIGHWAY + static_cast<LONG>(i), pDsp->GetHighwayNumber(0));
            EXPECT_EQ(static_cast<LONG>(i) + 2,
                      m_carrier.ResetBit(VD_HW_TYPE_DSP_C54X, static_cast<LONG>(i)));
            EXPECT_EQ(static_cast<LONG>(i) + 2,
                      m_carrier.InterruptBit(VD_HW_TYPE_DSP_C54X, static_cast<LONG>(i)));
            EXPECT_EQ(MODULE_HPI_BASE + 16 * (i + 1) * static_cast<DWORD>(nMapWord), pDsp->GetStartAddr());
            EXPECT_EQ(nMapWord, pDsp->GetRegisterMapMode());
            // Started: its model booted the kernel or waits in its loader.
            EXPECT_TRUE(pDsp->IsStartedUp());
            EXPECT_EQ(0u, m_c54x[i]->StrayAccesses());
            EXPECT_EQ(0u, m_c54x[i]->ByteOrderErrors());
        }
        EXPECT_EQ(1u, m_carrier.m_nDspFamily);
    }
};

TEST_F(VdAsmTest, AFreshModuleHasNoProcessorAndNoSignals)
{
    VdAsm* pModule = MakeModule<VdAsm>();
    ASSERT_NE(nullptr, pModule);
    DWORD nDsps = 9;
    EXPECT_EQ(0u, pModule->GetNumberOfDsps(&nDsps));
    EXPECT_EQ(0u, nDsps);
    EXPECT_EQ(VD_HW_TYPE_ADDON_MODULE, pModule->GetHwDeviceType());
    EXPECT_EQ(0, pModule->GetApiDeviceType());
    EXPECT_EQ(VD_RC_ASM_HPIC_RESET_NOT_IMPLEMENTED, pModule->SetHpicResetBit(0));
    EXPECT_EQ(VD_RC_ASM_DSP_INT_NOT_IMPLEMENTED, pModule->IssueDspInt(0));
}

// Module register r is carrier register StartAddr + r x map word.
TEST_F(VdAsmTest, ModuleRegistersAreAWindowOfTheCarriers)
{
    m_carrier.ScriptRegister(MODULE_WINDOW + 3 * 2, 0x1234);
    VdAsm* pModule = MakeModule<VdAsm>(2);
    ASSERT_NE(nullptr, pModule);
    m_carrier.ClearLog();
    WORD nValue = 0;
    EXPECT_EQ(0u, pModule->ReadReg16(3, &nValue));
    EXPECT_EQ(0x1234, nValue);
    EXPECT_EQ(0u, pModule->WriteReg16(3, 0x0042));
    EXPECT_EQ(0x0042u, m_carrier.RegisterValue(MODULE_WINDOW + 6));
    EXPECT_EQ((std::vector<std::string>{"R16 0x46=1234", "W16 0x46=0042"}), m_carrier.Log());
}

// The multi-variant module takes its number of processors and its type from the module id.
TEST_F(VdAsmTest, TheModuleIdSelectsTheProcessorsOfTheMultiVariantModule)
{
    const struct
    {
        WORD nIdentity;
        DWORD nDsps;
        LONG nApiType;
    } cases[] = {{0x0108, 2, ZOR_DEVICE_KESTU_5x_ASM},
                 {0x0004, 1, ZOR_DEVICE_KESTU_5X1_ASM_BASIC},
                 {0x0009, 4, ZOR_DEVICE_KESTU_5x_ASM},
                 {0x0005, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nIdentity);
        AttachC54x(DspClassId::C548C549, c.nDsps);
        m_carrier.ScriptRegister(MODULE_WINDOW, c.nIdentity);
        VdKestu5xnAsm* pModule = MakeModule<VdKestu5xnAsm>();
        ASSERT_NE(nullptr, pModule);
        EXPECT_EQ(0u, m_rcStart);
        EXPECT_EQ(c.nApiType, pModule->GetApiDeviceType());
        ExpectProcessorsOn(pModule, c.nDsps, ZOR_DSP_TYPE_C548_C549, 1);
        for (DWORD i = 0; i < c.nDsps; ++i)
        {
            // The kernel booted, then the processor is held in reset until its program starts.
            ASSERT_NE(nullptr, m_c54x[i]->Kernel());
            EXPECT_NE(0u, m_c54x[i]->Kernel()->KernelLength()) << i;
            EXPECT_EQ(ZorCard::DspCoreState::Reset, m_c54x[i]->State()) << i;
        }
        DropModule(pModule);
    }
}

// On a module with register-map word 2 the processors' host ports lie 32 carrier addresses apart
// from StartAddr2 + 32 on; each processor gets a 1 ms reset pulse after its registration.
TEST_F(VdAsmTest, TheFourProcessorModulesStartTheirProcessorsAtTheirBases)
{
    const struct
    {
        const char* pszName;
        DspClassId eClass;
        DWORD nDspType;
        LONG nApiType;
        DWORD nClkIn;
        DWORD nClkMax;
        WORD nClockMode;
    } cases[] = {
        {"C54CST", DspClassId::C54Cst, ZOR_DSP_TYPE_C54CST, ZOR_DEVICE_KESTU_5X4_ASM_CST, 10000000, 120000000,
         0xB400},
        {"C5410A", DspClassId::C5410a, ZOR_DSP_TYPE_C5410A, ZOR_DEVICE_KESTU_5X4_ASM_EX, 10666666, 160000000,
         0xE400},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        AttachC54x(c.eClass, 4, 2);
        VdAsm* pModule = c.eClass == DspClassId::C54Cst ? static_cast<VdAsm*>(MakeModule<VdKestu5x4Cst>(2))
                                                        : static_cast<VdAsm*>(MakeModule<VdKestu5x4Ex>(2));
        ASSERT_NE(nullptr, pModule);
        EXPECT_EQ(0u, m_rcStart);
        EXPECT_EQ(c.nApiType, pModule->GetApiDeviceType());
        EXPECT_EQ(c.nClkIn, pModule->GetDspClkInFrequency());
        EXPECT_EQ(c.nClkMax, pModule->GetDspMaxFrequency());
        // The clock mode its processors start with: from their parent's clocks.
        WORD nClockMode = 0;
        EXPECT_EQ(0u, VdDspClockMode::Select(0, pModule->GetDspClkInFrequency(),
                                             pModule->GetDspMaxFrequency(), &nClockMode));
        EXPECT_EQ(c.nClockMode, nClockMode);
        ExpectProcessorsOn(pModule, 4, c.nDspType, 2);
        const std::vector<std::string> log = m_carrier.Log();
        auto itRegister = std::find(log.begin(), log.end(), "register-irq 7.0=2");
        ASSERT_NE(log.end(), itRegister);
        EXPECT_EQ("reset-on 7.0", *(itRegister + 1));
        EXPECT_EQ("reset-off 7.0", *(itRegister + 2));
        EXPECT_EQ(VD_RC_ASM_HPIC_RESET_NOT_IMPLEMENTED, pModule->SetHpicResetBit(0));
        DropModule(pModule);
        m_carrier.ClearLog();
    }
}

// Every processor of each C54x module kind starts as an application starts it: its kernel or
// loader brought up through its host port at its base, a program block, the run command, and
// the start dialogue with the maker's program, whose clock mode is the one the module's clocks
// select. The carrier's interrupt loop serves the processors' replies.
TEST_F(VdAsmTest, EveryProcessorOfEachC54xModuleKindStartsItsProgram)
{
    enum class Kind
    {
        Cst,
        Ex,
        Multi,
    };
    const struct
    {
        const char* pszName;
        Kind eKind;
        WORD nIdentity;
        DspClassId eClass;
        DWORD nDsps;
        LONG nMapWord;
        WORD nClockMode;
    } cases[] = {
        {"5xn id 4", Kind::Multi, 0x0004, DspClassId::C548C549, 1, 1, 0x7400},
        {"5xn id 8", Kind::Multi, 0x0108, DspClassId::C548C549, 2, 2, 0x7400},
        {"5xn id 9", Kind::Multi, 0x0009, DspClassId::C548C549, 4, 1, 0x7400},
        {"5x4 CST", Kind::Cst, 0, DspClassId::C54Cst, 4, 2, 0xB400},
        {"5x4 Ex", Kind::Ex, 0, DspClassId::C5410a, 4, 1, 0xE400},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        AttachC54x(c.eClass, c.nDsps, c.nMapWord);
        m_carrier.ScriptRegister(MODULE_WINDOW, c.nIdentity);
        VdAsm* pModule = c.eKind == Kind::Cst  ? static_cast<VdAsm*>(MakeModule<VdKestu5x4Cst>(c.nMapWord))
                         : c.eKind == Kind::Ex ? static_cast<VdAsm*>(MakeModule<VdKestu5x4Ex>(c.nMapWord))
                                               : static_cast<VdAsm*>(MakeModule<VdKestu5xnAsm>(c.nMapWord));
        ASSERT_NE(nullptr, pModule);
        ASSERT_EQ(0u, m_rcStart);
        ExpectProcessorsOn(pModule, c.nDsps, m_c54x[0]->Class().nDspType, c.nMapWord);
        m_carrier.m_bLogMemory = false;
        for (DWORD i = 0; i < c.nDsps; ++i)
        {
            SCOPED_TRACE(i);
            ASSERT_EQ(0u, StartProcessor(i));
            const VdDspC54x* pDsp = static_cast<const VdDspC54x*>(pModule->GetDsp(i));
            EXPECT_TRUE(pDsp->IsProgramStarted());
            EXPECT_EQ(ZOR_DEVICE_WORKING, pDsp->GetState());
            EXPECT_TRUE(m_carrier.InterruptEnabled(VD_HW_TYPE_DSP_C54X, static_cast<LONG>(i)));
        }
        // All of them run their program, each started once, none disturbed by the others' starts.
        for (DWORD i = 0; i < c.nDsps; ++i)
        {
            SCOPED_TRACE(i);
            ZorCard::DspChip& chip = *m_c54x[i];
            EXPECT_EQ(ZorCard::DspCoreState::Running, chip.State());
            EXPECT_EQ(MODULE_C54X_ENTRY, chip.RunAddress());
            EXPECT_EQ(1u, chip.ProgramEntries());
            EXPECT_EQ(0xC002, chip.Memory().Read(MODULE_C54X_ENTRY + 2));
            EXPECT_EQ(0u, chip.StrayAccesses());
            EXPECT_EQ(0u, chip.ByteOrderErrors());
            const ZorCard::DspFirmware& firmware = Firmware(i);
            EXPECT_TRUE(firmware.IsStarted());
            EXPECT_EQ(MODULE_C54X_ENTRY, firmware.Entry());
            EXPECT_EQ(c.nClockMode, firmware.ClockMode());
            EXPECT_TRUE(firmware.TimerRunning());
        }
        DropModule(pModule);
        m_carrier.ClearLog();
    }
}

// A failing registration ends the initialisation with its result; the processor made stays.
TEST_F(VdAsmTest, AFailingRegistrationEndsTheInitialisation)
{
    AttachC54x(DspClassId::C548C549, 2);
    m_carrier.ScriptRegister(MODULE_WINDOW, 0x0008);
    m_carrier.m_rcRegister = ZorMakeRc(0, 7, ZOR_E_OUT_OF_RESOURCES);
    VdKestu5xnAsm* pModule = MakeModule<VdKestu5xnAsm>();
    ASSERT_NE(nullptr, pModule);
    EXPECT_EQ(m_carrier.m_rcRegister, m_rcStart);
    EXPECT_NE(nullptr, pModule->GetDsp(0));
    EXPECT_EQ(nullptr, pModule->GetDsp(1));
}

// --- CPLD identity ------------------------------------------------------------------------------

// The CPLD's IDCODE is checked against the design's template (the version bits open); a mismatch
// is traced only, and the user code is appended as four characters.
TEST_F(VdAsmTest, TheFourProcessorModulesReadTheirCpldsUserCode)
{
    const struct
    {
        std::uint32_t nIdCode;
        const char* pszUser;
    } cases[] = {{0x59616093, "CST4"}, {0xF9616093, "Ex4a"}, {0x59616092, "bad0"}};
    ASSERT_EQ(0, OsaStartDebugLog());
    for (const auto& c : cases)
    {
        ZorCard::TapChip cpld(CPLD_DESIGN, c.nIdCode, UserCodeOf(c.pszUser));
        SetChain({&cpld});
        VdKestu5x4Cst* pModule = static_cast<VdKestu5x4Cst*>(VdKestu5x4Cst::Create(m_pBoard, 0));
        ASSERT_NE(nullptr, pModule);
        pModule->SetRegisterBus(&m_carrier);
        char szText[64] = "Logic:\n";
        EXPECT_EQ(0u, pModule->IdentifyProgrammableLogic(szText, sizeof(szText)));
        EXPECT_EQ(std::string("Logic:\nK5X4PAIC: ") + c.pszUser + "\n", szText);
        EXPECT_EQ(ZorCard::TapChip::State::TestLogicReset, cpld.GetState()); // the controller's disable
        delete pModule;
        m_chain.clear();
        EXPECT_TRUE(cpld.Violations().empty());
    }
    OsaStopDebugLog();
#if ZOR_DIAGNOSTIC
    // The diagnostic configuration traces each code it read.
    const std::string log = WinceTest::ReadFileText(u"\\ZorDbg.log");
    for (const auto& c : cases)
    {
        EXPECT_NE(std::string::npos, log.find(std::string("K5X4PAIC User String: ") + c.pszUser + "\n"))
            << log;
    }
#endif
    EXPECT_EQ(0,
              VdTbc::CompareVector("11111001011000010110000010010011", VdKestu5x4Cst::IDCODE_TEMPLATE, 'X'));
    EXPECT_EQ(1,
              VdTbc::CompareVector("11111001011000010110000010010010", VdKestu5x4Cst::IDCODE_TEMPLATE, 'X'));
}

// Two CPLDs in the chain, "KS5BUF" next to TDI: each is read with the other in BYPASS.
TEST_F(VdAsmTest, TheMultiVariantModuleReadsBothCplds)
{
    ZorCard::TapChip buf(CPLD_DESIGN, 0x09602093, UserCodeOf("BUF1"));
    ZorCard::TapChip aic(CPLD_DESIGN, 0x09604093, UserCodeOf("AIC2"));
    SetChain({&buf, &aic});
    VdKestu5xnAsm* pModule = static_cast<VdKestu5xnAsm*>(VdKestu5xnAsm::Create(m_pBoard, 0));
    ASSERT_NE(nullptr, pModule);
    pModule->SetRegisterBus(&m_carrier);
    char szText[64] = "";
    EXPECT_EQ(0u, pModule->IdentifyProgrammableLogic(szText, sizeof(szText)));
    EXPECT_STREQ("KS5BUF: BUF1\nKS5AIC: AIC2\n", szText);
    delete pModule;
    EXPECT_TRUE(buf.Violations().empty());
    EXPECT_TRUE(aic.Violations().empty());
    SetChain({});
}

// Without the carrier's pin map the controller cannot start: the identity read answers its failure.
TEST_F(VdAsmTest, AnIdentityReadWithoutPinMapFails)
{
    const ZorRc rcNoMap = ZorMakeRc(0, 3, ZOR_E_NOT_IMPLEMENTED);
    m_carrier.ScriptTbcPinMap(nullptr, rcNoMap);
    // The controller's disable drives the pins of the map it never got: register 0.
    m_carrier.ScriptRegister(0, 0);
    VdKestu5x4Ex* pModule = static_cast<VdKestu5x4Ex*>(VdKestu5x4Ex::Create(m_pBoard, 0));
    ASSERT_NE(nullptr, pModule);
    pModule->SetRegisterBus(&m_carrier);
    char szText[16] = "";
    EXPECT_EQ(rcNoMap, pModule->IdentifyProgrammableLogic(szText, sizeof(szText)));
    EXPECT_STREQ("", szText);
    delete pModule;
}
} // namespace

// The C55x module on the module carrier: its FPGA identified and configured over JTAG from the
// bitstream it carries (the JTAG register's per-access log off for the stream), the FPGA design's
// identity and control registers, and its four C55x processors.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorDspIoctl.h>
#include "Sys/Asm/Fpga55r4UdeImage.h"
#include "Sys/Asm/VdAsmRc.h"
#include "Sys/Asm/VdKestu55x4Asm.h"
#include "Sys/DeviceCore/VdDspC55x.h"
#include "platform/card/jtag/SpartanTapChip.h"
#include "tests/Sys/Asm/ModuleFixture.h"

namespace
{
constexpr std::uint32_t FPGA_IDCODE = 0x0061C093;
constexpr DWORD STREAM_BITS = 559224;

// The registers of the FPGA's "55r4ude" design in the module's window: they answer only once the
// FPGA is configured (an unconfigured FPGA's pins float: reads give FFFF, writes are lost, and
// both are what the module's logic would not do).
class DesignRegister : public FakeRegisterBus::WiredRegister
{
public:
    DesignRegister(const ZorCard::SpartanTapChip& fpga, WORD nValue, WORD nReadMask,
                   std::vector<std::string>* pLog)
        : m_fpga(fpga), m_nValue(nValue), m_nReadMask(nReadMask), m_pLog(pLog)
    {
    }
    WORD Read() override
    {
        if (!m_fpga.Done())
        {
            m_pLog->push_back("register read before configuration");
            return 0xFFFF;
        }
        return static_cast<WORD>(m_nValue & m_nReadMask);
    }
    void Write(WORD nValue) override
    {
        if (!m_fpga.Done())
        {
            m_pLog->push_back("register write before configuration");
            return;
        }
        m_nValue = nValue;
        m_writes.push_back(nValue);
    }
    std::vector<WORD> m_writes;

private:
    const ZorCard::SpartanTapChip& m_fpga;
    WORD m_nValue;
    WORD m_nReadMask;
    std::vector<std::string>* m_pLog;
};

class VdKestu55x4AsmTest : public ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        SetChain({&m_fpga});
        m_carrier.WireDoneLine([this] { return m_fpga.Done(); });
        m_carrier.AttachWiredRegister(MODULE_WINDOW + VD_ASM_BIDR_REG, &m_bidr);
        m_carrier.AttachWiredRegister(MODULE_WINDOW + VD_ASM_BCTL_REG, &m_bctl);
        for (DWORD i = 0; i < 4; ++i)
        {
            m_carrier.AttachWiredRegister(MODULE_WINDOW + VD_ASM_DSP_CONTROL_REG + 2 * i, &m_dspControl[i]);
        }
        // The stream's 559,224 bits: the pin register's accesses are counted, not logged.
        m_carrier.m_bLogPins = false;
        m_carrier.m_bLogMemory = false;
    }
    void TearDown() override
    {
        EXPECT_TRUE(m_designLog.empty()) << (m_designLog.empty() ? "" : m_designLog[0]);
        ModuleFixture::TearDown();
    }

    ZorCard::SpartanTapChip m_fpga{FPGA_IDCODE, UserCodeOf("U4DE"), STREAM_BITS};
    std::vector<std::string> m_designLog;
    DesignRegister m_bidr{m_fpga, 0xFF09, 0xFFFF, &m_designLog}; // any high byte
    DesignRegister m_bctl{m_fpga, 0x0000, 0xFFFF, &m_designLog};
    DesignRegister m_dspControl[4] = {{m_fpga, 0, 0xFFFF, &m_designLog},
                                      {m_fpga, 0, 0xFFFF, &m_designLog},
                                      {m_fpga, 0, 0xFFFF, &m_designLog},
                                      {m_fpga, 0, 0xFFFF, &m_designLog}};
};

TEST_F(VdKestu55x4AsmTest, TheCarriedBitstreamHasTheDesignsLengthAndFraming)
{
    const BYTE* pImage = Fpga55r4UdeImage();
    EXPECT_EQ(STREAM_BITS, FPGA_55R4UDE_IMAGE_CB * 8);
    const BYTE abHead[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0x99, 0x55, 0x66};
    EXPECT_EQ(0, memcmp(abHead, pImage, sizeof(abHead)));
    // It ends with the desynchronisation command and a pad word.
    const BYTE abTail[] = {0x30, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(0, memcmp(abTail, pImage + FPGA_55R4UDE_IMAGE_CB - sizeof(abTail), sizeof(abTail)));
}

// The module configures its FPGA, checks the design's registers and creates four C55x
// processors on its second window address, registered with bits 2-5 under the C55x's kind.
TEST_F(VdKestu55x4AsmTest, InitialisationConfiguresTheFpgaAndStartsFourProcessors)
{
    AttachC55x(4);
    VdKestu55x4Asm* pModule = MakeModule<VdKestu55x4Asm>();
    ASSERT_NE(nullptr, pModule);
    EXPECT_EQ(0u, m_rcStart);
    EXPECT_TRUE(m_fpga.Done());
    EXPECT_TRUE(m_fpga.ConfigurationTaken());
    EXPECT_EQ(1u, m_fpga.ConfigurationsShifted());
    EXPECT_EQ(STREAM_BITS, m_fpga.LastStreamBits());
    // Each bit: TDO read, TDI set, a TCK pulse (each pin change a read and a write of the register).
    EXPECT_GE(m_carrier.PinAccesses(), 7 * STREAM_BITS);
    EXPECT_EQ(0u, m_carrier.m_nDspFamily);
    EXPECT_EQ(0u, m_carrier.m_nControlFlag);
    EXPECT_EQ(1, m_carrier.m_nProgramLine);
    EXPECT_EQ((std::vector<WORD>{1, 0, 8}), m_bctl.m_writes);
    EXPECT_EQ(ZOR_DEVICE_KESTU_55x4_ASM, pModule->GetApiDeviceType());
    DWORD nDsps = 0;
    EXPECT_EQ(0u, pModule->GetNumberOfDsps(&nDsps));
    ASSERT_EQ(4u, nDsps);
    for (DWORD i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        VdDspC55x* pDsp = static_cast<VdDspC55x*>(pModule->GetDsp(i));
        ASSERT_NE(nullptr, pDsp);
        EXPECT_EQ(&VdDspC55x::s_ClassInfo, pDsp->GetClassInfo());
        EXPECT_EQ(static_cast<DWORD>(ZOR_DSP_TYPE_C55X), pDsp->GetDspType());
        EXPECT_EQ(MODULE_HPI_BASE, pDsp->GetStartAddr());
        EXPECT_EQ(VD_ASM_FIRST_HIGHWAY + static_cast<LONG>(i), pDsp->GetHighwayNumber(0));
        EXPECT_EQ(static_cast<LONG>(i) + 2, m_carrier.ResetBit(VD_HW_TYPE_DSP_C55X, static_cast<LONG>(i)));
        EXPECT_EQ(static_cast<LONG>(i) + 2,
                  m_carrier.InterruptBit(VD_HW_TYPE_DSP_C55X, static_cast<LONG>(i)));
        EXPECT_TRUE(pDsp->IsStartedUp());
        // Its own reset pulse left it in its boot mode.
        EXPECT_EQ(ZorCard::DspC55xChip::State::BootMode, m_c55x[i]->GetState());
    }
    // The processors' signals through the design's control registers.
    EXPECT_EQ(0u, pModule->IssueDspInt(2));
    EXPECT_EQ((std::vector<WORD>{2, 0}), m_dspControl[2].m_writes);
    EXPECT_EQ(0u, pModule->SetHpicResetBit(0));
    EXPECT_EQ((std::vector<WORD>{1}), m_dspControl[0].m_writes);
    EXPECT_EQ(0u, pModule->SetHpicResetBit(4)); // traced only
    char szText[32] = "";
    EXPECT_EQ(0u, pModule->IdentifyProgrammableLogic(szText, sizeof(szText)));
    EXPECT_STREQ("55R4UDE: U4DE\n", szText);
}

// The four processors of the module start one after the other as an application starts them:
// host-port test, a program block, the start stub and the release through the carrier by
// instance, and the start dialogue served by the carrier's interrupt loop.
TEST_F(VdKestu55x4AsmTest, TheFourProcessorsStartTheirPrograms)
{
    AttachC55x(4);
    VdKestu55x4Asm* pModule = MakeModule<VdKestu55x4Asm>();
    ASSERT_NE(nullptr, pModule);
    ASSERT_EQ(0u, m_rcStart);
    for (DWORD i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(0u, StartProcessor(i));
        EXPECT_TRUE(static_cast<VdDspC55x*>(pModule->GetDsp(i))->IsProgramStarted());
        EXPECT_TRUE(m_carrier.InterruptEnabled(VD_HW_TYPE_DSP_C55X, static_cast<LONG>(i)));
    }
    for (DWORD i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        ZorCard::DspC55xChip& chip = *m_c55x[i];
        EXPECT_EQ(ZorCard::DspC55xChip::State::Running, chip.GetState());
        EXPECT_EQ(MODULE_C55X_ENTRY, chip.RunAddress());
        EXPECT_EQ(1u, chip.ProgramEntries());
        EXPECT_EQ(0x2425, chip.Word(MODULE_C55X_ENTRY + 4));
        EXPECT_TRUE(Firmware(i).IsStarted());
        EXPECT_EQ(MODULE_C55X_ENTRY, Firmware(i).Entry());
        EXPECT_EQ(400, Firmware(i).ClockMode());
        EXPECT_TRUE(Firmware(i).TimerRunning());
    }
}

// A stream the FPGA does not take leaves DONE low: reason 13, and no register is touched and no
// processor made.
TEST_F(VdKestu55x4AsmTest, AStreamTheFpgaRejectsStopsTheInitialisation)
{
    ZorCard::SpartanTapChip otherDesign{FPGA_IDCODE, UserCodeOf("U4DE"), STREAM_BITS + 8};
    SetChain({&otherDesign});
    m_carrier.WireDoneLine([&otherDesign] { return otherDesign.Done(); });
    VdKestu55x4Asm* pModule = MakeModule<VdKestu55x4Asm>();
    ASSERT_NE(nullptr, pModule);
    EXPECT_EQ(VD_RC_KESTU55_FPGA_NOT_CONFIGURED, m_rcStart);
    EXPECT_FALSE(otherDesign.Done());
    EXPECT_EQ("a stream of 559224 bits for a design of 559232", otherDesign.RejectReason());
    EXPECT_EQ(nullptr, pModule->GetDsp(0));
    SetChain({});
}

TEST_F(VdKestu55x4AsmTest, TheDesignsIdentityAndControlRegistersAreChecked)
{
    const struct
    {
        WORD nIdentity;
        WORD nControlReadMask;
        ZorRc rc;
    } cases[] = {
        {0x0108, 0xFFFF, VD_RC_KESTU55_WRONG_ID},
        {0x0109, 0xFFFE, VD_RC_KESTU55_CONTROL_NOT_WRITABLE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nIdentity);
        ZorCard::SpartanTapChip fpga{FPGA_IDCODE, UserCodeOf("U4DE"), STREAM_BITS};
        SetChain({&fpga});
        m_carrier.WireDoneLine([&fpga] { return fpga.Done(); });
        DesignRegister bidr{fpga, c.nIdentity, 0xFFFF, &m_designLog};
        DesignRegister bctl{fpga, 0, c.nControlReadMask, &m_designLog};
        m_carrier.AttachWiredRegister(MODULE_WINDOW + VD_ASM_BIDR_REG, &bidr);
        m_carrier.AttachWiredRegister(MODULE_WINDOW + VD_ASM_BCTL_REG, &bctl);
        AttachC55x(4);
        VdKestu55x4Asm* pModule = MakeModule<VdKestu55x4Asm>();
        ASSERT_NE(nullptr, pModule);
        EXPECT_EQ(c.rc, m_rcStart);
        EXPECT_EQ(ZOR_SUCCESS(c.rc), pModule->GetDsp(3) != nullptr);
        DropModule(pModule);
        SetChain({});
        m_carrier.AttachWiredRegister(MODULE_WINDOW + VD_ASM_BIDR_REG, &m_bidr);
        m_carrier.AttachWiredRegister(MODULE_WINDOW + VD_ASM_BCTL_REG, &m_bctl);
    }
}

TEST_F(VdKestu55x4AsmTest, ByteToBitStringGivesTheMostSignificantBitFirst)
{
    char szBits[9] = {};
    VdKestu55x4Asm::ByteToBitString(0xA5, szBits);
    EXPECT_STREQ("10100101", szBits);
    VdKestu55x4Asm::ByteToBitString(0x01, szBits);
    EXPECT_STREQ("00000001", szBits);
}
} // namespace

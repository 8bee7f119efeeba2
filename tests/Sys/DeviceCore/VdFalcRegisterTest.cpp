// The framer's logical register map and its register operations on the FALC-LH model.
#include <gtest/gtest.h>

#include "Sys/DeviceCore/VdFalcRc.h"
#include "Sys/DeviceCore/VdFalcRegisterMap.h"
#include "platform/card/falc/Falc56Chip.h"
#include "platform/card/falc/FalcLhChip.h"
#include "tests/Sys/DeviceCore/VdFalcTestFixture.h"

namespace
{
using ZorCard::FalcReg;

// Logical index -> the chip model's register.
struct MapRow
{
    // The index that callers of the register map use. It runs below FA_REG_COUNT and is not a chip
    // offset, so FA_VSTR as an index and 0x6F as its offset are different numbers.
    DWORD faReg;
    FalcReg reg;
    // Distance from reg where the model names one register for a run of them. FA_XS16 is therefore
    // written as Xs1 with 15, and a register with a name of its own has 0.
    DWORD nIndexInBlock;
};

// Several runs are listed by first and last register, so a map entry that slips inside a run shows
// at its end. Indices 75 and 76 pin a border: 75 is still Fecl plus 11, while 76 already starts
// the Rsa4Rdl1 run.
const MapRow MAP_ROWS[] = {
    {FA_XFIFO, FalcReg::Fifo, 0},        {FA_CMDR, FalcReg::Cmdr, 0},     {FA_MODE, FalcReg::Mode, 0},
    {FA_IPC, FalcReg::Ipc, 0},           {FA_CCR1, FalcReg::Ccr1, 0},     {FA_CCR2, FalcReg::Ccr2, 0},
    {FA_RTR1, FalcReg::Rtr1, 0},         {FA_RTR1 + 3, FalcReg::Rtr1, 3}, {FA_TTR1, FalcReg::Ttr1, 0},
    {FA_TTR1 + 3, FalcReg::Ttr1, 3},     {FA_IMR0, FalcReg::Imr0, 0},     {FA_IMR0 + 5, FalcReg::Imr0, 5},
    {FA_FMR0, FalcReg::Fmr0, 0},         {FA_FMR1, FalcReg::Fmr1, 0},     {FA_FMR2, FalcReg::Fmr2, 0},
    {FA_XSW, FalcReg::XswFmr4, 0},       {FA_XSP, FalcReg::XspFmr5, 0},   {FA_XPM0, FalcReg::Xpm0, 0},
    {FA_XPM1, FalcReg::Xpm1, 0},         {FA_XPM2, FalcReg::Xpm2, 0},     {FA_XSA4, FalcReg::Xsa4Xdl1, 0},
    {FA_XSA4 + 4, FalcReg::Xsa4Xdl1, 4}, {FA_LIM0, FalcReg::Lim0, 0},     {FA_FRS0, FalcReg::Frs0, 0},
    {FA_FRS1, FalcReg::Frs1, 0},         {62, FalcReg::RswFrs2, 0},       {63, FalcReg::RspFrs3, 0},
    {FA_FECL, FalcReg::Fecl, 0},         {75, FalcReg::Fecl, 11},         {76, FalcReg::Rsa4Rdl1, 0},
    {FA_DEC, FalcReg::Rsa4Rdl1, 4},      {FA_SIS, FalcReg::Sis, 0},       {FA_RSIS, FalcReg::Rsis, 0},
    {FA_RBCL, FalcReg::Rbcl, 0},         {FA_RBCH, FalcReg::Rbch, 0},     {FA_ISR0, FalcReg::Isr0, 0},
    {FA_ISR4, FalcReg::Isr0, 4},         {FA_ISR5, FalcReg::Isr0, 5},     {FA_GIS, FalcReg::Gis, 0},
    {FA_VSTR, FalcReg::Vstr, 0},         {FA_XS1, FalcReg::Xs1, 0},       {FA_XS16, FalcReg::Xs1, 15},
};

TEST(VdFalcRegisterMap, BothChipsMapTheirRegistersWhereTheModelsHaveThem)
{
    ZorCard::FalcLhChip lh;
    ZorCard::Falc56Chip falc56;
    for (const MapRow& row : MAP_ROWS)
    {
        // The expected value comes from the chip model, not from a literal, so map and model have
        // to agree with each other. The cast is needed because the map returns a signed LONG.
        EXPECT_EQ(static_cast<LONG>(lh.OffsetOf(row.reg, row.nIndexInBlock)),
                  VdFalcRegisterMap::FalcLhOffset(row.faReg))
            << "FALC-LH index " << row.faReg;
        EXPECT_EQ(static_cast<LONG>(falc56.OffsetOf(row.reg, row.nIndexInBlock)),
                  VdFalcRegisterMap::Falc56Offset(row.faReg))
            << "FALC56 index " << row.faReg;
    }
}

// The registers the models give no behaviour to, by the offsets of both chips.
TEST(VdFalcRegisterMap, OffsetsOfTheOtherRegistersAndTheGaps)
{
    struct Row
    {
        DWORD faReg;
        LONG nLh;
        LONG n56;
    };
    // In these rows the FALC56 sits two higher for FALC-LH offsets 0x20 to 0x3D, for example
    // FA_XC0 at 0x20 and 0x22, and equal elsewhere. Indices 11, 39, 40 and 58 exist only on the
    // FALC-LH, 59 only on the FALC56. The last row is one past the valid indices and must answer
    // "not present" on both.
    const Row rows[] = {
        {1, 0x01, 0x01},
        {11, 0x0B, FA_REG_NOT_PRESENT},
        {FA_XC0, 0x20, 0x22},
        {FA_XC1, 0x21, 0x23},
        {FA_RC0, 0x22, 0x24},
        {FA_RC1, 0x23, 0x25},
        {39, 0x27, FA_REG_NOT_PRESENT},
        {40, 0x28, FA_REG_NOT_PRESENT},
        {FA_IDLE, 0x29, 0x2B},
        {FA_CCB3, 0x2F, 0x31},
        {FA_ICB1, 0x30, 0x32},
        {FA_LIM1, 0x35, 0x37},
        {FA_PCD, 0x36, 0x38},
        {FA_PCR, 0x37, 0x39},
        {FA_LIM2, 0x38, 0x3A},
        {57, 0x3D, 0x3F},
        {58, 0x3E, FA_REG_NOT_PRESENT},
        {59, FA_REG_NOT_PRESENT, 0x40},
        {81, 0x62, 0x62},
        {110, 0x61, 0x61},
        {FA_LCR1, 0x39, 0x3B},
        {114, 0x3C, 0x3E},
        {115, 0x4B, 0x4B},
        {FA_REG_COUNT, FA_REG_NOT_PRESENT, FA_REG_NOT_PRESENT},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.nLh, VdFalcRegisterMap::FalcLhOffset(row.faReg)) << row.faReg;
        EXPECT_EQ(row.n56, VdFalcRegisterMap::Falc56Offset(row.faReg)) << row.faReg;
    }
}

TEST(VdFalcRegisterMap, NoTwoIndicesOfTheFalcLhShareAnOffset)
{
    // One flag per possible offset of the FALC-LH, 0x00 to 0x7F.
    bool abSeen[0x80] = {};
    for (DWORD faReg = 0; faReg < FA_REG_COUNT; ++faReg)
    {
        const LONG nOffset = VdFalcRegisterMap::FalcLhOffset(faReg);
        // A single index may lack an offset here, FA_NO_REGISTER. The continue also keeps the
        // marker value from being used as an index into abSeen.
        if (nOffset == FA_REG_NOT_PRESENT)
        {
            EXPECT_EQ(static_cast<DWORD>(FA_NO_REGISTER), faReg);
            continue;
        }
        // ASSERT, not EXPECT: going on with an offset of 0x80 or more would index past the end of
        // abSeen.
        ASSERT_LT(nOffset, 0x80);
        EXPECT_FALSE(abSeen[nOffset]) << "offset " << nOffset;
        abSeen[nOffset] = true;
    }
}

using VdFalcRegisters = FalcModelTest;

TEST_F(VdFalcRegisters, InitialisationMakesTheMapAbsolute)
{
    EXPECT_EQ(static_cast<LONG>(FALC_TEST_BASE + 0x6F), m_pFalc->GetRegisterAddress(FA_VSTR));
    // The base is added to the "not present" marker as well. After initialisation a missing
    // register is recognised by base plus marker, not by the bare marker.
    EXPECT_EQ(static_cast<LONG>(FALC_TEST_BASE + FA_REG_NOT_PRESENT),
              m_pFalc->GetRegisterAddress(FA_NO_REGISTER));
    BYTE nVersion = 0;
    EXPECT_EQ(ZOR_S_OK, m_pFalc->ReadReg8(FA_VSTR, &nVersion));
    EXPECT_EQ(0x13, nVersion);
    EXPECT_FALC_LOG(FalcLog{"R VSTR=13"}, Log());
}

TEST_F(VdFalcRegisters, ShadowsStayUnwrittenUntilWrittenAndReadsLeaveThem)
{
    // The open sets the interrupt pin up (push-pull, active high) and writes nothing else.
    for (DWORD faReg = 0; faReg < FA_REG_COUNT; ++faReg)
    {
        // -1 stands for "not written yet". It lies outside the byte range, so a register written
        // with 0xFF can still be told apart.
        EXPECT_EQ(faReg == FA_IPC ? 0x03 : -1, m_pFalc->GetShadow(faReg)) << faReg;
    }
    EXPECT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_PCD, 0x5A));
    EXPECT_EQ(0x5A, m_pFalc->GetShadow(FA_PCD));
    BYTE nValue = 0;
    EXPECT_EQ(ZOR_S_OK, m_pFalc->ReadReg8(FA_XPM0, &nValue));
    // FaReadReg8 hands the value back directly and ReadReg8 through a pointer with a status;
    // neither may fill the shadow.
    EXPECT_EQ(0x7B, m_pFalc->FaReadReg8(FA_XPM0));
    EXPECT_EQ(-1, m_pFalc->GetShadow(FA_XPM0));
    // Looks at the chip itself, so a write that only updated the shadow would fail here.
    EXPECT_EQ(0x5A, ChipRegister("PCD"));
}

TEST_F(VdFalcRegisters, MaskedWritesChangeOnlyTheirBitsAndKeepTheShadow)
{
    ASSERT_EQ(0x40, ChipRegister("XPM2")); // XPM2 at power-on
    // Bits outside the mask survive: 0x40 with mask 0x0F and value 0x05 gives 0x40 | 0x05 = 0x45.
    EXPECT_EQ(ZOR_S_OK, m_pFalc->WriteMaskedReg8(FA_XPM2, 0x0F, 0x05));
    EXPECT_EQ(0x45, ChipRegister("XPM2"));
    // The shadow takes the whole resulting register, not just the masked bits, although XPM2 had
    // no shadow before this call.
    EXPECT_EQ(0x45, m_pFalc->GetShadow(FA_XPM2));
    // 0x45 loses 0x40 and becomes 0x05; the next call adds 0x80, which gives 0x85.
    EXPECT_EQ(ZOR_S_OK, m_pFalc->ClrBitReg8(FA_XPM2, 0x40));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetBitReg8(FA_XPM2, 0x80));
    EXPECT_EQ(0x85, m_pFalc->GetShadow(FA_XPM2));
    // Two bits at once are reported and still both changed; no bit changes nothing.
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetBitReg8(FA_XPM2, 0x0A));
    // 0x85 | 0x0A = 0x8F.
    EXPECT_EQ(0x8F, ChipRegister("XPM2"));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->ClrBitReg8(FA_XPM2, 0x00));
    EXPECT_EQ(0x8F, m_pFalc->GetShadow(FA_XPM2));
    // Set and clear are masked writes too: set passes the mask again as the value, clear passes 0.
    // Each call is one modify on the board, with no separate read or write in the log, and even
    // the empty mask is sent.
    EXPECT_FALC_LOG((FalcLog{"M XPM2 0F:05", "M XPM2 40:00", "M XPM2 80:80", "M XPM2 0A:0A", "M XPM2 00:00"}),
                    Log());
}

// The shadow follows only a modify that the board carried out.
TEST_F(VdFalcRegisters, ARefusedModifyLeavesTheShadow)
{
    // A plain write gives the shadow a known value first, because the refusal set up below affects
    // modifies.
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_LIM0, 0x20));
    const ZorRc rcRefused = ZorMakeRc(90, 1, ZOR_E_NOT_IMPLEMENTED);
    m_bus.m_rcModify = rcRefused;
    // Were the shadow updated before the board's answer is looked at, it would now hold 0x21.
    EXPECT_EQ(rcRefused, m_pFalc->SetBitReg8(FA_LIM0, 0x01));
    // The clock mode is set through a modify as well, and its refusal comes back unchanged.
    EXPECT_EQ(rcRefused, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    EXPECT_EQ(0x20, m_pFalc->GetShadow(FA_LIM0));
}

#if ZOR_DIAGNOSTIC
TEST_F(VdFalcRegisters, MisusesAreTracedWithTheirTexts)
{
    // The log has to run before the calls below and be stopped before its file is read.
    ASSERT_EQ(0, OsaStartDebugLog());
    BYTE nValue = 0;
    (void)m_pFalc->FaReadReg8(FA_REG_COUNT);
    (void)m_pFalc->ReadReg8(FA_NO_REGISTER, &nValue);
    (void)m_pFalc->WriteReg8(0x80, 0);
    (void)m_pFalc->Read2Reg8(FA_FECL, FA_NO_REGISTER, &nValue, &nValue);
    (void)m_pFalc->Read2Reg8(FA_FECH, FA_CVCL, &nValue, &nValue);
    (void)m_pFalc->SetBitReg8(FA_LIM0, 0x0A);
    (void)m_pFalc->ClrBitReg8(FA_LIM0, 0x00);
    OsaStopDebugLog();
    const std::string text = WinceTest::ReadFileText(u"\\ZorDbg.log");
    // Each text is searched for anywhere in the log. The first one spans two traces and so also
    // fixes the order of the first two calls. 0x75 is FA_REG_COUNT and 0x3B is FA_NO_REGISTER;
    // "test" is the number of bits set, 2 for 0x0A and 0 for 0x00.
    for (const char* pszLine : {
             // The out-of-range text ends in a blank after its line feed.
             "Register out of range (faReg=0x75)\n Register not initialized (regAddr=0x3B)\n",
             "Register out of range (regAddr=0x80)\n ",
             "Register not initialized (regAddr2=0x3B)\n",
             "Register1 must be at an even address (regAddr1=0x41 at address m_sqRegAddr[regAddr1]=0x2051)\n",
             "ASSERT((((bit >> 0) & 0x01) + ((bit >> 1) & 0x01) + ((bit >> 2) & 0x01) + ((bit >> 3) & 0x01) "
             "+ "
             "((bit >> 4) & 0x01) + ((bit >> 5) & 0x01) + ((bit >> 6) & 0x01) + ((bit >> 7) & 0x01)) == 1) "
             "FAILED",
             "We are only supposed to pass a single bit value to SetBitReg8 (test=2)\n",
             "We are only supposed to pass a single bit value to ClrBitReg8 (test=0)\n",
         })
    {
        EXPECT_NE(std::string::npos, text.find(pszLine)) << pszLine << "\n" << text;
    }
}
#endif

// A bad index never reaches the board: every operation refuses it and nothing is written.
TEST_F(VdFalcRegisters, BadIndicesAreRefusedBeforeTheBoard)
{
    struct Row
    {
        DWORD faReg;
        // Plain reads and writes report one code and the masked operations another, so a result
        // tells which kind of access was refused.
        ZorRc rcAccess;
        ZorRc rcModify;
    };
    // The first index past the end, one far beyond it, and one that is in range but has no
    // register on this chip. The last gets codes of its own.
    const Row rows[] = {
        {FA_REG_COUNT, VD_RC_FALC_REG_OUT_OF_RANGE, VD_RC_FALC_MODIFY_OUT_OF_RANGE},
        {0x1000, VD_RC_FALC_REG_OUT_OF_RANGE, VD_RC_FALC_MODIFY_OUT_OF_RANGE},
        {FA_NO_REGISTER, VD_RC_FALC_REG_NOT_INITIALIZED, VD_RC_FALC_MODIFY_NOT_INITIALIZED},
    };
    for (const Row& row : rows)
    {
        // A value no register supplied: it must still be there after the refused read.
        BYTE nValue = 0x77;
        BYTE abBuffer[2] = {1, 2};
        EXPECT_EQ(row.rcAccess, m_pFalc->ReadReg8(row.faReg, &nValue));
        EXPECT_EQ(0x77, nValue);
        EXPECT_EQ(row.rcAccess, m_pFalc->WriteReg8(row.faReg, 0x55));
        EXPECT_EQ(row.rcModify, m_pFalc->WriteMaskedReg8(row.faReg, 0xFF, 0x55));
        EXPECT_EQ(row.rcModify, m_pFalc->SetBitReg8(row.faReg, 0x01));
        EXPECT_EQ(row.rcModify, m_pFalc->ClrBitReg8(row.faReg, 0x01));
        // There is no status here, so a refused read looks the same as a register holding 0.
        EXPECT_EQ(0, m_pFalc->FaReadReg8(row.faReg));
        // The block transfers are judged only by the empty log at the end of the test.
        m_pFalc->WriteBufToOneReg8(row.faReg, abBuffer, 2);
        m_pFalc->ReadBufFromOneReg8(row.faReg, abBuffer, 2);
        // A bad index gives the same -1 as a register not yet written.
        EXPECT_EQ(-1, m_pFalc->GetShadow(row.faReg));
        EXPECT_EQ(ZOR_E_INVALID_ARG, ZorRcGetReason(row.rcAccess));
        EXPECT_EQ(ZOR_E_INVALID_ARG, ZorRcGetReason(row.rcModify));
    }
    EXPECT_FALC_LOG(FalcLog{}, Log());
}

TEST_F(VdFalcRegisters, CounterPairsAreReadInOneAccess)
{
    // Any pair of adjacent registers at an even address reads as one 16-bit word.
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_XC0, 0x34));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_XC1, 0x12));
    // Drops the two preparing writes, so the log below holds only the pair reads.
    m_bus.ClearLog();
    BYTE nLow = 0;
    BYTE nHigh = 0;
    // The first register of the pair gives the low byte and the second the high byte.
    EXPECT_EQ(ZOR_S_OK, m_pFalc->Read2Reg8(FA_XC0, FA_XC1, &nLow, &nHigh));
    EXPECT_EQ(0x34, nLow);
    EXPECT_EQ(0x12, nHigh);
    EXPECT_EQ(ZOR_S_OK, m_pFalc->Read2Reg8(FA_FECL, FA_FECH, &nLow, &nHigh));
    EXPECT_FALC_LOG((FalcLog{"P XC0=34,12", "P FECL=00,00"}), Log());

    struct Row
    {
        DWORD faReg1;
        DWORD faReg2;
        ZorRc rc;
    };
    // Each row breaks one rule and expects that rule's own code. FA_FECL is a valid first
    // register, as the read above shows, so only the gap to FA_CVCH is refused; FA_FECH fails
    // because its address is odd.
    const Row rows[] = {
        {FA_REG_COUNT, FA_FECH, VD_RC_FALC_PAIR_FIRST_OUT_OF_RANGE},
        {FA_FECL, FA_REG_COUNT, VD_RC_FALC_PAIR_SECOND_OUT_OF_RANGE},
        {FA_NO_REGISTER, FA_FECH, VD_RC_FALC_PAIR_FIRST_NOT_INITIALIZED},
        {FA_FECL, FA_NO_REGISTER, VD_RC_FALC_PAIR_SECOND_NOT_INITIALIZED},
        {FA_FECL, FA_CVCH, VD_RC_FALC_PAIR_NOT_ADJACENT},
        {FA_FECH, FA_CVCL, VD_RC_FALC_PAIR_ODD_ADDRESS},
    };
    m_bus.ClearLog();
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.rc, m_pFalc->Read2Reg8(row.faReg1, row.faReg2, &nLow, &nHigh))
            << row.faReg1 << "," << row.faReg2;
        EXPECT_EQ(ZOR_E_INVALID_ARG, ZorRcGetReason(row.rc));
    }
    EXPECT_FALC_LOG(FalcLog{}, Log());
}

TEST_F(VdFalcRegisters, FifoTransfersGoThroughTheOneRegister)
{
    const BYTE abFrame[3] = {0x7E, 0x01, 0x02};
    m_pFalc->WriteBufToOneReg8(FA_XFIFO, abFrame, 3);
    BYTE abRead[2] = {};
    m_pFalc->ReadBufFromOneReg8(FA_XFIFO, abRead, 2);
    // A transfer is one board call with a byte count, not one access per byte.
    EXPECT_FALC_LOG((FalcLog{"WB XFIFO*3", "RB XFIFO*2"}), Log());
    // The bytes pass through the FIFO one after another, so no single value would describe it and
    // the shadow stays unwritten.
    EXPECT_EQ(-1, m_pFalc->GetShadow(FA_XFIFO));
}

TEST(VdFalcClass, IdentityAndConstructionValues)
{
    // Built without the fixture, so these are the constructor's values, before any initialisation
    // or open.
    VdFalc falc;
    EXPECT_STREQ("VdFalc", falc.GetClassInfo()->m_pszClassName);
    EXPECT_TRUE(falc.IsKindOf(&VdHwDevice::s_ClassInfo));
    EXPECT_EQ(ZOR_DEVICE_LI_T1E1, falc.GetApiDeviceType());
    EXPECT_EQ(VD_HW_TYPE_FRAMER, falc.GetHwDeviceType());
    EXPECT_EQ(2, falc.GetSystemTvalTx());
    EXPECT_EQ(1008, falc.GetSystemTvalRx());
    EXPECT_EQ(8, falc.GetSystemClockRate());
    EXPECT_EQ(2, falc.GetSystemDataRate());
    EXPECT_EQ(ZOR_T1E1_TERM_HIGHZ, falc.GetLineTerminationMode());
    // The reset budget starts out full.
    EXPECT_EQ(FA_RESET_BUDGET, falc.GetResetBudget());
    for (DWORD i = 0; i < FA_IMR_REGISTERS; ++i)
    {
        EXPECT_EQ(0xFF, falc.GetImrSaved()[i]);
    }
    for (DWORD i = 0; i < FA_MAX_XPM_VALUES; ++i)
    {
        EXPECT_EQ(0, falc.GetXpmT1()[i].nLineLengthLimit);
    }
    // Not initialised, no board: a raw offset map, and reads give 0.
    EXPECT_EQ(0x6F, falc.GetRegisterAddress(FA_VSTR));
    EXPECT_EQ(0, falc.FaReadReg8(FA_VSTR));
}
} // namespace

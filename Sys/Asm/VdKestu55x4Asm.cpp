/*
 * Starts a module whose registers can be used only after its FPGA is loaded. OnInit reads the
 * identity, loads the bitstream and tests two registers, and any failure from the load onwards
 * ends it before CreateDsps makes a processor. The identity read and the load each open and close
 * a controller of their own, so neither may leave one open for the other. After the start, the two
 * processor signals are plain writes to control registers in the same FPGA.
 */
#include "Sys/Asm/VdKestu55x4Asm.h"

#include <ZorDeviceTypes.h>
#include <ZorDspIoctl.h>
#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Sys/Asm/Fpga55r4UdeImage.h"
#include "Sys/Asm/VdAsmRc.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdDspC55x.h"
#include "Sys/DeviceCore/VdTbc.h"

namespace
{
constexpr DWORD MODULE_DSPS = 4;
constexpr DWORD CLK_IN_HZ = 10000000;
constexpr DWORD CLK_MAX_HZ = 80000000;
constexpr DWORD C55X_FAMILY = 0;
constexpr DWORD CONTROL_FLAG = 0;
constexpr LONG PROGRAM_LINE_HIGH = 1;
constexpr DWORD PROGRAM_SETTLE_US = 10000;
constexpr DWORD CFG_IN_SETTLE_US = 10000;

constexpr WORD DESIGN_ID = 0x09; // low byte of BIDR_REG
constexpr WORD ID_MASK = 0x00FF;
constexpr WORD BCTL_TEST = 0x0001;
constexpr WORD BCTL_RUN = 0x0008;
constexpr WORD DSP_CONTROL_HPIC_RESET = 1;
constexpr WORD DSP_CONTROL_INT = 2;
constexpr WORD DSP_CONTROL_IDLE = 0;
constexpr LONG LAST_DEV = 3;
constexpr DWORD BITS_PER_BYTE = 8;
constexpr const char* ONE_DEVICE_SCAN = "00000000000000000000000000000000";

// Processors 0 to 3 have registers 8, 10, 12 and 14. Callers check nDev first, since a negative
// number would become a huge unsigned one.
DWORD DspControlRegister(LONG nDev)
{
    return VD_ASM_DSP_CONTROL_REG + 2 * static_cast<DWORD>(nDev);
}
} // namespace

const VdClassInfo VdKestu55x4Asm::s_ClassInfo = {"VdKestu55x4Asm", &VdKestu55x4Asm::Create,
                                                 &VdAsm::s_ClassInfo, 0};

VdDevice* VdKestu55x4Asm::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdKestu55x4Asm>(pParent);
}

VdKestu55x4Asm::VdKestu55x4Asm() = default;

VdKestu55x4Asm::~VdKestu55x4Asm() = default;

const VdClassInfo* VdKestu55x4Asm::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdKestu55x4Asm::GetApiDeviceType() const
{
    return ZOR_DEVICE_KESTU_55x4_ASM;
}

// The FPGA is configured before its registers are read; without it no processor is created.
ZorRc VdKestu55x4Asm::OnInit()
{
    ZorRc rc = VdAsm::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // A missing bus is only passed over here; ConfigureFpga then fails and ends the
    // initialisation.
    VdRegisterBus* pBus = GetRegisterBus();
    if (pBus != nullptr)
    {
        (void)pBus->SetAsmDspFamily(C55X_FAMILY);
        (void)pBus->SetAsmControlFlag(CONTROL_FLAG);
    }
    SetDspClocks(CLK_IN_HZ, CLK_MAX_HZ);
    SetNumberOfDsps(MODULE_DSPS);
    // The text is dropped and a failure does not stop the start. What counts here is the trace
    // output and that the call sets the program line high before the load.
    char szIdentity[64] = "";
    (void)IdentifyProgrammableLogic(szIdentity, sizeof(szIdentity));
    rc = ConfigureFpga();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The read's return code is dropped: nId starts at 0, which differs from 0x09, so a read that
    // delivers nothing ends as a wrong identity. The high byte is ignored, so 0x1209 would pass.
    WORD nId = 0;
    (void)ReadReg16(VD_ASM_BIDR_REG, &nId);
    if ((nId & ID_MASK) != DESIGN_ID)
    {
        OSA_TRACE(
            "VdKestu55x4Asm::OnInit  Wrong ID value (0x%X) in BIDR_REG in the 55r4ude FPGA. Expected 0x09.\n",
            (unsigned)nId);
        return VD_RC_KESTU55_WRONG_ID;
    }
    // The register must return the test value 1 in all 16 bits. It is then cleared, with the value
    // read back only traced, and set to BCTL_RUN before any processor is created.
    WORD nControl = 0;
    (void)WriteReg16(VD_ASM_BCTL_REG, BCTL_TEST);
    (void)ReadReg16(VD_ASM_BCTL_REG, &nControl);
    if (nControl != BCTL_TEST)
    {
        OSA_TRACE(
            "VdKestu55x4Asm::OnInit  Can't write to the BCTL_REG in the 55r4ude FPGA. Wrote 0x%.4X, Read "
            "0x%.4X.\n",
            (unsigned)BCTL_TEST, (unsigned)nControl);
        return VD_RC_KESTU55_CONTROL_NOT_WRITABLE;
    }
    (void)WriteReg16(VD_ASM_BCTL_REG, 0);
    (void)ReadReg16(VD_ASM_BCTL_REG, &nControl);
    OSA_TRACE("VdKestu55x4Asm::OnInit  BCTL_REG reads 0x%.4X after 0\n", (unsigned)nControl);
    (void)WriteReg16(VD_ASM_BCTL_REG, BCTL_RUN);
    // Each C55x pulses its own reset in its initialisation.
    const DspKind kind = {
        &VdDspC55x::s_ClassInfo, ZOR_DSP_TYPE_C55X, VD_HW_TYPE_DSP_C55X, false, true, "C55x"};
    return CreateDsps(kind);
}

ZorRc VdKestu55x4Asm::IdentifyProgrammableLogic(char* pszText, DWORD cchText)
{
    // BeginIdentityRead is not used here because the program line has to be set, and given 10 ms
    // to settle, between the base's text and the opening of the controller.
    ZorRc rc = VdAsm::IdentifyProgrammableLogic(pszText, cchText);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    VdRegisterBus* pBus = GetRegisterBus();
    if (pBus != nullptr)
    {
        (void)pBus->SetAsmProgramLine(PROGRAM_LINE_HIGH);
    }
    OsaStallExecution(PROGRAM_SETTLE_US);
    VdTbc* pTbc = nullptr;
    rc = OpenTbc(&pTbc);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    char szCode[VD_ASM_ID_BITS + 1] = {};
    // The FPGA is read as the only device of the chain, so its code starts at character 0. Both
    // scans share szCode, so the id code has to be traced before the second one overwrites it.
    ScanDeviceCode(pTbc, IR_IDCODE, ONE_DEVICE_SCAN, 0, szCode);
    OSA_TRACE("55R4UDE Id Code: %s\n", szCode);
    ScanDeviceCode(pTbc, IR_USERCODE, ONE_DEVICE_SCAN, 0, szCode);
    OSA_TRACE("55R4UDE User Code: %s\n", szCode);
    AppendUserCode(pszText, cchText, "55R4UDE: ", szCode);
    CloseTbc(pTbc);
    return ZOR_S_OK;
}

ZorRc VdKestu55x4Asm::ConfigureFpga()
{
    VdTbc* pTbc = nullptr;
    ZorRc rc = OpenTbc(&pTbc);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    VdRegisterBus* pBus = GetRegisterBus();
    // The state is only traced; an FPGA that is already configured is loaded again.
    OSA_TRACE("55r4UDE %s configured before the load\n",
              pBus != nullptr && pBus->AsmIsConfigured() != 0 ? "already" : "not");
    (void)ConfigureSpartan2FromImg(pTbc, Fpga55r4UdeImage(), FPGA_55R4UDE_IMAGE_CB, IR_CFG_IN,
                                   GetJtagChain());
    // The carrier's configured state after the load decides the result, because
    // ConfigureSpartan2FromImg returns ZOR_S_OK however its scans went.
    rc = pBus != nullptr && pBus->AsmIsConfigured() != 0 ? static_cast<ZorRc>(ZOR_S_OK)
                                                         : VD_RC_KESTU55_FPGA_NOT_CONFIGURED;
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("Error: 55r4UDE failed to configure.\n");
    }
    CloseTbc(pTbc);
    return rc;
}

// Each byte enters TDI most significant bit first; TMS rises with the stream's last bit.
ZorRc VdKestu55x4Asm::ConfigureSpartan2FromImg(VdTbc* pTbc, const BYTE* pImage, DWORD cbImage,
                                               const char* pszInstruction, LONG nChain)
{
    char szCapture[VdTbc::VECTOR_BUFFER] = {};
    pTbc->ScanIr(nChain, pszInstruction, szCapture);
    VdTbc::PrintVector(szCapture);
    OsaStallExecution(CFG_IN_SETTLE_US);
    // Shift-DR is entered once and the whole image passes as a single data scan; leaving the state
    // between bytes would split the stream.
    pTbc->TapEnterShiftDr(nChain);
    char szBits[BITS_PER_BYTE + 1] = {};
    for (DWORD i = 0; i < cbImage; ++i)
    {
        // 0xAA gives 10101010, and the swap below makes it 01010101, so the byte's top bit, now
        // the last character, goes out first.
        ByteToBitString(pImage[i], szBits);
        // A vector's last character is shifted first.
        for (DWORD k = 0; k < BITS_PER_BYTE / 2; ++k)
        {
            const char c = szBits[k];
            szBits[k] = szBits[BITS_PER_BYTE - 1 - k];
            szBits[BITS_PER_BYTE - 1 - k] = c;
        }
        // Of 69903 bytes, 69902 leave the TAP in Shift-DR and the final one takes it out. cbImage
        // must therefore be at least 1.
        if (i + 1 < cbImage)
        {
            pTbc->ShiftVectorStay(nChain, szBits, szCapture);
        }
        else
        {
            pTbc->ShiftVector(nChain, szBits, szCapture);
        }
    }
    pTbc->TapIdleClock(nChain);
    // JSTART lets TCK clock the FPGA's start-up sequence, so the pulses below carry no data. It
    // must follow the complete image.
    pTbc->ScanIr(nChain, IR_JSTART, szCapture);
    VdTbc::PrintVector(szCapture);
    pTbc->TapEnterShiftDr(nChain);
    for (DWORD i = 0; i < STARTUP_CLOCKS; ++i)
    {
        (void)pTbc->PulseTck();
    }
    pTbc->TapIdleClock(nChain);
    return ZOR_S_OK;
}

void VdKestu55x4Asm::ByteToBitString(BYTE nByte, char* pszBits)
{
    for (DWORD k = 0; k < BITS_PER_BYTE; ++k)
    {
        // 0x09 gives 00001001: the mask is 0x08 at k = 4 and 0x01 at k = 7. pszBits needs room for
        // nine characters.
        pszBits[k] = (nByte & (0x80u >> k)) != 0 ? '1' : '0';
    }
    pszBits[BITS_PER_BYTE] = '\0';
}

// Returns ZOR_S_OK in every case; a number outside 0 to 3 is traced and writes nothing.
ZorRc VdKestu55x4Asm::SetHpicResetBit(LONG nDev)
{
    if (nDev < 0 || nDev > LAST_DEV)
    {
        OSA_TRACE("VdKestu55x4Asm::SetHpicResetBit Unexpected nDev (%d)\n", (int)nDev);
        return ZOR_S_OK;
    }
    (void)WriteReg16(DspControlRegister(nDev), DSP_CONTROL_HPIC_RESET);
    return ZOR_S_OK;
}

// Writing 2 and then 0 makes a pulse, and the closing 0 lets the next call produce a new change.
// Both writes replace the whole register, including a 1 from SetHpicResetBit.
ZorRc VdKestu55x4Asm::IssueDspInt(LONG nDev)
{
    if (nDev < 0 || nDev > LAST_DEV)
    {
        OSA_TRACE("VdKestu55x4Asm::IssueDspInt Unexpected nDev (%d)\n", (int)nDev);
        return ZOR_S_OK;
    }
    (void)WriteReg16(DspControlRegister(nDev), DSP_CONTROL_INT);
    (void)WriteReg16(DspControlRegister(nDev), DSP_CONTROL_IDLE);
    return ZOR_S_OK;
}

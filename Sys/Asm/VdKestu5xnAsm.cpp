/*
 * Serves modules with different processor counts through one class, by reading the module id at
 * the start. OnInit looks the id up in s_aVariants for the processor count and the API type and
 * then calls CreateDsps, which makes the processors. The identity read works on a JTAG chain of
 * two devices and appends one line of text for each.
 */
#include "Sys/Asm/VdKestu5xnAsm.h"

#include <ZorDeviceTypes.h>
#include <ZorDspIoctl.h>
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdDspC548C549.h"
#include "Sys/DeviceCore/VdTbc.h"

namespace
{
constexpr DWORD CLK_IN_HZ = 10000000;
constexpr DWORD CLK_MAX_HZ = 80000000;
constexpr DWORD C54X_FAMILY = 1;
constexpr WORD MODULE_ID_MASK = 0x00FF;

// Instruction scans of the chain: the first eight characters reach "KS5BUF", the last eight
// "KS5AIC"; 11111111 is BYPASS.
constexpr const char* IR_BUF_IDCODE = "1111111011111111";
constexpr const char* IR_BUF_USERCODE = "1111110111111111";
constexpr const char* IR_AIC_IDCODE = "1111111111111110";
constexpr const char* IR_AIC_USERCODE = "1111111111111101";
// A data scan through one register of 32 bits and one bypass bit.
constexpr const char* TWO_DEVICE_SCAN = "000000000000000000000000000000000";
// "KS5BUF" next to TDI is read from the capture's first character on; "KS5AIC" from its second
// (the first is the bypass bit of "KS5BUF").
constexpr DWORD BUF_FIRST = 0;
// For KS5AIC the code is characters 1 to 32 of the 33; for KS5BUF it is 0 to 31, and character 32
// is the bypass bit of KS5AIC.
constexpr DWORD AIC_FIRST = 1;

// Each id may stand here only once: the search in OnInit does not stop at a match, so a later row
// would win.
const struct
{
    BYTE nId;
    DWORD nDsps;
    LONG nApiDeviceType;
    const char* pszName;
} s_aVariants[] = {
    {VD_KESTU5XN_ID_BASIC, 1, ZOR_DEVICE_KESTU_5X1_ASM_BASIC, "single-processor basic module"},
    {VD_KESTU5XN_ID_TWO, 2, ZOR_DEVICE_KESTU_5x_ASM, "two-processor module"},
    {VD_KESTU5XN_ID_FOUR, 4, ZOR_DEVICE_KESTU_5x_ASM, "four-processor module"},
};
} // namespace

const VdClassInfo VdKestu5xnAsm::s_ClassInfo = {"VdKestu5xnAsm", &VdKestu5xnAsm::Create, &VdAsm::s_ClassInfo,
                                                0};

VdDevice* VdKestu5xnAsm::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdKestu5xnAsm>(pParent);
}

// The type stays 0 until OnInit has read the id, and GetApiDeviceType returns 0 up to then.
VdKestu5xnAsm::VdKestu5xnAsm() : m_nApiDeviceType(0) {}

VdKestu5xnAsm::~VdKestu5xnAsm() = default;

const VdClassInfo* VdKestu5xnAsm::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdKestu5xnAsm::GetApiDeviceType() const
{
    return m_nApiDeviceType;
}

// An unknown module id leaves the module without processors; the initialisation goes on.
ZorRc VdKestu5xnAsm::OnInit()
{
    ZorRc rc = VdAsm::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    SetDspClocks(CLK_IN_HZ, CLK_MAX_HZ);
    WORD nIdentity = 0;
    (void)ReadReg16(VD_ASM_BIDR_REG, &nIdentity);
    const BYTE nId = static_cast<BYTE>(nIdentity & MODULE_ID_MASK);
    // Count and type are cleared before the search, so a repeated initialisation that finds an
    // unknown id does not keep the values of the earlier one.
    SetNumberOfDsps(0);
    m_nApiDeviceType = 0;
    bool bKnown = false;
    for (const auto& variant : s_aVariants)
    {
        if (variant.nId == nId)
        {
            SetNumberOfDsps(variant.nDsps);
            m_nApiDeviceType = variant.nApiDeviceType;
            OSA_TRACE("VdKestu5xnAsm: %s\n", variant.pszName);
            bKnown = true;
        }
    }
    if (!bKnown)
    {
        OSA_TRACE("VdKestu5xnAsm::VdKestu5xnAsm()  Unsupported ASM ID (0x%X)\n", (unsigned)nId);
    }
    VdRegisterBus* pBus = GetRegisterBus();
    if (pBus != nullptr)
    {
        (void)pBus->SetAsmDspFamily(C54X_FAMILY);
    }
    // With a count of 0 both loops of CreateDsps are skipped, and it still succeeds if the module
    // has a carrier.
    const DspKind kind = {
        &VdDspC548C549::s_ClassInfo, ZOR_DSP_TYPE_C548_C549, VD_HW_TYPE_DSP_C54X, true, false, "C54x"};
    return CreateDsps(kind);
}

ZorRc VdKestu5xnAsm::IdentifyProgrammableLogic(char* pszText, DWORD cchText)
{
    VdTbc* pTbc = nullptr;
    ZorRc rc = BeginIdentityRead(pszText, cchText, &pTbc);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The order of the rows is the order of the lines in the identity text.
    const struct
    {
        const char* pszIdScan;
        const char* pszUserScan;
        DWORD nFirst;
        const char* pszLabel;
    } devices[] = {
        {IR_BUF_IDCODE, IR_BUF_USERCODE, BUF_FIRST, "KS5BUF: "},
        {IR_AIC_IDCODE, IR_AIC_USERCODE, AIC_FIRST, "KS5AIC: "},
    };
    char szCode[VD_ASM_ID_BITS + 1] = {};
    for (const auto& device : devices)
    {
        // The instruction scan puts the other device into bypass, which adds its single bit to the
        // 32 of the code. The id code is traced before the user code overwrites it in szCode, and
        // only the user code goes into the text.
        ScanDeviceCode(pTbc, device.pszIdScan, TWO_DEVICE_SCAN, device.nFirst, szCode);
        OSA_TRACE("%sId Code: %s\n", device.pszLabel, szCode);
        ScanDeviceCode(pTbc, device.pszUserScan, TWO_DEVICE_SCAN, device.nFirst, szCode);
        AppendUserCode(pszText, cchText, device.pszLabel, szCode);
    }
    CloseTbc(pTbc);
    return ZOR_S_OK;
}

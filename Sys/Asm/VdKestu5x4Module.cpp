/*
 * Starts the C54x modules and reads the identity of their CPLD, taking what differs between them
 * from m_variant. The processor count is fixed at construction, so OnInit only has to set clocks
 * and family before CreateDsps. The identity read opens its own controller and does not depend on
 * OnInit.
 */
#include "Sys/Asm/VdKestu5x4Module.h"

#include "Osa/OsaTrace.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdTbc.h"

namespace
{
constexpr DWORD MODULE_DSPS = 4;
constexpr DWORD C54X_FAMILY = 1;
// The CPLD's 8-bit instructions.
constexpr const char* IR_IDCODE = "11111110";
constexpr const char* IR_USERCODE = "11111101";
constexpr const char* ONE_DEVICE_SCAN = "00000000000000000000000000000000";
} // namespace

VdKestu5x4Module::VdKestu5x4Module(const Variant& variant) : m_variant(variant)
{
    SetNumberOfDsps(MODULE_DSPS);
}

VdKestu5x4Module::~VdKestu5x4Module() = default;

LONG VdKestu5x4Module::GetApiDeviceType() const
{
    return m_variant.m_nApiDeviceType;
}

ZorRc VdKestu5x4Module::OnInit()
{
    ZorRc rc = VdAsm::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Clocks and family come before CreateDsps because that call already starts the processors.
    SetDspClocks(m_variant.m_nClkInHz, m_variant.m_nClkMaxHz);
    VdRegisterBus* pBus = GetRegisterBus();
    if (pBus != nullptr)
    {
        (void)pBus->SetAsmDspFamily(C54X_FAMILY);
    }
    // The two flags ask for a reset pulse and a separate host-port window for each processor.
    const DspKind kind = {m_variant.m_pDspClass, m_variant.m_nDspType, VD_HW_TYPE_DSP_C54X, true, false,
                          m_variant.m_pszFamily};
    return CreateDsps(kind);
}

ZorRc VdKestu5x4Module::IdentifyProgrammableLogic(char* pszText, DWORD cchText)
{
    VdTbc* pTbc = nullptr;
    ZorRc rc = BeginIdentityRead(pszText, cchText, &pTbc);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    char szCode[VD_ASM_ID_BITS + 1] = {};
    ScanDeviceCode(pTbc, IR_IDCODE, ONE_DEVICE_SCAN, 0, szCode);
    OSA_TRACE("K5X4PAIC Id Code: %s\n", szCode);
    // The compare has to come before the next scan, which reuses szCode. Each X accepts either
    // bit, so only the last 28 characters count.
    if (VdTbc::CompareVector(szCode, IDCODE_TEMPLATE, 'X') != 0)
    {
        OSA_TRACE("**** K5X4PAIC Id Code mismatch\n");
    }
    ScanDeviceCode(pTbc, IR_USERCODE, ONE_DEVICE_SCAN, 0, szCode);
    AppendUserCode(pszText, cchText, "K5X4PAIC: ", szCode, "K5X4PAIC User String: %s\n");
    CloseTbc(pTbc);
    return ZOR_S_OK;
}

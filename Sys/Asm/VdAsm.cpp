/*
 * Gives the concrete add-on modules their register access, the creation of their processors and
 * the JTAG steps for their logic. A concrete module sets its processor count and then calls
 * CreateDsps, which first creates and registers the processors and afterwards starts them. JTAG
 * work opens a controller with OpenTbc, scans with it and hands it back to CloseTbc. Register
 * access and processor creation go through the carrier's register bus and return
 * VD_RC_ASM_NO_CARRIER without one.
 */
#include "Sys/Asm/VdAsm.h"

#include <string.h>

#include "Osa/OsaTrace.h"
#include "Sys/Asm/VdAsmRc.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdDsp.h"
#include "Sys/DeviceCore/VdTbc.h"

namespace
{
constexpr DWORD C54X_RESET_PULSE_US = 1000;
constexpr DWORD HPI_SPACING = 16; // carrier addresses per C54x processor, times the map word
constexpr DWORD ALL_TIMESLOTS = 0xFFFFFFFFu;
constexpr DWORD USER_CODE_CHARS = 4;
} // namespace

const VdClassInfo VdAsm::s_ClassInfo = {"VdAsm", &VdAsm::Create, &VdHwDevice::s_ClassInfo, 0};

VdDevice* VdAsm::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdAsm>(pParent);
}

VdAsm::VdAsm() : m_nDsps(0), m_nJtagChain(0), m_nFirstHighway(VD_ASM_FIRST_HIGHWAY), m_apDsps{} {}

// The processors are registered children and go with the module.
VdAsm::~VdAsm()
{
    memset(m_apDsps, 0, sizeof(m_apDsps));
}

const VdClassInfo* VdAsm::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdAsm::GetApiDeviceType() const
{
    return 0;
}

LONG VdAsm::GetHwDeviceType() const
{
    return VD_HW_TYPE_ADDON_MODULE;
}

ZorRc VdAsm::OnInit()
{
    ZorRc rc = VdHwDevice::OnInit();
    return ZOR_FAILED(rc) ? rc : static_cast<ZorRc>(ZOR_S_OK);
}

// The carrier's register operations lock themselves.
ZorRc VdAsm::WriteReg16(DWORD nRegister, WORD nValue)
{
    VdRegisterBus* pBus = GetRegisterBus();
    if (pBus == nullptr)
    {
        return VD_RC_ASM_NO_CARRIER;
    }
    // With a map word of 2, module register 8 lies at StartAddr + 16.
    return pBus->WriteReg16(GetStartAddr() + nRegister * static_cast<DWORD>(GetRegisterMapMode()), nValue);
}

ZorRc VdAsm::ReadReg16(DWORD nRegister, WORD* pnValue)
{
    VdRegisterBus* pBus = GetRegisterBus();
    // Concrete modules drop this return code during their initialisation, so the value is set to 0
    // as well and they compare a defined word.
    if (pBus == nullptr)
    {
        *pnValue = 0;
        return VD_RC_ASM_NO_CARRIER;
    }
    return pBus->ReadReg16(GetStartAddr() + nRegister * static_cast<DWORD>(GetRegisterMapMode()), pnValue);
}

// A module whose logic has this control bit overrides the function, as VdKestu55x4Asm does;
// otherwise the call ends in a failure code.
ZorRc VdAsm::SetHpicResetBit(LONG /*nDev*/)
{
    OSA_TRACE("virtual VdAsm function is not implemented (but it should be)\n");
    return VD_RC_ASM_HPIC_RESET_NOT_IMPLEMENTED;
}

ZorRc VdAsm::IssueDspInt(LONG /*nDev*/)
{
    OSA_TRACE("virtual VdAsm function is not implemented (but it should be)\n");
    return VD_RC_ASM_DSP_INT_NOT_IMPLEMENTED;
}

ZorRc VdAsm::GetNumberOfDsps(DWORD* pnCount) const
{
    *pnCount = m_nDsps;
    return ZOR_S_OK;
}

// --- Processors -------------------------------------------------------------------------------

ZorRc VdAsm::CreateDsps(const DspKind& kind)
{
    VdRegisterBus* pBus = GetRegisterBus();
    if (pBus == nullptr)
    {
        return VD_RC_ASM_NO_CARRIER;
    }
    // The reset and interrupt bits of all processors are registered before the second loop starts
    // the first of them. A failure in this loop returns at once; processors already registered
    // stay children of the module.
    for (DWORD i = 0; i < m_nDsps; ++i)
    {
        // The class is known only from kind, so the object is checked against VdDsp before it is
        // used as one; the static_cast alone checks nothing.
        VdDsp* pDsp = static_cast<VdDsp*>(
            DynamicCast(&VdDsp::s_ClassInfo, VdClassInfo::CreateObject(kind.m_pClassInfo, this, 0)));
        if (pDsp == nullptr)
        {
            return VD_RC_ASM_DSP_NOT_CREATED;
        }
        const LONG nInstance = static_cast<LONG>(i);
        pDsp->SetInstance(nInstance);
        pDsp->SetRegisterMapMode(GetRegisterMapMode());
        pDsp->SetRegisterBus(pBus);
        // Until RegisterChild succeeds the processor belongs to this function, hence the delete.
        // Afterwards the module owns it, and the later failure paths must not delete it.
        if (!RegisterChild(pDsp))
        {
            delete pDsp;
            return VD_RC_ASM_DSP_NOT_CREATED;
        }
        m_apDsps[i] = pDsp;
        pDsp->SetDspType(kind.m_nDspType);
        // Each processor gets one highway with all its timeslots: from first highway 10, processor
        // 0 has 10 and processor 3 has 13.
        const LONG nHighway = m_nFirstHighway + nInstance;
        const DWORD nMask = ALL_TIMESLOTS;
        ZorRc rc = pDsp->SetupHighwaysFromBitMasks(1, &nHighway, &nMask);
        if (ZOR_FAILED(rc))
        {
            OSA_TRACE("Dsp %s #%d Highway setting failed ...\n", kind.m_pszFamily, (int)i);
            return rc;
        }
        const LONG nBit = VD_ASM_DSP_FIRST_BIT + nInstance;
        rc = pBus->RegisterHwReset(kind.m_nHwType, nInstance, nBit);
        if (ZOR_SUCCESS(rc))
        {
            rc = pBus->RegisterHwInterrupt(kind.m_nHwType, nInstance, nBit);
        }
        if (ZOR_FAILED(rc))
        {
            return rc;
        }
        if (kind.m_bResetPulse)
        {
            (void)pDsp->HwResetCycle(C54X_RESET_PULSE_US);
        }
        OSA_TRACE("Dsp %s #%d Instantiated\n", kind.m_pszFamily, (int)i);
    }
    const DWORD nMap = static_cast<DWORD>(GetRegisterMapMode());
    for (DWORD i = 0; i < m_nDsps; ++i)
    {
        // With a map word of 2 the separate windows start at StartAddr2 + 32, 64, 96 and 128 for
        // processors 0 to 3.
        const DWORD nBase =
            kind.m_bSharedHpiBase ? GetStartAddr2() : GetStartAddr2() + HPI_SPACING * (i + 1) * nMap;
        // A processor that fails here keeps its place in m_apDsps, so GetDsp still returns it and
        // the module's initialisation succeeds.
        if (ZOR_FAILED(m_apDsps[i]->StartUp(nBase, 0)))
        {
            OSA_TRACE("DSP #%d Init Failed\n", (int)i);
        }
    }
    return ZOR_S_OK;
}

// --- JTAG ---------------------------------------------------------------------------------------

ZorRc VdAsm::OpenTbc(VdTbc** ppTbc)
{
    *ppTbc = nullptr;
    // On success the caller has to end with CloseTbc; on failure *ppTbc stays null and there is
    // nothing to close.
    VdTbc* pTbc = static_cast<VdTbc*>(VdTbc::Create(this, 0));
    if (pTbc == nullptr)
    {
        OSA_TRACE("VdAsm: the test-bus controller could not be created\n");
        return VD_RC_ASM_TBC_NOT_CREATED;
    }
    pTbc->SetBoard(GetBoard());
    pTbc->SetInstance(0);
    pTbc->SetRegisterBus(GetRegisterBus());
    ZorRc rc = pTbc->StartUp(0, 0);
    if (ZOR_SUCCESS(rc))
    {
        rc = pTbc->Enable();
    }
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("VdAsm: the test-bus controller could not be started (%#X)\n", (unsigned)rc);
        CloseTbc(pTbc);
        return rc;
    }
    *ppTbc = pTbc;
    return ZOR_S_OK;
}

// Needs a non-null controller. Disable also runs for one whose StartUp or Enable failed.
void VdAsm::CloseTbc(VdTbc* pTbc)
{
    (void)pTbc->Disable();
    delete pTbc;
}

ZorRc VdAsm::BeginIdentityRead(char* pszText, DWORD cchText, VdTbc** ppTbc)
{
    *ppTbc = nullptr;
    // The base version is named explicitly because the overrides call this function; a virtual
    // call would come back here without end.
    ZorRc rc = VdHwDevice::IdentifyProgrammableLogic(pszText, cchText);
    return ZOR_FAILED(rc) ? rc : OpenTbc(ppTbc);
}

void VdAsm::ScanDeviceCode(VdTbc* pTbc, const char* pszInstructions, const char* pszData, DWORD nFirst,
                           char* pszCode)
{
    char szCapture[VdTbc::VECTOR_BUFFER] = {};
    // The instruction goes first, as it selects the register that the data scan reads. Its capture
    // is overwritten by the second scan and not used.
    pTbc->ScanIr(m_nJtagChain, pszInstructions, szCapture);
    pTbc->ScanDr(m_nJtagChain, pszData, szCapture);
    // The device's bits: cut after the devices before it, then after its own.
    const char* pszBits = szCapture;
    // With nFirst = 1 and a capture of 33 characters, the first cut takes off character 0 and the
    // call with null goes on behind it, leaving characters 1 to 32.
    if (nFirst != 0)
    {
        (void)VdTbc::CutVectorString(szCapture, nFirst);
        pszBits = VdTbc::CutVectorString(nullptr, VD_ASM_ID_BITS);
    }
    else
    {
        (void)VdTbc::CutVectorString(szCapture, VD_ASM_ID_BITS);
    }
    // A short capture gives a shorter code; at most 32 characters and the NUL are written.
    const size_t nBits = strnlen(pszBits, VD_ASM_ID_BITS);
    memcpy(pszCode, pszBits, nBits);
    pszCode[nBits] = '\0';
}

void VdAsm::AppendUserCode(char* pszText, DWORD cchText, const char* pszLabel, const char* pszBits,
                           const char* pszTrace)
{
    // The fifth byte stays zero, so the four characters of the code can be printed as a string.
    BYTE abCode[USER_CODE_CHARS + 1] = {};
    (void)BitStringToBytes(pszBits, abCode);
    if (pszTrace != nullptr)
    {
        OSA_TRACE(pszTrace, reinterpret_cast<const char*>(abCode));
    }
    // The new line goes behind the text already there, and snprintf cuts it to the space left, NUL
    // included.
    const size_t nUsed = strlen(pszText);
    if (nUsed < cchText)
    {
        snprintf(pszText + nUsed, cchText - nUsed, "%s%s\n", pszLabel, reinterpret_cast<const char*>(abCode));
    }
}

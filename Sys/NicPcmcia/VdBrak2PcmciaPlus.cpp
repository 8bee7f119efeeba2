/*
 * Starts the Plus card's chips and controls its pulse shapes, line termination, clock source and
 * amplifiers. OnInit runs the base start-up, then creates framers, processors and finally the
 * clock setting; CreateDsp and SetClocks give only failing answers here, so a complete start needs
 * a derived class that overrides them. The accessory's part number decides which terminations and
 * amplifier settings are allowed and whether the framers get pulse-shape tables. Termination and
 * amplifier bits share the general-purpose register, so they are changed by masked updates that
 * leave the other bits alone.
 */
#include "Sys/NicPcmcia/VdBrak2PcmciaPlus.h"

#include <string.h>

#include <ZorAttributes.h>
#include <ZorBoardAttributes.h>
#include <ZorBoardIoctl.h>
#include <ZorT1E1Config.h>
#include "Osa/OsaTime.h"
#include "Sys/DeviceCore/VdDsp.h"
#include "Sys/DeviceCore/VdDspHpi.h"
#include "Sys/DeviceCore/VdFalc56.h"
#include "Sys/Nic/VdAttributeAnswer.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusRc.h"

namespace
{
// The start-up's walk over the general-purpose register.
constexpr BYTE GP_START_PATTERN[] = {0x01, 0x02, 0x00};

// The processor type of each Plus card's device id.
struct PlusDspType
{
    DWORD nDeviceId;
    DWORD nDspType;
};
// Device id 1057, for example, starts both processors as type 2. An id without a row makes
// CreateDspAt fail, and with it the start-up.
const PlusDspType s_aDspTypes[] = {{1043, 1}, {1057, 2}, {1058, 3}, {1060, 4}};

// SetLineTermination compares the part numbers on its own, so an accessory added here must be
// added there as well.
const char* const s_apszDongles[] = {VD_PLUS_DONGLE_GENERATOR, VD_PLUS_DONGLE_MONITOR,
                                     VD_PLUS_DONGLE_AMPLIFIER};

// The accessory whose part number the bytes hold, NUL included, within cbText bytes; null for
// any other text and for bytes without a NUL.
const char* FindDongle(const char* pText, DWORD cbText)
{
    for (const char* pszDongle : s_apszDongles)
    {
        // The length includes the NUL, so a longer text that merely begins with a part number does
        // not match. Testing it against cbText first keeps memcmp inside the caller's buffer.
        const DWORD cbPartNumber = static_cast<DWORD>(strlen(pszDongle)) + 1;
        if (cbPartNumber <= cbText && memcmp(pText, pszDongle, cbPartNumber) == 0)
        {
            // Returns the table's own string, which stays valid after the caller's buffer is gone.
            return pszDongle;
        }
    }
    return nullptr;
}

// The one row of each table, the same for every accessory: it serves every line length.
const XpmTable s_plusT1 = {FA_XPM_ANY_LENGTH, 0x95, 0x22, 0x01, 0};
const XpmTable s_plusE1 = {FA_XPM_ANY_LENGTH, 0x73, 0x02, 0x00, 0};
const XpmTable s_plusE1Term75 = {FA_XPM_ANY_LENGTH, 0x31, 0x02, 0x00, 0};

void ClearTable(XpmTable* pTable)
{
    // Clears FA_MAX_XPM_VALUES rows, so the pointer must be the start of a full table, not of a
    // single row.
    memset(pTable, 0, sizeof(XpmTable) * FA_MAX_XPM_VALUES);
}
} // namespace

const VdClassInfo VdBrak2PcmciaPlus::s_ClassInfo = {"VdBrak2PcmciaPlus", &VdBrak2PcmciaPlus::Create,
                                                    &VdBrak2Pcmcia::s_ClassInfo, 0};

VdDevice* VdBrak2PcmciaPlus::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdBrak2PcmciaPlus>(pParent);
}

VdBrak2PcmciaPlus::VdBrak2PcmciaPlus() = default;

VdBrak2PcmciaPlus::~VdBrak2PcmciaPlus() = default;

const VdClassInfo* VdBrak2PcmciaPlus::GetClassInfo() const
{
    return &s_ClassInfo;
}

VdFalc* VdBrak2PcmciaPlus::Falc(LONG nIndex) const
{
    // The slots hold plain VdHwDevice pointers, so framer calls need this checked cast; callers
    // test the result for null.
    return static_cast<VdFalc*>(VdDevice::DynamicCast(&VdFalc::s_ClassInfo, GetFalc(nIndex)));
}

VdDsp* VdBrak2PcmciaPlus::CreateDsp()
{
    // CreateDspAt takes null as lack of memory, so OnInit ends with that code unless a derived
    // class supplies the processor.
    return nullptr;
}

// --- Start-up ---------------------------------------------------------------------------------------

ZorRc VdBrak2PcmciaPlus::OnInit()
{
    ZorRc rc = VdBrak2Pcmcia::OnInit();
    // Only a failure stops the start here, whereas the chip steps below stop at anything other
    // than ZOR_S_OK.
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    for (BYTE nPattern : GP_START_PATTERN)
    {
        // The value read back is not compared, so a mismatch does not stop the start-up.
        BYTE nReadBack = 0;
        (void)WriteCtrlReg8(VD_NICPC_GP, nPattern);
        (void)ReadCtrlReg8(VD_NICPC_GP, &nReadBack);
    }
    (void)WriteCtrlReg8(VD_NICPC_GP, VD_PLUS_GP_OPEN_VALUE);
    for (LONG i = 0; i < VD_BRAK2_FRAMERS; ++i)
    {
        rc = CreateFalc(i);
        if (rc != ZOR_S_OK)
        {
            return rc;
        }
    }
    for (LONG i = 0; i < VD_BRAK2_DSPS; ++i)
    {
        rc = CreateDspAt(i);
        if (rc != ZOR_S_OK)
        {
            return rc;
        }
    }
    // Clocks come last because SetFalcClockModes skips framers that do not exist yet, which would
    // leave their modes unset. The call is virtual, so a derived class's clock selection runs here
    // and its result becomes that of the start-up.
    return SetClocks(0, ZOR_CLOCK_INTERNAL);
}

ZorRc VdBrak2PcmciaPlus::CreateFalc(LONG nIndex)
{
    VdFalc* pFalc = static_cast<VdFalc*>(VdFalc56::Create(this, 0));
    if (pFalc == nullptr)
    {
        return VD_RC_PLUS_FALC_NO_MEMORY;
    }
    // Framer 0 starts at the base address and framer 1 one stride above it.
    return AttachFalc(pFalc, nIndex, VD_PLUS_FALC_BASE + VD_PLUS_FALC_STRIDE * static_cast<DWORD>(nIndex),
                      VD_PLUS_FALC_SYSTEM_TVAL_TX, VD_PLUS_FALC_SYSTEM_TVAL_RX);
}

ZorRc VdBrak2PcmciaPlus::CreateDspAt(LONG nIndex)
{
    VdDsp* pDsp = CreateDsp();
    if (pDsp == nullptr)
    {
        return VD_RC_PLUS_DSP_NO_MEMORY;
    }
    // Adoption comes before the steps that can fail, so the processor already hangs in the device
    // tree when the type lookup or the start gives up.
    AdoptDsp(pDsp, nIndex);
    const PlusDspType* pType = nullptr;
    for (const PlusDspType& type : s_aDspTypes)
    {
        // The loop runs on after a match; the ids in the table are distinct, so at most one row
        // can set pType.
        pType = type.nDeviceId == GetDeviceId() ? &type : pType;
    }
    if (pType == nullptr)
    {
        return VD_RC_PLUS_DSP_UNKNOWN_DEVICE_ID;
    }
    return StartDsp(pDsp, nIndex, pType->nDspType,
                    VD_PLUS_DSP_BASE + VD_PLUS_DSP_STRIDE * static_cast<DWORD>(nIndex));
}

void VdBrak2PcmciaPlus::ReleaseDspResets()
{
    // A started processor ends its start-up with its reset asserted: the reset lasts its pulse
    // width before it is released, or the core does not take it.
    OsaBusyWait(VD_DSP_RESET_PULSE_US);
    // The single wait above serves all processors, since their resets were asserted before it
    // began. If start-up failed before any processor was adopted, the count is 0 and nothing is
    // released.
    for (LONG i = 0; i < GetDspCount(); ++i)
    {
        VdHwDevice* pDsp = GetDsp(i);
        if (pDsp != nullptr)
        {
            (void)pDsp->HwResetOff();
        }
    }
}

ZorRc VdBrak2PcmciaPlus::InitAndReleaseDspResets(DWORD nDspClkInHz, DWORD nDspMaxClkHz)
{
    // The clock figures are stored before OnInit so that they are in place when the processors are
    // created and started.
    SetDspClocks(nDspClkInHz, nDspMaxClkHz);
    // The qualified name bypasses virtual dispatch: a derived OnInit can call this helper without
    // ending up in itself again.
    const ZorRc rc = VdBrak2PcmciaPlus::OnInit();
    // Resets are released even after a failed start, and the caller still gets the start-up's own
    // result.
    ReleaseDspResets();
    return rc;
}

// --- Open -----------------------------------------------------------------------------------------

ZorRc VdBrak2PcmciaPlus::OnOpen()
{
    ZorRc rc = VdBrak2Pcmcia::OnOpen();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Each open falls back to the amplifier accessory until the dongle attribute names another. It
    // must be set before the tables are registered, because RegisterXpmValues reads it. The write
    // that follows replaces the whole register, so termination and amplifier settings of an
    // earlier open do not carry over.
    SetDonglePartNumber(VD_PLUS_DONGLE_AMPLIFIER);
    (void)WriteCtrlReg8(VD_NICPC_GP, VD_PLUS_GP_OPEN_VALUE);
    rc = RegisterXpmValuesOfAllFalcs();
    return ZOR_FAILED(rc) ? rc : ZOR_S_OK;
}

ZorRc VdBrak2PcmciaPlus::RegisterXpmValuesOfAllFalcs()
{
    for (LONG i = 0; i < GetFalcCount(); ++i)
    {
        VdHwDevice* pFalc = GetFalc(i);
        if (pFalc == nullptr)
        {
            continue;
        }
        ZorRc rc = RegisterXpmValues(pFalc);
        if (ZOR_FAILED(rc))
        {
            // The first failure ends the walk; framers after this one keep the tables they had.
            OSA_TRACE("Falc #%d Registering XPM values failed ...\n", (int)i);
            return rc;
        }
    }
    return ZOR_S_OK;
}

// --- Pulse shapes ---------------------------------------------------------------------------------

ZorRc VdBrak2PcmciaPlus::RegisterXpmValues(VdHwDevice* pFramer)
{
    VdFalc* pFalc = static_cast<VdFalc*>(VdDevice::DynamicCast(&VdFalc::s_ClassInfo, pFramer));
    if (pFalc == nullptr)
    {
        return VD_RC_PLUS_XPM_NO_FRAMER;
    }
    // The tables are emptied before the accessory is checked, so an unknown one leaves the framer
    // with no pulse shapes rather than those of the previous accessory.
    ClearTable(pFalc->GetXpmT1());
    ClearTable(pFalc->GetXpmE1());
    ClearTable(pFalc->GetXpmE1Term75());
    // One byte longer than the part number field and zeroed, so a text that fills the field still
    // has the NUL that FindDongle demands.
    char aDongle[VD_NICPC_DONGLE_CB + 1] = {};
    GetDonglePartNumber().CopyTo(aDongle);
    if (FindDongle(aDongle, sizeof(aDongle)) == nullptr)
    {
        return VD_RC_PLUS_XPM_UNKNOWN_DONGLE;
    }
    // This fills only the framer's tables; ApplyXpmTable is not called here but in
    // SetLineTermination.
    pFalc->GetXpmT1()[0] = s_plusT1;
    pFalc->GetXpmE1()[0] = s_plusE1;
    pFalc->GetXpmE1Term75()[0] = s_plusE1Term75;
    return ZOR_S_OK;
}

// --- Line termination and clocks --------------------------------------------------------------------

ZorRc VdBrak2PcmciaPlus::SetLineTermination(LONG nLine, LONG nMode)
{
    // The range test relies on ZOR_T1E1_TERM_HIGHZ being the highest mode. All checks come before
    // the register is touched, so a refused request changes nothing.
    if (nMode < 0 || nMode > ZOR_T1E1_TERM_HIGHZ)
    {
        return VD_RC_PLUS_TERMINATION_BAD_MODE;
    }
    if (nLine != 0 && nLine != 1)
    {
        return VD_RC_PLUS_TERMINATION_BAD_LINE;
    }
    const bool bGenerator = GetDonglePartNumber().Equals(VD_PLUS_DONGLE_GENERATOR);
    if (!bGenerator && !GetDonglePartNumber().Equals(VD_PLUS_DONGLE_MONITOR) &&
        !GetDonglePartNumber().Equals(VD_PLUS_DONGLE_AMPLIFIER))
    {
        return VD_RC_PLUS_TERMINATION_UNKNOWN_DONGLE;
    }
    if (bGenerator && nMode == ZOR_T1E1_TERM_HIGHZ)
    {
        return VD_RC_PLUS_TERMINATION_GENERATOR_HIGHZ;
    }
    const BYTE nLow = nLine == 0 ? VD_PLUS_GP_TERM0_LOW : VD_PLUS_GP_TERM1_LOW;
    const BYTE nHigh = nLine == 0 ? VD_PLUS_GP_TERM0_HIGH : VD_PLUS_GP_TERM1_HIGH;
    BYTE nBits = 0;
    if (nMode == ZOR_T1E1_TERM_75_OHM)
    {
        nBits = static_cast<BYTE>(nLow | nHigh);
    }
    else if (nMode != ZOR_T1E1_TERM_HIGHZ && !bGenerator)
    {
        nBits = nLow;
    }
    // The two framers' requests reach here on their own threads: one locked read-modify-write,
    // so that neither loses the other line's bits.
    (void)ModifyCtrlReg8(VD_NICPC_GP, static_cast<BYTE>(nLow | nHigh), nBits, nullptr);
    VdFalc* pFalc = Falc(nLine);
    if (pFalc != nullptr)
    {
        // The mode goes in before ApplyXpmTable so that the table is applied under the new
        // termination; E1 has a separate 75 ohm table. Without a framer in the slot the register
        // change stands and the call still succeeds.
        pFalc->SetLineTerminationMode(nMode);
        (void)pFalc->ApplyXpmTable();
    }
    return ZOR_S_OK;
}

ZorRc VdBrak2PcmciaPlus::SetClocks(DWORD, DWORD)
{
    // OnInit returns this code as well unless SetClocks is overridden; an override can hand its
    // source to SelectClockSource.
    return VD_RC_PLUS_SET_CLOCKS_NOT_IMPLEMENTED;
}

void VdBrak2PcmciaPlus::SetFalcClockModes(LONG nFalc0Mode, LONG nFalc1Mode)
{
    const LONG anModes[] = {nFalc0Mode, nFalc1Mode};
    for (LONG i = 0; i < VD_BRAK2_FRAMERS; ++i)
    {
        VdFalc* pFalc = Falc(i);
        if (pFalc != nullptr)
        {
            (void)pFalc->SetClockMode(anModes[i]);
        }
    }
}

// The caller supplies the code for an unknown source, so each card class can report its own.
ZorRc VdBrak2PcmciaPlus::SelectClockSource(DWORD nClockSource, ZorRc rcBadSource)
{
    struct ClockRow
    {
        DWORD nSource;
        LONG nFalc0Mode;
        LONG nFalc1Mode;
        BYTE nClearMask;
        BYTE nSetBits;
    };
    constexpr LONG M = FA_CLOCK_MODE_MASTER;
    constexpr LONG S = FA_CLOCK_MODE_SLAVE;
    // The source bits keep bits 2, 3 and 5-7 and clear split operation; a split source writes
    // the whole register.
    constexpr BYTE SOURCE_CLEAR = VD_PLUS_CLKCTL_SOURCE_MASK | VD_PLUS_CLKCTL_SPLIT;
    // With this mask nothing of the old value survives: 0xE4 & ~0xFF is 0, leaving just the row's
    // set bits. A control bit set earlier through SetClockControlAttribute is overwritten too.
    constexpr BYTE WHOLE = 0xFF;
    static const ClockRow s_aRows[] = {
        {ZOR_CLOCK_INTERNAL, M, M, SOURCE_CLEAR, VD_PLUS_CLKCTL_INTERNAL},
        {ZOR_CLOCK_LINE0_RECEIVE, S, M, SOURCE_CLEAR, VD_PLUS_CLKCTL_LINE0},
        {ZOR_CLOCK_LINE1_RECEIVE, M, S, SOURCE_CLEAR, VD_PLUS_CLKCTL_LINE1},
        {ZOR_CLOCK_EXTERNAL, M, M, SOURCE_CLEAR, VD_PLUS_CLKCTL_EXTERNAL},
        {ZOR_CLOCK_SPLIT_BOTH, S, S, WHOLE, VD_PLUS_CLKCTL_SPLIT},
        {ZOR_CLOCK_SPLIT_LINE0, S, M, WHOLE, VD_PLUS_CLKCTL_SPLIT},
        {ZOR_CLOCK_SPLIT_LINE1, M, S, WHOLE, VD_PLUS_CLKCTL_SPLIT},
    };
    for (const ClockRow& row : s_aRows)
    {
        if (row.nSource == nClockSource)
        {
            SetFalcClockModes(row.nFalc0Mode, row.nFalc1Mode);
            (void)ModifyCtrlReg8(VD_B2MP_CLKCTL, row.nClearMask, row.nSetBits, nullptr);
            return ZOR_S_OK;
        }
    }
    // Reached without a matching row, so neither the framer modes nor the register have changed.
    return rcBadSource;
}

// --- Attributes -------------------------------------------------------------------------------------

ZorRc VdBrak2PcmciaPlus::AmplifierBit(DWORD nId, BYTE* pnBit) const
{
    *pnBit = nId == ZOR_ATTR_BRD_AMP_20DB_0 ? VD_PLUS_GP_AMP0 : VD_PLUS_GP_AMP1;
    // The bit is filled in even when the accessory is refused. Any id other than that of amplifier
    // 0 selects amplifier 1, so callers must first make sure that it is one of the two.
    return GetDonglePartNumber().Equals(VD_PLUS_DONGLE_AMPLIFIER) ? ZOR_S_OK : VD_RC_PLUS_AMP_NO_AMPLIFIER;
}

ZorRc VdBrak2PcmciaPlus::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    // The clock control type is answered here, but GetAttributeValue passes that id to the base;
    // its value comes from GetAttributeWithClockControl.
    if (nId == ZOR_ATTR_BRD_AMP_20DB_0 || nId == ZOR_ATTR_BRD_AMP_20DB_1 || nId == ZOR_ATTR_BRD_CLOCK_CONTROL)
    {
        return VdAttributeAnswer::Type(ZOR_ATTR_TYPE_BOOL, sizeof(DWORD), false, pnType, pnSize, pbReadOnly);
    }
    return VdBrak2Pcmcia::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
}

ZorRc VdBrak2PcmciaPlus::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId != ZOR_ATTR_BRD_AMP_20DB_0 && nId != ZOR_ATTR_BRD_AMP_20DB_1)
    {
        return VdBrak2Pcmcia::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    *pcbReturned = 0;
    BYTE nBit = 0;
    ZorRc rc = AmplifierBit(nId, &nBit);
    if (rc != ZOR_S_OK)
    {
        return rc;
    }
    // Starts at 0, so a read that leaves it untouched is answered as amplifier off.
    BYTE nGp = 0;
    (void)ReadCtrlReg8(VD_NICPC_GP, &nGp);
    return VdAttributeAnswer::Word((nGp & nBit) != 0 ? 1u : 0u, pBuffer, cbBuffer, pcbReturned,
                                   VD_RC_PLUS_AMP_GET_SMALL);
}

ZorRc VdBrak2PcmciaPlus::GetClockControlAttribute(void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned,
                                                  ZorRc rcSmall)
{
    *pcbReturned = 0;
    BYTE nClkCtl = 0;
    (void)ReadCtrlReg8(VD_B2MP_CLKCTL, &nClkCtl);
    return VdAttributeAnswer::Word((nClkCtl & VD_PLUS_CLKCTL_CONTROL) != 0 ? 1u : 0u, pBuffer, cbBuffer,
                                   pcbReturned, rcSmall);
}

void VdBrak2PcmciaPlus::SetClockControlAttribute(const void* pValue)
{
    DWORD nValue = 0;
    // Copied byte-wise because the buffer need not be aligned. The caller must have checked that
    // it holds a DWORD, as SetAttributeWithClockControl does.
    memcpy(&nValue, pValue, sizeof(nValue));
    (void)ModifyCtrlReg8(VD_B2MP_CLKCTL, VD_PLUS_CLKCTL_CONTROL, nValue != 0 ? VD_PLUS_CLKCTL_CONTROL : 0,
                         nullptr);
}

ZorRc VdBrak2PcmciaPlus::GetAttributeWithClockControl(DWORD nId, void* pBuffer, DWORD cbBuffer,
                                                      DWORD* pcbReturned, ZorRc rcGetSmall)
{
    if (nId == ZOR_ATTR_BRD_CLOCK_CONTROL)
    {
        return GetClockControlAttribute(pBuffer, cbBuffer, pcbReturned, rcGetSmall);
    }
    // Named with its class so that a derived GetAttributeValue can call this helper without
    // recursing into itself.
    return VdBrak2PcmciaPlus::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
}

ZorRc VdBrak2PcmciaPlus::SetAttributeWithClockControl(DWORD nId, const void* pValue, DWORD cbValue,
                                                      ZorRc rcSetSmall)
{
    // This test comes before the id is looked at, so every attribute set through here needs at
    // least four bytes, texts included.
    if (cbValue < sizeof(DWORD))
    {
        return rcSetSmall;
    }
    if (nId == ZOR_ATTR_BRD_CLOCK_CONTROL)
    {
        SetClockControlAttribute(pValue);
        return ZOR_S_OK;
    }
    return VdBrak2PcmciaPlus::SetAttributeValue(nId, pValue, cbValue);
}

ZorRc VdBrak2PcmciaPlus::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    // Ids below ZOR_ATTR_END leave before the size test, so their length is judged by the base.
    if (nId < ZOR_ATTR_END)
    {
        return VdBrak2Pcmcia::SetAttributeValue(nId, pValue, cbValue);
    }
    if (cbValue < sizeof(DWORD))
    {
        return VD_RC_PLUS_ATTR_SET_SMALL;
    }
    if (nId == ZOR_ATTR_BRD_DONGLE)
    {
        // The text is taken only with its NUL inside the caller's buffer.
        const char* pszDongle = FindDongle(static_cast<const char*>(pValue), cbValue);
        if (pszDongle == nullptr)
        {
            return VD_RC_PLUS_ATTR_UNKNOWN_DONGLE;
        }
        // The part number is stored first because registering the tables reads it back. A text
        // refused above leaves both the old part number and the framers' tables in place.
        SetDonglePartNumber(pszDongle);
        return RegisterXpmValuesOfAllFalcs();
    }
    if (nId == ZOR_ATTR_BRD_AMP_20DB_0 || nId == ZOR_ATTR_BRD_AMP_20DB_1)
    {
        BYTE nBit = 0;
        ZorRc rc = AmplifierBit(nId, &nBit);
        if (rc != ZOR_S_OK)
        {
            return rc;
        }
        DWORD nValue = 0;
        // Any value other than zero turns the amplifier on. The mask is this one bit, so the other
        // amplifier and the terminations stay as they are.
        memcpy(&nValue, pValue, sizeof(nValue));
        (void)ModifyCtrlReg8(VD_NICPC_GP, nBit, nValue != 0 ? nBit : 0, nullptr);
        return ZOR_S_OK;
    }
    return VdBrak2Pcmcia::SetAttributeValue(nId, pValue, cbValue);
}

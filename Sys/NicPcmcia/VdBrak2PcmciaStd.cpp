/*
 * Brings up two framers and two processors and keeps their line settings in step with the card's
 * general-purpose register. OnInit creates the chips and ends with SetClocks, which walks over
 * them, so it comes after every creation. The accessory part number held by the base decides the
 * pulse shapes: OnOpen and SetAttributeValue store it, then RegisterXpmValues looks it up and
 * copies the matching rows into each framer. Termination and clock source share one register, so
 * their setters change just their own bits through ModifyCtrlReg8 and then pass the setting on to
 * the framers.
 */
#include "Sys/NicPcmcia/VdBrak2PcmciaStd.h"

#include <string.h>

#include <ZorAttributes.h>
#include <ZorBoardAttributes.h>
#include <ZorBoardIoctl.h>
#include <ZorT1E1Config.h>
#include "Sys/DeviceCore/VdDspC548C549.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaStdRc.h"

namespace
{
// The DSP type number of a C548/C549 processor.
constexpr DWORD STD_DSP_TYPE_C548_C549 = 1;

// The rows of one accessory: T1, E1 at 120/100 ohm and high impedance, E1 at 75 ohm.
struct StdXpmRows
{
    // Each pointer is followed by its row count. The three pointers have the same type, so an
    // initializer in the wrong order still compiles and loads the wrong pulse shapes.
    const XpmTable* pT1;
    DWORD nT1;
    const XpmTable* pE1;
    DWORD nE1;
    const XpmTable* pE1Term75;
    DWORD nE1Term75;
};

// The rows ascend by line length and end with the any-length row; keep that order when adding one.
// FillTable does not check the count, so a table must not have more than FA_MAX_XPM_VALUES rows.
const XpmTable s_aStandardT1[] = {
    {40, 0xD7, 0x1A, 0x01, 0},
    {80, 0x19, 0x9F, 0x01, 0},
    {120, 0x3A, 0x23, 0x01, 0},
    {160, 0x9E, 0x23, 0x01, 0},
    {FA_XPM_ANY_LENGTH, 0x9F, 0xB3, 0x01, 0},
};
const XpmTable s_aStandardE1[] = {{FA_XPM_ANY_LENGTH, 0xB5, 0x02, 0x00, 0}};
const XpmTable s_aStandardE1Term75[] = {{FA_XPM_ANY_LENGTH, 0x73, 0x02, 0x00, 0}};

const XpmTable s_aMonitorT1[] = {
    {40, 0x74, 0x16, 0x01, 0},
    {80, 0xB6, 0x1A, 0x01, 0},
    {120, 0xD8, 0x22, 0x01, 0},
    {160, 0x1B, 0xAB, 0x01, 0},
    {FA_XPM_ANY_LENGTH, 0x3C, 0xB3, 0x01, 0},
};
const XpmTable s_aMonitorE1[] = {
    {40, 0x94, 0x02, 0x00, 0},
    {80, 0x95, 0x06, 0x00, 0},
    {120, 0xB7, 0x0A, 0x00, 0},
    {160, 0xF9, 0x0E, 0x00, 0},
    {FA_XPM_ANY_LENGTH, 0x1C, 0x17, 0x00, 0},
};
const XpmTable s_aMonitorE1Term75[] = {{FA_XPM_ANY_LENGTH, 0x31, 0x02, 0x00, 0}};

// Gives an array and its row count as two initializers, so the count follows when rows are added.
// It works on true arrays only; a pointer would give a wrong count.
#define STD_ROWS(a) a, sizeof(a) / sizeof((a)[0])
const StdXpmRows s_standardRows = {STD_ROWS(s_aStandardT1), STD_ROWS(s_aStandardE1),
                                   STD_ROWS(s_aStandardE1Term75)};
const StdXpmRows s_monitorRows = {STD_ROWS(s_aMonitorT1), STD_ROWS(s_aMonitorE1),
                                  STD_ROWS(s_aMonitorE1Term75)};
#undef STD_ROWS

struct StdDongle
{
    const char* pszPartNumber;
    const StdXpmRows* pRows;
};

// The accessories this card accepts; a part number that is not here is refused. The P1 variants
// share the rows of their base part. A new text must fit VD_NICPC_DONGLE_CB, its NUL included.
const StdDongle s_aDongles[] = {
    {VD_STD_DONGLE_STANDARD, &s_standardRows},
    {VD_STD_DONGLE_STANDARD_P1, &s_standardRows},
    {VD_STD_DONGLE_MONITOR, &s_monitorRows},
    {VD_STD_DONGLE_MONITOR_P1, &s_monitorRows},
};

// The accessory whose part number the bytes hold, NUL included, within cbText bytes; null for
// any other text and for bytes without a NUL.
const StdDongle* FindDongle(const char* pText, DWORD cbText)
{
    for (const StdDongle& dongle : s_aDongles)
    {
        // Counting the NUL makes the match exact. "QKM-1021-1-1.0" compares 15 bytes, so the P1
        // text differs from it at the fifteenth, where it has a dash instead of the NUL.
        const DWORD cbPartNumber = static_cast<DWORD>(strlen(dongle.pszPartNumber)) + 1;
        // The length test comes first, so memcmp does not read beyond the cbText bytes of the
        // caller.
        if (cbPartNumber <= cbText && memcmp(pText, dongle.pszPartNumber, cbPartNumber) == 0)
        {
            return &dongle;
        }
    }
    return nullptr;
}

// A whole table of zeros, then the rows (which always fit: at most five of ten).
void FillTable(XpmTable* pTable, const XpmTable* pRows, DWORD nRows)
{
    // Clearing the whole table first removes rows of a longer earlier set: going from five monitor
    // E1 rows to the single standard one would otherwise leave four old rows behind. With null
    // rows the table just ends up empty.
    memset(pTable, 0, sizeof(XpmTable) * FA_MAX_XPM_VALUES);
    if (pRows != nullptr)
    {
        memcpy(pTable, pRows, sizeof(XpmTable) * nRows);
    }
}

// The two termination bits of a line for a mode: 120 and 100 ohm the high bit, 75 ohm both,
// high impedance none.
BYTE TerminationBits(LONG nLine, LONG nMode)
{
    const BYTE nLow = nLine == 0 ? VD_STD_GP_TERM0_LOW : VD_STD_GP_TERM1_LOW;
    const BYTE nHigh = nLine == 0 ? VD_STD_GP_TERM0_HIGH : VD_STD_GP_TERM1_HIGH;
    switch (nMode)
    {
    case ZOR_T1E1_TERM_75_OHM:
        return static_cast<BYTE>(nLow | nHigh);
    case ZOR_T1E1_TERM_HIGHZ:
        return 0;
    default:
        return nHigh;
    }
}
} // namespace

const VdClassInfo VdBrak2PcmciaStd::s_ClassInfo = {"VdBrak2PcmciaStd", &VdBrak2PcmciaStd::Create,
                                                   &VdBrak2Pcmcia::s_ClassInfo, 0};

VdDevice* VdBrak2PcmciaStd::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdBrak2PcmciaStd>(pParent);
}

VdBrak2PcmciaStd::VdBrak2PcmciaStd() = default;

VdBrak2PcmciaStd::~VdBrak2PcmciaStd() = default;

const VdClassInfo* VdBrak2PcmciaStd::GetClassInfo() const
{
    return &s_ClassInfo;
}

VdFalc* VdBrak2PcmciaStd::Falc(LONG nIndex) const
{
    // The base hands out framers as VdHwDevice, hence the checked cast. Callers test the result
    // for null before they use it.
    return static_cast<VdFalc*>(VdDevice::DynamicCast(&VdFalc::s_ClassInfo, GetFalc(nIndex)));
}

// --- Start-up ---------------------------------------------------------------------------------------

ZorRc VdBrak2PcmciaStd::OnInit()
{
    ZorRc rc = VdBrak2Pcmcia::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The base gets the processor clocks before the loops below create and start any chip.
    SetDspClocks(VD_STD_DSP_CLKIN_HZ, VD_STD_DSP_MAX_CLK_HZ);
    (void)WriteCtrlReg8(VD_NICPC_GP, VD_NICPC_GP_CLEARED);
    for (LONG i = 0; i < VD_BRAK2_FRAMERS; ++i)
    {
        rc = CreateFalc(i);
        if (rc != ZOR_S_OK)
        {
            return rc;
        }
    }
    // Processor 1 is created and started before processor 0.
    for (LONG i = VD_BRAK2_DSPS - 1; i >= 0; --i)
    {
        rc = CreateDsp(i);
        if (rc != ZOR_S_OK)
        {
            return rc;
        }
    }
    // Selecting the clock comes last because SetClocks also sets the clock mode of the framers and
    // runs InitBsp on the processors, which must exist by then.
    return SetClocks(0, ZOR_CLOCK_INTERNAL);
}

ZorRc VdBrak2PcmciaStd::CreateFalc(LONG nIndex)
{
    VdFalc* pFalc = static_cast<VdFalc*>(VdFalc::Create(this, 0));
    if (pFalc == nullptr)
    {
        return VD_RC_STD_FALC_NO_MEMORY;
    }
    // Framer 0 has its registers at 0x2000 and framer 1 at 0x3000. The framer is attached to the
    // board before its reset pulse.
    const ZorRc rc =
        AttachFalc(pFalc, nIndex, VD_STD_FALC_BASE + VD_STD_FALC_STRIDE * static_cast<DWORD>(nIndex),
                   VD_STD_FALC_SYSTEM_TVAL, VD_STD_FALC_SYSTEM_TVAL);
    if (rc != ZOR_S_OK)
    {
        return rc;
    }
    // The pulse returns the chip to its power-on registers; the framer's open programs the
    // interrupt pin again.
    (void)pFalc->HwResetCycle(VD_STD_FALC_RESET_PULSE_US);
    return ZOR_S_OK;
}

ZorRc VdBrak2PcmciaStd::CreateDsp(LONG nIndex)
{
    VdDspC548C549* pDsp = static_cast<VdDspC548C549*>(VdDspC548C549::Create(this, 0));
    if (pDsp == nullptr)
    {
        return VD_RC_STD_DSP_NO_MEMORY;
    }
    // The board adopts the processor before starting it. Processor 0 has its registers at 0x1000
    // and processor 1 at 0x1010.
    AdoptDsp(pDsp, nIndex);
    return StartDsp(pDsp, nIndex, STD_DSP_TYPE_C548_C549,
                    VD_STD_DSP_BASE + VD_STD_DSP_STRIDE * static_cast<DWORD>(nIndex));
}

// --- Open -----------------------------------------------------------------------------------------

ZorRc VdBrak2PcmciaStd::OnOpen()
{
    ZorRc rc = VdBrak2Pcmcia::OnOpen();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // An accessory chosen through the attribute does not outlast the next open: the standard one
    // replaces it here, before the tables are filled from it.
    SetDonglePartNumber(VD_STD_DONGLE_STANDARD);
    rc = RegisterXpmValuesOfAllFalcs(true);
    return ZOR_FAILED(rc) ? rc : ZOR_S_OK;
}

ZorRc VdBrak2PcmciaStd::RegisterXpmValuesOfAllFalcs(bool bTraceFailure)
{
    for (LONG i = 0; i < GetFalcCount(); ++i)
    {
        VdHwDevice* pFalc = GetFalc(i);
        if (pFalc == nullptr)
        {
            // A missing framer is no failure; the others still get their tables.
            continue;
        }
        ZorRc rc = RegisterXpmValues(pFalc);
        if (ZOR_FAILED(rc))
        {
            if (bTraceFailure)
            {
                OSA_TRACE("Falc #%d Registering XPM values failed ...\n", (int)i);
            }
            return rc;
        }
    }
    return ZOR_S_OK;
}

// --- Pulse shapes ---------------------------------------------------------------------------------

ZorRc VdBrak2PcmciaStd::RegisterXpmValues(VdHwDevice* pFramer)
{
    VdFalc* pFalc = static_cast<VdFalc*>(VdDevice::DynamicCast(&VdFalc::s_ClassInfo, pFramer));
    if (pFalc == nullptr)
    {
        return VD_RC_STD_XPM_NO_FRAMER;
    }
    // All three tables are emptied before the lookup, so an unknown accessory leaves the framer
    // without pulse shapes rather than with those of the previous one.
    FillTable(pFalc->GetXpmT1(), nullptr, 0);
    FillTable(pFalc->GetXpmE1(), nullptr, 0);
    FillTable(pFalc->GetXpmE1Term75(), nullptr, 0);
    // The buffer is one byte longer than the part number field and starts as zeros, so FindDongle
    // gets the whole array as its limit.
    char aDongle[VD_NICPC_DONGLE_CB + 1] = {};
    GetDonglePartNumber().CopyTo(aDongle);
    const StdDongle* pDongle = FindDongle(aDongle, sizeof(aDongle));
    if (pDongle == nullptr)
    {
        return VD_RC_STD_XPM_UNKNOWN_DONGLE;
    }
    const StdXpmRows& rows = *pDongle->pRows;
    FillTable(pFalc->GetXpmT1(), rows.pT1, rows.nT1);
    FillTable(pFalc->GetXpmE1(), rows.pE1, rows.nE1);
    FillTable(pFalc->GetXpmE1Term75(), rows.pE1Term75, rows.nE1Term75);
    return ZOR_S_OK;
}

// --- Line termination and clocks --------------------------------------------------------------------

ZorRc VdBrak2PcmciaStd::SetLineTermination(LONG nLine, LONG nMode)
{
    // Both arguments are checked before the register is touched, so a refused call changes
    // nothing.
    if (nMode < 0 || nMode > ZOR_T1E1_TERM_HIGHZ)
    {
        return VD_RC_STD_TERMINATION_BAD_MODE;
    }
    if (nLine != 0 && nLine != 1)
    {
        return VD_RC_STD_TERMINATION_BAD_LINE;
    }
    const BYTE nLineBits = nLine == 0 ? static_cast<BYTE>(VD_STD_GP_TERM0_LOW | VD_STD_GP_TERM0_HIGH)
                                      : static_cast<BYTE>(VD_STD_GP_TERM1_LOW | VD_STD_GP_TERM1_HIGH);
    // The two framers' requests reach here on their own threads: one locked read-modify-write,
    // so that neither loses the other line's bits.
    (void)ModifyCtrlReg8(VD_NICPC_GP, nLineBits, TerminationBits(nLine, nMode), nullptr);
    VdFalc* pFalc = Falc(nLine);
    if (pFalc != nullptr)
    {
        // The mode is stored in the framer before ApplyXpmTable runs, since E1 at 75 ohm has a
        // pulse table of its own.
        pFalc->SetLineTerminationMode(nMode);
        (void)pFalc->ApplyXpmTable();
    }
    return ZOR_S_OK;
}

ZorRc VdBrak2PcmciaStd::SetClocks(DWORD /*nFirstArgument*/, DWORD nClockSource)
{
    BYTE nClockBits = 0;
    switch (nClockSource)
    {
    case ZOR_CLOCK_INTERNAL:
        nClockBits = VD_STD_GP_CLOCK_INTERNAL;
        break;
    case ZOR_CLOCK_LINE0_RECEIVE:
        nClockBits = VD_STD_GP_CLOCK_LINE0;
        break;
    case ZOR_CLOCK_LINE1_RECEIVE:
        nClockBits = VD_STD_GP_CLOCK_LINE1;
        break;
    case ZOR_CLOCK_EXTERNAL:
        nClockBits = VD_STD_GP_CLOCK_EXTERNAL;
        break;
    // An unknown source leaves before anything is written, so the register and the chips keep
    // their present clock.
    default:
        return VD_RC_STD_CLOCKS_BAD_SOURCE;
    }
    (void)ModifyCtrlReg8(VD_NICPC_GP, VD_STD_GP_CLOCK_MASK, nClockBits, nullptr);

    // The framer that takes its clock from its line is the slave.
    const LONG nFalc0Mode = nClockBits == VD_STD_GP_CLOCK_LINE0 ? FA_CLOCK_MODE_SLAVE : FA_CLOCK_MODE_MASTER;
    const LONG nFalc1Mode = nClockBits == VD_STD_GP_CLOCK_LINE1 ? FA_CLOCK_MODE_SLAVE : FA_CLOCK_MODE_MASTER;
    const LONG anModes[] = {nFalc0Mode, nFalc1Mode};
    for (LONG i = 0; i < VD_BRAK2_FRAMERS; ++i)
    {
        VdFalc* pFalc = Falc(i);
        if (pFalc != nullptr)
        {
            (void)pFalc->SetClockMode(anModes[i]);
        }
    }
    // The processors' serial ports are set up again last, once the register and both framers have
    // the new clock.
    for (LONG i = 0; i < VD_BRAK2_DSPS; ++i)
    {
        VdDspC54x* pDsp = static_cast<VdDspC54x*>(VdDevice::DynamicCast(&VdDspC54x::s_ClassInfo, GetDsp(i)));
        if (pDsp != nullptr)
        {
            (void)pDsp->InitBsp();
        }
    }
    return ZOR_S_OK;
}

// --- Attributes -------------------------------------------------------------------------------------

ZorRc VdBrak2PcmciaStd::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    // Ids below ZOR_ATTR_END go to the base without a size check here. From there on a value needs
    // at least 4 bytes, even when the base handles it.
    if (nId < ZOR_ATTR_END)
    {
        return VdBrak2Pcmcia::SetAttributeValue(nId, pValue, cbValue);
    }
    if (cbValue < sizeof(DWORD))
    {
        return VD_RC_STD_ATTR_SET_SMALL;
    }
    if (nId != ZOR_ATTR_BRD_DONGLE)
    {
        return VdBrak2Pcmcia::SetAttributeValue(nId, pValue, cbValue);
    }
    // The text is taken only with its NUL inside the caller's buffer.
    const StdDongle* pDongle = FindDongle(static_cast<const char*>(pValue), cbValue);
    // The lookup comes before any change, so a refused text keeps the current accessory and the
    // framers' tables.
    if (pDongle == nullptr)
    {
        return VD_RC_STD_ATTR_UNKNOWN_DONGLE;
    }
    // The table's own text is stored, not the caller's buffer, which may hold more bytes after the
    // NUL. It must be set before the refill, which reads it back through GetDonglePartNumber.
    SetDonglePartNumber(pDongle->pszPartNumber);
    return RegisterXpmValuesOfAllFalcs(false);
}

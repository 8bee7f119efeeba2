/*
 * Works JTAG scan chains in software by switching single register bits. OnIoControl sends pin
 * commands to DbgDump and scans to AnswerScan, which locks the caller's buffers and runs ScanIr or
 * ScanDr; these step the chain's TAP controller one PulseTck at a time around ShiftVector. The
 * pins are found through m_pinMap, so OnInit has to fill it before one is driven. OnSyncEnable
 * brings the chains to Run-Test/Idle, where a scan starts and ends. The vector helpers at the end
 * touch no pin and keep their state per thread.
 */
#include "Sys/DeviceCore/VdTbc.h"

#include <stdint.h>
#include <string.h>

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorJtagIoctl.h>
#include "Osa/OsaIrp.h"
#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdDspRequest.h"
#include "Sys/DeviceCore/VdTbcRc.h"

namespace
{
constexpr int TLR_CLOCKS_ENABLE = 10; // enough for every chain to reach Test-Logic-Reset
constexpr int TLR_CLOCKS_DISABLE = 20;

constexpr DWORD CONTROL_REQUEST_CB = sizeof(ZorJtagControlRequest);
constexpr DWORD SCAN_REQUEST_CB = sizeof(ZorJtagScanRequest);
constexpr DWORD JTAG_REPLY_CB = sizeof(ZorJtagReply);

// Debug commands on the pins.
constexpr LONG DBG_PULSE_TCK = 515;
constexpr LONG DBG_TCK_HIGH = 516;
constexpr LONG DBG_TMS1_HIGH = 517;
constexpr LONG DBG_TDI_HIGH = 518;
constexpr LONG DBG_TCK_LOW = 519;
constexpr LONG DBG_TMS1_LOW = 520;
constexpr LONG DBG_TDI_LOW = 521;
constexpr LONG DBG_READ_TDO = 522;
constexpr LONG DBG_TMS_HIGH_FIRST = 524; // 524-530: chains 1-7
constexpr LONG DBG_AUX9_HIGH = 531;
constexpr LONG DBG_TMS_LOW_FIRST = 532; // 532-538: chains 1-7
constexpr LONG DBG_AUX9_LOW = 539;
// DbgDump has no output but its result code, so the TDO level comes back as one of these two
// codes.
constexpr ZorRc DBG_TDO_HIGH = 257;
constexpr ZorRc DBG_TDO_LOW = 256;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
} // namespace

const VdClassInfo VdTbc::s_ClassInfo = {"VdTbc", &VdTbc::Create, &VdHwDevice::s_ClassInfo, 0};

VdDevice* VdTbc::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdTbc>(pParent);
}

// Pin 13 starts with level 1, but nothing is driven here: the map is still zero, and OnInit drives
// the pin once the map is copied.
VdTbc::VdTbc() : m_bPin13Level(1)
{
    memset(&m_pinMap, 0, sizeof(m_pinMap));
}

VdTbc::~VdTbc() = default;

const VdClassInfo* VdTbc::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdTbc::GetApiDeviceType() const
{
    return ZOR_DEVICE_TBC;
}

LONG VdTbc::GetHwDeviceType() const
{
    return VD_HW_TYPE_TBC;
}

// --- Pins -----------------------------------------------------------------------------------------

ZorRc VdTbc::SetPin(LONG nPin)
{
    // The pin number indexes the map unchecked, so a caller must stay within 0 to 14.
    const TbcPin& pin = m_pinMap.m_aPins[nPin];
    WORD nValue = 0;
    (void)GetRegisterBus()->ReadReg16(pin.m_nRegister, &nValue);
    // The other bits of the register are written back as read: mask 0x0004 on 0x0011 gives 0x0015.
    return GetRegisterBus()->WriteReg16(pin.m_nRegister, static_cast<WORD>(nValue | pin.m_nMask));
}

ZorRc VdTbc::ClearPin(LONG nPin)
{
    const TbcPin& pin = m_pinMap.m_aPins[nPin];
    WORD nValue = 0;
    (void)GetRegisterBus()->ReadReg16(pin.m_nRegister, &nValue);
    return GetRegisterBus()->WriteReg16(pin.m_nRegister, static_cast<WORD>(nValue & ~pin.m_nMask));
}

// A TAP takes TMS and TDI on the rising edge of TCK and moves TDO on the falling one. TMS and TDI
// must therefore be set before the call, and the next TDO bit can be read after it. TCK is left
// low.
ZorRc VdTbc::PulseTck()
{
    (void)SetPin(VD_TBC_PIN_TCK);
    return ClearPin(VD_TBC_PIN_TCK);
}

bool VdTbc::TdoHigh()
{
    const TbcPin& pin = m_pinMap.m_aPins[VD_TBC_PIN_TDO];
    WORD nValue = 0;
    (void)GetRegisterBus()->ReadReg16(pin.m_nRegister, &nValue);
    return (nValue & pin.m_nMask) != 0;
}

void VdTbc::DrivePin13()
{
    (void)(m_bPin13Level != 0 ? SetPin(VD_TBC_PIN_LEVEL13) : ClearPin(VD_TBC_PIN_LEVEL13));
}

// The lines change one after the other, which no chain notices as long as TCK stands still; the
// next pulse moves them together.
void VdTbc::SetAllTms()
{
    for (LONG nPin = VD_TBC_PIN_TMS1; nPin <= VD_TBC_PIN_TMS7; ++nPin)
    {
        (void)SetPin(nPin);
    }
}

void VdTbc::ClearAllTms()
{
    for (LONG nPin = VD_TBC_PIN_TMS1; nPin <= VD_TBC_PIN_TMS7; ++nPin)
    {
        (void)ClearPin(nPin);
    }
}

// 'X' (don't care) is shifted high at the end of a scan but low inside a stream; 's' and 'c'
// (set, clear) belong to scans only.
bool VdTbc::DriveTdi(char cBit, bool bStay)
{
    switch (cBit)
    {
    case '1':
        (void)SetPin(VD_TBC_PIN_TDI);
        return true;
    case '0':
    case 'I':
    case 'T':
    case 'i':
    case 't':
    case 'x':
        (void)ClearPin(VD_TBC_PIN_TDI);
        return true;
    case 'X':
        (void)(bStay ? ClearPin(VD_TBC_PIN_TDI) : SetPin(VD_TBC_PIN_TDI));
        return true;
    case 's':
        if (!bStay)
        {
            (void)SetPin(VD_TBC_PIN_TDI);
            return true;
        }
        return false;
    case 'c':
        if (!bStay)
        {
            (void)ClearPin(VD_TBC_PIN_TDI);
            return true;
        }
        return false;
    default:
        // TDI keeps its last level for a refused character. The shift loops trace it and still
        // clock, so the bits that follow keep their places.
        return false;
    }
}

// --- Scans ----------------------------------------------------------------------------------------

void VdTbc::ShiftVector(LONG nTms, const char* pszVector, char* pszCapture)
{
    const size_t n = strlen(pszVector);
    // The capture needs room for n characters and the NUL, and must not overlap the vector: each
    // capture character is written before the vector character at the same index is read.
    pszCapture[n] = '\0';
    if (n == 0)
    {
        return;
    }
    // Runs from the end of the text, so "100" shifts 0, 0, 1. The capture is filled in the same
    // order, which puts the first bit out of the chain at the end of the text.
    for (size_t k = n; k-- > 0;)
    {
        // TDO already shows the current bit, so it is read before the pulse; after the pulse the
        // bit would be lost.
        pszCapture[k] = TdoHigh() ? '1' : '0';
        // TMS goes high ahead of the last bit, because the clock that shifts this bit also takes
        // the TAP to Exit1.
        if (k == 0)
        {
            (void)SetPin(nTms);
        }
        if (!DriveTdi(pszVector[k], false))
        {
            OSA_TRACE("Error: Invalid Input value (%c) at index %d; Expected '0' or '1'\n", pszVector[k],
                      (int)k);
        }
        (void)PulseTck();
    }
}

// TMS is not touched, so a long stream can be sent in several calls while the TAP stays in Shift.
// The last piece goes through ShiftVector, which leaves the state.
void VdTbc::ShiftVectorStay(LONG /*nTms*/, const char* pszVector, char* pszCapture)
{
    const size_t n = strlen(pszVector);
    pszCapture[n] = '\0';
    for (size_t k = n; k-- > 0;)
    {
        pszCapture[k] = TdoHigh() ? '1' : '0';
        if (!DriveTdi(pszVector[k], true))
        {
            OSA_TRACE("Error: Invalid Input value (%c) at index %d; Expected '0' or '1'\n", pszVector[k],
                      (int)k);
        }
        (void)PulseTck();
    }
}

void VdTbc::ScanIr(LONG nTms, const char* pszVector, char* pszCapture)
{
    // Returns before the first clock, since ShiftVector would not raise TMS for an empty vector
    // and the TAP would remain in Shift.
    if (pszVector[0] == '\0')
    {
        pszCapture[0] = '\0';
        return;
    }
    (void)SetPin(nTms);
    (void)PulseTck(); // Select-DR-Scan
    (void)PulseTck(); // Select-IR-Scan
    (void)ClearPin(nTms);
    (void)PulseTck(); // Capture-IR
    (void)PulseTck(); // Shift-IR
    // Comes back in Exit1 with TMS still high, so the next pulse goes straight to Update-IR, where
    // the new instruction takes effect.
    ShiftVector(nTms, pszVector, pszCapture);
    (void)PulseTck(); // Update-IR
    (void)ClearPin(nTms);
    (void)PulseTck(); // Run-Test/Idle
}

// Same walk as ScanIr with one TMS-high clock less: from Select-DR-Scan a low TMS leads into the
// data column.
void VdTbc::ScanDr(LONG nTms, const char* pszVector, char* pszCapture)
{
    if (pszVector[0] == '\0')
    {
        pszCapture[0] = '\0';
        return;
    }
    (void)SetPin(nTms);
    (void)PulseTck(); // Select-DR-Scan
    (void)ClearPin(nTms);
    (void)PulseTck(); // Capture-DR
    (void)PulseTck(); // Shift-DR
    ShiftVector(nTms, pszVector, pszCapture);
    (void)PulseTck(); // Update-DR
    (void)ClearPin(nTms);
    (void)PulseTck(); // Run-Test/Idle
}

// From Run-Test/Idle through Select-DR-Scan and Capture-DR to Shift-DR, the opening half of ScanDr
// for a caller that shifts in pieces.
void VdTbc::TapEnterShiftDr(LONG nTms)
{
    (void)SetPin(nTms);
    (void)PulseTck();
    (void)ClearPin(nTms);
    (void)PulseTck();
    (void)PulseTck();
}

// Closes what TapEnterShiftDr opened. It expects Exit1 with TMS high, as ShiftVector leaves it:
// the first pulse goes to Update, the second to Run-Test/Idle.
void VdTbc::TapIdleClock(LONG nTms)
{
    (void)PulseTck();
    (void)ClearPin(nTms);
    (void)PulseTck();
}

// --- Vector text ----------------------------------------------------------------------------------

LONG VdTbc::CompareVector(const char* pszCaptured, const char* pszTemplate, char cBit)
{
    // Numbers the traced mismatches across calls; the return value counts those of this call
    // alone.
    static LONG s_nErrors = 0;
    const bool bBitGiven = cBit == '0' || cBit == '1';
    const size_t n = strlen(pszCaptured);
    LONG nMismatches = 0;
    const char* pTemplate = pszTemplate;
    for (size_t k = 0; k < n; ++k)
    {
        // Blanks are skipped in the template but not in the captured text, so "0101 1100" matches
        // a capture of eight characters.
        while (IsBlank(*pTemplate))
        {
            ++pTemplate;
        }
        const char cTemplate = *pTemplate;
        // The pointer stays on the NUL, so captured characters beyond the template each count as a
        // mismatch: "1011" against "10" gives 2. Template characters beyond the capture are not
        // looked at.
        if (cTemplate != '\0')
        {
            ++pTemplate;
        }
        if (cTemplate == 'x' || cTemplate == 'X')
        {
            continue;
        }
        char cExpected = cTemplate;
        // 't' stands for the given bit and 'i' for its inverse: with cBit '1', "ti" expects "10".
        // Without a valid cBit the letters are compared as they are and match neither '0' nor '1'.
        if (bBitGiven && (cTemplate == 't' || cTemplate == 'T'))
        {
            cExpected = cBit;
        }
        else if (bBitGiven && (cTemplate == 'i' || cTemplate == 'I'))
        {
            cExpected = InvertBit(cBit);
        }
        if (pszCaptured[k] != cExpected)
        {
            ++nMismatches;
            OSA_TRACE("Error#%.8ld: Bit %d (of %d); Got %c, Expected %c\n", (long)++s_nErrors, (int)k, (int)n,
                      pszCaptured[k], cExpected);
        }
    }
    return nMismatches;
}

char VdTbc::InvertBit(char cBit)
{
    switch (cBit)
    {
    case '0':
    // A don't-care counts as '0' here, so its inverse is '1'.
    case 'X':
    case 'x':
        return '1';
    case '1':
        return '0';
    default:
        OSA_TRACE("Error: Invalid bit value (%c); Expected '0' or '1'\n", cBit);
        return '0';
    }
}

void VdTbc::PrintVector(const char* pszVector)
{
#if ZOR_DIAGNOSTIC
    for (size_t k = 0; pszVector[k] != '\0'; ++k)
    {
        // A blank goes before each fourth character except the first: "10110" prints as "1011 0".
        OSA_TRACE(k != 0 && k % 4 == 0 ? " %c" : "%c", pszVector[k]);
    }
    OSA_TRACE("\n");
#else
    (void)pszVector;
#endif
}

// --- Life cycle -----------------------------------------------------------------------------------

ZorRc VdTbc::OnInit()
{
    ZorRc rc = VdHwDevice::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    const void* pPinMap = nullptr;
    rc = GetRegisterBus()->GetTbcPinMap(&pPinMap);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Has to come before the two pin calls below, which look their registers up in this copy.
    memcpy(&m_pinMap, pPinMap, sizeof(m_pinMap));
    (void)SetPin(VD_TBC_PIN_AUX10);
    DrivePin13();
    return ZOR_S_OK;
}

// TCK is put low first, so the changes on TDI and TMS clock nothing. With TMS high, a stray clock
// can only lead a TAP towards Test-Logic-Reset or keep it there.
ZorRc VdTbc::OnOpen()
{
    (void)ClearPin(VD_TBC_PIN_TCK);
    (void)ClearPin(VD_TBC_PIN_TDI);
    SetAllTms();
    (void)SetPin(VD_TBC_PIN_AUX9);
    (void)SetPin(VD_TBC_PIN_AUX10);
    return VdHwDevice::OnOpen();
}

ZorRc VdTbc::OnClose()
{
    (void)Disable();
    return VdHwDevice::OnClose();
}

// Every chain to Test-Logic-Reset, then to Run-Test/Idle.
ZorRc VdTbc::OnSyncEnable(DWORD nArgument)
{
    (void)ClearPin(VD_TBC_PIN_TDI);
    (void)ClearPin(VD_TBC_PIN_TCK);
    SetAllTms();
    (void)SetPin(VD_TBC_PIN_AUX9);
    // Five clocks with TMS high bring a TAP to Test-Logic-Reset from whatever state it is in, so
    // the earlier state need not be known.
    for (int i = 0; i < TLR_CLOCKS_ENABLE; ++i)
    {
        (void)PulseTck();
    }
    // One clock with TMS low then steps from Test-Logic-Reset to Run-Test/Idle, the state ScanIr
    // and ScanDr count their clocks from.
    ClearAllTms();
    (void)PulseTck();
    return VdHwDevice::OnSyncEnable(nArgument);
}

// Leaves the chains in Test-Logic-Reset with TMS high, so a scan needs OnSyncEnable again first.
// Pin 13 carries its attribute level during the clocks and ends low; m_bPin13Level keeps its
// value.
ZorRc VdTbc::OnSyncDisable(DWORD nArgument)
{
    (void)SetPin(VD_TBC_PIN_AUX10);
    DrivePin13();
    SetAllTms();
    (void)ClearPin(VD_TBC_PIN_AUX9);
    for (int i = 0; i < TLR_CLOCKS_DISABLE; ++i)
    {
        (void)PulseTck();
    }
    (void)ClearPin(VD_TBC_PIN_AUX10);
    (void)ClearPin(VD_TBC_PIN_LEVEL13);
    return VdHwDevice::OnSyncDisable(nArgument);
}

// --- Attributes -----------------------------------------------------------------------------------

ZorRc VdTbc::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    if (nId != ATTR_PIN13_LEVEL)
    {
        return VdHwDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    *pnType = ZOR_ATTR_TYPE_BOOL;
    *pnSize = sizeof(DWORD);
    *pbReadOnly = 0;
    return ZOR_S_OK;
}

ZorRc VdTbc::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId != ATTR_PIN13_LEVEL)
    {
        return VdHwDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    // A refusal leaves *pcbReturned as it was. A larger buffer is accepted and gets 4 bytes.
    if (pBuffer == nullptr || cbBuffer < sizeof(DWORD))
    {
        return VD_RC_TBC_ATTRIBUTE_BUFFER_TOO_SMALL;
    }
    memcpy(pBuffer, &m_bPin13Level, sizeof(DWORD));
    if (pcbReturned != nullptr)
    {
        *pcbReturned = sizeof(DWORD);
    }
    return ZOR_S_OK;
}

ZorRc VdTbc::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId != ATTR_PIN13_LEVEL)
    {
        return VdHwDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    if (pValue == nullptr || cbValue < sizeof(DWORD))
    {
        return VD_RC_TBC_ATTRIBUTE_BUFFER_TOO_SMALL;
    }
    // The value is stored unchanged, so a read returns the same number, while DrivePin13 takes
    // anything but 0 as high.
    memcpy(&m_bPin13Level, pValue, sizeof(DWORD));
    DrivePin13();
    return ZOR_S_OK;
}

// --- Debug commands and requests ------------------------------------------------------------------

ZorRc VdTbc::DbgDump(LONG nCmd)
{
    // Command 526 gives pin 1 + 526 - 524 = 3, the TMS line of chain 3. The range ends before 531,
    // which belongs to AUX9; the low commands below are laid out the same way.
    if (nCmd >= DBG_TMS_HIGH_FIRST && nCmd < DBG_TMS_HIGH_FIRST + VD_TBC_PIN_TMS7)
    {
        (void)SetPin(VD_TBC_PIN_TMS1 + nCmd - DBG_TMS_HIGH_FIRST);
        return ZOR_S_OK;
    }
    if (nCmd >= DBG_TMS_LOW_FIRST && nCmd < DBG_TMS_LOW_FIRST + VD_TBC_PIN_TMS7)
    {
        (void)ClearPin(VD_TBC_PIN_TMS1 + nCmd - DBG_TMS_LOW_FIRST);
        return ZOR_S_OK;
    }
    switch (nCmd)
    {
    case DBG_PULSE_TCK:
        (void)PulseTck();
        return ZOR_S_OK;
    case DBG_TCK_HIGH:
        (void)SetPin(VD_TBC_PIN_TCK);
        return ZOR_S_OK;
    case DBG_TMS1_HIGH:
        (void)SetPin(VD_TBC_PIN_TMS1);
        return ZOR_S_OK;
    case DBG_TDI_HIGH:
        (void)SetPin(VD_TBC_PIN_TDI);
        return ZOR_S_OK;
    case DBG_TCK_LOW:
        (void)ClearPin(VD_TBC_PIN_TCK);
        return ZOR_S_OK;
    case DBG_TMS1_LOW:
        (void)ClearPin(VD_TBC_PIN_TMS1);
        return ZOR_S_OK;
    case DBG_TDI_LOW:
        (void)ClearPin(VD_TBC_PIN_TDI);
        return ZOR_S_OK;
    case DBG_READ_TDO:
        return TdoHigh() ? DBG_TDO_HIGH : DBG_TDO_LOW;
    case DBG_AUX9_HIGH:
        (void)SetPin(VD_TBC_PIN_AUX9);
        return ZOR_S_OK;
    case DBG_AUX9_LOW:
        (void)ClearPin(VD_TBC_PIN_AUX9);
        return ZOR_S_OK;
    default:
        return VdHwDevice::DbgDump(nCmd);
    }
}

LONG VdTbc::OnIoControl(OsaIrp* pIrp)
{
    switch (OsaIrpGetIoControlCode(pIrp))
    {
    case ZORJTAG_IO_CONTROL:
    {
        VdDspRequest request(pIrp);
        // The sizes are checked before a field is read. A wrong size fails the request itself,
        // whereas the outcome of a command travels in the reply through Complete.
        if (!request.HasSizes(CONTROL_REQUEST_CB, JTAG_REPLY_CB))
        {
            return OSA_IRP_STATUS_BAD_LENGTH;
        }
        return request.Complete(
            DbgDump(static_cast<LONG>(request.Word(offsetof(ZorJtagControlRequest, m_nCommand)))));
    }
    case ZORJTAG_IO_SCAN_IR:
        return AnswerScan(pIrp, true);
    case ZORJTAG_IO_SCAN_DR:
        return AnswerScan(pIrp, false);
    default:
        return VdHwDevice::OnIoControl(pIrp);
    }
}

// The vector's length is taken within its buffer; the capture buffer must hold as many
// characters and a NUL. Nothing is shifted for a refused request.
LONG VdTbc::AnswerScan(OsaIrp* pIrp, bool bInstruction)
{
    VdDspRequest request(pIrp);
    if (!request.HasSizes(SCAN_REQUEST_CB, JTAG_REPLY_CB))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    const DWORD nChain = request.Word(offsetof(ZorJtagScanRequest, m_nChain));
    // Chains count from 0 here and TMS pins from 1, so chain 2 is driven through pin 3. The limit
    // must not go above 7, or the number would run past TMS7.
    if (nChain >= ZOR_JTAG_CHAINS)
    {
        return request.Complete(VD_RC_TBC_SCAN_BAD_CHAIN);
    }
    const DWORD cbVector = request.Word(offsetof(ZorJtagScanRequest, m_cbVector));
    const DWORD cbCapture = request.Word(offsetof(ZorJtagScanRequest, m_cbCapture));
    OsaUMD vectorUmd = {};
    OsaUMD captureUmd = {};
    const char* pszVector = static_cast<const char*>(OsaLockUserMemory(
        &vectorUmd, request.Pointer(offsetof(ZorJtagScanRequest, m_nVectorAddress)), cbVector));
    char* pszCapture = static_cast<char*>(OsaLockUserMemory(
        &captureUmd, request.Pointer(offsetof(ZorJtagScanRequest, m_nCaptureAddress)), cbCapture));
    ZorRc rc = ZOR_S_OK;
    // Both locks have been tried by now, so one may hold while the other failed; the unlocks below
    // test each pointer separately.
    if (pszVector == nullptr || pszCapture == nullptr)
    {
        rc = VD_RC_TBC_SCAN_BUFFER_NOT_ACCESSIBLE;
    }
    else
    {
        const size_t n = strnlen(pszVector, cbVector);
        // n equal to cbVector means that no NUL was found within the buffer. "1010" needs a vector
        // size of at least 5 and a capture size of at least 5.
        if (n == cbVector || cbCapture < n + 1)
        {
            rc = VD_RC_TBC_SCAN_BAD_BUFFERS;
        }
        else if (bInstruction)
        {
            ScanIr(static_cast<LONG>(nChain) + VD_TBC_PIN_TMS1, pszVector, pszCapture);
        }
        else
        {
            ScanDr(static_cast<LONG>(nChain) + VD_TBC_PIN_TMS1, pszVector, pszCapture);
        }
    }
    if (pszVector != nullptr)
    {
        (void)OsaUnlockUserMemory(&vectorUmd);
    }
    if (pszCapture != nullptr)
    {
        (void)OsaUnlockUserMemory(&captureUmd);
    }
    return request.Complete(rc);
}

namespace
{
// One cut at a time: where it was made and the character the NUL replaced.
struct VectorCut
{
    // Null until the thread's first cut. It points into the caller's text, which must stay in
    // place until the last continuing call.
    char* m_pszAt = nullptr;
    char m_cReplaced = '\0';
};
thread_local VectorCut t_cut;
// MakeZeroVector and ConcatVectors share this buffer, so a call to either replaces the result of
// the other.
thread_local char t_szVector[VdTbc::VECTOR_BUFFER];
} // namespace

// With "110010", a cut at 2 returns "11"; null with 3 puts the '0' back and returns "001"; null
// with 1 returns "0". Starting on a new text forgets the previous cut without restoring its
// character.
char* VdTbc::CutVectorString(char* pszVector, DWORD nPosition)
{
    char* pszStart = pszVector;
    if (pszStart == nullptr)
    {
        if (t_cut.m_pszAt == nullptr)
        {
            return nullptr; // no cut to go on from
        }
        *t_cut.m_pszAt = t_cut.m_cReplaced;
        pszStart = t_cut.m_pszAt;
    }
    // Not past the text's end: a cut there changes nothing.
    const size_t nLength = strlen(pszStart);
    char* pszAt = pszStart + (nPosition < nLength ? nPosition : nLength);
    t_cut.m_pszAt = pszAt;
    t_cut.m_cReplaced = *pszAt;
    *pszAt = '\0';
    return pszStart;
}

const char* VdTbc::MakeZeroVector(DWORD nCount)
{
    // One place is kept for the NUL, so 511 characters fit and 512 are refused.
    if (nCount >= VECTOR_BUFFER)
    {
        OSA_TRACE("Error: Vector too long (> %d)\n", (int)VECTOR_BUFFER);
        return "";
    }
    memset(t_szVector, '0', nCount);
    t_szVector[nCount] = '\0';
    return t_szVector;
}

const char* VdTbc::ConcatVectors(const char* pszFirst, const char* pszSecond)
{
    const size_t nFirst = strlen(pszFirst);
    const size_t nSecond = strlen(pszSecond);
    // 300 and 211 characters still fit, 300 and 212 do not. The length is tested before anything
    // is copied, so a refusal leaves the last result intact.
    if (nFirst + nSecond >= VECTOR_BUFFER)
    {
        OSA_TRACE("Error: Vectors too long to be concatenated (> %d)\n", (int)VECTOR_BUFFER);
        return "";
    }
    // Either may be the last result itself: joined apart first.
    char szJoined[VECTOR_BUFFER];
    memcpy(szJoined, pszFirst, nFirst);
    memcpy(szJoined + nFirst, pszSecond, nSecond);
    szJoined[nFirst + nSecond] = '\0';
    memcpy(t_szVector, szJoined, nFirst + nSecond + 1);
    return t_szVector;
}

/*
 * Provides what boards have in common: the tables that tie chips to reset lines and interrupt
 * sources, the board attributes, and default answers for operations that a bus board has to
 * supply. A chip is registered on a bit first; later reset and interrupt calls look that bit up
 * and pass it to the matching bit operation. Attribute ids below ZOR_ATTR_END go to VdPnpDevice,
 * the others are answered here from board fields, the device record and the registry path. The
 * register-bus methods simply forward to VdPnpDevice.
 */
#include "Sys/Nic/VdNic.h"

#include <string.h>

#include <ZorAttributes.h>
#include "Osa/windowsce/OsaDevice.h"
#include "Sys/Nic/VdAttributeAnswer.h"
#include "Sys/Nic/VdNicRc.h"

namespace
{
// Indexed by the event code itself, so the order has to follow the values of the codes. If the
// count grows without a new text here, the added entry is a null pointer and the compiler accepts
// it.
const char* const s_apszBoardEventText[ZOR_BRD_EVENT_COUNT] = {
    "Fatal error has occurred. The board is automatically disabled.",
    "Interrupt frequency is too high. Data loss is imminent.",
    "Invalid interrupt has occurred. Interrupt ignored.",
};

// Two sets of codes let one table class tell the caller whether a reset line or an interrupt
// source was at fault.
const VdHwBitTableCodes s_resetTableCodes = {VD_RC_NIC_RESET_BAD_BIT, VD_RC_NIC_RESET_DUPLICATE,
                                             VD_RC_NIC_RESET_NOT_FOUND};
const VdHwBitTableCodes s_interruptTableCodes = {VD_RC_NIC_IRQ_BAD_BIT, VD_RC_NIC_IRQ_DUPLICATE,
                                                 VD_RC_NIC_IRQ_NOT_FOUND};

// An operation that only a bus board provides.
ZorRc NotImplemented(ZorRc rc)
{
    // The trace text is the same for all callers; only the returned code tells which operation was
    // missing.
    OSA_TRACE("virtual VdNic function is not implemented (but it should be)\n");
    return rc;
}

} // namespace

const VdClassInfo VdNic::s_ClassInfo = {"VdNic", &VdNic::Create, &VdPnpDevice::s_ClassInfo, 0};

VdDevice* VdNic::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdNic>(pParent);
}

// Both tables start empty, so a lookup made before registration gives -1.
VdNic::VdNic()
    : m_bDpcDisabled(false), m_resetTable(s_resetTableCodes), m_interruptTable(s_interruptTableCodes),
      m_nDpcStartMs(0), m_nMaxDpcTimeSliceMs(0)
{
}

// The chips are the board's children; the device tree deletes them.
VdNic::~VdNic() = default;

const VdClassInfo* VdNic::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdNic::GetHwDeviceType() const
{
    return VD_HW_TYPE_BOARD;
}

ZorRc VdNic::EventCode2String(LONG nEventCode, const char** ppszText)
{
    // An unknown code leaves *ppszText untouched, so the caller must look at the result before it
    // uses the text.
    if (nEventCode < 0 || nEventCode >= ZOR_BRD_EVENT_COUNT)
    {
        return VD_RC_NIC_EVENT_UNKNOWN;
    }
    *ppszText = s_apszBoardEventText[nEventCode];
    return ZOR_S_OK;
}

// --- Registration and lookup -------------------------------------------------------------------

ZorRc VdNic::RegisterHwReset(LONG nHwType, LONG nInstance, LONG nBit)
{
    return m_resetTable.Register(nHwType, nInstance, nBit);
}

ZorRc VdNic::RegisterHwInterrupt(LONG nHwType, LONG nInstance, LONG nBit)
{
    return m_interruptTable.Register(nHwType, nInstance, nBit);
}

ZorRc VdNic::FindHwReset(LONG nHwType, LONG nInstance, LONG* pnBit) const
{
    return m_resetTable.Find(nHwType, nInstance, pnBit);
}

ZorRc VdNic::FindHwInterrupt(LONG nHwType, LONG nInstance, LONG* pnBit) const
{
    return m_interruptTable.Find(nHwType, nInstance, pnBit);
}

// The lookups pass whatever bit they found, -1 included: the bit operation answers for it.
ZorRc VdNic::AssertHwReset(LONG nHwType, LONG nInstance)
{
    // Find stores the bit or -1 itself, which is why its result can be dropped. A chip registered
    // on bit 5 reaches SetResetBit as 5, an unregistered one as -1.
    LONG nBit = VD_HW_BIT_NONE;
    (void)FindHwReset(nHwType, nInstance, &nBit);
    return SetResetBit(nHwType, nInstance, nBit);
}

ZorRc VdNic::ReleaseHwReset(LONG nHwType, LONG nInstance)
{
    LONG nBit = VD_HW_BIT_NONE;
    (void)FindHwReset(nHwType, nInstance, &nBit);
    return ClearResetBit(nHwType, nInstance, nBit);
}

ZorRc VdNic::WaitHwInterrupt(LONG nHwType, LONG nInstance, DWORD nTimeoutMs)
{
    // The interrupt table is separate from the reset table: the same chip may hold bit 3 in one
    // and bit 7 in the other.
    LONG nBit = VD_HW_BIT_NONE;
    (void)FindHwInterrupt(nHwType, nInstance, &nBit);
    // The bit comes last here, behind the timeout, while the other bit operations take it third.
    // Both are 32-bit integers, so swapped arguments would compile.
    return WaitInterruptBit(nHwType, nInstance, nTimeoutMs, nBit);
}

ZorRc VdNic::EnableHwInterrupt(LONG nHwType, LONG nInstance)
{
    LONG nBit = VD_HW_BIT_NONE;
    (void)FindHwInterrupt(nHwType, nInstance, &nBit);
    return EnableInterruptBit(nHwType, nInstance, nBit);
}

ZorRc VdNic::DisableHwInterrupt(LONG nHwType, LONG nInstance)
{
    LONG nBit = VD_HW_BIT_NONE;
    (void)FindHwInterrupt(nHwType, nInstance, &nBit);
    return DisableInterruptBit(nHwType, nInstance, nBit);
}

// By default an offset is already the board address, and the second argument has no effect.
DWORD VdNic::TranslateRegAddress(DWORD nOffset, LONG)
{
    return nOffset;
}

// --- Register bus ------------------------------------------------------------------------------

ZorRc VdNic::WriteReg8(DWORD nAddress, BYTE nValue)
{
    // The class prefix is needed here and in the forwards that follow: without it the method would
    // call itself without end.
    return VdPnpDevice::WriteReg8(nAddress, nValue);
}

ZorRc VdNic::ReadReg8(DWORD nAddress, BYTE* pnValue)
{
    return VdPnpDevice::ReadReg8(nAddress, pnValue);
}

void VdNic::WriteBufToOneReg8(DWORD nAddress, const BYTE* pBuffer, DWORD nCount)
{
    VdPnpDevice::WriteBufToOneReg8(nAddress, pBuffer, nCount);
}

void VdNic::ReadBufFromOneReg8(DWORD nAddress, BYTE* pBuffer, DWORD nCount)
{
    VdPnpDevice::ReadBufFromOneReg8(nAddress, pBuffer, nCount);
}

ZorRc VdNic::Read2Reg8(DWORD nAddress, DWORD nAddress2, BYTE* pnLow, BYTE* pnHigh)
{
    return VdPnpDevice::Read2Reg8(nAddress, nAddress2, pnLow, pnHigh);
}

ZorRc VdNic::WriteReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD nValue)
{
    return VdPnpDevice::WriteReg2x8(nRegHigh, nRegLow, nValue);
}

ZorRc VdNic::ReadReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD* pnValue)
{
    return VdPnpDevice::ReadReg2x8(nRegHigh, nRegLow, pnValue);
}

ZorRc VdNic::WriteReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, const WORD* pBuffer, DWORD nCount)
{
    return VdPnpDevice::WriteReg2x8Buf(nRegHigh, nRegLow, pBuffer, nCount);
}

ZorRc VdNic::ReadReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, WORD* pBuffer, DWORD nCount)
{
    return VdPnpDevice::ReadReg2x8Buf(nRegHigh, nRegLow, pBuffer, nCount);
}

ZorRc VdNic::WriteReg16(DWORD nRegister, WORD nValue)
{
    return VdPnpDevice::WriteReg16(nRegister, nValue);
}

ZorRc VdNic::ReadReg16(DWORD nRegister, WORD* pnValue)
{
    return VdPnpDevice::ReadReg16(nRegister, pnValue);
}

ZorRc VdNic::SetLineTermination(LONG nLine, LONG nMode)
{
    return VdPnpDevice::SetLineTermination(nLine, nMode);
}

LONG VdNic::GetState() const
{
    return VdPnpDevice::GetState();
}

// --- Attributes ----------------------------------------------------------------------------------

bool VdNic::GetPnpIdLength(DWORD* pnCharacters) const
{
    // The path is null-checked before it is walked. On false *pnCharacters stays as it was, and
    // the two callers react differently: the type query reports size 0, the value query fails.
    const WCHAR* pszPnpId = GetRegistryPath();
    if (pszPnpId == nullptr)
    {
        return false;
    }
    // Counts without the terminator, so callers add 1 before they convert to bytes: a path of 3
    // characters takes 4 * sizeof(WCHAR), which is 8 bytes with a 2-byte WCHAR.
    DWORD nCharacters = 0;
    while (pszPnpId[nCharacters] != 0)
    {
        ++nCharacters;
    }
    *pnCharacters = nCharacters;
    return true;
}

ZorRc VdNic::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    // Ids below ZOR_ATTR_END are the general ones of the base class; the three attribute methods
    // split the range at the same point and have to stay in step.
    if (nId < ZOR_ATTR_END)
    {
        return VdPnpDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    (void)VdAttributeAnswer::Type(ZOR_ATTR_TYPE_BINARY, 0, true, pnType, pnSize, pbReadOnly);
    // The outputs already hold a read-only binary type of size 0 at this point, so an unknown id
    // leaves them defined although the call fails.
    switch (nId)
    {
    case ZOR_ATTR_BRD_SERIAL_NUMBER:
        // The size follows the present text, not the capacity of the field, and includes the NUL:
        // a serial number of 10 characters gives 11. GetAttributeValue needs and returns the same
        // count, so a caller can size its buffer from this answer.
        return VdAttributeAnswer::Type(ZOR_ATTR_TYPE_STRING, m_serialNumber.Length() + 1, true, pnType,
                                       pnSize, pbReadOnly);
    case ZOR_ATTR_BRD_FIRMWARE_BUILD:
        return VdAttributeAnswer::Type(ZOR_ATTR_TYPE_STRING, m_firmwareBuild.Length() + 1, true, pnType,
                                       pnSize, pbReadOnly);
    case ZOR_ATTR_BRD_USER_STRING:
        return VdAttributeAnswer::Type(ZOR_ATTR_TYPE_STRING, m_userString.Length() + 1, true, pnType, pnSize,
                                       pbReadOnly);
    case ZOR_ATTR_BRD_BUS_NUMBER:
    case ZOR_ATTR_BRD_DEVICE_ID:
    case ZOR_ATTR_BRD_SUBSYSTEM_ID:
        return VdAttributeAnswer::Type(ZOR_ATTR_TYPE_UINT32, sizeof(DWORD), true, pnType, pnSize, pbReadOnly);
    // The one board attribute reported as writable, matching the single id that SetAttributeValue
    // accepts. A further writable attribute needs a change in both places.
    case ZOR_ATTR_BRD_MAX_DPC_TIMESLICE:
        return VdAttributeAnswer::Type(ZOR_ATTR_TYPE_UINT32, sizeof(DWORD), false, pnType, pnSize,
                                       pbReadOnly);
    case ZOR_ATTR_BRD_PNP_ID:
    {
        DWORD nCharacters = 0;
        // A board without a path still answers with success and size 0 here, whereas reading the
        // value gives VD_RC_NIC_ATTR_PNP_ID_NONE.
        DWORD nSize = GetPnpIdLength(&nCharacters) ? (nCharacters + 1) * sizeof(WCHAR) : 0;
        return VdAttributeAnswer::Type(ZOR_ATTR_TYPE_BINARY, nSize, true, pnType, pnSize, pbReadOnly);
    }
    default:
        return VD_RC_NIC_ATTR_TYPE_UNKNOWN;
    }
}

ZorRc VdNic::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdPnpDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    *pcbReturned = 0;
    const OsaDevice* pRecord = GetExternalDeviceRep();
    switch (nId)
    {
    case ZOR_ATTR_BRD_SERIAL_NUMBER:
        return VdAttributeAnswer::Text(m_serialNumber, pBuffer, cbBuffer, pcbReturned,
                                       VD_RC_NIC_ATTR_TEXT_SMALL);
    case ZOR_ATTR_BRD_FIRMWARE_BUILD:
        return VdAttributeAnswer::Text(m_firmwareBuild, pBuffer, cbBuffer, pcbReturned,
                                       VD_RC_NIC_ATTR_TEXT_SMALL);
    case ZOR_ATTR_BRD_USER_STRING:
        return VdAttributeAnswer::Text(m_userString, pBuffer, cbBuffer, pcbReturned,
                                       VD_RC_NIC_ATTR_TEXT_SMALL);
    case ZOR_ATTR_BRD_BUS_NUMBER:
    {
        // Without a record the board is on no bus: the platform's "no bus number".
        DWORD nBusNumber = static_cast<DWORD>(pRecord != nullptr ? pRecord->m_nBusNumber : -1);
        // The answer is an unsigned word, so a bus number of -1 arrives as 0xFFFFFFFF.
        return VdAttributeAnswer::Word(nBusNumber, pBuffer, cbBuffer, pcbReturned, VD_RC_NIC_ATTR_WORD_SMALL);
    }
    case ZOR_ATTR_BRD_MAX_DPC_TIMESLICE:
        return VdAttributeAnswer::Word(m_nMaxDpcTimeSliceMs, pBuffer, cbBuffer, pcbReturned,
                                       VD_RC_NIC_ATTR_WORD_SMALL);
    case ZOR_ATTR_BRD_DEVICE_ID:
        return VdAttributeAnswer::Word(GetDeviceId(), pBuffer, cbBuffer, pcbReturned,
                                       VD_RC_NIC_ATTR_WORD_SMALL);
    case ZOR_ATTR_BRD_SUBSYSTEM_ID:
        return VdAttributeAnswer::Word(GetRevision(), pBuffer, cbBuffer, pcbReturned,
                                       VD_RC_NIC_ATTR_WORD_SMALL);
    case ZOR_ATTR_BRD_PNP_ID:
    {
        DWORD nCharacters = 0;
        if (!GetPnpIdLength(&nCharacters))
        {
            return VD_RC_NIC_ATTR_PNP_ID_NONE;
        }
        DWORD cbPnpId = (nCharacters + 1) * sizeof(WCHAR);
        // A buffer that is too small gets nothing, not a shortened path, and *pcbReturned stays 0;
        // the size needed comes from GetAttributeType.
        if (cbBuffer < cbPnpId)
        {
            return VD_RC_NIC_ATTR_PNP_ID_SMALL;
        }
        // The path is fetched a second time, while cbPnpId was counted on the first fetch. The
        // copy relies on the path staying the same between the two; the terminator is part of the
        // count.
        memcpy(pBuffer, GetRegistryPath(), cbPnpId);
        *pcbReturned = cbPnpId;
        return ZOR_S_OK;
    }
    default:
        return VD_RC_NIC_ATTR_GET_UNKNOWN;
    }
}

ZorRc VdNic::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdPnpDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    // Size is tested before the id, so a value of 2 bytes for a read-only attribute gives the
    // too-small code and not the unknown one.
    if (cbValue < sizeof(DWORD))
    {
        return VD_RC_NIC_ATTR_SET_SMALL;
    }
    if (nId != ZOR_ATTR_BRD_MAX_DPC_TIMESLICE)
    {
        // Read-only, or answered by no board.
        return VD_RC_NIC_ATTR_SET_UNKNOWN;
    }
    // Takes the first 4 bytes of the value, whatever its alignment, and ignores the rest. The
    // number is stored as it comes, 0 included.
    memcpy(&m_nMaxDpcTimeSliceMs, pValue, sizeof(m_nMaxDpcTimeSliceMs));
    return ZOR_S_OK;
}

// --- Operations that only a bus board provides ------------------------------------------------------

ZorRc VdNic::SetResetBit(LONG, LONG, LONG)
{
    // The bit is not looked at, so an unregistered chip (-1) and a registered one get the same
    // code. An override receives the -1 as well and has to deal with it before using the bit as an
    // index or shift.
    return NotImplemented(VD_RC_NIC_SET_RESET_BIT_NOT_IMPLEMENTED);
}

ZorRc VdNic::ClearResetBit(LONG, LONG, LONG)
{
    return NotImplemented(VD_RC_NIC_CLEAR_RESET_BIT_NOT_IMPLEMENTED);
}

ZorRc VdNic::WaitInterruptBit(LONG, LONG, DWORD, LONG)
{
    // Returns at once; the timeout is not waited out.
    return NotImplemented(VD_RC_NIC_WAIT_IRQ_BIT_NOT_IMPLEMENTED);
}

ZorRc VdNic::EnableInterruptBit(LONG, LONG, LONG)
{
    return NotImplemented(VD_RC_NIC_ENABLE_IRQ_BIT_NOT_IMPLEMENTED);
}

ZorRc VdNic::DisableInterruptBit(LONG, LONG, LONG)
{
    return NotImplemented(VD_RC_NIC_DISABLE_IRQ_BIT_NOT_IMPLEMENTED);
}

ZorRc VdNic::ModifyReg8(DWORD, BYTE, BYTE, DWORD*)
{
    // Fails without the trace line that most of its neighbours write, so the code is the only
    // sign.
    return VD_RC_NIC_MODIFY_REG_NOT_IMPLEMENTED;
}

ZorRc VdNic::ReadSerialNumber(BYTE*)
{
    // The buffer is not filled, so its contents mean nothing to the caller after this code. The
    // same holds for the user string below.
    return NotImplemented(VD_RC_NIC_READ_SERIAL_NOT_IMPLEMENTED);
}

ZorRc VdNic::ReadUserString(BYTE*)
{
    return NotImplemented(VD_RC_NIC_READ_USER_STRING_NOT_IMPLEMENTED);
}

ZorRc VdNic::SetCodecLaw(LONG)
{
    return NotImplemented(VD_RC_NIC_SET_CODEC_LAW_NOT_IMPLEMENTED);
}

// Ignores both records and answers with this board. OnFramerStatus passes its records through here
// and drops the returned pointer, so a framer report has no effect by default.
VdNic* VdNic::FramerStatusHook(const void*, const void*)
{
    return this;
}

void VdNic::OnFramerStatus(const FalcAlarmStatus* pAlarmStatus, const FalcErrorCounters* pErrorCounters)
{
    (void)FramerStatusHook(pAlarmStatus, pErrorCounters);
}

ZorRc VdNic::ChildWriteRegBuf16(LONG, DWORD, DWORD, const WORD*, DWORD)
{
    return NotImplemented(VD_RC_NIC_CHILD_WRITE_BUF16_NOT_IMPLEMENTED);
}

ZorRc VdNic::ChildReadRegBuf16(LONG, DWORD, DWORD, WORD*, DWORD)
{
    // A failed read leaves the word buffer as it was; the caller has to test the result before
    // using the data.
    return NotImplemented(VD_RC_NIC_CHILD_READ_BUF16_NOT_IMPLEMENTED);
}

ZorRc VdNic::ChildWriteReg16(LONG, DWORD, DWORD, WORD)
{
    return NotImplemented(VD_RC_NIC_CHILD_WRITE_REG16_NOT_IMPLEMENTED);
}

ZorRc VdNic::ChildReadReg16(LONG, DWORD, DWORD, WORD*)
{
    return NotImplemented(VD_RC_NIC_CHILD_READ_REG16_NOT_IMPLEMENTED);
}

ZorRc VdNic::ReservedNicOperation1(DWORD)
{
    return NotImplemented(VD_RC_NIC_RESERVED1_NOT_IMPLEMENTED);
}

ZorRc VdNic::ReservedNicOperation2(DWORD)
{
    return NotImplemented(VD_RC_NIC_RESERVED2_NOT_IMPLEMENTED);
}

ZorRc VdNic::SetAsmProgramLine(LONG)
{
    return NotImplemented(VD_RC_NIC_ASM_PROGRAM_LINE_NOT_IMPLEMENTED);
}

ZorRc VdNic::ChildIssueDspInt(LONG)
{
    return NotImplemented(VD_RC_NIC_CHILD_DSP_INT_NOT_IMPLEMENTED);
}

ZorRc VdNic::ChildSetHpicResetBit(LONG)
{
    return NotImplemented(VD_RC_NIC_CHILD_HPIC_RESET_NOT_IMPLEMENTED);
}

DWORD VdNic::AsmIsConfigured()
{
    // The method returns a plain DWORD and no result code, so it cannot report that it is missing:
    // the trace is the only hint, and the caller just sees 0.
    OSA_TRACE("Internal Error! VdNic::AsmIsConfigured()\n");
    return 0;
}

ZorRc VdNic::SetAsmDspFamily(DWORD)
{
    return NotImplemented(VD_RC_NIC_ASM_DSP_FAMILY_NOT_IMPLEMENTED);
}

ZorRc VdNic::SetAsmControlFlag(DWORD)
{
    return NotImplemented(VD_RC_NIC_ASM_CONTROL_FLAG_NOT_IMPLEMENTED);
}

ZorRc VdNic::ReservedNicOperation3(DWORD)
{
    return NotImplemented(VD_RC_NIC_RESERVED3_NOT_IMPLEMENTED);
}

ZorRc VdNic::GetTbcPinMap(const void**)
{
    // The map pointer is not written, so a caller must not follow it after this failure.
    return NotImplemented(VD_RC_NIC_TBC_PIN_MAP_NOT_IMPLEMENTED);
}

ZorRc VdNic::SetDspBootMode(LONG)
{
    // Unlike the operations above, this one succeeds without doing anything, so a caller can set a
    // boot mode on a board that has no use for it. The result does not show that the mode was
    // ignored.
    return ZOR_S_OK;
}

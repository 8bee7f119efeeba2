/*
 * Operates one analog telephone line by handing the work to the parent controller, through which
 * the chip's registers are reached. The line operations look the controller up afresh, fail with a
 * code of their own when there is none, and then address the chip by this device's instance number
 * or by the one-bit mask that OnInit derives from it. OnServeIrqs turns the bits of one status
 * read into posted events and remembers the VDD level in m_nFlags. OnInit has to run before the
 * hook operations, because the mask is 0 until then.
 */
#include "Sys/DeviceCore/VdAlis.h"

#include <string.h>

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorPotsIoctl.h>
#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdAic.h"
#include "Sys/DeviceCore/VdAlisRc.h"
#include "Sys/DeviceCore/VdFirstHighwayPipe.h"
#include "Sys/DeviceCore/VdOwnAttribute.h"

namespace
{
constexpr LONG PIPE_KBPS = 128; // the line's two time slots
constexpr DWORD CR_ENABLE = 4;
constexpr BYTE CR4_CHIP_ENABLED = 0x02;
constexpr DWORD CR_DIALING = 1;
constexpr DWORD XR_STATUS = 0;
constexpr DWORD XR_POWER_STATE = 6;
constexpr LONG DUMP_POWER_AND_DIALING = -1;

// XR0 read: the chip's line events and its VDD level.
constexpr BYTE XR0_WAKE_UP = 0x40;
constexpr BYTE XR0_CADENCE = 0x20;
constexpr BYTE XR0_RING = 0x10;
constexpr BYTE XR0_CALLER_ID = 0x08;
constexpr BYTE XR0_VDD = 0x04;
} // namespace

const VdClassInfo VdAlis::s_ClassInfo = {"VdAlis", &VdAlis::Create, &VdHwDevice::s_ClassInfo, 0};

VdDevice* VdAlis::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdAlis>(pParent);
}

// FLAG_VDD starts clear, so a first status read that shows VDD high counts as a change to "VDD
// OK".
VdAlis::VdAlis()
    : m_nPowerState(VdAic::POWER_STATE_0), m_nChipMask(0), m_nFlags(0), m_bFlagAttribute(0), m_bOffHook(0)
{
}

VdAlis::~VdAlis() = default;

const VdClassInfo* VdAlis::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdAlis::GetApiDeviceType() const
{
    return ZOR_DEVICE_LI_POTS;
}

LONG VdAlis::GetHwDeviceType() const
{
    return VD_HW_TYPE_ALIS;
}

// Checks the parent against the class record of VdAic, so a line under another kind of device gets
// null and not a wrongly typed pointer. Nothing is cached; callers test the result each time.
VdAic* VdAlis::Controller() const
{
    return static_cast<VdAic*>(DynamicCast(&VdAic::s_ClassInfo, GetParent()));
}

ZorRc VdAlis::OnInit()
{
    // These are reset ahead of the base class start, so a start that fails leaves the line with
    // mask 0. The off-hook flag and the stored power state are not touched here.
    m_nFlags &= ~FLAGS_CLEARED;
    m_nChipMask = 0;
    m_bFlagAttribute = 0;
    const ZorRc rc = VdHwDevice::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    const LONG nChip = GetInstance();
    // One bit per chip: instance 3 gives 1 << 3 = 0x08. The range test keeps the shift and the
    // BYTE cast in bounds; an instance outside it gets mask 0.
    m_nChipMask = nChip >= 0 && nChip < VdAic::CHIPS ? static_cast<BYTE>(1u << nChip) : 0;
    return ZOR_S_OK;
}

// --- Line operations ------------------------------------------------------------------------------

ZorRc VdAlis::OffHook()
{
    VdAic* pAic = Controller();
    if (pAic == nullptr)
    {
        return VD_RC_ALIS_OFF_HOOK_NO_CONTROLLER;
    }
    // The flag records the request and not its outcome: it is set ahead of GoOffHook, whose result
    // goes to the caller.
    m_bOffHook = 1;
    return pAic->GoOffHook(m_nChipMask);
}

ZorRc VdAlis::OnHook()
{
    VdAic* pAic = Controller();
    if (pAic == nullptr)
    {
        return VD_RC_ALIS_ON_HOOK_NO_CONTROLLER;
    }
    // A failing GoOnHook is noticed by the assertion alone. The flag is still cleared and power
    // state 0 still requested, and the caller gets the result of that last step.
    const ZorRc result = pAic->GoOnHook(m_nChipMask);
    OSA_ASSERT_TEXT(ZOR_SUCCESS(result), "ZOR_SUCCESS(result)");
    (void)result;
    m_bOffHook = 0;
    return pAic->SetPowerState(GetInstance(), VdAic::POWER_STATE_0);
}

// The line goes on hook for the flash time and off hook again; the thread waits the whole flash.
ZorRc VdAlis::HookFlash(DWORD nMs)
{
    VdAic* pAic = Controller();
    if (pAic == nullptr)
    {
        return VD_RC_ALIS_HOOK_FLASH_NO_CONTROLLER;
    }
    if (m_bOffHook == 0)
    {
        return VD_RC_ALIS_HOOK_FLASH_ON_HOOK;
    }
    (void)pAic->GoOnHook(m_nChipMask);
    // Widening before the multiplication keeps the microseconds from wrapping: in 32 bits a time
    // above 4,294,967 ms would overflow. m_bOffHook keeps its 1 during the flash, since the line
    // ends off hook again.
    OsaStallExecution(static_cast<unsigned long long>(nMs) * 1000);
    (void)pAic->GoOffHook(m_nChipMask);
    return ZOR_S_OK;
}

// A dial ends off hook, so the flag follows a dial that ran.
ZorRc VdAlis::PulseDial(DWORD nMakeMs, DWORD nBreakMs, DWORD nPauseMs, const BYTE* pDigits, DWORD nCount)
{
    // The digits lie in a 128-byte area of the request, so a count of 129 would make the
    // controller read past it. The test therefore comes before the pointer is passed on.
    if (nCount > ZOR_POTS_DIGIT_AREA_CB)
    {
        return VD_RC_ALIS_PULSE_DIAL_TOO_MANY_DIGITS;
    }
    VdAic* pAic = Controller();
    if (pAic == nullptr)
    {
        return VD_RC_ALIS_PULSE_DIAL_NO_CONTROLLER;
    }
    const ZorRc rc = pAic->PulseDial(GetInstance(), pDigits, nCount, nMakeMs, nBreakMs, nPauseMs);
    if (ZOR_SUCCESS(rc))
    {
        m_bOffHook = 1;
    }
    return rc;
}

ZorRc VdAlis::SetLineMode(DWORD nState)
{
    // The comparison is exact: 0x4000 is accepted and 0x4001 refused. It comes before the
    // controller lookup, so a bad state gets this code even on a line without a controller.
    if (nState != VdAic::POWER_STATE_0 && nState != VdAic::POWER_STATE_1 && nState != VdAic::POWER_STATE_2 &&
        nState != VdAic::POWER_STATE_3)
    {
        return VD_RC_ALIS_LINE_MODE_INVALID;
    }
    VdAic* pAic = Controller();
    if (pAic == nullptr)
    {
        return VD_RC_ALIS_SET_MODE_NO_CONTROLLER;
    }
    return pAic->SetPowerState(GetInstance(), nState);
}

ZorRc VdAlis::GetLineMode(DWORD* pnState)
{
    VdAic* pAic = Controller();
    if (pAic == nullptr)
    {
        return VD_RC_ALIS_GET_MODE_NO_CONTROLLER;
    }
    return pAic->GetPowerState(GetInstance(), pnState);
}

// --- Interrupt service ----------------------------------------------------------------------------

// Called by the controller when its status bit of this chip is set. Reading XR0 clears the chip's
// event bits; VDD is a level, reported on its changes while the line is in power state 1.
ZorRc VdAlis::OnServeIrqs()
{
    VdAic* pAic = Controller();
    if (pAic == nullptr)
    {
        return VD_RC_ALIS_SERVE_NO_CONTROLLER;
    }
    const int nAic = (int)pAic->GetInstance();
    const LONG nChip = GetInstance();
    DWORD nMode = 0;
    (void)pAic->GetPowerState(nChip, &nMode);
    OSA_TRACE("Alis mode = %#X\n", (unsigned)m_nPowerState);
    BYTE nStatus = 0;
    (void)pAic->ReadXr(nChip, XR_STATUS, &nStatus);
    // The event bits are tested independently, so one status read can post several events: 0x50
    // posts wake-up and then ring.
    if ((nStatus & XR0_WAKE_UP) != 0)
    {
        OSA_TRACE("*** AIC#%d, ALIS#%d: Wake Up Interrupt ...\n", nAic, (int)nChip);
        (void)PostEvent(0, EVENT_WAKE_UP, 0);
    }
    if ((nStatus & XR0_CADENCE) != 0)
    {
        OSA_TRACE("*** AIC#%d, ALIS#%d: Cadence Interrupt ...\n", nAic, (int)nChip);
        (void)PostEvent(0, EVENT_CADENCE, 0);
    }
    if ((nStatus & XR0_RING) != 0)
    {
        // Power state 1 is requested before the event is posted, so whoever reacts to the ring
        // finds that request already made.
        OSA_TRACE("*** AIC#%d, ALIS#%d: Ring Interrupt ...\n", nAic, (int)nChip);
        (void)pAic->SetPowerState(nChip, VdAic::POWER_STATE_1);
        (void)PostEvent(0, EVENT_RING, 0);
    }
    if ((nStatus & XR0_CALLER_ID) != 0)
    {
        OSA_TRACE("*** AIC#%d, ALIS#%d: Caller ID Interrupt ...\n", nAic, (int)nChip);
        (void)PostEvent(0, EVENT_CALLER_ID, 0);
    }
    const bool bVdd = (nStatus & XR0_VDD) != 0;
    // FLAG_VDD holds the level of the previous read, and a difference is the change. The flag
    // follows the level in every power state, while the event is posted in state 1 only; a drop
    // seen in state 0 is therefore remembered and not reported later.
    const bool bWasVdd = (m_nFlags & FLAG_VDD) != 0;
    if (bWasVdd && !bVdd)
    {
        m_nFlags &= ~FLAG_VDD;
        OSA_TRACE("*** AIC#%d, ALIS#%d: VDD not OK Interrupt, VDD = 0 ...\n", nAic, (int)nChip);
        if (m_nPowerState == VdAic::POWER_STATE_1)
        {
            (void)PostEvent(0, EVENT_VDD_NOT_OK, 0);
        }
    }
    else if (!bWasVdd && bVdd)
    {
        m_nFlags |= FLAG_VDD;
        OSA_TRACE("*** AIC#%d, ALIS#%d: VDD OK Interrupt, VDD = 1 ...\n", nAic, (int)nChip);
        if (m_nPowerState == VdAic::POWER_STATE_1)
        {
            (void)PostEvent(0, EVENT_VDD_OK, 0);
        }
    }
    return ZOR_S_OK;
}

// --- Enable and disable: the chip's enable bit in CR4 -----------------------------------------------

void VdAlis::SwitchChipEnable(VdAic* pAic, bool bEnable)
{
    const LONG nChip = GetInstance();
    BYTE nCr4 = 0;
    (void)pAic->ReadCr(nChip, CR_ENABLE, &nCr4);
    OSA_TRACE(bEnable ? "CR4 = %#X (before enabling)\n" : "CR4 = %#X (before disabling)\n", (unsigned)nCr4);
    // Only bit 0x02 changes and the rest is written back as read: 0x81 becomes 0x83 on enabling
    // and 0x81 again on disabling. The second read of CR4 serves the trace.
    const BYTE nNew =
        bEnable ? static_cast<BYTE>(nCr4 | CR4_CHIP_ENABLED) : static_cast<BYTE>(nCr4 & ~CR4_CHIP_ENABLED);
    (void)pAic->WriteCr(nChip, CR_ENABLE, nNew);
    (void)pAic->ReadCr(nChip, CR_ENABLE, &nCr4);
    OSA_TRACE(bEnable ? "CR4 = %#X (after enabling)\n" : "CR4 = %#X (after disabling)\n", (unsigned)nCr4);
}

ZorRc VdAlis::OnEnable()
{
    VdAic* pAic = Controller();
    if (pAic == nullptr)
    {
        return VD_RC_ALIS_ENABLE_NO_CONTROLLER;
    }
    // The chip's bit is switched before the base class does its part, here and in OnDisable, and
    // the result returned is that of the base class.
    SwitchChipEnable(pAic, true);
    return VdHwDevice::OnEnable();
}

ZorRc VdAlis::OnDisable()
{
    VdAic* pAic = Controller();
    if (pAic == nullptr)
    {
        return VD_RC_ALIS_DISABLE_NO_CONTROLLER;
    }
    SwitchChipEnable(pAic, false);
    return VdHwDevice::OnDisable();
}

// --- Byte registers: CR0-CR5, then XR0-XR7 ------------------------------------------------------------

ZorRc VdAlis::WriteReg8(DWORD nRegister, BYTE nValue)
{
    if (nRegister >= REG8_COUNT)
    {
        OSA_TRACE("Invalid Alis register address\n");
        return VD_RC_ALIS_WRITE_REG8_INVALID;
    }
    VdAic* pAic = Controller();
    if (pAic == nullptr)
    {
        return VD_RC_ALIS_WRITE_REG8_NO_CONTROLLER;
    }
    // Numbers 0-5 are CR numbers as they stand; from 6 on the offset is taken off, so 8 means XR2
    // and 13 means XR7. ReadReg8 must keep the same split.
    return nRegister < REG8_FIRST_XR ? pAic->WriteCr(GetInstance(), nRegister, nValue)
                                     : pAic->WriteXr(GetInstance(), nRegister - REG8_FIRST_XR, nValue);
}

ZorRc VdAlis::ReadReg8(DWORD nRegister, BYTE* pnValue)
{
    if (nRegister >= REG8_COUNT)
    {
        OSA_TRACE("Invalid Alis register address\n");
        return VD_RC_ALIS_READ_REG8_INVALID;
    }
    VdAic* pAic = Controller();
    if (pAic == nullptr)
    {
        return VD_RC_ALIS_READ_REG8_NO_CONTROLLER;
    }
    return nRegister < REG8_FIRST_XR ? pAic->ReadCr(GetInstance(), nRegister, pnValue)
                                     : pAic->ReadXr(GetInstance(), nRegister - REG8_FIRST_XR, pnValue);
}

// --- Pipes: both time slots of the line, whatever the request asked for --------------------------------

ZorRc VdAlis::ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG /*nHighway*/, const BYTE* /*pMask*/, DWORD cbMask)
{
    // The helper checks capacity and mask length against this line's 128 kbit/s and gets the two
    // failure codes to answer with, so they stay distinguishable from those of other devices.
    return VdConnectPipeOnFirstHighway(this, pPipe, nEnd, cbMask, PIPE_KBPS,
                                       VD_RC_ALIS_PIPE_CAPACITY_NOT_SUPPORTED,
                                       VD_RC_ALIS_PIPE_MASK_LENGTH_INVALID);
}

ZorRc VdAlis::DisconnectPipe(VdPipe* pPipe, DWORD nEnd)
{
    return UnregisterPipeConnection(pPipe, nEnd);
}

// --- Attribute 8 --------------------------------------------------------------------------------------

ZorRc VdAlis::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    // Identifiers below ZOR_ATTR_END belong to the base classes. Above that this class knows
    // ATTR_FLAG alone, and the helper answers other numbers with the failure code passed to it.
    if (nId < ZOR_ATTR_END)
    {
        return VdHwDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    return VdOwnAttributeType(nId, ATTR_FLAG, ZOR_ATTR_TYPE_BOOL, VD_RC_ALIS_ATTR_TYPE_UNKNOWN_ID, pnType,
                              pnSize, pbReadOnly);
}

ZorRc VdAlis::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHwDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    return VdOwnAttributeValue(nId, ATTR_FLAG, m_bFlagAttribute, VD_RC_ALIS_ATTR_GET_UNKNOWN_ID,
                               VD_RC_ALIS_ATTR_GET_SMALL, pBuffer, cbBuffer, pcbReturned);
}

ZorRc VdAlis::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHwDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    if (nId != ATTR_FLAG)
    {
        return VD_RC_ALIS_ATTR_SET_UNKNOWN_ID;
    }
    // The size must be exactly that of a DWORD; a longer buffer is refused as well. A refused call
    // leaves the stored flag as it was.
    if (pValue == nullptr || cbValue != sizeof(DWORD))
    {
        return VD_RC_ALIS_ATTR_SET_SIZE;
    }
    m_bFlagAttribute = *static_cast<const BYTE*>(pValue);
    return ZOR_S_OK;
}

// -1: power state and dialing register traced; 0-13: that byte register read.
ZorRc VdAlis::DbgDump(LONG nCmd)
{
    VdAic* pAic = Controller();
    if (pAic == nullptr)
    {
        return ZOR_S_OK;
    }
    const LONG nChip = GetInstance();
    BYTE nValue = 0;
    // For commands 0-13 the value is dropped, so the read itself is the effect: command 6 reads
    // XR0 and thereby clears the event bits pending there. Other numbers do nothing and still
    // succeed.
    if (nCmd == DUMP_POWER_AND_DIALING)
    {
        (void)pAic->ReadXr(nChip, XR_POWER_STATE, &nValue);
        OSA_TRACE("XR6 Power state = %#X\n", (unsigned)nValue);
        (void)pAic->ReadCr(nChip, CR_DIALING, &nValue);
        OSA_TRACE("CR1 Dialing     = %#X\n", (unsigned)nValue);
    }
    else if (nCmd >= 0 && static_cast<DWORD>(nCmd) < REG8_COUNT)
    {
        (void)ReadReg8(static_cast<DWORD>(nCmd), &nValue);
    }
    return ZOR_S_OK;
}

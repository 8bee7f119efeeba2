/*
 * Runs the life cycle of a controller with eight line chips: start-up makes a VdAlis child for
 * each chip, opening resets the chips and loads the chosen configuration set, and an interrupt
 * goes to the lines whose status bits are set. Register traffic passes through WriteReg16 and
 * ReadReg16, which check the offset before they use the bus. m_nSetId ties the attributes to
 * opening, because changing it runs OnOpen again. The interrupt registers are accessed under the
 * driver lock.
 */
#include "Sys/DeviceCore/VdAic.h"

#include <string.h>

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdAicRc.h"
#include "Sys/DeviceCore/VdAlis.h"
#include "Sys/DeviceCore/VdOwnAttribute.h"

namespace
{
constexpr DWORD LAST_REGISTER = VdAic::REG_IRQ_STATUS;
constexpr WORD IRQ_ALL_ENABLED = 0x01FF;
constexpr WORD IRQ_ALL_DISABLED = 0;
// The first time slot of chip 0 on the controller's highway; each chip has two.
constexpr DWORD FIRST_LINE_TIMESLOT = 2;
// Two adjacent mask bits, one per time slot; CreateLines shifts them to the chip's place.
constexpr DWORD LINE_TIMESLOTS = 0x3;
// Index into the register image. The image starts with CR0, so the same 3 also serves as the
// register number for WriteCrMask and ReadCr.
constexpr DWORD REG_IMAGE_CR3 = 3;
// Written as the whole byte, so the low four bits of CR3 are cleared while the loops are on.
constexpr BYTE PCM_TEST_LOOPS = 0xF0;
} // namespace

const VdClassInfo VdAic::s_ClassInfo = {"VdAic", &VdAic::Create, &VdHwDevice::s_ClassInfo, 0};

VdDevice* VdAic::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdAic>(pParent);
}

VdAic::VdAic() : m_nSetId(0)
{
    memset(m_abRegisters, 0, sizeof(m_abRegisters));
    memset(m_abCoefficients, 0, sizeof(m_abCoefficients));
    memset(m_abDtmfRow, 0, sizeof(m_abDtmfRow));
    memset(m_abDtmfColumn, 0, sizeof(m_abDtmfColumn));
    // Null marks a chip without a line device; GetLine, OnServeIrqs and the power-state code
    // depend on it until CreateLines has filled the array.
    for (VdAlis*& pLine : m_apLines)
    {
        pLine = nullptr;
    }
}

// The lines are children: the device base deletes them.
VdAic::~VdAic()
{
    // This body runs before the base destructor, so the pointers are gone before the children they
    // point to are deleted.
    for (VdAlis*& pLine : m_apLines)
    {
        pLine = nullptr;
    }
}

const VdClassInfo* VdAic::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdAic::GetApiDeviceType() const
{
    return ZOR_DEVICE_LI_CONTROLLER;
}

LONG VdAic::GetHwDeviceType() const
{
    return VD_HW_TYPE_AIC;
}

// Null for a number outside 0-7 and also for a chip whose line has not been created yet.
VdAlis* VdAic::GetLine(LONG nChip) const
{
    return IsChip(nChip) ? m_apLines[nChip] : nullptr;
}

DWORD VdAic::LinePowerState(LONG nChip) const
{
    const VdAlis* pLine = GetLine(nChip);
    // WriteCr adds this value to its command word, so without a line the word carries power state
    // 0.
    return pLine != nullptr ? pLine->GetPowerState() : POWER_STATE_0;
}

// --- Registers ------------------------------------------------------------------------------------

ZorRc VdAic::WriteReg16(DWORD nRegister, WORD nValue)
{
    // Offsets 0-14 pass. The bus result is dropped below, so ZOR_S_OK means that the offset was
    // valid and a bus was present, not that the chip answered.
    if (nRegister > LAST_REGISTER)
    {
        return VD_RC_AIC_WRITE_REG16_RANGE;
    }
    // The registers are 16 bits wide and lie at even offsets; an odd one would straddle two of
    // them.
    if ((nRegister & 1u) != 0)
    {
        return VD_RC_AIC_WRITE_REG16_ODD;
    }
    if (GetRegisterBus() == nullptr)
    {
        return VD_RC_AIC_WRITE_REG16_NO_BUS;
    }
    (void)GetRegisterBus()->WriteReg16(GetStartAddr() + nRegister, nValue);
    return ZOR_S_OK;
}

ZorRc VdAic::ReadReg16(DWORD nRegister, WORD* pnValue)
{
    if (nRegister > LAST_REGISTER)
    {
        return VD_RC_AIC_READ_REG16_RANGE;
    }
    // On this failure *pnValue stays untouched, so callers that drop the result set their variable
    // to 0 first.
    if (GetRegisterBus() == nullptr)
    {
        return VD_RC_AIC_READ_REG16_NO_BUS;
    }
    (void)GetRegisterBus()->ReadReg16(GetStartAddr() + nRegister, pnValue);
    return ZOR_S_OK;
}

// --- Life cycle -----------------------------------------------------------------------------------

ZorRc VdAic::OnInit()
{
    const ZorRc rc = VdHwDevice::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    const ZorRc rcLines = CreateLines();
    if (ZOR_FAILED(rcLines))
    {
        return rcLines;
    }
    (void)ResetAlis(ALL_CHIPS);
    // Initialising goes back to set 0, whatever was chosen before; the set reaches the chips only
    // at OnOpen.
    m_nSetId = 0;
    return ZOR_S_OK;
}

// Chip p gets the time slots 2p+2 and 2p+3 of the highway that bears the controller's instance
// number; the lines reach the board's interrupt switch through the controller's bus.
ZorRc VdAic::CreateLines()
{
    for (LONG nChip = 0; nChip < CHIPS; ++nChip)
    {
        VdAlis* pLine = static_cast<VdAlis*>(VdAlis::Create(this, 0));
        if (pLine == nullptr)
        {
            OSA_TRACE("AIC: Alis #%d Instantiation failed ..\n", (int)nChip);
            return VD_RC_AIC_LINE_CREATE_FAILED;
        }
        // Instance and bus are set before the line is registered and started.
        pLine->SetInstance(nChip);
        pLine->SetRegisterBus(GetRegisterBus());
        if (!RegisterChild(pLine))
        {
            OSA_TRACE("AIC: Alis #%d Instantiation failed ..\n", (int)nChip);
            // A line that was not registered has no parent to delete it, so it is deleted here.
            delete pLine;
            return VD_RC_AIC_LINE_REGISTER_FAILED;
        }
        // Stored only after registration, so the array never keeps a pointer to a line deleted
        // above. On the later failures the line stays a registered child and is left to the base.
        m_apLines[nChip] = pLine;
        const LONG nHighway = GetInstance();
        // Chip 0 gets 0x3 << 2 = 0xC, slots 2 and 3; chip 3 gets 0x3 << 8 = 0x300, slots 8 and 9;
        // chip 7 gets 0x30000, slots 16 and 17.
        const DWORD nMask = LINE_TIMESLOTS << (2 * nChip + FIRST_LINE_TIMESLOT);
        ZorRc rc = pLine->SetupHighwaysFromBitMasks(1, &nHighway, &nMask);
        if (ZOR_FAILED(rc))
        {
            OSA_TRACE("AIC: Alis #%d Highway setting failed ...\n", (int)nChip);
            return rc;
        }
        rc = pLine->StartUp(0, 0);
        if (ZOR_FAILED(rc))
        {
            OSA_TRACE("AIC: Alis #%d Init failed ..\n", (int)nChip);
            return rc;
        }
    }
    return ZOR_S_OK;
}

// Loads the configuration set into all chips; also run whenever the set is changed.
ZorRc VdAic::OnOpen()
{
    const int nInstance = (int)GetInstance();
    ZorRc rc = VdHwDevice::OnOpen();
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("VdAic[%d]::OnOpen() failed (VdHwDevice::OnOpen())\n", nInstance);
        return rc;
    }
    rc = ResetAlis(ALL_CHIPS);
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("VdAic[%d]::OnOpen() failed (ResetAlis(0xFF))\n", nInstance);
        return rc;
    }
    // The set number goes only to the two InitDefault calls and the chip mask only to the two
    // Write calls, so the defaults must be prepared before anything is written.
    rc = InitDefaultCoefValues(m_nSetId);
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("VdAic[%d]::OnOpen() failed (InitDefaultCoefValues())\n", nInstance);
        return rc;
    }
    rc = InitDefaultRegValues(m_nSetId);
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("VdAic[%d]::OnOpen() failed (InitDefaultRegValues())\n", nInstance);
        return rc;
    }
    rc = WriteCoefValues(ALL_CHIPS);
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("VdAic[%d]::OnOpen() failed (WriteCoefValues())\n", nInstance);
        return rc;
    }
    rc = WriteRegValues(ALL_CHIPS);
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("VdAic[%d]::OnOpen() failed (WriteRegValues())\n", nInstance);
        return rc;
    }
    return ZOR_S_OK;
}

ZorRc VdAic::OnClose()
{
    // A failed reset is only traced, so that the base is closed in any case and its result is the
    // one returned.
    if (ZOR_FAILED(ResetAlis(ALL_CHIPS)))
    {
        OSA_TRACE("VdAic[%d]::OnClose() failed (ResetAlis(0xFF))\n", (int)GetInstance());
    }
    return VdHwDevice::OnClose();
}

ZorRc VdAic::OnSyncEnable(DWORD nArgument)
{
    {
        // The inner block ends the lock's scope before the base method is called.
        VdDriverLockGuard lock;
        (void)WriteReg16(REG_IRQ_ENABLE, IRQ_ALL_ENABLED);
    }
    return VdHwDevice::OnSyncEnable(nArgument);
}

ZorRc VdAic::OnSyncDisable(DWORD nArgument)
{
    {
        // Interrupts are switched off at the controller first, and only then does the base carry
        // out its own disabling.
        VdDriverLockGuard lock;
        (void)WriteReg16(REG_IRQ_ENABLE, IRQ_ALL_DISABLED);
    }
    return VdHwDevice::OnSyncDisable(nArgument);
}

// Serves the lines whose status bit is set, chip 0 first; what the lines answer is theirs.
ZorRc VdAic::OnServeIrqs()
{
    // Stays 0 if the register cannot be read, and then no line is served.
    WORD nStatus = 0;
    {
        VdDriverLockGuard lock;
        (void)ReadReg16(REG_IRQ_STATUS, &nStatus);
    }
    for (LONG nChip = 0; nChip < CHIPS; ++nChip)
    {
        // Status bit n belongs to chip n: a status of 0x05 serves chips 0 and 2. A chip without a
        // line is passed over.
        if ((nStatus & ChipMask(nChip)) != 0 && m_apLines[nChip] != nullptr)
        {
            (void)m_apLines[nChip]->OnServeIrqs();
        }
    }
    return ZOR_S_OK;
}

// --- Attribute 9 ----------------------------------------------------------------------------------

ZorRc VdAic::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    // Ids below ZOR_ATTR_END belong to the base. From there on ATTR_SET_ID is the one id known
    // here, and others get this class's own error code.
    if (nId < ZOR_ATTR_END)
    {
        return VdHwDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    return VdOwnAttributeType(nId, ATTR_SET_ID, ZOR_ATTR_TYPE_UINT32, VD_RC_AIC_ATTR_TYPE_UNKNOWN_ID, pnType,
                              pnSize, pbReadOnly);
}

ZorRc VdAic::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHwDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    return VdOwnAttributeValue(nId, ATTR_SET_ID, m_nSetId, VD_RC_AIC_ATTR_GET_UNKNOWN_ID,
                               VD_RC_AIC_ATTR_GET_SMALL, pBuffer, cbBuffer, pcbReturned);
}

// A new set is loaded into all eight chips at once.
ZorRc VdAic::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHwDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    if (nId != ATTR_SET_ID)
    {
        return VD_RC_AIC_ATTR_SET_UNKNOWN_ID;
    }
    if (pValue == nullptr || cbValue != sizeof(DWORD))
    {
        return VD_RC_AIC_ATTR_SET_SIZE;
    }
    const DWORD nSet = *static_cast<const BYTE*>(pValue);
    // Sets 0-5 are accepted; a larger number is refused before m_nSetId changes.
    if (nSet >= SETS)
    {
        return VD_RC_AIC_ATTR_SET_UNKNOWN_SET;
    }
    OSA_TRACE("VdAic[%d]::SetAttributeValue Setting m_nSetId=%d\n", (int)GetInstance(), (int)nSet);
    // OnOpen reads the member, so it is set first. If the load then fails, the new number stays
    // and the caller gets the load's error.
    m_nSetId = nSet;
    // The qualified name calls this class's OnOpen without virtual dispatch; it includes the
    // base's OnOpen and a reset of all chips.
    return VdAic::OnOpen();
}

// Whatever the command: the PCM test loops of all eight chips on, CR3 traced before and after.
// The next configuration load restores CR3 from the set.
ZorRc VdAic::DbgDump(LONG nCmd)
{
    const DWORD nLow = static_cast<DWORD>(nCmd) & 0xFFu;
    // The command affects only this printed mask: 3 prints 0x08, while a low byte of 8 or more
    // prints 0x00.
    OSA_TRACE("AIC#%d, ALIS Mask 0x%.2X: Turning on PCM Test Loops\n", (int)GetInstance(),
              nLow < static_cast<DWORD>(CHIPS) ? 1u << nLow : 0u);
    // Pass 0 reads CR3 as it stands; pass 1 writes it first and then reads it back.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        if (nPass == 1)
        {
            // The image is changed together with the chips, so that the two agree.
            m_abRegisters[REG_IMAGE_CR3] = PCM_TEST_LOOPS;
            (void)WriteCrMask(ALL_CHIPS, REG_IMAGE_CR3, PCM_TEST_LOOPS);
        }
        for (LONG nChip = 0; nChip < CHIPS; ++nChip)
        {
            BYTE nValue = 0;
            (void)ReadCr(nChip, REG_IMAGE_CR3, &nValue);
            OSA_TRACE("ALIS#%d: 0x%X\n", (int)nChip, (unsigned)nValue);
        }
    }
    return ZOR_S_OK;
}

/*
 * Routes register access for a chip with two logical index ranges: low indices go to the base
 * class, and those from FA56_FIRST_EXT_REG up use a second address table kept here. The
 * constructor fills that table with chip offsets, OnInit turns them into board addresses, and only
 * then can the extended accessors reach the right register. Extended writes pass through
 * Fa56WriteReg8, which records each byte in a shadow. OnOpen empties that shadow, and SwReset
 * pulses the chip and writes the recorded bytes back.
 */
#include "Sys/DeviceCore/VdFalc56.h"

#include "Osa/OsaLockGuard.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdFalc56Rc.h"
#include "Sys/DeviceCore/VdFalcRegisterMap.h"

namespace
{
constexpr DWORD RESET_PULSE_US = 40;

// One row of the extended map: the logical index callers use and the chip offset before
// MapRegisterOffset and the board base are applied.
struct ExtendedRegister
{
    DWORD m_nIndex;
    LONG m_nOffset;
};

// The FALC56 registers the FALC-LH does not have. 148-151 and 162-165 name the same four
// registers; 123 and base 80 both name 0x60, 167 and base 116 both 0x6D.
constexpr ExtendedRegister EXTENDED_MAP[] = {
    {118, 0x1B}, {119, 0x44}, {120, 0x45}, {121, 0x46}, {122, 0x47}, {123, 0x60}, {124, 0x80}, {125, 0x81},
    {126, 0x82}, {127, 0x83}, {128, 0x84}, {129, 0x87}, {130, 0x8D}, {131, 0xA0}, {132, 0xA1}, {133, 0xA8},
    {134, 0x85}, {135, 0x92}, {136, 0x93}, {137, 0x94}, {138, 0x95}, {139, 0x96}, {140, 0x97}, {141, 0x86},
    {142, 0x88}, {143, 0x89}, {144, 0x8B}, {145, 0x8C}, {146, 0x8E}, {147, 0x8F}, {148, 0x9C}, {149, 0x9D},
    {150, 0x9E}, {151, 0x9F}, {152, 0xA2}, {153, 0xA3}, {154, 0xA4}, {155, 0xA5}, {156, 0x90}, {157, 0x91},
    {158, 0x98}, {159, 0x99}, {160, 0x9A}, {161, 0x9B}, {162, 0x9C}, {163, 0x9D}, {164, 0x9E}, {165, 0x9F},
    {166, 0xEC}, {167, 0x6D},
};
} // namespace

const VdClassInfo VdFalc56::s_ClassInfo = {"VdFalc56", &VdFalc56::Create, &VdFalc::s_ClassInfo, 0};

VdDevice* VdFalc56::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalc56>(pParent);
}

// Both extended arrays are filled with their "nothing here" values first and the map is laid over
// them, so an index without a row stays not present. After this the table holds bare offsets;
// OnInit has to run before an address is used.
VdFalc56::VdFalc56()
{
    VdFalcRegisterMap::FillFalc56(m_sqRegAddr);
    for (DWORD faReg = 0; faReg < FA56_REG_COUNT; ++faReg)
    {
        m_sqFa56RegAddr[faReg] = FA_REG_NOT_PRESENT;
        // The shadow is a LONG so that -1 can mean "not written": a written 0xFF is stored as 255
        // and stays distinct from it.
        m_sqFa56RegShadow[faReg] = -1;
    }
    for (const ExtendedRegister& reg : EXTENDED_MAP)
    {
        m_sqFa56RegAddr[reg.m_nIndex] = reg.m_nOffset;
    }
}

VdFalc56::~VdFalc56() = default;

const VdClassInfo* VdFalc56::GetClassInfo() const
{
    return &s_ClassInfo;
}

// Adds the base address in place, so it must run just once on a constructed object; another pass
// would map and shift the addresses again. With a base of 0x300, a mapped offset of 0x1B becomes
// 0x31B and a not-present entry becomes 0x3FF.
ZorRc VdFalc56::OnInit()
{
    ZorRc rc = VdFalc::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The base address is a multiple of 256, so a not-present entry keeps its low byte 0xFF.
    const LONG nBase = static_cast<LONG>(GetDeviceBaseAddress());
    for (DWORD faReg = 0; faReg < FA56_REG_COUNT; ++faReg)
    {
        const LONG nOffset = m_sqFa56RegAddr[faReg];
        // The not-present marker bypasses MapRegisterOffset, because a remapped marker could lose
        // the 0xFF low byte that IsExtPresent looks for.
        m_sqFa56RegAddr[faReg] = (nOffset == FA_REG_NOT_PRESENT
                                      ? nOffset
                                      : static_cast<LONG>(MapRegisterOffset(static_cast<DWORD>(nOffset)))) +
                                 nBase;
    }
    return rc;
}

// The extended shadow is emptied after the base has opened, so it holds only writes made from then
// on. A base result other than ZOR_S_OK returns early and leaves the old shadow in place.
ZorRc VdFalc56::OnOpen()
{
    ZorRc rc = VdFalc::OnOpen();
    if (rc != ZOR_S_OK)
    {
        return rc;
    }
    OsaLockGuard guard(&m_accessToFalc);
    for (DWORD faReg = 0; faReg < FA56_REG_COUNT; ++faReg)
    {
        m_sqFa56RegShadow[faReg] = -1;
    }
    return rc;
}

ZorRc VdFalc56::OnSyncEnable(DWORD nArgument)
{
    OSA_TRACE("VdFalc56[%d]::OnSyncEnable (Calling base class implementation)\n", (int)GetInstance());
    return VdFalc::OnSyncEnable(nArgument);
}

ZorRc VdFalc56::OnSyncDisable(DWORD nArgument)
{
    OSA_TRACE("VdFalc56[%d]::OnSyncDisable (Calling base class implementation)\n", (int)GetInstance());
    return VdFalc::OnSyncDisable(nArgument);
}

// The base service serves ISR0-ISR4; the FALC56's ISR5 is only reported.
ZorRc VdFalc56::OnServeIrqs()
{
    (void)VdFalc::OnServeIrqs();
    // The status bytes are fetched after the base service has run. Its result is dropped, and this
    // method reports ZOR_S_OK in every case.
    const BYTE* pabStatus = GetIrqStatus();
    if ((pabStatus[FA_IRQ_STATUS_GIS] & FA_GIS_ISR5) != 0)
    {
        OSA_TRACE("VdFalc56[%d]::OnServeIrqs ISR5=%.2X\n", (int)GetInstance(),
                  (unsigned)pabStatus[FA_IRQ_STATUS_ISR0 + 5]);
    }
    return ZOR_S_OK;
}

// A software reset gives the chip back what was written since the last open, base and extended;
// unlike the FALC-LH it needs no receive-message-complete command first.
ZorRc VdFalc56::SwReset()
{
    OSA_TRACE("VdFalc56[%d]::SwReset()\n", (int)GetInstance());
    (void)HwResetCycle(RESET_PULSE_US);
    // The replay must follow the reset pulse, and the HDLC sender and receiver are reset last,
    // once the registers hold their earlier values again.
    ReplayRegisterShadow();
    // Extended registers are replayed in index order, not in the order they were first written.
    // Entries still at -1 are skipped, so registers nobody wrote keep what the reset gave them.
    // Fa56WriteReg8 stores the same byte in the shadow again, which leaves it unchanged for a
    // later reset.
    for (DWORD faReg = 0; faReg < FA56_REG_COUNT; ++faReg)
    {
        if (m_sqFa56RegShadow[faReg] != -1)
        {
            (void)Fa56WriteReg8(faReg, static_cast<BYTE>(m_sqFa56RegShadow[faReg] & 0xFF));
        }
    }
    (void)ResetHdlcSender();
    (void)WriteCmdr(FA_CMDR_RESET_RECEIVER);
    return ZOR_S_OK;
}

// --- Register access ------------------------------------------------------------------------------

bool VdFalc56::IsExtPresent(DWORD faReg) const
{
    // Only the low byte is compared, so the test works both before and after OnInit adds the base.
    // There is no range check: callers must have checked faReg against FA56_REG_COUNT.
    return (m_sqFa56RegAddr[faReg] & 0xFF) != FA_REG_NOT_PRESENT;
}

LONG VdFalc56::GetExtShadow(DWORD faReg) const
{
    return faReg < FA56_REG_COUNT ? m_sqFa56RegShadow[faReg] : -1;
}

LONG VdFalc56::GetExtRegisterAddress(DWORD faReg) const
{
    return faReg < FA56_REG_COUNT ? m_sqFa56RegAddr[faReg] : -1;
}

// A refused extended index returns its reason code and leaves *pnValue untouched. Without a
// register bus the read still succeeds and delivers 0.
ZorRc VdFalc56::ReadReg8(DWORD faReg, BYTE* pnValue)
{
    if (faReg < FA_REG_COUNT)
    {
        return VdFalc::ReadReg8(faReg, pnValue);
    }
    if (faReg < FA56_FIRST_EXT_REG || faReg >= FA56_REG_COUNT)
    {
        OSA_TRACE("Register out of range (regAddr=0x%X)\n", (unsigned)faReg);
        return VD_RC_FALC56_READ_OUT_OF_RANGE;
    }
    if (!IsExtPresent(faReg))
    {
        OSA_TRACE("Register not initialized (regAddr=0x%X)\n", (unsigned)faReg);
        return VD_RC_FALC56_READ_NOT_PRESENT;
    }
    *pnValue = 0;
    if (VdRegisterBus* pBus = GetRegisterBus())
    {
        (void)pBus->ReadReg8(static_cast<DWORD>(m_sqFa56RegAddr[faReg]), pnValue);
    }
    return ZOR_S_OK;
}

// Refusals happen before Fa56WriteReg8 is reached, so a rejected index changes neither the chip
// nor the shadow.
ZorRc VdFalc56::WriteReg8(DWORD faReg, BYTE nValue)
{
    if (faReg < FA_REG_COUNT)
    {
        return VdFalc::WriteReg8(faReg, nValue);
    }
    if (faReg < FA56_FIRST_EXT_REG || faReg >= FA56_REG_COUNT)
    {
        OSA_TRACE("Register out of range (regAddr=0x%X)\n", (unsigned)faReg);
        return VD_RC_FALC56_WRITE_OUT_OF_RANGE;
    }
    if (!IsExtPresent(faReg))
    {
        OSA_TRACE("Register not initialized (regAddr=0x%X)\n", (unsigned)faReg);
        return VD_RC_FALC56_WRITE_NOT_PRESENT;
    }
    return Fa56WriteReg8(faReg, nValue);
}

// Returns the byte directly instead of a result code, so a caller cannot tell a refused index from
// a register that really reads 0. Use ReadReg8 where that difference matters.
BYTE VdFalc56::ReadExtReg8(DWORD faReg)
{
    if (faReg < FA56_FIRST_EXT_REG)
    {
        return FaReadReg8(faReg);
    }
    if (faReg >= FA56_REG_COUNT)
    {
        OSA_TRACE("Register out of range (faReg=0x%X)\n", (unsigned)faReg);
        return 0;
    }
    if (!IsExtPresent(faReg))
    {
        OSA_TRACE("Register not initialized (faReg=0x%X)\n", (unsigned)faReg);
        return 0;
    }
    return Fa56ReadReg8(faReg);
}

// Works on the extended table alone: a base index such as FA_FMR1 is not translated here and must
// go through ReadReg8 or ReadExtReg8. The result is 0 when there is no bus.
BYTE VdFalc56::Fa56ReadReg8(DWORD faReg)
{
    if (faReg >= FA56_REG_COUNT)
    {
        OSA_TRACE("Error: VdFalc56::Fa56ReadReg8() Register (%X) is out of range for m_sqFa56RegAddr\n",
                  (unsigned)faReg);
        return 0;
    }
    OSA_ASSERT(m_sqFa56RegAddr[faReg] % 256 != 0xFF);
    BYTE nValue = 0;
    if (VdRegisterBus* pBus = GetRegisterBus())
    {
        (void)pBus->ReadReg8(static_cast<DWORD>(m_sqFa56RegAddr[faReg]), &nValue);
    }
    return nValue;
}

// The shadow is written before the register, as in the base.
ZorRc VdFalc56::Fa56WriteReg8(DWORD faReg, BYTE nValue)
{
    if (faReg >= FA56_REG_COUNT)
    {
        OSA_TRACE("Error: VdFalc56::Fa56WriteReg8() Register (%X) is out of range for m_sqFa56RegAddr\n",
                  (unsigned)faReg);
        return VD_RC_FALC56_EXT_WRITE_OUT_OF_RANGE;
    }
    OSA_ASSERT(m_sqFa56RegAddr[faReg] % 256 != 0xFF);
    // The shadow is updated even when there is no bus, so the byte is still there for SwReset to
    // replay.
    m_sqFa56RegShadow[faReg] = nValue;
    if (VdRegisterBus* pBus = GetRegisterBus())
    {
        (void)pBus->WriteReg8(static_cast<DWORD>(m_sqFa56RegAddr[faReg]), nValue);
    }
    return ZOR_S_OK;
}

// VdFalc: register access by logical index and the command-register write.
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaThread.h"
#include "Osa/OsaTime.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcRc.h"

namespace
{
// The command register takes a new command once the previous one has executed: at execution
// level 0 the write polls for up to this long ...
constexpr DWORD CMDR_TIMEOUT_MS = 110;
// ... and at a raised level, where it must not sleep, it busy-waits in short steps for at most
// a few frames.
constexpr DWORD CMDR_RAISED_POLL_US = 10;
// With 10 us steps this makes at most 101 reads of the status and 100 waits between them.
constexpr DWORD CMDR_RAISED_LIMIT_US = 1000;

// The bit operations take one bit; more are reported and still set or cleared.
void ReportIfNotSingleBit(BYTE bit, const char* pszOperation)
{
    // The sum counts the set bits, so a value of 0 fails just as two or more bits do.
    OSA_ASSERT((((bit >> 0) & 0x01) + ((bit >> 1) & 0x01) + ((bit >> 2) & 0x01) + ((bit >> 3) & 0x01) +
                ((bit >> 4) & 0x01) + ((bit >> 5) & 0x01) + ((bit >> 6) & 0x01) + ((bit >> 7) & 0x01)) == 1);
    // Counted again in a loop so that the trace can report the number: 0x06 gives 2, 0x00 gives 0.
    int nTest = 0;
    for (BYTE nBits = bit; nBits != 0; nBits = static_cast<BYTE>(nBits >> 1))
    {
        nTest += nBits & 0x01;
    }
    if (nTest != 1)
    {
        OSA_TRACE("We are only supposed to pass a single bit value to %s (test=%d)\n", pszOperation, nTest);
    }
    (void)pszOperation;
}
} // namespace

// A written value lies in 0-255, so -1 for an index out of range cannot be mistaken for one.
LONG VdFalc::GetShadow(DWORD faReg) const
{
    return faReg < FA_REG_COUNT ? m_sqRegShadow[faReg] : -1;
}

// Gives the full bus address, base included. Only the index is checked: for a register the chip
// lacks, the result is the base plus FA_REG_NOT_PRESENT.
LONG VdFalc::GetRegisterAddress(DWORD faReg) const
{
    return faReg < FA_REG_COUNT ? m_sqRegAddr[faReg] : -1;
}

// The address step from one register to the next. A map mode of 0 or less counts as 1, because
// callers divide by the result.
DWORD VdFalc::RegisterUnits() const
{
    const LONG nUnits = GetRegisterMapMode();
    return nUnits > 0 ? static_cast<DWORD>(nUnits) : 1;
}

bool VdFalc::IsFalc56Map() const
{
    // The map is recognized by where its version register lies: the distance from the base, in
    // register steps, must equal FA_FALC56_VSTR_OFFSET. The sign is tested before the cast, which
    // would turn a negative distance into a huge one.
    const LONG nOffset = m_sqRegAddr[FA_VSTR] - static_cast<LONG>(GetDeviceBaseAddress());
    return nOffset >= 0 && static_cast<DWORD>(nOffset) / RegisterUnits() == FA_FALC56_VSTR_OFFSET;
}

bool VdFalc::IsRegisterUsable(DWORD faReg, const char* pszName) const
{
    // The range test must come first, because the next test indexes the address table. pszName
    // serves the trace only.
    if (faReg >= FA_REG_COUNT)
    {
        OSA_TRACE("Register out of range (%s=0x%X)\n ", pszName, (unsigned)faReg);
        return false;
    }
    // The table holds base plus offset, so the base is taken off before comparing with the marker
    // for an absent register.
    if (m_sqRegAddr[faReg] - static_cast<LONG>(GetDeviceBaseAddress()) == FA_REG_NOT_PRESENT)
    {
        OSA_TRACE("Register not initialized (%s=0x%X)\n", pszName, (unsigned)faReg);
        return false;
    }
    (void)pszName;
    return true;
}

// A read without an error code: a bad index or a missing bus gives 0. WriteCmdr relies on this,
// since a framer without a bus then reads as not busy and the command goes straight to WriteReg8.
BYTE VdFalc::FaReadReg8(DWORD faReg)
{
    BYTE nValue = 0;
    VdRegisterBus* pBus = GetRegisterBus();
    if (IsRegisterUsable(faReg, "faReg") && pBus != nullptr)
    {
        (void)pBus->ReadReg8(static_cast<DWORD>(m_sqRegAddr[faReg]), &nValue);
    }
    return nValue;
}

ZorRc VdFalc::ReadReg8(DWORD faReg, BYTE* pnValue)
{
    // The range is tested here only to return a code of its own; the call inside the branch is
    // made for its trace. On both errors *pnValue is left untouched.
    if (faReg >= FA_REG_COUNT)
    {
        (void)IsRegisterUsable(faReg, "regAddr");
        return VD_RC_FALC_REG_OUT_OF_RANGE;
    }
    if (!IsRegisterUsable(faReg, "regAddr"))
    {
        return VD_RC_FALC_REG_NOT_INITIALIZED;
    }
    *pnValue = 0;
    // Without a bus the read still succeeds and yields 0.
    if (VdRegisterBus* pBus = GetRegisterBus())
    {
        (void)pBus->ReadReg8(static_cast<DWORD>(m_sqRegAddr[faReg]), pnValue);
    }
    return ZOR_S_OK;
}

// The shadow is written before the register, so that a reset that interrupts the write still
// restores the value.
ZorRc VdFalc::WriteReg8(DWORD faReg, BYTE nValue)
{
    if (faReg >= FA_REG_COUNT)
    {
        (void)IsRegisterUsable(faReg, "regAddr");
        return VD_RC_FALC_REG_OUT_OF_RANGE;
    }
    if (!IsRegisterUsable(faReg, "regAddr"))
    {
        return VD_RC_FALC_REG_NOT_INITIALIZED;
    }
    // Reached only after both checks, so a refused index never changes the shadow. Without a bus
    // the shadow is still updated and the call succeeds.
    m_sqRegShadow[faReg] = nValue;
    if (VdRegisterBus* pBus = GetRegisterBus())
    {
        (void)pBus->WriteReg8(static_cast<DWORD>(m_sqRegAddr[faReg]), nValue);
    }
    return ZOR_S_OK;
}

// Sends all nCount bytes to the same register address. The shadow is not updated, and an unusable
// register or a missing bus makes the call do nothing.
void VdFalc::WriteBufToOneReg8(DWORD faReg, const BYTE* pBuffer, DWORD nCount)
{
    VdRegisterBus* pBus = GetRegisterBus();
    if (IsRegisterUsable(faReg, "faReg") && pBus != nullptr)
    {
        pBus->WriteBufToOneReg8(static_cast<DWORD>(m_sqRegAddr[faReg]), pBuffer, nCount);
    }
}

void VdFalc::ReadBufFromOneReg8(DWORD faReg, BYTE* pBuffer, DWORD nCount)
{
    // If the register is unusable or there is no bus, the buffer keeps its old contents and the
    // caller is not told.
    VdRegisterBus* pBus = GetRegisterBus();
    if (IsRegisterUsable(faReg, "faReg") && pBus != nullptr)
    {
        pBus->ReadBufFromOneReg8(static_cast<DWORD>(m_sqRegAddr[faReg]), pBuffer, nCount);
    }
}

ZorRc VdFalc::Read2Reg8(DWORD faReg1, DWORD faReg2, BYTE* pnValue1, BYTE* pnValue2)
{
    if (faReg1 >= FA_REG_COUNT)
    {
        (void)IsRegisterUsable(faReg1, "regAddr1");
        return VD_RC_FALC_PAIR_FIRST_OUT_OF_RANGE;
    }
    if (faReg2 >= FA_REG_COUNT)
    {
        (void)IsRegisterUsable(faReg2, "regAddr2");
        return VD_RC_FALC_PAIR_SECOND_OUT_OF_RANGE;
    }
    if (!IsRegisterUsable(faReg1, "regAddr1"))
    {
        return VD_RC_FALC_PAIR_FIRST_NOT_INITIALIZED;
    }
    if (!IsRegisterUsable(faReg2, "regAddr2"))
    {
        return VD_RC_FALC_PAIR_SECOND_NOT_INITIALIZED;
    }
    const DWORD nAddress1 = static_cast<DWORD>(m_sqRegAddr[faReg1]);
    const DWORD nAddress2 = static_cast<DWORD>(m_sqRegAddr[faReg2]);
    // Neighbours are compared in register steps, not bytes: with a step of 4, addresses 0x100 and
    // 0x104 become 64 and 65 and pass.
    if (nAddress2 / RegisterUnits() != nAddress1 / RegisterUnits() + 1)
    {
        OSA_TRACE("Register2 address must one larger than Register1 address(regAddr1=0x%X [Adr=0x%X], "
                  "regAddr2=0x%X [Adr=0x%X])\n",
                  (unsigned)faReg1, (unsigned)nAddress1, (unsigned)faReg2, (unsigned)nAddress2);
        return VD_RC_FALC_PAIR_NOT_ADJACENT;
    }
    // Evenness is also judged in steps: with a step of 4, 0x100 is register 64 and passes, while
    // 0x104 is 65 and is refused.
    if ((nAddress1 / RegisterUnits()) % 2 != 0)
    {
        OSA_TRACE(
            "Register1 must be at an even address (regAddr1=0x%X at address m_sqRegAddr[regAddr1]=0x%X)\n",
            (unsigned)faReg1, (unsigned)nAddress1);
        return VD_RC_FALC_PAIR_ODD_ADDRESS;
    }
    VdRegisterBus* pBus = GetRegisterBus();
    if (pBus == nullptr)
    {
        *pnValue1 = 0;
        *pnValue2 = 0;
        return ZOR_S_OK;
    }
    // Unlike ReadReg8, this hands the bus's own result to the caller.
    return pBus->Read2Reg8(nAddress1, nAddress2, pnValue1, pnValue2);
}

// The index is checked like a plain write, so that no slip reaches another chip's registers.
ZorRc VdFalc::WriteMaskedReg8(DWORD faReg, BYTE nMask, BYTE nValue)
{
    if (faReg >= FA_REG_COUNT)
    {
        (void)IsRegisterUsable(faReg, "regAddr");
        return VD_RC_FALC_MODIFY_OUT_OF_RANGE;
    }
    if (!IsRegisterUsable(faReg, "regAddr"))
    {
        return VD_RC_FALC_MODIFY_NOT_INITIALIZED;
    }
    VdRegisterBus* pBus = GetRegisterBus();
    // A plain write succeeds without a bus, but a change of some bits needs the register's present
    // value, so here it is an error and the shadow stays as it was.
    if (pBus == nullptr)
    {
        return VD_RC_FALC_MODIFY_NO_BOARD;
    }
    DWORD nWritten = 0;
    // The bus performs the whole read-modify-write and reports the byte it wrote. The shadow is
    // taken from that byte, after the write and only on success.
    ZorRc rc = pBus->ModifyReg8(static_cast<DWORD>(m_sqRegAddr[faReg]), nMask, nValue, &nWritten);
    if (ZOR_SUCCESS(rc))
    {
        m_sqRegShadow[faReg] = static_cast<LONG>(nWritten & 0xFF);
    }
    return rc;
}

ZorRc VdFalc::SetBitReg8(DWORD faReg, BYTE nBit)
{
    ReportIfNotSingleBit(nBit, "SetBitReg8");
    // Mask and value are the same bit, so the other bits of the register keep their state.
    return WriteMaskedReg8(faReg, nBit, nBit);
}

ZorRc VdFalc::ClrBitReg8(DWORD faReg, BYTE nBit)
{
    ReportIfNotSingleBit(nBit, "ClrBitReg8");
    // The bit is in the mask but not in the value, which clears it and leaves the rest alone.
    return WriteMaskedReg8(faReg, nBit, 0);
}

// --- Command register ------------------------------------------------------------------------

ZorRc VdFalc::WriteCmdr(BYTE nCommand)
{
    if (OsaGetExecutionLevel() != OSA_LEVEL_PASSIVE)
    {
        return WriteCmdrAtRaisedLevel(nCommand);
    }
    // Keeps the busy test and the write together: two callers at this level cannot both see the
    // chip ready and overwrite each other's command.
    OsaLockGuard guard(&m_accessToCmdr);
    const DWORD nStartMs = OsaQueryClockMs();
    bool bBusyTraced = false;
    do
    {
        // The wait is for the previous command, not for this one: the method returns as soon as
        // the new command is written.
        if ((FaReadReg8(FA_SIS) & FA_SIS_CEC) == 0)
        {
            return WriteReg8(FA_CMDR, nCommand);
        }
        // Traced on the first busy poll only, since the loop may go round many times.
        if (!bBusyTraced)
        {
            OSA_TRACE("VdFalc[%d]::WriteCmdr()  SIS Busy (when trying to write %.2X to CMDR_REG)\n",
                      (int)GetInstance(), (unsigned)nCommand);
            bBusyTraced = true;
        }
    } while (OsaQueryClockMs() - nStartMs < CMDR_TIMEOUT_MS);
    // The elapsed time is an unsigned difference, so a wrap of the clock does no harm: from
    // 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms.
    OSA_TRACE("VdFalc[%d]::WriteCmdr()  Timeout\n", (int)GetInstance());
    return VD_RC_FALC_CMDR_TIMEOUT;
}

// Inside a lock or the interrupt service the thread must not sleep: a short bounded busy-wait.
ZorRc VdFalc::WriteCmdrAtRaisedLevel(BYTE nCommand)
{
    // Has no end condition of its own; the loop is left by the write or by the limit below.
    // m_accessToCmdr is not taken on this path.
    for (DWORD nWaitedUs = 0;; nWaitedUs += CMDR_RAISED_POLL_US)
    {
        if ((FaReadReg8(FA_SIS) & FA_SIS_CEC) == 0)
        {
            return WriteReg8(FA_CMDR, nCommand);
        }
        if (nWaitedUs == 0)
        {
            OSA_TRACE(
                "VdFalc[%d]::WriteCmdr()  SIS Busy (at raised execution level) (when trying to write %.2X "
                "to CMDR_REG)\n",
                (int)GetInstance(), (unsigned)nCommand);
        }
        // The limit is tested after the status read, so the last wait is still followed by one
        // more look at the chip.
        if (nWaitedUs >= CMDR_RAISED_LIMIT_US)
        {
            return VD_RC_FALC_CMDR_BUSY_RAISED;
        }
        OsaBusyWait(CMDR_RAISED_POLL_US);
    }
}

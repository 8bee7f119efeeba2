// VdFalc: the register self test and the check of the chip against the shadows.
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcRc.h"

namespace
{
constexpr DWORD RESET_PULSE_US = 40;

// Registers whose read value differs from what was written: the FIFO, the command register, the
// error-counter disable, the interrupt status and the signalling registers.
bool ReadsBackDifferently(DWORD faReg)
{
    return faReg == FA_XFIFO || faReg == FA_XFIFO_HIGH || faReg == FA_CMDR || faReg == FA_DEC ||
           (faReg >= FA_ISR0 && faReg <= FA_GIS) || (faReg >= FA_XS1 && faReg <= FA_XS16) || faReg == FA_ISR5;
}

// Reads the pulse-mask registers (which every framer has) and offers XPM0 a changed value.
// Answers the value XPM0 held before the write and the value it holds after it.
void ProbeXpm0(VdFalc* pFalc, BYTE* pnBefore, BYTE* pnAfter)
{
    (void)pFalc->FaReadReg8(FA_XPM0);
    (void)pFalc->FaReadReg8(FA_XPM1);
    (void)pFalc->FaReadReg8(FA_XPM2);
    *pnBefore = pFalc->FaReadReg8(FA_XPM0);
    (void)pFalc->WriteReg8(FA_XPM0, static_cast<BYTE>(*pnBefore + 1));
    *pnAfter = pFalc->FaReadReg8(FA_XPM0);
}
} // namespace

// A framer held in reset ignores writes; out of reset it keeps them.
ZorRc VdFalc::TestRegisterAccess()
{
    BYTE nBefore = 0;
    BYTE nAfter = 0;
    (void)HwResetOn();
    ProbeXpm0(this, &nBefore, &nAfter);
    if (nAfter != nBefore)
    {
        // Never leave the framer held in reset.
        (void)HwResetOff();
        return VD_RC_FALC_TEST_WRITE_IN_RESET;
    }
    (void)HwResetCycle(RESET_PULSE_US);
    ProbeXpm0(this, &nBefore, &nAfter);
    if (nAfter != static_cast<BYTE>(nBefore + 1))
    {
        return VD_RC_FALC_TEST_WRITE_LOST;
    }
    return ZOR_S_OK;
}

// Every mismatch is reported; the loop always completes.
ZorRc VdFalc::CheckRegisterIntegrity()
{
    ZorRc rc = ZOR_S_OK;
    for (DWORD faReg = 0; faReg < FA_REG_COUNT; ++faReg)
    {
        if (m_sqRegShadow[faReg] == -1 || ReadsBackDifferently(faReg))
        {
            continue;
        }
        BYTE nRead = 0;
        (void)ReadReg8(faReg, &nRead);
        const BYTE nExpected = static_cast<BYTE>(m_sqRegShadow[faReg] & 0xFF);
        if (nRead != nExpected)
        {
            OSA_TRACE("VdFalc[%d]::CheckRegisterIntegrity()  Register index %d has a value mismatch. "
                      "Expected:%.2X. Read:%.2X\n",
                      (int)GetInstance(), (int)faReg, (unsigned)nExpected, (unsigned)nRead);
            rc = VD_RC_FALC_INTEGRITY_MISMATCH;
        }
    }
    return rc;
}

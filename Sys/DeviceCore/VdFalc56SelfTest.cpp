// VdFalc56: the register self test against the chip's reset values and written patterns.
#include "Sys/DeviceCore/VdFalc56.h"
#include "Sys/DeviceCore/VdFalc56Rc.h"

namespace
{
// Pulse length handed to both reset cycles of the test.
constexpr DWORD TEST_RESET_PULSE_US = 20;
constexpr BYTE XPM_RESET_VALUES[] = {0x7B, 0x03, 0x40};
constexpr BYTE XPM_PATTERNS[] = {0x5A, 0xA5, 0x22};
const char* const XPM_NAMES[] = {"XPM0", "XPM1", "XPM2"};
constexpr BYTE MODE_PATTERN = 0x04;
constexpr BYTE ESM_PATTERN = 0x5A;
constexpr BYTE MODE2_PATTERN = 0xE0;
constexpr BYTE TPC0_PATTERN = 0x40;
} // namespace

// Gives 0 or 1 rather than a result code, so that callers can add the returns up as a count of
// mismatches.
DWORD VdFalc56::Expect(BYTE nRead, BYTE nExpected, const char* pszName)
{
    if (nRead == nExpected)
    {
        return 0;
    }
    OSA_TRACE("Unexpected value for %s. Expected %.2X, Read %.2X\n", pszName, (unsigned)nExpected,
              (unsigned)nRead);
    (void)pszName;
    return 1;
}

DWORD VdFalc56::ExpectResetValues()
{
    DWORD nMismatches = 0;
    // sizeof serves as the element count because the table holds bytes.
    for (DWORD i = 0; i < sizeof(XPM_RESET_VALUES); ++i)
    {
        nMismatches += Expect(ReadExtReg8(FA_XPM0 + i), XPM_RESET_VALUES[i], XPM_NAMES[i]);
    }
    return nMismatches;
}

// The shadows keep the test values.
ZorRc VdFalc56::TestRegisterAccess()
{
    (void)HwResetCycle(TEST_RESET_PULSE_US);
    DWORD nMismatches = ExpectResetValues();
    for (DWORD i = 0; i < sizeof(XPM_PATTERNS); ++i)
    {
        (void)WriteReg8(FA_XPM0 + i, XPM_PATTERNS[i]);
    }
    // Read back only after all the patterns are written, so a write that lands in a neighbouring
    // register shows up too.
    for (DWORD i = 0; i < sizeof(XPM_PATTERNS); ++i)
    {
        nMismatches += Expect(ReadExtReg8(FA_XPM0 + i), XPM_PATTERNS[i], XPM_NAMES[i]);
    }
    (void)WriteReg8(FA_MODE, MODE_PATTERN);
    (void)Fa56WriteReg8(FA56_ESM, ESM_PATTERN);
    (void)Fa56WriteReg8(FA56_MODE2, MODE2_PATTERN);
    (void)Fa56WriteReg8(FA56_TPC0, TPC0_PATTERN);
    nMismatches += Expect(ReadExtReg8(FA_MODE), MODE_PATTERN, "MODE");
    nMismatches += Expect(Fa56ReadReg8(FA56_ESM), ESM_PATTERN, "ESM");
    nMismatches += Expect(Fa56ReadReg8(FA56_MODE2), MODE2_PATTERN, "MODE2");
    nMismatches += Expect(Fa56ReadReg8(FA56_TPC0), TPC0_PATTERN, "TPC0");
    (void)HwResetCycle(TEST_RESET_PULSE_US);
    // Each XPM pattern differs from its reset value (0x5A against 0x7B, for example), so this pass
    // also shows that the second reset really took effect.
    nMismatches += ExpectResetValues();
    // A mismatch does not end the test early: the remaining checks still run and trace, and one
    // code stands for them all.
    return nMismatches == 0 ? ZOR_S_OK : VD_RC_FALC56_SELF_TEST_MISMATCH;
}

/*
 * Finds the clock-mode register word for a pair of input clock and maximum DSP clock by scanning a
 * small constant table, where the first matching row wins. If no row matches, the input clock
 * decides which of three failure codes is returned, and the clock value that did not fit is
 * traced.
 */
#include "Sys/DeviceCore/VdDspClockMode.h"

#include "Osa/OsaTrace.h"
#include "Sys/DeviceCore/VdDspClockModeRc.h"

namespace
{
constexpr DWORD CLK_IN_12352_KHZ = 12352000;
constexpr DWORD CLK_IN_10_MHZ = 10000000;
constexpr DWORD CLK_IN_10666_KHZ = 10666666;
constexpr DWORD ANY_MAXIMUM = 0;

struct ClockModeEntry
{
    DWORD m_nClkIn;
    DWORD m_nClkMax; // ANY_MAXIMUM: every maximum
    WORD m_nClkMdVal;
};

const ClockModeEntry s_aClockModes[] = {
    {CLK_IN_12352_KHZ, ANY_MAXIMUM, 0xCC00},
    {CLK_IN_10_MHZ, 80000000, 0x7400},
    {CLK_IN_10_MHZ, 120000000, 0xB400},
    {CLK_IN_10666_KHZ, 160000000, 0xE400},
};
} // namespace

ZorRc VdDspClockMode::Select(LONG nInstance, DWORD nClkInHz, DWORD nClkMaxHz, WORD* pnClkMdVal)
{
    for (const ClockModeEntry& entry : s_aClockModes)
    {
        if (entry.m_nClkIn == nClkInHz && (entry.m_nClkMax == ANY_MAXIMUM || entry.m_nClkMax == nClkMaxHz))
        {
            *pnClkMdVal = entry.m_nClkMdVal;
            return ZOR_S_OK;
        }
    }
    // A known input clock that gets here had an unlisted maximum, for example 10 MHz with
    // 160000000. 12352000 cannot get here, since its row takes every maximum. *pnClkMdVal stays
    // unwritten on failure.
    if (nClkInHz == CLK_IN_10_MHZ || nClkInHz == CLK_IN_10666_KHZ)
    {
        OSA_TRACE("VdDspC54x[%d]::StartProgram  Unexpected value returned by GetDspMaxFrequency() (%d)\n",
                  (int)nInstance, (int)nClkMaxHz);
        return nClkInHz == CLK_IN_10_MHZ ? VD_RC_DSP_CLOCK_BAD_MAXIMUM_10MHZ
                                         : VD_RC_DSP_CLOCK_BAD_MAXIMUM_10666KHZ;
    }
    OSA_TRACE("VdDspC54x::StartProgram[%d]  Unexpected value for GetDspClkInFrequency() (%d) \n",
              (int)nInstance, (int)nClkInHz);
    return VD_RC_DSP_CLOCK_BAD_INPUT;
}

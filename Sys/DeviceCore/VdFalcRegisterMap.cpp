/*
 * Expands short lists of index runs into the full index-to-offset maps of the two framer chips.
 * The FALC-LH list covers every index from 0 to 116, so it fills a whole uninitialised map. The
 * FALC56 list holds differences alone and must be laid over a finished FALC-LH map. Both lookup
 * methods build a complete map on the stack for each call and pick one entry.
 */
#include "Sys/DeviceCore/VdFalcRegisterMap.h"

namespace
{
// A run of consecutive indices on consecutive offsets.
struct OffsetRun
{
    DWORD m_nFirstIndex;
    DWORD m_nLastIndex;
    LONG m_nFirstOffset; // FA_REG_NOT_PRESENT: the whole run names no register
};

// FALC-LH: offsets 0x00-0x7F.
constexpr OffsetRun LH_RUNS[] = {
    {0, 56, 0x00},    {57, 58, 0x3D},   {59, 59, FA_REG_NOT_PRESENT},
    {60, 80, 0x4C},   {81, 91, 0x62},   {92, 109, 0x6E},
    {110, 110, 0x61}, {111, 114, 0x39}, {115, 115, 0x4B},
    {116, 116, 0x6D},
};

// FALC56: where its offsets differ from the FALC-LH's.
constexpr OffsetRun FALC56_RUNS[] = {
    {11, 11, FA_REG_NOT_PRESENT},
    {26, 38, 0x1C},
    {39, 40, FA_REG_NOT_PRESENT},
    {41, 56, 0x2B},
    {57, 57, 0x3F},
    {58, 58, FA_REG_NOT_PRESENT},
    {59, 59, 0x40},
    {93, 93, 0x4A},
    {111, 114, 0x3B},
    {115, 115, 0x4B},
};

void Apply(const OffsetRun* pRuns, DWORD nRuns, LONG* pnMap)
{
    for (DWORD nRun = 0; nRun < nRuns; ++nRun)
    {
        const OffsetRun& run = pRuns[nRun];
        for (DWORD faReg = run.m_nFirstIndex; faReg <= run.m_nLastIndex; ++faReg)
        {
            // The marker is stored as it is, never counted up; otherwise index 40 in the run 39-40
            // would get 256. In a real run the offset grows with the index: 28 in the run from 26
            // at 0x1C gives 0x1E.
            pnMap[faReg] = run.m_nFirstOffset == FA_REG_NOT_PRESENT
                               ? FA_REG_NOT_PRESENT
                               : run.m_nFirstOffset + static_cast<LONG>(faReg - run.m_nFirstIndex);
        }
    }
}

template <DWORD N> constexpr DWORD CountOf(const OffsetRun (&)[N])
{
    return N;
}
} // namespace

void VdFalcRegisterMap::FillFalcLh(LONG* pnMap)
{
    Apply(LH_RUNS, CountOf(LH_RUNS), pnMap);
}

void VdFalcRegisterMap::FillFalc56(LONG* pnMap)
{
    FillFalcLh(pnMap);
    Apply(FALC56_RUNS, CountOf(FALC56_RUNS), pnMap);
}

LONG VdFalcRegisterMap::FalcLhOffset(DWORD faReg)
{
    LONG anMap[FA_REG_COUNT];
    FillFalcLh(anMap);
    return faReg < FA_REG_COUNT ? anMap[faReg] : FA_REG_NOT_PRESENT;
}

LONG VdFalcRegisterMap::Falc56Offset(DWORD faReg)
{
    LONG anMap[FA_REG_COUNT];
    FillFalc56(anMap);
    return faReg < FA_REG_COUNT ? anMap[faReg] : FA_REG_NOT_PRESENT;
}

/*
 * Finds the kind by an exact, case-sensitive comparison with a small table, so "sa1110" gives
 * OSA_PROCESSOR_OTHER.
 */
#include "Osa/windowsce/stream/OsaProcessorKind.h"

#include "Osa/windowsce/OsaShellState.h"

namespace
{

struct OsaProcessorName
{
    const WCHAR* pszName;
    DWORD nKind;
};

// The loop takes its bounds from the array, so a further row needs no end marker.
const OsaProcessorName g_aOsaProcessorNames[] = {
    {u"SA1110", OSA_PROCESSOR_SA1110},
    {u"PXA250", OSA_PROCESSOR_PXA250},
};

} // namespace

DWORD OsaProcessorKindFromName(const WCHAR* pszName)
{
    if (pszName == nullptr)
    {
        return OSA_PROCESSOR_OTHER;
    }
    for (const OsaProcessorName& row : g_aOsaProcessorNames)
    {
        if (wcscmp(pszName, row.pszName) == 0)
        {
            return row.nKind;
        }
    }
    return OSA_PROCESSOR_OTHER;
}

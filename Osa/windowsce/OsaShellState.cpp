/*
 * Defines the shell's shared state with its start values: no driver open, no card ready, no
 * objects, processor kind other.
 */
#include "Osa/windowsce/OsaShellState.h"

#include "Osa/OsaTrace.h"

DWORD g_nProcessorKind = OSA_PROCESSOR_OTHER;
std::atomic<BOOL> g_bOsaDriverOpen(FALSE);
std::atomic<BOOL> g_bOsaCardReady(FALSE);
OsaCardContext* g_pOsaCardContext = nullptr;
OsaResourceList* g_pOsaResourceList = nullptr;
OsaDevice* g_pOsaBoardDevice = nullptr;

void PowerOnSwitch(BOOL bOn)
{
    (void)bOn;
    OSA_TRACE("PowerOnSwitch(): Not implemented yet.\n");
}

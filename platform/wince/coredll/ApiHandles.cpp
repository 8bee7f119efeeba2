// Closing a handle: the object goes when its last user lets go.
#include <windows.h>

#include "platform/wince/coredll/HandleTable.h"

BOOL CloseHandle(HANDLE hObject)
{
    if (hObject == WINCE_PSEUDO_CURRENT_THREAD || hObject == WINCE_PSEUDO_CURRENT_PROCESS)
    {
        return TRUE;
    }
    // Registry keys are closed with RegCloseKey.
    ObjectRef ref = HandleTable::RemoveAnyBut(hObject, ObjectKind::Key);
    if (!ref)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

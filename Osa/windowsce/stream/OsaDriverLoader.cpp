/*
 * Builds the driver objects in steps, each of which ends the load with 0 when it fails, and takes
 * them down again through the callback table. A failed load frees nothing itself: the record stays
 * in g_pOsaBoardDevice, where UnloadDriver finds it and undoes as much as was reached. The
 * record's m_pDevice tells the two cases apart, being set once a board has been added.
 */
#include "Osa/windowsce/stream/OsaDriverLoader.h"

#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaDriverCallbacks.h"
#include "Osa/windowsce/OsaExternalDevice.h"
#include "Sys/Driver/VdDriver.h"

#include "Osa/windowsce/stream/OsaBoardRecord.h"

namespace
{

// Adds and starts the board once the callbacks are hooked: 1 when it was started.
DWORD OsaAddAndStartBoard(const OsaDriverCallbacks* pCallbacks, OsaDevice* pRecord)
{
    OsaSharedString boardName;
    void* pBoard = nullptr;
    if (pCallbacks->m_pfnAddBoard(OSA_BOARD_BUS_NUMBER, VD_MAKER_VENDOR_ID, g_pOsaCardContext->nDeviceId,
                                  OSA_BOARD_SUBSYSTEM_ID, nullptr, &pBoard, &boardName) != 0)
    {
        OSA_TRACE("LoadZorDriver : Add Board Failed.\n");
        return 0;
    }
    g_pOsaResourceList->m_bInterrupt = 1;
    // Set before the start callback, which receives the record. A failed start therefore leaves
    // m_pDevice filled, and UnloadDriver still removes the board.
    pRecord->m_pDevice = pBoard;
    pRecord->m_bBoard = 1;
    pRecord->m_pResourceList = g_pOsaResourceList;
    pRecord->m_nSocketNumber = g_pOsaCardContext->nSocket;
    if (pCallbacks->m_pfnStartBoard(pBoard, pRecord, g_pOsaResourceList) != 0)
    {
        OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "LoadZorDriver : Start Board Failed.");
        return 0;
    }
    OSA_TRACE("LoadZorDriver : Start Board SUCCESS ; Driver Loading success.\n");
    return 1;
}

} // namespace

DWORD LoadZorDriver()
{
    // The record of the previous load outlived it only until the card interrupt was released.
    OsaFreeRetiredBoardRecord();
    OsaDevice* pRecord = OsaCreateBoardRecord();
    if (pRecord == nullptr)
    {
        OSA_TRACE("LoadZorDriver : Unable to create a new OsaDevice.\n");
        return 0;
    }
    g_pOsaBoardDevice = pRecord;
    OsaOnLoad();

    WCHAR szKey[OSA_DRIVER_KEY_CHARS] = {};
    // Copies at most 255 characters into the zeroed buffer, so the key stays terminated whatever
    // its length.
    wcsncpy(szKey, OSA_DRIVER_KEY_PATH, OSA_DRIVER_KEY_CHARS - 1);
    if (VdDriverEntry(szKey) != 0)
    {
        OSA_TRACE("LoadZorDriver : Unable to initialize the driver objects.\n");
        return 0;
    }
    // A successful entry is not enough: the add and start callbacks are called below without a
    // null test of their own.
    if (!OsaCallbacksHooked())
    {
        OSA_TRACE("LoadZorDriver : The OSA base set of callbacks were not hooked up.\n");
        return 0;
    }
    return OsaAddAndStartBoard(OsaGetDriverCallbacks(), pRecord);
}

void UnloadDriver()
{
    OSA_TRACE("UnloadDriver: Unloading Driver device.\n");
    OsaDevice* pRecord = g_pOsaBoardDevice;
    if (pRecord != nullptr)
    {
        const OsaDriverCallbacks* pCallbacks = OsaGetDriverCallbacks();
        void* pBoard = pRecord->m_pDevice;
        // A load that failed before the board was added has no board to notify or remove.
        if (pBoard != nullptr)
        {
            if (pCallbacks->m_pfnBoardState != nullptr)
            {
                // The states go out while the board still exists, and their results do not stop
                // the unload.
                for (LONG nState : OSA_UNLOAD_BOARD_STATES)
                {
                    (void)pCallbacks->m_pfnBoardState(pBoard, nState);
                }
            }
            if (pCallbacks->m_pfnRemoveBoard != nullptr)
            {
                (void)pCallbacks->m_pfnRemoveBoard(pBoard);
            }
        }
        // Runs even when no board was added, since the driver entry may already have succeeded.
        if (pCallbacks->m_pfnUnload != nullptr)
        {
            (void)pCallbacks->m_pfnUnload();
        }
        // With the global cleared, a repeated UnloadDriver skips this block and retires nothing
        // twice.
        g_pOsaBoardDevice = nullptr;
        OsaRetireBoardRecord(pRecord);
        OsaClearTargetDevice();
    }
    OSA_TRACE("UnloadDriver: Finished.\n");
}

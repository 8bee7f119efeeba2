// Start-up and shut-down of the driver on the device manager's thread: the debug log, the
// platform records, the binding of the platform libraries and the Card Services client.
#include "Osa/windowsce/stream/ZorStreamEntries.h"

#include <new>

#include <pkfuncs.h>
#include "Osa/OsaTrace.h"

#include "Osa/windowsce/OsaNarrowText.h"
#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Osa/windowsce/OsaShellState.h"
#include "Osa/windowsce/cardclient/OsaCardClient.h"
#include "Osa/windowsce/cardclient/OsaDumps.h"
#include "Osa/windowsce/stream/OsaBoardRecord.h"
#include "Osa/windowsce/stream/OsaDriverSession.h"
#include "Osa/windowsce/stream/OsaProcessorKind.h"
#include "Osa/windowsce/stream/OsaStreamState.h"

namespace
{

constexpr UINT ZOR_BEEP_START = 0x40;
constexpr UINT ZOR_BEEP_STOP = 0x10;

void ZorBeepTwice(UINT nType)
{
    MessageBeep(nType);
    MessageBeep(nType);
}

// Ends a failed start-up: what the log saw is closed with the stop stamp.
DWORD ZorInitFailed()
{
    OsaStopDebugLog();
    return 0;
}

// A system text narrowed to 8 bits (the call's result is not examined).
void ZorReadSystemText(UINT nAction, char* pszOut)
{
    WCHAR szWide[OSA_SYSTEM_TEXT_SIZE] = {};
    (void)SystemParametersInfo(nAction, sizeof(szWide), szWide, 0);
    szWide[OSA_SYSTEM_TEXT_SIZE - 1] = 0;
    OsaNarrowText(szWide, pszOut, OSA_SYSTEM_TEXT_SIZE);
}

bool ZorReadPlatformRecords()
{
    g_osaSystemInfo = SYSTEM_INFO{};
    GetSystemInfo(&g_osaSystemInfo);

    g_osaVersionInfo = OSVERSIONINFO{};
    g_osaVersionInfo.dwOSVersionInfoSize = OSA_VERSION_INFO_SIZE;
    if (!GetVersionEx(&g_osaVersionInfo))
    {
        OSA_TRACE("GetVersionEx failed, error %x.\n", static_cast<unsigned>(GetLastError()));
        OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "CRITICAL ERROR: Unable to get system version information!");
        return false;
    }
    g_osaProcessorInfo = PROCESSOR_INFO{};
    DWORD nReturned = 0;
    if (!KernelIoControl(IOCTL_PROCESSOR_INFORMATION, nullptr, 0, &g_osaProcessorInfo,
                         sizeof(g_osaProcessorInfo), &nReturned))
    {
        OSA_TRACE("IOCTL_PROCESSOR_INFORMATION failed, error %x.\n", static_cast<unsigned>(GetLastError()));
        OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "CRITICAL ERROR: Unable to get processor information!");
        return false;
    }
    ZorReadSystemText(SPI_GETPLATFORMTYPE, g_szOsaPlatformText);
    ZorReadSystemText(SPI_GETOEMINFO, g_szOsaOemText);
    return true;
}

void ZorFreeClientState()
{
    OsaDestroyCardContext(g_pOsaCardContext);
    g_pOsaCardContext = nullptr;
    delete g_pOsaResourceList;
    g_pOsaResourceList = nullptr;
}

} // namespace

static_assert(sizeof(OSVERSIONINFO) == OSA_VERSION_INFO_SIZE, "version record of 276 bytes");
static_assert(sizeof(PROCESSOR_INFO) == 576, "processor record of 576 bytes");

DWORD ZOR_Init(DWORD dwContext)
{
    // One driver instance: a second start-up would overwrite the client of the first.
    if (g_pOsaCardContext != nullptr)
    {
        OSA_TRACE("ZOR_Init: The driver is already initialized.\n");
        return 0;
    }
    (void)OsaStartDebugLog();
    ZorBeepTwice(ZOR_BEEP_START);
    if (!ZorReadPlatformRecords())
    {
        return ZorInitFailed();
    }
    OsaDumpPlatform(g_szOsaPlatformText, g_szOsaOemText, &g_osaProcessorInfo, &g_osaSystemInfo,
                    &g_osaVersionInfo);
    if (OsaBindPlatformLibraries() == 0)
    {
        return ZorInitFailed();
    }
    g_nProcessorKind = OsaProcessorKindFromName(g_osaProcessorInfo.szProcessorName);

    g_bOsaDriverOpen = FALSE;
    g_bOsaPowerSaver = FALSE;
    g_pOsaResourceList = new (std::nothrow) OsaResourceList();
    g_pOsaCardContext = OsaCreateCardContext();
    g_pOsaBoardDevice = nullptr;
    if (g_pOsaResourceList != nullptr && g_pOsaCardContext != nullptr)
    {
        if (OsaRegisterCardClient(dwContext) != nullptr)
        {
            return ZOR_DEVICE_CONTEXT;
        }
        OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "Card Registration with Windows CE Card Services Failed");
    }
    ZorFreeClientState();
    return ZorInitFailed();
}

BOOL ZOR_Deinit(DWORD /*hDeviceContext*/)
{
    PowerOnSwitch(TRUE);
    OsaCardContext* pContext = g_pOsaCardContext;
    if (pContext != nullptr)
    {
        // A driver still open goes first: its objects unloaded, the card given back.
        (void)OsaEndDriverOpen(ZOR_DEVICE_CONTEXT);
        // Deregistered before the section goes: no event callback can be running then.
        const STATUS nStatus = g_osaCardServices.pfnCardDeregisterClient(pContext->hClient);
        if (nStatus != CERR_SUCCESS)
        {
            OSA_TRACE("CardDeregisterClient Failed.\n");
        }
    }
    ZorFreeClientState();
    OsaFreeRetiredBoardRecord();
    OsaStopDebugLog();
    OsaFreeCardServicesLibrary();
    ZorBeepTwice(ZOR_BEEP_STOP);
    return TRUE;
}

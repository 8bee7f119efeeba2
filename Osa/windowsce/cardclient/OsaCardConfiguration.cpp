/*
 * Claims the card from Card Services and turns one entry of its configuration table into mapped
 * windows for the driver. PostRegistrationInitSequence calls OsaConfigureCard, which takes
 * exclusive use, parses the tuples and tries the entries in order until one gives both windows and
 * is accepted. The results gather in the card context and the resource list, and are copied to
 * g_osaPortWindows before the driver is loaded. This state is process-wide, so the code serves one
 * card at a time, and the context and resource list must exist beforehand. CardReleaseResources
 * undoes the claim.
 */
#include "Osa/windowsce/cardclient/OsaCardConfiguration.h"

#include <cstdint>
#include <new>

#include "Osa/OsaTrace.h"

#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Osa/windowsce/OsaPort.h"
#include "Osa/windowsce/OsaShellState.h"
#include "Osa/windowsce/cardclient/OsaDumps.h"

namespace
{

// The windows of the entry being tried.
struct OsaCardWindowTable
{
    // Slots of phWindows still to be released; a null slot was not requested, or its request
    // failed.
    BYTE nCount;
    CARD_WINDOW_HANDLE* phWindows;
};

OsaCardWindowTable g_osaCardWindows = {0, nullptr};

constexpr BYTE OSA_IFACE_TYPE_MEMORY = 0;
constexpr BYTE OSA_IFACE_TYPE_IO = 1;

enum class OsaEntryWindows
{
    Placed,    // exactly one 16-byte and one 32-byte window are mapped
    Abandoned, // the entry cannot be used; its windows are to be released
    NoMemory,  // the window table could not be had; no further entry is tried
};

// Parses every record of a tuple into a new buffer, which the caller frees.
template <typename T> STATUS OsaParseTuple(BYTE nCode, const char* pszName, T** ppRecords, UINT* pnRecords)
{
    const CARD_SOCKET_HANDLE hSocket = OsaCardSocket(g_pOsaCardContext);
    UINT nItems = 0;
    // Called without a buffer, this only asks for the number of records; the second call fills a
    // buffer of that size.
    STATUS nStatus = g_osaCardServices.pfnCardGetParsedTuple(hSocket, nCode, nullptr, &nItems);
    if (nStatus != CERR_SUCCESS)
    {
        OSA_TRACE("CardGetParsedTuple.%s failed, unable to determine required buffer size!\n", pszName);
        return nStatus;
    }
    *ppRecords = new (std::nothrow) T[nItems]();
    if (*ppRecords == nullptr)
    {
        OSA_TRACE("CardGetParsedTuple.%s failed, unable to alloc buffer %d bytes!\n", pszName,
                  static_cast<int>(nItems * sizeof(T)));
        return OSA_CONFIGURE_NO_MEMORY;
    }
    // When this call fails the buffer still belongs to the caller, and OsaConfigureCard deletes it
    // on every path.
    nStatus = g_osaCardServices.pfnCardGetParsedTuple(hSocket, nCode, *ppRecords, &nItems);
    *pnRecords = nItems;
    if (nStatus != CERR_SUCCESS)
    {
        OSA_TRACE("CardGetParsedTuple.%s failed.\n", pszName);
    }
    (void)pszName;
    return nStatus;
}

bool OsaUsesIoSpace(const PARSED_CFTABLE& entry)
{
    // On the SA1110 even an I/O entry gets its windows without the I/O space attribute. This
    // affects the windows alone: OsaEntryConfiguration still requests the memory and I/O interface
    // for such an entry.
    return entry.IFaceType == OSA_IFACE_TYPE_IO && g_nProcessorKind != OSA_PROCESSOR_SA1110;
}

CARD_WINDOW_PARMS OsaWindowParms(const PARSED_CFTABLE& entry, DWORD nWindow)
{
    CARD_WINDOW_PARMS parms = {};
    parms.hSocket = OsaCardSocket(g_pOsaCardContext);
    parms.fAttributes = WIN_ATTR_ENABLED;
    if (OsaUsesIoSpace(entry))
    {
        parms.fAttributes |= WIN_ATTR_IO_SPACE;
    }
    if (entry.IOAccess != IO_ACCESS_8BIT_ONLY)
    {
        parms.fAttributes |= WIN_ATTR_16BIT;
    }
    // IOLength holds the length less one: 15 stands for a 16-byte window, 31 for a 32-byte one.
    parms.uWindowSize = entry.IOLength[nWindow] + 1;
    if (entry.IFaceType == OSA_IFACE_TYPE_IO)
    {
        // The SA1110, whose windows are not in I/O space, takes the wait flag much as a memory
        // entry does; the other processors pass the entry's number of address lines in this field.
        parms.fAccessSpeed = g_nProcessorKind == OSA_PROCESSOR_SA1110
                                 ? (entry.WaitRequired ? WIN_SPEED_USE_WAIT : 0)
                                 : entry.NumIOAddrLines;
    }
    else
    {
        parms.fAccessSpeed = entry.IFacePresent && entry.WaitRequired ? WIN_SPEED_USE_WAIT : 0;
    }
    return parms;
}

// Records a mapped window in the card context and the resource list by its size.
bool OsaPlaceWindow(DWORD nTuple, DWORD nWindow, const PARSED_CFTABLE& entry, CARD_WINDOW_HANDLE hWindow,
                    PVOID pMapped, DWORD nGranularity)
{
    OsaCardContext* pContext = g_pOsaCardContext;
    OsaResourceList* pResources = g_pOsaResourceList;
    const DWORD nSize = entry.IOLength[nWindow] + 1;
    const DWORD nMapped = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pMapped));
    // The kind is set by position, while the address below is set by size. Both ranges still come
    // out right, because the kind is the same for every window of an entry and a usable entry
    // fills both positions.
    if (nWindow < OSA_RESOURCE_RANGES)
    {
        pResources->m_ioRanges[nWindow].nKind =
            entry.IFaceType == OSA_IFACE_TYPE_IO ? OSA_RESOURCE_KIND_IO : OSA_RESOURCE_KIND_MEMORY;
    }
    CARD_WINDOW_HANDLE* phPlace = nullptr;
    DWORD* pnMapped = nullptr;
    DWORD* pnGranularity = nullptr;
    OsaResourceRange* pRange = nullptr;
    // The size alone chooses the place, so the entry may name its windows in either order: a
    // 32-byte window at index 0 still goes to hWindow32 and m_ioRanges[1].
    if (nSize == OSA_IO_WINDOW16_SIZE)
    {
        phPlace = &pContext->hWindow16;
        pnMapped = &pContext->MappedIoAddr16;
        pnGranularity = &pContext->IoGran16;
        pRange = &pResources->m_ioRanges[0];
    }
    else if (nSize == OSA_IO_WINDOW32_SIZE)
    {
        phPlace = &pContext->hWindow32;
        pnMapped = &pContext->MappedIoAddr32;
        pnGranularity = &pContext->IoGran32;
        pRange = &pResources->m_ioRanges[1];
    }
    else
    {
        OSA_TRACE("Tuple %d: Invalid configuration %d, IOLength: %x\n", static_cast<int>(nTuple),
                  static_cast<int>(nWindow), static_cast<unsigned>(entry.IOLength[nWindow]));
        return false;
    }
    // A second window of the same size would overwrite the first one's handle, so it makes the
    // caller abandon the entry. The test relies on OsaReleaseCardWindows having nulled both
    // handles between entries.
    if (*phPlace != nullptr)
    {
        OSA_TRACE("Tuple %d: Invalid configuration %d, already have a %d byte window item!\n",
                  static_cast<int>(nTuple), static_cast<int>(nWindow), static_cast<int>(nSize));
        return false;
    }
    *phPlace = hWindow;
    *pnMapped = nMapped;
    *pnGranularity = nGranularity;
    pRange->nStartLow = entry.IOBase[nWindow];
    // With a zero high word, OsaGetPhysicalAddress gives the low word unchanged.
    pRange->nStartHigh = 0;
    pRange->nLength = nSize;
    return true;
}

// Requests, maps and places every window of the entry. *pnStatus receives the status of a
// failed Card Services call.
OsaEntryWindows OsaPlaceEntryWindows(DWORD nTuple, const PARSED_CFTABLE& entry, STATUS* pnStatus)
{
    const OsaCardContext* pContext = g_pOsaCardContext;
    const BYTE nCount = entry.NumIOEntries;
    // The slots start as null, so a release after a failure at index 0 skips the ones not yet
    // requested. An entry without windows gets an empty table and is abandoned at the end.
    g_osaCardWindows.phWindows = new (std::nothrow) CARD_WINDOW_HANDLE[nCount]();
    if (g_osaCardWindows.phWindows == nullptr)
    {
        OSA_TRACE("Unable to alloc %d CARD_WINDOW_HANDLE of %d bytes!\n", nCount,
                  static_cast<int>(nCount * sizeof(CARD_WINDOW_HANDLE)));
        g_osaCardWindows.nCount = 0;
        *pnStatus = OSA_CONFIGURE_NO_MEMORY;
        return OsaEntryWindows::NoMemory;
    }
    g_osaCardWindows.nCount = nCount;
    // The count comes from the card's own tuple, so the index is also kept below MAX_IO_RANGES.
    for (DWORD j = 0; j < nCount && j < MAX_IO_RANGES; ++j)
    {
        CARD_WINDOW_PARMS parms = OsaWindowParms(entry, j);
        const CARD_WINDOW_HANDLE hWindow = g_osaCardServices.pfnCardRequestWindow(pContext->hClient, &parms);
        // Stored before the mapping is tried, so that a failed CardMapWindow or a refused
        // placement still leaves the handle for OsaReleaseCardWindows.
        g_osaCardWindows.phWindows[j] = hWindow;
        if (hWindow == nullptr)
        {
            *pnStatus = GetLastError();
            OSA_TRACE("Tuple %d: CardRequestWindow[%d] failed, error %x\n", static_cast<int>(nTuple),
                      static_cast<int>(j), static_cast<unsigned>(*pnStatus));
            return OsaEntryWindows::Abandoned;
        }
        OsaDumpWindowParms(&parms, j);
        const DWORD nSize = entry.IOLength[j] + 1;
        DWORD nGranularity = 0;
        const PVOID pMapped =
            g_osaCardServices.pfnCardMapWindow(hWindow, entry.IOBase[j], nSize, &nGranularity);
        if (pMapped == nullptr)
        {
            *pnStatus = GetLastError();
            OSA_TRACE("Tuple %d: CardMapWindow[%d] (%x:%x %x) failed, error %x\n", static_cast<int>(nTuple),
                      static_cast<int>(j), static_cast<unsigned>(entry.IOBase[j]),
                      static_cast<unsigned>(nSize), 0u, static_cast<unsigned>(*pnStatus));
            return OsaEntryWindows::Abandoned;
        }
        if (!OsaPlaceWindow(nTuple, j, entry, hWindow, pMapped, nGranularity))
        {
            // No Card Services call has failed here, so *pnStatus keeps its earlier value; if no
            // other entry reports a failure, the caller answers OSA_CONFIGURE_NO_ENTRY.
            return OsaEntryWindows::Abandoned;
        }
    }
    // The board needs both windows: an entry that names only one of them is no configuration.
    if (pContext->hWindow16 == nullptr || pContext->hWindow32 == nullptr)
    {
        return OsaEntryWindows::Abandoned;
    }
    return OsaEntryWindows::Placed;
}

// Fills the configuration record of an entry; false (traced) for an entry the driver cannot
// use.
bool OsaEntryConfiguration(DWORD nTuple, const PARSED_CFTABLE& entry, CARD_CONFIG_INFO* pConfig)
{
    *pConfig = CARD_CONFIG_INFO{};
    pConfig->hSocket = OsaCardSocket(g_pOsaCardContext);
    pConfig->fAttributes = CFG_ATTR_IRQ_STEERING;
    if (entry.IFaceType == OSA_IFACE_TYPE_MEMORY)
    {
        pConfig->fInterfaceType = CFG_IFACE_MEMORY;
    }
    else if (entry.IFaceType == OSA_IFACE_TYPE_IO)
    {
        pConfig->fInterfaceType = CFG_IFACE_MEMORY_IO;
    }
    else
    {
        OSA_TRACE("Tuple %d: Unsupported IFaceType %d, ignoring configuration entry.\n",
                  static_cast<int>(nTuple), entry.IFaceType);
        return false;
    }
    // Without a nominal Vcc there is no voltage to request and the entry is refused; a missing Vpp
    // merely becomes 0.
    if ((entry.VccDescr.ValidMask & PWR_DESCR_NOMINALV) == 0)
    {
        OSA_TRACE("Tuple %d: Unsupported VccDescr.ValidMask 0x%x, NominalV must be set, ignoring "
                  "configuration entry.\n",
                  static_cast<int>(nTuple), entry.VccDescr.ValidMask);
        return false;
    }
    pConfig->uVcc = LOBYTE(entry.VccDescr.NominalV);
    pConfig->uVpp1 =
        (entry.Vpp1Descr.ValidMask & PWR_DESCR_NOMINALV) != 0 ? LOBYTE(entry.Vpp1Descr.NominalV) : 0;
    pConfig->uVpp2 =
        (entry.Vpp2Descr.ValidMask & PWR_DESCR_NOMINALV) != 0 ? LOBYTE(entry.Vpp2Descr.NominalV) : 0;
    // Only the configuration register is marked as valid, with the entry's own index as its value.
    pConfig->fRegisters = CFG_REGISTER_CONFIG;
    pConfig->uConfigReg = entry.ConfigIndex;
    return true;
}

// Tries the entries in order until one is configured.
STATUS OsaConfigureFirstEntry(const PARSED_CFTABLE* pEntries, UINT nEntries)
{
    const OsaCardContext* pContext = g_pOsaCardContext;
    STATUS nResult = CERR_SUCCESS;
    for (UINT i = 0; i < nEntries; ++i)
    {
        const PARSED_CFTABLE& entry = pEntries[i];
        CARD_CONFIG_INFO config;
        if (!OsaEntryConfiguration(i, entry, &config))
        {
            // No window has been requested for this entry yet, so there is nothing to release.
            continue;
        }
        const OsaEntryWindows windows = OsaPlaceEntryWindows(i, entry, &nResult);
        if (windows == OsaEntryWindows::NoMemory)
        {
            // The table was not allocated, so this path has no windows to give back.
            return nResult;
        }
        if (windows == OsaEntryWindows::Abandoned)
        {
            // The rejected entry's windows must go before the next one is tried: OsaPlaceWindow
            // would find its places taken, and OsaPlaceEntryWindows would overwrite the only
            // pointer to the table.
            OsaReleaseCardWindows();
            continue;
        }
        const STATUS nStatus = g_osaCardServices.pfnCardRequestConfiguration(pContext->hClient, &config);
        if (nStatus != CERR_SUCCESS)
        {
            OSA_TRACE("Tuple %d: CardRequestConfiguration failed %x, ignoring configuration "
                      "entry.\n",
                      static_cast<int>(i), static_cast<unsigned>(nStatus));
            nResult = nStatus;
            OsaReleaseCardWindows();
            continue;
        }
        // Set only once the configuration is accepted. The ranges themselves were filled during
        // placement, and a rejected entry's addresses stay in them, so they count only after
        // success.
        g_pOsaResourceList->m_nIoRanges = entry.NumIOEntries;
        OsaDumpConfigInfo(&config);
        OsaDumpParsedCfTable(&entry, i);
        OSA_TRACE("\nSet for %s I/O.\n", OsaUsesIoSpace(entry) ? "Port" : "Memory");
        return CERR_SUCCESS;
    }
    // The last Card Services failure outlives later entries that are merely unusable: if entry 0
    // fails with a status and entry 1 is unsupported, entry 0's status is returned. An empty table
    // gives OSA_CONFIGURE_NO_ENTRY.
    return nResult != CERR_SUCCESS ? nResult : OSA_CONFIGURE_NO_ENTRY;
}

} // namespace

STATUS OsaConfigureCard()
{
    OsaCardContext* pContext = g_pOsaCardContext;
    // CardReleaseResources uses this copy, because a card insertion event can rewrite the
    // context's socket and function in the meantime, and the release must name the socket that was
    // claimed.
    pContext->hClaimedSocket = OsaCardSocket(pContext);
    STATUS nStatus = g_osaCardServices.pfnCardRequestExclusive(pContext->hClient, pContext->hClaimedSocket);
    if (nStatus != CERR_SUCCESS)
    {
        OSA_TRACE("CardRequestExclusive failed!\n");
        return nStatus;
    }
    PARSED_CONFIG* pConfigs = nullptr;
    PARSED_CFTABLE* pEntries = nullptr;
    UINT nConfigs = 0;
    UINT nEntries = 0;
    nStatus = OsaParseTuple(CISTPL_CONFIG, "CISTPL_CONFIG", &pConfigs, &nConfigs);
    if (nStatus == CERR_SUCCESS)
    {
        nStatus = OsaParseTuple(CISTPL_CFTABLE_ENTRY, "CISTPL_CFTABLE_ENTRY", &pEntries, &nEntries);
    }
    if (nStatus == CERR_SUCCESS)
    {
        nStatus = OsaConfigureFirstEntry(pEntries, nEntries);
    }
    // Both pointers start as null, so these deletes also hold when the first parse failed and the
    // second was never made.
    delete[] pConfigs;
    delete[] pEntries;
    return nStatus;
}

void OsaReleaseCardWindows()
{
    OsaCardContext* pContext = g_pOsaCardContext;
    if (g_osaCardWindows.phWindows != nullptr)
    {
        while (g_osaCardWindows.nCount > 0)
        {
            // Lowered before use: with 2 slots the indexes are 1, then 0. The count reaches 0 even
            // when a release fails, so no handle is released twice.
            --g_osaCardWindows.nCount;
            const CARD_WINDOW_HANDLE hWindow = g_osaCardWindows.phWindows[g_osaCardWindows.nCount];
            if (hWindow == nullptr)
            {
                continue;
            }
            const STATUS nStatus = g_osaCardServices.pfnCardReleaseWindow(hWindow);
            if (nStatus != CERR_SUCCESS)
            {
                OSA_TRACE("CardReleaseWindow[%d] (%p) failed, error %x!\n", g_osaCardWindows.nCount, hWindow,
                          static_cast<unsigned>(nStatus));
            }
        }
        delete[] g_osaCardWindows.phWindows;
        g_osaCardWindows.phWindows = nullptr;
    }
    // Null handles mark both places as free for the next entry; this happens even when there was
    // no table.
    pContext->hWindow16 = nullptr;
    pContext->hWindow32 = nullptr;
    pContext->MappedIoAddr16 = 0;
    pContext->MappedIoAddr32 = 0;
    pContext->IoGran16 = 0;
    pContext->IoGran32 = 0;
}

void CardReleaseResources()
{
    const OsaCardContext* pContext = g_pOsaCardContext;
    const CARD_SOCKET_HANDLE hSocket = pContext->hClaimedSocket;
    OSA_TRACE("CardReleaseResources (%d)\n", g_osaCardWindows.nCount);
    // The claim is undone in reverse: interrupt, configuration, windows, exclusive use. A failing
    // step is only traced and the rest still run, so this also serves a configuration that stopped
    // halfway.
    STATUS nStatus = g_osaCardServices.pfnCardReleaseIRQ(pContext->hClient, hSocket);
    if (nStatus != CERR_SUCCESS)
    {
        OSA_TRACE("CardReleaseIRQ failed, error %x.\n", static_cast<unsigned>(nStatus));
    }
    nStatus = g_osaCardServices.pfnCardReleaseConfiguration(pContext->hClient, hSocket);
    if (nStatus != CERR_SUCCESS)
    {
        OSA_TRACE("CardReleaseConfiguration failed, error %x.\n", static_cast<unsigned>(nStatus));
    }
    OsaReleaseCardWindows();
    nStatus = g_osaCardServices.pfnCardReleaseExclusive(pContext->hClient, hSocket);
    if (nStatus != CERR_SUCCESS)
    {
        OSA_TRACE("CardReleaseExclusive failed, error %x!\n", static_cast<unsigned>(nStatus));
    }
    // No port access may go through the released mappings.
    g_osaPortWindows = OsaPortWindows{};
}

DWORD PostRegistrationInitSequence()
{
    OSA_TRACE("Post Registration Init Sequence\n");
    // Earlier mappings are dropped first, so a failed run leaves the port windows empty.
    g_osaPortWindows = OsaPortWindows{};
    if (OsaConfigureCard() != CERR_SUCCESS)
    {
        OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "Failed to claim the required resources from Card Services.");
        CardReleaseResources();
        return OSA_POST_REGISTRATION_FAILED;
    }
    const OsaCardContext* pContext = g_pOsaCardContext;
    OsaPortWindows windows = {};
    windows.IoAddr16 = g_pOsaResourceList->m_ioRanges[0].nStartLow;
    windows.IoAddr32 = g_pOsaResourceList->m_ioRanges[1].nStartLow;
    windows.IoGran16 = pContext->IoGran16;
    windows.IoGran32 = pContext->IoGran32;
    windows.MappedIoAddr16 = pContext->MappedIoAddr16;
    windows.MappedIoAddr32 = pContext->MappedIoAddr32;
    // Set before the diagnostic port reads and LoadZorDriver, since port access depends on these
    // windows.
    g_osaPortWindows = windows;
#if ZOR_DIAGNOSTIC
    // The card's configuration option and status registers, as the control window shows them.
    constexpr DWORD OSA_COR_PORT_OFFSET = 0;
    constexpr DWORD OSA_CSR_PORT_OFFSET = 2;
    const BYTE nCsr = OsaReadPort8(windows.IoAddr16 + OSA_CSR_PORT_OFFSET);
    const BYTE nCor = OsaReadPort8(windows.IoAddr16 + OSA_COR_PORT_OFFSET);
    OSA_TRACE("IoAddr16=%X IoAddr32=%X IoGran16=%X IoGran32=%X MappedIoAddr16=%X "
              "MappedIoAddr32=%X  COR:%X  CSR:%X\n",
              static_cast<unsigned>(windows.IoAddr16), static_cast<unsigned>(windows.IoAddr32),
              static_cast<unsigned>(windows.IoGran16), static_cast<unsigned>(windows.IoGran32),
              static_cast<unsigned>(windows.MappedIoAddr16), static_cast<unsigned>(windows.MappedIoAddr32),
              nCor, nCsr);
#endif
    if (LoadZorDriver() == 0)
    {
        OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "CRITICAL ERROR : Unable to load the system Driver!");
        // The driver is unloaded while its windows are still mapped; only then are the card's
        // resources released.
        UnloadDriver();
        CardReleaseResources();
        return OSA_POST_REGISTRATION_FAILED;
    }
    OSA_TRACE("Post-Registration driver initialization Successful.\n");
    return 0;
}

/*
 * Answers Card Services calls for one socket: each is logged, checked and served under m_mutex,
 * and what is granted is kept as the handle of the client holding it. Admit makes the common
 * checks and AdmitAndServe runs the specific part under the same lock. Events for clients are
 * posted to m_queue with the lock held, but waiting, revoking and purging come after its release,
 * so a running callback can call back in. Port accesses go from a mapped window's token, by the
 * route chosen when it was mapped, to one of the card's two windows.
 */
#include "platform/wince/pcmcia/src/CsCardServices.h"

#include <algorithm>
#include <cstring>

#include "platform/wince/pcmcia/tuples/CsParsedTuples.h"
#include "platform/wince/pcmcia/tuples/CsTupleLookup.h"

namespace CardServices
{

namespace
{

constexpr BYTE kOurSocket = 0;
constexpr BYTE kOurFunction = 0;
// Handles count up from here, so none is null and each fits the 32-bit parameter of an event.
constexpr std::uintptr_t kClientHandleBase = 0x00C11E00u;
// A bound is needed because held events would otherwise keep CardRegisterClient from returning.
constexpr std::chrono::milliseconds kEarlyRegistrationWait(2000);
constexpr DWORD kIoGranularity = 1;
constexpr BYTE kCorOffset = 0;
constexpr BYTE kAccessWrite = 1;
// Admit: the call names no client.
const CARD_CLIENT_HANDLE* const kNoClient = nullptr;

void FillTuple(const ZorCard::CisTuple& tuple, PCARD_TUPLE_PARMS pParms)
{
    pParms->uCISOffset = tuple.offset;
    pParms->uTupleCode = tuple.code;
    pParms->uTupleLink = tuple.link;
}

// The chain is rebuilt from the CIS bytes for each request, so none is kept across a change of
// card. Pointers found in it are good only while the returned vector lives.
std::vector<ZorCard::CisTuple> Walk(const std::vector<std::uint8_t>& cis)
{
    std::vector<ZorCard::CisTuple> chain;
    ZorCard::CisTupleChain::Walk(cis, &chain);
    return chain;
}

// The socket a request record names; null when the record is missing.
template <typename Parms> const CARD_SOCKET_HANDLE* SocketOf(const Parms* pParms)
{
    return pParms != nullptr ? &pParms->hSocket : nullptr;
}

// Without a buffer: how many records there are. With one: as many as *pnItems says fit.
template <typename Record> STATUS CopyRecords(const std::vector<Record>& records, PVOID pBuf, UINT* pnItems)
{
    if (pBuf == nullptr)
    {
        *pnItems = static_cast<UINT>(records.size());
        return CERR_SUCCESS;
    }
    // With 3 records and *pnItems 2, two are copied and *pnItems stays 2; with *pnItems 5, three
    // are copied and it becomes 3. The caller isn't told that records were left out, which is why
    // the count is asked for first.
    const std::size_t nCopied = std::min<std::size_t>(*pnItems, records.size());
    if (nCopied > 0)
    {
        std::memcpy(pBuf, records.data(), nCopied * sizeof(Record));
    }
    *pnItems = static_cast<UINT>(nCopied);
    return CERR_SUCCESS;
}

// Cuts the handle to 32 bits, which loses nothing for handles counted up from kClientHandleBase.
DWORD HandleWord(CARD_CLIENT_HANDLE hClient)
{
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(hClient));
}

} // namespace

CsCardServices& CsCardServices::Instance()
{
    // Built on first use; the language guarantees one construction even when several threads
    // arrive together.
    static CsCardServices s_cardServices;
    return s_cardServices;
}

namespace
{
// The card reports each rise of its interrupt line to the one Card Services of the process.
void WakeOnRaisedLine()
{
    // Must stay free of m_mutex: RequestConfiguration and Reset touch the card with it held, and a
    // rise reported from within such an access would wait for itself.
    CsCardServices::Instance().Queue().Poke();
}
} // namespace

// The queue looks at the line through this lambda, which captures this, so it must not be called
// after the object is gone.
CsCardServices::CsCardServices() : m_queue([this] { return m_bus.InterruptActive(); })
{
    m_bus.WatchInterruptLine(&WakeOnRaisedLine);
}

CsCardServices::~CsCardServices()
{
    // Unhooks the card before the members are destroyed, so that a later rise does not poke a dead
    // queue.
    m_bus.WatchInterruptLine(nullptr);
}

// True when an armed fault is to answer the call. Needs m_mutex held, as the log and the fault
// counters have no lock of their own.
bool CsCardServices::Fails(const char* pszName, STATUS* pStatus)
{
    return m_recorder.Record(pszName, pStatus);
}

bool CsCardServices::IsClient(CARD_CLIENT_HANDLE hClient) const
{
    return m_clients.count(hClient) != 0;
}

bool CsCardServices::IsOurSocket(CARD_SOCKET_HANDLE hSocket)
{
    return hSocket.uSocket == kOurSocket && hSocket.uFunction == kOurFunction;
}

// Checks in fixed order, and the first failure is the answer: armed fault, client, missing record,
// socket, card. The client comes by address so that a null handle passed by a caller is still
// checked and gets CERR_BAD_HANDLE, while kNoClient skips the check. Needs m_mutex held.
STATUS CsCardServices::Admit(const char* pszName, const CARD_CLIENT_HANDLE* pClient,
                             const CARD_SOCKET_HANDLE* pSocket, bool bNeedsCard)
{
    STATUS nStatus = CERR_SUCCESS;
    if (Fails(pszName, &nStatus))
    {
        return nStatus;
    }
    if (pClient != kNoClient && !IsClient(*pClient))
    {
        return CERR_BAD_HANDLE;
    }
    // A null here stands for a missing request record (see SocketOf), so once Admit succeeds the
    // serving code can read the record without testing it again.
    if (pSocket == nullptr)
    {
        return CERR_BAD_ARGS;
    }
    if (!IsOurSocket(*pSocket))
    {
        return CERR_BAD_SOCKET;
    }
    return !bNeedsCard || m_bus.Present() ? CERR_SUCCESS : CERR_NO_CARD;
}

// The lock spans both the checks and serve, so client, card and grants can't be changed by another
// request in between. The mutex is not recursive: serve must not lock it again, call a public
// method that does, or wait for a callback.
template <typename Serve>
STATUS CsCardServices::AdmitAndServe(const char* pszName, const CARD_CLIENT_HANDLE* pClient,
                                     const CARD_SOCKET_HANDLE* pSocket, bool bNeedsCard, Serve serve)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const STATUS nStatus = Admit(pszName, pClient, pSocket, bNeedsCard);
    return nStatus != CERR_SUCCESS ? nStatus : serve();
}

// Copies the callback and client data into the event, so delivery needs no look at m_clients. The
// client must be registered: at() throws for an unknown handle. Needs m_mutex held.
CsEvent CsCardServices::ClientEvent(CARD_CLIENT_HANDLE hClient, CARD_EVENT nCode) const
{
    const Client& client = m_clients.at(hClient);
    CsEvent event;
    event.hClient = hClient;
    event.pfnCallback = client.pfnCallback;
    event.nClientData = client.parms.uClientData;
    event.nCode = nCode;
    event.hSocket = CARD_SOCKET_HANDLE{kOurSocket, kOurFunction};
    return event;
}

void CsCardServices::PostEvent(CARD_CLIENT_HANDLE hClient, CARD_EVENT nCode, DWORD nParm1)
{
    CsEvent event = ClientEvent(hClient, nCode);
    event.nParm1 = nParm1;
    m_queue.Post(std::move(event));
}

// The text is fixed when the event is posted; a card changed before delivery does not alter it.
void CsCardServices::PostInsertion(CARD_CLIENT_HANDLE hClient)
{
    CsEvent event = ClientEvent(hClient, CE_CARD_INSERTION);
    event.bTextParm = true;
    event.sText = m_bOverrideText ? m_textOverride : m_bus.IdentificationText();
    m_queue.Post(std::move(event));
}

// ---- Clients -----------------------------------------------------------------------------

CARD_CLIENT_HANDLE CsCardServices::RegisterClient(CLIENT_CALLBACK pfnCallback, PCARD_REGISTER_PARMS pParms)
{
    // Both are declared outside the locked block because the wait for early completion comes after
    // it.
    CARD_CLIENT_HANDLE hClient = nullptr;
    bool bEarly = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        STATUS nStatus = CERR_SUCCESS;
        if (Fails("CardRegisterClient", &nStatus))
        {
            SetLastError(nStatus);
            return nullptr;
        }
        if (pfnCallback == nullptr || pParms == nullptr)
        {
            SetLastError(CERR_BAD_ARGS);
            return nullptr;
        }
        // The counter is not set back by Reset, so a handle from before a Reset does not come to
        // name a newer client.
        hClient = reinterpret_cast<CARD_CLIENT_HANDLE>(kClientHandleBase + m_nNextClient++);
        // The client must be entered before any event is posted, since ClientEvent looks it up
        // there.
        m_clients[hClient] = Client{pfnCallback, *pParms};
        m_bRegistered = true;
        m_lastRegistration = *pParms;
        // A card already in the socket is announced first, then the registration completes.
        if (m_bus.Present())
        {
            PostInsertion(hClient);
        }
        // The event carries the client's handle as its first parameter. An override changes only
        // this word, not the handle returned below.
        PostEvent(hClient, CE_REGISTRATION_COMPLETE,
                  m_bOverrideHandle ? m_nHandleOverride : HandleWord(hClient));
        bEarly = m_bEarlyRegistration;
    }
    // Waits with the lock released: a callback delivered meanwhile may make Card Services calls of
    // its own and would otherwise block until the time runs out.
    if (bEarly)
    {
        m_queue.WaitUntilDelivering(hClient, CE_REGISTRATION_COMPLETE, kEarlyRegistrationWait);
    }
    return hClient;
}

// Takes back all the client holds, so that m_hExclusive, m_hConfigured and m_hIrq name only
// registered clients or nobody. Needs m_mutex held. The interrupt is only unmarked here; the
// caller must call RevokeInterrupt after releasing the lock when *pbHadIrq comes back true.
void CsCardServices::DropClient(CARD_CLIENT_HANDLE hClient, bool* pbHadIrq)
{
    m_clients.erase(hClient);
    m_windows.ReleaseAllOf(hClient);
    if (m_hExclusive == hClient)
    {
        m_hExclusive = nullptr;
    }
    if (m_hConfigured == hClient)
    {
        m_hConfigured = nullptr;
        // Undoes the configuration on the card too, and only when this client made it; another
        // client's configuration stays.
        m_bus.WriteCor(0);
    }
    *pbHadIrq = m_hIrq == hClient;
    if (*pbHadIrq)
    {
        m_hIrq = nullptr;
    }
}

// An unknown or already dropped handle gets CERR_BAD_HANDLE and changes nothing.
STATUS CsCardServices::DeregisterClient(CARD_CLIENT_HANDLE hClient)
{
    bool bHadIrq = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        STATUS nStatus = CERR_SUCCESS;
        if (Fails("CardDeregisterClient", &nStatus))
        {
            return nStatus;
        }
        if (!IsClient(hClient))
        {
            return CERR_BAD_HANDLE;
        }
        DropClient(hClient, &bHadIrq);
    }
    if (bHadIrq)
    {
        m_queue.RevokeInterrupt();
    }
    // Comes after the client is erased: events are posted only for clients found in m_clients, so
    // nothing new can be queued for this handle once the purge is done.
    m_queue.Purge(hClient);
    return CERR_SUCCESS;
}

// ---- Tuples ------------------------------------------------------------------------------

STATUS CsCardServices::GetFirstTuple(PCARD_TUPLE_PARMS pParms)
{
    return FindTuple("CardGetFirstTuple", pParms, false);
}

STATUS CsCardServices::GetNextTuple(PCARD_TUPLE_PARMS pParms)
{
    return FindTuple("CardGetNextTuple", pParms, true);
}

// Serves both first and next search. No search state is kept here: the caller's uCISOffset says
// where to go on, and if that offset starts no tuple, as may happen after a change of card, the
// answer is CERR_NO_MORE_ITEMS.
STATUS CsCardServices::FindTuple(const char* pszName, PCARD_TUPLE_PARMS pParms, bool bAfterCurrent)
{
    return AdmitAndServe(pszName, kNoClient, SocketOf(pParms), true,
                         [&]() -> STATUS
                         {
                             const std::vector<ZorCard::CisTuple> chain = Walk(m_bus.Cis());
                             // The next tuple is searched for past the current one, which must start a tuple.
                             if (bAfterCurrent && CsTupleLookup::At(chain, pParms->uCISOffset) == nullptr)
                             {
                                 return CERR_NO_MORE_ITEMS;
                             }
                             // One past the current tuple's start keeps it from being found again:
                             // with the current tuple at offset 12 the search begins at 13.
                             const std::uint32_t nFrom = bAfterCurrent ? pParms->uCISOffset + 1 : 0;
                             const ZorCard::CisTuple* pTuple =
                                 CsTupleLookup::Find(chain, pParms->uDesiredTuple, nFrom);
                             if (pTuple == nullptr)
                             {
                                 return CERR_NO_MORE_ITEMS;
                             }
                             FillTuple(*pTuple, pParms);
                             return CERR_SUCCESS;
                         });
}

STATUS CsCardServices::GetTupleData(PCARD_DATA_PARMS pParms)
{
    return AdmitAndServe("CardGetTupleData", kNoClient, SocketOf(pParms), true,
                         [&]() -> STATUS
                         {
                             const std::vector<ZorCard::CisTuple> chain = Walk(m_bus.Cis());
                             const ZorCard::CisTuple* pTuple = CsTupleLookup::At(chain, pParms->uCISOffset);
                             if (pTuple == nullptr)
                             {
                                 return CERR_BAD_OFFSET;
                             }
                             const std::vector<std::uint8_t>& body = pTuple->data;
                             // Clamping the start first keeps the subtraction below from wrapping.
                             // A 10-byte body read from offset 8 into a 16-byte buffer gives 2
                             // bytes; from offset 20 it gives none, which is success with uDataLen
                             // 0.
                             const std::size_t nFrom =
                                 std::min<std::size_t>(pParms->uTupleOffset, body.size());
                             const std::size_t nCount =
                                 std::min<std::size_t>(body.size() - nFrom, pParms->uBufLen);
                             // The data area begins right after the fixed record, in memory the
                             // caller has to provide.
                             BYTE* pData = reinterpret_cast<BYTE*>(pParms + 1);
                             if (nCount > 0)
                             {
                                 std::memcpy(pData, body.data() + nFrom, nCount);
                             }
                             pParms->uDataLen = static_cast<WORD>(nCount);
                             return CERR_SUCCESS;
                         });
}

// Feeds both GetParsedTuple and Route, so an override changes not only what clients read but also
// how windows mapped from then on reach the card. Needs m_mutex held.
std::vector<PARSED_CFTABLE> CsCardServices::CfTable()
{
    if (m_bOverrideCfTable)
    {
        return m_cfTableOverride;
    }
    return CsParsedTuples::CfTable(Walk(m_bus.Cis()));
}

STATUS CsCardServices::GetParsedTuple(CARD_SOCKET_HANDLE hSocket, BYTE nCode, PVOID pBuf, UINT* pnItems)
{
    // A missing count is answered as a missing record would be.
    const CARD_SOCKET_HANDLE* pSocket = pnItems != nullptr ? &hSocket : nullptr;
    return AdmitAndServe("CardGetParsedTuple", kNoClient, pSocket, true,
                         [&]() -> STATUS
                         {
                             const std::vector<ZorCard::CisTuple> chain = Walk(m_bus.Cis());
                             // Only these three tuple codes have a parsed form here; any other is
                             // refused even if the card carries such a tuple.
                             switch (nCode)
                             {
                             case CISTPL_VERS_1:
                                 return CopyRecords(CsParsedTuples::Versions(chain), pBuf, pnItems);
                             case CISTPL_CONFIG:
                                 return CopyRecords(CsParsedTuples::Configs(chain), pBuf, pnItems);
                             case CISTPL_CFTABLE_ENTRY:
                                 return CopyRecords(CfTable(), pBuf, pnItems);
                             default:
                                 return CERR_BAD_ARGS;
                             }
                         });
}

// ---- Exclusive use -----------------------------------------------------------------------

STATUS CsCardServices::RequestExclusive(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket)
{
    return AdmitAndServe("CardRequestExclusive", &hClient, &hSocket, true,
                         [&]() -> STATUS
                         {
                             // The holder may ask again: it succeeds and gets another completion
                             // event. Only a different client is turned away.
                             if (m_hExclusive != nullptr && m_hExclusive != hClient)
                             {
                                 return CERR_IN_USE;
                             }
                             m_hExclusive = hClient;
                             // The grant is already made when this is posted. A status set by
                             // SetExclusiveCompleteStatus changes what the event reports, not
                             // m_hExclusive.
                             PostEvent(hClient, CE_EXCLUSIVE_COMPLETE, m_nExclusiveStatus);
                             return CERR_SUCCESS;
                         });
}

// Needs no card, but after RemoveCard nobody holds exclusive use, so a late release gets
// CERR_BAD_HANDLE.
STATUS CsCardServices::ReleaseExclusive(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket)
{
    return AdmitAndServe("CardReleaseExclusive", &hClient, &hSocket, false,
                         [&]() -> STATUS
                         {
                             if (m_hExclusive != hClient)
                             {
                                 return CERR_BAD_HANDLE;
                             }
                             m_hExclusive = nullptr;
                             return CERR_SUCCESS;
                         });
}

// ---- Windows -----------------------------------------------------------------------------

CARD_WINDOW_HANDLE CsCardServices::RequestWindow(CARD_CLIENT_HANDLE hClient, PCARD_WINDOW_PARMS pParms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Calls Admit directly rather than AdmitAndServe because the result is a handle: the status
    // has to be gathered and left in SetLastError.
    STATUS nStatus = Admit("CardRequestWindow", &hClient, SocketOf(pParms), true);
    // The order matters: pParms may be null unless Admit succeeded.
    if (nStatus == CERR_SUCCESS && pParms->uWindowSize == 0)
    {
        nStatus = CERR_BAD_SIZE;
    }
    CARD_WINDOW_HANDLE hWindow = nullptr;
    if (nStatus == CERR_SUCCESS)
    {
        hWindow = m_windows.Request(hClient, *pParms);
        nStatus = hWindow == nullptr ? CERR_OUT_OF_RESOURCE : CERR_SUCCESS;
    }
    if (nStatus != CERR_SUCCESS)
    {
        SetLastError(nStatus);
    }
    return hWindow;
}

STATUS CsCardServices::ReleaseWindow(CARD_WINDOW_HANDLE hWindow)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    STATUS nStatus = CERR_SUCCESS;
    // The call names neither client nor socket, so only the armed fault and the window handle are
    // checked; a window can be released with the socket empty.
    if (Fails("CardReleaseWindow", &nStatus))
    {
        return nStatus;
    }
    return m_windows.Release(hWindow) ? CERR_SUCCESS : CERR_BAD_HANDLE;
}

STATUS CsCardServices::ModifyWindow(CARD_WINDOW_HANDLE hWindow, WORD fAttributes, BYTE fAccessSpeed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    STATUS nStatus = CERR_SUCCESS;
    if (Fails("CardModifyWindow", &nStatus))
    {
        return nStatus;
    }
    CsWindow* pWindow = m_windows.Find(hWindow);
    if (pWindow == nullptr)
    {
        return CERR_BAD_HANDLE;
    }
    // Only the record kept for the window changes, as Windows() reports it; the mapping and route
    // stay as they are.
    pWindow->parms.fAttributes = fAttributes;
    pWindow->parms.fAccessSpeed = fAccessSpeed;
    return CERR_SUCCESS;
}

// Decides which of the card's windows a mapping reaches, by finding an I/O range of the
// configuration table that holds it whole. Ranges are told apart by length alone, 16 bytes for
// Control and 32 for Paged, and the first fit wins. Without a fit the route stays None and port
// accesses to the window fail. Needs m_mutex held.
void CsCardServices::Route(CsWindow* pWindow)
{
    pWindow->route = CsCardWindow::None;
    for (const PARSED_CFTABLE& entry : CfTable())
    {
        for (unsigned i = 0; i < entry.NumIOEntries && i < MAX_IO_RANGES; ++i)
        {
            // IOLength holds the length less one: 15 means 16 bytes.
            const std::uint32_t nLength = entry.IOLength[i] + 1;
            // Wraps when the card address lies below the base, which the first test of bInside
            // rejects. With base 0x300, IOLength 15, card address 0x304 and size 4, nStart is 4
            // and 4 <= 12 holds, so the route is Control at offset 4. Size 16 at the same address
            // would not fit.
            const std::uint32_t nStart = pWindow->nCardAddress - entry.IOBase[i];
            const bool bInside = pWindow->nCardAddress >= entry.IOBase[i] && nStart < nLength &&
                                 pWindow->nMapSize <= nLength - nStart;
            if (!bInside)
            {
                continue;
            }
            if (nLength == CsCardBus::kControlWindowSize)
            {
                pWindow->route = CsCardWindow::Control;
            }
            else if (nLength == CsCardBus::kPagedWindowSize)
            {
                pWindow->route = CsCardWindow::Paged;
            }
            else
            {
                // A range of another length does not end the search; a later one may still hold
                // the window.
                continue;
            }
            pWindow->nRouteOffset = nStart;
            return;
        }
    }
}

// Failure is a null result with the reason in SetLastError. A mapping that fits no I/O range still
// succeeds and returns a token, but ReadPort and WritePort then answer false for it.
PVOID CsCardServices::MapWindow(CARD_WINDOW_HANDLE hWindow, DWORD nCardAddress, DWORD nSize,
                                DWORD* pGranularity)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    STATUS nStatus = CERR_SUCCESS;
    if (Fails("CardMapWindow", &nStatus))
    {
        SetLastError(nStatus);
        return nullptr;
    }
    CsWindow* pWindow = m_windows.Find(hWindow);
    if (pWindow == nullptr)
    {
        SetLastError(CERR_BAD_HANDLE);
        return nullptr;
    }
    // The mapping may be smaller than the window requested, never larger.
    if (nSize == 0 || nSize > pWindow->parms.uWindowSize)
    {
        SetLastError(CERR_BAD_SIZE);
        return nullptr;
    }
    const std::uint32_t nToken = m_windows.Map(hWindow, nCardAddress, nSize);
    if (nToken == 0)
    {
        SetLastError(CERR_BAD_SIZE);
        return nullptr;
    }
    // Comes after Map because it works from the card address and size held in the window record;
    // mapping a window again therefore chooses its route anew.
    Route(pWindow);
    if (pGranularity != nullptr)
    {
        *pGranularity = kIoGranularity;
    }
    return reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(nToken));
}

// ---- Status, interrupt and configuration -------------------------------------------------

STATUS CsCardServices::GetStatus(PCARD_STATUS pStatus)
{
    // Asks for no card in the socket, since an empty socket is a proper answer here: fCardState 0
    // with CERR_SUCCESS.
    return AdmitAndServe("CardGetStatus", kNoClient, SocketOf(pStatus), false,
                         [&]() -> STATUS
                         {
                             pStatus->fCardState = m_bus.Present() ? EVENT_MASK_CARD_DETECT_STATE : 0;
                             pStatus->fSocketState = 0;
                             return CERR_SUCCESS;
                         });
}

STATUS CsCardServices::RequestIrq(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket, CARD_ISR pfnIsr,
                                  DWORD nContext)
{
    return AdmitAndServe("CardRequestIRQ", &hClient, &hSocket, true,
                         [&]() -> STATUS
                         {
                             if (pfnIsr == nullptr)
                             {
                                 return CERR_BAD_ARGS;
                             }
                             // The socket has one interrupt. Unlike exclusive use, a second
                             // request is refused even when it comes from the holder.
                             if (m_hIrq != nullptr)
                             {
                                 return CERR_IN_USE;
                             }
                             m_hIrq = hClient;
                             m_queue.GrantInterrupt(pfnIsr, nContext);
                             return CERR_SUCCESS;
                         });
}

STATUS CsCardServices::ReleaseIrq(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket)
{
    {
        // Locks by hand instead of using AdmitAndServe, so that the lock can end before the
        // revoke.
        std::lock_guard<std::mutex> lock(m_mutex);
        const STATUS nStatus = Admit("CardReleaseIRQ", &hClient, &hSocket, false);
        if (nStatus != CERR_SUCCESS)
        {
            return nStatus;
        }
        // Also the answer after RemoveCard, which has already taken the interrupt back.
        if (m_hIrq != hClient)
        {
            return CERR_BAD_IRQ;
        }
        m_hIrq = nullptr;
    }
    // Outside the lock: a running interrupt callback may still reach the ports.
    m_queue.RevokeInterrupt();
    return CERR_SUCCESS;
}

STATUS CsCardServices::RequestConfiguration(CARD_CLIENT_HANDLE hClient, PCARD_CONFIG_INFO pConfig)
{
    return AdmitAndServe("CardRequestConfiguration", &hClient, SocketOf(pConfig), true,
                         [&]() -> STATUS
                         {
                             // A holder has to release first; asking again is refused for it as
                             // for any other client.
                             if (m_hConfigured != nullptr)
                             {
                                 return CERR_CONFIGURATION_LOCKED;
                             }
                             // Without this flag the card's register is left as it is, yet the
                             // client still becomes the holder of the configuration.
                             if ((pConfig->fRegisters & CFG_REGISTER_CONFIG) != 0)
                             {
                                 m_bus.WriteCor(pConfig->uConfigReg);
                             }
                             m_hConfigured = hClient;
                             // A copy of the request for Configuration() to report. Later writes
                             // through AccessConfigurationRegister do not change it.
                             m_config = *pConfig;
                             return CERR_SUCCESS;
                         });
}

STATUS CsCardServices::ReleaseConfiguration(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket)
{
    return AdmitAndServe("CardReleaseConfiguration", &hClient, &hSocket, false,
                         [&]() -> STATUS
                         {
                             if (m_hConfigured != hClient)
                             {
                                 return CERR_BAD_HANDLE;
                             }
                             // Zero is written only once the caller is known to be the holder, so
                             // another client cannot undo the configuration.
                             m_bus.WriteCor(0);
                             m_hConfigured = nullptr;
                             return CERR_SUCCESS;
                         });
}

STATUS CsCardServices::AccessConfigurationRegister(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket,
                                                   BYTE fReadWrite, BYTE nOffset, BYTE* pValue)
{
    return AdmitAndServe("CardAccessConfigurationRegister", &hClient, &hSocket, true,
                         [&]() -> STATUS
                         {
                             // Checked here because Admit sees only the client and the socket.
                             // Holding the configuration is not asked for: any registered client
                             // can use the register while a card is present.
                             if (pValue == nullptr)
                             {
                                 return CERR_BAD_ARGS;
                             }
                             if (nOffset != kCorOffset)
                             {
                                 return CERR_BAD_OFFSET;
                             }
                             if (fReadWrite == kAccessWrite)
                             {
                                 m_bus.WriteCor(*pValue);
                             }
                             else
                             {
                                 *pValue = m_bus.ReadCor();
                             }
                             return CERR_SUCCESS;
                         });
}

// Takes the name from the exported function, so a test can find the call in the log and arm a
// fault for it like any other.
STATUS CsCardServices::Unsupported(const char* pszName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    STATUS nStatus = CERR_SUCCESS;
    if (Fails(pszName, &nStatus))
    {
        return nStatus;
    }
    return CERR_UNSUPPORTED_SERVICE;
}

// ---- Ports -------------------------------------------------------------------------------

bool CsCardServices::ResolvePort(DWORD nAddress, unsigned nWidth, CsCardWindow* pWindow, DWORD* pOffset)
{
    // Held for the lookup only. Window and offset are copied out, so the access that follows needs
    // neither the lock nor the window record.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::uint32_t nOffset = 0;
    // nOffset comes back relative to the mapping. Adding the route's offset makes it relative to
    // the card's window: 2 bytes into a mapping that starts at 4 becomes 6.
    const CsWindow* pMapped = m_windows.Resolve(nAddress, nWidth, &nOffset);
    if (pMapped == nullptr || pMapped->route == CsCardWindow::None)
    {
        return false;
    }
    *pWindow = pMapped->route;
    *pOffset = pMapped->nRouteOffset + nOffset;
    return true;
}

// Port accesses are neither logged nor open to armed faults; only a missing mapping or route makes
// them fail.
bool CsCardServices::ReadPort(DWORD nAddress, unsigned nWidth, DWORD* pValue)
{
    CsCardWindow window = CsCardWindow::None;
    DWORD nOffset = 0;
    if (!ResolvePort(nAddress, nWidth, &window, &nOffset))
    {
        return false;
    }
    *pValue = m_bus.Read(window, nOffset, nWidth);
    return true;
}

bool CsCardServices::WritePort(DWORD nAddress, unsigned nWidth, DWORD nValue)
{
    CsCardWindow window = CsCardWindow::None;
    DWORD nOffset = 0;
    if (!ResolvePort(nAddress, nWidth, &window, &nOffset))
    {
        return false;
    }
    // A write that raises the card's interrupt line is reported by the card itself
    // (WakeOnRaisedLine); a lowered one needs no look.
    m_bus.Write(window, nOffset, nWidth, nValue);
    return true;
}

// ---- Test controls -----------------------------------------------------------------------

void CsCardServices::Reset()
{
    std::vector<CARD_CLIENT_HANDLE> clients;
    bool bHadIrq = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The handles are gathered first because DropClient erases from m_clients, which would
        // break a loop running over it. They are needed again for the purge below.
        for (const auto& client : m_clients)
        {
            clients.push_back(client.first);
        }
        for (CARD_CLIENT_HANDLE hClient : clients)
        {
            bool bIrq = false;
            DropClient(hClient, &bIrq);
            bHadIrq = bHadIrq || bIrq;
        }
        m_recorder.ClearFaults();
        m_recorder.ClearCalls();
        // The flags decide whether an override is used, so clearing them is enough even where the
        // stored value stays.
        m_bRegistered = false;
        m_lastRegistration = CARD_REGISTER_PARMS{};
        m_bEarlyRegistration = false;
        m_nExclusiveStatus = 0;
        m_bOverrideHandle = false;
        m_bOverrideText = false;
        m_bOverrideCfTable = false;
        m_cfTableOverride.clear();
        // Puts the default card in, whatever a test left in the socket. No client is left by now,
        // so no insertion event is posted.
        m_bus.Insert(nullptr);
    }
    // From here the lock is released, as in DeregisterClient, because a callback may still be
    // running and calling in.
    if (bHadIrq)
    {
        m_queue.RevokeInterrupt();
    }
    m_queue.Hold(false);
    for (CARD_CLIENT_HANDLE hClient : clients)
    {
        m_queue.Purge(hClient);
    }
}

// An unknown part number returns false with the socket unchanged and no events posted; null
// chooses the default card.
bool CsCardServices::InsertCard(const char* pszPartNumber)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bus.Insert(pszPartNumber))
    {
        return false;
    }
    // Each registered client gets its own event, posted under the lock so that none can come or go
    // during the loop.
    for (const auto& client : m_clients)
    {
        PostInsertion(client.first);
    }
    return true;
}

// Clients stay registered and keep their window handles; only the grants listed below end. A
// client that later releases its interrupt, configuration or exclusive use is told it does not
// hold it.
void CsCardServices::RemoveCard()
{
    bool bHadIrq = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bus.Remove();
        // What the socket granted for the card ends with it: the socket is unpowered, its
        // configuration and interrupt steering undone and its exclusive use over; the next card
        // is configured afresh.
        bHadIrq = m_hIrq != nullptr;
        m_hIrq = nullptr;
        m_hConfigured = nullptr;
        m_hExclusive = nullptr;
        // The grants are cleared before the events go out, so a callback for the removal already
        // finds them gone.
        for (const auto& client : m_clients)
        {
            PostEvent(client.first, CE_CARD_REMOVAL, 0);
        }
    }
    if (bHadIrq)
    {
        m_queue.RevokeInterrupt();
    }
}

void CsCardServices::SetEarlyRegistrationComplete(bool bEarly)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bEarlyRegistration = bEarly;
}

// Read when the completion event is posted, so it affects later requests and not an event already
// queued.
void CsCardServices::SetExclusiveCompleteStatus(DWORD nStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nExclusiveStatus = nStatus;
}

void CsCardServices::OverrideRegistrationHandle(bool bOverride, DWORD nHandle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bOverrideHandle = bOverride;
    m_nHandleOverride = nHandle;
}

void CsCardServices::OverrideInsertionText(bool bOverride, const std::u16string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bOverrideText = bOverride;
    m_textOverride = text;
}

// Windows already mapped keep their route until they are mapped again.
void CsCardServices::OverrideCfTable(bool bOverride, const std::vector<PARSED_CFTABLE>& entries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bOverrideCfTable = bOverride;
    m_cfTableOverride = entries;
}

// pszName must match the recorded name exactly, such as "CardMapWindow", and must not be null, as
// a string is built from it. Counting starts with the next call of that name.
void CsCardServices::FailCall(const char* pszName, DWORD nStatus, unsigned nSkip, unsigned nTimes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recorder.ArmFault(pszName, nStatus, nSkip, nTimes);
}

std::vector<std::string> CsCardServices::Calls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recorder.Calls();
}

void CsCardServices::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recorder.ClearCalls();
}

std::vector<CardServicesTest::WindowRecord> CsCardServices::Windows()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CardServicesTest::WindowRecord> records;
    const std::vector<CsWindow> windows = m_windows.Snapshot();
    // The handle comes from the slot number, not from the place in the result, so free slots are
    // skipped without shifting the rest: with slots 0 and 2 in use the handles are kHandleBase and
    // kHandleBase + 2.
    for (unsigned i = 0; i < windows.size(); ++i)
    {
        if (windows[i].bInUse)
        {
            records.push_back(CardServicesTest::WindowRecord{
                reinterpret_cast<CARD_WINDOW_HANDLE>(
                    static_cast<std::uintptr_t>(CsWindowTable::kHandleBase + i)),
                windows[i].parms, windows[i].bMapped, windows[i].nCardAddress, windows[i].nMapSize});
        }
    }
    return records;
}

// Leaves *pConfig alone when nobody holds the configuration, so the result has to be checked
// before it is read.
bool CsCardServices::Configuration(CARD_CONFIG_INFO* pConfig)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_hConfigured == nullptr)
    {
        return false;
    }
    *pConfig = m_config;
    return true;
}

// *pParms is written even when the result is false; after a Reset it then receives a zeroed
// record.
bool CsCardServices::LastRegistration(CARD_REGISTER_PARMS* pParms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    *pParms = m_lastRegistration;
    return m_bRegistered;
}

bool CsCardServices::InterruptGranted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hIrq != nullptr;
}

bool CsCardServices::ExclusiveGranted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hExclusive != nullptr;
}

unsigned CsCardServices::ClientCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<unsigned>(m_clients.size());
}

} // namespace CardServices

// Card Services for the one socket of the device: clients and their events, tuples, exclusive
// use, windows, configuration and the card interrupt. One process-wide instance.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <cardserv.h>
#include <cardserv_test.h>

#include "platform/wince/pcmcia/src/CsCallRecorder.h"
#include "platform/wince/pcmcia/src/CsCardBus.h"
#include "platform/wince/pcmcia/src/CsEventQueue.h"
#include "platform/wince/pcmcia/src/CsWindowTable.h"

namespace CardServices
{

class CsCardServices
{
public:
    static CsCardServices& Instance();

    CsCardServices();

    CARD_CLIENT_HANDLE RegisterClient(CLIENT_CALLBACK pfnCallback, PCARD_REGISTER_PARMS pParms);
    STATUS DeregisterClient(CARD_CLIENT_HANDLE hClient);

    STATUS GetFirstTuple(PCARD_TUPLE_PARMS pParms);
    STATUS GetNextTuple(PCARD_TUPLE_PARMS pParms);
    STATUS GetTupleData(PCARD_DATA_PARMS pParms);
    STATUS GetParsedTuple(CARD_SOCKET_HANDLE hSocket, BYTE nCode, PVOID pBuf, UINT* pnItems);

    STATUS RequestExclusive(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket);
    STATUS ReleaseExclusive(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket);

    CARD_WINDOW_HANDLE RequestWindow(CARD_CLIENT_HANDLE hClient, PCARD_WINDOW_PARMS pParms);
    STATUS ReleaseWindow(CARD_WINDOW_HANDLE hWindow);
    STATUS ModifyWindow(CARD_WINDOW_HANDLE hWindow, WORD fAttributes, BYTE fAccessSpeed);
    PVOID MapWindow(CARD_WINDOW_HANDLE hWindow, DWORD nCardAddress, DWORD nSize, DWORD* pGranularity);

    STATUS GetStatus(PCARD_STATUS pStatus);
    STATUS RequestIrq(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket, CARD_ISR pfnIsr,
                      DWORD nContext);
    STATUS ReleaseIrq(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket);
    STATUS RequestConfiguration(CARD_CLIENT_HANDLE hClient, PCARD_CONFIG_INFO pConfig);
    STATUS ReleaseConfiguration(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket);
    STATUS AccessConfigurationRegister(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket,
                                       BYTE fReadWrite, BYTE nOffset, BYTE* pValue);

    // A call that this socket does not offer: recorded, answered "unsupported".
    STATUS Unsupported(const char* pszName);

    // The port path of the CEDDK stand-in.
    bool ReadPort(DWORD nAddress, unsigned nWidth, DWORD* pValue);
    bool WritePort(DWORD nAddress, unsigned nWidth, DWORD nValue);

    // Test controls (cardserv_test.h).
    void Reset();
    bool InsertCard(const char* pszPartNumber);
    void RemoveCard();
    CsEventQueue& Queue() { return m_queue; }
    void SetEarlyRegistrationComplete(bool bEarly);
    void SetExclusiveCompleteStatus(DWORD nStatus);
    void OverrideRegistrationHandle(bool bOverride, DWORD nHandle);
    void OverrideInsertionText(bool bOverride, const std::u16string& text);
    void OverrideCfTable(bool bOverride, const std::vector<PARSED_CFTABLE>& entries);
    void FailCall(const char* pszName, DWORD nStatus, unsigned nSkip, unsigned nTimes);
    std::vector<std::string> Calls();
    void ClearCalls();
    std::vector<CardServicesTest::WindowRecord> Windows();
    bool Configuration(CARD_CONFIG_INFO* pConfig);
    bool LastRegistration(CARD_REGISTER_PARMS* pParms);
    bool InterruptGranted();
    bool ExclusiveGranted();
    unsigned ClientCount();

private:
    struct Client
    {
        CLIENT_CALLBACK pfnCallback;
        CARD_REGISTER_PARMS parms;
    };

    // Records the call; true, with the status to answer, when the call is to fail.
    bool Fails(const char* pszName, STATUS* pStatus);
    bool IsClient(CARD_CLIENT_HANDLE hClient) const;
    static bool IsOurSocket(CARD_SOCKET_HANDLE hSocket);
    // The checks of a request, in order: an injected fault, the client (pClient null: the call
    // names none; a null handle is no client), the socket (null: the request's record is
    // missing) and, when asked, a card in the socket. 0 when they pass.
    STATUS Admit(const char* pszName, const CARD_CLIENT_HANDLE* pClient, const CARD_SOCKET_HANDLE* pSocket,
                 bool bNeedsCard);
    // A request under the lock: serve() answers it once Admit passes it, Admit's answer otherwise.
    template <typename Serve>
    STATUS AdmitAndServe(const char* pszName, const CARD_CLIENT_HANDLE* pClient,
                         const CARD_SOCKET_HANDLE* pSocket, bool bNeedsCard, Serve serve);
    // The first tuple of the desired code, or with bAfterCurrent the next one after the current.
    STATUS FindTuple(const char* pszName, PCARD_TUPLE_PARMS pParms, bool bAfterCurrent);

    // An event for the client with its callback, data and our socket filled in.
    CsEvent ClientEvent(CARD_CLIENT_HANDLE hClient, CARD_EVENT nCode) const;
    void PostEvent(CARD_CLIENT_HANDLE hClient, CARD_EVENT nCode, DWORD nParm1);
    void PostInsertion(CARD_CLIENT_HANDLE hClient);
    std::vector<PARSED_CFTABLE> CfTable();
    // Which card window a mapping of the card address range reaches, by the table entries.
    void Route(CsWindow* pWindow);
    bool ResolvePort(DWORD nAddress, unsigned nWidth, CsCardWindow* pWindow, DWORD* pOffset);
    void DropClient(CARD_CLIENT_HANDLE hClient, bool* pbHadIrq);

    std::mutex m_mutex;
    CsCallRecorder m_recorder;
    CsCardBus m_bus;
    CsWindowTable m_windows;
    std::map<CARD_CLIENT_HANDLE, Client> m_clients;
    std::uintptr_t m_nNextClient = 1;
    CARD_CLIENT_HANDLE m_hExclusive = nullptr;
    CARD_CLIENT_HANDLE m_hConfigured = nullptr;
    CARD_CONFIG_INFO m_config{};
    CARD_CLIENT_HANDLE m_hIrq = nullptr;
    bool m_bRegistered = false;
    CARD_REGISTER_PARMS m_lastRegistration{};

    bool m_bEarlyRegistration = false;
    DWORD m_nExclusiveStatus = 0;
    bool m_bOverrideHandle = false;
    DWORD m_nHandleOverride = 0;
    bool m_bOverrideText = false;
    std::u16string m_textOverride;
    bool m_bOverrideCfTable = false;
    std::vector<PARSED_CFTABLE> m_cfTableOverride;

    CsEventQueue m_queue; // last: its thread stops before the state above goes
};

} // namespace CardServices

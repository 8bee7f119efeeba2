// Card Services ("pcmcia.dll"): the PC Card client interface of the platform, as far as the
// driver uses it. Clients register a callback for card events, read the card's CIS tuples,
// request exclusive use, I/O windows, a configuration and the card interrupt.
#pragma once

#include <windows.h>

#define PCMCIA_API extern "C" __attribute__((visibility("default")))

// ---- Handles and status ------------------------------------------------------------------

typedef DWORD STATUS;
typedef DWORD CARD_EVENT;
typedef void* CARD_CLIENT_HANDLE;
typedef void* CARD_WINDOW_HANDLE;

// A function on a socket: the socket number in the low byte, the function in the high byte.
typedef struct _CARD_SOCKET_HANDLE
{
    BYTE uSocket;
    BYTE uFunction;
} CARD_SOCKET_HANDLE, *PCARD_SOCKET_HANDLE;

// Status codes (PC Card return codes).
#define CERR_SUCCESS 0
#define CERR_BAD_ADAPTER 1
#define CERR_BAD_ATTRIBUTE 2
#define CERR_BAD_BASE 3
#define CERR_BAD_IRQ 6
#define CERR_BAD_OFFSET 7
#define CERR_READ_FAILURE 9
#define CERR_BAD_SIZE 10
#define CERR_BAD_SOCKET 11
#define CERR_BAD_TYPE 13
#define CERR_BAD_WINDOW 17
#define CERR_WRITE_FAILURE 18
#define CERR_NO_CARD 20
#define CERR_UNSUPPORTED_SERVICE 21
#define CERR_BAD_SPEED 23
#define CERR_BUSY 24
#define CERR_GENERAL_FAILURE 25
#define CERR_BAD_ARG_LENGTH 27
#define CERR_BAD_ARGS 28
#define CERR_CONFIGURATION_LOCKED 29
#define CERR_IN_USE 30
#define CERR_NO_MORE_ITEMS 31
#define CERR_OUT_OF_RESOURCE 32
#define CERR_BAD_HANDLE 33

// ---- Events ------------------------------------------------------------------------------

#define CE_BATTERY_DEAD 1
#define CE_BATTERY_LOW 2
#define CE_CARD_LOCK 3
#define CE_CARD_READY 4
#define CE_CARD_REMOVAL 5
#define CE_CARD_UNLOCK 6
#define CE_EJECTION_COMPLETE 7
#define CE_EJECTION_REQUEST 8
#define CE_INSERTION_COMPLETE 9
#define CE_INSERTION_REQUEST 10
#define CE_PM_RESUME 11
#define CE_PM_SUSPEND 12
#define CE_EXCLUSIVE_COMPLETE 13
#define CE_EXCLUSIVE_REQUEST 14
#define CE_RESET_PHYSICAL 15
#define CE_RESET_REQUEST 16
#define CE_CARD_RESET 17
#define CE_MTD_REQUEST 18
#define CE_CLIENT_INFO 20
#define CE_TIMER_EXPIRED 21
#define CE_SS_UPDATED 22
#define CE_WRITE_PROTECT 23
#define CE_CARD_INSERTION 64
#define CE_RESET_COMPLETE 128
#define CE_ERASE_COMPLETE 129
#define CE_REGISTRATION_COMPLETE 130
#define CE_STATUS_CHANGE_INTERRUPT 254

// What an event carries: the client's own data word and two event parameters.
// CE_CARD_INSERTION: Parm1 points to the card's wide identification text.
// CE_REGISTRATION_COMPLETE: Parm1 is the client handle. CE_EXCLUSIVE_COMPLETE: Parm1 the status.
typedef struct _CARD_EVENT_PARMS
{
    DWORD uClientData;
    DWORD Parm1;
    DWORD Parm2;
} CARD_EVENT_PARMS, *PCARD_EVENT_PARMS;

typedef STATUS (*CLIENT_CALLBACK)(CARD_EVENT EventCode, CARD_SOCKET_HANDLE hSocket, PCARD_EVENT_PARMS pParms);

// The card interrupt callback; it receives the context word given with CardRequestIRQ.
typedef void (*CARD_ISR)(DWORD uContext);

// ---- Registration ------------------------------------------------------------------------

#define CLIENT_ATTR_MEM_DRIVER 0x0001
#define CLIENT_ATTR_MTD_DRIVER 0x0002
#define CLIENT_ATTR_IO_DRIVER 0x0004
#define CLIENT_ATTR_NOTIFY_SHARED 0x0008
#define CLIENT_ATTR_NOTIFY_EXCLUSIVE 0x0010

#define EVENT_MASK_WRITE_PROTECT 0x0001
#define EVENT_MASK_CARD_LOCK 0x0002
#define EVENT_MASK_EJECT_REQ 0x0004
#define EVENT_MASK_INSERT_REQ 0x0008
#define EVENT_MASK_BATTERY_DEAD 0x0010
#define EVENT_MASK_BATTERY_LOW 0x0020
#define EVENT_MASK_CARD_READY 0x0040
#define EVENT_MASK_CARD_DETECT 0x0080
#define EVENT_MASK_POWER_MGMT 0x0100
#define EVENT_MASK_RESET 0x0200
#define EVENT_MASK_STATUS_CHANGE 0x0400

typedef struct _CARD_REGISTER_PARMS
{
    WORD fAttributes;
    WORD fEventMask;
    DWORD uClientData;
} CARD_REGISTER_PARMS, *PCARD_REGISTER_PARMS;

typedef struct _CARD_EVENT_MASK_PARMS
{
    CARD_SOCKET_HANDLE hSocket;
    WORD fAttributes;
    WORD fEventMask;
} CARD_EVENT_MASK_PARMS, *PCARD_EVENT_MASK_PARMS;

typedef struct _CARD_STATUS
{
    CARD_SOCKET_HANDLE hSocket;
    WORD fCardState;
    WORD fSocketState;
} CARD_STATUS, *PCARD_STATUS;

#define EVENT_MASK_CARD_DETECT_STATE 0x0080 // fCardState: a card is in the socket

// ---- Tuples ------------------------------------------------------------------------------

constexpr BYTE CISTPL_NULL = 0x00;
constexpr BYTE CISTPL_VERS_1 = 0x15;
constexpr BYTE CISTPL_CONFIG = 0x1A;
constexpr BYTE CISTPL_CFTABLE_ENTRY = 0x1B;
constexpr BYTE CISTPL_END = 0xFF;
constexpr BYTE CISTPL_ANY = 0xFF; // uDesiredTuple: the next tuple whatever its code

// Tuple walk: CardGetFirstTuple finds the first tuple of the desired code, CardGetNextTuple the
// next one after uCISOffset; both fill uTupleCode, uTupleLink and uCISOffset.
typedef struct _CARD_TUPLE_PARMS
{
    CARD_SOCKET_HANDLE hSocket;
    WORD fAttributes;
    BYTE uDesiredTuple;
    BYTE uReserved;
    WORD fFlags;
    DWORD uLinkOffset;
    DWORD uCISOffset;
    BYTE uTupleCode;
    BYTE uTupleLink;
} CARD_TUPLE_PARMS, *PCARD_TUPLE_PARMS;

// Tuple data: the caller's buffer of uBufLen bytes follows this record directly; CardGetTupleData
// copies the tuple's body from uTupleOffset on and stores the number of bytes in uDataLen.
typedef struct _CARD_DATA_PARMS
{
    CARD_SOCKET_HANDLE hSocket;
    WORD fAttributes;
    BYTE uDesiredTuple;
    BYTE uTupleOffset;
    WORD fFlags;
    DWORD uLinkOffset;
    DWORD uCISOffset;
    WORD uBufLen;
    WORD uDataLen;
} CARD_DATA_PARMS, *PCARD_DATA_PARMS;

// Parsed CISTPL_VERS_1.
#define CIS_VERS_1_TEXT_MAX 64
typedef struct _PARSED_VERS_1
{
    BYTE uMajorVersion;
    BYTE uMinorVersion;
    char szManufacturer[CIS_VERS_1_TEXT_MAX];
    char szProduct[CIS_VERS_1_TEXT_MAX];
    char szInfo1[CIS_VERS_1_TEXT_MAX];
    char szInfo2[CIS_VERS_1_TEXT_MAX];
} PARSED_VERS_1, *PPARSED_VERS_1;

// Parsed CISTPL_CONFIG.
typedef struct _PARSED_CONFIG
{
    DWORD ConfigBase; // address of the configuration registers in attribute memory
    BYTE RegMask;     // which configuration registers are present (first mask byte)
    BYTE LastConfigIndex;
} PARSED_CONFIG, *PPARSED_CONFIG;

// A power descriptor: ValidMask bit n says that parameter n is present (bit 0 NominalV).
#define PWR_DESCR_NOMINALV 0x01
#define PWR_DESCR_MINV 0x02
#define PWR_DESCR_MAXV 0x04
#define PWR_DESCR_STATICI 0x08
#define PWR_DESCR_AVGI 0x10
#define PWR_DESCR_PEAKI 0x20
#define PWR_DESCR_PDWNI 0x40

typedef struct _POWER_DESCR
{
    WORD ValidMask;
    WORD NominalV; // voltages in 0.1 V units
    WORD MinV;
    WORD MaxV;
    WORD StaticI; // currents in mA
    WORD AvgI;
    WORD PeakI;
    WORD PowerDownI;
} POWER_DESCR, *PPOWER_DESCR;

#define MAX_IO_RANGES 16

// IOAccess values.
#define IO_ACCESS_8BIT_ONLY 1
#define IO_ACCESS_16BIT_ONLY 2
#define IO_ACCESS_8_AND_16BIT 3

// Parsed CISTPL_CFTABLE_ENTRY; IOLength holds the window length minus 1.
typedef struct _PARSED_CFTABLE
{
    POWER_DESCR VccDescr;
    POWER_DESCR Vpp1Descr;
    POWER_DESCR Vpp2Descr;
    BYTE ConfigIndex;
    BYTE ContainsDefaults;
    BYTE IFacePresent;
    BYTE IFaceType;
    BYTE BVDActive;
    BYTE WPActive;
    BYTE ReadyActive;
    BYTE WaitRequired;
    BYTE IOAccess;
    BYTE NumIOAddrLines;
    BYTE NumIOEntries;
    DWORD IOBase[MAX_IO_RANGES];
    DWORD IOLength[MAX_IO_RANGES];
} PARSED_CFTABLE, *PPARSED_CFTABLE;

// ---- Windows -----------------------------------------------------------------------------

#define WIN_ATTR_IO_SPACE 0x0001
#define WIN_ATTR_ATTRIBUTE 0x0002
#define WIN_ATTR_ENABLED 0x0004
#define WIN_ATTR_16BIT 0x0008
#define WIN_ATTR_PAGED 0x0010
#define WIN_ATTR_SHARED 0x0020
#define WIN_ATTR_FIRST_SHARED 0x0040
#define WIN_ATTR_BINDING_SPECIFIC 0x0080
#define WIN_ATTR_SIZED 0x0100
#define WIN_ATTR_SPEED_VALID 0x0200

#define WIN_SPEED_USE_WAIT 0x80

typedef struct _CARD_WINDOW_PARMS
{
    CARD_SOCKET_HANDLE hSocket;
    WORD fAttributes;
    DWORD uWindowSize;
    BYTE fAccessSpeed;
} CARD_WINDOW_PARMS, *PCARD_WINDOW_PARMS;

// ---- Configuration -----------------------------------------------------------------------

#define CFG_ATTR_IRQ_STEERING 0x0002
#define CFG_ATTR_IRQ_WAKEUP 0x0004
#define CFG_ATTR_KEEP_POWERED 0x0008
#define CFG_ATTR_DMA 0x0040

#define CFG_IFACE_MEMORY 0x0001
#define CFG_IFACE_MEMORY_IO 0x0002

#define CFG_REGISTER_CONFIG 0x01
#define CFG_REGISTER_STATUS 0x02
#define CFG_REGISTER_PIN 0x04
#define CFG_REGISTER_COPY 0x08
#define CFG_REGISTER_EXT_STATUS 0x10

// Configuration option register.
#define COR_CONFIG_INDEX_MASK 0x3F
#define COR_LEVEL_IREQ 0x40
#define COR_SOFT_RESET 0x80

typedef struct _CARD_CONFIG_INFO
{
    CARD_SOCKET_HANDLE hSocket;
    WORD fAttributes;
    WORD fInterfaceType;
    BYTE uVcc;
    BYTE uVpp1;
    BYTE uVpp2;
    BYTE fRegisters;
    BYTE uConfigReg;
    BYTE uStatusReg;
    BYTE uPinReg;
    BYTE uCopyReg;
    BYTE uExtendedStatus;
} CARD_CONFIG_INFO, *PCARD_CONFIG_INFO;

// ---- The functions -----------------------------------------------------------------------
// Functions that answer a handle or an address answer null on failure, with the reason in
// GetLastError.

PCMCIA_API CARD_CLIENT_HANDLE CardRegisterClient(CLIENT_CALLBACK pfnCallback, PCARD_REGISTER_PARMS pParms);
PCMCIA_API STATUS CardDeregisterClient(CARD_CLIENT_HANDLE hClient);
PCMCIA_API STATUS CardGetFirstTuple(PCARD_TUPLE_PARMS pParms);
PCMCIA_API STATUS CardGetNextTuple(PCARD_TUPLE_PARMS pParms);
PCMCIA_API STATUS CardGetTupleData(PCARD_DATA_PARMS pParms);
// pBuf null: *pnItems receives the number of records; else up to *pnItems records are parsed
// into pBuf and *pnItems receives the number parsed.
PCMCIA_API STATUS CardGetParsedTuple(CARD_SOCKET_HANDLE hSocket, BYTE uDesiredTuple, PVOID pBuf,
                                     UINT* pnItems);
PCMCIA_API STATUS CardRequestExclusive(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket);
PCMCIA_API STATUS CardReleaseExclusive(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket);
PCMCIA_API STATUS CardRequestSocketMask(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket,
                                        WORD fEventMask);
PCMCIA_API STATUS CardReleaseSocketMask(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket);
PCMCIA_API STATUS CardGetEventMask(CARD_CLIENT_HANDLE hClient, PCARD_EVENT_MASK_PARMS pParms);
PCMCIA_API STATUS CardSetEventMask(CARD_CLIENT_HANDLE hClient, PCARD_EVENT_MASK_PARMS pParms);
PCMCIA_API STATUS CardResetFunction(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket);
PCMCIA_API CARD_WINDOW_HANDLE CardRequestWindow(CARD_CLIENT_HANDLE hClient, PCARD_WINDOW_PARMS pParms);
PCMCIA_API STATUS CardReleaseWindow(CARD_WINDOW_HANDLE hWindow);
PCMCIA_API STATUS CardModifyWindow(CARD_WINDOW_HANDLE hWindow, WORD fAttributes, BYTE fAccessSpeed);
// The mapped address is a token that the platform's port functions (CEDDK) resolve.
PCMCIA_API PVOID CardMapWindow(CARD_WINDOW_HANDLE hWindow, DWORD uCardAddress, DWORD uSize,
                               DWORD* pGranularity);
PCMCIA_API STATUS CardGetStatus(PCARD_STATUS pStatus);
PCMCIA_API STATUS CardRequestIRQ(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket, CARD_ISR pfnIsr,
                                 DWORD uContext);
PCMCIA_API STATUS CardReleaseIRQ(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket);
PCMCIA_API STATUS CardRequestConfiguration(CARD_CLIENT_HANDLE hClient, PCARD_CONFIG_INFO pConfig);
PCMCIA_API STATUS CardReleaseConfiguration(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket);
PCMCIA_API STATUS CardAccessConfigurationRegister(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket,
                                                  BYTE fReadWrite, BYTE uOffset, BYTE* pValue);

// ZorHwDll: the API library through which applications reach the ZorDrv driver. Every call that
// needs the driver is one synchronous I/O-control request on the stream device "ZOR1:".
//
// Every function returns a 32-bit result code (ZorResult.h), negative on failure; outputs go
// through pointer arguments. Device handles are 32 bits: the top four bits name the kind of
// object (1 hardware device, 2 logical device, 3 event queue, 4 pipe), 0 names the driver itself
// where a call allows it, -1 no object, and -2 the library itself (attribute reads only).
//
// This header holds the core family: connection, devices, connections, attributes, enumeration,
// texts, registers, time, user events and event queues. The other families have headers of their
// own, included at the end, so a program includes this header only.
#ifndef ZOR_HW_DLL_H
#define ZOR_HW_DLL_H

#include <stdint.h>

#include <ZorEventRecord.h>

#ifdef ZORHWDLL_BUILD
#define ZORHWDLL_API extern "C" __attribute__((visibility("default")))
#else
#define ZORHWDLL_API extern "C"
#endif

typedef int32_t ZOR_RESULT;
typedef uint32_t ZOR_HANDLE;

#define ZOR_HANDLE_NONE ((ZOR_HANDLE)-1)    // no object; as a host: the driver
#define ZOR_HANDLE_LIBRARY ((ZOR_HANDLE)-2) // the library itself, for attribute reads
#define ZOR_HANDLE_DRIVER ((ZOR_HANDLE)0)   // the driver's root device

// The kind nibble of a handle (bits 31-28).
#define ZOR_HANDLE_KIND_SHIFT 28
#define ZOR_HANDLE_KIND_HARDWARE 1u
#define ZOR_HANDLE_KIND_LOGICAL 2u
#define ZOR_HANDLE_KIND_EVENT_QUEUE 3u
#define ZOR_HANDLE_KIND_PIPE 4u

#define ZOR_WAIT_INFINITE 0xFFFFFFFFu // time-out of the waits: no limit
#define ZOR_USER_EVENT_COUNT 256      // user events a process can create in its lifetime
#define ZOR_USER_EVENT_NONE (-1)      // an event queue without user event

// Library attributes answered for ZOR_HANDLE_LIBRARY (and by the driver's root device for its own).
#define ZOR_ATTR_LIB_VERSION_TEXT 8 // text "1.0-P141"
#define ZOR_ATTR_LIB_VERSION 9      // the 8-byte interface version record
#define ZOR_ATTR_LIB_FILE_NAME 10   // text "ZorHwDll.dll"
#define ZOR_ATTR_LIB_HIRES_TIME 11  // boolean, 0

// ---- Transport -----------------------------------------------------------------------------
// Opens "ZOR1:" for reading and writing (the name is not used); answers the OS handle or -1.
ZORHWDLL_API void* OsaDeviceOpen(const char16_t* pszName);
ZORHWDLL_API int32_t OsaDeviceClose(void* hDevice);
// One synchronous I/O control; answers the OS call's success flag.
ZORHWDLL_API int32_t OsaDeviceIoControl(void* hDevice, uint32_t nCode, void* pIn, uint32_t cbIn, void* pOut,
                                        uint32_t cbOut, uint32_t* pcbReturned);

// ---- Connection ----------------------------------------------------------------------------
ZORHWDLL_API ZOR_RESULT ZorDrvConnectLib(void);
ZORHWDLL_API ZOR_RESULT ZorDrvReleaseLib(void);
ZORHWDLL_API ZOR_RESULT ZorDrvGetHandle(void** phDriver);
// Splits a code: pCode = code & 0x800000FF, pIsError = bit 31, pFile = bits 30-23, pLine = 22-8.
ZORHWDLL_API ZOR_RESULT ZorResultCode(ZOR_RESULT rc, uint32_t* pCode, uint32_t* pIsError, uint32_t* pFile,
                                      uint32_t* pLine);

// ---- Devices -------------------------------------------------------------------------------
ZORHWDLL_API ZOR_RESULT ZorDrvGetDeviceHandle(ZOR_HANDLE hHost, int32_t nType, uint32_t nInstance,
                                              ZOR_HANDLE* phDevice);
ZORHWDLL_API ZOR_RESULT ZorDrvOpenPhysicalDevice(ZOR_HANDLE hHost, int32_t nType, uint32_t nInstance,
                                                 int32_t nEventSourceId, ZOR_HANDLE hQueue,
                                                 ZOR_HANDLE* phDevice);
ZORHWDLL_API ZOR_RESULT ZorDrvOpenPhysicalDeviceEx(ZOR_HANDLE hDevice, int32_t nEventSourceId,
                                                   ZOR_HANDLE hQueue);
ZORHWDLL_API ZOR_RESULT ZorDrvCreateLogicalDevice(ZOR_HANDLE hHost, int32_t nType, ZOR_HANDLE hQueue,
                                                  int32_t nEventSourceId, ZOR_HANDLE* phDevice);
ZORHWDLL_API ZOR_RESULT ZorDrvCreatePipe(uint32_t nCapacityKbps, ZOR_HANDLE* phPipe);
ZORHWDLL_API ZOR_RESULT ZorDrvEnable(ZOR_HANDLE hDevice, uint32_t nFlags, uint32_t nTimeoutMs);
ZORHWDLL_API ZOR_RESULT ZorDrvDisable(ZOR_HANDLE hDevice, uint32_t nFlags, uint32_t nTimeoutMs);
ZORHWDLL_API ZOR_RESULT ZorDrvGetState(ZOR_HANDLE hDevice, uint32_t* pState);
ZORHWDLL_API ZOR_RESULT ZorDrvReset(ZOR_HANDLE hDevice);
ZORHWDLL_API ZOR_RESULT ZorDrvClose(ZOR_HANDLE hDevice);
ZORHWDLL_API ZOR_RESULT ZorDrvPollEvents(ZOR_HANDLE hDevice);
ZORHWDLL_API ZOR_RESULT ZorDrvDbgDump(ZOR_HANDLE hDevice, int32_t nCommand);
ZORHWDLL_API ZOR_RESULT ZorDrvCancelTask(void);

// ---- Connections ---------------------------------------------------------------------------
// The mask has one byte per time slot (0xFF the whole 64 kbit/s slot), at most 512 bytes.
ZORHWDLL_API ZOR_RESULT ZorDrvConnectPipe(ZOR_HANDLE hPipe, int32_t nEnd, ZOR_HANDLE hDevice,
                                          int32_t nHighway, const uint8_t* pMask, uint32_t cbMask);
ZORHWDLL_API ZOR_RESULT ZorDrvDisconnectPipe(ZOR_HANDLE hPipe, int32_t nEnd);
ZORHWDLL_API ZOR_RESULT ZorDrvConnectLogicalDevice(ZOR_HANDLE hA, int32_t nPortA, ZOR_HANDLE hB,
                                                   int32_t nPortB);
ZORHWDLL_API ZOR_RESULT ZorDrvDisconnectLogicalDevice(ZOR_HANDLE hA, int32_t nPortA, ZOR_HANDLE hB,
                                                      int32_t nPortB);
ZORHWDLL_API ZOR_RESULT ZorDrvConnectBoard(ZOR_HANDLE hBoardA, ZOR_HANDLE hBoardB);

// ---- Attributes ----------------------------------------------------------------------------
ZORHWDLL_API ZOR_RESULT ZorDrvGetAttributeType(ZOR_HANDLE hDevice, uint32_t nId, uint32_t* pType,
                                               uint32_t* pSize, uint32_t* pReadOnly);
// Copies up to cbBuffer bytes of the value (at most 64 KiB); pcbReturned may be null.
ZORHWDLL_API ZOR_RESULT ZorDrvGetAttributeValue(ZOR_HANDLE hDevice, uint32_t nId, void* pBuffer,
                                                uint32_t cbBuffer, uint32_t* pcbReturned);
ZORHWDLL_API ZOR_RESULT ZorDrvGetAttributeValueBool(ZOR_HANDLE hDevice, uint32_t nId, int32_t* pValue);
ZORHWDLL_API ZOR_RESULT ZorDrvGetAttributeValueUint32(ZOR_HANDLE hDevice, uint32_t nId, uint32_t* pValue);
ZORHWDLL_API ZOR_RESULT ZorDrvGetAttributeValueSz(ZOR_HANDLE hDevice, uint32_t nId, char* pszBuffer,
                                                  uint32_t cbBuffer);
ZORHWDLL_API ZOR_RESULT ZorDrvSetAttributeValue(ZOR_HANDLE hDevice, uint32_t nId, const void* pData,
                                                uint32_t cbData);
ZORHWDLL_API ZOR_RESULT ZorDrvSetAttributeValueBool(ZOR_HANDLE hDevice, uint32_t nId, int32_t nValue);
ZORHWDLL_API ZOR_RESULT ZorDrvSetAttributeValueUint32(ZOR_HANDLE hDevice, uint32_t nId, uint32_t nValue);
ZORHWDLL_API ZOR_RESULT ZorDrvSetAttributeValueSz(ZOR_HANDLE hDevice, uint32_t nId, const char* pszText);

// ---- Enumeration ---------------------------------------------------------------------------
// An iterator starts at 0; the driver answers the next value with each item and -1 after the last.
ZORHWDLL_API ZOR_RESULT ZorDrvIteratorBegin(int32_t* pIterator);
// 1 while more may follow, 0 once the iterator is -1 (a truth value, not a result code).
ZORHWDLL_API ZOR_RESULT ZorDrvIsIteratorEnd(const int32_t* pIterator);
ZORHWDLL_API ZOR_RESULT ZorDrvEnumDeviceType(ZOR_HANDLE hParent, int32_t* pIterator, int32_t* pType);
ZORHWDLL_API ZOR_RESULT ZorDrvEnumDevice(ZOR_HANDLE hParent, int32_t nType, int32_t* pIterator,
                                         ZOR_HANDLE* phDevice);

// ---- Texts, registers and time -------------------------------------------------------------
// The event text always ends in a NUL within cbBuffer.
ZORHWDLL_API ZOR_RESULT ZorDrvEventCode2String(ZOR_HANDLE hDevice, int32_t nEventCode, uint32_t cbBuffer,
                                               char* pszBuffer);
// The driver writes the result text straight into pszBuffer, ending in a NUL within cbBuffer; a
// code it has no text for, or a buffer it cannot use, leaves the buffer as it was.
ZORHWDLL_API ZOR_RESULT ZorDrvResultCode2String(ZOR_HANDLE hDevice, ZOR_RESULT rc, uint32_t cbBuffer,
                                                char* pszBuffer);
ZORHWDLL_API ZOR_RESULT ZorDrvReadReg32(ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t* pValue);
ZORHWDLL_API ZOR_RESULT ZorDrvReadReg16(ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t* pValue);
ZORHWDLL_API ZOR_RESULT ZorDrvReadReg8(ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t* pValue);
ZORHWDLL_API ZOR_RESULT ZorDrvWriteReg32(ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t nValue);
ZORHWDLL_API ZOR_RESULT ZorDrvWriteReg16(ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t nValue);
ZORHWDLL_API ZOR_RESULT ZorDrvWriteReg8(ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t nValue);
// The driver's clock (100-ns units), copied byte by byte: pTime needs no alignment.
ZORHWDLL_API ZOR_RESULT ZorDrvGetCurrentTime(void* pTime);

// ---- User events and event queues ----------------------------------------------------------
// User event n is the named auto-reset event "<n>UserEvent"; numbers are given out in creation
// order and never again.
ZORHWDLL_API ZOR_RESULT ZorDrvCreateEvent(int32_t* pIndex);
ZORHWDLL_API ZOR_RESULT ZorDrvSignalEvent(int32_t nIndex);
ZORHWDLL_API ZOR_RESULT ZorDrvCloseEvent(int32_t nIndex);
// 0 when set, 3 on time-out.
ZORHWDLL_API ZOR_RESULT ZorDrvWaitForSingleEvent(int32_t nIndex, uint32_t nTimeoutMs);
// 2 with the position of the set event in pWhich, 3 on time-out; 1 to 64 events.
ZORHWDLL_API ZOR_RESULT ZorDrvWaitForMultipleEvents(int32_t nCount, const int32_t* pIndices,
                                                    uint32_t nTimeoutMs, int32_t bWaitAll, int32_t* pWhich);
ZORHWDLL_API ZOR_RESULT ZorDrvCreateEventQueue(uint32_t nCapacity, int32_t nUserEvent, ZOR_HANDLE* phQueue);
// 1 when the queue was empty.
ZORHWDLL_API ZOR_RESULT ZorDrvGetEventData(ZOR_HANDLE hQueue, EventRecord* pRecord);
ZORHWDLL_API ZOR_RESULT ZorDrvGetEventDataEx(ZOR_HANDLE hQueue, EventRecord* pRecords, uint32_t nMaxRecords,
                                             uint32_t* pnRecords);
ZORHWDLL_API ZOR_RESULT ZorDrvSetEventData(ZOR_HANDLE hQueue, int32_t nDeviceType, int32_t nEventSourceId,
                                           ZOR_HANDLE hSource, int32_t nEventCode, int32_t nParam1,
                                           int32_t nParam2);

// The other families, each in a header of its own: HDLC, raw data, burst, data, tone, the
// user-side OS utilities and the DSP.
#include <ZorHwDllHdlc.h>
#include <ZorHwDllRawData.h>
#include <ZorHwDllBurst.h>
#include <ZorHwDllData.h>
#include <ZorHwDllTone.h>
#include <ZorHwDllOsa.h>
#include <ZorHwDllDsp.h>

// The line-interface family.
#include <ZorHwDllT1E1.h>

// The board, BRI, POTS and JTAG families and the watchdog start.
#include <ZorHwDllBoard.h>
#include <ZorHwDllBri.h>
#include <ZorHwDllPots.h>
#include <ZorHwDllJtag.h>

#endif

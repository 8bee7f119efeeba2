// Every function that ZorHwDll exports, called on the whole stack with arguments that an
// application gets wrong: null outputs, huge sizes and counts, stale and forged handles, handles
// of the wrong kind, negative numbers, pointers into nothing. Each call must come back (no
// crash, no sanitizer report) with a failure, or, where only an output is missing, with the
// answer that the same call with the output gives. The table names every exported function.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <wince_test.h>

#include <ZorAttributes.h>
#include <ZorBoardAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <ZorResult.h>
#include "tests/reliability/ConnectedCardSession.h"
#include "tests/reliability/LibraryBadCall.h"
#include "tests/reliability/RequestBuffers.h"

namespace
{
// The largest size or count. Where a parameter is signed, kHuge >> 1 gives 0x7FFFFFFF, the largest
// positive int32_t.
constexpr uint32_t kHuge = 0xFFFFFFFFu;
constexpr uint32_t kBoardEventCode = 0;
// Far below kHuge, so a call that believed the huge mask length would read past the array instead
// of being refused.
constexpr uint32_t kMaskCb = 512;
// Not null, so a null check alone does not catch it: a call given this pointer has to fail without
// the process crashing on it.
char* const kUnmapped = static_cast<char*>(RequestBuffers::Unmapped(0));

// Builds the table of cases. Fails wants any failure code, Is one exact result, and AsWith the
// result of a second, well-formed call. The order matters at the end: the last row releases the
// library, which ends the life of the handles the other rows use, so new rows go before it.
std::vector<BadCall> BadCalls()
{
    // The buffers are static because the lambdas run after this function has returned and capture
    // nothing. Rows share them and overwrite each other's contents, which does no harm as only
    // return codes are compared. The initializer sets the first byte to 0xFF and the rest to zero,
    // enough for the mask length of 1 that most rows pass.
    static uint8_t s_aMask[kMaskCb] = {0xFF};
    static EventRecord s_aRecords[4];
    static char s_szText[300];
    static uint32_t s_nValue;
    static int32_t s_nValue32;
    static ZOR_HANDLE s_hOut;
    // Longer than the 65 indices claimed below, so that case is refused for its count and never
    // needs to read past the array.
    static int32_t s_anIndices[70];
    // Nine bytes leave eight behind s_aTime + 1, the address of the misaligned case.
    static uint8_t s_aTime[9];
    return {
        // Transport.
        Fails("OsaDeviceClose(forged OS handle)",
              [](O) { return OsaDeviceClose(reinterpret_cast<void*>(0x7A5A1)) != 0 ? 0 : -1; }),
        Fails("OsaDeviceClose(null)", [](O) { return OsaDeviceClose(nullptr) != 0 ? 0 : -1; }),
        Fails("OsaDeviceIoControl(forged OS handle)",
              [](O)
              {
                  // Both buffers are real and their sizes true, so the handle is the only thing
                  // wrong. The call answers nonzero for success, which is turned into 0, and
                  // failure into -1, so that the table can treat it like a library result. The two
                  // close rows above do the same.
                  uint8_t aIn[20] = {};
                  uint8_t aOut[12] = {};
                  return OsaDeviceIoControl(reinterpret_cast<void*>(0x7A5A1), 0x222058, aIn, 20, aOut, 12,
                                            nullptr) != 0
                             ? 0
                             : -1;
              }),
        Is("OsaDeviceOpen(null name) while connected", -1,
           [](O)
           {
               // A refused open gives the expected -1. Had it succeeded, the handle is closed
               // first so that no second open stays behind for later rows, and the 0 makes the row
               // fail.
               void* h = OsaDeviceOpen(nullptr);
               return h == INVALID_HANDLE_VALUE ? -1 : (OsaDeviceClose(h), 0);
           }),
        // Connection.
        Is("ZorDrvConnectLib() while connected", ZOR_S_FALSE, [](O) { return ZorDrvConnectLib(); }),
        AsWith(
            "ZorDrvGetHandle(null)", [](O) { return ZorDrvGetHandle(nullptr); },
            [](O)
            {
                // The reference call of an AsWith row. Its output is given but never looked at:
                // what must match is the return code.
                void* h = nullptr;
                return ZorDrvGetHandle(&h);
            }),
        Is("ZorResultCode(failure, null outputs)", static_cast<ZOR_RESULT>(0x9686DD0Bu),
           [](O) {
               // The code passed in must come back unchanged although none of the four outputs is
               // given.
               return ZorResultCode(static_cast<ZOR_RESULT>(0x9686DD0Bu), nullptr, nullptr, nullptr, nullptr);
           }),
        Fails("ZorDrvCancelTask()", [](O) { return ZorDrvCancelTask(); }),
        // Devices.
        AsWith(
            "ZorDrvGetDeviceHandle(driver, board, 0, null)",
            [](O) { return ZorDrvGetDeviceHandle(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, nullptr); },
            [](O) { return ZorDrvGetDeviceHandle(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, &s_hOut); }),
        Fails("ZorDrvGetDeviceHandle(driver, negative type)",
              [](O) { return ZorDrvGetDeviceHandle(ZOR_HANDLE_DRIVER, -7, 0, &s_hOut); }),
        Fails("ZorDrvGetDeviceHandle(driver, board, huge instance)", [](O)
              { return ZorDrvGetDeviceHandle(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, kHuge, &s_hOut); }),
        Fails("ZorDrvGetDeviceHandle(stale host, framer)",
              [](O o) { return ZorDrvGetDeviceHandle(o.hStale, ZOR_DEVICE_LI_T1E1, 0, &s_hOut); }),
        Fails("ZorDrvGetDeviceHandle(queue as host, framer)",
              [](O o) { return ZorDrvGetDeviceHandle(o.hQueue, ZOR_DEVICE_LI_T1E1, 0, &s_hOut); }),
        Fails("ZorDrvOpenPhysicalDevice(driver, negative type)", [](O)
              { return ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, -3, 0, 0, ZOR_HANDLE_NONE, &s_hOut); }),
        Fails("ZorDrvOpenPhysicalDevice(driver, board, huge instance)",
              [](O)
              {
                  // The host and type are right and SetUp has found board 0, so only the instance
                  // number can be the ground for refusal.
                  return ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, kHuge, 0,
                                                  ZOR_HANDLE_NONE, &s_hOut);
              }),
        Fails("ZorDrvOpenPhysicalDevice(forged host, framer)",
              [](O o) {
                  // hForged has the kind and slot of the live board under the next sequence
                  // number: for a board 0x10010002 it would be 0x10020002. A lookup that went by
                  // the slot alone would find the board and open its framer, so this row needs the
                  // sequence to be compared.
                  return ZorDrvOpenPhysicalDevice(o.hForged, ZOR_DEVICE_LI_T1E1, 0, 0, ZOR_HANDLE_NONE,
                                                  &s_hOut);
              }),
        Fails("ZorDrvOpenPhysicalDeviceEx(stale device)",
              [](O o) { return ZorDrvOpenPhysicalDeviceEx(o.hStale, 0, o.hQueue); }),
        Fails("ZorDrvOpenPhysicalDeviceEx(pipe as device)",
              [](O o) { return ZorDrvOpenPhysicalDeviceEx(o.hPipe, 0, o.hQueue); }),
        Fails("ZorDrvCreateLogicalDevice(pipe as host)",
              [](O o) { return ZorDrvCreateLogicalDevice(o.hPipe, -6, o.hQueue, 0, &s_hOut); }),
        Fails("ZorDrvCreateLogicalDevice(stale hardware handle)",
              [](O o) { return ZorDrvCreateLogicalDevice(o.hForged, -6, o.hQueue, 0, &s_hOut); }),
        Fails("ZorDrvCreateLogicalDevice(processor, huge type, null output)",
              [](O o) {
                  // The processor handle is live, but the type 0x7FFFFFFF and the null output are
                  // both wrong. A failure is due whichever the library looks at first.
                  return ZorDrvCreateLogicalDevice(o.hDsp, static_cast<int32_t>(kHuge >> 1), o.hQueue, 0,
                                                   nullptr);
              }),
        AsWith(
            "ZorDrvCreatePipe(null)", [](O) { return ZorDrvCreatePipe(64, nullptr); },
            [](O) { return ZorDrvCreatePipe(64, &s_hOut); }),
        Fails("ZorDrvEnable(driver handle)", [](O) { return ZorDrvEnable(ZOR_HANDLE_DRIVER, 0, 0); }),
        Fails("ZorDrvEnable(forged)", [](O o) { return ZorDrvEnable(o.hForged, 0, kHuge); }),
        Fails("ZorDrvDisable(stale)", [](O o) { return ZorDrvDisable(o.hStale, kHuge, kHuge); }),
        Fails("ZorDrvDisable(no object)", [](O) { return ZorDrvDisable(ZOR_HANDLE_NONE, 0, 0); }),
        AsWith(
            "ZorDrvGetState(board, null)", [](O o) { return ZorDrvGetState(o.hBoard, nullptr); },
            [](O o) { return ZorDrvGetState(o.hBoard, &s_nValue); }),
        Fails("ZorDrvGetState(stale)", [](O o) { return ZorDrvGetState(o.hStale, &s_nValue); }),
        Fails("ZorDrvGetState(driver)", [](O) { return ZorDrvGetState(ZOR_HANDLE_DRIVER, &s_nValue); }),
        Fails("ZorDrvReset(forged)", [](O o) { return ZorDrvReset(o.hForged); }),
        Fails("ZorDrvReset(driver)", [](O) { return ZorDrvReset(ZOR_HANDLE_DRIVER); }),
        Fails("ZorDrvClose(stale)", [](O o) { return ZorDrvClose(o.hStale); }),
        Fails("ZorDrvClose(forged)", [](O o) { return ZorDrvClose(o.hForged); }),
        Fails("ZorDrvClose(library)", [](O) { return ZorDrvClose(ZOR_HANDLE_LIBRARY); }),
        Fails("ZorDrvPollEvents(stale)", [](O o) { return ZorDrvPollEvents(o.hStale); }),
        Fails("ZorDrvDbgDump(stale, negative command)", [](O o) { return ZorDrvDbgDump(o.hStale, -1); }),
        AsWith(
            "ZorDrvDbgDump(queue, huge command)",
            [](O o) { return ZorDrvDbgDump(o.hQueue, static_cast<int32_t>(kHuge >> 1)); },
            [](O o) { return ZorDrvDbgDump(o.hQueue, 0); }),
        // Connections.
        Fails("ZorDrvConnectPipe(queue as pipe)",
              [](O o) { return ZorDrvConnectPipe(o.hQueue, 0, o.hFramer, 0, s_aMask, 1); }),
        Fails("ZorDrvConnectPipe(pipe, queue as device)",
              [](O o) { return ZorDrvConnectPipe(o.hPipe, 0, o.hQueue, 0, s_aMask, 1); }),
        Fails("ZorDrvConnectPipe(pipe, framer, huge mask length)",
              [](O o) { return ZorDrvConnectPipe(o.hPipe, 0, o.hFramer, 0, s_aMask, kHuge); }),
        Fails("ZorDrvConnectPipe(pipe, negative end)",
              [](O o) { return ZorDrvConnectPipe(o.hPipe, -1, o.hFramer, 0, s_aMask, 1); }),
        Fails("ZorDrvConnectPipe(pipe, framer, negative highway)",
              [](O o) { return ZorDrvConnectPipe(o.hPipe, 0, o.hFramer, -5, s_aMask, 1); }),
        Fails("ZorDrvConnectPipe(pipe, stale device)",
              [](O o) { return ZorDrvConnectPipe(o.hPipe, 0, o.hForged, 0, s_aMask, 1); }),
        Fails("ZorDrvDisconnectPipe(board as pipe)", [](O o) { return ZorDrvDisconnectPipe(o.hBoard, 0); }),
        Fails("ZorDrvDisconnectPipe(pipe, huge end)",
              [](O o) { return ZorDrvDisconnectPipe(o.hPipe, static_cast<int32_t>(kHuge >> 1)); }),
        Fails("ZorDrvConnectLogicalDevice(pipe, board)",
              [](O o) { return ZorDrvConnectLogicalDevice(o.hPipe, 0, o.hBoard, 0); }),
        Fails("ZorDrvConnectLogicalDevice(stale, pipe)",
              [](O o) { return ZorDrvConnectLogicalDevice(o.hStale, -1, o.hPipe, -1); }),
        Fails("ZorDrvDisconnectLogicalDevice(queue, pipe)",
              [](O o) { return ZorDrvDisconnectLogicalDevice(o.hQueue, 0, o.hPipe, 0); }),
        Fails("ZorDrvDisconnectLogicalDevice(pipe, pipe, negative ports)",
              [](O o) { return ZorDrvDisconnectLogicalDevice(o.hPipe, -1, o.hPipe, -1); }),
        Fails("ZorDrvConnectBoard(CT bus, stale board)",
              [](O o) { return ZorDrvConnectBoard(o.hCtBus, o.hStale); }),
        Fails("ZorDrvConnectBoard(no object, board)",
              [](O o) { return ZorDrvConnectBoard(ZOR_HANDLE_NONE, o.hBoard); }),
        Fails("ZorDrvConnectBoard(queue, board)", [](O o) { return ZorDrvConnectBoard(o.hQueue, o.hBoard); }),
        // Attributes: a stale handle is answered about the root device.
        AsWith(
            "ZorDrvGetAttributeType(board, null outputs)",
            [](O o) {
                // All three outputs are missing at once, so the library has to test each of them
                // before writing.
                return ZorDrvGetAttributeType(o.hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, nullptr, nullptr,
                                              nullptr);
            },
            [](O o)
            {
                // Receives the three outputs of the reference call; the values are dropped.
                uint32_t a[3];
                return ZorDrvGetAttributeType(o.hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, &a[0], &a[1], &a[2]);
            }),
        AsWith(
            "ZorDrvGetAttributeType(stale, device type)",
            [](O o) {
                // One variable serves as all three outputs, which is fine here because no value is
                // read back.
                return ZorDrvGetAttributeType(o.hStale, ZOR_ATTR_DEVICE_TYPE, &s_nValue, &s_nValue,
                                              &s_nValue);
            },
            [](O) {
                // The same question put to the driver handle, which is the root device meant
                // above.
                return ZorDrvGetAttributeType(ZOR_HANDLE_DRIVER, ZOR_ATTR_DEVICE_TYPE, &s_nValue, &s_nValue,
                                              &s_nValue);
            }),
        Fails("ZorDrvGetAttributeType(board, huge id)",
              [](O o) { return ZorDrvGetAttributeType(o.hBoard, kHuge, &s_nValue, &s_nValue, &s_nValue); }),
        Fails("ZorDrvGetAttributeValue(board, huge size)",
              [](O o) {
                  // The buffer holds 300 bytes while the size claims 0xFFFFFFFF, and the size
                  // alone must bring a refusal. ZorDrvEventCode2String is held to another rule
                  // below: there a huge size gives the same result as 64.
                  return ZorDrvGetAttributeValue(o.hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, s_szText, kHuge,
                                                 &s_nValue);
              }),
        AsWith(
            "ZorDrvGetAttributeValue(board, null buffer)",
            [](O o)
            { return ZorDrvGetAttributeValue(o.hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, nullptr, 32, nullptr); },
            [](O o) {
                // Has both the buffer and the size output, which the tested call lacks together.
                return ZorDrvGetAttributeValue(o.hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, s_szText, 32, &s_nValue);
            }),
        AsWith(
            "ZorDrvGetAttributeValue(forged, board attribute)",
            [](O o) {
                // The forged handle shares the board's slot, yet the answer due is the driver's
                // and not the board's.
                return ZorDrvGetAttributeValue(o.hForged, ZOR_ATTR_BRD_SERIAL_NUMBER, s_szText, 32,
                                               &s_nValue);
            },
            [](O) {
                return ZorDrvGetAttributeValue(ZOR_HANDLE_DRIVER, ZOR_ATTR_BRD_SERIAL_NUMBER, s_szText, 32,
                                               &s_nValue);
            }),
        Fails("ZorDrvGetAttributeValue(board, 0-byte value)", [](O o)
              { return ZorDrvGetAttributeValue(o.hBoard, ZOR_ATTR_BRD_SOCKET, s_szText, 0, &s_nValue); }),
        AsWith(
            "ZorDrvGetAttributeValueBool(board, null)",
            [](O o) { return ZorDrvGetAttributeValueBool(o.hBoard, ZOR_ATTR_BRD_SOCKET, nullptr); },
            [](O o) { return ZorDrvGetAttributeValueBool(o.hBoard, ZOR_ATTR_BRD_SOCKET, &s_nValue32); }),
        AsWith(
            "ZorDrvGetAttributeValueUint32(stale, device type)",
            [](O o) { return ZorDrvGetAttributeValueUint32(o.hStale, ZOR_ATTR_DEVICE_TYPE, &s_nValue); },
            [](O)
            { return ZorDrvGetAttributeValueUint32(ZOR_HANDLE_DRIVER, ZOR_ATTR_DEVICE_TYPE, &s_nValue); }),
        AsWith(
            "ZorDrvGetAttributeValueUint32(board, null)",
            [](O o) { return ZorDrvGetAttributeValueUint32(o.hBoard, ZOR_ATTR_BRD_SOCKET, nullptr); },
            [](O o) { return ZorDrvGetAttributeValueUint32(o.hBoard, ZOR_ATTR_BRD_SOCKET, &s_nValue); }),
        Fails("ZorDrvGetAttributeValueSz(board, huge size)", [](O o)
              { return ZorDrvGetAttributeValueSz(o.hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, s_szText, kHuge); }),
        Fails("ZorDrvGetAttributeValueSz(board, 1-byte buffer)", [](O o)
              { return ZorDrvGetAttributeValueSz(o.hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, s_szText, 1); }),
        Fails("ZorDrvSetAttributeValue(board, huge size)", [](O o)
              { return ZorDrvSetAttributeValue(o.hBoard, ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, s_szText, kHuge); }),
        Fails("ZorDrvSetAttributeValue(board, read-only, null data)",
              [](O o) { return ZorDrvSetAttributeValue(o.hBoard, ZOR_ATTR_BRD_SOCKET, nullptr, 4); }),
        Fails("ZorDrvSetAttributeValue(stale, board attribute)", [](O o)
              { return ZorDrvSetAttributeValue(o.hStale, ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, &s_nValue, 4); }),
        Fails("ZorDrvSetAttributeValueBool(pipe, huge id)",
              [](O o) { return ZorDrvSetAttributeValueBool(o.hPipe, kHuge, 1); }),
        Fails("ZorDrvSetAttributeValueUint32(forged, board attribute)", [](O o)
              { return ZorDrvSetAttributeValueUint32(o.hForged, ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, 5); }),
        Fails("ZorDrvSetAttributeValueSz(board, read-only text, null)",
              [](O o) { return ZorDrvSetAttributeValueSz(o.hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, nullptr); }),
        // Enumeration.
        AsWith(
            "ZorDrvIteratorBegin(null)", [](O) { return ZorDrvIteratorBegin(nullptr); },
            [](O) { return ZorDrvIteratorBegin(&s_nValue32); }),
        Is("ZorDrvIsIteratorEnd(null)", 1, [](O) { return ZorDrvIsIteratorEnd(nullptr); }),
        AsWith(
            "ZorDrvEnumDeviceType(driver, null, null)",
            [](O) { return ZorDrvEnumDeviceType(ZOR_HANDLE_DRIVER, nullptr, nullptr); },
            [](O)
            {
                // Starts at 0 on each run. A static iterator would be moved on by the call, and a
                // second run would then compare a later step of the enumeration.
                int32_t nIterator = 0;
                return ZorDrvEnumDeviceType(ZOR_HANDLE_DRIVER, &nIterator, &s_nValue32);
            }),
        AsWith(
            "ZorDrvEnumDeviceType(stale, ...)",
            [](O o)
            {
                // Both calls of this row begin at 0, so the same first step is compared for the
                // stale handle and for the driver.
                int32_t nIt = 0;
                return ZorDrvEnumDeviceType(o.hStale, &nIt, &s_nValue32);
            },
            [](O)
            {
                int32_t nIt = 0;
                return ZorDrvEnumDeviceType(ZOR_HANDLE_DRIVER, &nIt, &s_nValue32);
            }),
        Fails("ZorDrvEnumDeviceType(board, negative iterator)",
              [](O o)
              {
                  // Neither a position nor the -1 that ends an enumeration in the driver's
                  // replies.
                  int32_t nIt = -5;
                  return ZorDrvEnumDeviceType(o.hBoard, &nIt, &s_nValue32);
              }),
        Fails("ZorDrvEnumDevice(board, framer, huge iterator)",
              [](O o)
              {
                  // 0x7FFFFFFF lies beyond any real device, and adding one to it would overflow an
                  // int32_t, so it has to be checked before it is advanced.
                  int32_t nIt = static_cast<int32_t>(kHuge >> 1);
                  return ZorDrvEnumDevice(o.hBoard, ZOR_DEVICE_LI_T1E1, &nIt, &s_hOut);
              }),
        Fails("ZorDrvEnumDevice(driver, negative type)",
              [](O)
              {
                  // The iterator is a good one; the type -9 is what must be refused. Negative
                  // types are those of logical devices.
                  int32_t nIt = 0;
                  return ZorDrvEnumDevice(ZOR_HANDLE_DRIVER, -9, &nIt, &s_hOut);
              }),
        AsWith(
            "ZorDrvEnumDevice(driver, board, null, null)",
            [](O) { return ZorDrvEnumDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, nullptr, nullptr); },
            [](O)
            {
                // The reference shows what a null iterator has to act like: one that stands at 0.
                int32_t nIt = 0;
                return ZorDrvEnumDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, &nIt, &s_hOut);
            }),
        // Texts, registers and time.
        AsWith(
            "ZorDrvEventCode2String(board, null buffer)",
            [](O o) { return ZorDrvEventCode2String(o.hBoard, kBoardEventCode, 64, nullptr); },
            [](O o) { return ZorDrvEventCode2String(o.hBoard, kBoardEventCode, 64, s_szText); }),
        AsWith(
            "ZorDrvEventCode2String(board, huge size, 300-byte buffer)",
            [](O o) { return ZorDrvEventCode2String(o.hBoard, kBoardEventCode, kHuge, s_szText); },
            [](O o) { return ZorDrvEventCode2String(o.hBoard, kBoardEventCode, 64, s_szText); }),
        Fails("ZorDrvEventCode2String(stale)",
              [](O o) { return ZorDrvEventCode2String(o.hStale, 0, 64, s_szText); }),
        Fails("ZorDrvEventCode2String(board, negative code)",
              [](O o) { return ZorDrvEventCode2String(o.hBoard, -100, 64, s_szText); }),
        Fails("ZorDrvResultCode2String(board, null buffer)",
              [](O o) {
                  // Here a missing buffer is an error, unlike in ZorDrvEventCode2String, whose
                  // null buffer gives the same result as a real one. The two text functions must
                  // not be brought under one rule.
                  return ZorDrvResultCode2String(o.hBoard, static_cast<ZOR_RESULT>(0x9686DD0Bu), 64, nullptr);
              }),
        Fails("ZorDrvResultCode2String(board, huge size)",
              [](O o) {
                  // The size is refused even though the text itself might fit into the 300 bytes.
                  return ZorDrvResultCode2String(o.hBoard, static_cast<ZOR_RESULT>(0x9686DD0Bu), kHuge,
                                                 s_szText);
              }),
        Fails("ZorDrvResultCode2String(board, buffer into nothing)",
              [](O o) {
                  // The size of 64 is plausible and the pointer is not null, so the failure has to
                  // come from the address itself.
                  return ZorDrvResultCode2String(o.hBoard, static_cast<ZOR_RESULT>(0x9686DD0Bu), 64,
                                                 kUnmapped);
              }),
        Fails("ZorDrvResultCode2String(board, 0-byte buffer)",
              [](O o) {
                  // Zero bytes leave no room even for the terminating zero.
                  return ZorDrvResultCode2String(o.hBoard, static_cast<ZOR_RESULT>(0x9686DD0Bu), 0, s_szText);
              }),
        AsWith(
            "ZorDrvReadReg8(board, null)", [](O o) { return ZorDrvReadReg8(o.hBoard, 0, nullptr); },
            [](O o) { return ZorDrvReadReg8(o.hBoard, 0, &s_nValue); }),
        Fails("ZorDrvReadReg8(stale)", [](O o) { return ZorDrvReadReg8(o.hStale, 0, &s_nValue); }),
        Fails("ZorDrvReadReg16(queue)", [](O o) { return ZorDrvReadReg16(o.hQueue, 0, &s_nValue); }),
        Fails("ZorDrvReadReg32(board, huge register)",
              [](O o) { return ZorDrvReadReg32(o.hBoard, kHuge, &s_nValue); }),
        Fails("ZorDrvWriteReg8(forged)", [](O o) { return ZorDrvWriteReg8(o.hForged, 0, 0xFF); }),
        Fails("ZorDrvWriteReg16(framer, huge register)",
              [](O o) { return ZorDrvWriteReg16(o.hFramer, kHuge, 0); }),
        Fails("ZorDrvWriteReg32(pipe)", [](O o) { return ZorDrvWriteReg32(o.hPipe, 0, kHuge); }),
        AsWith(
            "ZorDrvGetCurrentTime(null)", [](O) { return ZorDrvGetCurrentTime(nullptr); },
            [](O) { return ZorDrvGetCurrentTime(s_aTime); }),
        AsWith(
            "ZorDrvGetCurrentTime(misaligned)", [](O) { return ZorDrvGetCurrentTime(s_aTime + 1); },
            [](O) { return ZorDrvGetCurrentTime(s_aTime); }),
        // User events and event queues.
        Fails("ZorDrvCreateEvent(null)", [](O) { return ZorDrvCreateEvent(nullptr); }),
        Fails("ZorDrvSignalEvent(negative)", [](O) { return ZorDrvSignalEvent(-1); }),
        Fails("ZorDrvSignalEvent(never given)", [](O) { return ZorDrvSignalEvent(ZOR_USER_EVENT_COUNT); }),
        Fails("ZorDrvSignalEvent(closed)", [](O o) { return ZorDrvSignalEvent(o.nClosedEvent); }),
        Fails("ZorDrvCloseEvent(negative)", [](O) { return ZorDrvCloseEvent(-7); }),
        Fails("ZorDrvCloseEvent(huge)", [](O) { return ZorDrvCloseEvent(static_cast<int32_t>(kHuge >> 1)); }),
        Fails("ZorDrvWaitForSingleEvent(negative, no limit)",
              [](O) { return ZorDrvWaitForSingleEvent(-1, ZOR_WAIT_INFINITE); }),
        Fails("ZorDrvWaitForSingleEvent(closed, no limit)",
              [](O o) { return ZorDrvWaitForSingleEvent(o.nClosedEvent, ZOR_WAIT_INFINITE); }),
        Fails("ZorDrvWaitForMultipleEvents(negative count)",
              [](O) { return ZorDrvWaitForMultipleEvents(-1, s_anIndices, 0, 0, &s_nValue32); }),
        Fails("ZorDrvWaitForMultipleEvents(65 events)",
              [](O) { return ZorDrvWaitForMultipleEvents(65, s_anIndices, 0, 0, &s_nValue32); }),
        Fails("ZorDrvWaitForMultipleEvents(null indices)",
              [](O) { return ZorDrvWaitForMultipleEvents(1, nullptr, 0, 0, &s_nValue32); }),
        Fails("ZorDrvWaitForMultipleEvents(an index never given, no limit)",
              [](O o)
              {
                  // The first index is live and the second was never given out. Both have to be
                  // checked before the wait begins: the wait has no limit and nothing signals
                  // nEvent, so a call that waited on the good index would hang the test instead of
                  // failing it.
                  const int32_t anIndices[] = {o.nEvent, -3};
                  return ZorDrvWaitForMultipleEvents(2, anIndices, ZOR_WAIT_INFINITE, 1, nullptr);
              }),
        Fails("ZorDrvCreateEventQueue(huge capacity)",
              [](O) { return ZorDrvCreateEventQueue(kHuge, -1, &s_hOut); }),
        Fails("ZorDrvGetEventData(board as queue)",
              [](O o)
              {
                  // Left unset, because a refused call owes no record and nothing reads it.
                  EventRecord r;
                  return ZorDrvGetEventData(o.hBoard, &r);
              }),
        Fails("ZorDrvGetEventData(stale)",
              [](O o)
              {
                  // hStale was an event queue, so its kind is right and only its having been
                  // closed is wrong.
                  EventRecord r;
                  return ZorDrvGetEventData(o.hStale, &r);
              }),
        AsWith(
            "ZorDrvGetEventData(queue, null)", [](O o) { return ZorDrvGetEventData(o.hQueue, nullptr); },
            [](O o)
            {
                // The null-output call runs first and this one second, on the same queue. The
                // codes match only while the first call leaves the queue in a state that gives the
                // same answer, which matters to any row that puts records into hQueue.
                EventRecord r;
                return ZorDrvGetEventData(o.hQueue, &r);
            }),
        Fails("ZorDrvGetEventDataEx(queue, null array)",
              [](O o) { return ZorDrvGetEventDataEx(o.hQueue, nullptr, 4, &s_nValue); }),
        Fails("ZorDrvGetEventDataEx(queue, array into nothing)",
              [](O o) {
                  // Four records are claimed at an address that is not null but has no memory
                  // behind it, so the null check of the row above does not cover this one.
                  return ZorDrvGetEventDataEx(o.hQueue, reinterpret_cast<EventRecord*>(kUnmapped), 4,
                                              &s_nValue);
              }),
        Fails("ZorDrvGetEventDataEx(queue, 0 records)",
              [](O o) { return ZorDrvGetEventDataEx(o.hQueue, s_aRecords, 0, &s_nValue); }),
        Fails("ZorDrvGetEventDataEx(queue, huge count)",
              [](O o) { return ZorDrvGetEventDataEx(o.hQueue, s_aRecords, kHuge, &s_nValue); }),
        Fails("ZorDrvGetEventDataEx(pipe as queue)",
              [](O o) { return ZorDrvGetEventDataEx(o.hPipe, s_aRecords, 4, &s_nValue); }),
        AsWith(
            "ZorDrvGetEventDataEx(queue, null count)",
            [](O o) { return ZorDrvGetEventDataEx(o.hQueue, s_aRecords, 4, nullptr); },
            [](O o) { return ZorDrvGetEventDataEx(o.hQueue, s_aRecords, 4, &s_nValue); }),
        Fails("ZorDrvSetEventData(stale queue)",
              [](O o) { return ZorDrvSetEventData(o.hStale, 7, 0, o.hBoard, 1, 0, 0); }),
        Fails("ZorDrvSetEventData(framer as queue)",
              [](O o) { return ZorDrvSetEventData(o.hFramer, -1, -1, ZOR_HANDLE_NONE, -1, -1, -1); }),
        // Last: the release closes what the connection opened and the driver's objects go; connected
        // again afterwards.
        Is("ZorDrvReleaseLib() twice", ZOR_S_FALSE,
           [](O)
           {
               // The result is dropped, since the row is about the release after it.
               ZorDrvReleaseLib();
               const ZOR_RESULT rc = ZorDrvReleaseLib();
               // Connects again before returning, because the test that runs the table still talks
               // to the driver after the last row. The handles in Objects are not renewed by this.
               ZorDrvConnectLib();
               return rc;
           }),
    };
}

// The table above, then the families' calls before its last case (the release).
std::vector<BadCall> AllBadCalls()
{
    std::vector<BadCall> calls = BadCalls();
    std::vector<BadCall> families = FamilyBadCalls();
    // end() - 1 is the release row, so the families' calls still run with the connection and the
    // handles of SetUp. This holds only while BadCalls returns that row last; a row added after it
    // would run with dead handles.
    calls.insert(calls.end() - 1, families.begin(), families.end());
    return calls;
}

// The exported names, as the library's export list gives them.
std::set<std::string> ExportedNames()
{
    // If the file cannot be opened, the loop never runs and the set stays empty, which the test
    // using it checks for.
    std::ifstream map(ZOR_HWDLL_EXPORT_MAP);
    std::set<std::string> names;
    std::string line;
    bool bGlobal = false;
    while (std::getline(map, line))
    {
        // Indentation goes first, so that the labels and names below can be compared as whole
        // lines.
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; }),
                   line.end());
        // Matches only a label standing alone on its line; names are collected from the next line
        // on.
        if (line == "global:")
        {
            bGlobal = true;
        }
        else if (line == "local:")
        {
            // Patterns under this label name what is not exported. It also keeps out the closing
            // "};", which ends in a semicolon like a name does.
            bGlobal = false;
        }
        else if (bGlobal && !line.empty() && line.back() == ';')
        {
            // Takes one name a line and drops the semicolon: "    ZorDrvReset;" gives
            // "ZorDrvReset".
            names.insert(line.substr(0, line.size() - 1));
        }
    }
    return names;
}

// Gives every row of the table one live object of each kind it may misuse, and handles and an
// event that are wrong in a known way. Each test gets a fresh set on its own connection.
class LibraryBadArgumentTest : public ConnectedCardSession
{
protected:
    void SetUp() override
    {
        ConnectedCardSession::SetUp();
        // A failed ASSERT in the base's SetUp only returns from that function. Without this test
        // the calls below would run without a connection and bury the first error under others.
        if (HasFatalFailure())
        {
            return;
        }
        Objects& o = m_objects;
        // Comes first because the framer and the processor are looked up under the board.
        ASSERT_EQ(ZOR_S_OK, ZorDrvGetDeviceHandle(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, &o.hBoard));
        ASSERT_EQ(ZOR_S_OK, ZorDrvGetDeviceHandle(o.hBoard, ZOR_DEVICE_LI_T1E1, 0, &o.hFramer));
        ASSERT_EQ(ZOR_S_OK, ZorDrvGetDeviceHandle(o.hBoard, ZOR_DEVICE_DSP, 0, &o.hDsp));
        ASSERT_EQ(ZOR_S_OK, ZorDrvGetDeviceHandle(ZOR_HANDLE_DRIVER, ZOR_DEVICE_CT_BUS, 0, &o.hCtBus));
        ASSERT_EQ(ZOR_S_OK, ZorDrvCreateEventQueue(16, ZOR_USER_EVENT_NONE, &o.hQueue));
        ASSERT_EQ(ZOR_S_OK, ZorDrvCreatePipe(64, &o.hPipe));
        // Made after hQueue and hPipe, so neither of them can be given a slot that the close on
        // the next line frees. The handle was a good one until then, which makes it stale and not
        // merely invalid.
        ASSERT_EQ(ZOR_S_OK, ZorDrvCreateEventQueue(16, ZOR_USER_EVENT_NONE, &o.hStale));
        ASSERT_EQ(ZOR_S_OK, ZorDrvClose(o.hStale));
        // The board's slot under another sequence number: names nothing.
        o.hForged = (o.hBoard & 0xF000FFFFu) | ((o.hBoard + 0x00010000u) & 0x0FFF0000u);
        ASSERT_EQ(ZOR_S_OK, ZorDrvCreateEvent(&o.nEvent));
        // Made while nEvent is still open, so the two indices differ and closing this one leaves
        // nEvent live.
        ASSERT_EQ(ZOR_S_OK, ZorDrvCreateEvent(&o.nClosedEvent));
        ASSERT_EQ(ZOR_S_OK, ZorDrvCloseEvent(o.nClosedEvent));
    }

    void TearDown() override
    {
        // The result is ignored: a test that has released the library arrives here without a
        // connection, where the close may well fail.
        ZorDrvCloseEvent(m_objects.nEvent);
        // The base goes last, since the close above needs the connection it ends.
        ConnectedCardSession::TearDown();
    }

    Objects m_objects;
};

// Runs the table in order on one set of objects, so a row must not close or reset something that a
// later row needs.
TEST_F(LibraryBadArgumentTest, EveryExportedFunctionRefusesBadArgumentsAndIgnoresMissingOutputs)
{
    for (const BadCall& c : AllBadCalls())
    {
        // Puts the row's text into every failure message, as all rows share the same few checks.
        SCOPED_TRACE(c.text);
        const ZOR_RESULT rc = c.call(m_objects);
        switch (c.expect)
        {
        case Expect::Fails:
            // The checks are EXPECT and not ASSERT, so one bad row does not end the loop and the
            // last row still gets to connect the library again.
            EXPECT_TRUE(ZOR_FAILED(static_cast<ZorRc>(rc))) << std::hex << rc;
            break;
        case Expect::AsWith:
            // The reference runs after the tested call, so it cannot prepare the ground for it.
            EXPECT_EQ(c.reference(m_objects), rc);
            break;
        case Expect::Is:
            EXPECT_EQ(c.nValue, rc);
            break;
        }
    }
    // The session is whole: connected again (the last case), the driver's new board answers.
    ZOR_HANDLE hBoard = ZOR_HANDLE_NONE;
    // Asked for anew: m_objects.hBoard came from the connection that the last row released.
    ASSERT_EQ(ZOR_S_OK, ZorDrvGetDeviceHandle(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, &hBoard));
    uint32_t nState = 0;
    EXPECT_EQ(ZOR_S_OK, ZorDrvGetState(hBoard, &nState));
}

// Compares the table with the export list in both directions, so a newly exported function fails
// here until it has a row.
TEST_F(LibraryBadArgumentTest, TheTableNamesEveryExportedFunction)
{
    std::set<std::string> called;
    for (const BadCall& c : AllBadCalls())
    {
        // Cuts at the first bracket: "ZorDrvReset(forged)" and "ZorDrvReset(driver)" both give
        // "ZorDrvReset", one entry in the set. A row's text must therefore begin with the exact
        // function name followed by a bracket.
        called.insert(c.text.substr(0, c.text.find('(')));
    }
    const std::set<std::string> exported = ExportedNames();
    // Stops on an unread list; otherwise the first loop would pass without checking anything and
    // the second would blame every row.
    ASSERT_FALSE(exported.empty());
    for (const std::string& name : exported)
    {
        // A set counts 0 or 1, so 1 means at least one row, however many there are.
        EXPECT_EQ(1u, called.count(name)) << name << " has no bad-argument case";
    }
    // Catches a misspelt row text and a row whose function is no longer exported.
    for (const std::string& name : called)
    {
        EXPECT_EQ(1u, exported.count(name)) << name << " is not exported";
    }
}

TEST_F(LibraryBadArgumentTest, CallsAfterTheReleaseFailAndASecondReleaseIsHarmless)
{
    ASSERT_EQ(ZOR_S_OK, ZorDrvReleaseLib());
    // ZOR_S_FALSE is not a failure code here: it says that there was nothing left to release.
    EXPECT_EQ(ZOR_S_FALSE, ZorDrvReleaseLib());
    uint32_t nState = 0;
    // The handle was good until the release, so the failure is due to the lost connection and not
    // to a bad argument.
    EXPECT_TRUE(ZOR_FAILED(static_cast<ZorRc>(ZorDrvGetState(m_objects.hBoard, &nState))));
    // While connected, a null output gives the same result as a real one. Here it must fail, so
    // the missing connection has to decide the result, output or not.
    EXPECT_TRUE(ZOR_FAILED(static_cast<ZorRc>(ZorDrvGetHandle(nullptr))));
    // The same rule for a call that would create an object.
    EXPECT_TRUE(ZOR_FAILED(static_cast<ZorRc>(ZorDrvCreatePipe(64, nullptr))));
}
} // namespace

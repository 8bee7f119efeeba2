// Joining objects: pipe ends to hardware devices, logical devices to pipes, boards to a CT bus.
#include <string.h>

#include <ZorDriverIoctl.h>
#include <ZorHwDll.h>
#include "library/ZorDrvRc.h"
#include "library/ZorLibHandleKind.h"
#include "library/ZorLibTransport.h"

namespace
{
// Builds the requests that join and part objects, and returns the driver's result for each.
// Handles are mostly tested by kind first, and each failed test has its own code, so a caller can
// tell which argument was refused without a request being sent. Logical connect and disconnect
// share one record layout and differ in the request code and in the local checks.
ZOR_RESULT SendLogicalConnect(uint32_t nCode, ZOR_HANDLE hA, int32_t nPortA, ZOR_HANDLE hB, int32_t nPortB)
{
    ZorConnectLogicalRequest request{};
    request.m_hObjectA = hA;
    request.m_nPortA = nPortA;
    request.m_hObjectB = hB;
    request.m_nPortB = nPortB;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(nCode, request, reply);
}

bool IsPipeOrLogical(ZOR_HANDLE hObject)
{
    return ZorLibIsKind(hObject, ZOR_HANDLE_KIND_PIPE) || ZorLibIsKind(hObject, ZOR_HANDLE_KIND_LOGICAL);
}
} // namespace

ZOR_RESULT ZorDrvConnectPipe(ZOR_HANDLE hPipe, int32_t nEnd, ZOR_HANDLE hDevice, int32_t nHighway,
                             const uint8_t* pMask, uint32_t cbMask)
{
    if (!ZorLibIsKind(hPipe, ZOR_HANDLE_KIND_PIPE))
        return ZOR_RC_DRV_CONNECT_PIPE_BAD_PIPE;
    if (!ZorLibIsKind(hDevice, ZOR_HANDLE_KIND_HARDWARE))
        return ZOR_RC_DRV_CONNECT_PIPE_BAD_DEVICE;
    // Must come before the length test: a null mask with a cbMask of 0xFFFFFFFF then counts as an
    // empty mask instead of failing as too long.
    if (pMask == nullptr)
        cbMask = 0;
    // Bounds the memcpy below, whose target m_aMask is a fixed array in the request.
    if (cbMask > ZOR_TIMESLOT_MASK_CB)
        return ZOR_RC_DRV_CONNECT_PIPE_MASK_TOO_LONG;

    ZorConnectPipeRequest request{};
    request.m_hPipe = hPipe;
    request.m_nPipeEnd = nEnd;
    request.m_hDevice = hDevice;
    request.m_nHighway = nHighway;
    // A short mask fills only the front of m_aMask; the bytes after it stay zero from the
    // initialisation, and m_nMaskLength tells how many were given.
    if (cbMask != 0)
        memcpy(request.m_aMask, pMask, cbMask);
    request.m_nMaskLength = static_cast<int32_t>(cbMask);
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDRV_IO_CONNECT_PIPE, request, reply);
}

ZOR_RESULT ZorDrvDisconnectPipe(ZOR_HANDLE hPipe, int32_t nEnd)
{
    if (!ZorLibIsKind(hPipe, ZOR_HANDLE_KIND_PIPE))
        return ZOR_RC_DRV_DISCONNECT_PIPE_BAD_PIPE;
    ZorDisconnectPipeRequest request{};
    request.m_hPipe = hPipe;
    request.m_nPipeEnd = nEnd;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDRV_IO_DISCONNECT_PIPE, request, reply);
}

ZOR_RESULT ZorDrvConnectLogicalDevice(ZOR_HANDLE hA, int32_t nPortA, ZOR_HANDLE hB, int32_t nPortB)
{
    // No local kind check here, unlike the disconnect: the handles go to the driver as they are.
    return SendLogicalConnect(ZORDRV_IO_CONNECT_LOGICAL_DEVICE, hA, nPortA, hB, nPortB);
}

ZOR_RESULT ZorDrvDisconnectLogicalDevice(ZOR_HANDLE hA, int32_t nPortA, ZOR_HANDLE hB, int32_t nPortB)
{
    // A is tested before B, so when both are wrong the caller gets the code for A.
    if (!IsPipeOrLogical(hA))
        return ZOR_RC_DRV_DISCONNECT_LOGICAL_BAD_A;
    if (!IsPipeOrLogical(hB))
        return ZOR_RC_DRV_DISCONNECT_LOGICAL_BAD_B;
    return SendLogicalConnect(ZORDRV_IO_DISCONNECT_LOGICAL_DEVICE, hA, nPortA, hB, nPortB);
}

ZOR_RESULT ZorDrvConnectBoard(ZOR_HANDLE hBoardA, ZOR_HANDLE hBoardB)
{
    if (!ZorLibIsAnyObject(hBoardA))
        return ZOR_RC_DRV_CONNECT_BOARD_BAD_A;
    if (!ZorLibIsAnyObject(hBoardB))
        return ZOR_RC_DRV_CONNECT_BOARD_BAD_B;
    // The two boards fill differently named fields: the first goes in m_hDevice, the second in
    // m_hBoard.
    ZorConnectBoardRequest request{};
    request.m_hDevice = hBoardA;
    request.m_hBoard = hBoardB;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDRV_IO_CONNECT_BOARD, request, reply);
}

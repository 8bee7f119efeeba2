// Commands to a user's own DSP program through its logical device.
#include <string.h>

#include <ZorDspIoctl.h>
#include <ZorHwDll.h>
#include "library/ZorDspRc.h"
#include "library/ZorLibHandleKind.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

namespace
{
// The command word travels in front of the data and counts in the length.
constexpr uint32_t ZOR_DSP_COMMAND_CB = sizeof(uint16_t);
} // namespace

ZOR_RESULT ZorDspIoControl(ZOR_HANDLE hDevice, uint32_t nCommand, const void* pData, uint32_t cbData,
                           void* pReply, uint32_t cbReplyCapacity, uint32_t* pcbReply, uint32_t nWord7,
                           uint32_t nWord8)
{
    if (!ZorLibIsAnyObject(hDevice))
        return ZOR_RC_DSP_IO_CONTROL_BAD_HANDLE;
    if (cbData > ZORDSP_IO_CONTROL_DATA_CB)
        return ZOR_RC_DSP_IO_CONTROL_DATA_TOO_LONG;
    ZorDspIoControlRequest request{};
    ZorDspIoControlReply reply{};
    request.m_hDevice = hDevice;
    request.m_nLength = cbData + ZOR_DSP_COMMAND_CB;
    request.m_nReplyCapacity = cbReplyCapacity;
    request.m_nWord7 = nWord7;
    request.m_nWord8 = nWord8;
    request.m_nCommand = static_cast<uint16_t>(nCommand);
    if (cbData != 0)
        memcpy(request.m_aData, pData, cbData);
    const ZOR_RESULT rc = ZorLibTransport::Send(ZORDSP_IO_CONTROL, &request, sizeof(request), &reply,
                                                sizeof(reply), offsetof(ZorDspIoControlReply, m_rc));
    // The reply's length may claim more than its data area holds.
    uint32_t cbCopy = reply.m_nReplyLength;
    if (cbCopy > cbReplyCapacity)
        cbCopy = cbReplyCapacity;
    if (cbCopy > ZORDSP_IO_CONTROL_DATA_CB)
        cbCopy = ZORDSP_IO_CONTROL_DATA_CB;
    if (cbCopy != 0 && pReply != nullptr)
        memcpy(pReply, reply.m_aData, cbCopy);
    ZorLibStore(pcbReply, reply.m_nReplyLength);
    return rc;
}

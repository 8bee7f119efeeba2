/*
 * Answers the processor-type request from the stored number and passes other control codes to
 * VdHwDevice. The number starts as ZOR_DSP_TYPE_NONE, so a request that arrives before SetDspType
 * gets that value with a success code.
 */
#include "Sys/DeviceCore/VdDsp.h"

#include <ZorDspIoctl.h>
#include "Sys/DeviceCore/VdDspRequest.h"

// Abstract: no create function.
const VdClassInfo VdDsp::s_ClassInfo = {"VdDsp", nullptr, &VdHwDevice::s_ClassInfo, 0};

VdDsp::VdDsp() : m_nDspType(ZOR_DSP_TYPE_NONE) {}

VdDsp::~VdDsp() = default;

const VdClassInfo* VdDsp::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdDsp::OnIoControl(OsaIrp* pIrp)
{
    if (OsaIrpGetIoControlCode(pIrp) != ZORDSP_IO_GET_DSP_TYPE)
    {
        return VdHwDevice::OnIoControl(pIrp);
    }
    VdDspRequest request(pIrp);
    if (!request.HasSizes(ZORDSP_HANDLE_ONLY_REQUEST_CB, ZORDSP_DSP_TYPE_REPLY_CB))
    {
        return OSA_IRP_STATUS_BAD_LENGTH;
    }
    return request.CompleteWithValue(m_nDspType, ZOR_S_OK);
}

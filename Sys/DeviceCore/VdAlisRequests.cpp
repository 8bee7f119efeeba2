// The line's requests: hook control, pulse dialling and the line mode (its power state). Each has
// exact sizes; a wrong one completes with status -7 and no reply.
#include <stddef.h>

#include <ZorClassRequestRecords.h>
#include <ZorPotsIoctl.h>
#include "Osa/OsaIrp.h"
#include "Osa/OsaTrace.h"
#include "Sys/DeviceCore/VdAlis.h"
#include "Sys/DeviceCore/VdDspRequest.h"

namespace
{
using HookFlashRequest = ZorHandleWordsRequest<3>;
using LineModeRequest = ZorHandleWordsRequest<1>;

// Each row ties a request code to its exact input and output sizes and its trace name. A new
// request needs a row here and a case in AnswerRequest, whose default branch would otherwise
// answer it as a line mode query.
const struct
{
    DWORD nCode;
    DWORD cbInput;
    DWORD cbOutput;
    const char* pszName;
} kRequests[] = {
    {ZORPOTS_IO_OFF_HOOK, sizeof(ZorHandleRequest), sizeof(ZorResultReply), "ZORPOTS_IO_OFF_HOOK"},
    {ZORPOTS_IO_ON_HOOK, sizeof(ZorHandleRequest), sizeof(ZorResultReply), "ZORPOTS_IO_ON_HOOK"},
    {ZORPOTS_IO_HOOK_FLASH, sizeof(HookFlashRequest), sizeof(ZorResultReply), "ZORPOTS_IO_HOOK_FLASH"},
    {ZORPOTS_IO_PULSE_DIAL, sizeof(ZorPotsPulseDialRequest), sizeof(ZorResultReply), "ZORPOTS_IO_PULSE_DIAL"},
    {ZORPOTS_IO_SET_LI_MODE, sizeof(LineModeRequest), sizeof(ZorResultReply), "ZORPOTS_IO_SET_LI_MODE"},
    {ZORPOTS_IO_GET_LI_MODE, sizeof(ZorHandleRequest), sizeof(ZorValueReply), "ZORPOTS_IO_GET_LI_MODE"},
};
} // namespace

// Searches the table for the code, checks the sizes and leaves the work to AnswerRequest. Codes
// without a row go to the base class.
LONG VdAlis::OnIoControl(OsaIrp* pIrp)
{
    const DWORD nCode = OsaIrpGetIoControlCode(pIrp);
    for (const auto& entry : kRequests)
    {
        if (entry.nCode != nCode)
        {
            continue;
        }
        VdDspRequest request(pIrp);
        // The sizes are settled before a field is read, because AnswerRequest takes words and
        // bytes at fixed offsets without testing the length again.
        if (!request.HasSizes(entry.cbInput, entry.cbOutput))
        {
            return OSA_IRP_STATUS_BAD_LENGTH;
        }
        OSA_TRACE("%s\n", entry.pszName);
        return AnswerRequest(pIrp);
    }
    return VdHwDevice::OnIoControl(pIrp);
}

LONG VdAlis::AnswerRequest(OsaIrp* pIrp)
{
    VdDspRequest request(pIrp);
    switch (OsaIrpGetIoControlCode(pIrp))
    {
    case ZORPOTS_IO_OFF_HOOK:
        return request.Complete(OffHook());
    case ZORPOTS_IO_ON_HOOK:
        return request.Complete(OnHook());
    case ZORPOTS_IO_HOOK_FLASH:
        // The request carries three words after the handle; the first is the flash time in
        // milliseconds and the other two are not used.
        return request.Complete(HookFlash(request.Word(offsetof(HookFlashRequest, m_anWord))));
    case ZORPOTS_IO_PULSE_DIAL:
        return request.Complete(PulseDial(request.Word(offsetof(ZorPotsPulseDialRequest, m_nFirst)),
                                          request.Word(offsetof(ZorPotsPulseDialRequest, m_nSecond)),
                                          request.Word(offsetof(ZorPotsPulseDialRequest, m_nThird)),
                                          request.Bytes(offsetof(ZorPotsPulseDialRequest, m_abDigits)),
                                          request.Word(offsetof(ZorPotsPulseDialRequest, m_nCount))));
    case ZORPOTS_IO_SET_LI_MODE:
        return request.Complete(SetLineMode(request.Word(offsetof(LineModeRequest, m_anWord))));
    // The table lets six codes through and five have cases above, so just this one can arrive
    // here.
    default: // ZORPOTS_IO_GET_LI_MODE
    {
        // Starts at 0 so that the reply holds a defined value if GetLineMode fails before storing
        // one.
        DWORD nState = 0;
        const ZorRc rc = GetLineMode(&nState);
        return request.CompleteWithValue(nState, rc);
    }
    }
}

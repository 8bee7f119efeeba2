// VdFalc: the line-interface requests (ZorT1E1Ioctl.h). Each code has one exact request and reply
// size; a request of another size is refused before the operation runs, and every result of an
// operation travels in the reply.
#include <stddef.h>
#include <string.h>

#include <ZorT1E1Ioctl.h>
#include "Osa/OsaLockGuard.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcRc.h"

namespace
{
// Both sizes are compared for equality, so they are exact byte counts and not minimums.
struct RequestSizes
{
    DWORD m_nCode;
    DWORD m_cbRequest;
    DWORD m_cbReply;
};

// A row here is what makes a code belong to this class: OnIoControl passes a code without one to
// the base class. A new request needs both a row and a case in the switch there.
const RequestSizes s_aRequestSizes[] = {
    {ZORT1E1_IO_SET_LI_MODE, sizeof(ZorT1E1ValueRequest), sizeof(ZorT1E1ResultReply)},
    {ZORT1E1_IO_SET_T1_CONFIGURATION, sizeof(ZorT1E1SetT1ConfigurationRequest), sizeof(ZorT1E1ResultReply)},
    {ZORT1E1_IO_GET_T1_CONFIGURATION, sizeof(ZorT1E1Request), sizeof(ZorT1E1GetT1ConfigurationReply)},
    {ZORT1E1_IO_SET_E1_CONFIGURATION, sizeof(ZorT1E1SetE1ConfigurationRequest), sizeof(ZorT1E1ResultReply)},
    {ZORT1E1_IO_GET_E1_CONFIGURATION, sizeof(ZorT1E1Request), sizeof(ZorT1E1GetE1ConfigurationReply)},
    {ZORT1E1_IO_ALARM_ON, sizeof(ZorT1E1ValueRequest), sizeof(ZorT1E1ResultReply)},
    {ZORT1E1_IO_ALARM_OFF, sizeof(ZorT1E1ValueRequest), sizeof(ZorT1E1ResultReply)},
    {ZORT1E1_IO_SET_LINE_LOOP, sizeof(ZorT1E1ValueRequest), sizeof(ZorT1E1ResultReply)},
    {ZORT1E1_IO_FORCE_RESYNCH, sizeof(ZorT1E1Request), sizeof(ZorT1E1ResultReply)},
    {ZORT1E1_IO_GET_LAYER1_STATUS, sizeof(ZorT1E1Request), sizeof(ZorT1E1Layer1StatusReply)},
    {ZORT1E1_IO_XMIT_PIN_CONTROL, sizeof(ZorT1E1ValueRequest), sizeof(ZorT1E1ResultReply)},
    {ZORT1E1_IO_SET_LINE_TERMINATION, sizeof(ZorT1E1ValueRequest), sizeof(ZorT1E1ResultReply)},
    {ZORT1E1_IO_SET_MONITOR_MODE, sizeof(ZorT1E1ValueRequest), sizeof(ZorT1E1ResultReply)},
    {ZORT1E1_IO_SET_E1_PRBS_CONFIG, sizeof(ZorT1E1PrbsConfigRequest), sizeof(ZorT1E1ResultReply)},
    {ZORT1E1_IO_INSERT_SINGLE_BIT_DEFECT, sizeof(ZorT1E1ValueRequest), sizeof(ZorT1E1ResultReply)},
};

// Null means the code is not a line-interface request, which is no error.
const RequestSizes* FindRequest(DWORD nCode)
{
    for (const RequestSizes& sizes : s_aRequestSizes)
    {
        if (sizes.m_nCode == nCode)
        {
            return &sizes;
        }
    }
    return nullptr;
}

// The records need no alignment: fields move byte-wise.
DWORD RequestWord(const OsaIrp* pIrp, size_t nOffset)
{
    DWORD nValue = 0;
    memcpy(&nValue, static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + nOffset, sizeof(nValue));
    return nValue;
}

// TRecord has to be the type of TRequest's member named record, because the number of bytes copied
// is TRecord's size while the start comes from TRequest.
template <class TRequest, class TRecord> TRecord RequestRecord(const OsaIrp* pIrp)
{
    TRecord record;
    memcpy(&record, static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + offsetof(TRequest, record),
           sizeof(record));
    return record;
}

// There is no bounds check here; the caller's offset and size must lie inside the reply whose
// length HasExactSizes has already matched.
void PutReply(OsaIrp* pIrp, size_t nOffset, const void* pValue, size_t cbValue)
{
    memcpy(static_cast<BYTE*>(OsaIrpGetOutputBuffer(pIrp)) + nOffset, pValue, cbValue);
}

// A failed operation is still an answered request: the failure is in rc, and the reply always has
// its full size.
LONG CompleteWithResult(OsaIrp* pIrp, ZorRc rc)
{
    PutReply(pIrp, offsetof(ZorT1E1ResultReply, rc), &rc, sizeof(rc));
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, sizeof(ZorT1E1ResultReply));
}

// A refused read leaves the record bytes of the reply as they came.
template <class TReply, class TRecord> LONG CompleteRead(OsaIrp* pIrp, ZorRc rc, const TRecord& record)
{
    // On failure the record may never have been filled in, so its bytes must not reach the caller.
    if (ZOR_SUCCESS(rc))
    {
        PutReply(pIrp, offsetof(TReply, record), &record, sizeof(record));
    }
    PutReply(pIrp, offsetof(TReply, rc), &rc, sizeof(rc));
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, sizeof(TReply));
}

// The copy helpers above rely on this check, as they read and write at fixed offsets without
// looking at the buffer lengths. A buffer that is too long is refused just like one that is too
// short.
bool HasExactSizes(OsaIrp* pIrp, const RequestSizes& sizes)
{
    if (OsaIrpGetInputBufferLength(pIrp) != sizes.m_cbRequest)
    {
        OSA_TRACE("Invalid input buffer size\n");
        return false;
    }
    if (OsaIrpGetOutputBufferLength(pIrp) != sizes.m_cbReply)
    {
        OSA_TRACE("Invalid output buffer size\n");
        return false;
    }
    return true;
}
} // namespace

LONG VdFalc::OnIoControl(OsaIrp* pIrp)
{
    const DWORD nCode = OsaIrpGetIoControlCode(pIrp);
    const RequestSizes* pSizes = FindRequest(nCode);
    if (pSizes == nullptr)
    {
        // The base class gets the request before any size check, since the sizes in the table
        // apply to this class's codes alone.
        return VdHwDevice::OnIoControl(pIrp);
    }
    if (!HasExactSizes(pIrp, *pSizes))
    {
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    // Read once here for all the codes that carry a single value. A request too small to hold one
    // gives 0 instead of a read past its end. For the larger configuration and sequence requests
    // the word is read too, but their cases ignore it.
    const DWORD nValue = pSizes->m_cbRequest >= sizeof(ZorT1E1ValueRequest)
                             ? RequestWord(pIrp, offsetof(ZorT1E1ValueRequest, nValue))
                             : 0;
    switch (nCode)
    {
    case ZORT1E1_IO_SET_LI_MODE:
        // The word travels unsigned and gets its sign back here: 0xFFFFFFFF arrives as -1.
        return CompleteWithResult(pIrp, SetLiMode(static_cast<LONG>(nValue)));
    case ZORT1E1_IO_SET_T1_CONFIGURATION:
    {
        // The service reads the stored records; a store never leaves one half written for it.
        const T1ConfigRecord record = RequestRecord<ZorT1E1SetT1ConfigurationRequest, T1ConfigRecord>(pIrp);
        // The record is copied out of the request before the lock is taken, so the lock covers the
        // store and the completion but not the copy.
        OsaLockGuard guard(&m_accessToFalc);
        StoreT1Config(record);
        return CompleteWithResult(pIrp, ZOR_S_OK);
    }
    case ZORT1E1_IO_SET_E1_CONFIGURATION:
    {
        const E1ConfigRecord record = RequestRecord<ZorT1E1SetE1ConfigurationRequest, E1ConfigRecord>(pIrp);
        OsaLockGuard guard(&m_accessToFalc);
        StoreE1Config(record);
        return CompleteWithResult(pIrp, ZOR_S_OK);
    }
    case ZORT1E1_IO_GET_T1_CONFIGURATION:
        return AnswerConfigurationRead(pIrp, true);
    case ZORT1E1_IO_GET_E1_CONFIGURATION:
        return AnswerConfigurationRead(pIrp, false);
    case ZORT1E1_IO_ALARM_ON:
        return CompleteWithResult(pIrp, AlarmOn(nValue));
    case ZORT1E1_IO_ALARM_OFF:
        return CompleteWithResult(pIrp, AlarmOff(nValue));
    case ZORT1E1_IO_SET_LINE_LOOP:
        return CompleteWithResult(pIrp, SetLineLoop(nValue));
    case ZORT1E1_IO_FORCE_RESYNCH:
        return CompleteWithResult(pIrp, ForceResync());
    case ZORT1E1_IO_GET_LAYER1_STATUS:
    {
        // Starts as down, so the reply holds a defined status even if the call fails without
        // setting one. Unlike a configuration read, the status is written whatever rc says.
        DWORD nStatus = ZOR_T1E1_LAYER1_DOWN;
        const ZorRc rc = GetLayer1Status(&nStatus);
        PutReply(pIrp, offsetof(ZorT1E1Layer1StatusReply, nStatus), &nStatus, sizeof(nStatus));
        PutReply(pIrp, offsetof(ZorT1E1Layer1StatusReply, rc), &rc, sizeof(rc));
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, sizeof(ZorT1E1Layer1StatusReply));
    }
    case ZORT1E1_IO_XMIT_PIN_CONTROL:
        return CompleteWithResult(pIrp, XmitPinControl(nValue));
    case ZORT1E1_IO_SET_LINE_TERMINATION:
        return CompleteWithResult(pIrp, SetLineTermination(static_cast<LONG>(nValue)));
    case ZORT1E1_IO_SET_MONITOR_MODE:
        return CompleteWithResult(pIrp, SetMonitorMode(nValue));
    case ZORT1E1_IO_SET_E1_PRBS_CONFIG:
    {
        // This request has two values, each fetched at its own offset in its own structure, so
        // nValue is not used.
        const DWORD nMode = RequestWord(pIrp, offsetof(ZorT1E1PrbsConfigRequest, nSequenceMode));
        const DWORD nSecond = RequestWord(pIrp, offsetof(ZorT1E1PrbsConfigRequest, nSecondValue));
        return CompleteWithResult(pIrp, SetE1PrbsConfig(nMode, nSecond));
    }
    // FindRequest lets only codes from the table get this far, so this branch stands for the one
    // code without a case. A row added to the table without its own case would end up here and
    // insert a defect.
    default: // ZORT1E1_IO_INSERT_SINGLE_BIT_DEFECT
        return CompleteWithResult(pIrp, InsertSingleBitDefect(nValue));
    }
}

LONG VdFalc::AnswerConfigurationRead(OsaIrp* pIrp, bool bT1)
{
    // Held until the reply is complete, so a configuration store cannot change the record halfway
    // through the read.
    OsaLockGuard guard(&m_accessToFalc);
    if (bT1)
    {
        T1ConfigRecord record;
        // CompleteRead takes the record by reference and looks at it only in its body, after
        // ReadT1Config has run. Passed by value, it could be copied before it was filled, as the
        // order in which arguments are evaluated is not fixed. The E1 read below depends on the
        // same thing.
        return CompleteRead<ZorT1E1GetT1ConfigurationReply>(pIrp, ReadT1Config(&record), record);
    }
    E1ConfigRecord record;
    return CompleteRead<ZorT1E1GetE1ConfigurationReply>(pIrp, ReadE1Config(&record), record);
}

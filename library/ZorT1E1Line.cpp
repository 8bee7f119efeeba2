// The line-interface functions of a T1/E1 framer: one request each, no local checks; the
// configuration records travel unchanged.
#include <stddef.h>
#include <string.h>

#include <ZorHwDll.h>
#include <ZorHwDllT1E1.h>
#include <ZorT1E1Ioctl.h>
#include "library/ZorLibClassRequest.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

namespace
{
// The framer's records end in an rc word.
template <class TRequest, class TReply>
ZOR_RESULT ExchangeLineRecords(uint32_t nCode, TRequest& request, TReply& reply)
{
    // The position of rc depends on the size of the record before it, so it is worked out for each
    // reply type and handed to Send. A reply type without a member named rc does not compile.
    return ZorLibTransport::Send(nCode, &request, sizeof(TRequest), &reply, sizeof(TReply),
                                 offsetof(TReply, rc));
}

// TRequest is named at the call and TRecord is deduced from the pointer. The copy length is the
// size of the caller's record, so the request's record member must be of the same type; memcpy
// would not notice a mismatch.
template <class TRequest, class TRecord>
ZOR_RESULT StoreRecord(uint32_t nCode, ZOR_HANDLE hLi, const TRecord* pRecord)
{
    TRequest request{};
    request.hLi = hLi;
    memcpy(&request.record, pRecord, sizeof(TRecord));
    ZorT1E1ResultReply reply{};
    return ExchangeLineRecords(nCode, request, reply);
}

// The record reaches the caller whatever the result: a transport failure leaves its code in the
// reply's result word and the record as the library cleared it.
template <class TReply, class TRecord> ZOR_RESULT ReadRecord(uint32_t nCode, ZOR_HANDLE hLi, TRecord* pRecord)
{
    // A read sends only the handle. The record's type matters just for the reply, so T1 and E1
    // reads share this request.
    ZorT1E1Request request{};
    request.hLi = hLi;
    TReply reply{};
    ZOR_RESULT rc = ExchangeLineRecords(nCode, request, reply);
    ZorLibStoreBytes(pRecord, &reply.record, sizeof(TRecord));
    return rc;
}
} // namespace

// The mode word is passed on without a range check; a refusal can only come back as the result.
ZOR_RESULT ZorT1E1SetLiMode(ZOR_HANDLE hLi, uint32_t nLineMode)
{
    return ZorLibSendWords(ZORT1E1_IO_SET_LI_MODE, hLi, nLineMode);
}

// The request type and the request code must name the same operation. The compiler checks neither
// against the other, so change them together.
ZOR_RESULT ZorT1SetConfiguration(ZOR_HANDLE hLi, const T1ConfigRecord* pT1Record)
{
    return StoreRecord<ZorT1E1SetT1ConfigurationRequest>(ZORT1E1_IO_SET_T1_CONFIGURATION, hLi, pT1Record);
}

ZOR_RESULT ZorT1GetConfiguration(ZOR_HANDLE hLi, T1ConfigRecord* pT1Record)
{
    return ReadRecord<ZorT1E1GetT1ConfigurationReply>(ZORT1E1_IO_GET_T1_CONFIGURATION, hLi, pT1Record);
}

ZOR_RESULT ZorE1SetConfiguration(ZOR_HANDLE hLi, const E1ConfigRecord* pE1Record)
{
    return StoreRecord<ZorT1E1SetE1ConfigurationRequest>(ZORT1E1_IO_SET_E1_CONFIGURATION, hLi, pE1Record);
}

// pE1Record must have room for a full record, because ReadRecord writes all of it on failure too.
ZOR_RESULT ZorE1GetConfiguration(ZOR_HANDLE hLi, E1ConfigRecord* pE1Record)
{
    return ReadRecord<ZorT1E1GetE1ConfigurationReply>(ZORT1E1_IO_GET_E1_CONFIGURATION, hLi, pE1Record);
}

// On and off are separate requests that take the same alarm word. Nothing here remembers which
// alarms are on.
ZOR_RESULT ZorT1E1AlarmOn(ZOR_HANDLE hLi, uint32_t nAlarm)
{
    return ZorLibSendWords(ZORT1E1_IO_ALARM_ON, hLi, nAlarm);
}

ZOR_RESULT ZorT1E1AlarmOff(ZOR_HANDLE hLi, uint32_t nAlarm)
{
    return ZorLibSendWords(ZORT1E1_IO_ALARM_OFF, hLi, nAlarm);
}

ZOR_RESULT ZorT1E1SetLineLoop(ZOR_HANDLE hLi, uint32_t nLineLoop)
{
    return ZorLibSendWords(ZORT1E1_IO_SET_LINE_LOOP, hLi, nLineLoop);
}

ZOR_RESULT ZorT1E1ForceResynch(ZOR_HANDLE hLi)
{
    return ZorLibSendHandle(ZORT1E1_IO_FORCE_RESYNCH, hLi);
}

// The status is a single word, so it uses the shared word read; ReadRecord would need a reply with
// a record and an rc member.
ZOR_RESULT ZorT1E1GetLayer1Status(ZOR_HANDLE hLi, uint32_t* pStatus)
{
    return ZorLibReadWord(ZORT1E1_IO_GET_LAYER1_STATUS, hLi, pStatus);
}

ZOR_RESULT ZorT1E1XmitPinControl(ZOR_HANDLE hLi, uint32_t nValue)
{
    return ZorLibSendWords(ZORT1E1_IO_XMIT_PIN_CONTROL, hLi, nValue);
}

ZOR_RESULT ZorT1E1SetLineTermination(ZOR_HANDLE hLi, uint32_t nTermination)
{
    return ZorLibSendWords(ZORT1E1_IO_SET_LINE_TERMINATION, hLi, nTermination);
}

ZOR_RESULT ZorT1E1SetMonitorMode(ZOR_HANDLE hLi, uint32_t nMonitorMode)
{
    return ZorLibSendWords(ZORT1E1_IO_SET_MONITOR_MODE, hLi, nMonitorMode);
}

// The two words travel in argument order. Both have the same type, so swapping them would still
// compile.
ZOR_RESULT ZorT1E1SetE1PrbsConfig(ZOR_HANDLE hLi, uint32_t nFirst, uint32_t nSecond)
{
    return ZorLibSendWords(ZORT1E1_IO_SET_E1_PRBS_CONFIG, hLi, nFirst, nSecond);
}

ZOR_RESULT ZorT1E1InsertSingleBitDefect(ZOR_HANDLE hLi, uint32_t nDefectType)
{
    return ZorLibSendWords(ZORT1E1_IO_INSERT_SINGLE_BIT_DEFECT, hLi, nDefectType);
}

/*
 * Holds the steps that the transparent-data devices have in common: attribute queries and changes,
 * and creating and reading the receive FIFO. The attribute functions build a small table that ties
 * ids to the caller's variables and pass it to one set of templates for type, get and set. Nothing
 * about a device is kept here; settings, FIFO and failure codes come from the caller, so each
 * device reports its own codes for the same failure.
 */
#include "Sys/LogicalDevices/VdRawDataShared.h"

#include <new>
#include <stdint.h>
#include <string.h>

#include <ZorAttributes.h>
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/LogicalDevices/VdRawDataLimits.h"

namespace
{
// One attribute of a device class. Every value is a DWORD, and pnValue points to a variable owned
// elsewhere, so a table must not outlive it.
struct ClassAttribute
{
    DWORD nId;
    DWORD nType;
    DWORD* pnValue;
};

template <size_t N> const ClassAttribute* FindAttribute(const ClassAttribute (&aAttributes)[N], DWORD nId)
{
    for (const ClassAttribute& attribute : aAttributes)
    {
        if (attribute.nId == nId)
        {
            return &attribute;
        }
    }
    return nullptr;
}

// The outputs are filled even for an unknown id, as a read-only binary attribute of size 0. Known
// attributes are all writable and four bytes long.
template <size_t N>
ZorRc AttributeType(const ClassAttribute (&aAttributes)[N], DWORD nId, DWORD* pnType, DWORD* pnSize,
                    DWORD* pbReadOnly, const VdRawDataAttributeCodes& codes)
{
    const ClassAttribute* pAttribute = FindAttribute(aAttributes, nId);
    if (pAttribute == nullptr)
    {
        *pnType = ZOR_ATTR_TYPE_BINARY;
        *pnSize = 0;
        *pbReadOnly = 1;
        return codes.rcTypeUnknown;
    }
    *pnType = pAttribute->nType;
    *pnSize = sizeof(DWORD);
    *pbReadOnly = 0;
    return ZOR_S_OK;
}

template <size_t N>
ZorRc GetAttribute(const ClassAttribute (&aAttributes)[N], DWORD nId, void* pBuffer, DWORD cbBuffer,
                   DWORD* pcbReturned, const VdRawDataAttributeCodes& codes)
{
    // The size is checked before the id, so a short buffer gets rcGetSmall even for an unknown id.
    // On either failure *pcbReturned is left as it was.
    if (cbBuffer < sizeof(DWORD))
    {
        return codes.rcGetSmall;
    }
    const ClassAttribute* pAttribute = FindAttribute(aAttributes, nId);
    if (pAttribute == nullptr)
    {
        return codes.rcGetUnknown;
    }
    // Copied bytewise, as the caller's buffer need not be aligned for a DWORD.
    memcpy(pBuffer, pAttribute->pnValue, sizeof(DWORD));
    *pcbReturned = sizeof(DWORD);
    return ZOR_S_OK;
}

// The attribute to write and its new value; the caller stores it.
template <size_t N>
ZorRc AttributeToSet(const ClassAttribute (&aAttributes)[N], DWORD nId, const void* pValue, DWORD cbValue,
                     DWORD** ppnTarget, DWORD* pnValue, const VdRawDataAttributeCodes& codes)
{
    if (cbValue < sizeof(DWORD))
    {
        return codes.rcSetSmall;
    }
    const ClassAttribute* pAttribute = FindAttribute(aAttributes, nId);
    if (pAttribute == nullptr)
    {
        return codes.rcSetUnknown;
    }
    // A longer input is accepted, but just its first four bytes count. The target is reported
    // rather than written, so that the caller can check the range first.
    memcpy(pnValue, pValue, sizeof(DWORD));
    *ppnTarget = pAttribute->pnValue;
    return ZOR_S_OK;
}

// The type query needs no values.
DWORD s_nNoValue = 0;
// AttributeType does not read pnValue, so both entries can share one dummy variable. Ids and types
// must agree with the tables built in the get and set functions below.
const ClassAttribute s_aReceiverTypes[] = {
    {ZOR_ATTR_RAWDATA_OCTETS_PER_TIMESLOT, ZOR_ATTR_TYPE_UINT32, &s_nNoValue},
    {ZOR_ATTR_RAWDATA_GENERATE_DATA_EVENTS, ZOR_ATTR_TYPE_BOOL, &s_nNoValue},
};
const ClassAttribute s_aSenderTypes[] = {
    {VD_RAW_DATA_SENDER_ATTR_GENERATE_DATA_EVENTS, ZOR_ATTR_TYPE_BOOL, &s_nNoValue},
};
} // namespace

ZorRc VdRawDataReceiverAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly,
                                     const VdRawDataAttributeCodes& codes)
{
    return AttributeType(s_aReceiverTypes, nId, pnType, pnSize, pbReadOnly, codes);
}

ZorRc VdRawDataReceiverGetAttribute(const VdRawDataReceiverSettings& settings, DWORD nId, void* pBuffer,
                                    DWORD cbBuffer, DWORD* pcbReturned, const VdRawDataAttributeCodes& codes)
{
    // Built on each call, because the pointers lead to the members of the one receiver that asks.
    const ClassAttribute aAttributes[] = {
        {ZOR_ATTR_RAWDATA_OCTETS_PER_TIMESLOT, ZOR_ATTR_TYPE_UINT32, settings.pcoOctetsPerTimeslot},
        {ZOR_ATTR_RAWDATA_GENERATE_DATA_EVENTS, ZOR_ATTR_TYPE_BOOL, settings.pbGenerateDataEvents},
    };
    return GetAttribute(aAttributes, nId, pBuffer, cbBuffer, pcbReturned, codes);
}

ZorRc VdRawDataReceiverSetAttribute(const VdRawDataReceiverSettings& settings, DWORD nId, const void* pValue,
                                    DWORD cbValue, const VdRawDataAttributeCodes& codes)
{
    const ClassAttribute aAttributes[] = {
        {ZOR_ATTR_RAWDATA_OCTETS_PER_TIMESLOT, ZOR_ATTR_TYPE_UINT32, settings.pcoOctetsPerTimeslot},
        {ZOR_ATTR_RAWDATA_GENERATE_DATA_EVENTS, ZOR_ATTR_TYPE_BOOL, settings.pbGenerateDataEvents},
    };
    DWORD* pnTarget = nullptr;
    DWORD nValue = 0;
    const ZorRc rc = AttributeToSet(aAttributes, nId, pValue, cbValue, &pnTarget, &nValue, codes);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The frame count follows from the octet count, so both change together or, out of range,
    // neither does. With 16 octets a frame, 100 gives 6 frames, while the octet value stays 100.
    // An existing FIFO is not resized here.
    if (nId == ZOR_ATTR_RAWDATA_OCTETS_PER_TIMESLOT)
    {
        // Below 16 octets a time slot would get no FIFO block at all.
        if (nValue < VD_RAW_DATA_MIN_OCTETS_PER_TIMESLOT || nValue > VD_RAW_DATA_MAX_OCTETS_PER_TIMESLOT)
        {
            return codes.rcSetRange;
        }
        *settings.pcoFramesPerTimeslot = nValue / VD_RAW_DATA_OCTETS_PER_FRAME;
    }
    *pnTarget = nValue;
    return ZOR_S_OK;
}

ZorRc VdRawDataSenderAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly,
                                   const VdRawDataAttributeCodes& codes)
{
    return AttributeType(s_aSenderTypes, nId, pnType, pnSize, pbReadOnly, codes);
}

ZorRc VdRawDataSenderGetAttribute(const DWORD& bGenerateDataEvents, DWORD nId, void* pBuffer, DWORD cbBuffer,
                                  DWORD* pcbReturned, const VdRawDataAttributeCodes& codes)
{
    // The table needs a pointer to a writable DWORD and the source is const, so a copy is read
    // instead.
    DWORD bValue = bGenerateDataEvents;
    const ClassAttribute aAttributes[] = {
        {VD_RAW_DATA_SENDER_ATTR_GENERATE_DATA_EVENTS, ZOR_ATTR_TYPE_BOOL, &bValue},
    };
    return GetAttribute(aAttributes, nId, pBuffer, cbBuffer, pcbReturned, codes);
}

// The value is stored as given, without reducing it to 0 or 1, and rcSetRange is not used.
ZorRc VdRawDataSenderSetAttribute(DWORD* pbGenerateDataEvents, DWORD nId, const void* pValue, DWORD cbValue,
                                  const VdRawDataAttributeCodes& codes)
{
    const ClassAttribute aAttributes[] = {
        {VD_RAW_DATA_SENDER_ATTR_GENERATE_DATA_EVENTS, ZOR_ATTR_TYPE_BOOL, pbGenerateDataEvents},
    };
    DWORD* pnTarget = nullptr;
    DWORD nValue = 0;
    const ZorRc rc = AttributeToSet(aAttributes, nId, pValue, cbValue, &pnTarget, &nValue, codes);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    *pnTarget = nValue;
    return ZOR_S_OK;
}

// Sizes the FIFO by whole time slots, rounded down: at 64 kbit/s each, a capacity of 100 gives 1
// and 128 gives 2, and with 1024 octets per slot the latter makes 2048 octets. A zero or negative
// capacity counts as no slot. *ppFifo is written on success only, and the caller then owns the
// FIFO.
ZorRc VdRawDataCreateFifo(LONG nCapacity, DWORD coFramesPerTimeslot, DWORD coOctetsPerTimeslot,
                          VdFsFifo** ppFifo, const VdRawDataFifoCodes& codes)
{
    const uint64_t coTimeslots =
        nCapacity > 0 ? static_cast<uint64_t>(nCapacity / VD_RAW_DATA_KBITS_PER_TIMESLOT) : 0;
    // A pipe below 64 kbit/s would get a FIFO that refuses every block.
    if (coTimeslots == 0)
    {
        return codes.rcNoTimeslot;
    }
    // Computed in 64 bits, so that a product beyond 32 bits is refused rather than wrapped.
    const uint64_t cbFifo = coTimeslots * coOctetsPerTimeslot;
    // This limit also makes the narrowing of cbFifo to a DWORD below lossless.
    if (cbFifo > VD_RAW_DATA_MAX_FIFO_OCTETS)
    {
        return codes.rcTooLarge;
    }
    VdFsFifo* pFifo = new (std::nothrow) VdFsFifo();
    if (pFifo == nullptr)
    {
        return codes.rcNoMemory;
    }
    // A FIFO object without its storage is of no use, so it is deleted and reported as out of
    // memory too.
    if (!pFifo->Init(static_cast<DWORD>(coTimeslots * coFramesPerTimeslot), static_cast<DWORD>(cbFifo)))
    {
        delete pFifo;
        return codes.rcNoMemory;
    }
    *ppFifo = pFifo;
    return ZOR_S_OK;
}

// Joins blocks up to the first with a nonzero status. With blocks of 100, 100 and 50 octets, the
// last one marked, a buffer of 300 gets 250 and end-of-block 1. A buffer of 220 gets 200 and 0,
// and the block of 50 waits for the next read.
ZorRc VdRawDataReadFifo(VdFsFifo* pFifo, BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbOctets, DWORD* pbEndOfBlock,
                        const VdRawDataFifoCodes& codes)
{
    *pcbOctets = 0;
    *pbEndOfBlock = 0;
    if (pFifo == nullptr)
    {
        return codes.rcReadNoFifo;
    }
    BYTE abTag[8];
    DWORD nStatus = 0;
    DWORD nSequence = 0;
    DWORD cbBlock = 0;
    // The last argument differs from the call in the loop: the first block may be cut to the
    // buffer, while a later one that does not fit must stay in the FIFO.
    ZorRc rc = pFifo->Extract(abTag, &nStatus, &nSequence, pBuffer, cbBuffer, &cbBlock, true);
    if (rc == ZOR_S_FALSE || ZOR_FAILED(rc))
    {
        return rc; // empty, or the first block was cut to the buffer and is gone
    }
    DWORD cbOctets = cbBlock;
    // Unmarked blocks continue the unit: the next ones follow while they fit whole.
    while (rc == ZOR_S_OK && nStatus == 0)
    {
        DWORD nNextStatus = 0;
        rc = pFifo->Extract(abTag, &nNextStatus, &nSequence, pBuffer + cbOctets, cbBuffer - cbOctets,
                            &cbBlock, false);
        // Whatever stops the loop, the blocks gathered so far have left the FIFO, so they are
        // returned as a success with the end flag 0 instead of being lost behind an error.
        if (rc != ZOR_S_OK)
        {
            break;
        }
        cbOctets += cbBlock;
        nStatus = nNextStatus;
    }
    *pcbOctets = cbOctets;
    *pbEndOfBlock = nStatus != 0 ? 1 : 0;
    return ZOR_S_OK;
}

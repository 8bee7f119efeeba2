// The steps that the transparent-data receivers and senders take alike, whichever host moves
// their octets: their class attributes, the receiver's FIFO sized at connect and its reads. Each
// class answers with its own result codes, handed in as a small table.
#pragma once

#include <ZorResult.h>
#include "Osa/OsaTypes.h"

class VdFsFifo;

// The codes of the class attributes (ids from ZOR_ATTR_END), by what went wrong.
struct VdRawDataAttributeCodes
{
    ZorRc rcTypeUnknown;
    ZorRc rcGetSmall;
    ZorRc rcGetUnknown;
    ZorRc rcSetSmall;
    ZorRc rcSetRange; // receiver attribute 8 outside its bounds
    ZorRc rcSetUnknown;
};

// The receiver's attribute members, 8 (octets per time slot, which also sets the blocks per time
// slot) and 9 (event 0 allowed).
struct VdRawDataReceiverSettings
{
    DWORD* pcoFramesPerTimeslot;
    DWORD* pcoOctetsPerTimeslot;
    DWORD* pbGenerateDataEvents;
};

ZorRc VdRawDataReceiverAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly,
                                     const VdRawDataAttributeCodes& codes);
ZorRc VdRawDataReceiverGetAttribute(const VdRawDataReceiverSettings& settings, DWORD nId, void* pBuffer,
                                    DWORD cbBuffer, DWORD* pcbReturned, const VdRawDataAttributeCodes& codes);
ZorRc VdRawDataReceiverSetAttribute(const VdRawDataReceiverSettings& settings, DWORD nId, const void* pValue,
                                    DWORD cbValue, const VdRawDataAttributeCodes& codes);

// The sender's one attribute, 8 (event 1 allowed).
ZorRc VdRawDataSenderAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly,
                                   const VdRawDataAttributeCodes& codes);
ZorRc VdRawDataSenderGetAttribute(const DWORD& bGenerateDataEvents, DWORD nId, void* pBuffer, DWORD cbBuffer,
                                  DWORD* pcbReturned, const VdRawDataAttributeCodes& codes);
ZorRc VdRawDataSenderSetAttribute(DWORD* pbGenerateDataEvents, DWORD nId, const void* pValue, DWORD cbValue,
                                  const VdRawDataAttributeCodes& codes);

// The codes of a receiver's connect and reads.
struct VdRawDataFifoCodes
{
    ZorRc rcNoTimeslot;
    ZorRc rcTooLarge;
    ZorRc rcNoMemory;
    ZorRc rcReadNoFifo;
};

// A FIFO for a pipe of nCapacity kbit/s (one time slot per 64): the time slots times the blocks
// and octets per time slot. A pipe without a time slot, a FIFO above the cap or beyond 32 bits
// fails, and so does a failed allocation; *ppFifo is then left alone.
ZorRc VdRawDataCreateFifo(LONG nCapacity, DWORD coFramesPerTimeslot, DWORD coOctetsPerTimeslot,
                          VdFsFifo** ppFifo, const VdRawDataFifoCodes& codes);

// Octets of consecutive blocks up to and including the first marked one, as far as they fit.
// ZOR_S_FALSE when the FIFO was empty (the caller re-arms its data event).
ZorRc VdRawDataReadFifo(VdFsFifo* pFifo, BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbOctets, DWORD* pbEndOfBlock,
                        const VdRawDataFifoCodes& codes);

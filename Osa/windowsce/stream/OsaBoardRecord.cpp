/*
 * Holds at most one retired record; freeing nulls the pointer, so a second free without a new
 * retirement deletes nothing.
 */
#include "Osa/windowsce/stream/OsaBoardRecord.h"

#include <new>

namespace
{
OsaDevice* g_pOsaRetiredBoardRecord = nullptr;
} // namespace

OsaDevice* OsaCreateBoardRecord()
{
    return new (std::nothrow) OsaDevice();
}

void OsaRetireBoardRecord(OsaDevice* pRecord)
{
    OsaFreeRetiredBoardRecord();
    g_pOsaRetiredBoardRecord = pRecord;
}

void OsaFreeRetiredBoardRecord()
{
    delete g_pOsaRetiredBoardRecord;
    g_pOsaRetiredBoardRecord = nullptr;
}

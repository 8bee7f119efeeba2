// The board's OsaDevice record from load to unload. Card Services hands the record to the
// interrupt callback as its context until the card interrupt is released, which happens after
// the unload; so the unloader retires the record instead of freeing it, and it is freed once
// the card's resources have been given back.
#pragma once

#include "Osa/windowsce/OsaDevice.h"

// A new record (values of its constructor), or null when memory ran out.
OsaDevice* OsaCreateBoardRecord();

// Keeps the record until OsaFreeRetiredBoardRecord; a record retired earlier is freed now
// (its interrupt was released before this unload could begin).
void OsaRetireBoardRecord(OsaDevice* pRecord);

// Frees the retired record; called once the card interrupt is released.
void OsaFreeRetiredBoardRecord();

// The processor kind by the processor's name: it chooses the attributes of the card's I/O
// windows and one path of the board's clock setting.
#pragma once

#include "Osa/OsaTypes.h"

// OSA_PROCESSOR_SA1110 for "SA1110", OSA_PROCESSOR_PXA250 for "PXA250", else
// OSA_PROCESSOR_OTHER (a null name included).
DWORD OsaProcessorKindFromName(const WCHAR* pszName);

// The OS layer's own lock, which keeps a read-modify-write of one card port byte together.
// It exists from the driver's load to its unload.
#pragma once

#include "Osa/OsaMutex.h"

OsaMutex* OsaGetGlobalLock();

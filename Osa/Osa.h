// The whole OS-layer interface of the driver.
#pragma once

#include "OsaEvent.h"
#include "OsaGlobalLock.h"
#include "OsaIrp.h"
#include "OsaLockGuard.h"
#include "OsaMutex.h"
#include "OsaNumberParser.h"
#include "OsaSharedString.h"
#include "OsaString.h"
#include "OsaThread.h"
#include "OsaTime.h"
#include "OsaTrace.h"
#include "OsaUserEvent.h"

// The whole OS-layer interface of the driver.
#pragma once

#include "Osa/OsaEvent.h"
#include "Osa/OsaGlobalLock.h"
#include "Osa/OsaIrp.h"
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaMutex.h"
#include "Osa/OsaNumberParser.h"
#include "Osa/OsaSharedString.h"
#include "Osa/OsaString.h"
#include "Osa/OsaThread.h"
#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Osa/OsaUserEvent.h"

#include "Osa/OsaGlobalLock.h"

OsaMutex* OsaGetGlobalLock()
{
    // Built on first use, so no static constructor of the driver can find it unbuilt;
    // it goes when the driver is unloaded.
    static OsaMutex s_globalLock;
    return &s_globalLock;
}

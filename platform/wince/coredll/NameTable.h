// The process-wide names of kernel objects (events, mutexes, semaphores share one name space).
// Every function expects KernelLock to be held.
#pragma once

#include "platform/wince/coredll/KernelObject.h"

class NameTable
{
public:
    // The object of that name with one more reference, or null.
    static KernelObject* FindLocked(const std::u16string& name);
    // pObject->m_name must be set and not yet taken.
    static void PublishLocked(KernelObject* pObject);
    // Called by the last Release of a named object.
    static void Forget(KernelObject* pObject);
};

// Handle values of the kernel objects. A handle owns one reference to its object; values are
// handed out in steps of 4 and not reused while the process runs, so a stale handle does not
// reach a newer object.
#pragma once

#include "platform/wince/coredll/ObjectRef.h"

class HandleTable
{
public:
    // Takes over the caller's reference and answers the new handle.
    static HANDLE Insert(KernelObject* pObject);
    static HANDLE InsertLocked(KernelObject* pObject);
    // The object with one more reference for the call, or empty for an unknown handle (or one of
    // another kind, when a kind is asked for).
    static ObjectRef Resolve(HANDLE hObject);
    static ObjectRef Resolve(HANDLE hObject, ObjectKind kind);
    // Under KernelLock: the object of the handle without a reference of its own (it stays alive
    // while the lock is held, since the handle holds one), or null.
    static KernelObject* FindLocked(HANDLE hObject);
    // Removes the handle and answers its reference, or empty.
    static ObjectRef Remove(HANDLE hObject, ObjectKind kind);
    static ObjectRef RemoveAnyBut(HANDLE hObject, ObjectKind notKind);
    static DWORD Count();
    static DWORD Count(ObjectKind kind);
};

// Handles that name the caller itself rather than an object.
#define WINCE_PSEUDO_CURRENT_THREAD ((HANDLE)(LONG_PTR)-2)
#define WINCE_PSEUDO_CURRENT_PROCESS ((HANDLE)(ULONG_PTR)0x42)

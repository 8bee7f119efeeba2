// The root device's I/O-control dispatcher. A driver-level code that the root device answers
// itself must come with exactly its request and reply sizes; its handler writes the reply and the
// request completes with status 0 and the whole reply. Every other code goes to the object that
// the handle at request byte 16 names, or, when it names none, to the root device's base handler
// (its own attributes, children and result texts; anything else completes as unsupported).
// A buffer whose length the caller states but whose address is null is the wrong size for every
// code: the request completes with status -7 before a handler or an object sees it.
#pragma once

#include "Osa/OsaIrp.h"
#include "Osa/OsaTypes.h"

class VdDevice;
class VdRootRequest;

typedef void (*VdRootRequestHandler)(VdRootRequest& request);

// One code that the root device answers itself.
struct VdRootRequestEntry
{
    DWORD m_nCode;
    DWORD m_cbRequest; // exact input length
    DWORD m_cbReply;   // exact output length
    bool m_bExclusive; // creates, opens, closes or deletes objects
    VdRootRequestHandler m_pfnHandler;
};

class VdIoctlDispatcher
{
public:
    // Answers or forwards the request and completes it; returns the completion status.
    static LONG Dispatch(VdDevice* pRoot, OsaIrp* pIrp);

    // The entry of a code that the root device answers itself, or null.
    static const VdRootRequestEntry* FindRootEntry(DWORD nCode);

private:
    static LONG AnswerAtRoot(VdDevice* pRoot, OsaIrp* pIrp, const VdRootRequestEntry& entry);
    static LONG ForwardToObject(VdDevice* pRoot, OsaIrp* pIrp);
};

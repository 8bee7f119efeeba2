// One driver-level request as the root device's handlers see it: the root device, the owner and
// typed access to the request and reply records. The records belong to the caller and need not be
// aligned, so every field moves with memcpy; a handler writes only the reply fields it answers.
#pragma once

#include <stddef.h>
#include <string.h>

#include "Osa/OsaIrp.h"
#include "Sys/Core/VdDevice.h"

class VdRootRequest
{
public:
    VdRootRequest(VdDevice* pRoot, OsaIrp* pIrp) : m_pRoot(pRoot), m_pIrp(pIrp) {}

    VdDevice* Root() const { return m_pRoot; }
    DWORD Owner() const { return OsaIrpGetOwner(m_pIrp); }

    // The request record; its size has been checked against TRequest.
    template <class TRequest> TRequest Read() const
    {
        TRequest request;
        memcpy(&request, OsaIrpGetInputBuffer(m_pIrp), sizeof(request));
        return request;
    }

    // Writes one reply field at its byte offset.
    template <class TField> void Put(size_t nOffset, const TField& value)
    {
        memcpy(ReplyAt(nOffset), &value, sizeof(value));
    }

    // Writes the result word of a reply record of type TReply.
    template <class TReply> void PutResult(ZorRc rc) { Put(offsetof(TReply, m_rc), rc); }

    BYTE* ReplyAt(size_t nOffset) { return static_cast<BYTE*>(OsaIrpGetOutputBuffer(m_pIrp)) + nOffset; }

    // The registered object of the handle, whatever its class, owner or open state; or null.
    VdDevice* Lookup(DWORD hDevice) const { return m_pRoot->GetDeviceFromHandle(hDevice); }

    // The object of the handle when it is a TDevice (or derived); an object of another class counts
    // as absent.
    template <class TDevice> TDevice* LookupAs(DWORD hDevice) const
    {
        return static_cast<TDevice*>(VdDevice::DynamicCast(&TDevice::s_ClassInfo, Lookup(hDevice)));
    }

    // A host handle of 0 or -1 names the root device itself.
    VdDevice* LookupHost(DWORD hHost) const
    {
        return hHost == VD_ROOT_HANDLE || hHost == VD_NO_HANDLE ? m_pRoot : Lookup(hHost);
    }

private:
    VdDevice* m_pRoot;
    OsaIrp* m_pIrp;
};

/*
 * Keeps an event's signal state; a successful wait's Acquire clears it for auto-reset events and
 * leaves manual-reset ones signalled.
 */
#include "platform/wince/coredll/EventObject.h"

EventObject::EventObject(bool bManualReset, bool bSignalled)
    : KernelObject(ObjectKind::Event), m_bManualReset(bManualReset), m_bSignalled(bSignalled)
{
}

bool EventObject::IsSignalledFor(DWORD) const
{
    return m_bSignalled;
}

void EventObject::Acquire(DWORD)
{
    if (!m_bManualReset)
    {
        m_bSignalled = false;
    }
}

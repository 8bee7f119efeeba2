/*
 * Keeps the awaited tickets in the first m_nAwaited entries of an unordered array: Issue appends,
 * Redeem fills the gap with the last entry, and Clear resets only the count, so that the ticket
 * numbers run on instead of starting over at 1.
 */
#include "Sys/DeviceCore/VdDspCommandTickets.h"

VdDspCommandTickets::VdDspCommandTickets() : m_anAwaited{}, m_nAwaited(0), m_nNextTicket(1) {}

DWORD VdDspCommandTickets::Issue()
{
    if (m_nAwaited >= MAX_AWAITED)
    {
        return NO_TICKET;
    }
    const DWORD nTicket = m_nNextTicket;
    // Steps from 0xFFFFFFFE back to 1, which keeps NO_TICKET and DEVICE_REPLY out of the sequence.
    m_nNextTicket = m_nNextTicket == DEVICE_REPLY - 1 ? 1 : m_nNextTicket + 1;
    m_anAwaited[m_nAwaited++] = nTicket;
    return nTicket;
}

bool VdDspCommandTickets::Redeem(DWORD nTicket)
{
    for (DWORD i = 0; i < m_nAwaited; ++i)
    {
        if (nTicket != NO_TICKET && m_anAwaited[i] == nTicket)
        {
            m_anAwaited[i] = m_anAwaited[--m_nAwaited];
            return true;
        }
    }
    return false;
}

bool VdDspCommandTickets::IsAwaited(DWORD nTicket) const
{
    for (DWORD i = 0; i < m_nAwaited; ++i)
    {
        if (nTicket != NO_TICKET && m_anAwaited[i] == nTicket)
        {
            return true;
        }
    }
    return false;
}

void VdDspCommandTickets::Clear()
{
    m_nAwaited = 0;
}

// The commands of a signal processor whose callers wait for their replies, each named by a
// host-side sequence number, its ticket, that travels with the request through the command path.
// A reply reaches its caller only while the ticket is awaited; a caller that stops waiting (its
// time-out) gives the ticket back, so that a reply that comes later reaches nobody, and least of
// all the caller's next command. The processor guards the set with its own mutex.
#pragma once

#include "Osa/OsaTypes.h"
#include "Sys/DeviceCore/VdDspMemoryMap.h"

class VdDspCommandTickets
{
public:
    // Names no command: a request without a waiting caller.
    static constexpr DWORD NO_TICKET = 0;
    // Names a command whose reply goes to its device although no caller waits for it (a queued
    // command of a user's program); never issued.
    static constexpr DWORD DEVICE_REPLY = 0xFFFFFFFFu;
    // Callers that may wait at once: every logical device and the system channel.
    static constexpr DWORD MAX_AWAITED = VD_DSP_LOGIC_DEVS_MAX + 1;

    VdDspCommandTickets();

    // A new awaited ticket; NO_TICKET when MAX_AWAITED callers wait already.
    DWORD Issue();
    // True when the ticket was awaited; it is not any longer.
    bool Redeem(DWORD nTicket);
    // The caller stopped waiting; nothing for a ticket that is not awaited.
    void Abandon(DWORD nTicket) { (void)Redeem(nTicket); }
    bool IsAwaited(DWORD nTicket) const;
    DWORD AwaitedCount() const { return m_nAwaited; }
    // Forgets every awaited ticket.
    void Clear();

private:
    DWORD m_anAwaited[MAX_AWAITED];
    DWORD m_nAwaited;
    DWORD m_nNextTicket;
};

// The stack with the driver's stream entries linked in (LinkedDriverSession) and one object of
// every kind the request table addresses: the card's board, a CT bus, a framer and a processor,
// an event queue and a pipe created for the session, and one of each logical device the framer
// hosts.
#pragma once

#include <vector>

#include "tests/integration/LinkedDriverSession.h"
#include "tests/reliability/RequestTable.h"

class LinkedObjectsSession : public LinkedDriverSession
{
protected:
    void SetUp() override;

    // The handle of the session's object of the kind (the driver: 0); -1 for a kind it has none of.
    DWORD HandleOf(RequestTarget target) const;

    DWORD m_hBoard = 0;
    DWORD m_hCtBus = 0;
    DWORD m_hFramer = 0;
    DWORD m_hProcessor = 0;
    DWORD m_hQueue = 0;
    DWORD m_hPipe = 0;
    DWORD m_ahHosted[kFramerHostedCount] = {}; // the framer's hosted logical devices

private:
    DWORD ChildHandle(DWORD hHost, LONG nType);
    // A queue or pipe created for the session: the words from request byte 16 on.
    DWORD Create(DWORD nCode, const std::vector<DWORD>& fields);
};

// The Card Services thread: delivers queued card events to their clients in order, one at a
// time, and calls the granted card interrupt callback while the card's interrupt line is
// active. Nothing is ever delivered concurrently. A change is announced after the mutex is
// released, so that the woken thread does not block on it at once; every waiter checks its
// condition again under the mutex.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <cardserv.h>

namespace CardServices
{

struct CsEvent
{
    CARD_CLIENT_HANDLE hClient = nullptr;
    CLIENT_CALLBACK pfnCallback = nullptr;
    DWORD nClientData = 0;
    CARD_EVENT nCode = 0;
    CARD_SOCKET_HANDLE hSocket{};
    DWORD nParm1 = 0;
    bool bTextParm = false; // Parm1 points to sText
    std::u16string sText;
};

class CsEventQueue
{
public:
    using LineProbe = std::function<bool()>;

    explicit CsEventQueue(LineProbe interruptLineActive);
    ~CsEventQueue();

    CsEventQueue(const CsEventQueue&) = delete;
    CsEventQueue& operator=(const CsEventQueue&) = delete;

    void Post(CsEvent event);

    // Held events stay queued until released.
    void Hold(bool bHold);

    // Drops the client's queued events and waits until no event of it is being delivered.
    void Purge(CARD_CLIENT_HANDLE hClient);

    // Waits until the Card Services thread has begun delivering that event to the client;
    // false after the time-out.
    bool WaitUntilDelivering(CARD_CLIENT_HANDLE hClient, CARD_EVENT nCode, std::chrono::milliseconds timeout);

    // Waits until nothing deliverable is queued, nothing is being delivered and the thread has
    // gone round since the last change (a poke, a rise, a grant) and is not in the middle of a
    // look at the interrupt line.
    bool WaitIdle(std::chrono::milliseconds timeout);

    // Grants the interrupt callback; revoking waits for a running callback (unless called on
    // the Card Services thread itself), and none follows.
    void GrantInterrupt(CARD_ISR pfnIsr, DWORD nContext);
    void RevokeInterrupt();

    // Wakes the thread to look at the interrupt line again (the card reports each rise).
    void Poke();
    // The socket latched an edge of the interrupt line: the granted callback runs once even
    // if the line is not active when the thread looks (a glitch of a card that leaves).
    void LatchEdge();

    // How often the thread has looked at the line for a granted callback.
    unsigned LineLooks();

    bool OnServiceThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void Run();
    bool DeliverNextEvent(std::unique_lock<std::mutex>& lock);
    bool DeliverInterrupt(std::unique_lock<std::mutex>& lock);

    LineProbe m_probe;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<CsEvent> m_events;
    bool m_bHeld = false;
    bool m_bStop = false;
    CARD_CLIENT_HANDLE m_hDeliveringTo = nullptr;
    CARD_EVENT m_nDeliveringCode = 0;
    bool m_bDelivering = false;
    CARD_ISR m_pfnIsr = nullptr;
    DWORD m_nIsrContext = 0;
    bool m_bIsrRunning = false;
    bool m_bLooking = false; // between counting a look and deciding on it
    bool m_bEdge = false;
    unsigned m_nLineLooks = 0;
    std::uint64_t m_nChanges = 0;     // every change the thread may have to act on
    std::uint64_t m_nChangesSeen = 0; // the changes the thread had seen when it last went round
    std::thread m_thread;
};

} // namespace CardServices

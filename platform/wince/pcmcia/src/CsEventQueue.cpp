#include "platform/wince/pcmcia/src/CsEventQueue.h"

namespace CardServices
{

namespace
{
// A served line that the card still holds is looked at again after this pause: the client's
// deferred work clears the card's sources, and the callback runs again only if it did not.
constexpr std::chrono::microseconds kHeldLineRecheck(50);
} // namespace

CsEventQueue::CsEventQueue(LineProbe interruptLineActive)
    : m_probe(std::move(interruptLineActive)), m_thread([this] { Run(); })
{
}

CsEventQueue::~CsEventQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        ++m_nChanges;
    }
    m_cv.notify_all();
    m_thread.join();
}

void CsEventQueue::Post(CsEvent event)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(event));
        ++m_nChanges;
    }
    m_cv.notify_all();
}

void CsEventQueue::Hold(bool bHold)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bHeld = bHold;
        ++m_nChanges;
    }
    m_cv.notify_all();
}

void CsEventQueue::Poke()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nChanges;
    }
    m_cv.notify_all();
}

void CsEventQueue::LatchEdge()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Without a granted callback nobody listens to the line; the edge is lost.
        m_bEdge = m_pfnIsr != nullptr;
        ++m_nChanges;
    }
    m_cv.notify_all();
}

unsigned CsEventQueue::LineLooks()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nLineLooks;
}

void CsEventQueue::Purge(CARD_CLIENT_HANDLE hClient)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (auto it = m_events.begin(); it != m_events.end();)
    {
        it = it->hClient == hClient ? m_events.erase(it) : it + 1;
    }
    if (!OnServiceThread())
    {
        m_cv.wait(lock, [&] { return !(m_bDelivering && m_hDeliveringTo == hClient); });
    }
}

bool CsEventQueue::WaitUntilDelivering(CARD_CLIENT_HANDLE hClient, CARD_EVENT nCode,
                                       std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(
        lock, timeout,
        [&] { return m_bDelivering && m_hDeliveringTo == hClient && m_nDeliveringCode == nCode; });
}

bool CsEventQueue::WaitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, timeout,
                         [&]
                         {
                             return (m_events.empty() || m_bHeld) && !m_bDelivering &&
                                    !(m_bEdge && m_pfnIsr != nullptr) && m_nChangesSeen == m_nChanges &&
                                    !m_bLooking && !m_bIsrRunning;
                         });
}

void CsEventQueue::GrantInterrupt(CARD_ISR pfnIsr, DWORD nContext)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pfnIsr = pfnIsr;
        m_nIsrContext = nContext;
        ++m_nChanges;
    }
    m_cv.notify_all();
}

void CsEventQueue::RevokeInterrupt()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_pfnIsr = nullptr;
    m_bEdge = false;
    if (!OnServiceThread())
    {
        m_cv.wait(lock, [&] { return !m_bIsrRunning; });
    }
}

bool CsEventQueue::DeliverNextEvent(std::unique_lock<std::mutex>& lock)
{
    if (m_bHeld || m_events.empty())
    {
        return false;
    }
    CsEvent event = std::move(m_events.front());
    m_events.pop_front();
    m_bDelivering = true;
    m_hDeliveringTo = event.hClient;
    m_nDeliveringCode = event.nCode;
    m_cv.notify_all();
    lock.unlock();

    CARD_EVENT_PARMS parms{};
    parms.uClientData = event.nClientData;
    parms.Parm1 = event.bTextParm ? static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(event.sText.c_str()))
                                  : event.nParm1;
    event.pfnCallback(event.nCode, event.hSocket, &parms);

    lock.lock();
    m_bDelivering = false;
    m_hDeliveringTo = nullptr;
    m_cv.notify_all();
    return true;
}

bool CsEventQueue::DeliverInterrupt(std::unique_lock<std::mutex>& lock)
{
    if (m_pfnIsr == nullptr)
    {
        return false;
    }
    ++m_nLineLooks;
    m_bLooking = true;
    lock.unlock();
    bool bActive = m_probe();
    lock.lock();
    // The look ends here: either the callback runs (and is marked running in this same hold of
    // the mutex) or the thread goes back to sleep; an idle wait must not end in between.
    m_bLooking = false;
    bActive = bActive || m_bEdge;
    m_bEdge = false;
    if (!bActive || m_pfnIsr == nullptr || m_bStop)
    {
        m_cv.notify_all();
        return false;
    }
    const CARD_ISR pfnIsr = m_pfnIsr;
    const DWORD nContext = m_nIsrContext;
    m_bIsrRunning = true;
    lock.unlock();

    pfnIsr(nContext);

    lock.lock();
    m_bIsrRunning = false;
    m_cv.notify_all();
    return true;
}

void CsEventQueue::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop)
    {
        if (DeliverNextEvent(lock))
        {
            continue;
        }
        // Taken before the line is looked at: a rise reported while the thread looks is a
        // change it then does not sleep over.
        const std::uint64_t nSeen = m_nChanges;
        if (m_nChangesSeen != nSeen)
        {
            // An idle wait may be waiting for the thread to have gone round.
            m_nChangesSeen = nSeen;
            m_cv.notify_all();
        }
        const bool bServed = DeliverInterrupt(lock);
        if (m_bStop)
        {
            break;
        }
        if (bServed)
        {
            // A level-sensitive line: look again shortly while the card may still hold it.
            m_cv.wait_for(lock, kHeldLineRecheck, [&] { return m_bStop; });
            continue;
        }
        // Nothing to do until an event is posted or released, the line rises, an edge is
        // latched or the callback is granted: no polling while the card is quiet.
        m_cv.wait(lock, [&] { return m_nChanges != nSeen; });
    }
}

} // namespace CardServices

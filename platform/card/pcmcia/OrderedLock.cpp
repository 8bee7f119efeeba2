#include "platform/card/pcmcia/OrderedLock.h"

namespace ZorCard
{

void OrderedLock::lock()
{
    std::unique_lock<std::mutex> guard(m_mtx);
    const std::uint64_t nTicket = m_nNextTicket++;
    m_cv.wait(guard, [this, nTicket] { return m_nServing == nTicket; });
}

void OrderedLock::unlock()
{
    // Announced under the mutex, so that no waiter can miss its turn between the count and the
    // notification, and the thread check sees the hand-over.
    std::lock_guard<std::mutex> guard(m_mtx);
    ++m_nServing;
    if (m_nNextTicket != m_nServing)
    {
        m_cv.notify_all();
    }
}

std::uint32_t OrderedLock::Waiting() const
{
    std::lock_guard<std::mutex> guard(m_mtx);
    const std::uint64_t nIssued = m_nNextTicket - m_nServing;
    return static_cast<std::uint32_t>(nIssued == 0 ? 0 : nIssued - 1);
}

} // namespace ZorCard

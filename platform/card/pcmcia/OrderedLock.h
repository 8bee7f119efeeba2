// The card's lock, granted in the order it was asked for, as the host bus arbiter grants the
// card: a host access that asks while the clock runs a frame goes in before the clock's next
// frame, however fast the clock asks again. A plain mutex lets the thread that just released it
// take it back at once, so a clock that is catching up could keep the host out for a long time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace ZorCard
{

class OrderedLock
{
public:
    OrderedLock() = default;
    OrderedLock(const OrderedLock&) = delete;
    OrderedLock& operator=(const OrderedLock&) = delete;

    void lock();
    void unlock();
    // Requests that wait behind the holder.
    std::uint32_t Waiting() const;

private:
    mutable std::mutex m_mtx;
    std::condition_variable m_cv;
    std::uint64_t m_nNextTicket = 0; // the ticket the next request draws
    std::uint64_t m_nServing = 0;    // the ticket that holds the lock or gets it next
};

} // namespace ZorCard

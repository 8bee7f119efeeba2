// The card's time as a chip model reads it, in microseconds: below one frame of the card's
// clock, so that busy bits, reset pulses and handshakes take their time. A model without a
// clock of the card keeps a ChipStepClock of its own.
#pragma once

#include <cstdint>

namespace ZorCard
{

class ChipClock
{
public:
    virtual ~ChipClock() = default;
    // Never goes back.
    virtual std::uint64_t NowMicroseconds() const = 0;
};

// The time of a chip on its own (a model test's chip, no card clock given): each host access
// takes one bus cycle of kAccessMicroseconds, and the test moves it on by Advance.
class ChipStepClock : public ChipClock
{
public:
    static constexpr std::uint64_t kAccessMicroseconds = 1;

    std::uint64_t NowMicroseconds() const override { return m_nNowUs; }
    void Advance(std::uint64_t nMicroseconds) { m_nNowUs += nMicroseconds; }
    void OnHostAccess() { m_nNowUs += kAccessMicroseconds; }

private:
    std::uint64_t m_nNowUs = 0;
};

} // namespace ZorCard

// A chip on the simulated card, as the card's paged register window sees it.
//
// The card routes each byte access of its paged window to one chip by the chip's
// register offset, drives the chip's reset input from its reset control register
// and reads the chip's interrupt output into its pending-interrupt register.
// A chip model knows nothing of the driver.
#pragma once

#include <cstdint>

namespace ZorCard
{

class CardChip
{
public:
    virtual ~CardChip() = default;

    // One byte access at the chip's own register offset.
    virtual std::uint8_t ReadRegister(std::uint32_t offset) = 0;
    virtual void WriteRegister(std::uint32_t offset, std::uint8_t value) = 0;

    // The reset input: held while asserted, power-on state on release.
    virtual void SetReset(bool asserted) = 0;

    // The interrupt output, active (logical level, whatever the pin mode).
    virtual bool InterruptActive() const = 0;
};

} // namespace ZorCard

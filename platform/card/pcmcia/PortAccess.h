// One recorded port access of the card.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace ZorCard
{

enum class CardWindow : std::uint32_t
{
    Control, // the 16-byte window of direct control registers
    Paged,   // the 32-byte window onto the selected page
};

enum class AccessDirection : std::uint32_t
{
    Read,
    Write,
};

// Page recorded for control-window accesses, which see no page.
constexpr std::uint32_t kNoPage = 0xFFFFFFFFu;

struct PortAccess
{
    CardWindow window;
    std::uint32_t offset;
    std::uint32_t width; // bytes: 1, 2 or 4
    AccessDirection direction;
    std::uint32_t value;
    std::uint32_t page; // the selected page for paged accesses, else kNoPage
};

inline bool operator==(const PortAccess& a, const PortAccess& b)
{
    return a.window == b.window && a.offset == b.offset && a.width == b.width && a.direction == b.direction &&
           a.value == b.value && a.page == b.page;
}

inline bool operator!=(const PortAccess& a, const PortAccess& b)
{
    return !(a == b);
}

// The name of a control-window register, or nullptr for an offset that has none.
const char* ControlRegisterName(std::uint32_t offset);

// One access as a line of a failing sequence prints it, every compared field shown and a control
// register by its name: "ctl VD_NICPC_PAGE w1 W 0x08", "paged page 8 off 5 w1 R 0x5A".
std::ostream& operator<<(std::ostream& os, const PortAccess& access);

} // namespace ZorCard

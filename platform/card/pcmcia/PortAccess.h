// One recorded port access of the card.
#pragma once

#include <cstdint>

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

} // namespace ZorCard

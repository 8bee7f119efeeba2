#include "platform/card/pcmcia/PortAccess.h"

#include <cstdio>
#include <ostream>

#include "platform/card/pcmcia/CardRegisters.h"

namespace ZorCard
{

namespace
{

struct ControlRegisterText
{
    ControlRegister reg;
    const char* name;
};

constexpr ControlRegisterText kControlRegisterTexts[] = {
    {VD_NICPC_COR, "VD_NICPC_COR"},     {VD_NICPC_IER, "VD_NICPC_IER"}, {VD_NICPC_CPI, "VD_NICPC_CPI"},
    {VD_NICPC_RST, "VD_NICPC_RST"},     {VD_NICPC_GP, "VD_NICPC_GP"},   {VD_NICPC_PAGE, "VD_NICPC_PAGE"},
    {VD_B2MP_CLKCTL, "VD_B2MP_CLKCTL"},
};

} // namespace

const char* ControlRegisterName(std::uint32_t offset)
{
    for (const ControlRegisterText& text : kControlRegisterTexts)
    {
        if (text.reg == offset)
        {
            return text.name;
        }
    }
    return nullptr;
}

std::ostream& operator<<(std::ostream& os, const PortAccess& access)
{
    os << (access.window == CardWindow::Control ? "ctl " : "paged ");
    // Paged accesses carry their page; a control access only when it was given one by mistake.
    if (access.page != kNoPage)
    {
        os << "page " << access.page << ' ';
    }
    const char* name = access.window == CardWindow::Control ? ControlRegisterName(access.offset) : nullptr;
    if (name != nullptr)
    {
        os << name;
    }
    else
    {
        os << "off " << access.offset;
    }
    // The value in as many hex digits as the access has bytes (at most four).
    char value[16];
    const int digits = static_cast<int>(2 * (access.width < 4 ? access.width : 4));
    std::snprintf(value, sizeof(value), "0x%0*X", digits, static_cast<unsigned>(access.value));
    return os << " w" << access.width << (access.direction == AccessDirection::Read ? " R " : " W ") << value;
}

} // namespace ZorCard

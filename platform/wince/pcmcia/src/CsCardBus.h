// The socket's wire to the process's simulated card: presence, CIS bytes, identification text,
// configuration option register, interrupt line and the two I/O windows. The card keeps each
// access whole under its own lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CardServices
{

enum class CsCardWindow
{
    None,
    Control, // the 16-byte window of direct control registers
    Paged,   // the 32-byte paged register window
};

class CsCardBus
{
public:
    static constexpr std::uint32_t kControlWindowSize = 16;
    static constexpr std::uint32_t kPagedWindowSize = 32;

    bool Present();
    std::vector<std::uint8_t> Cis();
    std::u16string IdentificationText();

    std::uint8_t ReadCor();
    void WriteCor(std::uint8_t nValue);

    bool InterruptActive();

    // nWidth 1, 2 or 4 bytes, each one access of the card.
    std::uint32_t Read(CsCardWindow window, std::uint32_t nOffset, unsigned nWidth);
    void Write(CsCardWindow window, std::uint32_t nOffset, unsigned nWidth, std::uint32_t nValue);

    // Puts a card of the part number into the socket (null: the default card); false for an
    // unknown part number.
    bool Insert(const char* pszPartNumber);
    void Remove();
};

} // namespace CardServices

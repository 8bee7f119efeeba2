// The socket's windows: requested by a client, mapped onto a card address range, released.
// A mapped window is reached through a token address that only the port functions resolve:
// token = kTokenBase + slot * kTokenStride + offset into the window.
#pragma once

#include <cstdint>
#include <vector>

#include <cardserv.h>

#include "platform/wince/pcmcia/src/CsCardBus.h"

namespace CardServices
{

struct CsWindow
{
    bool bInUse = false;
    void* pOwner = nullptr; // the client handle
    CARD_WINDOW_PARMS parms{};
    bool bMapped = false;
    std::uint32_t nCardAddress = 0;
    std::uint32_t nMapSize = 0;
    CsCardWindow route = CsCardWindow::None; // the card window that the mapping reaches
    std::uint32_t nRouteOffset = 0;          // its offset of the mapping's first byte
};

class CsWindowTable
{
public:
    static constexpr unsigned kSlots = 8;
    static constexpr std::uint32_t kTokenBase = 0x5C000000u;
    static constexpr std::uint32_t kTokenStride = 0x00010000u;
    static constexpr std::uint32_t kHandleBase = 0x0000C500u;

    // A free slot for the client's window; null when none is left.
    CARD_WINDOW_HANDLE Request(void* pOwner, const CARD_WINDOW_PARMS& parms);

    // The slot of a handle in use; nullptr for anything else.
    CsWindow* Find(CARD_WINDOW_HANDLE hWindow);

    // The token of the window's first byte.
    std::uint32_t Map(CARD_WINDOW_HANDLE hWindow, std::uint32_t nCardAddress, std::uint32_t nSize);

    bool Release(CARD_WINDOW_HANDLE hWindow);
    void ReleaseAllOf(void* pOwner);

    // The mapped window that nBytes at a token lie in, and the token's offset into it; null
    // outside every live mapping.
    const CsWindow* Resolve(std::uint32_t nToken, std::uint32_t nBytes, std::uint32_t* pOffset) const;

    std::vector<CsWindow> Snapshot() const;

private:
    static CARD_WINDOW_HANDLE HandleOf(unsigned nSlot);

    CsWindow m_windows[kSlots];
};

} // namespace CardServices

/*
 * Keeps the socket's windows in a fixed array and converts a slot number into a client handle or a
 * token address and back. A client calls Request first and then Map; Resolve finds nothing for a
 * slot until Map has run. Release and ReleaseAllOf reset the slot, which ends its mapping and
 * frees it for a later Request.
 */
#include "platform/wince/pcmcia/src/CsWindowTable.h"

namespace CardServices
{

CARD_WINDOW_HANDLE CsWindowTable::HandleOf(unsigned nSlot)
{
    // The base keeps slot 0's handle apart from null, which Request returns when no slot is free;
    // slot 2 gives 0xC502.
    return reinterpret_cast<CARD_WINDOW_HANDLE>(static_cast<std::uintptr_t>(kHandleBase + nSlot));
}

CARD_WINDOW_HANDLE CsWindowTable::Request(void* pOwner, const CARD_WINDOW_PARMS& parms)
{
    for (unsigned i = 0; i < kSlots; ++i)
    {
        if (!m_windows[i].bInUse)
        {
            m_windows[i] = CsWindow{};
            m_windows[i].bInUse = true;
            m_windows[i].pOwner = pOwner;
            m_windows[i].parms = parms;
            return HandleOf(i);
        }
    }
    return nullptr;
}

CsWindow* CsWindowTable::Find(CARD_WINDOW_HANDLE hWindow)
{
    const std::uintptr_t nValue = reinterpret_cast<std::uintptr_t>(hWindow);
    if (nValue < kHandleBase || nValue >= kHandleBase + kSlots)
    {
        return nullptr;
    }
    CsWindow* pWindow = &m_windows[nValue - kHandleBase];
    return pWindow->bInUse ? pWindow : nullptr;
}

std::uint32_t CsWindowTable::Map(CARD_WINDOW_HANDLE hWindow, std::uint32_t nCardAddress, std::uint32_t nSize)
{
    CsWindow* pWindow = Find(hWindow);
    // A larger size would reach into the next slot's tokens. 0 can stand for failure because
    // tokens start at kTokenBase.
    if (pWindow == nullptr || nSize == 0 || nSize > kTokenStride)
    {
        return 0;
    }
    pWindow->bMapped = true;
    pWindow->nCardAddress = nCardAddress;
    pWindow->nMapSize = nSize;
    const unsigned nSlot = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(hWindow) - kHandleBase);
    return kTokenBase + nSlot * kTokenStride;
}

bool CsWindowTable::Release(CARD_WINDOW_HANDLE hWindow)
{
    CsWindow* pWindow = Find(hWindow);
    if (pWindow == nullptr)
    {
        return false;
    }
    *pWindow = CsWindow{};
    return true;
}

void CsWindowTable::ReleaseAllOf(void* pOwner)
{
    for (CsWindow& window : m_windows)
    {
        if (window.bInUse && window.pOwner == pOwner)
        {
            window = CsWindow{};
        }
    }
}

const CsWindow* CsWindowTable::Resolve(std::uint32_t nToken, std::uint32_t nBytes,
                                       std::uint32_t* pOffset) const
{
    // The lower bound is tested first so that the subtraction cannot wrap.
    if (nToken < kTokenBase || nToken - kTokenBase >= kSlots * kTokenStride)
    {
        return nullptr;
    }
    // Token 0x5C020010 lies 0x20010 past the base: slot 2, offset 0x10.
    const std::uint32_t nSlot = (nToken - kTokenBase) / kTokenStride;
    const std::uint32_t nOffset = (nToken - kTokenBase) % kTokenStride;
    const CsWindow& window = m_windows[nSlot];
    if (!window.bInUse || !window.bMapped || nOffset + nBytes > window.nMapSize)
    {
        return nullptr;
    }
    *pOffset = nOffset;
    return &window;
}

std::vector<CsWindow> CsWindowTable::Snapshot() const
{
    // Free slots are copied too, so an index in the result is the slot number.
    return std::vector<CsWindow>(std::begin(m_windows), std::end(m_windows));
}

} // namespace CardServices

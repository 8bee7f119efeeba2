/*
 * Keeps the handles a fuzzed request may carry and lets the input's bytes choose among live,
 * stale, forged and special ones. AddCreated and MarkClosed move a handle from created to stale as
 * the input runs, EndInput forgets both lists, and SetTree replaces everything after a load. Pick
 * draws from these lists and turns to Forge for handles that are slightly wrong.
 */
#include "tests/reliability/HandlePool.h"

#include <algorithm>

#include "tests/reliability/FuzzChoices.h"

namespace
{
// The layout of a device handle: kind in bits 31-28, sequence in 27-16, slot in 15-0.
constexpr DWORD kKindMask = 0xF0000000u;
constexpr DWORD kSequenceMask = 0x0FFF0000u;
// Adding this steps the sequence by one. A carry out of 0xFFF would reach the kind bits, so Forge
// masks the sum.
constexpr DWORD kSequenceOne = 0x00010000u;
constexpr DWORD kSlotMask = 0x0000FFFFu;
constexpr DWORD kKindShift = 28;

constexpr DWORD kSpecialHandles[] = {0, 0xFFFFFFFFu, 0xFFFFFFFEu};

enum Forging : uint8_t
{
    kForgeKind,
    kForgeSequenceUp,
    kForgeSequenceDown,
    kForgeNextSlot,
    kForgeLastSlot,
    // Has no case of its own in Forge: the default branch handles it.
    kForgeRaw,
    kForgings
};
} // namespace

void HandlePool::SetTree(std::vector<PoolHandle> tree, std::vector<DWORD> stale)
{
    m_tree = std::move(tree);
    m_sessionStale = std::move(stale);
    // These belong to the driver instance before the load and name nothing in the new one.
    m_created.clear();
    m_stale.clear();
}

void HandlePool::AddCreated(DWORD hHandle, RequestTarget kind)
{
    const bool bKnown = std::any_of(m_tree.begin(), m_tree.end(),
                                    [&](const PoolHandle& h) { return h.hHandle == hHandle; }) ||
                        std::any_of(m_created.begin(), m_created.end(),
                                    [&](const PoolHandle& h) { return h.hHandle == hHandle; });
    if (!bKnown)
    {
        m_created.push_back(PoolHandle{hHandle, kind});
    }
}

void HandlePool::MarkClosed(DWORD hHandle)
{
    auto it = std::find_if(m_created.begin(), m_created.end(),
                           [&](const PoolHandle& h) { return h.hHandle == hHandle; });
    // Only created handles become stale here; a handle of the tree, or an unknown one, changes
    // nothing.
    if (it != m_created.end())
    {
        m_created.erase(it);
        m_stale.push_back(hHandle);
    }
}

void HandlePool::MarkAllClosed()
{
    for (const PoolHandle& h : m_created)
    {
        m_stale.push_back(h.hHandle);
    }
    m_created.clear();
}

std::vector<DWORD> HandlePool::OpenCreated() const
{
    std::vector<DWORD> handles;
    for (const PoolHandle& h : m_created)
    {
        handles.push_back(h.hHandle);
    }
    return handles;
}

void HandlePool::EndInput()
{
    // The tree and m_sessionStale stay, so the next input starts from the state after the load.
    m_created.clear();
    m_stale.clear();
}

RequestTarget HandlePool::KindOf(DWORD hHandle) const
{
    for (const std::vector<PoolHandle>* pList : {&m_tree, &m_created})
    {
        for (const PoolHandle& h : *pList)
        {
            if (h.hHandle == hHandle)
            {
                return h.kind;
            }
        }
    }
    return RequestTarget::LogicalDevice;
}

std::vector<PoolHandle> HandlePool::Live() const
{
    std::vector<PoolHandle> live = m_tree;
    live.insert(live.end(), m_created.begin(), m_created.end());
    return live;
}

DWORD HandlePool::Pick(FuzzInput& input, RequestTarget wanted) const
{
    using namespace FuzzChoices;
    const uint8_t nChoice = input.Byte() % kHandleChoices;
    const std::vector<PoolHandle> live = Live();
    if (nChoice < kHandleAnyLive)
    {
        std::vector<DWORD> ofKind;
        for (const PoolHandle& h : live)
        {
            if (wanted == RequestTarget::EveryDevice || h.kind == wanted)
            {
                ofKind.push_back(h.hHandle);
            }
        }
        // Read before the list is tested, so the same number of input bytes is used whether or not
        // a handle of the kind exists.
        const uint8_t nIndex = input.Byte();
        if (!ofKind.empty())
        {
            return ofKind[nIndex % ofKind.size()];
        }
        // None of that kind (yet): any live one.
        return live.empty() ? 0 : live[nIndex % live.size()].hHandle;
    }
    if (nChoice == kHandleAnyLive)
    {
        const uint8_t nIndex = input.Byte();
        return live.empty() ? 0 : live[nIndex % live.size()].hHandle;
    }
    if (nChoice == kHandleStale)
    {
        std::vector<DWORD> stale = m_sessionStale;
        stale.insert(stale.end(), m_stale.begin(), m_stale.end());
        const uint8_t nIndex = input.Byte();
        // With nothing stale yet, the index byte is spent and Forge reads its own bytes after it.
        return stale.empty() ? Forge(input) : stale[nIndex % stale.size()];
    }
    if (nChoice == kHandleForged)
    {
        return Forge(input);
    }
    return kSpecialHandles[input.Byte() % std::size(kSpecialHandles)];
}

DWORD HandlePool::Forge(FuzzInput& input) const
{
    const uint8_t nForging = input.Byte();
    const std::vector<PoolHandle> live = Live();
    const uint8_t nIndex = input.Byte();
    const DWORD hBase = live.empty() ? 0 : live[nIndex % live.size()].hHandle;
    switch (nForging % kForgings)
    {
    case kForgeKind:
        // The low part of the byte picks the forging and its high four bits the new kind: 0x30 is
        // 48, 48 % 6 is 0 (kForgeKind), and the kind becomes 3.
        return (hBase & ~kKindMask) | (static_cast<DWORD>(nForging >> 4) << kKindShift);
    case kForgeSequenceUp:
        // Wraps within the field: 0x3FFF0005 becomes 0x30000005, with kind and slot kept.
        return (hBase & ~kSequenceMask) | ((hBase + kSequenceOne) & kSequenceMask);
    case kForgeSequenceDown:
        return (hBase & ~kSequenceMask) | ((hBase - kSequenceOne) & kSequenceMask);
    case kForgeNextSlot:
        return (hBase & ~kSlotMask) | ((hBase + 1) & kSlotMask);
    case kForgeLastSlot:
        return hBase | kSlotMask;
    default:
        return input.Word();
    }
}

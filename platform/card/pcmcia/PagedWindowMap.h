// Which part of the card answers a byte of the paged window: the identity
// memory on pages 0-2, the processors on page 4, the framers on their pages
// (which depend on the card model), nothing anywhere else.
#pragma once

#include <cstdint>

#include "platform/card/pcmcia/CardModels.h"
#include "platform/card/pcmcia/ChipSlot.h"

namespace ZorCard
{

enum class PagedTargetKind : std::uint32_t
{
    None,
    Identity,
    Chip,
};

struct PagedTarget
{
    PagedTargetKind kind;
    ChipSlot slot;            // for Chip
    std::uint32_t chipOffset; // the chip's own register offset, for Chip
};

class PagedWindowMap
{
public:
    explicit PagedWindowMap(const CardModelTraits& traits);

    PagedTarget Route(std::uint32_t nPage, std::uint32_t nOffset) const;

private:
    bool RouteFramer(ChipSlot slot, std::uint32_t nBase, std::uint32_t nPage, std::uint32_t nOffset,
                     PagedTarget* pTarget) const;

    std::uint32_t m_nFramer1Base;
    std::uint32_t m_nFramerPages;
};

} // namespace ZorCard

/*
 * Decides from page and offset which part of the card answers a byte. Route starts from a target
 * of None and tries identity, processors, first framer and second framer in that order, so the
 * earlier match wins. The map keeps one model's framer layout, so a change of model needs a new
 * map.
 */
#include "platform/card/pcmcia/PagedWindowMap.h"

#include "platform/card/pcmcia/CardRegisters.h"
#include "platform/card/pcmcia/PagedAddress.h"

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kLastIdentityPage = 2;
constexpr std::uint32_t kDspSlotMask = kDspWindowSpan - 1;

} // namespace

// Only whole windows count: 256 registers would give 8 pages of 32, and a remainder would be
// dropped.
PagedWindowMap::PagedWindowMap(const CardModelTraits& traits)
    : m_nFramer1Base(traits.framer1Base), m_nFramerPages(traits.framerRegisterCount / kPagedWindowSize)
{
}

PagedTarget PagedWindowMap::Route(std::uint32_t nPage, std::uint32_t nOffset) const
{
    PagedTarget target{PagedTargetKind::None, ChipSlot::Framer0, 0};
    if (nOffset >= kPagedWindowSize)
    {
        return target;
    }
    if (nPage <= kLastIdentityPage)
    {
        target.kind = PagedTargetKind::Identity;
        return target;
    }
    if (nPage == PagedAddress::Page(kDspPageBase))
    {
        target.kind = PagedTargetKind::Chip;
        target.slot = nOffset < kDspWindowSpan ? ChipSlot::Dsp0 : ChipSlot::Dsp1;
        target.chipOffset = nOffset & kDspSlotMask;
        return target;
    }
    if (RouteFramer(ChipSlot::Framer0, kFramer0Base, nPage, nOffset, &target))
    {
        return target;
    }
    // The result can be ignored, since a miss leaves the target at None.
    RouteFramer(ChipSlot::Framer1, m_nFramer1Base, nPage, nOffset, &target);
    return target;
}

bool PagedWindowMap::RouteFramer(ChipSlot slot, std::uint32_t nBase, std::uint32_t nPage,
                                 std::uint32_t nOffset, PagedTarget* pTarget) const
{
    const std::uint32_t nFirstPage = PagedAddress::Page(nBase);
    if (nPage < nFirstPage || nPage >= nFirstPage + m_nFramerPages)
    {
        return false;
    }
    pTarget->kind = PagedTargetKind::Chip;
    pTarget->slot = slot;
    // Offset 5 on a framer's second page becomes chip register 1 * 32 + 5 = 37.
    pTarget->chipOffset = (nPage - nFirstPage) * kPagedWindowSize + nOffset;
    return true;
}

} // namespace ZorCard

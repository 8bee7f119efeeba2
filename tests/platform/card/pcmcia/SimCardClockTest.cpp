// The card's clock against host accesses: a clock that runs a long burst of frames still lets
// an access that waits for the card in between two frames.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "tests/platform/card/pcmcia/CardTestSupport.h"

using namespace ZorCard;
using ZorCardTest::CardWithChips;

namespace
{

// Framer 0's register 0: each frame writes the number of frames run so far there.
constexpr std::uint32_t kFrameCountAddress = 0x2000;

} // namespace

TEST(CardPcmciaClock, AnAccessWaitingDuringAFrameGoesInBeforeTheNextFrame)
{
    struct Case
    {
        std::uint32_t nAccessThreads;
        std::uint32_t nBurst; // frames the clock runs back to back
    };
    const Case cases[] = {{1, 64}, {3, 64}, {2, 200}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nAccessThreads << " accesses, burst of " << c.nBurst);
        CardWithChips rig(CardModel::Pro1060);
        rig.card.Write8(CardWindow::Control, VD_NICPC_PAGE,
                        static_cast<std::uint8_t>(PagedAddress::Page(kFrameCountAddress)));
        std::uint8_t& frameCount = rig.Chip(ChipSlot::Framer0).m_aRegs[0];
        std::atomic<bool> bFirstFrameRuns{false};
        std::thread clock(
            [&]
            {
                const std::function<void()> frame = [&]
                {
                    if (frameCount == 0)
                    {
                        // The first frame lasts until every access waits for the card.
                        bFirstFrameRuns = true;
                        while (rig.card.WaitingForCard() < c.nAccessThreads)
                        {
                            std::this_thread::yield();
                        }
                    }
                    ++frameCount;
                };
                for (std::uint32_t i = 0; i < c.nBurst; ++i)
                {
                    rig.card.RunClockFrame(frame);
                }
            });
        std::vector<std::uint8_t> aSeen(c.nAccessThreads, 0);
        std::vector<std::thread> accesses;
        for (std::uint32_t i = 0; i < c.nAccessThreads; ++i)
        {
            accesses.emplace_back(
                [&, i]
                {
                    while (!bFirstFrameRuns)
                    {
                        std::this_thread::yield();
                    }
                    aSeen[i] = rig.card.Read8(CardWindow::Paged, PagedAddress::Offset(kFrameCountAddress));
                });
        }
        for (std::thread& access : accesses)
        {
            access.join();
        }
        clock.join();
        for (std::uint32_t i = 0; i < c.nAccessThreads; ++i)
        {
            EXPECT_EQ(static_cast<unsigned>(aSeen[i]), 1u) << "access " << i;
        }
        EXPECT_EQ(static_cast<unsigned>(frameCount), c.nBurst);
        EXPECT_EQ(rig.card.WaitingForCard(), 0u);
    }
}

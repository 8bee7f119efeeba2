/*
 * Checks how VdSequence stores, grows, copies and edits its items, and what it does when memory is
 * refused. Most tests run a table of small cases and compare the contents with a plain
 * std::vector. The fixture's allocation watch counts blocks and can refuse them, so tests that
 * count reset it after their setup. TrackedItem counts its live objects, which shows items
 * destroyed too often, too rarely or left behind by a failed call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Sys/Core/VdSequence.h"
#include "tests/Sys/Core/ContainerAllocWatch.h"

namespace
{
// Copies the items out in iteration order, so a whole sequence can be compared, and printed on
// failure, in one expectation.
template <typename T> std::vector<int> Values(const VdSequence<T>& sq)
{
    std::vector<int> values;
    for (const T& item : sq)
    {
        values.push_back(static_cast<int>(item));
    }
    return values;
}

// Returns the items 0 to nCount - 1, so each value equals its original index. It uses EXPECT
// because gtest's ASSERT macros need a function returning void.
VdSequence<int> Filled(int nCount)
{
    VdSequence<int> sq;
    for (int i = 0; i < nCount; ++i)
    {
        EXPECT_TRUE(sq.PushBack(i));
    }
    return sq;
}

class VdSequenceTest : public ::testing::Test
{
protected:
    // Runs after the test body's locals are gone, so a count other than 0 means a missed or
    // doubled destruction.
    void TearDown() override { EXPECT_EQ(0, TrackedItem::s_nLive); }
    ContainerAllocWatch m_watch;
};
} // namespace

TEST_F(VdSequenceTest, FilledOneByOneGrowsTo4Then8Then16Then32)
{
    struct Case
    {
        int nPushes;
        uint32_t nCapacity;
        size_t nAllocations;
    };
    // A new block is needed at pushes 1, 5, 9 and 17, when the old one is full. So 17 items take
    // the capacities 4, 8, 16 and 32, which is 4 allocations.
    const Case aCases[] = {{0, 0, 0}, {1, 4, 1}, {4, 4, 1}, {5, 8, 2}, {8, 8, 2}, {9, 16, 3}, {17, 32, 4}};
    for (const Case& c : aCases)
    {
        m_watch.Reset();
        // The counts hold only if returning the sequence makes no copy: a copy of one item would
        // have capacity 1 instead of 4 and add an allocation.
        VdSequence<int> sq = Filled(c.nPushes);
        EXPECT_EQ(uint32_t(c.nPushes), sq.Size()) << c.nPushes;
        EXPECT_EQ(c.nCapacity, sq.Capacity()) << c.nPushes;
        EXPECT_EQ(c.nAllocations, m_watch.Count()) << c.nPushes;
        for (int i = 0; i < c.nPushes; ++i)
        {
            EXPECT_EQ(i, sq.At(i));
        }
    }
}

TEST_F(VdSequenceTest, ReservedSequenceIsFilledWithoutReallocation)
{
    VdSequence<int> sq;
    ASSERT_TRUE(sq.Reserve(512));
    // The block's address is kept to show later that 512 pushes never moved it.
    const int* pBlock = sq.Begin();
    for (int i = 0; i < 512; ++i)
    {
        ASSERT_TRUE(sq.PushBack(i));
    }
    EXPECT_EQ(512u, sq.Capacity());
    EXPECT_EQ(pBlock, sq.Begin());
    EXPECT_EQ(1u, m_watch.Count());
    EXPECT_EQ(512 * sizeof(int), m_watch.LastSize());

    ASSERT_TRUE(sq.Reserve(100)); // smaller than the capacity: nothing happens
    EXPECT_EQ(512u, sq.Capacity());
    EXPECT_EQ(1u, m_watch.Count());
}

TEST_F(VdSequenceTest, ReserveKeepsTheItemsAndAGrowthAfterItDoublesTheSize)
{
    VdSequence<int> sq = Filled(3);
    // Filling left capacity 4. Reserve takes the number as given, so the capacity becomes 5 and
    // not the next doubling, 8.
    ASSERT_TRUE(sq.Reserve(5));
    EXPECT_EQ(5u, sq.Capacity());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Values(sq));
    ASSERT_TRUE(sq.PushBack(3));
    ASSERT_TRUE(sq.PushBack(4));
    // The two pushes before this one filled the 5 places, so this one doubles the capacity to 10.
    ASSERT_TRUE(sq.PushBack(5));
    EXPECT_EQ(10u, sq.Capacity());
}

TEST_F(VdSequenceTest, EraseKeepsOrderAndCapacity)
{
    struct Case
    {
        uint32_t nFirst, nLast;
        std::vector<int> remaining;
    };
    // The range is half open: {1, 2} removes only the item at 1. {0, 0} is empty, and {3, 4}
    // starts at the size, so both remove nothing.
    const Case aCases[] = {
        {0, 1, {1, 2}}, {2, 3, {0, 1}}, {1, 2, {0, 2}}, {0, 3, {}}, {0, 0, {0, 1, 2}}, {3, 4, {0, 1, 2}},
    };
    for (const Case& c : aCases)
    {
        VdSequence<TrackedItem> sq;
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(sq.PushBack(TrackedItem(i)));
        }
        sq.Erase(c.nFirst, c.nLast);
        std::vector<int> values;
        for (const TrackedItem& item : sq)
        {
            values.push_back(item.m_nValue);
        }
        EXPECT_EQ(c.remaining, values) << c.nFirst << ".." << c.nLast;
        EXPECT_EQ(4u, sq.Capacity());
        // Counted while sq is still alive: the erased items must already be destroyed, not merely
        // hidden behind a smaller size.
        EXPECT_EQ(int(c.remaining.size()), TrackedItem::s_nLive);
    }
    VdSequence<int> sq = Filled(3);
    sq.Erase(0);
    EXPECT_EQ((std::vector<int>{1, 2}), Values(sq));
    sq.PopBack();
    EXPECT_EQ((std::vector<int>{1}), Values(sq));
}

TEST_F(VdSequenceTest, InsertPlacesTheItemBeforeThePosition)
{
    struct Case
    {
        int nFilled; // 4 leaves no room, 3 one place
        uint32_t nIndex;
        std::vector<int> result;
    };
    const Case aCases[] = {
        {3, 0, {9, 0, 1, 2}},    {3, 1, {0, 9, 1, 2}},    {3, 3, {0, 1, 2, 9}},
        {4, 0, {9, 0, 1, 2, 3}}, {4, 2, {0, 1, 9, 2, 3}}, {4, 4, {0, 1, 2, 3, 9}},
    };
    for (const Case& c : aCases)
    {
        VdSequence<int> sq = Filled(c.nFilled);
        ASSERT_TRUE(sq.Insert(c.nIndex, 9));
        EXPECT_EQ(c.result, Values(sq)) << c.nFilled << "@" << c.nIndex;
    }
    VdSequence<int> sq = Filled(2);
    // An index equal to the size is allowed and appends, as the cases {3, 3} and {4, 4} show; one
    // more is refused and changes nothing.
    EXPECT_FALSE(sq.Insert(3, 9)); // beyond the end
    EXPECT_EQ((std::vector<int>{0, 1}), Values(sq));
}

TEST_F(VdSequenceTest, InsertingAnItemOfTheSequenceItselfCopiesItsValue)
{
    struct Case
    {
        int nFilled;
        uint32_t nIndex, nSource;
        std::vector<int> result;
    };
    // In {3, 0, 2} the source value 2 sits at index 2, where the shift to the right puts 1. The
    // expected leading 2 therefore needs the value as it was before the shift. The rows with 4
    // items also have to change blocks.
    const Case aCases[] = {
        {3, 0, 0, {0, 0, 1, 2}},    {3, 0, 2, {2, 0, 1, 2}},    {3, 1, 1, {0, 1, 1, 2}},
        {4, 0, 3, {3, 0, 1, 2, 3}}, {4, 4, 0, {0, 1, 2, 3, 0}},
    };
    for (const Case& c : aCases)
    {
        VdSequence<int> sq = Filled(c.nFilled);
        ASSERT_TRUE(sq.Insert(c.nIndex, sq.At(c.nSource)));
        EXPECT_EQ(c.result, Values(sq)) << c.nFilled << "@" << c.nIndex << "<-" << c.nSource;
    }
    VdSequence<int> sq = Filled(4);
    ASSERT_TRUE(sq.PushBack(sq.At(1))); // full: the block moves while the item is copied
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 1}), Values(sq));
}

TEST_F(VdSequenceTest, FailedGrowthLeavesTheSequenceUnchanged)
{
    VdSequence<TrackedItem> sq;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(sq.PushBack(TrackedItem(i)));
    }
    const TrackedItem* pBlock = sq.Begin();
    // Six items exceed the capacity 4 of sq, so Assign needs a new block; with four or fewer it
    // would succeed without memory.
    VdSequence<TrackedItem> sqBig;
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_TRUE(sqBig.PushBack(TrackedItem(10 + i)));
    }
    // Comes after both sequences are filled, since their own growth needs memory.
    m_watch.Refuse(true);

    EXPECT_FALSE(sq.PushBack(TrackedItem(7)));
    EXPECT_FALSE(sq.Insert(0, TrackedItem(7)));
    EXPECT_FALSE(sq.Reserve(100));
    EXPECT_FALSE(sq.Assign(sqBig));
    EXPECT_FALSE(sq.Reserve(0xFFFFFFFFu)); // more than the address space holds

    EXPECT_EQ(4u, sq.Size());
    EXPECT_EQ(4u, sq.Capacity());
    EXPECT_EQ(pBlock, sq.Begin());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(i, sq.At(i).m_nValue);
    }
    // 4 items in sq and 6 in sqBig: the refused calls left no extra copies alive.
    EXPECT_EQ(10, TrackedItem::s_nLive);

    // A constructor has no result to return, so a caller learns of the failure only by looking at
    // the size.
    VdSequence<TrackedItem> sqCopy(sq); // a copy without memory stays empty
    EXPECT_TRUE(sqCopy.IsEmpty());
    EXPECT_EQ(nullptr, sqCopy.Begin());
}

TEST_F(VdSequenceTest, CopyAllocatesExactlyTheSourceSize)
{
    VdSequence<int> sqEmpty;
    VdSequence<int> sqEmptyCopy(sqEmpty);
    EXPECT_EQ(0u, m_watch.Count());
    EXPECT_EQ(0u, sqEmptyCopy.Capacity());

    VdSequence<int> sq = Filled(5);
    // Forgets the two allocations that filling 5 items took. The source has capacity 8, but the
    // copy gets only 5.
    m_watch.Reset();
    VdSequence<int> sqCopy(sq);
    EXPECT_EQ(1u, m_watch.Count());
    EXPECT_EQ(5u, sqCopy.Capacity());
    EXPECT_EQ(Values(sq), Values(sqCopy));
    EXPECT_NE(sq.Begin(), sqCopy.Begin());
}

TEST_F(VdSequenceTest, AssignmentReusesTheTargetWhenItHasRoom)
{
    struct Case
    {
        int nTarget, nSource;
        uint32_t nCapacityAfter;
        size_t nAllocations;
    };
    const Case aCases[] = {
        {2, 7, 7, 1}, // capacity 4 below 7: a new block of exactly 7
        {1, 3, 4, 0}, // fewer items, enough room: the rest is constructed in place
        {4, 2, 4, 0}, // more items: the surplus is destroyed
        {3, 0, 4, 0},
    };
    for (const Case& c : aCases)
    {
        VdSequence<TrackedItem> sqTarget, sqSource;
        for (int i = 0; i < c.nTarget; ++i)
        {
            ASSERT_TRUE(sqTarget.PushBack(TrackedItem(100 + i)));
        }
        for (int i = 0; i < c.nSource; ++i)
        {
            ASSERT_TRUE(sqSource.PushBack(TrackedItem(i)));
        }
        m_watch.Reset();
        ASSERT_TRUE(sqTarget.Assign(sqSource));
        EXPECT_EQ(c.nAllocations, m_watch.Count()) << c.nTarget << "<-" << c.nSource;
        EXPECT_EQ(c.nCapacityAfter, sqTarget.Capacity()) << c.nTarget << "<-" << c.nSource;
        ASSERT_EQ(uint32_t(c.nSource), sqTarget.Size());
        for (int i = 0; i < c.nSource; ++i)
        {
            EXPECT_EQ(i, sqTarget.At(i).m_nValue);
        }
        // Both sequences hold nSource items and nothing else lives. For {4, 2} that is 4; a
        // surplus left undestroyed would make it 6.
        EXPECT_EQ(2 * c.nSource, TrackedItem::s_nLive);
    }
    VdSequence<int> sq = Filled(3);
    VdSequence<int>& sqSame = sq;
    // Assigning a sequence to itself must not empty it before its items are read.
    sq = sqSame;
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Values(sq));
}

TEST_F(VdSequenceTest, SequenceOfSequencesGrowsWithoutCopyingTheInnerOnes)
{
    VdSequence<VdSequence<TrackedItem>> sqOuter;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(sqOuter.PushBack(VdSequence<TrackedItem>()));
        // Inner sequence i gets i + 1 items, so 1 + 2 + 3 + 4 = 10 are alive after the loop.
        for (int j = 0; j <= i; ++j)
        {
            ASSERT_TRUE(sqOuter.Back().PushBack(TrackedItem(10 * i + j)));
        }
    }
    m_watch.Reset();
    ASSERT_TRUE(sqOuter.PushBack(VdSequence<TrackedItem>())); // the outer block moves
    // Only the new outer block is allocated. Copying the four filled inner sequences would have
    // added four more.
    EXPECT_EQ(1u, m_watch.Count());
    EXPECT_EQ(8u, sqOuter.Capacity());
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(uint32_t(i + 1), sqOuter.At(i).Size());
        EXPECT_EQ(10 * i + i, sqOuter.At(i).Back().m_nValue);
    }
    EXPECT_EQ(10, TrackedItem::s_nLive);
    // Destroys the inner sequences with 1 and 2 items, leaving 10 - 3 = 7. The one filled with 20,
    // 21 and 22 moves to the front.
    sqOuter.Erase(0, 2);
    EXPECT_EQ(7, TrackedItem::s_nLive);
    EXPECT_EQ(20, sqOuter.At(0).At(0).m_nValue);
}

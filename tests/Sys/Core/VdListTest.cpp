/*
 * Checks a doubly linked list that keeps the nodes of removed items in a pool and reports failed
 * allocations by its return value. The tests fill lists with counted items, compare the values
 * read forwards and backwards, and watch the allocations. Reading both ways matters because a
 * wrong back link would not show in a forward walk. After each test the number of live items must
 * be back at 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Sys/Core/VdList.h"
#include "tests/Sys/Core/ContainerAllocWatch.h"

namespace
{
std::vector<int> Values(VdList<TrackedItem>& list)
{
    std::vector<int> values;
    for (const TrackedItem& item : list)
    {
        values.push_back(item.m_nValue);
    }
    return values;
}

// End stands behind the last item and has no value, so the iterator steps back before each read;
// an empty list skips the loop.
std::vector<int> ValuesBackwards(VdList<TrackedItem>& list)
{
    std::vector<int> values;
    auto it = list.End();
    while (it != list.Begin())
    {
        --it;
        values.push_back(it->m_nValue);
    }
    return values;
}

class VdListTest : public ::testing::Test
{
protected:
    // The lists are locals of the test bodies and are already destroyed here, so a count other
    // than 0 means an item was not destroyed, or was destroyed twice.
    void TearDown() override { EXPECT_EQ(0, TrackedItem::s_nLive); }

    void Fill(VdList<TrackedItem>& list, int nFirst, int nCount)
    {
        for (int i = nFirst; i < nFirst + nCount; ++i)
        {
            // A failed ASSERT leaves only this helper; the calling test goes on with a shorter
            // list.
            ASSERT_TRUE(list.PushBack(TrackedItem(i)));
        }
    }

    ContainerAllocWatch m_watch;
};
} // namespace

TEST_F(VdListTest, KeepsInsertionOrderBothWays)
{
    VdList<TrackedItem> list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.Begin() == list.End());
    Fill(list, 1, 3);

    VdList<TrackedItem>::Iterator itSecond = list.Begin();
    ++itSecond;
    VdList<TrackedItem>::Iterator itNew;
    // Insert places the item before the given position: 1, 2, 3 with 9 inserted at 2 gives 1, 9,
    // 2, 3. The new position comes back in itNew.
    ASSERT_TRUE(list.Insert(itSecond, TrackedItem(9), &itNew));
    EXPECT_EQ(9, itNew->m_nValue);
    ASSERT_TRUE(list.Insert(list.Begin(), TrackedItem(0)));
    EXPECT_EQ((std::vector<int>{0, 1, 9, 2, 3}), Values(list));
    EXPECT_EQ((std::vector<int>{3, 2, 9, 1, 0}), ValuesBackwards(list));
    EXPECT_EQ(5u, list.Count());
    EXPECT_EQ(0, list.Front().m_nValue);
    EXPECT_EQ(3, list.Back().m_nValue);

    // itNew must survive the insertion at the front made since it was obtained. Erase returns the
    // item after the removed 9, which is 2.
    VdList<TrackedItem>::Iterator itNext = list.Erase(itNew);
    EXPECT_EQ(2, itNext->m_nValue);
    list.PopFront();
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(list));
    EXPECT_EQ(3, TrackedItem::s_nLive);

    EXPECT_TRUE(list.Erase(list.End()) == list.End()); // the sentinel is never removed
    EXPECT_EQ(3u, list.Count());
}

TEST_F(VdListTest, EmptiedListIsRefilledFromItsPoolWithoutAllocating)
{
    VdList<TrackedItem> list;
    EXPECT_EQ(0u, m_watch.Count()); // the list itself needs no allocation
    Fill(list, 0, 10);
    // Each node costs one allocation while the pool is empty.
    EXPECT_EQ(10u, m_watch.Count());
    while (!list.IsEmpty())
    {
        list.PopFront();
    }
    list.PopFront(); // an empty list stays empty
    EXPECT_EQ(0, TrackedItem::s_nLive);

    m_watch.Reset();
    Fill(list, 100, 10);
    EXPECT_EQ(0u, m_watch.Count());
    Fill(list, 110, 1); // the pool is used up: one more node
    EXPECT_EQ(1u, m_watch.Count());
    EXPECT_EQ(100, list.Front().m_nValue);
    EXPECT_EQ(110, list.Back().m_nValue);
}

TEST_F(VdListTest, FailedInsertLeavesTheListUnchanged)
{
    VdList<TrackedItem> list;
    Fill(list, 0, 3);
    m_watch.Refuse(true);
    EXPECT_FALSE(list.PushBack(TrackedItem(7)));
    // Set to a known position first, so that the check below can tell whether the failed insert
    // wrote to it.
    VdList<TrackedItem>::Iterator itNew = list.Begin();
    EXPECT_FALSE(list.Insert(list.Begin(), TrackedItem(8), &itNew));
    EXPECT_TRUE(itNew == list.Begin());
    EXPECT_EQ(3u, list.Count());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Values(list));
    EXPECT_EQ((std::vector<int>{2, 1, 0}), ValuesBackwards(list));

    list.PopFront(); // a pooled node serves even while allocation fails
    EXPECT_TRUE(list.PushBack(TrackedItem(3)));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(list));
}

TEST_F(VdListTest, DestructionDestroysItemsAndFreesThePool)
{
    {
        VdList<TrackedItem> list;
        Fill(list, 0, 5);
        list.PopFront();
        list.PopFront();
        // Five items less two removed leave three live; the two emptied nodes are in the pool when
        // the list is destroyed.
        EXPECT_EQ(3, TrackedItem::s_nLive);
    }
    // No live item is left (TearDown); the leak checker of the diagnostic build sees the pool freed.
    EXPECT_EQ(0, TrackedItem::s_nLive);
}

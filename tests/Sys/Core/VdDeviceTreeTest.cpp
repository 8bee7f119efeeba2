// Class records, kind-of tests and the object tree: registration, numbering, enumeration,
// closing children first and deleting children with their parent.
#include <gtest/gtest.h>

#include "Sys/Core/VdDeviceBaseRc.h"
#include "Sys/Core/VdEventQueue.h"
#include "Sys/Core/VdLogicalDevice.h"
#include "Sys/Core/VdPipe.h"
#include "tests/Sys/Core/DeviceModelFakes.h"

namespace
{
// Builds small device trees and checks the handles, error codes and call order they produce. In
// the tests on this fixture m_root is the top of the tree and m_registry gives out the handles. A
// child gets its parent first and is then registered; from there on the parent owns it and deletes
// it in its own destructor. Test devices write their close and delete steps to the log behind
// TestCallLog, which SetUp empties so that an order check sees its own test alone. The
// DeviceClassInfo tests work on class records and build their devices without the fixture.
class DeviceTree : public ::testing::Test
{
protected:
    void SetUp() override { TestCallLog().clear(); }

    // A child of the root fixture, owned by it once registered.
    TestDevice* AddChild(const char* pszName, LONG nType, LONG nInstance)
    {
        // On the heap because the parent deletes its registered children; a child on the stack
        // would be destroyed twice.
        TestDevice* pChild = new TestDevice(pszName, nType, nInstance);
        pChild->SetParent(&m_root);
        // ASSERT_TRUE returns without a value and so does not compile in a function with a result.
        // A refused child is therefore reported here and still returned.
        EXPECT_TRUE(m_root.RegisterChild(pChild));
        return pChild;
    }

    // Declared before m_root, so it is destroyed after it: the root's destructor deletes the
    // children, and their handles go back to a registry that still exists.
    FakeDeviceRegistry m_registry;
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
};

TEST(DeviceClassInfo, KindOfFollowsTheClassChain)
{
    TestChip chip;
    EXPECT_TRUE(chip.IsKindOf(&TestChip::s_ClassInfo));
    EXPECT_TRUE(chip.IsKindOf(&VdHwDevice::s_ClassInfo));
    EXPECT_TRUE(chip.IsKindOf(&VdDevice::s_ClassInfo));
    EXPECT_FALSE(chip.IsKindOf(&VdLogicalDevice::s_ClassInfo));
    EXPECT_FALSE(chip.IsKindOf(&VdEventQueue::s_ClassInfo));

    // A match gives back the same pointer, a class off the chain gives null, and so does a null
    // object, even when asked for the base of the chain.
    EXPECT_EQ(&chip, VdDevice::DynamicCast(&VdHwDevice::s_ClassInfo, &chip));
    EXPECT_EQ(nullptr, VdDevice::DynamicCast(&VdPipe::s_ClassInfo, &chip));
    EXPECT_EQ(nullptr, VdDevice::DynamicCast(&VdDevice::s_ClassInfo, nullptr));

    VdEventQueue queue;
    EXPECT_TRUE(queue.IsKindOf(&VdDevice::s_ClassInfo));
    EXPECT_FALSE(queue.IsKindOf(&VdHwDevice::s_ClassInfo));
    EXPECT_STREQ("VdEventQueue", queue.GetClassInfo()->m_pszClassName);
    EXPECT_EQ(&VdDevice::s_ClassInfo, queue.GetClassInfo()->m_pBaseClassInfo);
    // A null base pointer ends the chain that IsKindOf follows.
    EXPECT_EQ(nullptr, VdDevice::s_ClassInfo.m_pBaseClassInfo);
    EXPECT_EQ(nullptr, VdDevice::s_ClassInfo.m_pfnCreate);
}

TEST(DeviceClassInfo, CreateObjectUsesTheRecordAndCopiesTheParentsBoard)
{
    TestDevice board("board", ZOR_DEVICE_BRAK_PCMCIA, 0);
    TestDevice parent("parent", 5, 0);
    parent.SetBoard(&board);

    VdDevice* pChip = VdClassInfo::CreateObject(&TestChip::s_ClassInfo, &parent, 0);
    ASSERT_NE(nullptr, pChip);
    EXPECT_EQ(&parent, pChip->GetParent());
    EXPECT_EQ(&board, pChip->GetBoard());
    EXPECT_EQ(ZOR_DEVICE_CREATED, pChip->GetState());
    // The chip was created with a parent but not registered, so the test has to delete it. With
    // the parent cleared, its destructor has nothing to unregister from.
    pChip->SetParent(nullptr);
    delete pChip;

    // VdDevice has no create function in its record; that and a missing record both give null, not
    // a device.
    EXPECT_EQ(nullptr, VdClassInfo::CreateObject(&VdDevice::s_ClassInfo, &parent, 0));
    EXPECT_EQ(nullptr, VdClassInfo::CreateObject(nullptr, &parent, 0));
}

TEST_F(DeviceTree, ChildrenGetHandlesAndEnumerateByTypeInRegistrationOrder)
{
    TestDevice* pA = AddChild("a", 5, 0);
    TestDevice* pB = AddChild("b", 5, 1);
    TestDevice* pC = AddChild("c", -3, 0);
    EXPECT_NE(VD_NO_HANDLE, pA->GetHandle());
    EXPECT_NE(pA->GetHandle(), pB->GetHandle());
    EXPECT_EQ(pC, m_registry.LookupDeviceHandle(pC->GetHandle()));

    LONG nType = 0;
    LONG nNext = 0;
    // A walk starts at 0 and goes on with nNext until it is -1. Here index 0 gives type 5 and next
    // 1, index 1 gives type -3 and next -1: the order is that of registration, not of the numbers.
    ASSERT_EQ(ZOR_S_OK, m_root.EnumChildType(0, &nType, &nNext));
    EXPECT_EQ(5, nType);
    EXPECT_EQ(1, nNext);
    ASSERT_EQ(ZOR_S_OK, m_root.EnumChildType(1, &nType, &nNext));
    EXPECT_EQ(-3, nType);
    EXPECT_EQ(-1, nNext);
    EXPECT_EQ(0x84025110u, m_root.EnumChildType(2, &nType, &nNext));
    // This is the end marker -1 taken as a DWORD. Passed on by mistake, it is refused like index
    // 2, the first one past the end.
    EXPECT_EQ(0x84025110u, m_root.EnumChildType(0xFFFFFFFFu, &nType, &nNext));

    DWORD hChild = 0;
    ASSERT_EQ(ZOR_S_OK, m_root.EnumChild(5, 0, &hChild, &nNext));
    EXPECT_EQ(pA->GetHandle(), hChild);
    EXPECT_EQ(1, nNext);
    ASSERT_EQ(ZOR_S_OK, m_root.EnumChild(5, 1, &hChild, &nNext));
    EXPECT_EQ(pB->GetHandle(), hChild);
    EXPECT_EQ(-1, nNext);
    // Two failures are told apart: an index past the two children of type 5, and type 17, which
    // has no child at all.
    EXPECT_EQ(0x84027B10u, m_root.EnumChild(5, 2, &hChild, &nNext));
    EXPECT_EQ(0x84028010u, m_root.EnumChild(17, 0, &hChild, &nNext));

    VdChildIterator iterator;
    std::vector<VdDevice*> walked;
    for (VdDevice* p = m_root.GetFirstChild(&iterator); p != nullptr; p = m_root.GetNextChild(&iterator))
    {
        walked.push_back(p);
    }
    EXPECT_EQ((std::vector<VdDevice*>{pA, pB, pC}), walked);
}

TEST_F(DeviceTree, FindChildByTypeAndInstance)
{
    TestDevice* pB = AddChild("b", 5, 1);
    VdDevice* pFound = nullptr;
    // Instance 1 is found although there is no instance 0, so the number is compared as a value
    // and is not a position in the list.
    ASSERT_EQ(ZOR_S_OK, m_root.FindChild(5, 1, &pFound));
    EXPECT_EQ(pB, pFound);
    DWORD hChild = 0;
    ASSERT_EQ(ZOR_S_OK, m_root.GetChildHandle(5, 1, &hChild));
    EXPECT_EQ(pB->GetHandle(), hChild);
    EXPECT_EQ(0x8404F110u, m_root.FindChild(5, 0, &pFound));
    EXPECT_EQ(0x8404F110u, m_root.GetChildHandle(6, 1, &hChild));
    EXPECT_TRUE(m_root.FindChildType(5));
    EXPECT_FALSE(m_root.FindChildType(6));
}

TEST_F(DeviceTree, RegisteringTwiceOrWithATakenInstanceChangesNothing)
{
    TestDevice* pA = AddChild("a", 5, 0);
    DWORD hA = pA->GetHandle();
    // The same child again: already registered as itself, no second handle.
    EXPECT_TRUE(m_root.RegisterChild(pA));
    EXPECT_EQ(hA, pA->GetHandle());

    TestDevice twin("twin", 5, 0);
    twin.SetParent(&m_root);
    // The pair of type 5 and instance 0 already belongs to "a", so the twin is turned away before
    // it holds a handle.
    EXPECT_FALSE(m_root.RegisterChild(&twin));
    EXPECT_EQ(VD_NO_HANDLE, twin.GetHandle());
    DWORD hChild = 0;
    LONG nNext = 0;
    ASSERT_EQ(ZOR_S_OK, m_root.EnumChild(5, 0, &hChild, &nNext));
    // No next index after 0: type 5 still has a single child.
    EXPECT_EQ(-1, nNext);
    // The twin is on the stack and unknown to the root. Without a parent its destructor does not
    // try to unregister it.
    twin.SetParent(nullptr);
}

TEST_F(DeviceTree, RefusedHandleLeavesTheChildUnregistered)
{
    m_registry.m_bRefuse = true;
    TestDevice orphan("orphan", 9, 0);
    orphan.SetParent(&m_root);
    // Registration depends on the handle: when the registry refuses one, the call fails and type 9
    // does not stay behind as an empty entry.
    EXPECT_FALSE(m_root.RegisterChild(&orphan));
    EXPECT_FALSE(m_root.FindChildType(9));
    orphan.SetParent(nullptr);
}

TEST_F(DeviceTree, RemovingTheLastChildOfATypeRemovesTheType)
{
    TestDevice* pA = AddChild("a", 5, 0);
    AddChild("c", -3, 0);
    delete pA; // unregisters itself from its parent and frees its handle
    LONG nType = 0;
    LONG nNext = 0;
    // "a" was the one child of type 5, so the entry goes too and type -3 moves up from index 1 to
    // index 0.
    ASSERT_EQ(ZOR_S_OK, m_root.EnumChildType(0, &nType, &nNext));
    EXPECT_EQ(-3, nType);
    EXPECT_EQ(-1, nNext);
    EXPECT_EQ(1u, m_registry.LiveHandles());
}

TEST_F(DeviceTree, CloseClosesOpenChildrenFirstAndSkipsClosedOnes)
{
    TestDevice* pA = AddChild("a", 5, 0);
    AddChild("b", 5, 1); // never opened
    TestDevice* pC = AddChild("c", -3, 0);
    ASSERT_EQ(ZOR_S_OK, m_root.Open(66, 1));
    ASSERT_EQ(ZOR_S_OK, pA->Open(66, 2));
    ASSERT_EQ(ZOR_S_OK, pC->Open(66, 3));

    EXPECT_EQ(ZOR_S_OK, m_root.Close());
    // Each open child is disabled and closed before the next one is touched, in registration
    // order, and the root follows when its children are closed. "b" leaves no entry.
    EXPECT_EQ((std::vector<std::string>{"disable:a", "close:a", "disable:c", "close:c", "disable:root",
                                        "close:root"}),
              TestCallLog());
    EXPECT_FALSE(pA->IsOpen());
    EXPECT_FALSE(m_root.IsOpen());
    // Closing a closed device is no error; ZOR_S_FALSE says there was nothing to do.
    EXPECT_EQ(ZOR_S_FALSE, m_root.Close());
}

TEST_F(DeviceTree, DeletingAParentDeletesItsChildrenLastFirstAndFreesTheirHandles)
{
    TestDevice* pParent = AddChild("parent", 5, 0);
    for (LONG i = 0; i < 2; ++i)
    {
        TestDevice* pChild = new TestDevice(i == 0 ? "x0" : "x1", 17, i);
        pChild->SetParent(pParent);
        ASSERT_TRUE(pParent->RegisterChild(pChild));
    }
    TestDevice* pGrandChild = new TestDevice("g", -21, 0);
    pGrandChild->SetParent(pParent);
    ASSERT_TRUE(pParent->RegisterChild(pGrandChild));
    // The parent, "x0", "x1" and "g" hold one handle each.
    ASSERT_EQ(4u, m_registry.LiveHandles());

    delete pParent; // its own destructor body runs first, then the base deletes the children
    // Deletion runs against the order of registration, g, x1, x0, while a close runs with it.
    EXPECT_EQ((std::vector<std::string>{"delete:parent", "delete:g", "delete:x1", "delete:x0"}),
              TestCallLog());
    EXPECT_EQ(0u, m_registry.LiveHandles());
    // The parent has also left the root's list, so the root's destructor does not meet a dead
    // pointer.
    EXPECT_FALSE(m_root.FindChildType(5));
}

TEST_F(DeviceTree, LockWalksToTheTopOfTheChain)
{
    TestDevice* pChild = AddChild("a", 5, 0);
    EXPECT_TRUE(pChild->Lock());
    EXPECT_EQ(ZOR_S_OK, pChild->Unlock());
    EXPECT_TRUE(m_root.Lock());
}
} // namespace

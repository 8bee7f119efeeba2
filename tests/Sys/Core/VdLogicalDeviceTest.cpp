// The logical device base: its host is told when it closes, also when it is deleted without a
// close, exactly once; a closed device is gone; the base does not connect.
#include <gtest/gtest.h>

#include "Sys/Core/VdLogicalDevice.h"
#include "Sys/Core/VdLogicalDeviceRc.h"
#include "tests/Sys/Core/DeviceModelFakes.h"
#include "tests/support/TestBoard.h"

namespace
{
// Counts the closing notices in a counter that outlives it.
class HostChip : public TestBoardChip
{
public:
    explicit HostChip(int* pnNotices) : m_pnNotices(pnNotices) {}
    void OnLogicalDeviceClosing(VdDevice* pLogicalDevice) override
    {
        ++*m_pnNotices;
        TestBoardChip::OnLogicalDeviceClosing(pLogicalDevice);
    }
    int* m_pnNotices;
};

class LogicalDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pHost = new HostChip(&m_nNotices);
        m_pHost->SetParent(&m_root);
        ASSERT_TRUE(m_root.RegisterChild(m_pHost));
    }

    VdLogicalDevice* MakeLogical()
    {
        VdLogicalDevice* pDevice = static_cast<VdLogicalDevice*>(VdLogicalDevice::Create(m_pHost, 0));
        EXPECT_TRUE(m_pHost->RegisterChild(pDevice));
        return pDevice;
    }

    FakeDeviceRegistry m_registry;
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
    HostChip* m_pHost = nullptr;
    int m_nNotices = 0;
};

TEST_F(LogicalDeviceTest, ConstructedWords)
{
    VdLogicalDevice* pDevice = MakeLogical();
    EXPECT_EQ(-1, pDevice->m_nInConnectPoint);
    EXPECT_EQ(-1, pDevice->m_nOutConnectPoint);
    EXPECT_EQ(0u, pDevice->m_nEventCode);
    EXPECT_EQ(-1, pDevice->m_iLocalDevId);
    EXPECT_EQ(m_pHost, pDevice->GetHostDevice());
}

TEST_F(LogicalDeviceTest, CloseTellsTheHostFirstAndDeletesTheDevice)
{
    VdLogicalDevice* pDevice = MakeLogical();
    DWORD hDevice = pDevice->GetHandle();
    ASSERT_EQ(ZOR_S_OK, pDevice->Open(3, 7));
    ASSERT_EQ(ZOR_S_OK, pDevice->Close());
    ASSERT_EQ(1u, m_pHost->m_apClosingNotices.size());
    EXPECT_EQ(pDevice, m_pHost->m_apClosingNotices[0]);
    EXPECT_EQ(nullptr, m_registry.LookupDeviceHandle(hDevice));
    EXPECT_FALSE(m_pHost->FindChildType(ZOR_DEVICE_UNKNOWN));
}

TEST_F(LogicalDeviceTest, ADeviceDeletedWithoutACloseStillTellsItsHostOnce)
{
    VdLogicalDevice* pDevice = MakeLogical();
    delete pDevice; // as after a failed open
    ASSERT_EQ(1u, m_pHost->m_apClosingNotices.size());
    EXPECT_EQ(pDevice, m_pHost->m_apClosingNotices[0]);
}

TEST_F(LogicalDeviceTest, AHostThatDeletesItsChildrenIsNotCalledBack)
{
    (void)MakeLogical();
    m_root.UnregisterChild(m_pHost);
    delete m_pHost; // deletes the logical device; it must not reach its destroyed host
    m_pHost = nullptr;
    EXPECT_EQ(0, m_nNotices);
}

TEST_F(LogicalDeviceTest, TheBaseDoesNotConnect)
{
    VdLogicalDevice* pDevice = MakeLogical();
    const BYTE abMask[1] = {0xFF};
    EXPECT_EQ(0xBB802C06u, pDevice->OnConnect(VD_LOGICAL_INTERFACE_INPUT, 0x40000001, 64, abMask, 1));
    EXPECT_EQ(0xBB803406u, pDevice->OnDisconnect(VD_LOGICAL_INTERFACE_OUTPUT, 0x40000001, 64, abMask, 1));
    EXPECT_EQ(ZOR_S_OK, pDevice->OnDeviceNotify(0x8000, 0, 0, 0, nullptr, 0, -1, 0));
}
} // namespace

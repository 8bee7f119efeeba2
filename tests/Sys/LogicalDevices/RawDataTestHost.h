// A small host for the generic transparent-data receiver and sender, which no device of this build
// hosts: it answers the sender's packet size (attribute 10) as scripted, takes the sender's
// packets on its request path 0 and records them, and carries the devices' events in one queue.
#pragma once

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include <ZorRawDataIoctl.h>
#include "Sys/Core/VdEventQueue.h"
#include "Sys/Core/VdIrp.h"
#include "Sys/LogicalDevices/VdRawDataLimits.h"
#include "tests/Sys/Core/DeviceModelFakes.h"
#include "tests/support/TestBoard.h"

struct RawDataPacket
{
    DWORD nCode;
    DWORD nTaskRef;
    std::vector<BYTE> octets;
    DWORD nOwner;
    DWORD nInstance;
};

class RawDataTestHost : public TestBoardChip
{
public:
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override
    {
        if (nId != VD_RAW_DATA_HOST_ATTR_PACKET_SIZE)
        {
            return TestBoardChip::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
        }
        if (ZOR_FAILED(m_rcPacketSize))
        {
            return m_rcPacketSize;
        }
        memcpy(pBuffer, &m_cbPacket, sizeof(m_cbPacket));
        *pcbReturned = m_cbPacketAnswer;
        return ZOR_S_OK;
    }

    // Takes each packet at once: the path is free for the next.
    ZorRc OnStartVdIrp(int eIrpType, VdIrp* pIrp) override
    {
        m_packets.push_back(
            RawDataPacket{pIrp->m_nCode, pIrp->m_nFirstWord,
                          std::vector<BYTE>(pIrp->m_sqIoBuffer, pIrp->m_sqIoBuffer + pIrp->m_cbIoBuffer),
                          pIrp->m_nWord1, pIrp->m_nWord2});
        UnqueueAndStartNextVdIrp(eIrpType, pIrp->m_nSerial);
        return ZOR_S_OK;
    }

    // From now on every packet is refused as a full path.
    void RefusePackets() { SetVdIrpQueueLimit(0, 0); }

    DWORD m_cbPacket = 16;
    DWORD m_cbPacketAnswer = sizeof(DWORD);
    ZorRc m_rcPacketSize = ZOR_S_OK;
    std::vector<RawDataPacket> m_packets;
};

// The host on a root, and the queue that the device under test posts to.
class RawDataHostFixture : public ::testing::Test
{
protected:
    static constexpr DWORD OWNER = 5;
    static constexpr LONG EVENT_SOURCE = 9;

    void SetUp() override
    {
        m_pHost = new RawDataTestHost();
        m_pHost->SetParent(&m_root);
        ASSERT_TRUE(m_root.RegisterChild(m_pHost));
        ASSERT_EQ(ZOR_S_OK, m_queue.SetSize(64));
    }

    template <class TDevice> TDevice* Make()
    {
        TDevice* pDevice = static_cast<TDevice*>(TDevice::Create(m_pHost, 0));
        EXPECT_NE(nullptr, pDevice);
        EXPECT_TRUE(m_pHost->RegisterChild(pDevice));
        EXPECT_EQ(ZOR_S_OK, pDevice->Open(OWNER, EVENT_SOURCE, &m_queue));
        return pDevice;
    }

    std::vector<EventRecord> TakeEvents()
    {
        std::vector<EventRecord> events;
        EventRecord record = {};
        while (m_queue.Get(&record) == ZOR_S_OK)
        {
            events.push_back(record);
        }
        return events;
    }

    // The queue outlives the devices, which leave it as the root deletes them.
    FakeDeviceRegistry m_registry;
    VdEventQueue m_queue;
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
    RawDataTestHost* m_pHost = nullptr;
};

// The request codes of the chips and devices that no card of this build creates (the request table's rows
// that the integration test of the standard card leaves to this one): a request whose caller states a buffer
// length but passes a null buffer is a wrong size (status -7, no reply bytes) for every code on every class
// that answers it, and nothing reaches the chip; the same request with its buffers is answered.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include <ZorBoardIoctl.h>
#include <ZorDeviceIoctl.h>
#include <ZorJtagIoctl.h>
#include "Sys/DeviceCore/VdAmbT8100.h"
#include "Sys/DeviceCore/VdCodec.h"
#include "Sys/DeviceCore/VdIsac.h"
#include "Sys/DeviceCore/VdTbc.h"
#include "Sys/Driver/VdIoctlDispatcher.h"
#include "Sys/LogicalDevices/VdRawDataReceiver.h"
#include "Sys/LogicalDevices/VdRawDataSender.h"
#include "tests/Sys/DeviceCore/AicBenchFixture.h"
#include "tests/reliability/RequestTable.h"

namespace
{
// The table's rows for the chip bench's classes (those of a started program's devices are held to
// the rule on the processor's test board).
std::vector<const RequestRow*> BenchRows()
{
    std::vector<const RequestRow*> rows;
    for (const RequestRow* pRow = RequestRowsBegin(); pRow != RequestRowsEnd(); ++pRow)
    {
        if (!RequestTargetOnTheCard(pRow->target) && !RequestTargetOnAStartedProgram(pRow->target))
        {
            rows.push_back(pRow);
        }
    }
    return rows;
}

// The switch's four ports, registers that read back what was written.
constexpr DWORD T8100_BASE = 0x200;

// On the bench of the analog interface controller, whose line 0 answers the line requests.
class PeripheralNullBufferTest : public AicBench
{
protected:
    void SetUp() override
    {
        AicBench::SetUp();
        m_pinMap = {};
        Bus().ScriptTbcPinMap(&m_pinMap, ZOR_S_OK);
        Bus().ScriptRegister(0, 0);
        Bus().ScriptCodecLaw([](LONG) { return static_cast<ZorRc>(ZOR_S_OK); });
        m_pCodec = MakeChip<VdCodec>("codec");
        ASSERT_NE(nullptr, m_pCodec);
        m_pTbc = static_cast<VdTbc*>(VdTbc::Create(m_pBoard, 0));
        ASSERT_NE(nullptr, m_pTbc);
        m_pTbc->SetInstance(1);
        ASSERT_TRUE(m_pBoard->RegisterChild(m_pTbc));
        m_pBoard->Carry(m_pTbc, "tbc");
        ASSERT_EQ(0u, m_pTbc->StartUp(0, 0));
        m_pIsac = MakeChip<VdIsac>("isac", 0, false);
        ASSERT_NE(nullptr, m_pIsac);
        for (DWORD nPort = 0; nPort < VD_AMB_PORT_COUNT; ++nPort)
        {
            Bus().ScriptRegister(T8100_BASE + 2 * nPort, 0);
        }
        m_pT8100 = static_cast<VdAmbT8100*>(VdAmbT8100::Create(m_pBoard, 0));
        ASSERT_NE(nullptr, m_pT8100);
        ASSERT_TRUE(m_pBoard->RegisterChild(m_pT8100));
        m_pBoard->Carry(m_pT8100, "t8100");
        ASSERT_EQ(0u, m_pT8100->StartUp(T8100_BASE, 0));
        // The generic raw-data devices, unconnected, on the bench's board as their host.
        m_pRawReceiver = static_cast<VdRawDataReceiver*>(VdRawDataReceiver::Create(m_pBoard, 0));
        ASSERT_NE(nullptr, m_pRawReceiver);
        ASSERT_TRUE(m_pBoard->RegisterChild(m_pRawReceiver));
        m_pRawSender = static_cast<VdRawDataSender*>(VdRawDataSender::Create(m_pBoard, 0));
        ASSERT_NE(nullptr, m_pRawSender);
        ASSERT_TRUE(m_pBoard->RegisterChild(m_pRawSender));
    }

    DWORD Handle(RequestTarget target) const
    {
        switch (target)
        {
        case RequestTarget::Codec:
            return m_pCodec->GetHandle();
        case RequestTarget::Tbc:
            return m_pTbc->GetHandle();
        case RequestTarget::Isac:
            return m_pIsac->GetHandle();
        case RequestTarget::Alis:
            return Alis(0)->GetHandle();
        case RequestTarget::T8100:
            return m_pT8100->GetHandle();
        case RequestTarget::RawDataReceiver:
            return m_pRawReceiver->GetHandle();
        case RequestTarget::RawDataSender:
            return m_pRawSender->GetHandle();
        default:
            break;
        }
        ADD_FAILURE() << "no bench object of kind " << RequestTargetName(target);
        return 0;
    }

    TbcPinMap m_pinMap = {};
    VdCodec* m_pCodec = nullptr;
    VdTbc* m_pTbc = nullptr;
    VdIsac* m_pIsac = nullptr;
    VdAmbT8100* m_pT8100 = nullptr;
    VdRawDataReceiver* m_pRawReceiver = nullptr;
    VdRawDataSender* m_pRawSender = nullptr;
};

TEST_F(PeripheralNullBufferTest, ANullBufferOfAStatedLengthIsAWrongSizeForEveryCode)
{
    const std::vector<const RequestRow*> rows = BenchRows();
    ASSERT_FALSE(rows.empty());
    for (const RequestRow* pRow : rows)
    {
        const RequestRow& row = *pRow;
        SCOPED_TRACE(row.pszName);
        std::vector<BYTE> request(row.cbRequest, 0);
        const DWORD hDevice = Handle(row.target);
        memcpy(&request[ZOR_IO_REQUEST_HANDLE_OFFSET], &hDevice, sizeof(hDevice));
        // An empty vector and capture buffer for the scans: answered without touching a pin.
        std::vector<BYTE> reply(row.cbReply, 0xEE);
        for (int nMissing = 0; nMissing < 2; ++nMissing)
        {
            Bus().ClearLog();
            std::fill(reply.begin(), reply.end(), 0xEE);
            OsaIrp irp = {row.nCode,
                          nMissing == 0 ? nullptr : request.data(),
                          nMissing == 1 ? nullptr : reply.data(),
                          row.cbRequest,
                          row.cbReply,
                          0,
                          0x55,
                          0x77};
            EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, VdIoctlDispatcher::Dispatch(&m_root, &irp)) << nMissing;
            EXPECT_EQ(0u, irp.m_nBytesReturned);
            EXPECT_EQ(std::vector<BYTE>(row.cbReply, 0xEE), reply);
            EXPECT_TRUE(Bus().Log().empty());
        }
        // With both buffers the request reaches its class and is answered.
        char szEmpty[2] = "";
        char szCapture[2] = {};
        if (row.cbRequest == sizeof(ZorJtagScanRequest))
        {
            ZorJtagScanRequest scan = {};
            scan.m_hDevice = hDevice;
            scan.m_nVectorAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(szEmpty));
            scan.m_cbVector = sizeof(szEmpty);
            scan.m_nCaptureAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(szCapture));
            scan.m_cbCapture = sizeof(szCapture);
            memcpy(request.data(), &scan, sizeof(scan));
        }
        OsaIrp irp = {row.nCode, request.data(), reply.data(), row.cbRequest, row.cbReply, 0, 0x55, 0x77};
        EXPECT_EQ(0, VdIoctlDispatcher::Dispatch(&m_root, &irp));
        EXPECT_EQ(row.cbReply, irp.m_nBytesReturned);
    }
}
} // namespace

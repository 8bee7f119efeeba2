// The request codes of the chips that no card of this build creates (so they are not in the
// integration test's table of the standard card): a request whose caller states a buffer length
// but passes a null buffer is a wrong size (status -7, no reply bytes) for every code on every
// class that answers it, and nothing reaches the chip; the same request with its buffers is
// answered.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include <ZorBoardIoctl.h>
#include <ZorDeviceIoctl.h>
#include <ZorJtagIoctl.h>
#include <ZorPotsIoctl.h>
#include "Sys/DeviceCore/VdAmbT8100.h"
#include "Sys/DeviceCore/VdCodec.h"
#include "Sys/DeviceCore/VdIsac.h"
#include "Sys/DeviceCore/VdTbc.h"
#include "Sys/Driver/VdIoctlDispatcher.h"
#include "tests/Sys/DeviceCore/AicBenchFixture.h"

namespace
{
enum class Target
{
    Codec,
    Tbc,
    Isac, // no codes of its own: the device base's answer it
    Alis,
    T8100,
};

const struct
{
    Target target;
    DWORD nCode;
    DWORD cbRequest;
    DWORD cbReply;
    const char* pszName;
} kRows[] = {
    {Target::Codec, ZORBRD_IO_CODEC_SET_LAW, 24, 12, "ZORBRD_IO_CODEC_SET_LAW"},
    {Target::Tbc, ZORJTAG_IO_CONTROL, 24, 12, "ZORJTAG_IO_CONTROL"},
    {Target::Tbc, ZORJTAG_IO_SCAN_IR, 40, 12, "ZORJTAG_IO_SCAN_IR"},
    {Target::Tbc, ZORJTAG_IO_SCAN_DR, 40, 12, "ZORJTAG_IO_SCAN_DR"},
    {Target::Isac, ZORDRV_IO_RESULT_CODE_2_STRING, 32, 12, "ZORDRV_IO_RESULT_CODE_2_STRING"},
    {Target::Alis, ZORPOTS_IO_OFF_HOOK, 20, 12, "ZORPOTS_IO_OFF_HOOK"},
    {Target::Alis, ZORPOTS_IO_ON_HOOK, 20, 12, "ZORPOTS_IO_ON_HOOK"},
    {Target::Alis, ZORPOTS_IO_HOOK_FLASH, 32, 12, "ZORPOTS_IO_HOOK_FLASH"},
    {Target::Alis, ZORPOTS_IO_PULSE_DIAL, 172, 12, "ZORPOTS_IO_PULSE_DIAL"},
    {Target::Alis, ZORPOTS_IO_SET_LI_MODE, 24, 12, "ZORPOTS_IO_SET_LI_MODE"},
    {Target::Alis, ZORPOTS_IO_GET_LI_MODE, 20, 16, "ZORPOTS_IO_GET_LI_MODE"},
    {Target::T8100, ZORBRD_IO_TSS_CONST_BYTE, 30, 12, "ZORBRD_IO_TSS_CONST_BYTE"},
};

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
    }

    DWORD Handle(Target target) const
    {
        switch (target)
        {
        case Target::Codec:
            return m_pCodec->GetHandle();
        case Target::Tbc:
            return m_pTbc->GetHandle();
        case Target::Isac:
            return m_pIsac->GetHandle();
        case Target::Alis:
            return Alis(0)->GetHandle();
        case Target::T8100:
            return m_pT8100->GetHandle();
        }
        return 0;
    }

    TbcPinMap m_pinMap = {};
    VdCodec* m_pCodec = nullptr;
    VdTbc* m_pTbc = nullptr;
    VdIsac* m_pIsac = nullptr;
    VdAmbT8100* m_pT8100 = nullptr;
};

TEST_F(PeripheralNullBufferTest, ANullBufferOfAStatedLengthIsAWrongSizeForEveryCode)
{
    for (const auto& row : kRows)
    {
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

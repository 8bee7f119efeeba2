// The FPGA device keeps every default of a hardware device: its own hardware type, no pipes, no
// registers, and nothing on the board's bus.
#include <gtest/gtest.h>

#include <ZorDeviceTypes.h>
#include "Sys/Core/VdHwDeviceRc.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdFpgaSpartan.h"
#include "tests/Sys/DeviceCore/ChipBenchFixture.h"

namespace
{
class VdFpgaSpartanTest : public ChipBench
{
protected:
    void SetUp() override
    {
        ChipBench::SetUp();
        m_pFpga = MakeChip<VdFpgaSpartan>("fpga");
        ASSERT_NE(nullptr, m_pFpga);
        ASSERT_EQ(0u, m_rcStart);
        ASSERT_EQ(0u, m_pFpga->Open(0x77, -1));
    }

    VdFpgaSpartan* m_pFpga = nullptr;
};

TEST_F(VdFpgaSpartanTest, DeviceTypes)
{
    EXPECT_EQ(ZOR_DEVICE_UNKNOWN, m_pFpga->GetApiDeviceType());
    EXPECT_EQ(VD_HW_TYPE_FPGA, m_pFpga->GetHwDeviceType());
    EXPECT_STREQ("VdFpgaSpartan", m_pFpga->GetClassInfo()->m_pszClassName);
}

TEST_F(VdFpgaSpartanTest, RefusesEveryPipe)
{
    VdPipe pipe;
    pipe.SetCapacity(VD_KBPS_PER_TIMESLOT);
    BYTE aMask[32] = {VD_TIMESLOT_TAKEN};
    for (DWORD nEnd : {VD_PIPE_END_FROM, VD_PIPE_END_TO})
    {
        EXPECT_EQ(VD_RC_HWDEV_CONNECT_PIPE_NOT_IMPLEMENTED,
                  m_pFpga->ConnectPipe(&pipe, nEnd, 0, aMask, sizeof(aMask)));
        EXPECT_FALSE(m_pFpga->HasPipeConnection(&pipe, nEnd));
    }
}

// Every register access is the base's misuse answer; none reaches the board.
TEST_F(VdFpgaSpartanTest, RegisterAccessesAreRefusedWithoutTouchingTheBoard)
{
    BYTE nByte = 0;
    WORD nWord = 0;
    DWORD nDword = 0;
    const ZorRc aResults[] = {
        m_pFpga->WriteReg8(1, 2),      m_pFpga->ReadReg8(1, &nByte), m_pFpga->WriteReg16(1, 2),
        m_pFpga->ReadReg16(1, &nWord), m_pFpga->WriteReg32(1, 2),    m_pFpga->ReadReg32(1, &nDword),
    };
    for (ZorRc rc : aResults)
    {
        EXPECT_EQ(VD_RC_HWDEV_REGISTER_NOT_IMPLEMENTED, rc);
    }
    EXPECT_TRUE(Bus().Log().empty());
}
} // namespace

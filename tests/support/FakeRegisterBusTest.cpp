// The recording fake bus itself: its log lines by register name, its answers from models and
// scripted registers, and the failure of every access and service that nothing scripted.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ZorDeviceTypes.h>
#include "tests/support/FakeRegisterBus.h"

namespace
{
using Log = std::vector<std::string>;

// A chip model of four byte registers that records its reset input.
class FourRegisters : public ZorCard::CardChip
{
public:
    // The offset is used unchecked, so the model must be attached with a count of at most 4, as
    // the fixture does.
    std::uint8_t ReadRegister(std::uint32_t offset) override { return m_abRegisters[offset]; }
    void WriteRegister(std::uint32_t offset, std::uint8_t value) override { m_abRegisters[offset] = value; }
    void SetReset(bool asserted) override { m_resetInputs.push_back(asserted); }
    bool InterruptActive() const override { return false; }

    std::uint8_t m_abRegisters[4] = {0x11, 0x22, 0x33, 0x44};
    std::vector<bool> m_resetInputs;
};

// The null entry leaves 0x101 without a name, so the tests can see the log fall back to the
// address.
const char* const MODEL_NAMES[] = {"CTRL", nullptr, "DATA", "STAT"};
constexpr DWORD MODEL_BASE = 0x100;

// Puts the four-register model at 0x100 to 0x103. The bus does not own the model, so m_model is
// declared before m_bus and is destroyed after it.
class FakeRegisterBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bus.AttachModel(MODEL_BASE, 4, &m_model);
        m_bus.NameRegisters(MODEL_BASE, MODEL_NAMES, 4);
    }

    FourRegisters m_model;
    FakeRegisterBus m_bus;
};

// The order of the calls matters, because later accesses see what earlier ones left in the model,
// and the expected log lists one line for each call.
TEST_F(FakeRegisterBusTest, LogsEveryKindOfAccessByNameInOrder)
{
    m_bus.ScriptRegister(0x2A, 0xBEEF);
    BYTE nByte = 0;
    BYTE nHigh = 0;
    WORD nWord = 0;
    DWORD nWritten = 0;
    const BYTE abFifo[2] = {0xA1, 0xA2};
    BYTE abRead[3] = {};
    (void)m_bus.ReadReg8(MODEL_BASE + 2, &nByte);
    (void)m_bus.WriteReg8(MODEL_BASE, 0x5A);
    (void)m_bus.ModifyReg8(MODEL_BASE + 3, 0x0F, 0x01, &nWritten);
    (void)m_bus.Read2Reg8(MODEL_BASE + 2, MODEL_BASE + 3, &nByte, &nHigh);
    m_bus.WriteBufToOneReg8(MODEL_BASE + 1, abFifo, 2);
    m_bus.ReadBufFromOneReg8(MODEL_BASE + 1, abRead, 3);
    (void)m_bus.WriteReg2x8(MODEL_BASE, MODEL_BASE + 2, 0x1234);
    (void)m_bus.ReadReg2x8(MODEL_BASE, MODEL_BASE + 2, &nWord);
    (void)m_bus.ReadReg16(0x2A, &nWord);
    // STAT held 0x44: clearing 0x0F leaves 0x40, and setting 0x01 gives 0x41. The pair read that
    // follows finds the same 0x41 as its high byte.
    EXPECT_EQ(0x41u, nWritten);
    // The pair read fetched this before the 16-bit write replaced DATA, so it is still the model's
    // initial 0x33.
    EXPECT_EQ(0x33, nByte);
    EXPECT_EQ(0x41, nHigh);
    EXPECT_EQ(0xBEEF, nWord);
    // The model keeps one byte per register, not a queue, so all three buffer reads return 0xA2,
    // the last byte written there.
    EXPECT_EQ(0xA2, abRead[2]);
    EXPECT_EQ((Log{"R DATA=33", "W CTRL=5A", "M STAT 0F:01", "P DATA=33,41", "WB 0x101*2", "RB 0x101*3",
                   "CTRL=1234", "CTRL?1234", "R16 0x2A=BEEF"}),
              m_bus.Log());
    EXPECT_EQ(MODEL_BASE + 3, m_bus.AddressOf("STAT"));
    EXPECT_EQ(FakeRegisterBus::NO_ADDRESS, m_bus.AddressOf("NONE"));
}

// Narrow reads take the low bits: 0x12345678 reads as 0x5678 in 16 bits and as 0x78 in 8 bits. A
// narrow write replaces the whole stored value, so writing 0x9A leaves 0x9A and none of the upper
// bytes.
TEST_F(FakeRegisterBusTest, ScriptedRegistersHoldTheLastWriteAndReadAtTheAccessWidth)
{
    m_bus.ScriptRegister(7, 0);
    ASSERT_EQ(ZOR_S_OK, m_bus.WriteReg32(7, 0x12345678));
    WORD nWord = 0;
    BYTE nByte = 0;
    (void)m_bus.ReadReg16(7, &nWord);
    (void)m_bus.ReadReg8(7, &nByte);
    EXPECT_EQ(0x5678, nWord);
    EXPECT_EQ(0x78, nByte);
    ASSERT_EQ(ZOR_S_OK, m_bus.WriteReg8(7, 0x9A));
    EXPECT_EQ(0x9Au, m_bus.RegisterValue(7));
}

TEST_F(FakeRegisterBusTest, APolledRegisterLogsOneLinePerValueRead)
{
    m_bus.LogRepeatedReadsOnce(MODEL_BASE);
    BYTE nByte = 0;
    (void)m_bus.ReadReg8(MODEL_BASE, &nByte);
    (void)m_bus.ReadReg8(MODEL_BASE, &nByte);
    // The second read gave 0x11 again and was folded into the first line; a changed value must
    // start a new line. DATA is not marked as polled, so its two equal reads are both logged.
    m_model.m_abRegisters[0] = 0x12;
    (void)m_bus.ReadReg8(MODEL_BASE, &nByte);
    (void)m_bus.ReadReg8(MODEL_BASE + 2, &nByte);
    (void)m_bus.ReadReg8(MODEL_BASE + 2, &nByte);
    EXPECT_EQ((Log{"R CTRL=11", "R CTRL=12", "R DATA=33", "R DATA=33"}), m_bus.Log());
}

// EXPECT_NONFATAL_FAILURE passes only if its statement raises exactly one failure containing the
// given text, so each unanswered access must report once.
TEST_F(FakeRegisterBusTest, AnAccessThatNothingAnswersFailsTheTest)
{
    // A nonzero start shows that the failed read really stores 0 instead of leaving the variable
    // alone.
    BYTE nByte = 0x77;
    WORD nWord = 0;
    DWORD nValue = 0;
    EXPECT_NONFATAL_FAILURE((void)m_bus.ReadReg8(0x3024, &nByte), "register 0x3024");
    EXPECT_EQ(0, nByte);
    // 0x104 is the first address past the model's four registers, which checks the upper bound of
    // its range.
    EXPECT_NONFATAL_FAILURE((void)m_bus.WriteReg8(MODEL_BASE + 4, 1), "register 0x104");
    // Here the first register of the pair is answered by the model and the second is not; the
    // failure must name the missing one.
    EXPECT_NONFATAL_FAILURE((void)m_bus.ReadReg2x8(MODEL_BASE, 0x3025, &nWord), "register 0x3025");
    EXPECT_NONFATAL_FAILURE((void)m_bus.ReadReg32(0x40, &nValue), "32-bit read");
    // They stay in the log all the same.
    EXPECT_EQ("R 0x3024=00", m_bus.Log().front());
}

TEST_F(FakeRegisterBusTest, ChipServicesCarryTheChipsNameAndDriveItsModel)
{
    m_bus.ScriptChip(9, 1, "9.1", &m_model);
    m_bus.ScriptChip(7, 0, "");
    EXPECT_EQ(ZOR_S_OK, m_bus.AssertHwReset(9, 1));
    EXPECT_EQ(ZOR_S_OK, m_bus.ReleaseHwReset(9, 1));
    EXPECT_EQ(ZOR_S_OK, m_bus.WaitHwInterrupt(9, 1, 250));
    // Set after the wait, so only the enable below answers with this failure. The call is still
    // logged, and as "irq-on" alone because chip 7.0 has an empty name.
    m_bus.m_rcInterrupt = ZorMakeRc(90, 1, ZOR_E_FAIL);
    EXPECT_EQ(m_bus.m_rcInterrupt, m_bus.EnableHwInterrupt(7, 0));
    EXPECT_EQ((std::vector<bool>{true, false}), m_model.m_resetInputs);
    EXPECT_EQ((Log{"reset-on 9.1", "reset-off 9.1", "irq-wait 9.1 250", "irq-on"}), m_bus.Log());
}

TEST_F(FakeRegisterBusTest, ServicesThatTheTestDidNotScriptFailTheTest)
{
    // Only instance 0 is scripted, so the reset of 9.1 below must fail even though its hardware
    // type is known.
    m_bus.ScriptChip(9, 0, "");
    ZorRc rc = ZOR_S_OK;
    EXPECT_NONFATAL_FAILURE(rc = m_bus.AssertHwReset(9, 1), "chip 9.1");
    EXPECT_EQ(FakeRegisterBus::RC_UNSCRIPTED, rc);
    EXPECT_NONFATAL_FAILURE(rc = m_bus.DisableHwInterrupt(7, 0), "chip 7.0");
    EXPECT_NONFATAL_FAILURE(rc = m_bus.SetDspBootMode(1), "boot-mode");
    EXPECT_EQ(FakeRegisterBus::RC_UNSCRIPTED, rc);
    EXPECT_NONFATAL_FAILURE(rc = m_bus.SetLineTermination(0, 2), "termination of line 0");
    LONG nState = 0;
    EXPECT_NONFATAL_FAILURE(nState = m_bus.GetState(), "state");
    EXPECT_EQ(ZOR_DEVICE_STOPPED, nState);

    m_bus.ScriptBootMode(ZOR_S_OK);
    m_bus.ScriptState(ZOR_DEVICE_WORKING);
    m_bus.ScriptLineTermination([](LONG nLine, LONG nMode)
                                { return nLine == 0 && nMode < 4 ? ZOR_S_OK : ZOR_S_FALSE; });
    EXPECT_EQ(ZOR_S_OK, m_bus.SetDspBootMode(1));
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_bus.GetState());
    EXPECT_EQ(ZOR_S_OK, m_bus.SetLineTermination(0, 2));
    EXPECT_EQ(ZOR_S_FALSE, m_bus.SetLineTermination(1, 2));
}

TEST_F(FakeRegisterBusTest, ARefusedModifyChangesNothing)
{
    m_bus.m_rcModify = ZorMakeRc(90, 2, ZOR_E_NOT_IMPLEMENTED);
    // A marker value: it must survive, since a refused modify does not write its output. The masks
    // would have turned the register's 0x11 into 0x00, so an applied modify would show as well.
    DWORD nWritten = 0xAB;
    EXPECT_EQ(m_bus.m_rcModify, m_bus.ModifyReg8(MODEL_BASE, 0xFF, 0x00, &nWritten));
    EXPECT_EQ(0xABu, nWritten);
    EXPECT_EQ(0x11, m_model.m_abRegisters[0]);
    EXPECT_TRUE(m_bus.Log().empty());
}

TEST_F(FakeRegisterBusTest, TranslatesOffsetsWithTheMapWordAndTheScriptedStride)
{
    // 0x10 * 4 * 1 = 0x40 with the default stride; below, 0x10 * 1 * 2 = 0x20.
    EXPECT_EQ(0x40u, m_bus.TranslateRegAddress(0x10, 4));
    m_bus.m_nRegisterStride = 2;
    EXPECT_EQ(0x20u, m_bus.TranslateRegAddress(0x10, 1));
}
} // namespace

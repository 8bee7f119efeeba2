// The analog interface controller on the chip bench against the controller model and its eight
// line chips: the lines it creates, its command protocol register by register, the configuration
// sets, the refusals of every chip operation, interrupt service and the PCM test loops.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/DeviceCore/VdAicRc.h"
#include "tests/Sys/DeviceCore/AicBenchFixture.h"

namespace
{
using Log = std::vector<std::string>;

// Tests drive the controller through m_pAic and check the result from two sides: the logged
// register words on the bus, and the state of the chip models reached through Chip(n). Alis(n) is
// the driver's own line object for the same chip, so driver state and chip state can be compared.
class VdAicTest : public AicBench
{
protected:
    // The chip's coefficient n as a vector of its length.
    std::vector<BYTE> Coefficient(LONG nChip, DWORD n)
    {
        // The length comes from the chip model, 4 bytes for coefficients 9 to 13 and 8 for the
        // others the tests read, so comparing vectors checks the length as well as the bytes.
        const std::uint8_t* p = Chip(nChip).Coefficient(n);
        return std::vector<BYTE>(p, p + ZorCard::AlisChip::CoefficientLength(n));
    }
    // The size is passed apart from the value so that tests can offer buffers that are too short
    // or too long.
    ZorRc SetSet(const void* pValue, DWORD cbValue)
    {
        return m_pAic->SetAttributeValue(VdAic::ATTR_SET_ID, pValue, cbValue);
    }
};

TEST_F(VdAicTest, TypesAndTheEightLinesAfterStart)
{
    EXPECT_EQ(ZOR_DEVICE_LI_CONTROLLER, m_pAic->GetApiDeviceType());
    EXPECT_EQ(VD_HW_TYPE_AIC, m_pAic->GetHwDeviceType());
    EXPECT_STREQ("VdAic", m_pAic->GetClassInfo()->m_pszClassName);
    // Preset to a value that is no set number, so the 0 expected below must have been written by
    // the call.
    DWORD nSet = 0xEE;
    DWORD cbReturned = 0;
    ASSERT_EQ(0u, m_pAic->GetAttributeValue(VdAic::ATTR_SET_ID, &nSet, sizeof(nSet), &cbReturned));
    EXPECT_EQ(0u, nSet);
    EXPECT_EQ(4u, cbReturned);
    for (LONG nChip = 0; nChip < VdAic::CHIPS; ++nChip)
    {
        SCOPED_TRACE(nChip);
        VdAlis* pLine = Alis(nChip);
        ASSERT_NE(nullptr, pLine);
        EXPECT_EQ(nChip, pLine->GetInstance());
        EXPECT_EQ(m_pAic, pLine->GetParent());
        EXPECT_TRUE(pLine->IsStartedUp());
        EXPECT_EQ(ZOR_DEVICE_LI_POTS, pLine->GetApiDeviceType());
        EXPECT_EQ(VD_HW_TYPE_ALIS, pLine->GetHwDeviceType());
        // The mask has one bit per chip, so chip 5 is 0x20; this is the low byte of the select
        // words in the register traffic.
        EXPECT_EQ(1u << nChip, pLine->GetChipMask());
        ASSERT_EQ(1, pLine->GetHighwayCount());
        EXPECT_EQ(m_pAic->GetInstance(), pLine->GetHighwayNumber(0));
        for (DWORD nTs = 0; nTs < 32; ++nTs)
        {
            // Each line owns two adjacent timeslots starting at 2 * chip + 2: chip 0 has 2 and 3,
            // chip 7 has 16 and 17. The rest of the 32 must be marked taken, so no two lines can
            // offer the same slot.
            const bool bOwn = nTs == DWORD(2 * nChip + 2) || nTs == DWORD(2 * nChip + 3);
            EXPECT_EQ(bOwn ? VD_TIMESLOT_FREE : VD_TIMESLOT_TAKEN, pLine->GetAvailabilityMap(0)[nTs]) << nTs;
        }
    }
    // One past the last chip and one below the first: both ends of the range give null instead of
    // a line.
    EXPECT_EQ(nullptr, m_pAic->GetLine(8));
    EXPECT_EQ(nullptr, m_pAic->GetLine(-1));
}

// The start ends with the reset of all chips: XR7 read with power-state bits 2, then with 0.
TEST_F(VdAicTest, TheStartResetsAllChips)
{
    // A second controller is built by hand here, because the log must hold its start and nothing
    // else. It needs its instance number, its registration with the board and the register bus
    // before StartUp touches the chips.
    VdAic* pAic = static_cast<VdAic*>(VdAic::Create(m_pBoard, 0));
    ASSERT_NE(nullptr, pAic);
    pAic->SetInstance(1);
    ASSERT_TRUE(m_pBoard->RegisterChild(pAic));
    pAic->SetRegisterBus(&Bus());
    // A pending ring is raised before the start so that the reset has something visible to clear.
    Chip(3).Ring();
    ASSERT_EQ(0u, pAic->StartUp(AIC_BASE, 0));
    EXPECT_EQ((Log{"W16 SEL=81FF", "W16 CMD=BF00", "W16 SEL=81FF", "W16 CMD=3F00"}), Bus().Log());
    EXPECT_FALSE(Chip(3).InterruptActive()); // the reset cleared the pending ring
    // The highway number follows the controller's instance, which is 1 here, and not the chip
    // number.
    EXPECT_EQ(1, pAic->GetLine(7)->GetHighwayNumber(0));
}

TEST_F(VdAicTest, ControllerRegisterWindow)
{
    // Gives the odd offset a known content, so that the read case can prove that the value comes
    // from the register.
    Bus().ScriptRegister(AIC_BASE + 13, 0x1234);
    const struct
    {
        const char* pszCase;
        std::function<ZorRc()> call;
        ZorRc rc;
        // Writes must be even and in range, and range is judged first: 13 is refused as odd, but
        // 15, odd as well, is refused as out of range. Reads accept the odd offset 13. A refused
        // access must leave the log empty.
        Log log;
    } aCases[] = {
        {"write 13", [&] { return m_pAic->WriteReg16(13, 1); }, VD_RC_AIC_WRITE_REG16_ODD, {}},
        {"write 16", [&] { return m_pAic->WriteReg16(16, 1); }, VD_RC_AIC_WRITE_REG16_RANGE, {}},
        {"write 15", [&] { return m_pAic->WriteReg16(15, 1); }, VD_RC_AIC_WRITE_REG16_RANGE, {}},
        {"write 12", [&] { return m_pAic->WriteReg16(12, 0x1FF); }, ZOR_S_OK, {"W16 IEN=01FF"}},
        {"read 16",
         [&]
         {
             WORD n = 0;
             return m_pAic->ReadReg16(16, &n);
         },
         VD_RC_AIC_READ_REG16_RANGE,
         {}},
        {"read 13",
         [&]
         {
             WORD n = 0;
             const ZorRc rc = m_pAic->ReadReg16(13, &n);
             EXPECT_EQ(0x1234, n);
             return rc;
         },
         ZOR_S_OK,
         {"R16 0x40D=1234"}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        Bus().ClearLog();
        EXPECT_EQ(c.rc, c.call());
        EXPECT_EQ(c.log, Bus().Log());
    }
}

// Each chip operation's register traffic, word by word.
TEST_F(VdAicTest, ChipCommandsOnTheRegisters)
{
    // Distinct bytes make the word order visible. For the long coefficient, byte 7 goes alone in
    // the high half of C7 (8700), then bytes 5-6, 3-4 and 1-2 follow, and byte 0 travels in the
    // command word behind the coefficient number (0310). The short one starts at C34 with byte 3
    // alone (D300). The command word is last in both cases.
    const BYTE abLong[8] = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87};
    const BYTE abShort[4] = {0xA0, 0xB1, 0xC2, 0xD3};
    // Only the driver's line object changes here, not the chip. The CR1 write to chip 5 must then
    // carry the state in its top bits: 0x8000 for state 2, 0x1100 for CR1 and the value 0x41 make
    // 0x9141.
    Alis(5)->SetPowerStateMember(VdAic::POWER_STATE_2);
    const struct
    {
        const char* pszCase;
        std::function<ZorRc()> call;
        // A select word comes before each command: its low byte is the chip mask, and its high
        // byte is 01 for registers, 04 for a long and 02 for a short coefficient, with 80 added
        // for a read. In the command's high byte, 10 marks a CR and 18 an XR, 20 is added for a
        // read, and the low three bits are the register number, so reading XR6 is 3E.
        Log log;
    } aCases[] = {
        {"CR2 of chips 0 and 2",
         [&] { return m_pAic->WriteCrMask(0x05, 2, 0x5A); },
         {"W16 SEL=0105", "W16 CMD=125A"}},
        {"CR1 of chip 5 with its power state",
         [&] { return m_pAic->WriteCr(5, 1, 0x41); },
         {"W16 SEL=0120", "W16 CMD=9141"}},
        {"XR3 of all", [&] { return m_pAic->WriteXrMask(0xFF, 3, 0x2A); }, {"W16 SEL=01FF", "W16 CMD=1B2A"}},
        {"XR1 of chip 7", [&] { return m_pAic->WriteXr(7, 1, 0x1C); }, {"W16 SEL=0180", "W16 CMD=191C"}},
        {"read CR4 of chip 1",
         [&]
         {
             // The value read is not checked in this table, only the traffic; the next test checks
             // what reads return.
             BYTE n = 0xEE;
             return m_pAic->ReadCr(1, 4, &n);
         },
         {"W16 SEL=8102", "W16 CMD=3400", "R16 CMD=3400"}},
        {"read XR6 of chip 0",
         [&]
         {
             BYTE n = 0xEE;
             return m_pAic->ReadXr(0, 6, &n);
         },
         {"W16 SEL=8101", "W16 CMD=3E00", "R16 CMD=3E00"}},
        {"power state 3 of chip 4",
         [&] { return m_pAic->SetPowerState(4, VdAic::POWER_STATE_3); },
         {"W16 SEL=0110", "W16 CMD=D500"}},
        {"8-byte coefficient 3 to chips 0 and 1",
         [&] { return m_pAic->WriteCoefMask(0x03, 3, 8, abLong); },
         {"W16 SEL=0403", "W16 C7=8700", "W16 C56=6576", "W16 C34=4354", "W16 C12=2132", "W16 CMD=0310"}},
        {"4-byte coefficient 11 to chip 6",
         [&] { return m_pAic->WriteCoef(6, 11, 4, abShort); },
         {"W16 SEL=0240", "W16 C34=D300", "W16 C12=B1C2", "W16 CMD=0BA0"}},
        {"reset of chips 2 and 3",
         [&] { return m_pAic->ResetAlis(0x0C); },
         {"W16 SEL=810C", "W16 CMD=BF00", "W16 SEL=810C", "W16 CMD=3F00"}},
        {"on hook of chips 1 and 7",
         [&] { return m_pAic->GoOnHook(0x82); },
         {"W16 SEL=0182", "W16 CMD=1800"}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        Bus().ClearLog();
        EXPECT_EQ(ZOR_S_OK, c.call());
        EXPECT_EQ(c.log, Bus().Log());
    }
    // The rows ran in order on the same chips, so what remains in them is the combined result. The
    // later reset touched chips 2 and 3 only, which leaves the coefficients of chips 0, 1 and 6 in
    // place.
    EXPECT_EQ(std::vector<BYTE>(abLong, abLong + 8), Coefficient(0, 3));
    EXPECT_EQ(std::vector<BYTE>(abLong, abLong + 8), Coefficient(1, 3));
    EXPECT_EQ(std::vector<BYTE>(abShort, abShort + 4), Coefficient(6, 11));
    EXPECT_EQ(0x5A, Chip(0).Control(2));
    // Mask 0x05 selects chips 0 and 2, so chip 1 must not have taken the value.
    EXPECT_EQ(0x00, Chip(1).Control(2));
    // The state reached the chip together with the CR1 write, without a separate power command.
    EXPECT_EQ(2u, Chip(5).PowerState());
    EXPECT_EQ(3u, Chip(4).PowerState());
    // Setting a power state updates both sides, the chip and the state remembered by the line.
    EXPECT_EQ(VdAic::POWER_STATE_3, Alis(4)->GetPowerState());
    EXPECT_EQ(0x1C, Chip(7).Extended(1));
}

// Reads answer what the chip holds; the power state is read from XR6 and kept in the line.
TEST_F(VdAicTest, ReadsAnswerTheChipsRegisters)
{
    ASSERT_EQ(0u, m_pAic->WriteCr(2, 4, 0x33));
    ASSERT_EQ(0u, m_pAic->WriteXr(2, 6, 0xA4));
    ASSERT_EQ(0u, m_pAic->SetPowerState(2, VdAic::POWER_STATE_2));
    BYTE nValue = 0;
    ASSERT_EQ(0u, m_pAic->ReadCr(2, 4, &nValue));
    EXPECT_EQ(0x33, nValue);
    ASSERT_EQ(0u, m_pAic->ReadXr(2, 6, &nValue));
    // XR6 was written as 0xA4, but the chip reports its power state in the low bits, so state 2
    // makes it read 0xA6.
    EXPECT_EQ(0xA6, nValue);
    // The remembered state is wiped first, so GetPowerState can only give the right answer by
    // reading the chip and storing the result in the line.
    Alis(2)->SetPowerStateMember(0);
    DWORD nState = 0;
    ASSERT_EQ(0u, m_pAic->GetPowerState(2, &nState));
    EXPECT_EQ(VdAic::POWER_STATE_2, nState);
    EXPECT_EQ(VdAic::POWER_STATE_2, Alis(2)->GetPowerState());
    // Counts register accesses made without the driver-wide mutex; the operations above have to
    // take it themselves, as the test does not hold it.
    EXPECT_EQ(0, Bus().UnlockedAccesses());
}

// Every chip operation refuses a chip number above 7 (and a negative one) before any register
// access, and refuses register and coefficient numbers and lengths beyond the chip's.
TEST_F(VdAicTest, RefusedChipOperationsTouchNoRegister)
{
    const BYTE abBytes[8] = {};
    // Serves as a dial string and, in the last row, as a list of DTMF indices. Read as an index,
    // the character is byte 49, far beyond the DTMF table, so that row shows that indices are
    // checked before anything is written.
    const BYTE abDigits[] = "1";
    BYTE nValue = 0;
    DWORD nState = 0;
    BYTE abOut[8] = {};
    // Each operation has its own result code for each kind of refusal, so the code alone tells
    // which check failed. GetPowerState is the exception: it reads XR6 through ReadXr and passes
    // on that method's code for a bad chip.
    const struct
    {
        const char* pszCase;
        std::function<ZorRc()> call;
        ZorRc rc;
    } aCases[] = {
        {"WriteCr chip 8", [&] { return m_pAic->WriteCr(8, 0, 1); }, VD_RC_AIC_WRITE_CR_CHIP},
        {"WriteCr chip -1", [&] { return m_pAic->WriteCr(-1, 0, 1); }, VD_RC_AIC_WRITE_CR_CHIP},
        {"ReadCr chip 8", [&] { return m_pAic->ReadCr(8, 0, &nValue); }, VD_RC_AIC_READ_CR_CHIP},
        {"WriteXr chip 8", [&] { return m_pAic->WriteXr(8, 0, 1); }, VD_RC_AIC_WRITE_XR_CHIP},
        {"ReadXr chip 8", [&] { return m_pAic->ReadXr(8, 0, &nValue); }, VD_RC_AIC_READ_XR_CHIP},
        {"WriteCoef chip 8", [&] { return m_pAic->WriteCoef(8, 0, 8, abBytes); }, VD_RC_AIC_WRITE_COEF_CHIP},
        {"ReadCoef chip 8", [&] { return m_pAic->ReadCoef(8, 0, 8, abOut); }, VD_RC_AIC_READ_COEF_CHIP},
        {"SetPowerState chip 8", [&] { return m_pAic->SetPowerState(8, 0x4000); },
         VD_RC_AIC_SET_POWER_STATE_CHIP},
        {"GetPowerState chip 8", [&] { return m_pAic->GetPowerState(8, &nState); }, VD_RC_AIC_READ_XR_CHIP},
        {"PulseDial chip 8", [&] { return m_pAic->PulseDial(8, abDigits, 1, 1, 1, 1); },
         VD_RC_AIC_PULSE_DIAL_CHIP},
        {"SendDtmfDigits chip 8", [&] { return m_pAic->SendDtmfDigits(8, abBytes, 1, 1, 1); },
         VD_RC_AIC_SEND_DTMF_CHIP},
        {"PlayToneBursts chip 8", [&] { return m_pAic->PlayToneBursts(8, 0, 1, 1, 1); },
         VD_RC_AIC_TONE_BURSTS_CHIP},
        {"StartTone chip 8", [&] { return m_pAic->StartTone(8, 1); }, VD_RC_AIC_START_TONE_CHIP},
        {"StopTone chip 8", [&] { return m_pAic->StopTone(8); }, VD_RC_AIC_STOP_TONE_CHIP},
        {"WriteCrMask CR6", [&] { return m_pAic->WriteCrMask(1, 6, 1); }, VD_RC_AIC_WRITE_CR_MASK_REGISTER},
        {"WriteCr CR6", [&] { return m_pAic->WriteCr(0, 6, 1); }, VD_RC_AIC_WRITE_CR_REGISTER},
        {"ReadCr CR6", [&] { return m_pAic->ReadCr(0, 6, &nValue); }, VD_RC_AIC_READ_CR_REGISTER},
        {"WriteXrMask XR8", [&] { return m_pAic->WriteXrMask(1, 8, 1); }, VD_RC_AIC_WRITE_XR_MASK_REGISTER},
        {"WriteXr XR8", [&] { return m_pAic->WriteXr(0, 8, 1); }, VD_RC_AIC_WRITE_XR_REGISTER},
        {"ReadXr XR8", [&] { return m_pAic->ReadXr(0, 8, &nValue); }, VD_RC_AIC_READ_XR_REGISTER},
        {"WriteCoefMask 16", [&] { return m_pAic->WriteCoefMask(1, 16, 8, abBytes); },
         VD_RC_AIC_WRITE_COEF_MASK_NUMBER},
        {"WriteCoefMask length 6", [&] { return m_pAic->WriteCoefMask(1, 0, 6, abBytes); },
         VD_RC_AIC_WRITE_COEF_MASK_LENGTH},
        {"WriteCoef 16", [&] { return m_pAic->WriteCoef(0, 16, 8, abBytes); }, VD_RC_AIC_WRITE_COEF_NUMBER},
        {"WriteCoef length 0", [&] { return m_pAic->WriteCoef(0, 0, 0, abBytes); },
         VD_RC_AIC_WRITE_COEF_LENGTH},
        {"ReadCoef 16", [&] { return m_pAic->ReadCoef(0, 16, 8, abOut); }, VD_RC_AIC_READ_COEF_NUMBER},
        {"ReadCoef length 5", [&] { return m_pAic->ReadCoef(0, 0, 5, abOut); }, VD_RC_AIC_READ_COEF_LENGTH},
        {"StartTone generator 3", [&] { return m_pAic->StartTone(0, 3); }, VD_RC_AIC_START_TONE_GENERATOR},
        {"DTMF index 12", [&] { return m_pAic->SendDtmfDigits(0, abDigits, 1, 1, 1); },
         VD_RC_AIC_SEND_DTMF_BAD_INDEX},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        Bus().ClearLog();
        EXPECT_EQ(c.rc, c.call());
        // The streamed text is evaluated only when the check fails, that is when the log has an
        // entry, so front() is never called on an empty log.
        EXPECT_TRUE(Bus().Log().empty()) << Bus().Log().front();
    }
}

// The coefficient read gives exactly the coefficient's bytes, from the read-back words after the
// chip's answer time, without the mutex held across that wait.
TEST_F(VdAicTest, ReadCoefGivesExactlyTheCoefficient)
{
    const BYTE abLong[8] = {0x01, 0x12, 0x23, 0x34, 0x45, 0x56, 0x67, 0x78};
    const BYTE abShort[4] = {0x9A, 0xAB, 0xBC, 0xCD};
    ASSERT_EQ(0u, m_pAic->WriteCoef(3, 5, 8, abLong));
    ASSERT_EQ(0u, m_pAic->WriteCoef(3, 10, 4, abShort));
    Bus().ClearLog();
    // Two bytes longer than the coefficient and filled with 0xEE, so that a write past the eighth
    // byte shows. The read-back words hold 10 bytes in all, and the first of them is an echo of
    // the command.
    BYTE abOut[10];
    memset(abOut, 0xEE, sizeof(abOut));
    ASSERT_EQ(0u, m_pAic->ReadCoef(3, 5, 8, abOut));
    EXPECT_EQ(0, memcmp(abLong, abOut, 8));
    EXPECT_EQ(0xEE, abOut[8]);
    // Word RB2 holds the command's high byte 25 and then byte 0 (01); the next three words hold
    // two bytes each, and RB10 has byte 7 in its high half with padding below. Byte 0 therefore
    // comes from a low half and the last byte from a high half.
    EXPECT_EQ((Log{"W16 SEL=8408", "W16 CMD=2500", "R16 RB2=2501", "R16 RB4=1223", "R16 RB6=3445",
                   "R16 RB8=5667", "R16 RB10=7800"}),
              Bus().Log());
    const std::vector<long long> anTimes = Bus().LogTimesUs();
    // Entry 1 is the read command and entry 2 the first read-back word, so their distance is the
    // wait: at least 160 ms.
    EXPECT_GE(anTimes[2] - anTimes[1], 160000);
    // Filled again because the long read left data in byte 4, which now has to prove that the
    // short read stops after four bytes.
    memset(abOut, 0xEE, sizeof(abOut));
    Bus().ClearLog();
    ASSERT_EQ(0u, m_pAic->ReadCoef(3, 10, 4, abOut));
    EXPECT_EQ(0, memcmp(abShort, abOut, 4));
    EXPECT_EQ(0xEE, abOut[4]);
    EXPECT_EQ((Log{"W16 SEL=8208", "W16 CMD=2A00", "R16 RB2=2A9A", "R16 RB4=ABBC", "R16 RB6=CD00"}),
              Bus().Log());
}

// Opening loads the set: coefficients (9-13 short) and the register image, CR5, XR4 and XR7 left.
TEST_F(VdAicTest, OpeningLoadsTheConfigurationSet)
{
    // The log is cleared so that its size can be checked as a whole: 4 + 66 + 20 + 22 = 112 words.
    // That total leaves no room for a separate load per chip; each transfer goes to all eight
    // chips at once.
    Bus().ClearLog();
    ASSERT_EQ(0u, m_pAic->Open(OWNER, -1));
    const Log log = Bus().Log();
    // Reset (4 words), 11 long coefficients of 6 words, 5 short of 4, 11 registers of 2.
    EXPECT_EQ(4u + 11 * 6 + 5 * 4 + 11 * 2, log.size());
    for (LONG nChip = 0; nChip < VdAic::CHIPS; ++nChip)
    {
        SCOPED_TRACE(nChip);
        // The coefficients checked are those at the edges of the two lengths: 0 and 15 are long, 9
        // and 13 are the first and last short ones.
        EXPECT_EQ((std::vector<BYTE>{0x00, 0x42, 0x48, 0x81, 0xA5, 0x80, 0x00, 0x98}), Coefficient(nChip, 0));
        EXPECT_EQ((std::vector<BYTE>{0x25, 0xC7, 0x10, 0xD5}), Coefficient(nChip, 9));
        EXPECT_EQ((std::vector<BYTE>{0xB2, 0x55, 0x0F, 0x8E}), Coefficient(nChip, 13));
        EXPECT_EQ((std::vector<BYTE>{0xFD, 0xB5, 0xBA, 0x07, 0xDA, 0x00, 0x00, 0x00}),
                  Coefficient(nChip, 15));
        const BYTE abControl[5] = {0xFF, 0x05, 0x04, 0x00, 0x00};
        for (DWORD n = 0; n < 5; ++n)
        {
            EXPECT_EQ(abControl[n], Chip(nChip).Control(n)) << "CR" << n;
        }
        // XR4 is not part of the load, so the 0x00 at index 4 is what the chip holds after the
        // reset.
        const BYTE abExtended[7] = {0x02, 0x1C, 0x7D, 0x3B, 0x00, 0x22, 0x00};
        for (DWORD n = 0; n < 7; ++n)
        {
            EXPECT_EQ(abExtended[n], Chip(nChip).Extended(n)) << "XR" << n;
        }
    }
    // The last register load is XR6, the last coefficient 15 before the registers.
    EXPECT_EQ("W16 CMD=1E00", log.back());
    EXPECT_EQ(0, Bus().UnlockedAccesses());
}

// Attribute 9 loads a set into all chips at once; only its lowest byte counts.
TEST_F(VdAicTest, TheSetAttributeLoadsEachSet)
{
    OpenController();
    // The sets are loaded one after another without closing, so each must fully replace the last.
    // The value 0x0103 has 0x03 as its lowest byte and must load set 3.
    const struct
    {
        DWORD nValue;
        BYTE nXr3;
        std::vector<BYTE> coef0;
        std::vector<BYTE> coef13;
    } aSets[] = {
        {0, 0x3B, {0x00, 0x42, 0x48, 0x81, 0xA5, 0x80, 0x00, 0x98}, {0xB2, 0x55, 0x0F, 0x8E}},
        {1, 0x32, {0x80, 0x2D, 0x38, 0x8B, 0xAC, 0x00, 0x00, 0x98}, {0x3B, 0x45, 0x0F, 0x8E}},
        {2, 0x2E, {0x80, 0x2D, 0x38, 0x8B, 0xD0, 0x00, 0x00, 0x98}, {0xA3, 0x45, 0x0F, 0x8E}},
        {0x0103, 0x36, {0x00, 0x42, 0x48, 0x81, 0xA6, 0x80, 0x00, 0x98}, {0x4A, 0x55, 0xB5, 0x84}},
        {4, 0x32, {0x80, 0x52, 0x48, 0x81, 0xAF, 0x80, 0x00, 0x98}, {0x09, 0x05, 0x0F, 0x8E}},
        {5, 0x22, {0x00, 0x42, 0x48, 0x81, 0xAE, 0x80, 0x00, 0x98}, {0xB2, 0x55, 0x0F, 0x8E}},
    };
    for (const auto& set : aSets)
    {
        SCOPED_TRACE(set.nValue);
        ASSERT_EQ(0u, SetSet(&set.nValue, sizeof(set.nValue)));
        EXPECT_EQ(set.nValue & 0xFF, m_pAic->GetSetId());
        for (LONG nChip = 0; nChip < VdAic::CHIPS; ++nChip)
        {
            EXPECT_EQ(set.nXr3, Chip(nChip).Extended(3));
            EXPECT_EQ(set.coef0, Coefficient(nChip, 0));
            EXPECT_EQ(set.coef13, Coefficient(nChip, 13));
        }
    }
    // Set 6 and a short buffer are refused: set and chips stay as they are.
    const std::uint32_t nCommands = m_model.Commands();
    const DWORD nSix = 6;
    EXPECT_EQ(VD_RC_AIC_ATTR_SET_UNKNOWN_SET, SetSet(&nSix, sizeof(nSix)));
    // Holds a valid set number, so only its size of two bytes can be the cause of the refusal.
    const WORD nShort = 1;
    EXPECT_EQ(VD_RC_AIC_ATTR_SET_SIZE, SetSet(&nShort, sizeof(nShort)));
    // The first element is a valid set number too; the eight-byte size is what gets refused, so
    // the size must match exactly and not just be large enough.
    const DWORD nBig[2] = {1, 0};
    EXPECT_EQ(VD_RC_AIC_ATTR_SET_SIZE, SetSet(nBig, sizeof(nBig)));
    // The chips received no command during the three refusals, so the checks come before any
    // loading, and the set number stays at 5.
    EXPECT_EQ(nCommands, m_model.Commands());
    EXPECT_EQ(5u, m_pAic->GetSetId());
    // The set survives closing and opening.
    ASSERT_EQ(0u, m_pAic->Close());
    // Closing resets the chips, so the XR3 value of set 5 checked next can only come from the load
    // done by this open, which uses the remembered set number and not set 0.
    ASSERT_EQ(0u, m_pAic->Open(OWNER, -1));
    EXPECT_EQ(0x22, Chip(0).Extended(3));
}

TEST_F(VdAicTest, AttributeTypesAndUnknownIds)
{
    DWORD nType = 0;
    DWORD nSize = 0;
    DWORD bReadOnly = 0;
    ASSERT_EQ(0u, m_pAic->GetAttributeType(VdAic::ATTR_SET_ID, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(ZOR_ATTR_TYPE_UINT32, nType);
    EXPECT_EQ(4u, nSize);
    EXPECT_EQ(0u, bReadOnly);
    ASSERT_EQ(0u, m_pAic->GetAttributeType(ZOR_ATTR_USER_DATA0, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(0u, bReadOnly);
    // 8 and 10 are the direct neighbours of the set attribute's number 9, and 0x100 lies well away
    // from it.
    for (DWORD nId : {8u, 10u, 0x100u})
    {
        SCOPED_TRACE(nId);
        EXPECT_EQ(VD_RC_AIC_ATTR_TYPE_UNKNOWN_ID, m_pAic->GetAttributeType(nId, &nType, &nSize, &bReadOnly));
        // A refusal overwrites the outputs with a neutral answer: binary, size 0, read-only. The
        // variables still held the previous attribute's values, so leftovers would show here.
        EXPECT_EQ(ZOR_ATTR_TYPE_BINARY, nType);
        EXPECT_EQ(0u, nSize);
        EXPECT_EQ(1u, bReadOnly);
        DWORD nValue = 0;
        // Preset to a nonzero value so that the 0 expected after a refusal must have been written.
        DWORD cbReturned = 9;
        EXPECT_EQ(VD_RC_AIC_ATTR_GET_UNKNOWN_ID, m_pAic->GetAttributeValue(nId, &nValue, 4, &cbReturned));
        EXPECT_EQ(0u, cbReturned);
        EXPECT_EQ(VD_RC_AIC_ATTR_SET_UNKNOWN_ID, m_pAic->SetAttributeValue(nId, &nValue, 4));
    }
    // Three bytes are one short of the attribute's four; the read is refused and reports nothing
    // returned.
    DWORD nValue = 0;
    DWORD cbReturned = 9;
    EXPECT_EQ(VD_RC_AIC_ATTR_GET_SMALL,
              m_pAic->GetAttributeValue(VdAic::ATTR_SET_ID, &nValue, 3, &cbReturned));
    EXPECT_EQ(0u, cbReturned);
}

// An unknown set fills the DTMF tables only; the coefficient image keeps the loaded set.
TEST_F(VdAicTest, AnUnknownSetFillsTheDtmfTablesOnly)
{
    // Before any set is loaded the DTMF tables are zero, which shows that the rows checked below
    // come from the call that follows.
    const BYTE abZero[4] = {};
    ASSERT_EQ(0, memcmp(abZero, m_pAic->GetDtmfRow(1), 4));
    // The unknown set number is not an error: the call returns 0 and still fills the tables.
    EXPECT_EQ(0u, m_pAic->InitDefaultCoefValues(7));
    // Rows and columns are shared as on a telephone keypad: 0, 10 and 11 have the same row, and 0
    // and 8 have the same column, as do 1 and 10, and 6 and 11.
    const struct
    {
        DWORD nIndex;
        BYTE abRow[4];
        BYTE abColumn[4];
    } aDigits[] = {
        {0, {0x1D, 0x1B, 0x5C, 0xCC}, {0xEC, 0x1D, 0x52, 0x22}},
        {1, {0x11, 0xB3, 0x5A, 0x2C}, {0x32, 0x32, 0x52, 0xB3}},
        {6, {0x12, 0x33, 0x5A, 0xC3}, {0xAA, 0xAC, 0x51, 0xD2}},
        {8, {0x13, 0x3C, 0x5B, 0x32}, {0xEC, 0x1D, 0x52, 0x22}},
        {10, {0x1D, 0x1B, 0x5C, 0xCC}, {0x32, 0x32, 0x52, 0xB3}},
        {11, {0x1D, 0x1B, 0x5C, 0xCC}, {0xAA, 0xAC, 0x51, 0xD2}},
    };
    for (const auto& digit : aDigits)
    {
        EXPECT_EQ(0, memcmp(digit.abRow, m_pAic->GetDtmfRow(digit.nIndex), 4)) << digit.nIndex;
        EXPECT_EQ(0, memcmp(digit.abColumn, m_pAic->GetDtmfColumn(digit.nIndex), 4)) << digit.nIndex;
    }
    EXPECT_EQ(0u, m_pAic->InitDefaultRegValues(7));
    // Nothing was loaded: the chips get the image of no set (all zero) and hold it.
    ASSERT_EQ(0u, m_pAic->WriteCoefValues(0x01));
    EXPECT_EQ(std::vector<BYTE>(8, 0), Coefficient(0, 0));
    // The open loads set 0 into the images. Initialising with 7 afterwards must leave them alone,
    // so writing them to chip 0 again yields the values of set 0, such as 0x3B in XR3.
    OpenController();
    ASSERT_EQ(0u, m_pAic->InitDefaultCoefValues(7));
    ASSERT_EQ(0u, m_pAic->InitDefaultRegValues(7));
    ASSERT_EQ(0u, m_pAic->WriteCoefValues(0x01));
    ASSERT_EQ(0u, m_pAic->WriteRegValues(0x01));
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x42, 0x48, 0x81, 0xA5, 0x80, 0x00, 0x98}), Coefficient(0, 0));
    EXPECT_EQ(0x3B, Chip(0).Extended(3));
}

TEST_F(VdAicTest, DigitConversion)
{
    // Letters are accepted in either case up to D, and everything else, the terminating null
    // included, gives -1. These indices are not those of the DTMF tables: here 10 is the letter A,
    // while entry 10 there shares the row of digit 0.
    const struct
    {
        char c;
        LONG nIndex;
    } aCases[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'D', 13}, {'a', 10}, {'d', 13}, {'*', 14},
                  {'#', 15}, {'E', -1}, {'e', -1}, {'x', -1}, {' ', -1}, {'\0', -1}};
    for (const auto& c : aCases)
    {
        EXPECT_EQ(c.nIndex, VdAic::DigitToTwoOctetCoeffIndex(c.c)) << c.c;
    }
}

// Enabling switches the controller's interrupt output and its board interrupt; an interrupt
// status of 0x81 serves line 0, then line 7.
TEST_F(VdAicTest, InterruptServiceServesTheRequestingLinesInOrder)
{
    Bus().ClearLog();
    ASSERT_EQ(0u, m_pAic->Open(OWNER, -1));
    Bus().ClearLog();
    // The controller's own interrupt enable is written first and the board's interrupt is switched
    // on after it.
    ASSERT_EQ(0u, m_pAic->Enable());
    EXPECT_EQ((Log{"W16 IEN=01FF", "irq-on aic"}), Bus().Log());
    OpenLine(0);
    OpenLine(7);
    // Chip 7 raises its event before chip 0, so the order found below comes from the status bits
    // and not from the order of arrival.
    Chip(7).CallerId();
    Chip(0).Cadence();
    EXPECT_TRUE(m_model.InterruptActive());
    Bus().ClearLog();
    {
        // Interrupt service expects the driver-wide mutex to be held by its caller; the inner
        // scope releases it before the checks.
        VdDriverLockGuard lock;
        EXPECT_EQ(0u, m_pAic->OnServeIrqs());
    }
    const Log log = Bus().Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("R16 IST=0081", log.front());
    // Only the select words are kept, since they show which chip is served and when: 8101 is a
    // read from chip 0, 8180 one from chip 7.
    std::vector<std::string> selects;
    for (const std::string& line : log)
    {
        if (line.rfind("W16 SEL=", 0) == 0)
        {
            selects.push_back(line);
        }
    }
    // Each line: XR6 (its power state), then XR0 (its events).
    EXPECT_EQ((Log{"W16 SEL=8101", "W16 SEL=8101", "W16 SEL=8180", "W16 SEL=8180"}), selects);
    // Serving both lines took away their requests, so the controller's interrupt output is idle
    // again.
    EXPECT_FALSE(m_model.InterruptActive());
    EventRecord record = {};
    ASSERT_EQ(ZOR_S_OK, m_queue.Get(&record));
    EXPECT_EQ(Alis(0)->GetHandle(), record.m_hSource);
    EXPECT_EQ(VdAlis::EVENT_CADENCE, record.m_nEventCode);
    ASSERT_EQ(ZOR_S_OK, m_queue.Get(&record));
    EXPECT_EQ(Alis(7)->GetHandle(), record.m_hSource);
    EXPECT_EQ(VdAlis::EVENT_CALLER_ID, record.m_nEventCode);
    Bus().ClearLog();
    // Disabling keeps the same order as enabling: the controller's register first, then the board
    // interrupt.
    ASSERT_EQ(0u, m_pAic->Disable());
    EXPECT_EQ((Log{"W16 IEN=0000", "irq-off aic"}), Bus().Log());
    EXPECT_EQ(0u, m_model.InterruptEnable());
}

// The debug dump turns on the PCM test loops (CR3 = 0xF0) of all chips; the next set load
// restores CR3 from the set.
TEST_F(VdAicTest, DebugDumpTurnsOnThePcmTestLoops)
{
    OpenController();
    EXPECT_EQ(0u, m_pAic->DbgDump(3));
    for (LONG nChip = 0; nChip < VdAic::CHIPS; ++nChip)
    {
        EXPECT_EQ(0xF0, Chip(nChip).Control(3)) << nChip;
    }
    // Set 1 has 0x00 in CR3, so loading it ends the test loops; the load goes to all chips and
    // chip 4 is taken as a sample.
    const DWORD nSet = 1;
    ASSERT_EQ(0u, SetSet(&nSet, sizeof(nSet)));
    EXPECT_EQ(0x00, Chip(4).Control(3));
}

// Off hook: XR3 retuned in sets 2 and 4 (with their waits), power state 1, the line seized, power
// state 2.
TEST_F(VdAicTest, OffHookSequencePerSet)
{
    OpenController();
    // The second retune word restores the set's own XR3 value. Set 2 goes to 0x2A, waits 6 ms and
    // returns to 0x2E; set 4 goes to 0x2B, waits 300 ms and returns to 0x32. Set 0 writes no XR3
    // at all.
    const struct
    {
        DWORD nSet;
        Log retune;
        long long nRetuneUs;
    } aCases[] = {
        {0, {}, 0},
        {2, {"W16 SEL=0104", "W16 CMD=1B2A", "W16 SEL=0104", "W16 CMD=1B2E"}, 6000},
        {4, {"W16 SEL=0104", "W16 CMD=1B2B", "W16 SEL=0104", "W16 CMD=1B32"}, 300000},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nSet);
        ASSERT_EQ(0u, SetSet(&c.nSet, sizeof(c.nSet)));
        Bus().ClearLog();
        ASSERT_EQ(0u, m_pAic->GoOffHook(0x04));
        Log expected = c.retune;
        // The common part for chip 2: 5500 writes CR5 with the bits of power state 1, 1804 sets
        // 0x04 in XR0 to seize the line, and 9500 writes CR5 again with power state 2.
        for (const char* psz :
             {"W16 SEL=0104", "W16 CMD=5500", "W16 SEL=0104", "W16 CMD=1804", "W16 SEL=0104", "W16 CMD=9500"})
        {
            expected.push_back(psz);
        }
        EXPECT_EQ(expected, Bus().Log());
        // Only with a retune are entries 1 and 2 the temporary XR3 value and the select that
        // follows the wait; in set 0 they belong to the common part.
        if (c.nRetuneUs != 0)
        {
            const std::vector<long long> anTimes = Bus().LogTimesUs();
            EXPECT_GE(anTimes[2] - anTimes[1], c.nRetuneUs);
        }
        EXPECT_TRUE(Chip(2).OffHook());
        EXPECT_EQ(2u, Chip(2).PowerState());
        // Back on hook, so that the next set starts from a released line.
        ASSERT_EQ(0u, m_pAic->GoOnHook(0x04));
        EXPECT_FALSE(Chip(2).OffHook());
    }
}

TEST_F(VdAicTest, ClosingResetsTheChips)
{
    OpenController();
    // The line is seized first, so that the reset on closing has an off-hook chip in power state 2
    // to bring back.
    ASSERT_EQ(0u, m_pAic->GoOffHook(0x01));
    Bus().ClearLog();
    ASSERT_EQ(0u, m_pAic->Close());
    const Log log = Bus().Log();
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "W16 CMD=BF00"));
    EXPECT_FALSE(Chip(0).OffHook());
    EXPECT_EQ(0u, Chip(0).PowerState());
    // The reset also loses the coefficients, which is why every open has to load the set again.
    EXPECT_EQ(std::vector<BYTE>(8, 0), Coefficient(0, 0));
}

// The tone generators of the unused paths: DTMF digits through coefficients 11 and 12, bursts,
// and the generators on and off; CR1 ends as it was.
TEST_F(VdAicTest, TonesAndDtmf)
{
    OpenController();
    // Two digits go out through the same coefficient pair, so what remains is the second one: row
    // and column of index 11. CR1 is back at 0x05, its value in set 0.
    const BYTE abIndices[] = {5, 11};
    ASSERT_EQ(0u, m_pAic->SendDtmfDigits(1, abIndices, 2, 40, 40));
    EXPECT_EQ((std::vector<BYTE>{0x1D, 0x1B, 0x5C, 0xCC}), Coefficient(1, 11));
    EXPECT_EQ((std::vector<BYTE>{0xAA, 0xAC, 0x51, 0xD2}), Coefficient(1, 12));
    EXPECT_EQ(0x05, Chip(1).Control(1));
    // Generator 2 sets 0x80 in CR1 and generator 1 sets 0x40, each replacing the other. Starting a
    // tone also clears 0x04, and stopping does not bring it back: CR1 goes from 0x05 to 0x81, 0x41
    // and then 0x01.
    ASSERT_EQ(0u, m_pAic->StartTone(1, 2));
    EXPECT_EQ(0x81, Chip(1).Control(1));
    ASSERT_EQ(0u, m_pAic->StartTone(1, 1));
    EXPECT_EQ(0x41, Chip(1).Control(1));
    ASSERT_EQ(0u, m_pAic->StopTone(1));
    EXPECT_EQ(0x01, Chip(1).Control(1));
    Bus().ClearLog();
    // Two bursts make four CR1 writes to chip 1: 0x41 turns the tone on and 0x01 turns it off, so
    // the last write leaves the generator silent.
    ASSERT_EQ(0u, m_pAic->PlayToneBursts(1, 0, 2, 10, 10));
    EXPECT_EQ((Log{"W16 SEL=0102", "W16 CMD=1141", "W16 SEL=0102", "W16 CMD=1101", "W16 SEL=0102",
                   "W16 CMD=1141", "W16 SEL=0102", "W16 CMD=1101"}),
              Bus().Log());
}
} // namespace

// The JTAG test-bus controller on the chip bench: one 16-bit board register holds its pins, a TAP
// model sits on chain 1 (TMS pin 1, with TDO) and a second on chain 2 (its TMS only), both on
// the shared TCK and TDI.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <ZorAttributes.h>
#include <ZorJtagIoctl.h>
#include "Sys/DeviceCore/VdTbc.h"
#include "Sys/DeviceCore/VdTbcRc.h"
#include "Sys/Nic/VdNicRc.h"
#include "platform/card/jtag/TapChip.h"
#include "tests/Sys/DeviceCore/ChipBenchFixture.h"
#include "tests/support/PinRegister.h"

namespace
{
using Tap = ZorCard::TapChip;

// The bus, the pin map and the wired register all use this number; if they differed, pin writes
// would not reach the TAP models.
constexpr DWORD JTAG = 0x40;
const char* const JTAG_NAME[] = {"JTAG"};
constexpr WORD BIT_TMS1 = 0x0001; // TMS of chain c + 1 at bit c
constexpr WORD BIT_TMS2 = 0x0002;
constexpr WORD BIT_AUX9 = 0x0100;
constexpr WORD BIT_AUX10 = 0x0200;
constexpr WORD BIT_TDI = 0x0400;
constexpr WORD BIT_TCK = 0x0800;
constexpr WORD BIT_PIN13 = 0x1000;
constexpr WORD BIT_TDO = 0x2000;
// Its three lowest bits are 1, 1 and 0, counted from bit 0; the TDO control test depends on them.
constexpr uint32_t ID_CODE = 0x1502C093;
constexpr DWORD OWNER = 0x77;

// All pins share one register and differ only in their mask. The loop gives the seven TMS pins
// bits 0 to 6, so it relies on their indexes being consecutive.
TbcPinMap MakePinMap()
{
    TbcPinMap map = {};
    for (LONG nChain = 0; nChain < 7; ++nChain)
    {
        map.m_aPins[VD_TBC_PIN_TMS1 + nChain] = {JTAG, static_cast<WORD>(1u << nChain), 0};
    }
    map.m_aPins[VD_TBC_PIN_AUX9] = {JTAG, BIT_AUX9, 0};
    map.m_aPins[VD_TBC_PIN_AUX10] = {JTAG, BIT_AUX10, 0};
    map.m_aPins[VD_TBC_PIN_TDI] = {JTAG, BIT_TDI, 0};
    map.m_aPins[VD_TBC_PIN_TCK] = {JTAG, BIT_TCK, 0};
    map.m_aPins[VD_TBC_PIN_LEVEL13] = {JTAG, BIT_PIN13, 0};
    map.m_aPins[VD_TBC_PIN_TDO] = {JTAG, BIT_TDO, 0};
    return map;
}

// Writes the highest bit first and keeps leading zeros: Bits(5, 4) gives 0101. The count must not
// exceed 32, the width of the shifted value.
std::string Bits(uint32_t nValue, int nCount)
{
    std::string text;
    for (int i = nCount - 1; i >= 0; --i)
    {
        text += ((nValue >> i) & 1u) ? '1' : '0';
    }
    return text;
}

// Two levels of outcome: nStatus is what the I/O control call returned, nResult is the code inside
// the reply record. nResult stays 0 when the output area is under 12 bytes, so it means something
// only after nStatus has been checked.
struct Reply
{
    LONG nStatus;
    DWORD cbReturned;
    DWORD nResult;
};

// Joins one controller to two TAP models through a simulated pin register. A test calls the
// controller directly or sends it requests, then looks at the TAP states, the register outputs or
// the bus log.
class VdTbcTest : public ChipBench
{
protected:
    void SetUp() override
    {
        ChipBench::SetUp();
        // The register and the pin map have to be in place before MakeChip, because the controller
        // fetches the map and drives pins while it starts.
        Bus().NameRegisters(JTAG, JTAG_NAME, 1);
        Bus().AttachWiredRegister(JTAG, &m_jtag);
        m_pinMap = MakePinMap();
        Bus().ScriptTbcPinMap(&m_pinMap, ZOR_S_OK);
        m_pTbc = MakeChip<VdTbc>("tbc");
        ASSERT_NE(nullptr, m_pTbc);
        ASSERT_EQ(0u, m_rcStart);
    }
    void TearDown() override
    {
        // The message is built only when the check fails, which means the list has an entry and
        // front() is valid.
        EXPECT_TRUE(m_tap1.Violations().empty()) << m_tap1.Violations().front();
        EXPECT_TRUE(m_tap2.Violations().empty()) << m_tap2.Violations().front();
        ChipBench::TearDown();
    }
    // Clears the log last, so a test sees only the bus traffic it causes itself. Both TAPs are in
    // Run-Test/Idle afterwards.
    void OpenAndEnable()
    {
        ASSERT_EQ(0u, m_pTbc->Open(OWNER, -1));
        ASSERT_EQ(0u, m_pTbc->Enable());
        Bus().ClearLog();
    }
    Reply Send(DWORD nCode, std::vector<BYTE> input, DWORD cbOutput)
    {
        // The four spare bytes keep the pointer usable for an output size of 0. The 0xEE fill
        // makes a result that was never written differ from 0, which means success.
        std::vector<BYTE> output(cbOutput + 4, 0xEE);
        OsaIrp irp = {nCode, input.data(), output.data(), static_cast<DWORD>(input.size()), cbOutput,
                      0,     0x55,         OWNER};
        Reply reply = {};
        reply.nStatus = m_pTbc->OnIoControl(&irp);
        reply.cbReturned = irp.m_nBytesReturned;
        // The result code is the third DWORD of the reply, at offset 8, so 12 bytes are needed to
        // read it.
        if (cbOutput >= 12)
        {
            memcpy(&reply.nResult, &output[8], sizeof(DWORD));
        }
        return reply;
    }
    // Only the addresses of the two buffers go into the request, as 32-bit numbers, not their
    // contents. Both buffers must therefore stay alive until Send has returned.
    static std::vector<BYTE> ScanRequest(DWORD nChain, const void* pVector, DWORD cbVector, void* pCapture,
                                         DWORD cbCapture)
    {
        ZorJtagScanRequest request = {};
        request.m_nChain = nChain;
        request.m_nVectorAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pVector));
        request.m_cbVector = cbVector;
        request.m_nCaptureAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pCapture));
        request.m_cbCapture = cbCapture;
        const BYTE* p = reinterpret_cast<const BYTE*>(&request);
        return std::vector<BYTE>(p, p + sizeof(request));
    }
    static std::vector<BYTE> ControlRequest(DWORD nCommand)
    {
        ZorJtagControlRequest request = {};
        request.m_nCommand = nCommand;
        const BYTE* p = reinterpret_cast<const BYTE*>(&request);
        return std::vector<BYTE>(p, p + sizeof(request));
    }

    Tap m_tap1{ID_CODE};
    Tap m_tap2{0x0BADCAFE};
    // Every write hands the same TCK and TDI to both TAPs, each with its own TMS bit, so a clock
    // meant for one chain also reaches the other. BIT_TDO is the input bit, and its level comes
    // from the first TAP alone.
    PinRegister m_jtag{BIT_TDO,
                       [this](WORD n)
                       {
                           m_tap1.DrivePins((n & BIT_TMS1) != 0, (n & BIT_TCK) != 0, (n & BIT_TDI) != 0);
                           m_tap2.DrivePins((n & BIT_TMS2) != 0, (n & BIT_TCK) != 0, (n & BIT_TDI) != 0);
                       },
                       [this]() { return static_cast<WORD>(m_tap1.Tdo() ? BIT_TDO : 0); }};
    TbcPinMap m_pinMap = {};
    VdTbc* m_pTbc = nullptr;
};

// The log still holds the start made by SetUp. Each pin is a read followed by a write that changes
// one bit: 2000 with 0200 gives 2200 for pin 10, then with 1000 gives 3200 for pin 13.
TEST_F(VdTbcTest, StartTakesThePinMapAndDrivesPins10And13)
{
    EXPECT_EQ(ZOR_DEVICE_TBC, m_pTbc->GetApiDeviceType());
    EXPECT_EQ(VD_HW_TYPE_TBC, m_pTbc->GetHwDeviceType());
    // TDO reads high outside the Shift states (the pull-up); writing the input bit back changes nothing.
    EXPECT_EQ((std::vector<std::string>{"tbc-pin-map", "R16 JTAG=2000", "W16 JTAG=2200", "R16 JTAG=2200",
                                        "W16 JTAG=3200"}),
              Bus().Log());
}

// The boards of this build have no pin map: the controller cannot start.
TEST_F(VdTbcTest, WithoutAPinMapTheStartFails)
{
    // Takes the place of the map scripted in SetUp, so the second controller finds none. Its log
    // must then hold the map request alone, with no pin read or written.
    Bus().ScriptTbcPinMap(nullptr, VD_RC_NIC_TBC_PIN_MAP_NOT_IMPLEMENTED);
    VdTbc* pTbc = static_cast<VdTbc*>(VdTbc::Create(m_pBoard, 0));
    ASSERT_NE(nullptr, pTbc);
    pTbc->SetInstance(1);
    ASSERT_TRUE(m_pBoard->RegisterChild(pTbc));
    m_pBoard->Carry(pTbc, "tbc2");
    Bus().ClearLog();
    EXPECT_EQ(VD_RC_NIC_TBC_PIN_MAP_NOT_IMPLEMENTED, pTbc->StartUp(0, 0));
    EXPECT_EQ(std::vector<std::string>{"tbc-pin-map"}, Bus().Log());
}

// Both TAPs are checked because enabling and disabling move every chain, while a scan moves only
// the one it names.
TEST_F(VdTbcTest, EnableLeavesEveryTapInRunTestIdleAndDisableInTestLogicReset)
{
    OpenAndEnable();
    EXPECT_EQ(Tap::State::RunTestIdle, m_tap1.GetState());
    EXPECT_EQ(Tap::State::RunTestIdle, m_tap2.GetState());
    // Pins 9, 10 and 13 are high while every TMS, TDI and TCK rest low. The TDO bit is masked out
    // because it is an input.
    EXPECT_EQ(BIT_AUX9 | BIT_AUX10 | BIT_PIN13, m_jtag.Outputs() & ~BIT_TDO);
    ASSERT_EQ(0u, m_pTbc->Disable());
    EXPECT_EQ(Tap::State::TestLogicReset, m_tap1.GetState());
    EXPECT_EQ(Tap::State::TestLogicReset, m_tap2.GetState());
    // TMS high on every chain; 9, 10 and 13 low.
    EXPECT_EQ(0x007F, m_jtag.Outputs() & ~BIT_TDO);
}

// BYPASS into chain 1's instruction register: it captures 0001 and takes 1111; chain 2 only
// sees the clocks.
TEST_F(VdTbcTest, InstructionScanOnOneChain)
{
    OpenAndEnable();
    char szCapture[8] = {};
    // Enabling has already clocked the TAP, so only the difference from here counts the edges of
    // the scan.
    const uint32_t nEdgesBefore = m_tap1.RisingEdges();
    m_pTbc->ScanIr(VD_TBC_PIN_TMS1, "1111", szCapture);
    EXPECT_STREQ("0001", szCapture);
    EXPECT_EQ(Tap::IR_BYPASS, m_tap1.Instruction());
    EXPECT_EQ(Tap::State::RunTestIdle, m_tap1.GetState());
    EXPECT_EQ(Tap::IR_IDCODE, m_tap2.Instruction());
    EXPECT_EQ(Tap::State::RunTestIdle, m_tap2.GetState());
    // Select-DR, Select-IR, Capture, Shift, four bits, Update, Idle.
    EXPECT_EQ(10u, m_tap1.RisingEdges() - nEdgesBefore);
}

// After the reset the identity register is selected: a data scan reads it, most significant
// bit first, and shifts the vector in.
TEST_F(VdTbcTest, DataScanCapturesTheIdentityAndShiftsTheVectorIn)
{
    OpenAndEnable();
    // The text has its highest bit first but the TAP shifts the lowest bit first, so the last
    // character goes out first. The value is not symmetric: sent the wrong way round, it would
    // arrive as 0xF00FC3A5.
    const std::string vector = Bits(0xA5C3F00Fu, 32);
    char szCapture[40] = {};
    m_pTbc->ScanDr(VD_TBC_PIN_TMS1, vector.c_str(), szCapture);
    EXPECT_EQ(Bits(ID_CODE, 32), std::string(szCapture));
    EXPECT_EQ(0xA5C3F00Fu, m_tap1.LastDataIn());
    EXPECT_EQ(Tap::State::RunTestIdle, m_tap1.GetState());
}

// Sizes must match exactly. A longer input or output is refused like a shorter one, with -7 and no
// bytes returned, while a matching request returns 12 bytes.
TEST_F(VdTbcTest, RequestSizesAndReplies)
{
    OpenAndEnable();
    char szVector[] = "1";
    char szCapture[4] = {};
    const struct
    {
        DWORD nCode;
        DWORD cbInput;
        DWORD cbOutput;
        LONG nStatus;
    } aCases[] = {
        {ZORJTAG_IO_CONTROL, 24, 12, 0}, {ZORJTAG_IO_CONTROL, 20, 12, -7}, {ZORJTAG_IO_CONTROL, 24, 8, -7},
        {ZORJTAG_IO_SCAN_IR, 40, 12, 0}, {ZORJTAG_IO_SCAN_IR, 36, 12, -7}, {ZORJTAG_IO_SCAN_IR, 40, 16, -7},
        {ZORJTAG_IO_SCAN_DR, 40, 12, 0}, {ZORJTAG_IO_SCAN_DR, 44, 12, -7}, {ZORJTAG_IO_SCAN_DR, 40, 0, -7},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.nCode << std::dec << " " << c.cbInput << "/" << c.cbOutput);
        // The vector is one bit plus its terminator, hence the size of 2, and the capture area of
        // 4 has room for both.
        std::vector<BYTE> input =
            c.nCode == ZORJTAG_IO_CONTROL ? ControlRequest(515) : ScanRequest(0, szVector, 2, szCapture, 4);
        // Cuts or zero-pads a well-formed request to the size in the row, so that the length is
        // the only thing wrong with it.
        input.resize(c.cbInput, 0);
        const Reply reply = Send(c.nCode, input, c.cbOutput);
        EXPECT_EQ(c.nStatus, reply.nStatus);
        EXPECT_EQ(c.nStatus == 0 ? 12u : 0u, reply.cbReturned);
        if (c.nStatus == 0)
        {
            EXPECT_EQ(0u, reply.nResult);
        }
    }
}

// Refused scans answer in the reply and touch no pin.
TEST_F(VdTbcTest, RefusedScansTouchNoPin)
{
    OpenAndEnable();
    char szUnterminated[4] = {'1', '0', '1', '1'};
    char szVector[] = "101";
    char szCapture[8] = {};
    // The size of a buffer includes the terminator. The three bits of 101 need 4 capture bytes, so
    // 3 are too few, and four digits in a 4-byte vector leave no place for the closing zero.
    const struct
    {
        const char* pszName;
        std::vector<BYTE> input;
        ZorRc rc;
    } aCases[] = {
        {"chain 7", ScanRequest(7, szVector, 4, szCapture, 8), VD_RC_TBC_SCAN_BAD_CHAIN},
        {"chain -1", ScanRequest(0xFFFFFFFFu, szVector, 4, szCapture, 8), VD_RC_TBC_SCAN_BAD_CHAIN},
        {"not terminated", ScanRequest(0, szUnterminated, 4, szCapture, 8), VD_RC_TBC_SCAN_BAD_BUFFERS},
        {"capture too short", ScanRequest(0, szVector, 4, szCapture, 3), VD_RC_TBC_SCAN_BAD_BUFFERS},
        {"no vector", ScanRequest(0, nullptr, 4, szCapture, 8), VD_RC_TBC_SCAN_BUFFER_NOT_ACCESSIBLE},
        {"no capture", ScanRequest(0, szVector, 4, nullptr, 8), VD_RC_TBC_SCAN_BUFFER_NOT_ACCESSIBLE},
    };
    for (const auto& c : aCases)
    {
        for (DWORD nCode : {ZORJTAG_IO_SCAN_IR, ZORJTAG_IO_SCAN_DR})
        {
            const Reply reply = Send(nCode, c.input, 12);
            // The I/O control itself succeeds; the refusal is reported only by the code in the
            // reply.
            EXPECT_EQ(0, reply.nStatus) << c.pszName;
            EXPECT_EQ(c.rc, reply.nResult) << c.pszName;
        }
    }
    // The log has been gathering since OpenAndEnable, so this one check covers all rows and both
    // scan kinds.
    EXPECT_TRUE(Bus().Log().empty());
}

TEST_F(VdTbcTest, AnEmptyVectorTouchesNoPinAndCapturesNothing)
{
    OpenAndEnable();
    // The size passed is 4 although the text is empty, so the number of bits comes from the
    // terminator and not from the size.
    char szVector[4] = "";
    // Filled without a zero, so the terminator found afterwards must have been written by the
    // scan.
    char szCapture[4] = {'z', 'z', 'z', 'z'};
    const Reply reply = Send(ZORJTAG_IO_SCAN_DR, ScanRequest(0, szVector, 4, szCapture, 4), 12);
    EXPECT_EQ(0u, reply.nResult);
    EXPECT_EQ('\0', szCapture[0]);
    EXPECT_TRUE(Bus().Log().empty());
    EXPECT_EQ(Tap::State::RunTestIdle, m_tap1.GetState());
}

// Chain c of a request is TMS pin c + 1: a scan on chain 1 moves the second TAP only.
TEST_F(VdTbcTest, ScanRequestSelectsTheChainsTms)
{
    OpenAndEnable();
    char szVector[] = "1111";
    // TDO is wired to the first TAP only, so the captured text says nothing about chain 1 of the
    // request; the instruction registers show which TAP moved.
    char szCapture[8] = {};
    const Reply reply =
        Send(ZORJTAG_IO_SCAN_IR, ScanRequest(1, szVector, sizeof(szVector), szCapture, 8), 12);
    EXPECT_EQ(0u, reply.nResult);
    EXPECT_EQ(Tap::IR_BYPASS, m_tap2.Instruction());
    EXPECT_EQ(Tap::IR_IDCODE, m_tap1.Instruction());
}

// Command 522 answers 256 plus the level of TDO: 257 when it is high, 256 when it is low.
TEST_F(VdTbcTest, ControlReadsTdo)
{
    OpenAndEnable();
    // Outside the Shift states the TAP leaves TDO to the pull-up.
    EXPECT_EQ(257u, Send(ZORJTAG_IO_CONTROL, ControlRequest(522), 12).nResult);
    char szCapture[8] = {};
    // Park chain 1 in Shift-DR with the identity's low bit (1) on TDO, then two bits on with its bit 2 (0).
    m_pTbc->TapEnterShiftDr(VD_TBC_PIN_TMS1);
    EXPECT_EQ(257u, Send(ZORJTAG_IO_CONTROL, ControlRequest(522), 12).nResult);
    // The TAP stays in Shift-DR, so the two clocks take out identity bits 0 and 1, both 1, and
    // leave bit 2 on TDO for the next read.
    m_pTbc->ShiftVectorStay(VD_TBC_PIN_TMS1, "00", szCapture);
    EXPECT_STREQ("11", szCapture);
    EXPECT_EQ(256u, Send(ZORJTAG_IO_CONTROL, ControlRequest(522), 12).nResult);
}

TEST_F(VdTbcTest, Pin13LevelAttribute)
{
    // The 9s differ from the expected size 4 and read-only flag 0, so an output left unset is
    // noticed.
    DWORD nType = 9;
    DWORD nSize = 9;
    DWORD bReadOnly = 9;
    ASSERT_EQ(0u, m_pTbc->GetAttributeType(VdTbc::ATTR_PIN13_LEVEL, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(static_cast<DWORD>(ZOR_ATTR_TYPE_BOOL), nType);
    EXPECT_EQ(4u, nSize);
    EXPECT_EQ(0u, bReadOnly);
    Bus().ClearLog();
    // The start drove pin 13 high, so writing 0 makes a visible change. The controller has been
    // neither opened nor enabled here; the attribute does not depend on that.
    const DWORD nZero = 0;
    ASSERT_EQ(0u, m_pTbc->SetAttributeValue(VdTbc::ATTR_PIN13_LEVEL, &nZero, sizeof(nZero)));
    EXPECT_EQ(0, m_jtag.Outputs() & BIT_PIN13);
    DWORD nValue = 7;
    DWORD cbReturned = 0;
    ASSERT_EQ(0u, m_pTbc->GetAttributeValue(VdTbc::ATTR_PIN13_LEVEL, &nValue, sizeof(nValue), &cbReturned));
    EXPECT_EQ(0u, nValue);
    // The value is a DWORD, so a buffer of two bytes is refused both for writing and for reading.
    WORD nShort = 1;
    EXPECT_EQ(VD_RC_TBC_ATTRIBUTE_BUFFER_TOO_SMALL,
              m_pTbc->SetAttributeValue(VdTbc::ATTR_PIN13_LEVEL, &nShort, 2));
    EXPECT_EQ(VD_RC_TBC_ATTRIBUTE_BUFFER_TOO_SMALL,
              m_pTbc->GetAttributeValue(VdTbc::ATTR_PIN13_LEVEL, &nShort, 2, &cbReturned));
}

// Counts the positions that differ. Spaces in the template are skipped and X matches either bit,
// so 0011 against 0111 counts 1. A t stands for the bit passed in and an i for its opposite; when
// that bit is neither 0 nor 1, both count as mismatches.
TEST(VdTbcVectorText, CompareVector)
{
    const struct
    {
        const char* pszCaptured;
        const char* pszTemplate;
        char cBit;
        LONG nMismatches;
    } aCases[] = {
        {"10010011", "XXXX 0011", '0', 0},
        {"10010011", "XXXX0111", '0', 1},
        {"1", "t", '1', 0},
        {"0", "i", '1', 0},
        {"1", "i", '1', 1},
        {"1", "t", 'z', 1},
        {"0", "i", 'z', 1},
        {"0110", "x 1 1 x", '0', 0},
    };
    for (const auto& c : aCases)
    {
        EXPECT_EQ(c.nMismatches, VdTbc::CompareVector(c.pszCaptured, c.pszTemplate, c.cBit))
            << c.pszCaptured << " / " << c.pszTemplate << " / " << c.cBit;
    }
}

// X in either case is treated like 0 and gives 1, while another character such as q gives 0.
// Inverting twice therefore does not bring back an X.
TEST(VdTbcVectorText, InvertBit)
{
    const char aCases[][2] = {{'0', '1'}, {'X', '1'}, {'x', '1'}, {'1', '0'}, {'q', '0'}};
    for (const auto& c : aCases)
    {
        EXPECT_EQ(c[1], VdTbc::InvertBit(c[0])) << c[0];
    }
}
// An identity code split into its fields, one cut after the other; the text is whole again
// once the next cut has put the last one's character back.
TEST(VdTbcVectorText, CutVectorStringSplitsACodeIntoFields)
{
    // Must be a writable array, since a cut ends the field inside the text itself. A null pointer
    // continues behind the previous cut, so the calls depend on their order; the fields of 4, 16,
    // 11 and 1 use up all 32 characters.
    char szCode[] = "00010110000000000001000000000011";
    EXPECT_STREQ("0001", VdTbc::CutVectorString(szCode, 4));
    EXPECT_STREQ("0110000000000001", VdTbc::CutVectorString(nullptr, 16));
    EXPECT_STREQ("00000000001", VdTbc::CutVectorString(nullptr, 11));
    EXPECT_STREQ("1", VdTbc::CutVectorString(nullptr, 1));
    EXPECT_STREQ("00010110000000000001000000000011", szCode);
    // A cut past the end stops at the end and changes nothing.
    char szShort[] = "101";
    EXPECT_STREQ("101", VdTbc::CutVectorString(szShort, 8));
    // With the text used up, a further cut gives an empty string and not a null pointer.
    EXPECT_STREQ("", VdTbc::CutVectorString(nullptr, 2));
    EXPECT_STREQ("101", szShort);
}

// The terminator counts towards VECTOR_BUFFER, so the longest result is one character shorter.
// Anything longer gives an empty string, not a shortened vector.
TEST(VdTbcVectorText, ZeroVectorsAndConcatenationStayInsideTheBuffer)
{
    EXPECT_STREQ("", VdTbc::MakeZeroVector(0));
    EXPECT_STREQ("000", VdTbc::MakeZeroVector(3));
    EXPECT_EQ(std::string(VdTbc::VECTOR_BUFFER - 1, '0'), VdTbc::MakeZeroVector(VdTbc::VECTOR_BUFFER - 1));
    EXPECT_STREQ("", VdTbc::MakeZeroVector(VdTbc::VECTOR_BUFFER));
    EXPECT_STREQ("11110000", VdTbc::ConcatVectors("1111", VdTbc::MakeZeroVector(4)));
    // The last result itself may be one of the two.
    EXPECT_STREQ("1111000011110000", VdTbc::ConcatVectors(VdTbc::ConcatVectors("1111", "0000"), "11110000"));
    EXPECT_STREQ("0000000011", VdTbc::ConcatVectors(VdTbc::MakeZeroVector(8), "11"));
    // Two halves fill the buffer and leave no place for the terminator, so the result is empty.
    // Starting the second half one character later makes the text just fit.
    const std::string half(VdTbc::VECTOR_BUFFER / 2, '1');
    EXPECT_STREQ("", VdTbc::ConcatVectors(half.c_str(), half.c_str()));
    EXPECT_EQ(half + std::string(VdTbc::VECTOR_BUFFER / 2 - 1, '1'),
              VdTbc::ConcatVectors(half.c_str(), half.c_str() + 1));
}
} // namespace

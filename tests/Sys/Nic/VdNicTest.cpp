// The board base on its own: the reset and interrupt registration tables, the lookups that
// hand a chip's bit to the board's bit operations, the event and result texts, the attributes
// that every board answers, and the operations that only a bus board provides.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include <ZorAttributes.h>
#include <ZorBoardAttributes.h>
#include "Sys/Nic/VdNic.h"
#include "Sys/Nic/VdNicRc.h"

namespace
{
// A board that records the bits its bit operations are given.
class BitRecordingNic : public VdNic
{
public:
    // The overrides drop the other arguments, the wait's timeout included, and keep the bit,
    // because the bit is what the board's tables supply.
    ZorRc SetResetBit(LONG, LONG, LONG nBit) override { return Record("set", nBit); }
    ZorRc ClearResetBit(LONG, LONG, LONG nBit) override { return Record("clear", nBit); }
    ZorRc EnableInterruptBit(LONG, LONG, LONG nBit) override { return Record("enable", nBit); }
    ZorRc DisableInterruptBit(LONG, LONG, LONG nBit) override { return Record("disable", nBit); }
    ZorRc WaitInterruptBit(LONG, LONG, DWORD, LONG nBit) override { return Record("wait", nBit); }

    // Grows in call order and is not cleared, so a single string comparison checks the order, the
    // number and the bits of all calls made on this board. Setting bit 1 and then clearing it
    // gives "set 1;clear 1;".
    std::string m_calls;

private:
    // Answers success for any bit, -1 included, so a lookup that finds nothing still shows as
    // ZOR_S_OK in the tests below.
    ZorRc Record(const char* pszName, LONG nBit)
    {
        m_calls += std::string(pszName) + " " + std::to_string(nBit) + ";";
        return ZOR_S_OK;
    }
};

// The rows run in order on one board and build on each other: a refused row is judged against what
// the earlier rows left in the table.
TEST(VdNicTables, RegistrationRules)
{
    VdNic board;
    struct Case
    {
        LONG nKey;
        LONG nInstance;
        LONG nBit;
        DWORD nReason; // 0: registered
    };
    // Reason 5 in the second row depends on the first row, which already registered the same key
    // and instance. Bits run from 0 to 127, so 128 and -1 are refused with reason 9, and the last
    // row shows that the table still accepts entries after refusals.
    const Case cases[] = {
        {VD_HW_TYPE_FRAMER, 0, 0, 0},   {VD_HW_TYPE_FRAMER, 0, 5, 5}, // the pair stands once
        {VD_HW_TYPE_FRAMER, 1, 127, 0},                               // the last slot
        {VD_HW_TYPE_FRAMER, 2, 128, 9}, {VD_HW_TYPE_FRAMER, 3, -1, 9}, {VD_HW_TYPE_DSP_C54X, 0, 2, 0},
    };
    // The second pass repeats the same pairs and bits on the same board. Its first row succeeds
    // although the reset table already holds that pair, which proves that the two tables are
    // separate.
    for (int nTable = 0; nTable < 2; ++nTable)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message()
                         << "table " << nTable << " key " << c.nKey << " instance " << c.nInstance);
            ZorRc rc = nTable == 0 ? board.RegisterHwReset(c.nKey, c.nInstance, c.nBit)
                                   : board.RegisterHwInterrupt(c.nKey, c.nInstance, c.nBit);
            EXPECT_EQ(c.nReason, ZorRcGetReason(rc));
            EXPECT_EQ(c.nReason != 0, ZOR_FAILED(rc));
        }
        // Starts at a value that neither lookup should give, so the 0 and the -1 below must have
        // been written by the calls.
        LONG nBit = 99;
        ZorRc rc = nTable == 0 ? board.FindHwReset(VD_HW_TYPE_FRAMER, 0, &nBit)
                               : board.FindHwInterrupt(VD_HW_TYPE_FRAMER, 0, &nBit);
        EXPECT_EQ(ZOR_S_OK, rc);
        EXPECT_EQ(0, nBit); // the first registration is kept
        // Instance 2 was refused above for its bit 128, so it must not be found: a refused
        // registration leaves no entry, and a failed lookup writes -1 to the result.
        rc = nTable == 0 ? board.FindHwReset(VD_HW_TYPE_FRAMER, 2, &nBit)
                         : board.FindHwInterrupt(VD_HW_TYPE_FRAMER, 2, &nBit);
        EXPECT_EQ(13u, ZorRcGetReason(rc));
        EXPECT_EQ(-1, nBit);
    }
}

// A bit has one owner in a table, and a later registration of the same bit wins without an error.
// This differs from a repeated pair, which is refused.
TEST(VdNicTables, SecondOwnerOfABitReplacesTheFirst)
{
    BitRecordingNic board;
    ASSERT_EQ(ZOR_S_OK, board.RegisterHwReset(VD_HW_TYPE_FRAMER, 0, 3));
    ASSERT_EQ(ZOR_S_OK, board.RegisterHwReset(VD_HW_TYPE_DSP_C54X, 1, 3));
    LONG nBit = 0;
    // The displaced pair gets reason 13, the same answer as a pair that was not registered at all.
    EXPECT_EQ(13u, ZorRcGetReason(board.FindHwReset(VD_HW_TYPE_FRAMER, 0, &nBit)));
    EXPECT_EQ(ZOR_S_OK, board.FindHwReset(VD_HW_TYPE_DSP_C54X, 1, &nBit));
    EXPECT_EQ(3, nBit);
    // The former owner can register again elsewhere: it no longer stands in the table.
    EXPECT_EQ(ZOR_S_OK, board.RegisterHwReset(VD_HW_TYPE_FRAMER, 0, 4));
}

// The reset bit (1) and the interrupt bit (6) differ on purpose: if an operation looked in the
// wrong table, the wrong number would appear in the recorded text.
TEST(VdNicTables, LookupsHandTheBitOrMinusOneToTheBitOperations)
{
    BitRecordingNic board;
    ASSERT_EQ(ZOR_S_OK, board.RegisterHwReset(VD_HW_TYPE_FRAMER, 1, 1));
    ASSERT_EQ(ZOR_S_OK, board.RegisterHwInterrupt(VD_HW_TYPE_FRAMER, 1, 6));
    EXPECT_EQ(ZOR_S_OK, board.AssertHwReset(VD_HW_TYPE_FRAMER, 1));
    EXPECT_EQ(ZOR_S_OK, board.ReleaseHwReset(VD_HW_TYPE_FRAMER, 1));
    EXPECT_EQ(ZOR_S_OK, board.EnableHwInterrupt(VD_HW_TYPE_FRAMER, 1));
    EXPECT_EQ(ZOR_S_OK, board.DisableHwInterrupt(VD_HW_TYPE_FRAMER, 1));
    EXPECT_EQ(ZOR_S_OK, board.WaitHwInterrupt(VD_HW_TYPE_FRAMER, 1, 10));
    // Neither this pair nor the next is registered. The failed lookup does not end the call: -1
    // goes on to the bit operation, and the caller sees that operation's result instead of the
    // lookup's reason 13. A board's bit operations must therefore cope with -1.
    EXPECT_EQ(ZOR_S_OK, board.AssertHwReset(VD_HW_TYPE_FRAMER, 0));
    EXPECT_EQ(ZOR_S_OK, board.EnableHwInterrupt(VD_HW_TYPE_DSP_C54X, 1));
    EXPECT_EQ("set 1;clear 1;enable 6;disable 6;wait 6;set -1;enable -1;", board.m_calls);
}

// The registered instance 0 and the unregistered instance 1 give the same code, so the error comes
// from the base's bit operation and not from the lookup.
TEST(VdNicTables, BaseBoardHasNoBitOperations)
{
    VdNic board;
    ASSERT_EQ(ZOR_S_OK, board.RegisterHwReset(VD_HW_TYPE_FRAMER, 0, 0));
    EXPECT_EQ(VD_RC_NIC_SET_RESET_BIT_NOT_IMPLEMENTED, board.AssertHwReset(VD_HW_TYPE_FRAMER, 0));
    EXPECT_EQ(VD_RC_NIC_SET_RESET_BIT_NOT_IMPLEMENTED, board.AssertHwReset(VD_HW_TYPE_FRAMER, 1));
}

TEST(VdNicTexts, BoardEventsAndResultReasons)
{
    VdNic board;
    // The index in this array is the event code, so the order of the texts is part of what is
    // tested.
    const char* apszExpected[] = {"Fatal error has occurred. The board is automatically disabled.",
                                  "Interrupt frequency is too high. Data loss is imminent.",
                                  "Invalid interrupt has occurred. Interrupt ignored."};
    for (LONG nCode = 0; nCode < 3; ++nCode)
    {
        const char* pszText = nullptr;
        EXPECT_EQ(ZOR_S_OK, board.EventCode2String(nCode, &pszText));
        EXPECT_STREQ(apszExpected[nCode], pszText);
    }
    // Both out-of-range codes, one past the last and one below zero, must leave the caller's
    // pointer alone, so one check after the two calls is enough.
    const char* pszText = "unchanged";
    EXPECT_EQ(9u, ZorRcGetReason(board.EventCode2String(3, &pszText)));
    EXPECT_EQ(9u, ZorRcGetReason(board.EventCode2String(-1, &pszText)));
    EXPECT_STREQ("unchanged", pszText);

    // The first code has a text in the base, while the second answers reason 13. The check is on
    // the return values and not on the wording.
    EXPECT_EQ(ZOR_S_OK, board.ResultCode2String(true, 0, ZOR_E_BUFFER_TO_SMALL, &pszText));
    EXPECT_EQ(13u, ZorRcGetReason(board.ResultCode2String(true, 0, ZOR_RC_FIRST_CLASS_REASON, &pszText)));
}

TEST(VdNicAttributes, TimeSliceIsTheOnlyWritableBaseAttribute)
{
    VdNic board;
    // The count starts at 99 so that the 0 after the refused read shows that a failing read also
    // writes it. Three bytes are one too few for a DWORD, hence reason 9.
    DWORD nValue = 0, cbReturned = 99;
    BYTE aSmall[3] = {};
    EXPECT_EQ(
        9u, ZorRcGetReason(board.GetAttributeValue(ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, aSmall, 3, &cbReturned)));
    EXPECT_EQ(0u, cbReturned);
    EXPECT_EQ(ZOR_S_OK, board.GetAttributeValue(ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, &nValue, 4, &cbReturned));
    EXPECT_EQ(0u, nValue); // the card classes set their own

    nValue = 1000;
    EXPECT_EQ(ZOR_S_OK, board.SetAttributeValue(ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, &nValue, 4));
    EXPECT_EQ(1000u, board.GetMaxDpcTimeSliceMs());

    struct Case
    {
        DWORD nId;
        DWORD cbValue;
        DWORD nReason;
    };
    // The two dongle rows show the order of the checks: a wrong size gives 9 even for an attribute
    // that cannot be written, and 16 appears once the size is right. Id 30 gets the same 16 as the
    // read-only attributes.
    const Case cases[] = {
        {ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, 3, 9},
        {ZOR_ATTR_BRD_DONGLE, 2, 9},
        {ZOR_ATTR_BRD_DONGLE, 4, 16},
        {ZOR_ATTR_BRD_SERIAL_NUMBER, 4, 16},
        {ZOR_ATTR_BRD_DEVICE_ID, 4, 16},
        {ZOR_ATTR_BRD_CLOCK_CONTROL, 4, 16},
        {30, 4, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nId);
        // Differs from the 1000 stored above, so a refused write that still reached the time slice
        // would show in the check after the loop.
        DWORD nAny = 7;
        EXPECT_EQ(c.nReason, ZorRcGetReason(board.SetAttributeValue(c.nId, &nAny, c.cbValue)));
    }
    EXPECT_EQ(1000u, board.GetMaxDpcTimeSliceMs());
    // The common ids stay the device base's.
    nValue = 0x1234;
    EXPECT_EQ(ZOR_S_OK, board.SetAttributeValue(ZOR_ATTR_USER_DATA0, &nValue, 4));
}

// The size follows the registry path. Without a path it is 0 and a read gives reason 16; with
// "PCMCIA" it is six characters and the NUL, 7 times 2 bytes, so 14.
TEST(VdNicAttributes, PlugAndPlayIdIsAWideTextWithItsNul)
{
    VdNic board;
    DWORD nType = 0, nSize = 99, bReadOnly = 0;
    EXPECT_EQ(ZOR_S_OK, board.GetAttributeType(ZOR_ATTR_BRD_PNP_ID, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(static_cast<DWORD>(ZOR_ATTR_TYPE_BINARY), nType);
    EXPECT_EQ(0u, nSize);
    EXPECT_EQ(1u, bReadOnly);
    char16_t aText[8] = {};
    DWORD cbReturned = 99;
    EXPECT_EQ(
        16u, ZorRcGetReason(board.GetAttributeValue(ZOR_ATTR_BRD_PNP_ID, aText, sizeof(aText), &cbReturned)));
    EXPECT_EQ(0u, cbReturned);

    ASSERT_TRUE(board.SetRegistryPath(u"PCMCIA"));
    EXPECT_EQ(ZOR_S_OK, board.GetAttributeType(ZOR_ATTR_BRD_PNP_ID, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(14u, nSize);
    // One byte short of the full text is refused with reason 9 rather than cut off, and the next
    // read shows that exactly 14 bytes are enough.
    EXPECT_EQ(9u, ZorRcGetReason(board.GetAttributeValue(ZOR_ATTR_BRD_PNP_ID, aText, 13, &cbReturned)));
    EXPECT_EQ(ZOR_S_OK, board.GetAttributeValue(ZOR_ATTR_BRD_PNP_ID, aText, 14, &cbReturned));
    EXPECT_EQ(14u, cbReturned);
    EXPECT_EQ(std::u16string(u"PCMCIA"), std::u16string(aText));
}

// The operations run while the table below is being built, and the loop then looks at the stored
// codes. A failure is thus reported under the operation's name, but after all the calls have been
// made.
TEST(VdNicOperations, OperationsOfABusBoardAreNotImplementedHere)
{
    VdNic board;
    WORD nWord = 0;
    WORD aWords[2] = {};
    const void* pPinMap = nullptr;
    DWORD nShadow = 0;
    BYTE aBuffer[32] = {};
    struct Case
    {
        const char* pszName;
        ZorRc rc;
        // The source file number carried inside the result code. ModifyReg8 differs from the other
        // rows: its answer comes from VD_FILE_NIC instead of the header.
        uint32_t nFile;
    };
    const Case cases[] = {
        {"ClearResetBit", board.ClearResetBit(0, 0, 0), VD_FILE_NIC_HEADER},
        {"WaitInterruptBit", board.WaitInterruptBit(0, 0, 0, 0), VD_FILE_NIC_HEADER},
        {"EnableInterruptBit", board.EnableInterruptBit(0, 0, 0), VD_FILE_NIC_HEADER},
        {"DisableInterruptBit", board.DisableInterruptBit(0, 0, 0), VD_FILE_NIC_HEADER},
        {"ModifyReg8", board.ModifyReg8(0x2000, 1, 2, &nShadow), VD_FILE_NIC},
        {"ReadSerialNumber", board.ReadSerialNumber(aBuffer), VD_FILE_NIC_HEADER},
        {"ReadUserString", board.ReadUserString(aBuffer), VD_FILE_NIC_HEADER},
        {"ChildWriteRegBuf16", board.ChildWriteRegBuf16(0, 0x1000, 0, aWords, 2), VD_FILE_NIC_HEADER},
        {"ChildReadRegBuf16", board.ChildReadRegBuf16(0, 0x1000, 0, aWords, 2), VD_FILE_NIC_HEADER},
        {"ChildWriteReg16", board.ChildWriteReg16(0, 0x1000, 0, 1), VD_FILE_NIC_HEADER},
        {"ChildReadReg16", board.ChildReadReg16(0, 0x1000, 0, &nWord), VD_FILE_NIC_HEADER},
        {"ReservedNicOperation1", board.ReservedNicOperation1(0), VD_FILE_NIC_HEADER},
        {"ReservedNicOperation2", board.ReservedNicOperation2(0), VD_FILE_NIC_HEADER},
        {"SetAsmProgramLine", board.SetAsmProgramLine(1), VD_FILE_NIC_HEADER},
        {"ChildIssueDspInt", board.ChildIssueDspInt(0), VD_FILE_NIC_HEADER},
        {"ChildSetHpicResetBit", board.ChildSetHpicResetBit(0), VD_FILE_NIC_HEADER},
        {"SetAsmDspFamily", board.SetAsmDspFamily(1), VD_FILE_NIC_HEADER},
        {"SetAsmControlFlag", board.SetAsmControlFlag(0), VD_FILE_NIC_HEADER},
        {"ReservedNicOperation3", board.ReservedNicOperation3(0), VD_FILE_NIC_HEADER},
        {"GetTbcPinMap", board.GetTbcPinMap(&pPinMap), VD_FILE_NIC_HEADER},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_TRUE(ZOR_FAILED(c.rc));
        EXPECT_EQ(6u, ZorRcGetReason(c.rc));
        EXPECT_EQ(c.nFile, ZorRcGetFile(c.rc));
    }
    // The operations that take an output pointer must fail without touching it, so both variables
    // still hold their initial values.
    EXPECT_EQ(0u, nShadow);
    EXPECT_EQ(nullptr, pPinMap);
    // The codec's law request answers the one code that the codec device relies on.
    EXPECT_EQ(0xC100E006u, board.SetCodecLaw(0));
    EXPECT_EQ(0u, board.AsmIsConfigured());
    EXPECT_EQ(ZOR_S_OK, board.SetDspBootMode(1));
    EXPECT_EQ(&board, board.FramerStatusHook(aBuffer, aBuffer));
    EXPECT_EQ(&board, board.GetBoard());
    EXPECT_EQ(VD_HW_TYPE_BOARD, board.GetHwDeviceType());
    EXPECT_EQ(VD_NO_CT_BUS, board.GetCtBus());
    // The base hands the address back unchanged for every stride tried, 0 included, and the
    // highest address shows that nothing is added that could wrap.
    for (DWORD nAddress : {0u, 0x2000u, 0x4017u, 0xFFFFFFFFu})
    {
        for (LONG nStride : {0, 1, 2, 4})
        {
            EXPECT_EQ(nAddress, board.TranslateRegAddress(nAddress, nStride));
        }
    }
}

// Create hands over a new object that the caller deletes. The class checks go through the VdDevice
// pointer, so they depend on the class record of the object itself and not on the pointer's type.
TEST(VdNicClass, ClassRecordsChainToThePlugAndPlayBase)
{
    VdDevice* pBoard = VdNic::Create(nullptr, 0);
    ASSERT_NE(nullptr, pBoard);
    EXPECT_STREQ("VdNic", pBoard->GetClassInfo()->m_pszClassName);
    EXPECT_TRUE(pBoard->IsKindOf(&VdPnpDevice::s_ClassInfo));
    EXPECT_EQ(ZOR_DEVICE_UNKNOWN, pBoard->GetApiDeviceType());
    delete pBoard;
}
} // namespace

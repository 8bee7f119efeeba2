// The board, BRI, POTS and JTAG families and the watchdog start: the bytes of every request, the
// reading of every reply, and the local answers at their boundaries (pulse-dial digit count, the
// not-implemented BRI functions, the JTAG scans' heap blocks).
#include <wince_test.h>

#include <string.h>

#include <string>

#include <ZorBoardIoctl.h>
#include <ZorDriverIoctl.h>
#include <ZorHwDll.h>
#include <ZorJtagIoctl.h>
#include <ZorPotsIoctl.h>
#include "tests/library/ZorLibFixture.h"
#include "tests/library/ZorLibRequestImage.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
// Put into scripted replies as the driver's own result, which the library has to return unchanged.
constexpr ZorRc DRIVER_FAILURE = 0x9E00290B;
// The result when the device call itself fails, so that there is no reply to read.
constexpr ZorRc CALL_FAILED = 0xC300690D;
// The result when the call succeeds but returns no bytes.
constexpr ZorRc NO_BYTES = 0xC3006C0D;
// The result when a reply has some bytes but ends before its result word: here 4 bytes, while the
// result stands at byte 8.
constexpr ZorRc UNANSWERED = 0xC3006411;
// Preset for output variables, to tell whether a call has written them.
constexpr uint32_t UNTOUCHED = 0xCCCCCCCC;
constexpr ZOR_HANDLE TEST_TBC = 0x10050006;

// The controller as the library meets it: it finds the vector and the capture buffer at the
// addresses of the request, and writes the captured bits there.
char* CaptureBuffer(const FakeRequest& request)
{
    // A scan request is 40 bytes long: the handle at byte 16, the chain at 20, the address and
    // size of the bits at 24 and 28, and the address and size of the capture buffer at 32 and 36.
    return reinterpret_cast<char*>(static_cast<uintptr_t>(request.Word(32)));
}

// The address is good for the time of the request, so it is to be used from within a reply's Serve
// function.
const char* Vector(const FakeRequest& request)
{
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(request.Word(24)));
}

// One scan with the device's side and the caller's side kept apart: m_captureWritten may lack its
// NUL or be empty, while m_captureExpected is what the library makes of it.
struct ScanCase
{
    const char* m_pszName;
    bool m_bData; // the data scan, or the instruction scan
    uint32_t m_nChain;
    const char* m_pszBits;
    std::string m_captureWritten; // the bytes the device writes into the capture buffer
    FakeReply m_reply;
    ZorRc m_rcExpected;
    std::string m_captureExpected; // the text pCaptured holds after the call
};
} // namespace

using ZorBoardFamiliesTest = ZorLibFixture;

TEST_F(ZorBoardFamiliesTest, BoardRequests)
{
    // In these requests the handle is followed by the arguments from byte 20 on, and the result is
    // read from byte 8 of a 12-byte reply. The constant byte shows the narrowing: 0x1D5 is sent as
    // 0xD5 in byte 28. The watchdog start has no argument and no handle, and a reply of 4 bytes
    // gives an error although the device call succeeded.
    std::vector<RequestImageCase> aCases = {
        {"clock of framer 0's receive line",
         [] { return ZorBrdSetClocks(TEST_BOARD, 1, ZOR_CLOCK_LINE0_RECEIVE); }, ZORBRD_IO_SET_CLOCKS,
         RequestImage(28, TEST_BOARD).Word(20, 1).Word(24, 10), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK,
         nullptr},
        {"clock: the board's failure is the result", [] { return ZorBrdSetClocks(TEST_BOARD, 0, 16); },
         ZORBRD_IO_SET_CLOCKS, RequestImage(28, TEST_BOARD).Word(24, 16), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"constant byte: the low byte, byte 29 not filled",
         [] { return ZorBrdTssConstByte(TEST_FRAMER, 3, 31, 0x1D5); }, ZORBRD_IO_TSS_CONST_BYTE,
         RequestImage(30, TEST_FRAMER).Word(20, 3).Word(24, 31).Byte(28, 0xD5), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"codec law", [] { return ZorBrdCodecSetLaw(TEST_FRAMER, 1); }, ZORBRD_IO_CODEC_SET_LAW,
         RequestImage(24, TEST_FRAMER).Word(20, 1), 12, FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE,
         nullptr},
        {"watchdog start: nothing filled, an unanswered reply is not success",
         [] { return ZorStartWatchdogTimer(); }, ZORDRV_IO_START_WATCHDOG_TIMER, RequestImage(20, 0), 12,
         FakeReply().Returned(4), UNANSWERED, nullptr},
        {"watchdog start: a driver that answers", [] { return ZorStartWatchdogTimer(); },
         ZORDRV_IO_START_WATCHDOG_TIMER, RequestImage(20, 0), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK,
         nullptr},
    };
    RunRequestImageCases(m_device, aCases);
}

TEST_F(ZorBoardFamiliesTest, BriIsNotImplemented)
{
    uint32_t nStatus = UNTOUCHED;
    // Each function has one fixed result that does not depend on its arguments: the line mode
    // gives the same code for no handle and a mode of 0xFFFFFFFF, and the line status gives the
    // same code with a null pointer.
    std::vector<LocalCheckCase> aCases = {
        {"line mode", [] { return ZorBriSetLiMode(TEST_FRAMER, 1); }, 0xB3802206},
        {"line mode, any arguments", [] { return ZorBriSetLiMode(ZOR_HANDLE_NONE, 0xFFFFFFFF); }, 0xB3802206},
        {"monitor", [] { return ZorBriConfigureMonitor(TEST_FRAMER, 2); }, 0xB3802F06},
        {"line status", [&] { return ZorBriGetLineStatus(TEST_FRAMER, &nStatus); }, 0xB3803C06},
        {"line status, no place", [] { return ZorBriGetLineStatus(TEST_FRAMER, nullptr); }, 0xB3803C06},
        {"activate", [] { return ZorBriActivateLink(TEST_FRAMER); }, 0xB3804906},
        {"deactivate", [] { return ZorBriDeactivateLink(TEST_BOARD); }, 0xB3805606},
        {"terminate", [] { return ZorBriTermLi(TEST_FRAMER); }, 0xB3806406},
    };
    RunLocalCheckCases(m_device, aCases);
    // The status variable is left as it was, so a caller must not read it after this result.
    EXPECT_EQ(UNTOUCHED, nStatus);
}

TEST_F(ZorBoardFamiliesTest, PotsRequests)
{
    // The array has 128 bytes so that the refused count of 128 still describes real memory. The
    // values run from 1 to 128, all different and none of them 0, so a shifted or shortened copy
    // shows in the request.
    uint8_t aDigits[128];
    for (size_t i = 0; i < sizeof(aDigits); ++i)
        aDigits[i] = static_cast<uint8_t>(i + 1);
    uint32_t nMode = UNTOUCHED;
    // The dial request keeps 128 bytes for digits, from byte 32 to 159, and the count follows at
    // 160. The longest accepted dial of 127 leaves one byte of the area over. The line mode read
    // has a longer reply, 16 bytes, with the mode at byte 8 and the result at 12; the mode is
    // stored even when the result is a failure, so 9 replaces the 2 of the case before.
    std::vector<RequestImageCase> aCases = {
        {"off hook", [] { return ZorPotsOffHook(TEST_LOGICAL); }, ZORPOTS_IO_OFF_HOOK,
         RequestImage(20, TEST_LOGICAL), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"on hook", [] { return ZorPotsOnHook(TEST_LOGICAL); }, ZORPOTS_IO_ON_HOOK,
         RequestImage(20, TEST_LOGICAL), 12, FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"hook flash", [] { return ZorPotsHookFlash(TEST_LOGICAL, 1, 0x200, 0xFFFFFFFF); },
         ZORPOTS_IO_HOOK_FLASH,
         RequestImage(32, TEST_LOGICAL).Word(20, 1).Word(24, 0x200).Word(28, 0xFFFFFFFF), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"127 digits, the longest dial",
         [&] { return ZorPotsPulseDial(TEST_LOGICAL, 1, 2, 3, aDigits, 127, 6, 7); }, ZORPOTS_IO_PULSE_DIAL,
         RequestImage(172, TEST_LOGICAL)
             .Word(20, 1)
             .Word(24, 2)
             .Word(28, 3)
             .Bytes(32, aDigits, 127)
             .Word(160, 127)
             .Word(164, 6)
             .Word(168, 7),
         12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"3 digits: the rest of the area not filled",
         [&] { return ZorPotsPulseDial(TEST_LOGICAL, 0, 0, 0, aDigits, 3, 0, 0); }, ZORPOTS_IO_PULSE_DIAL,
         RequestImage(172, TEST_LOGICAL).Bytes(32, aDigits, 3).Word(160, 3), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"no digits", [] { return ZorPotsPulseDial(TEST_LOGICAL, 0, 0, 0, nullptr, 0, 0, 0); },
         ZORPOTS_IO_PULSE_DIAL, RequestImage(172, TEST_LOGICAL), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK,
         nullptr},
        {"line mode", [] { return ZorPotsSetLiMode(TEST_LOGICAL, 2); }, ZORPOTS_IO_SET_LI_MODE,
         RequestImage(24, TEST_LOGICAL).Word(20, 2), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"line mode read", [&] { return ZorPotsGetLiMode(TEST_LOGICAL, &nMode); }, ZORPOTS_IO_GET_LI_MODE,
         RequestImage(20, TEST_LOGICAL), 16, FakeReply().Word(8, 2).Word(12, ZOR_S_OK), ZOR_S_OK,
         [&] { EXPECT_EQ(2u, nMode); }},
        {"line mode written after a failure", [&] { return ZorPotsGetLiMode(TEST_LOGICAL, &nMode); },
         ZORPOTS_IO_GET_LI_MODE, RequestImage(20, TEST_LOGICAL), 16,
         FakeReply().Word(8, 9).Word(12, DRIVER_FAILURE), DRIVER_FAILURE, [&] { EXPECT_EQ(9u, nMode); }},
    };
    RunRequestImageCases(m_device, aCases);

    // Both counts are above the limit of 127. Read as signed, 0xFFFFFFFF would be -1 and pass an
    // upper limit, so this case holds the comparison to unsigned.
    std::vector<LocalCheckCase> aLocal = {
        {"128 digits", [&] { return ZorPotsPulseDial(TEST_LOGICAL, 0, 0, 0, aDigits, 128, 0, 0); },
         0xB7006609},
        {"count compared unsigned",
         [&] { return ZorPotsPulseDial(TEST_LOGICAL, 0, 0, 0, aDigits, 0xFFFFFFFF, 0, 0); }, 0xB7006609},
    };
    RunLocalCheckCases(m_device, aLocal);
}

TEST_F(ZorBoardFamiliesTest, JtagControl)
{
    // The reply's result word is handed back as it is: 257 from the driver is 257 for the caller.
    std::vector<RequestImageCase> aCases = {
        {"command", [] { return ZorJtagControl(TEST_TBC, 522); }, ZORJTAG_IO_CONTROL,
         RequestImage(24, TEST_TBC).Word(20, 522), 12, FakeReply().Word(8, 257), 257, nullptr},
    };
    RunRequestImageCases(m_device, aCases);
}

TEST_F(ZorBoardFamiliesTest, JtagScans)
{
    // Text built with an explicit length includes its NUL, so std::string("0110", 5) makes the
    // device write five bytes. "11111" has none and fills the whole buffer for "1010"; the fifth
    // byte is then replaced by the NUL and "1111" is left. For an empty bit string the one byte is
    // needed for the NUL, so the written X is lost. Chain 7 is passed on without a range check.
    // The captured text reaches the caller even when the call fails or returns no bytes.
    const std::vector<ScanCase> aCases = {
        {"instruction scan", false, 0, "1010", std::string("0110", 5), FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK, "0110"},
        {"data scan, last chain", true, 6, "111000111", std::string("000111000", 10),
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, "000111000"},
        {"chain sent unchanged, the controller's failure", true, 7, "1", "",
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, ""},
        {"nothing captured: the buffer starts empty", false, 3, "0101", "", FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK, ""},
        {"empty bit string: sizes 1, empty capture", false, 0, "", "X", FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK, ""},
        {"capture without its NUL ends within n bytes", true, 1, "1010", "11111",
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, "1111"},
        {"capture copied after a failed call", false, 2, "10", std::string("01", 3), FakeReply().Failed(),
         CALL_FAILED, "01"},
        {"capture copied after a reply without bytes", true, 2, "10", std::string("11", 3),
         FakeReply().Returned(0), NO_BYTES, "11"},
    };
    for (const ScanCase& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        // The number of bits and the NUL: both buffers of the request have this size, and the
        // caller's capture buffer must have room for it.
        const size_t n = strlen(c.m_pszBits) + 1;
        // Room past the n bytes the caller owes, to see that nothing is written there.
        std::string captured(n + 4, 'Z');
        bool bServed = false;
        // The case is constant, so a copy of its reply gets the function that uses this round's
        // variables.
        FakeReply reply = c.m_reply;
        // The function looks at the library's buffers while the request is being served, which is
        // the time their addresses are meant for. After the call there is just the caller's buffer
        // to check.
        reply.Serve(
            [&](const FakeRequest& request)
            {
                // Without this flag the checks in here would be skipped unnoticed if the device
                // never ran the function.
                bServed = true;
                EXPECT_STREQ(c.m_pszBits, Vector(request));
                // The device gets a copy of the bits at another address, never the caller's own
                // text.
                EXPECT_NE(static_cast<const void*>(c.m_pszBits), static_cast<const void*>(Vector(request)));
                // The buffer begins with a NUL before the device writes, so a device that captures
                // nothing leaves an empty text and not old heap contents.
                EXPECT_EQ('\0', CaptureBuffer(request)[0]);
                // There is no check against the buffer's size here, so m_captureWritten in a case
                // must not be longer than n bytes.
                memcpy(CaptureBuffer(request), c.m_captureWritten.data(), c.m_captureWritten.size());
            });
        m_device.ClearRequests();
        m_device.Script(reply);
        const ZOR_RESULT rc = c.m_bData ? ZorJtagScanDr(TEST_TBC, c.m_nChain, c.m_pszBits, &captured[0])
                                        : ZorJtagScanIr(TEST_TBC, c.m_nChain, c.m_pszBits, &captured[0]);
        EXPECT_EQ(c.m_rcExpected, static_cast<ZorRc>(rc));
        EXPECT_TRUE(bServed);
        const std::vector<FakeRequest> aSent = m_device.Requests();
        // The fields below are read from the first request, so the test stops here if there is
        // none.
        ASSERT_EQ(1u, aSent.size());
        EXPECT_EQ(c.m_bData ? ZORJTAG_IO_SCAN_DR : ZORJTAG_IO_SCAN_IR, aSent[0].m_nCode);
        // The size is checked before the words are read; the last of them, at byte 36, ends
        // exactly at 40.
        ASSERT_EQ(40u, aSent[0].m_aInput.size());
        EXPECT_EQ(12u, aSent[0].m_cbOutput);
        EXPECT_EQ(TEST_TBC, aSent[0].Word(16));
        EXPECT_EQ(c.m_nChain, aSent[0].Word(20));
        EXPECT_EQ(n, aSent[0].Word(28));
        EXPECT_EQ(n, aSent[0].Word(36));
        EXPECT_STREQ(c.m_captureExpected.c_str(), captured.c_str());
        // The last of the n bytes is a NUL whatever the device wrote, even where the captured text
        // is shorter.
        EXPECT_EQ('\0', captured[n - 1]);
        // The four bytes behind the caller's n still have their fill, so the copy stopped in time.
        EXPECT_EQ(std::string(4, 'Z'), captured.substr(n));
    }
}

TEST_F(ZorBoardFamiliesTest, JtagScanWithoutHeapBlocksSendsNothing)
{
    struct Case
    {
        const char* m_pszName;
        bool m_bData;
        // Which of the scan's allocations fails, counted from 1: the copy of the bits comes first,
        // then the capture buffer.
        DWORD m_nFailingAllocation;
        ZorRc m_rcExpected;
    };
    const Case aCases[] = {
        {"instruction scan, the copy of the bits", false, 1, 0xB6804D07},
        {"instruction scan, the capture buffer", false, 2, 0xB6804D07},
        {"data scan, the copy of the bits", true, 1, 0xB6807B07},
        {"data scan, the capture buffer", true, 2, 0xB6807B07},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        char captured[8] = "ZZZZZZZ";
        m_device.ClearRequests();
        // Set directly before the scan, so that no allocation of the test's own preparation is
        // counted.
        WinceTest::FailAllocation(c.m_nFailingAllocation);
        const ZOR_RESULT rc = c.m_bData ? ZorJtagScanDr(TEST_TBC, 0, "101", captured)
                                        : ZorJtagScanIr(TEST_TBC, 0, "101", captured);
        // Turned off before the checks, which may allocate memory themselves.
        WinceTest::FailAllocation(0);
        // The result names the kind of scan but not the block: either failing allocation gives the
        // same code.
        EXPECT_EQ(c.m_rcExpected, static_cast<ZorRc>(rc));
        EXPECT_TRUE(m_device.Requests().empty());
        // The caller's buffer is not touched when no request was sent, not even by a closing NUL.
        EXPECT_STREQ("ZZZZZZZ", captured);
    }
}

// A scan without its bit text or without the caller's capture buffer sends nothing.
TEST_F(ZorBoardFamiliesTest, AScanWithoutItsTextOrCaptureBufferIsRefused)
{
    // One buffer serves the four calls, so the check at the end covers both calls that receive it.
    char captured[8] = "ZZZZZZZ";
    // The code depends on the scan function and not on which of the two pointers is missing: the
    // instruction scan gives the same one here and in the third call, the data scan its own in the
    // other two.
    EXPECT_EQ(0xB682BC09u, static_cast<ZorRc>(ZorJtagScanIr(TEST_TBC, 0, nullptr, captured)));
    EXPECT_EQ(0xB682BD09u, static_cast<ZorRc>(ZorJtagScanDr(TEST_TBC, 0, nullptr, captured)));
    EXPECT_EQ(0xB682BC09u, static_cast<ZorRc>(ZorJtagScanIr(TEST_TBC, 0, "101", nullptr)));
    EXPECT_EQ(0xB682BD09u, static_cast<ZorRc>(ZorJtagScanDr(TEST_TBC, 0, "101", nullptr)));
    // Checked once after the four calls, so a request sent by any of them would show.
    EXPECT_TRUE(m_device.Requests().empty());
    EXPECT_STREQ("ZZZZZZZ", captured);
}

// The tone family: the bytes of every request, the reading of every reply, the handle-kind test
// of every function and the count limits at their boundaries.
#include <limits>
#include <string>

#include <ZorHwDll.h>
#include <ZorToneIoctl.h>
#include "tests/library/ZorLibFixture.h"
#include "tests/library/ZorLibRequestImage.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
// Result code the fake driver puts into a reply to play a failed request. The cases expect the
// library to return it unchanged. It also differs from the library's own refusal codes in this
// file, which start with 0xB88, so a failure made up by the library can't pass for the driver's.
constexpr ZorRc DRIVER_FAILURE = 0x9E80D20B;
// Starting value for an output variable. No reply below carries it, so an output that the call
// never wrote fails its check.
constexpr uint32_t UNTOUCHED = 0xCCCCCCCC;
// The one 32-bit count whose negation does not fit in 32 bits. Multiplied by a 4-byte item size in
// 32 bits it wraps to 0, so a limit test made on the byte size instead of the count would let it
// through.
constexpr int32_t INT32_LOWEST = std::numeric_limits<int32_t>::min();

// 200 digit bytes, none of them 0, so that a byte copied past the count shows.
std::string DigitText()
{
    std::string text;
    // The character at index i is the digit i % 10, so index 127, the first one past the largest
    // dial count, holds '7'. Were it copied too, it would land in byte 147 of a dial request,
    // which the expected image leaves unset.
    for (int i = 0; i < 200; ++i)
        text += static_cast<char>('0' + i % 10);
    return text;
}
} // namespace

using ZorToneTest = ZorLibFixture;

// Each call here gets a logical device handle and must produce exactly the expected request bytes,
// then return the result word of the fake reply. Small distinct arguments such as 1, 2, 3, 4 make
// swapped fields visible. Oversized ones pin the narrowing: 0x12345 goes out as the half word
// 0x2345, and 0x1A5 as the byte 0xA5.
TEST_F(ZorToneTest, GeneratorRequests)
{
    // Longer than the 127 items a request may carry, so a copy that runs past the count reads
    // real, non-zero items and changes the request rather than reading beyond the array.
    uint32_t anItems[200];
    // Every item is different and has a non-zero top byte, so a shifted, repeated or truncated
    // item shows up. Item 5, used as the start of the one-item case, is 0x01000005.
    for (uint32_t i = 0; i < 200; ++i)
        anItems[i] = 0x01000000u + i;
    RequestImage sequence127(544, TEST_LOGICAL);
    // Items start at byte 20 and take 4 bytes each, so item 126 lies at 524. The count sits at
    // 532, which leaves the word at 528 as a slot that even the longest sequence does not fill.
    for (uint32_t i = 0; i < 127; ++i)
        sequence127.Word(20 + 4 * i, anItems[i]);
    // The count follows the item area, and the last two arguments follow the count. These offsets
    // stay the same however few items are sent: the one-item and empty cases use the same 544-byte
    // request.
    sequence127.Word(532, 127).Word(536, 0x33).Word(540, 0x44);
    // An entry holds the case name, the call, the control code, the expected request, the reply
    // size, the reply, the expected return value and an optional check of the outputs. A 12-byte
    // reply has only the result word at offset 8. Arguments of zero are left out of the images, as
    // in the negative constant case, where only the half word at 24 is set.
    std::vector<RequestImageCase> aCases = {
        {"constant value: the low 16 bits",
         [] { return ZorToneConstValGeneratorInit(TEST_LOGICAL, 7, 0x12345); },
         ZORTONE_IO_CONST_VAL_GENERATOR_INIT, RequestImage(26, TEST_LOGICAL).Word(20, 7).Half(24, 0x2345), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"constant value negative", [] { return ZorToneConstValGeneratorInit(TEST_LOGICAL, 0, -2); },
         ZORTONE_IO_CONST_VAL_GENERATOR_INIT, RequestImage(26, TEST_LOGICAL).Half(24, -2), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"effects", [] { return ZorToneEffectsGeneratorInit(TEST_LOGICAL, 1, 2, 0xFFFFFFFF); },
         ZORTONE_IO_EFFECTS_GENERATOR_INIT,
         RequestImage(32, TEST_LOGICAL).Word(20, 1).Word(24, 2).Word(28, 0xFFFFFFFF), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"DTMF generator: the byte argument after the third",
         [] { return ZorToneDtmfGeneratorInit(TEST_LOGICAL, 9, 0x1A5, 0x77); },
         ZORTONE_IO_DTMF_GENERATOR_INIT,
         RequestImage(30, TEST_LOGICAL).Word(20, 9).Word(24, 0x77).Byte(28, 0xA5), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"sequence generator", [] { return ZorToneSequenceGeneratorInit(TEST_LOGICAL, 1, 2, 3, 4); },
         ZORTONE_IO_SEQUENCE_GENERATOR_INIT,
         RequestImage(36, TEST_LOGICAL).Word(20, 1).Word(24, 2).Word(28, 3).Word(32, 4), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"sequence of the most items",
         [&] { return ZorToneSequenceSend(TEST_LOGICAL, anItems, 127, 0x33, 0x44); },
         ZORTONE_IO_SEQUENCE_SEND, sequence127, 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"sequence of one item",
         [&] { return ZorToneSequenceSend(TEST_LOGICAL, anItems + 5, 1, 0, 0xFFFFFFFF); },
         ZORTONE_IO_SEQUENCE_SEND,
         RequestImage(544, TEST_LOGICAL).Word(20, anItems[5]).Word(532, 1).Word(540, 0xFFFFFFFF), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"empty sequence without items", [] { return ZorToneSequenceSend(TEST_LOGICAL, nullptr, 0, 1, 2); },
         ZORTONE_IO_SEQUENCE_SEND, RequestImage(544, TEST_LOGICAL).Word(536, 1).Word(540, 2), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"sine wave without tones",
         [] { return ZorToneSineWaveGeneratorInit(TEST_LOGICAL, 3, nullptr, 0, 4); },
         ZORTONE_IO_SINEWAVE_GENERATOR_INIT, RequestImage(62, TEST_LOGICAL).Word(20, 3).Word(58, 4), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
    };
    // The cases run only here, after the whole table is built. Lambdas that capture by reference
    // therefore need their arrays to live until this call returns.
    RunRequestImageCases(m_device, aCases);
}

// DTMF and MF dialling share one request layout, so the same expected images serve both and only
// the control code tells them apart. Digits are copied as given, up to the count, without relying
// on a terminating zero; a count of 0 goes with a null pointer.
TEST_F(ZorToneTest, DiallerRequests)
{
    const std::string digits = DigitText();
    RequestImage dial127(160, TEST_LOGICAL);
    // The digits fill bytes 20 to 146 and the count stands at 148, so byte 147 stays unset even at
    // the limit of 127.
    dial127.Bytes(20, digits.data(), 127).Word(148, 127).Word(152, 5).Word(156, 6);
    RequestImage dial3(160, TEST_LOGICAL);
    // The matching call passes "#*A+" with a count of 3. The '+' must not reach byte 23, which
    // shows that the count, not the end of the string, decides how much is copied.
    dial3.Bytes(20, "#*A", 3).Word(148, 3).Word(152, 0xFFFFFFFF);
    std::vector<RequestImageCase> aCases = {
        {"DTMF dialler", [] { return ZorToneDtmfDiallerInit(TEST_LOGICAL, 1, 2, 3, 4); },
         ZORTONE_IO_DTMF_DIALLER_INIT,
         RequestImage(36, TEST_LOGICAL).Word(20, 1).Word(24, 2).Word(28, 3).Word(32, 4), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"DTMF dial of the most digits",
         [&] { return ZorToneDtmfDial(TEST_LOGICAL, digits.data(), 127, 5, 6); }, ZORTONE_IO_DTMF_DIAL,
         dial127, 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"DTMF dial of no digits", [] { return ZorToneDtmfDial(TEST_LOGICAL, nullptr, 0, 0, 0); },
         ZORTONE_IO_DTMF_DIAL, RequestImage(160, TEST_LOGICAL), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK,
         nullptr},
        {"MF dialler", [] { return ZorToneMfDiallerInit(TEST_LOGICAL, 1, 2, 3, 4, 5); },
         ZORTONE_IO_MF_DIALLER_INIT,
         RequestImage(40, TEST_LOGICAL).Word(20, 1).Word(24, 2).Word(28, 3).Word(32, 4).Word(36, 5), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"MF dial of the most digits", [&] { return ZorToneMfDial(TEST_LOGICAL, digits.data(), 127, 5, 6); },
         ZORTONE_IO_MF_DIAL, dial127, 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"MF dial", [] { return ZorToneMfDial(TEST_LOGICAL, "#*A+", 3, 0xFFFFFFFF, 0); }, ZORTONE_IO_MF_DIAL,
         dial3, 12, FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
    };
    RunRequestImageCases(m_device, aCases);
}

// Init calls get a bare result word back. Status calls get a 16-byte reply with the value at 8 and
// the result at 12. The two cases named "after a failure" fix that the value is stored even when
// the result is an error, so a caller sees both.
TEST_F(ZorToneTest, DetectorRequests)
{
    // Shared by the silence and dial-tone status cases. Their replies carry 0x101 and 2, so a
    // value left over from the first can't satisfy the second.
    uint32_t nStatus = UNTOUCHED;
    // One byte wide, as the digit functions store only the low byte of the reply word: 0x7723 must
    // arrive as 0x23. The replies of the cases that share it all differ, so a leftover value fails
    // the next check.
    uint8_t nDigit = 0xCC;
    // These do not travel as given: the library converts each to a half word, and the images
    // expect 27979 for 697 and 19072 for 1209. The halves start at byte 24 and the count is at 36,
    // which leaves room for six; seven is refused in the limits test.
    const int32_t anFrequencies[] = {697, 1209};
    // A status request carries no arguments, so it ends after the first 20 bytes and one image
    // fits all the status functions. Only the control code differs.
    const RequestImage statusImage(20, TEST_LOGICAL);
    std::vector<RequestImageCase> aCases = {
        {"silence detector", [] { return ZorToneSilenceDetectorInit(TEST_LOGICAL, 1, 2, 3); },
         ZORTONE_SILENCE_DETECTOR_INIT, RequestImage(32, TEST_LOGICAL).Word(20, 1).Word(24, 2).Word(28, 3),
         12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"silence status after a failure",
         [&] { return ZorToneSilenceDetectorStatus(TEST_LOGICAL, &nStatus); },
         ZORTONE_SILENCE_DETECTOR_STATUS, statusImage, 16,
         FakeReply().Word(8, 0x101).Word(12, DRIVER_FAILURE), DRIVER_FAILURE,
         [&] { EXPECT_EQ(0x101u, nStatus); }},
        {"dial-tone detector", [] { return ZorToneDialtoneDetectorInit(TEST_LOGICAL, 1, 2); },
         ZORTONE_DIALTONE_DETECTOR_INIT, RequestImage(28, TEST_LOGICAL).Word(20, 1).Word(24, 2), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"dial-tone status", [&] { return ZorToneDialtoneDetectorStatus(TEST_LOGICAL, &nStatus); },
         ZORTONE_DIALTONE_DETECTOR_STATUS, statusImage, 16, FakeReply().Word(8, 2).Word(12, ZOR_S_OK),
         ZOR_S_OK, [&] { EXPECT_EQ(2u, nStatus); }},
        {"DTMF detector", [] { return ZorToneDtmfDetectorInit(TEST_LOGICAL, 3, 4); },
         ZORTONE_DTMF_DETECTOR_INIT, RequestImage(28, TEST_LOGICAL).Word(20, 3).Word(24, 4), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"DTMF status: one byte", [&] { return ZorToneDtmfDetectorStatus(TEST_LOGICAL, &nDigit); },
         ZORTONE_DTMF_DETECTOR_STATUS, statusImage, 16, FakeReply().Word(8, 0x7723).Word(12, ZOR_S_OK),
         ZOR_S_OK, [&] { EXPECT_EQ(0x23, nDigit); }},
        {"MF detector: the fifth parameter's low 16 bits",
         [] { return ZorToneMfDetectorInit(TEST_LOGICAL, 1, 2, 3, 4, 0xABCDE); }, ZORTONE_MF_DETECTOR_INIT,
         RequestImage(38, TEST_LOGICAL).Word(20, 1).Word(24, 2).Word(28, 3).Word(32, 4).Half(36, 0xBCDE), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"MF status after a failure", [&] { return ZorToneMfDetectorStatus(TEST_LOGICAL, &nDigit); },
         ZORTONE_MF_DETECTOR_STATUS, statusImage, 16, FakeReply().Word(8, 0x31).Word(12, DRIVER_FAILURE),
         DRIVER_FAILURE, [&] { EXPECT_EQ(0x31, nDigit); }},
        {"dual-tone detector",
         [&] { return ZorToneDualDetectorInit(TEST_LOGICAL, 1, anFrequencies, 2, 4, 5, 6); },
         ZORTONE_DUAL_DETECTOR_INIT,
         RequestImage(50, TEST_LOGICAL)
             .Word(20, 1)
             .Half(24, 27979)
             .Half(26, 19072)
             .Word(36, 2)
             .Word(40, 4)
             .Word(44, 5)
             .Half(48, 6),
         12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"dual-tone status", [&] { return ZorToneDualDetectorStatus(TEST_LOGICAL, &nDigit); },
         ZORTONE_DUAL_DETECTOR_STATUS, statusImage, 16, FakeReply().Word(8, 0x05).Word(12, ZOR_S_OK),
         ZOR_S_OK, [&] { EXPECT_EQ(0x05, nDigit); }},
        {"single-tone detector",
         [&] { return ZorToneSingleDetectorInit(TEST_LOGICAL, 0, anFrequencies, 1, 0, 0, 0); },
         ZORTONE_SINGLE_DETECTOR_INIT, RequestImage(50, TEST_LOGICAL).Half(24, 27979).Word(36, 1), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"single-tone status", [&] { return ZorToneSingleDetectorStatus(TEST_LOGICAL, &nDigit); },
         ZORTONE_SINGLE_DETECTOR_STATUS, statusImage, 16, FakeReply().Word(8, 0x0A).Word(12, ZOR_S_OK),
         ZOR_S_OK, [&] { EXPECT_EQ(0x0A, nDigit); }},
        {"FSK detector", [] { return ZorToneFskDetectorInit(TEST_LOGICAL, 0x1200); },
         ZORTONE_FSK_DETECTOR_INIT, RequestImage(24, TEST_LOGICAL).Word(20, 0x1200), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
    };
    RunRequestImageCases(m_device, aCases);
}

// The value in these replies takes 2 bytes and the result follows directly at offset 10, not on a
// 4-byte boundary, for 14 bytes in all. Reading the result at 12, as for the detectors, would mix
// up the two fields.
TEST_F(ZorToneTest, ValueRequests)
{
    // Starts with a value that neither reply carries, so both reads must really store something.
    int16_t nValue = 0x3333;
    // Held as a 16-bit variable so that exactly its two bytes go into the reply. A negative number
    // also checks that the sign survives.
    const int16_t nSent = -5;
    // In the last case the word written at 8 covers bytes 8 to 11, and the result written at 10
    // then replaces its upper half. The order of those two writes matters: reversed, the zero
    // upper half of 0x7FFF would spoil the result code.
    std::vector<RequestImageCase> aCases = {
        {"read value: the result right after it", [&] { return ZorToneReadVal(TEST_LOGICAL, &nValue); },
         ZORTONE_IO_READ_VAL, RequestImage(20, TEST_LOGICAL), 14,
         FakeReply().Bytes(8, &nSent, sizeof(nSent)).Word(10, ZOR_S_OK), ZOR_S_OK,
         [&] { EXPECT_EQ(-5, nValue); }},
        {"value sampler", [] { return ZorToneValSamplerInit(TEST_LOGICAL, 0xFFFFFFFF); },
         ZORTONE_IO_VAL_SAMPLER_INIT, RequestImage(26, TEST_LOGICAL).Word(20, 0xFFFFFFFF), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"sampled value after a failure", [&] { return ZorToneValSamplerReadData(TEST_LOGICAL, &nValue); },
         ZORTONE_IO_VAL_SAMPLER_READ_DATA, RequestImage(20, TEST_LOGICAL), 14,
         FakeReply().Word(8, 0x7FFF).Word(10, DRIVER_FAILURE), DRIVER_FAILURE,
         [&] { EXPECT_EQ(0x7FFF, nValue); }},
    };
    RunRequestImageCases(m_device, aCases);
}

// Crosses every function in the table with every handle that is not a logical device. The refusal
// must come from the library itself, with a code that depends on the function and not on the kind
// of handle passed.
TEST_F(ZorToneTest, EveryFunctionRefusesAHandleThatIsNotALogicalDevice)
{
    const ZorSineWaveTone tone = {1000, 0.0, 0.0};
    const int32_t nFrequency = 1000;
    uint32_t nStatus = 0;
    uint8_t nDigit = 0;
    int16_t nValue = 0;
    // The handle is left open as the parameter of m_call, so one entry can be run against the
    // whole list of handles.
    struct HandleCase
    {
        const char* m_pszName;
        std::function<ZOR_RESULT(ZOR_HANDLE)> m_call;
        ZorRc m_rcExpected;
    };
    // The codes all end in 0x0B and differ between functions, so a test on the wrong function's
    // code shows. Several calls also pass a bad count, such as 128 items or 7 frequencies. If the
    // count were looked at first, sequence send would return 0xB8818609 instead of 0xB881820B.
    const std::vector<HandleCase> aFunctions = {
        {"constant value", [](ZOR_HANDLE h) { return ZorToneConstValGeneratorInit(h, 0, 0); }, 0xB8802D0B},
        {"effects", [](ZOR_HANDLE h) { return ZorToneEffectsGeneratorInit(h, 0, 0, 0); }, 0xB880730B},
        {"sine wave", [&](ZOR_HANDLE h) { return ZorToneSineWaveGeneratorInit(h, 0, &tone, 1, 0); },
         0xB8808D0B},
        {"DTMF generator", [](ZOR_HANDLE h) { return ZorToneDtmfGeneratorInit(h, 0, 0, 0); }, 0xB880DE0B},
        {"DTMF dialler", [](ZOR_HANDLE h) { return ZorToneDtmfDiallerInit(h, 0, 0, 0, 0); }, 0xB880F70B},
        // The handle is tested before the count.
        {"DTMF dial", [](ZOR_HANDLE h) { return ZorToneDtmfDial(h, "1", 500, 0, 0); }, 0xB881100B},
        {"MF dialler", [](ZOR_HANDLE h) { return ZorToneMfDiallerInit(h, 0, 0, 0, 0, 0); }, 0xB881300B},
        {"MF dial", [](ZOR_HANDLE h) { return ZorToneMfDial(h, "1", -1, 0, 0); }, 0xB881490B},
        {"sequence generator", [](ZOR_HANDLE h) { return ZorToneSequenceGeneratorInit(h, 0, 0, 0, 0); },
         0xB881680B},
        {"sequence send", [](ZOR_HANDLE h) { return ZorToneSequenceSend(h, nullptr, 128, 0, 0); },
         0xB881820B},
        {"silence detector", [](ZOR_HANDLE h) { return ZorToneSilenceDetectorInit(h, 0, 0, 0); }, 0xB881A00B},
        {"silence status", [&](ZOR_HANDLE h) { return ZorToneSilenceDetectorStatus(h, &nStatus); },
         0xB881B60B},
        {"dial-tone detector", [](ZOR_HANDLE h) { return ZorToneDialtoneDetectorInit(h, 0, 0); }, 0xB881CF0B},
        {"dial-tone status", [&](ZOR_HANDLE h) { return ZorToneDialtoneDetectorStatus(h, &nStatus); },
         0xB881E50B},
        {"DTMF detector", [](ZOR_HANDLE h) { return ZorToneDtmfDetectorInit(h, 0, 0); }, 0xB881FF0B},
        {"DTMF status", [&](ZOR_HANDLE h) { return ZorToneDtmfDetectorStatus(h, &nDigit); }, 0xB882160B},
        {"MF detector", [](ZOR_HANDLE h) { return ZorToneMfDetectorInit(h, 0, 0, 0, 0, 0); }, 0xB882320B},
        {"MF status", [&](ZOR_HANDLE h) { return ZorToneMfDetectorStatus(h, &nDigit); }, 0xB882490B},
        {"dual-tone detector",
         [&](ZOR_HANDLE h) { return ZorToneDualDetectorInit(h, 0, &nFrequency, 7, 0, 0, 0); }, 0xB882680B},
        {"dual-tone status", [&](ZOR_HANDLE h) { return ZorToneDualDetectorStatus(h, &nDigit); }, 0xB8828A0B},
        {"single-tone detector",
         [&](ZOR_HANDLE h) { return ZorToneSingleDetectorInit(h, 0, &nFrequency, 1, 0, 0, 0); }, 0xB882A80B},
        {"single-tone status", [&](ZOR_HANDLE h) { return ZorToneSingleDetectorStatus(h, &nDigit); },
         0xB882CA0B},
        {"FSK detector", [](ZOR_HANDLE h) { return ZorToneFskDetectorInit(h, 0); }, 0xB882E10B},
        {"read value", [&](ZOR_HANDLE h) { return ZorToneReadVal(h, &nValue); }, 0xB882F70B},
        {"value sampler", [](ZOR_HANDLE h) { return ZorToneValSamplerInit(h, 0); }, 0xB880420B},
        {"sampled value", [&](ZOR_HANDLE h) { return ZorToneValSamplerReadData(h, &nValue); }, 0xB880580B},
    };
    // Covers handles of other object kinds, a value of kind 6, and the special constants for the
    // driver, the library and no object.
    const std::pair<const char*, ZOR_HANDLE> aHandles[] = {
        {"hardware device", TEST_FRAMER},
        {"event queue", TEST_QUEUE},
        {"pipe", TEST_PIPE},
        {"kind 6", 0x60000001},
        {"the driver", ZOR_HANDLE_DRIVER},
        {"no object", ZOR_HANDLE_NONE},
        {"the library", ZOR_HANDLE_LIBRARY},
    };
    for (const HandleCase& f : aFunctions)
    {
        // The inner cases are named after the handle only, so this trace adds the function's name
        // to a failure message.
        SCOPED_TRACE(f.m_pszName);
        std::vector<LocalCheckCase> aCases;
        for (const auto& handle : aHandles)
        {
            // Captured by value below, because this local is gone when the cases run after the
            // inner loop. The call can be captured by reference, since it lives in aFunctions for
            // the whole test.
            const ZOR_HANDLE hDevice = handle.second;
            const auto& call = f.m_call;
            aCases.push_back({handle.first, [&call, hDevice] { return call(hDevice); }, f.m_rcExpected});
        }
        RunLocalCheckCases(m_device, aCases);
    }
}

// The largest accepted counts, 127 digits or items, are sent in the request tests above; here the
// next value up must be refused before any request goes out. Negative counts get the same code as
// too large ones: for the DTMF dial, 128, -1 and the lowest integer all give 0xB8811409.
TEST_F(ZorToneTest, CountsOutsideTheirLimitsSendNothing)
{
    const std::string digits = DigitText();
    // The arrays hold more than the smallest refused counts, 128 items and 7 frequencies, so those
    // calls describe memory that exists and the count alone is the reason for the refusal.
    uint32_t anItems[200] = {};
    int32_t anFrequencies[8] = {};
    // These codes end in 0x09, unlike the 0x0B of a wrong handle, so the two refusals can be told
    // apart. The count 0x7FFFFFFF is there for arithmetic: doubled for 2-byte entries in signed 32
    // bits it would wrap to -2 and look small, so the count has to be compared before any size is
    // worked out.
    std::vector<LocalCheckCase> aCases = {
        {"DTMF dial one past the limit",
         [&] { return ZorToneDtmfDial(TEST_LOGICAL, digits.data(), 128, 0, 0); }, 0xB8811409},
        {"DTMF dial negative", [&] { return ZorToneDtmfDial(TEST_LOGICAL, digits.data(), -1, 0, 0); },
         0xB8811409},
        {"DTMF dial most negative",
         [&] { return ZorToneDtmfDial(TEST_LOGICAL, digits.data(), INT32_LOWEST, 0, 0); }, 0xB8811409},
        {"MF dial one past the limit", [&] { return ZorToneMfDial(TEST_LOGICAL, digits.data(), 128, 0, 0); },
         0xB8814D09},
        {"MF dial negative", [&] { return ZorToneMfDial(TEST_LOGICAL, digits.data(), -1, 0, 0); },
         0xB8814D09},
        {"sequence one past the limit", [&] { return ZorToneSequenceSend(TEST_LOGICAL, anItems, 128, 0, 0); },
         0xB8818609},
        {"sequence negative", [&] { return ZorToneSequenceSend(TEST_LOGICAL, anItems, -1, 0, 0); },
         0xB8818609},
        {"sequence most negative",
         [&] { return ZorToneSequenceSend(TEST_LOGICAL, anItems, INT32_LOWEST, 0, 0); }, 0xB8818609},
        {"dual-tone detector one past the limit",
         [&] { return ZorToneDualDetectorInit(TEST_LOGICAL, 0, anFrequencies, 7, 0, 0, 0); }, 0xB8826C09},
        {"single-tone detector one past the limit",
         [&] { return ZorToneSingleDetectorInit(TEST_LOGICAL, 0, anFrequencies, 7, 0, 0, 0); }, 0xB882AC09},
        {"single-tone detector far past the limit",
         [&] { return ZorToneSingleDetectorInit(TEST_LOGICAL, 0, anFrequencies, 0x7FFFFFFF, 0, 0, 0); },
         0xB882AC09},
    };
    RunLocalCheckCases(m_device, aCases);
}

// The burst and data families: the burst device's in-out word, the converter's handle check and
// the mixer that is not implemented.
#include <ZorBurstIoctl.h>
#include <ZorDataIoctl.h>
#include <ZorHwDll.h>
#include "tests/library/ZorLibFixture.h"
#include "tests/library/ZorLibRequestImage.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
// The read and converter cases script this code into the reply and expect the same value from the
// call, so the library must hand a driver failure on unchanged.
constexpr ZorRc DRIVER_FAILURE = 0x9D00C011;
constexpr ZOR_HANDLE TEST_BURST = 0x10050009; // a physical device: type 43
} // namespace

using ZorBurstDataTest = ZorLibFixture;

TEST_F(ZorBurstDataTest, BurstRequestsCarryTheWordBothWays)
{
    // The call and check lambdas share this word by reference, so it must outlive the run below.
    // Each case that uses it sets it before the call to a value other than the one in the reply.
    // The read case sends 7 at offset 28, gets 9 at offset 8 and must end with 9, although the
    // result word at offset 12 is a failure.
    uint32_t nWord = 0;
    std::vector<RequestImageCase> aCases = {
        {"send",
         [&]
         {
             nWord = 0xA5A5A5A5;
             return ZorBurstSendData(TEST_BURST, 1, 2, &nWord);
         },
         ZORBURST_IO_SEND_DATA, RequestImage(32, TEST_BURST).Word(20, 1).Word(24, 2).Word(28, 0xA5A5A5A5), 16,
         FakeReply().Word(8, 0x12345678).Word(12, ZOR_S_OK), ZOR_S_OK,
         [&] { EXPECT_EQ(0x12345678u, nWord); }},
        {"read stores the word back after a failure",
         [&]
         {
             nWord = 7;
             return ZorBurstReadData(TEST_LOGICAL, 0xFFFFFFFF, 0, &nWord);
         },
         ZORBURST_IO_READ_DATA, RequestImage(32, TEST_LOGICAL).Word(20, 0xFFFFFFFF).Word(28, 7), 16,
         FakeReply().Word(8, 9).Word(12, DRIVER_FAILURE), DRIVER_FAILURE, [&] { EXPECT_EQ(9u, nWord); }},
        {"without an in-out word 0 is sent", [] { return ZorBurstReadData(TEST_BURST, 3, 4, nullptr); },
         ZORBURST_IO_READ_DATA, RequestImage(32, TEST_BURST).Word(20, 3).Word(24, 4), 16,
         FakeReply().Word(8, 9).Word(12, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"converter set-up on a logical device",
         [] { return ZorDataConverterInit(TEST_LOGICAL, 8, 0xFFFFFFFF); }, ZORDATA_IO_CONVERTER_INIT,
         RequestImage(28, TEST_LOGICAL).Word(20, 8).Word(24, 0xFFFFFFFF), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
    };
    RunRequestImageCases(m_device, aCases);
}

TEST_F(ZorBurstDataTest, LocalAnswersSendNothing)
{
    // Five handles that are not logical devices get one and the same converter code, so the check
    // looks at the kind of the handle and not at a particular object. The mixer gives its code for
    // a logical and for a hardware handle alike, which shows that no handle check comes before
    // that answer.
    std::vector<LocalCheckCase> aCases = {
        {"converter on a hardware device", [] { return ZorDataConverterInit(TEST_FRAMER, 0, 0); },
         0xB480260B},
        {"converter on an event queue", [] { return ZorDataConverterInit(TEST_QUEUE, 0, 0); }, 0xB480260B},
        {"converter on a pipe", [] { return ZorDataConverterInit(TEST_PIPE, 0, 0); }, 0xB480260B},
        {"converter on the driver", [] { return ZorDataConverterInit(ZOR_HANDLE_DRIVER, 0, 0); }, 0xB480260B},
        {"converter on no object", [] { return ZorDataConverterInit(ZOR_HANDLE_NONE, 0, 0); }, 0xB480260B},
        {"mixer", [] { return ZorDataMixerInit(TEST_LOGICAL, 1, 2); }, 0xB4803A06},
        {"mixer, any handle", [] { return ZorDataMixerInit(TEST_FRAMER, 0, 0); }, 0xB4803A06},
    };
    RunLocalCheckCases(m_device, aCases);
}

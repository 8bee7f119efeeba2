// The constant-value, effects and sine-wave generators on a started program: their init blocks
// word for word, the refusals that send nothing, the firmware's refusal and the texts.
#include <cstring>

#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1GeneratorRc.h"
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
// The same code serves as the key of the scripted replies and as the filter SentOf applies to the
// recorded commands.
constexpr WORD INIT = 0x0105;

// Each helper lays out a raw request by byte offset, sends it through Request and leaves the
// checks to the test. The data format sits at offset 20 in all three layouts; what follows from 24
// on differs per generator.
class SpmGeneratorTest : public SpmDeviceFixture
{
protected:
    // The component words start at byte 24, and 15 of them take 30 bytes, so they end at 53, right
    // before the count at 54. A longer vector would overwrite the count, because the copy runs
    // after Record has placed the fields. A negative count keeps its bit pattern through the cast:
    // -1 travels as 0xFFFFFFFF.
    Answer SineInit(VdDevice* pDevice, DWORD nFormat, const std::vector<WORD>& componentWords, LONG nCount,
                    DWORD nParameter)
    {
        std::vector<BYTE> request =
            Record(62, {{20, nFormat}, {54, static_cast<DWORD>(nCount)}, {58, nParameter}});
        memcpy(&request[24], componentWords.data(), componentWords.size() * sizeof(WORD));
        return Request(pDevice, ZORTONE_IO_SINEWAVE_GENERATOR_INIT, request, 12);
    }
    // The value is a single word at byte 24, which brings the request to 26 bytes. It is copied in
    // separately because a DWORD field at 24 would run to byte 28, past the end.
    Answer ConstInit(VdDevice* pDevice, DWORD nFormat, WORD nValue)
    {
        std::vector<BYTE> request = Record(26, {{20, nFormat}});
        memcpy(&request[24], &nValue, sizeof(nValue));
        return Request(pDevice, ZORTONE_IO_CONST_VAL_GENERATOR_INIT, request, 12);
    }
    // Three DWORD fields at 20, 24 and 28 fill the request up to its 32 bytes, so no separate copy
    // is needed.
    Answer EffectsInit(VdDevice* pDevice, DWORD nFormat, DWORD nType, DWORD nParameter)
    {
        return Request(pDevice, ZORTONE_IO_EFFECTS_GENERATOR_INIT,
                       Record(32, {{20, nFormat}, {24, nType}, {28, nParameter}}), 12);
    }
};

// Component k goes to words 3k..3k+2; the components past the count are not sent (0), whatever
// the request holds there; then the count, the parameter's low half and the data format.
TEST_F(SpmGeneratorTest, SineWaveInitBlockWordForWord)
{
    VdSpm1SineWaveGenerator* pGenerator = Make<VdSpm1SineWaveGenerator>(ZOR_DEVICE_TONE_SINEWAVE_GENERATOR);
    ASSERT_NE(nullptr, pGenerator);
    std::vector<WORD> components;
    for (WORD i = 0; i < 15; ++i)
    {
        // Each word gets a value of its own, so a swapped or shifted word shows up: i = 0 gives
        // 0x1100, i = 1 gives 0x9101, i = 5 gives 0xA202. Odd indexes have the top bit set, which
        // also covers negative 16-bit values.
        components.push_back(static_cast<WORD>(0x1100 * (i / 3 + 1) + i % 3 + 0x8000 * (i % 2)));
    }
    struct Case
    {
        LONG nCount;
        DWORD nFormat;
        DWORD nParameter;
    };
    // The parameters with a non-zero high half show the cut to 16 bits: 0x12345678 must go out as
    // 0x5678 and 0xFFFF0001 as 1.
    const Case cases[] = {{1, 0, 0x12345678}, {2, 4, 0xFFFF0001}, {5, 2, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCount);
        // Needed in each pass, since the comparison below expects exactly one init block and an
        // earlier pass's block would make it two.
        ForgetSent();
        const Answer answer = SineInit(pGenerator, c.nFormat, components, c.nCount, c.nParameter);
        ASSERT_EQ(0, answer.nStatus);
        EXPECT_EQ(12u, answer.cbReturned);
        EXPECT_EQ(0u, answer.Result());
        // Starting from zeros gives the expectation for the unused components. With a count of 2,
        // words 0 to 5 are copied and 6 to 14 stay 0, although the request carries non-zero words
        // there.
        std::vector<WORD> expected(18, 0);
        std::copy(components.begin(), components.begin() + 3 * c.nCount, expected.begin());
        expected[15] = static_cast<WORD>(c.nCount);
        expected[16] = static_cast<WORD>(c.nParameter);
        expected[17] = static_cast<WORD>(c.nFormat);
        EXPECT_EQ(std::vector<std::vector<WORD>>{expected}, SentOf(pGenerator->m_iLocalDevId, INIT));
    }
}

// A count outside 1-5 or a data format above 4 is refused before anything is sent.
TEST_F(SpmGeneratorTest, SineWaveInitRefusalsSendNothing)
{
    VdSpm1SineWaveGenerator* pGenerator = Make<VdSpm1SineWaveGenerator>(ZOR_DEVICE_TONE_SINEWAVE_GENERATOR);
    ASSERT_NE(nullptr, pGenerator);
    const std::vector<WORD> components(15, 0x4000);
    struct Case
    {
        DWORD nFormat;
        LONG nCount;
        ZorRc rc;
    };
    // Each row breaks one rule only, so the result code tells which check refused it. 0 and 6 are
    // the nearest counts outside the range, -1 would slip past a check of the upper limit alone,
    // and 0x7FFFFFFF would overflow 32 bits if it were multiplied by three before being checked.
    const Case cases[] = {{0, 0, VD_RC_SINEWAVE_GENERATOR_COUNT},
                          {0, 6, VD_RC_SINEWAVE_GENERATOR_COUNT},
                          {0, -1, VD_RC_SINEWAVE_GENERATOR_COUNT},
                          {0, 0x7FFFFFFF, VD_RC_SINEWAVE_GENERATOR_COUNT},
                          {5, 1, VD_RC_SPM_DATA_FORMAT}};
    for (const Case& c : cases)
    {
        ForgetSent();
        const Answer answer = SineInit(pGenerator, c.nFormat, components, c.nCount, 0);
        // The request itself completes with status 0; the refusal travels in the result inside the
        // answer.
        EXPECT_EQ(0, answer.nStatus);
        EXPECT_EQ(c.rc, answer.Result()) << c.nFormat << "/" << c.nCount;
        // The total number of commands is compared, so a command with any code would fail the
        // test, not just an init.
        EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
    }
}

// The value goes out unchanged in every data format, the sign bit included.
TEST_F(SpmGeneratorTest, ConstValInitBlockWordForWord)
{
    VdSpm1ConstValGenerator* pGenerator = Make<VdSpm1ConstValGenerator>(ZOR_DEVICE_TONE_CONST_VAL_GENERATOR);
    ASSERT_NE(nullptr, pGenerator);
    // 0x00A5 would turn into 0xA500 if the bytes were swapped, and 0x8000 and 0xFFFF would change
    // if the value were clipped as a signed number.
    const WORD anValues[] = {0x8000, 0x00A5, 0xFFFF};
    for (DWORD nFormat = 0; nFormat <= 4; ++nFormat)
    {
        for (WORD nValue : anValues)
        {
            ForgetSent();
            EXPECT_EQ(0u, ConstInit(pGenerator, nFormat, nValue).Result());
            EXPECT_EQ((std::vector<std::vector<WORD>>{{nValue, static_cast<WORD>(nFormat)}}),
                      SentOf(pGenerator->m_iLocalDevId, INIT))
                << nFormat << "/" << nValue;
        }
    }
    ForgetSent();
    EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, ConstInit(pGenerator, 5, 1).Result());
    EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
}

// Only the chosen effect's presets are filled in; the type, the parameter's low half and the
// format follow.
TEST_F(SpmGeneratorTest, EffectsInitBlockWordForWord)
{
    VdSpm1EffectsGenerator* pGenerator = Make<VdSpm1EffectsGenerator>(ZOR_DEVICE_TONE_EFFECTS_GENERATOR);
    ASSERT_NE(nullptr, pGenerator);
    // The row index is the effect type. Each row holds words 0 to 5 of the block; only types 0 and
    // 3 have non-zero presets.
    const std::vector<WORD> presets[] = {{23170, 512, 80, 0, 0, 0},
                                         {0, 0, 0, 0, 0, 0},
                                         {0, 0, 0, 0, 0, 0},
                                         {0, 0, 0, 0, 32365, 0},
                                         {0, 0, 0, 0, 0, 0}};
    for (DWORD nType = 0; nType <= 4; ++nType)
    {
        ForgetSent();
        EXPECT_EQ(0u, EffectsInit(pGenerator, 3, nType, 0xABCD1234).Result());
        std::vector<WORD> expected = presets[nType];
        // The block ends up nine words long. For type 3 it is 0, 0, 0, 0, 32365, 0, 3, 0x1234, 3.
        // The format stays at 3 throughout, so the other types show that words 6 and 8 are not
        // exchanged.
        expected.insert(expected.end(), {static_cast<WORD>(nType), 0x1234, 3});
        EXPECT_EQ(std::vector<std::vector<WORD>>{expected}, SentOf(pGenerator->m_iLocalDevId, INIT)) << nType;
    }
    struct Refusal
    {
        DWORD nFormat;
        DWORD nType;
        ZorRc rc;
    };
    // 0xFFFFFFFF would pass a signed comparison with 4 as -1, so the row requires an unsigned
    // check or a lower limit.
    const Refusal refusals[] = {{0, 5, VD_RC_EFFECTS_GENERATOR_TYPE},
                                {0, 0xFFFFFFFF, VD_RC_EFFECTS_GENERATOR_TYPE},
                                {5, 0, VD_RC_SPM_DATA_FORMAT}};
    for (const Refusal& c : refusals)
    {
        ForgetSent();
        EXPECT_EQ(c.rc, EffectsInit(pGenerator, c.nFormat, c.nType, 0).Result()) << c.nType;
        EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
    }
}

// The firmware's refusal of an init reaches the caller as the low byte of its result word.
TEST_F(SpmGeneratorTest, FirmwareRefusalReachesTheCaller)
{
    VdSpm1SineWaveGenerator* pSine = Make<VdSpm1SineWaveGenerator>(ZOR_DEVICE_TONE_SINEWAVE_GENERATOR);
    VdSpm1ConstValGenerator* pConst = Make<VdSpm1ConstValGenerator>(ZOR_DEVICE_TONE_CONST_VAL_GENERATOR);
    VdSpm1EffectsGenerator* pEffects = Make<VdSpm1EffectsGenerator>(ZOR_DEVICE_TONE_EFFECTS_GENERATOR);
    ASSERT_NE(nullptr, pSine);
    ASSERT_NE(nullptr, pConst);
    ASSERT_NE(nullptr, pEffects);
    // One scripted reply serves all three inits because they share the code. Of 0x0123 only 0x23
    // may arrive as the reason; the upper byte is dropped.
    m_script.replies[INIT] = {0x0123};
    const ZorRc aRc[] = {SineInit(pSine, 0, std::vector<WORD>(15, 1), 1, 0).Result(),
                         ConstInit(pConst, 0, 1).Result(), EffectsInit(pEffects, 0, 2, 0).Result()};
    for (ZorRc rc : aRc)
    {
        EXPECT_TRUE(ZOR_FAILED(rc));
        EXPECT_EQ(0x23u, ZorRcGetReason(rc));
    }
}

// No events; reasons 0-28 are the device base's; the sine-wave and constant-value generators
// refuse every class reason, the effects generator answers them as the device base does.
TEST_F(SpmGeneratorTest, Texts)
{
    VdSpm1SineWaveGenerator* pSine = Make<VdSpm1SineWaveGenerator>(ZOR_DEVICE_TONE_SINEWAVE_GENERATOR);
    VdSpm1ConstValGenerator* pConst = Make<VdSpm1ConstValGenerator>(ZOR_DEVICE_TONE_CONST_VAL_GENERATOR);
    VdSpm1EffectsGenerator* pEffects = Make<VdSpm1EffectsGenerator>(ZOR_DEVICE_TONE_EFFECTS_GENERATOR);
    ASSERT_NE(nullptr, pSine);
    ASSERT_NE(nullptr, pConst);
    ASSERT_NE(nullptr, pEffects);
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it from three different pointer types.
    for (VdDevice* pDevice :
         {static_cast<VdDevice*>(pSine), static_cast<VdDevice*>(pConst), static_cast<VdDevice*>(pEffects)})
    {
        for (LONG nCode : {0, 1, -1})
        {
            const char* pszText = nullptr;
            const ZorRc rc = pDevice->EventCode2String(nCode, &pszText);
            EXPECT_TRUE(ZOR_FAILED(rc));
            EXPECT_EQ(ZOR_E_INVALID_ARG, ZorRcGetReason(rc));
        }
        const char* pszBase = nullptr;
        const char* pszText = nullptr;
        // The qualified call bypasses the override and yields the base's own text, so the expected
        // text need not be repeated here.
        EXPECT_EQ(0u, pDevice->VdDevice::ResultCode2String(true, 0, ZorMakeRc(2, 2, 26), &pszBase));
        EXPECT_EQ(0u, pDevice->ResultCode2String(true, 0, ZorMakeRc(2, 2, 26), &pszText));
        EXPECT_STREQ(pszBase, pszText);
    }
    for (VdDevice* pDevice : {static_cast<VdDevice*>(pSine), static_cast<VdDevice*>(pConst)})
    {
        // 29 is the first reason beyond the base's range.
        for (DWORD nReason : {29u, 30u, 255u})
        {
            const char* pszText = nullptr;
            const ZorRc rc = pDevice->ResultCode2String(true, 0, ZorMakeRc(2, 2, nReason), &pszText);
            EXPECT_TRUE(ZOR_FAILED(rc));
            EXPECT_EQ(ZOR_E_FAIL, ZorRcGetReason(rc)) << nReason;
        }
    }
    const char* pszBase = nullptr;
    const char* pszText = nullptr;
    // The base's return code is taken as the reference instead of a fixed value, and only the
    // codes are compared, not the texts.
    const ZorRc rcBase = pEffects->VdDevice::ResultCode2String(true, 0, ZorMakeRc(2, 2, 29), &pszBase);
    EXPECT_EQ(rcBase, pEffects->ResultCode2String(true, 0, ZorMakeRc(2, 2, 29), &pszText));
}
} // namespace

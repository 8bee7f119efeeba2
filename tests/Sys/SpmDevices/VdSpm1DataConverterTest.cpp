// The data converter on a started program: its init block word for word (the second format
// first), the refusals that send nothing, the firmware's refusal, its request told apart from the
// constant-value generator's request of the same code, and the texts.
#include <cstring>

#include <ZorDataIoctl.h>
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1DataConverterRc.h"
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
constexpr WORD INIT = 0x0105;

class SpmDataConverterTest : public SpmDeviceFixture
{
protected:
    Answer Init(VdDevice* pDevice, DWORD nFirst, DWORD nSecond)
    {
        return Request(pDevice, ZORDATA_IO_CONVERTER_INIT, Record(28, {{20, nFirst}, {24, nSecond}}), 12);
    }
};

TEST_F(SpmDataConverterTest, InitBlockWordForWord)
{
    VdSpm1DataConverter* pConverter = Make<VdSpm1DataConverter>(ZOR_DEVICE_DATA_CONVERTER);
    ASSERT_NE(nullptr, pConverter);
    struct Case
    {
        DWORD nFirst;  // at +20
        DWORD nSecond; // at +24
        std::vector<WORD> block;
    };
    const Case cases[] = {{1, 3, {3, 1}}, {3, 1, {1, 3}}, {0, 4, {4, 0}}, {4, 0, {0, 4}}, {2, 2, {2, 2}}};
    for (const Case& c : cases)
    {
        ForgetSent();
        const Answer answer = Init(pConverter, c.nFirst, c.nSecond);
        EXPECT_EQ(0, answer.nStatus);
        EXPECT_EQ(12u, answer.cbReturned);
        EXPECT_EQ(0u, answer.Result()) << c.nFirst << "," << c.nSecond;
        EXPECT_EQ(std::vector<std::vector<WORD>>{c.block}, SentOf(pConverter->m_iLocalDevId, INIT))
            << c.nFirst << "," << c.nSecond;
    }
}

// Either format above 4 (also one that is negative as a signed number) is refused before the
// firmware hears of it; the firmware's own refusal reaches the caller with its reason.
TEST_F(SpmDataConverterTest, RefusalsOfTheFormatsAndOfTheFirmware)
{
    VdSpm1DataConverter* pConverter = Make<VdSpm1DataConverter>(ZOR_DEVICE_DATA_CONVERTER);
    ASSERT_NE(nullptr, pConverter);
    const std::pair<DWORD, DWORD> refused[] = {{4, 5}, {5, 1}, {5, 5}, {0xFFFFFFFF, 0}, {0, 0x80000000}};
    for (const std::pair<DWORD, DWORD>& formats : refused)
    {
        ForgetSent();
        EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, Init(pConverter, formats.first, formats.second).Result())
            << formats.first << "," << formats.second;
        EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
    }
    m_script.replies[INIT] = {0x0117};
    const ZorRc rc = Init(pConverter, 1, 3).Result();
    EXPECT_TRUE(ZOR_FAILED(rc));
    EXPECT_EQ(0x17u, ZorRcGetReason(rc));
}

// The converter's init and the constant-value generator's init share one code: each class takes
// it with its own sizes and sends its own block.
TEST_F(SpmDataConverterTest, TheSharedCodeIsTakenByEachClassWithItsOwnSizes)
{
    static_assert(ZORDATA_IO_CONVERTER_INIT == ZORTONE_IO_CONST_VAL_GENERATOR_INIT, "one code");
    VdSpm1DataConverter* pConverter = Make<VdSpm1DataConverter>(ZOR_DEVICE_DATA_CONVERTER);
    VdSpm1ConstValGenerator* pGenerator = Make<VdSpm1ConstValGenerator>(ZOR_DEVICE_TONE_CONST_VAL_GENERATOR);
    ASSERT_NE(nullptr, pConverter);
    ASSERT_NE(nullptr, pGenerator);
    // The generator's 26-byte request is a wrong size for the converter, and the converter's 28
    // bytes are one for the generator.
    ForgetSent();
    EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH,
              Request(pConverter, ZORDATA_IO_CONVERTER_INIT, Record(26, {{20, 1}}), 12).nStatus);
    EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH,
              Request(pGenerator, ZORDATA_IO_CONVERTER_INIT, Record(28, {{20, 1}, {24, 3}}), 12).nStatus);
    EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";

    std::vector<BYTE> generatorRequest = Record(26, {{20, 1}});
    const WORD nValue = 0x00A5;
    memcpy(&generatorRequest[24], &nValue, sizeof(nValue));
    EXPECT_EQ(0u, Request(pGenerator, ZORTONE_IO_CONST_VAL_GENERATOR_INIT, generatorRequest, 12).Result());
    EXPECT_EQ(0u, Init(pConverter, 1, 3).Result());
    EXPECT_EQ((std::vector<std::vector<WORD>>{{0x00A5, 1}}), SentOf(pGenerator->m_iLocalDevId, INIT));
    ForgetSent();
    EXPECT_EQ(0u, Init(pConverter, 1, 3).Result());
    EXPECT_EQ((std::vector<std::vector<WORD>>{{3, 1}}), SentOf(pConverter->m_iLocalDevId, INIT));
}

// No events; every reason, also a class reason, is answered as the device base answers it.
TEST_F(SpmDataConverterTest, Texts)
{
    VdSpm1DataConverter* pConverter = Make<VdSpm1DataConverter>(ZOR_DEVICE_DATA_CONVERTER);
    ASSERT_NE(nullptr, pConverter);
    const char* pszText = nullptr;
    for (LONG nEvent : {0, 1, -1})
    {
        EXPECT_EQ(VD_RC_DATA_CONVERTER_NO_EVENT_TEXT, pConverter->EventCode2String(nEvent, &pszText));
    }
    EXPECT_EQ(ZOR_DEVICE_DATA_CONVERTER, pConverter->GetApiDeviceType());
    for (DWORD nReason : {3u, 9u, 29u, 30u})
    {
        const char* pszBase = nullptr;
        const ZorRc rcBase =
            pConverter->VdDevice::ResultCode2String(true, 0, ZorMakeRc(2, 2, nReason), &pszBase);
        pszText = nullptr;
        EXPECT_EQ(rcBase, pConverter->ResultCode2String(true, 0, ZorMakeRc(2, 2, nReason), &pszText))
            << nReason;
        EXPECT_EQ(pszBase, pszText) << nReason;
    }
}
} // namespace

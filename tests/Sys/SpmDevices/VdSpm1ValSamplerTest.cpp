// The value sampler on a started program: its init block, the read of the firmware's sample with
// its refusals (stopped, short or long reply), and the texts.
#include <cstring>

#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1ValSamplerRc.h"
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
// Both are command codes: INIT carries the format to the firmware, and SAMPLER_READ fetches a
// sample and is the key under which the tests script the reply.
constexpr WORD INIT = 0x0105;
constexpr WORD SAMPLER_READ = 0x0108;

// Wraps the sampler's two requests and the decoding of the sample. The tests then compare what the
// caller gets back with what was sent to the firmware.
class SpmValSamplerTest : public SpmDeviceFixture
{
protected:
    Answer Init(VdDevice* pDevice, DWORD nFormat)
    {
        return Request(pDevice, ZORTONE_IO_VAL_SAMPLER_INIT, Record(26, {{20, nFormat}}), 12);
    }
    Answer Read(VdDevice* pDevice)
    {
        return Request(pDevice, ZORTONE_IO_VAL_SAMPLER_READ_DATA, Record(20, {}), 14);
    }
    // The sample is a single word at offset 8 with the result directly behind it, so reading a
    // DWORD here would mix the two.
    static WORD Sample(const Answer& answer)
    {
        WORD nSample = 0;
        memcpy(&nSample, &answer.reply[8], sizeof(nSample));
        return nSample;
    }
};

TEST_F(SpmValSamplerTest, InitBlockWordForWord)
{
    VdSpm1ValSampler* pSampler = Make<VdSpm1ValSampler>(ZOR_DEVICE_TONE_VAL_SAMPLER);
    ASSERT_NE(nullptr, pSampler);
    // Runs through every accepted format; the block is that one word and nothing else. The first
    // refused format, 5, follows after the loop.
    for (DWORD nFormat = 0; nFormat <= 4; ++nFormat)
    {
        ForgetSent();
        EXPECT_EQ(0u, Init(pSampler, nFormat).Result());
        EXPECT_EQ((std::vector<std::vector<WORD>>{{static_cast<WORD>(nFormat)}}),
                  SentOf(pSampler->m_iLocalDevId, INIT));
    }
    ForgetSent();
    EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, Init(pSampler, 5).Result());
    EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
}

// The sample is the reply's second word, at +8 with the result at +10; a reply of another size
// than two words is refused and every failure answers the sample 0.
TEST_F(SpmValSamplerTest, ReadTakesTheSecondReplyWord)
{
    VdSpm1ValSampler* pSampler = MakeWorking<VdSpm1ValSampler>(ZOR_DEVICE_TONE_VAL_SAMPLER);
    ASSERT_NE(nullptr, pSampler);
    struct Case
    {
        std::vector<WORD> reply;
        ZorRc rc;
        WORD nSample;
    };
    // The first reply word has no influence: 0x1234 there still succeeds. 0xFFFF is a valid
    // sample, and a lone 0x00A5 must not be taken for one.
    const Case cases[] = {{{0, 0x00A5}, 0, 0x00A5},
                          {{0x1234, 0xFFFF}, 0, 0xFFFF},
                          {{0x00A5}, VD_RC_VAL_SAMPLER_SHORT_REPLY, 0},
                          {{}, VD_RC_VAL_SAMPLER_SHORT_REPLY, 0},
                          {{0, 0xA5, 0xA5}, VD_RC_SPM_CALL_REPLY_TOO_LARGE, 0}};
    for (const Case& c : cases)
    {
        m_script.replies[SAMPLER_READ] = c.reply;
        ForgetSent();
        const Answer answer = Read(pSampler);
        ASSERT_EQ(0, answer.nStatus);
        EXPECT_EQ(14u, answer.cbReturned);
        EXPECT_EQ(c.rc, answer.Result()) << c.reply.size();
        EXPECT_EQ(c.nSample, Sample(answer)) << c.reply.size();
        // The read command carries no words and is sent once, whether or not the reply is
        // accepted.
        EXPECT_EQ(std::vector<std::vector<WORD>>{{}}, SentOf(pSampler->m_iLocalDevId, SAMPLER_READ));
    }
}

TEST_F(SpmValSamplerTest, ReadOnAStoppedSamplerSendsNothing)
{
    VdSpm1ValSampler* pSampler = Make<VdSpm1ValSampler>(ZOR_DEVICE_TONE_VAL_SAMPLER);
    ASSERT_NE(nullptr, pSampler);
    // The scripted 7 would show up as the sample if the stopped sampler still asked the firmware.
    m_script.replies[SAMPLER_READ] = {0, 7};
    ForgetSent();
    const Answer answer = Read(pSampler);
    EXPECT_EQ(VD_RC_VAL_SAMPLER_NOT_WORKING, answer.Result());
    EXPECT_EQ(0, Sample(answer));
    EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
}

TEST_F(SpmValSamplerTest, Texts)
{
    VdSpm1ValSampler* pSampler = Make<VdSpm1ValSampler>(ZOR_DEVICE_TONE_VAL_SAMPLER);
    ASSERT_NE(nullptr, pSampler);
    const char* pszText = nullptr;
    EXPECT_EQ(VD_RC_VAL_SAMPLER_NO_EVENT_TEXT, pSampler->EventCode2String(0, &pszText));
    // Reason 29 has a text in the tone detectors but none here, and the sampler answers with a
    // code of its own.
    EXPECT_EQ(VD_RC_VAL_SAMPLER_NO_REASON_TEXT,
              pSampler->ResultCode2String(true, 0, ZorMakeRc(2, 2, 29), &pszText));
    const char* pszBase = nullptr;
    // The qualified call bypasses the sampler's override to get the base text. The override must
    // return the same text for reason 3, which shows that reasons it does not refuse fall through
    // to the base class.
    EXPECT_EQ(0u, pSampler->VdDevice::ResultCode2String(true, 0, ZorMakeRc(2, 2, 3), &pszBase));
    EXPECT_EQ(0u, pSampler->ResultCode2String(true, 0, ZorMakeRc(2, 2, 3), &pszText));
    EXPECT_STREQ(pszBase, pszText);
}
} // namespace

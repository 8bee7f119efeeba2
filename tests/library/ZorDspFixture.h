// A library connected to the fake device, in virtual time (the loader's 50 ms settle passes at
// once), with the replies a processor gives and readers of the requests it was sent.
#pragma once

#include <wince_test.h>

#include <string>
#include <vector>

#include <ZorDriverIoctl.h>
#include <ZorDspIoctl.h>
#include "tests/library/ZorLibFixture.h"

constexpr ZOR_HANDLE TEST_DSP = 0x10040009;

// A reply with the result at byte 8 (every DSP request but the type query).
inline FakeReply DspResult(ZorRc rc)
{
    return FakeReply().Word(8, rc);
}

inline FakeReply DspOk()
{
    return DspResult(ZOR_S_OK);
}

inline FakeReply DspTypeReply(uint32_t nDspType, ZorRc rc = ZOR_S_OK)
{
    return FakeReply().Word(8, nDspType).Word(12, rc);
}

class ZorDspFixture : public ZorLibFixture
{
protected:
    void SetUp() override
    {
        ZorLibFixture::SetUp();
        WinceTest::UseVirtualTime(true);
    }
    void TearDown() override
    {
        ZorLibFixture::TearDown();
        WinceTest::UseVirtualTime(false);
    }

    // The codes of the requests sent, in order.
    std::vector<uint32_t> SentCodes() const
    {
        std::vector<uint32_t> aCodes;
        for (const FakeRequest& request : m_device.Requests())
            aCodes.push_back(request.m_nCode);
        return aCodes;
    }

    // Scripts n successful replies.
    void ScriptOk(size_t nCount)
    {
        for (size_t i = 0; i < nCount; ++i)
            m_device.Script(DspOk());
    }
};

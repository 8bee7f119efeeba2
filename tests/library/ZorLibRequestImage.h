// Whole-request checks for the device-class families: a case names the exact bytes its request
// must carry (every byte not named is 0), so a field at a wrong offset, a wrong width or a stray
// byte all show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdint.h>
#include <string.h>
#include <vector>

#include <ZorHwDll.h>
#include <ZorResult.h>
#include "tests/library/FakeZorDevice.h"

class RequestImage
{
public:
    // A request of cbRequest bytes that carries hDevice at +16.
    RequestImage(uint32_t cbRequest, ZOR_HANDLE hDevice) : m_aBytes(cbRequest, 0) { Word(16, hDevice); }

    RequestImage& Word(uint32_t nOffset, uint32_t nValue) { return Bytes(nOffset, &nValue, sizeof(nValue)); }
    RequestImage& Half(uint32_t nOffset, int32_t nValue)
    {
        const uint16_t nHalf = static_cast<uint16_t>(nValue);
        return Bytes(nOffset, &nHalf, sizeof(nHalf));
    }
    RequestImage& Byte(uint32_t nOffset, uint8_t nValue) { return Bytes(nOffset, &nValue, sizeof(nValue)); }
    RequestImage& Address(uint32_t nOffset, const void* pData)
    {
        return Word(nOffset, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pData)));
    }
    RequestImage& Bytes(uint32_t nOffset, const void* pData, size_t cbData)
    {
        EXPECT_LE(nOffset + cbData, m_aBytes.size()) << "field at +" << nOffset << " beyond the request";
        if (nOffset + cbData <= m_aBytes.size())
            memcpy(m_aBytes.data() + nOffset, pData, cbData);
        return *this;
    }

    const std::vector<uint8_t>& Image() const { return m_aBytes; }

private:
    std::vector<uint8_t> m_aBytes;
};

// The 16-bit field at nOffset of a request as sent.
inline int16_t SentHalf(const FakeRequest& request, uint32_t nOffset)
{
    int16_t nValue = 0;
    if (nOffset + sizeof(nValue) <= request.m_aInput.size())
        memcpy(&nValue, request.m_aInput.data() + nOffset, sizeof(nValue));
    return nValue;
}

// One call: its code, the request it must send byte for byte, the reply size, the device's reply,
// the result it must return and what its outputs must hold then.
struct RequestImageCase
{
    const char* m_pszName;
    std::function<ZOR_RESULT()> m_call;
    uint32_t m_nCode;
    RequestImage m_request;
    uint32_t m_cbReply;
    FakeReply m_reply;
    ZorRc m_rcExpected;
    std::function<void()> m_checkOutputs;
};

inline void RunRequestImageCases(FakeZorDevice& device, const std::vector<RequestImageCase>& aCases)
{
    for (const RequestImageCase& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        device.ClearRequests();
        device.Script(c.m_reply);
        EXPECT_EQ(c.m_rcExpected, static_cast<ZorRc>(c.m_call()));
        const std::vector<FakeRequest> aSent = device.Requests();
        ASSERT_EQ(1u, aSent.size());
        EXPECT_EQ(c.m_nCode, aSent[0].m_nCode);
        EXPECT_EQ(c.m_request.Image(), aSent[0].m_aInput);
        EXPECT_EQ(c.m_cbReply, aSent[0].m_cbOutput);
        if (c.m_checkOutputs)
            c.m_checkOutputs();
    }
}

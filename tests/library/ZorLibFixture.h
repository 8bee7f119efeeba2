// A library connected to the fake "ZOR1:" device, and the table runner for request/reply cases.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string.h>
#include <vector>

#include <ZorHwDll.h>
#include <ZorResult.h>
#include "tests/library/FakeZorDevice.h"

// The reply that the query-interface request gets from a driver of the same version.
inline FakeReply VersionAccepted()
{
    return FakeReply().Word(8, ZOR_S_OK);
}

class ZorLibFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_device.Script(VersionAccepted());
        ASSERT_EQ(ZOR_S_OK, ZorDrvConnectLib());
        m_device.ClearRequests();
    }

    void TearDown() override { ZorDrvReleaseLib(); }

    // The driver handle as requests carry it in a 32-bit word.
    static uint32_t DriverHandleWord()
    {
        void* hDriver = nullptr;
        ZorDrvGetHandle(&hDriver);
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hDriver));
    }

    FakeZorDevice m_device;
};

struct Field
{
    uint32_t m_nOffset;
    uint32_t m_nValue;
};

// One call: the request it must send (code, exact sizes, words at their offsets), the reply the
// device gives, the result the call must return and what its outputs must hold then.
struct ExchangeCase
{
    const char* m_pszName;
    std::function<ZOR_RESULT()> m_call;
    uint32_t m_nCode;
    uint32_t m_cbRequest;
    uint32_t m_cbReply;
    std::vector<Field> m_aRequestWords;
    FakeReply m_reply;
    ZorRc m_rcExpected;
    std::function<void()> m_checkOutputs;
};

inline void RunExchangeCases(FakeZorDevice& device, const std::vector<ExchangeCase>& aCases)
{
    for (const ExchangeCase& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        device.ClearRequests();
        device.Script(c.m_reply);
        EXPECT_EQ(c.m_rcExpected, static_cast<ZorRc>(c.m_call()));
        std::vector<FakeRequest> aSent = device.Requests();
        ASSERT_EQ(1u, aSent.size());
        EXPECT_EQ(c.m_nCode, aSent[0].m_nCode);
        EXPECT_EQ(c.m_cbRequest, aSent[0].m_aInput.size());
        EXPECT_EQ(c.m_cbReply, aSent[0].m_cbOutput);
        for (const Field& field : c.m_aRequestWords)
            EXPECT_EQ(field.m_nValue, aSent[0].Word(field.m_nOffset))
                << "request word at +" << field.m_nOffset;
        if (c.m_checkOutputs)
            c.m_checkOutputs();
    }
}

// One local check: the call fails with its own code and sends nothing.
struct LocalCheckCase
{
    const char* m_pszName;
    std::function<ZOR_RESULT()> m_call;
    ZorRc m_rcExpected;
};

inline void RunLocalCheckCases(FakeZorDevice& device, const std::vector<LocalCheckCase>& aCases)
{
    for (const LocalCheckCase& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        device.ClearRequests();
        EXPECT_EQ(c.m_rcExpected, static_cast<ZorRc>(c.m_call()));
        EXPECT_TRUE(device.Requests().empty());
    }
}

// The library connected to a fake processor (FakeDspProcessor), in virtual time so that the
// loader's 50 ms settle passes at once.
#pragma once

#include <gtest/gtest.h>
#include <wince_test.h>

#include <string.h>

#include <ZorDriverIoctl.h>
#include <ZorDspIoctl.h>
#include <ZorHwDll.h>
#include "tests/library/FakeDspProcessor.h"

constexpr ZOR_HANDLE TEST_PROCESSOR = 0x10040009;

// The loader's requests by short names, for the expected sequences.
namespace DspRequest
{
constexpr uint32_t KERNEL = ZORDSP_IO_LOAD_KERNEL;
constexpr uint32_t BLOCK = ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK;
constexpr uint32_t IMAGE = ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE;
constexpr uint32_t START = ZORDSP_IO_START_PROGRAM;
constexpr uint32_t DISABLE = ZORDRV_IO_DISABLE;
constexpr uint32_t RESET_ON = ZORDSP_IO_HW_RESET_ON;
} // namespace DspRequest

// Some failure of the driver's.
constexpr ZorRc TEST_DEVICE_FAILURE = 0x96A1230Du;

class ZorDspLoadFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::UseVirtualTime(true);
        ASSERT_EQ(ZOR_S_OK, ZorDrvConnectLib());
        m_dsp.ClearRequests();
    }
    void TearDown() override
    {
        ZorDrvReleaseLib();
        WinceTest::UseVirtualTime(false);
    }

    // The requests of one code, in order.
    std::vector<FakeRequest> RequestsOf(uint32_t nCode) const
    {
        std::vector<FakeRequest> aOf;
        for (const FakeRequest& request : m_dsp.Requests())
            if (request.m_nCode == nCode)
                aOf.push_back(request);
        return aOf;
    }

    FakeDspProcessor m_dsp;
};

/*
 * Registers itself as the router for the "ZOR" devices while it lives, logs each IoControl call
 * and answers with success or with the result set for that occurrence. One mutex guards the log,
 * the counts per code and the failures, so a test can read them while another thread sends
 * requests.
 */
#include "tests/library/FakeDspProcessor.h"

#include <string.h>

#include <ZorDspIoctl.h>

namespace
{
void PutWord(PBYTE pOut, DWORD cbOut, uint32_t nOffset, uint32_t nValue)
{
    if (pOut != nullptr && nOffset + sizeof(nValue) <= cbOut)
        memcpy(pOut + nOffset, &nValue, sizeof(nValue));
}
} // namespace

FakeDspProcessor::FakeDspProcessor()
{
    WinceRegisterDeviceRouter(u"ZOR", this);
}

FakeDspProcessor::~FakeDspProcessor()
{
    WinceRegisterDeviceRouter(u"ZOR", nullptr);
}

void FakeDspProcessor::SetDspType(uint32_t nDspType)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_nDspType = nDspType;
}

// The entry is not used up when it matches: it stays until ClearFailures, and applies again if
// ClearRequests restarts the counts.
void FakeDspProcessor::FailRequest(uint32_t nCode, uint32_t nOrdinal, ZorRc rc)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_aFailures[{nCode, nOrdinal}] = rc;
}

void FakeDspProcessor::ClearFailures()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_aFailures.clear();
}

std::vector<FakeRequest> FakeDspProcessor::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_aRequests;
}

// Must not take m_lock itself: Requests locks it, and std::mutex is not recursive.
std::vector<uint32_t> FakeDspProcessor::Codes() const
{
    std::vector<uint32_t> aCodes;
    for (const FakeRequest& request : Requests())
        aCodes.push_back(request.m_nCode);
    return aCodes;
}

// Also restarts the counts, so the ordinals given to FailRequest start again from 1.
void FakeDspProcessor::ClearRequests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_aRequests.clear();
    m_anSeen.clear();
}

DWORD FakeDspProcessor::Open(LPCWSTR, DWORD, DWORD)
{
    return FakeZorDevice::OPEN_CONTEXT;
}

BOOL FakeDspProcessor::Close(DWORD)
{
    return TRUE;
}

BOOL FakeDspProcessor::IoControl(DWORD, DWORD dwCode, PBYTE pInBuf, DWORD nInBufSize, PBYTE pOutBuf,
                                 DWORD nOutBufSize, PDWORD pnBytesReturned)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_aRequests.push_back(
        FakeRequest{dwCode, std::vector<uint8_t>(pInBuf, pInBuf + nInBufSize), nOutBufSize});
    // Incremented before the lookup, so the first request of a code has ordinal 1.
    const uint32_t nOrdinal = ++m_anSeen[dwCode];
    const auto failure = m_aFailures.find({dwCode, nOrdinal});
    const ZorRc rc = failure != m_aFailures.end() ? failure->second : static_cast<ZorRc>(ZOR_S_OK);
    // The type query's reply has the type at 8 and the result at 12; other replies have the result
    // at 8.
    if (dwCode == ZORDSP_IO_GET_DSP_TYPE)
    {
        PutWord(pOutBuf, nOutBufSize, 8, m_nDspType);
        PutWord(pOutBuf, nOutBufSize, 12, rc);
    }
    else
    {
        PutWord(pOutBuf, nOutBufSize, 8, rc);
    }
    *pnBytesReturned = nOutBufSize;
    // A failure set by the test travels in the reply record; the call itself still succeeds.
    return TRUE;
}

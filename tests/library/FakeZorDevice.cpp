/*
 * Logs each request and answers it from a queue of replies that the test builds with chained
 * FakeReply calls. A reply is only a recipe: its writes are stored when scripted and copied into
 * the caller's buffer when IoControl takes it from the front of the queue. The log and the queue
 * share one mutex.
 */
#include "tests/library/FakeZorDevice.h"

#include <string.h>

#include <utility>

// Answers 0 when the four bytes do not lie wholly inside the input, so a short request reads as
// zeros.
uint32_t FakeRequest::Word(uint32_t nOffset) const
{
    uint32_t nValue = 0;
    if (nOffset + sizeof(nValue) <= m_aInput.size())
        memcpy(&nValue, m_aInput.data() + nOffset, sizeof(nValue));
    return nValue;
}

FakeReply& FakeReply::Word(uint32_t nOffset, uint32_t nValue)
{
    return Bytes(nOffset, &nValue, sizeof(nValue));
}

FakeReply& FakeReply::Byte(uint32_t nOffset, uint8_t nValue)
{
    return Bytes(nOffset, &nValue, sizeof(nValue));
}

// Copies the data at once, so the caller's buffer may change afterwards. Writes are applied in the
// order added, and a later one overwrites an earlier one.
FakeReply& FakeReply::Bytes(uint32_t nOffset, const void* pData, size_t cbData)
{
    const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
    m_aWrites.emplace_back(nOffset, std::vector<uint8_t>(pBytes, pBytes + cbData));
    return *this;
}

FakeReply& FakeReply::Serve(std::function<void(const FakeRequest&)> serve)
{
    m_serve = std::move(serve);
    return *this;
}

FakeReply& FakeReply::Returned(DWORD cbReturned)
{
    m_cbReturned = cbReturned;
    return *this;
}

FakeReply& FakeReply::Failed()
{
    m_bOk = FALSE;
    return *this;
}

FakeZorDevice::FakeZorDevice()
{
    WinceRegisterDeviceRouter(u"ZOR", this);
}

FakeZorDevice::~FakeZorDevice()
{
    WinceRegisterDeviceRouter(u"ZOR", nullptr);
}

void FakeZorDevice::Script(const FakeReply& reply)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_aScript.push_back(reply);
}

std::vector<FakeRequest> FakeZorDevice::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_aRequests;
}

void FakeZorDevice::ClearRequests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_aRequests.clear();
}

DWORD FakeZorDevice::Open(LPCWSTR, DWORD, DWORD)
{
    // A refused open is not counted in OpenCount.
    if (m_bRefuseOpen)
        return 0;
    ++m_nOpens;
    return OPEN_CONTEXT;
}

BOOL FakeZorDevice::Close(DWORD)
{
    ++m_nCloses;
    return TRUE;
}

BOOL FakeZorDevice::IoControl(DWORD, DWORD dwCode, PBYTE pInBuf, DWORD nInBufSize, PBYTE pOutBuf,
                              DWORD nOutBufSize, PDWORD pnBytesReturned)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_aRequests.push_back(
        FakeRequest{dwCode, std::vector<uint8_t>(pInBuf, pInBuf + nInBufSize), nOutBufSize});
    // With the script used up, the default reply stands: success, the full size returned and
    // nothing written.
    FakeReply reply;
    if (!m_aScript.empty())
    {
        reply = m_aScript.front();
        m_aScript.pop_front();
    }
    // Runs with m_lock held, so the callback must not call Script, Requests or ClearRequests on
    // this device.
    if (reply.m_serve)
        reply.m_serve(m_aRequests.back());
    // A write that would run past the output buffer is skipped whole, not cut.
    for (const auto& write : reply.m_aWrites)
        if (write.first + write.second.size() <= nOutBufSize)
            memcpy(pOutBuf + write.first, write.second.data(), write.second.size());
    *pnBytesReturned = reply.m_cbReturned == FakeReply::FULL_SIZE ? nOutBufSize : reply.m_cbReturned;
    return reply.m_bOk;
}

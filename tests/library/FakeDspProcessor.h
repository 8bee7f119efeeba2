// A fake "ZOR1:" that behaves like a processor of one type for the loader: it answers the
// connect, the type query and every other request with success, records each request, and fails
// the requests a test names (the nth of a code) with the test's result.
#pragma once

#include <windows.h>

#include <wince_devices.h>

#include <map>
#include <mutex>
#include <stdint.h>
#include <utility>
#include <vector>

#include <ZorResult.h>
#include "tests/library/FakeZorDevice.h"

class FakeDspProcessor : public WinceDeviceRouter
{
public:
    FakeDspProcessor();
    ~FakeDspProcessor() override;

    void SetDspType(uint32_t nDspType);
    // The nOrdinal-th request (from 1) of the code answers rc.
    void FailRequest(uint32_t nCode, uint32_t nOrdinal, ZorRc rc);
    void ClearFailures();

    std::vector<FakeRequest> Requests() const;
    std::vector<uint32_t> Codes() const;
    void ClearRequests();

    DWORD Open(LPCWSTR pszName, DWORD dwAccess, DWORD dwShareMode) override;
    BOOL Close(DWORD dwOpenContext) override;
    BOOL IoControl(DWORD dwOpenContext, DWORD dwCode, PBYTE pInBuf, DWORD nInBufSize, PBYTE pOutBuf,
                   DWORD nOutBufSize, PDWORD pnBytesReturned) override;
    DWORD Read(DWORD, LPVOID, DWORD) override { return static_cast<DWORD>(-1); }
    DWORD Write(DWORD, LPCVOID, DWORD) override { return static_cast<DWORD>(-1); }
    DWORD Seek(DWORD, LONG, DWORD) override { return static_cast<DWORD>(-1); }

private:
    mutable std::mutex m_lock;
    uint32_t m_nDspType = 0;
    std::vector<FakeRequest> m_aRequests;
    std::map<uint32_t, uint32_t> m_anSeen; // requests so far, by code
    std::map<std::pair<uint32_t, uint32_t>, ZorRc> m_aFailures;
};

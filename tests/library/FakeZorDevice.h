// A fake "ZOR1:" device behind the kernel stand-in's device router: it records every request the
// library sends and answers each with the next scripted reply.
#pragma once

#include <windows.h>

#include <wince_devices.h>

#include <deque>
#include <functional>
#include <mutex>
#include <stdint.h>
#include <vector>

struct FakeRequest
{
    DWORD m_nCode;
    std::vector<uint8_t> m_aInput;
    DWORD m_cbOutput;

    uint32_t Word(uint32_t nOffset) const;
};

// What the device does with one request: the bytes it writes into the reply record (the rest of
// the record stays as the library left it), the byte count it returns and the call's flag.
struct FakeReply
{
    static constexpr DWORD FULL_SIZE = 0xFFFFFFFF; // return the whole reply size

    BOOL m_bOk = TRUE;
    DWORD m_cbReturned = FULL_SIZE;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_aWrites;
    // Runs while the device serves the request, before the reply writes: a device that reads or
    // fills caller memory named by the request does it here.
    std::function<void(const FakeRequest&)> m_serve;

    FakeReply& Word(uint32_t nOffset, uint32_t nValue);
    FakeReply& Byte(uint32_t nOffset, uint8_t nValue);
    FakeReply& Bytes(uint32_t nOffset, const void* pData, size_t cbData);
    FakeReply& Serve(std::function<void(const FakeRequest&)> serve);
    FakeReply& Returned(DWORD cbReturned);
    FakeReply& Failed();
};

class FakeZorDevice : public WinceDeviceRouter
{
public:
    static constexpr DWORD OPEN_CONTEXT = 66;

    FakeZorDevice();
    ~FakeZorDevice() override;

    void Script(const FakeReply& reply);
    void RefuseOpen(bool bRefuse) { m_bRefuseOpen = bRefuse; }

    std::vector<FakeRequest> Requests() const;
    void ClearRequests();
    int OpenCount() const { return m_nOpens; }
    int CloseCount() const { return m_nCloses; }

    DWORD Open(LPCWSTR pszName, DWORD dwAccess, DWORD dwShareMode) override;
    BOOL Close(DWORD dwOpenContext) override;
    BOOL IoControl(DWORD dwOpenContext, DWORD dwCode, PBYTE pInBuf, DWORD nInBufSize, PBYTE pOutBuf,
                   DWORD nOutBufSize, PDWORD pnBytesReturned) override;
    DWORD Read(DWORD, LPVOID, DWORD) override { return static_cast<DWORD>(-1); }
    DWORD Write(DWORD, LPCVOID, DWORD) override { return static_cast<DWORD>(-1); }
    DWORD Seek(DWORD, LONG, DWORD) override { return static_cast<DWORD>(-1); }

private:
    mutable std::mutex m_lock;
    std::vector<FakeRequest> m_aRequests;
    std::deque<FakeReply> m_aScript;
    bool m_bRefuseOpen = false;
    int m_nOpens = 0;
    int m_nCloses = 0;
};

// A logical device hosted by a signal processor, for the processor's tests: it records every
// notification and every connect and disconnect it is told of, and runs a firmware command round
// trip as the DSP function devices do (queued on the host with a ticket, waited for, given up at
// its time-out). Three kinds of it, by device type and firmware function code: a detector (takes
// a pipe's data), a dialler (feeds a pipe) and a user-application channel (both, no connect point).
#pragma once

#include <ZorDeviceTypes.h>

#include <string>
#include <vector>

#include "Osa/OsaEvent.h"
#include "Sys/Core/VdLogicalDevice.h"

// Results of the device's own round trip.
constexpr ZorRc TEST_DSP_DEVICE_TIMEOUT = ZorMakeRc(0, 1, ZOR_S_TIMEOUT);
constexpr ZorRc TEST_DSP_DEVICE_NO_HOST = ZorMakeRc(0, 2, ZOR_E_UNEXPECTED);

struct TestDspNotice
{
    WORD m_nCode;
    DWORD m_nTaskRef;
    DWORD m_nTimeLow;
    DWORD m_nTimeHigh;
    std::vector<WORD> m_words;
    LONG m_hDspDevHandle;
    DWORD m_bOddByte;
};

struct TestDspConnection
{
    bool m_bConnect;
    LONG m_eInterface;
    DWORD m_hPipe;
    LONG m_nCapacity;
    std::vector<BYTE> m_mask;
};

class TestDspDevice : public VdLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override { return m_nType; }
    ZorRc OnInit() override { return ms_rcInit; }
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;
    // Recorded; with m_bCommandOnConnect the firmware's connect or disconnect command is sent.
    ZorRc OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask, DWORD cbMask) override;
    ZorRc OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                       DWORD cbMask) override;
    ZorRc OnDisable() override;

    // One firmware command and its reply words.
    ZorRc Command(WORD nCode, const std::vector<WORD>& payload, DWORD nTimeoutMs, std::vector<WORD>* pReply);

    std::vector<TestDspNotice> m_notices;
    std::vector<TestDspConnection> m_connections;
    int m_nDisables = 0;
    bool m_bCommandOnConnect = false;
    ZorRc m_rcLastCommand = ZOR_S_OK;

    // What OnInit answers for the devices made from now on.
    static ZorRc ms_rcInit;

protected:
    TestDspDevice(LONG nType, WORD nFunctionCode);

private:
    ZorRc Record(bool bConnect, LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                 DWORD cbMask);

    LONG m_nType;
    bool m_bReplyAwaited = false;
    std::vector<WORD> m_reply;
    OsaEvent m_evReply;
};

template <LONG TYPE, WORD FUNCTION_CODE> class TestDspFunction : public TestDspDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static constexpr WORD FUNCTION = FUNCTION_CODE;
    static VdDevice* Create(VdDevice* pParent, DWORD /*nArgument*/)
    {
        return CreateUnder<TestDspFunction>(pParent);
    }

    TestDspFunction() : TestDspDevice(TYPE, FUNCTION_CODE) {}
    const VdClassInfo* GetClassInfo() const override { return &s_ClassInfo; }
};

template <LONG TYPE, WORD FUNCTION_CODE>
const VdClassInfo TestDspFunction<TYPE, FUNCTION_CODE>::s_ClassInfo = {
    "TestDspFunction", &TestDspFunction::Create, &TestDspDevice::s_ClassInfo, 0};

using TestDspDetector = TestDspFunction<ZOR_DEVICE_TONE_DTMF_DETECTOR, 0x03>;
using TestDspDialer = TestDspFunction<ZOR_DEVICE_TONE_DTMF_DIALER, 0x04>;
using TestDspUserChannel = TestDspFunction<ZOR_DEVICE_USER_APPLICATION, 0x00>;

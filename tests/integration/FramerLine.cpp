/*
 * Sends T1/E1 requests to the driver as device control calls and returns the result code the
 * driver put in its reply. Setters fill a request and getters go through Read, but both end in
 * Exchange, which does the call and its checks. Each request carries m_hFramer, so that handle
 * must be set first; only SampleE1 works without it.
 */
#include "tests/integration/FramerLine.h"

#include <gtest/gtest.h>
#include <string.h>

#include <ZorT1E1Ioctl.h>

E1ConfigRecord FramerLine::SampleE1()
{
    // Fields not set below stay zero.
    E1ConfigRecord record = {};
    record.eTxLineCode = 1;
    record.eRxLineCode = 1;
    record.eTxFrameFormat = 1;
    record.eRxFrameFormat = 1;
    record.eAisDetection = 1;
    record.eResynchronization = 1;
    record.nPcdValue = 0x0A;
    record.nPcrValue = 0x15;
    record.nLineLength = 100;
    return record;
}

ZOR_RESULT FramerLine::Exchange(uint32_t nCode, void* pRequest, uint32_t cbRequest, void* pReply,
                                uint32_t cbReply)
{
    void* hDriver = nullptr;
    EXPECT_EQ(0, ZorDrvGetHandle(&hDriver));
    uint32_t cbReturned = 0;
    // A failed expectation marks the test as failed but does not stop it, so the result is still
    // read from the caller's zeroed reply and can come back as 0.
    EXPECT_TRUE(OsaDeviceIoControl(hDriver, nCode, pRequest, cbRequest, pReply, cbReply, &cbReturned))
        << std::hex << nCode;
    EXPECT_EQ(cbReply, cbReturned) << std::hex << nCode;
    ZOR_RESULT rc = 0;
    // The result is taken from the reply's last bytes, so each reply structure must end with it,
    // without padding after it: a 4-byte result in a 12-byte reply is read from offset 8.
    memcpy(&rc, static_cast<const uint8_t*>(pReply) + cbReply - sizeof(rc), sizeof(rc));
    return rc;
}

ZOR_RESULT FramerLine::SendValue(uint32_t nCode, uint32_t nValue)
{
    ZorT1E1ValueRequest request = {};
    request.hLi = m_hFramer;
    request.nValue = nValue;
    ZorT1E1ResultReply reply = {};
    return Exchange(nCode, &request, sizeof(request), &reply, sizeof(reply));
}

ZOR_RESULT FramerLine::SetE1Configuration(const E1ConfigRecord& record)
{
    ZorT1E1SetE1ConfigurationRequest request = {};
    request.hLi = m_hFramer;
    request.record = record;
    ZorT1E1ResultReply reply = {};
    return Exchange(ZORT1E1_IO_SET_E1_CONFIGURATION, &request, sizeof(request), &reply, sizeof(reply));
}

template <class TReply> ZOR_RESULT FramerLine::Read(uint32_t nCode, TReply* pReply)
{
    ZorT1E1Request request = {};
    request.hLi = m_hFramer;
    *pReply = TReply{};
    return Exchange(nCode, &request, sizeof(request), pReply, sizeof(*pReply));
}

ZOR_RESULT FramerLine::GetE1Configuration(E1ConfigRecord* pRecord)
{
    ZorT1E1GetE1ConfigurationReply reply;
    // Read clears the reply first, and the record is copied out even when the result is an error.
    const ZOR_RESULT rc = Read(ZORT1E1_IO_GET_E1_CONFIGURATION, &reply);
    *pRecord = reply.record;
    return rc;
}

ZOR_RESULT FramerLine::SetLiMode(uint32_t nLiMode)
{
    return SendValue(ZORT1E1_IO_SET_LI_MODE, nLiMode);
}

ZOR_RESULT FramerLine::SetUpE1(const E1ConfigRecord& record)
{
    const ZOR_RESULT rc = SetE1Configuration(record);
    // The mode is set only after the configuration was accepted; otherwise the configuration's
    // error is returned.
    return rc != 0 ? rc : SetLiMode(FA_LI_MODE_E1);
}

ZOR_RESULT FramerLine::AlarmOn(uint32_t nAlarm)
{
    return SendValue(ZORT1E1_IO_ALARM_ON, nAlarm);
}

ZOR_RESULT FramerLine::AlarmOff(uint32_t nAlarm)
{
    return SendValue(ZORT1E1_IO_ALARM_OFF, nAlarm);
}

ZOR_RESULT FramerLine::GetLayer1Status(uint32_t* pnStatus)
{
    ZorT1E1Layer1StatusReply reply;
    const ZOR_RESULT rc = Read(ZORT1E1_IO_GET_LAYER1_STATUS, &reply);
    *pnStatus = reply.nStatus;
    return rc;
}

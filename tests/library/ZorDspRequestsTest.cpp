// The processors' single requests: the memory window, the data words, the restart, and the
// command channel to a user's DSP program with its bounded copy of the reply.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include <ZorHwDll.h>
#include "tests/library/ZorDspFixture.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
// Calls each processor function against a scripted fake device, then compares the request it
// received, the result and the outputs with literal values. Single calls run from a table through
// the fixture's exchange helper, and refused handles through its local-check helper. The command
// channel is tested by hand, because its request and reply have a fixed size whatever the data
// length. A reply has to be scripted before the call that consumes it, and the recorded requests
// are read afterwards. Replies carry the device's result as a word, which the calls are expected
// to return unchanged, failures included.
constexpr ZorRc DEVICE_FAILURE = 0x96A1230Du;

class ZorDspRequests : public ZorDspFixture
{
};

TEST_F(ZorDspRequests, RequestsCarryTheirFieldsInPlace)
{
    uint16_t aBuffer[4] = {};
    // Both outputs are shared by the read rows. The failing row therefore scripts 0xC3 and 0xD4
    // instead of 0xA1 and 0xB2, so values left by the earlier row cannot satisfy its check.
    uint32_t nOut1 = 0;
    uint32_t nOut2 = 0;
    // The request holds the buffer's address in one 32-bit word at offset 28, not the buffer's
    // contents, so the address is cut to the same width for the comparison.
    const uint32_t nBuffer = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(aBuffer));
    // A row gives the label, the call, the control code, the request and reply sizes in bytes, the
    // expected words by offset, the scripted reply, the result and an optional check. The handle
    // sits at offset 16, so three further words make 16 + 4 * 4 = 32 bytes, and the restart with
    // its handle alone makes 20.
    RunExchangeCases(m_device,
                     {
                         {"read HPI",
                          [&] { return ZorDspReadHpi(TEST_DSP, 0x1234, 4, aBuffer); },
                          ZORDSP_IO_READ_HPI,
                          32,
                          12,
                          {{16, TEST_DSP}, {20, 0x1234}, {24, 4}, {28, nBuffer}},
                          DspOk(),
                          ZOR_S_OK,
                          nullptr},
                         {"write HPI",
                          [&] { return ZorDspWriteHpi(TEST_DSP, 0x2A000, 3, aBuffer); },
                          ZORDSP_IO_WRITE_HPI,
                          32,
                          12,
                          {{16, TEST_DSP}, {20, 0x2A000}, {24, 3}, {28, nBuffer}},
                          DspResult(DEVICE_FAILURE),
                          DEVICE_FAILURE,
                          nullptr},
                         {"restart",
                          [] { return ZorDspRestartProgram(TEST_DSP); },
                          ZORDSP_IO_RESTART_PROGRAM,
                          20,
                          12,
                          {{16, TEST_DSP}},
                          DspOk(),
                          ZOR_S_OK,
                          nullptr},
                         // The second and third words change places in the request.
                         {"read data",
                          [&] { return ZorDspReadData(TEST_DSP, 0x11, 0x22, 0x33, &nOut1, &nOut2); },
                          ZORDSP_IO_READ_DATA,
                          32,
                          20,
                          {{16, TEST_DSP}, {20, 0x11}, {24, 0x33}, {28, 0x22}},
                          FakeReply().Word(8, 0xA1).Word(12, 0xB2).Word(16, ZOR_S_OK),
                          ZOR_S_OK,
                          [&]
                          {
                              // This reply has its two data words at 8 and 12 and the result
                              // behind them at 16, hence 20 bytes, where the HPI and restart
                              // replies have the result at 8 and end at 12.
                              EXPECT_EQ(0xA1u, nOut1);
                              EXPECT_EQ(0xB2u, nOut2);
                          }},
                         {"read data failing still gives both words",
                          [&] { return ZorDspReadData(TEST_DSP, 1, 2, 3, &nOut1, &nOut2); },
                          ZORDSP_IO_READ_DATA,
                          32,
                          20,
                          {},
                          FakeReply().Word(8, 0xC3).Word(12, 0xD4).Word(16, DEVICE_FAILURE),
                          DEVICE_FAILURE,
                          [&]
                          {
                              EXPECT_EQ(0xC3u, nOut1);
                              EXPECT_EQ(0xD4u, nOut2);
                          }},
                         {"read data with no outputs",
                          [] { return ZorDspReadData(TEST_DSP, 1, 2, 3, nullptr, nullptr); },
                          ZORDSP_IO_READ_DATA,
                          32,
                          20,
                          {},
                          FakeReply().Word(16, ZOR_S_OK),
                          ZOR_S_OK,
                          nullptr},
                         {"transport failure",
                          [] { return ZorDspRestartProgram(TEST_DSP); },
                          ZORDSP_IO_RESTART_PROGRAM,
                          20,
                          12,
                          {},
                          FakeReply().Failed(),
                          0xC300690Du,
                          nullptr},
                     });
}

TEST_F(ZorDspRequests, HandleOfNoObjectSendsNothing)
{
    uint16_t aBuffer[1] = {};
    for (ZOR_HANDLE hBad : {0u, 0x70000001u, 0xFFFFFFFFu, 0x0000FFFFu})
    {
        // Names the handle in a failure message, since the same six calls run for every handle in
        // the list.
        SCOPED_TRACE(hBad);
        // Each function refuses with a code of its own, so the expected value also shows which
        // function made the check. The other arguments are kept plausible to leave the handle as
        // the reason for the refusal.
        RunLocalCheckCases(
            m_device,
            {
                {"io control",
                 [&] { return ZorDspIoControl(hBad, 1, nullptr, 0, nullptr, 0, nullptr, 0, 0); },
                 0xB581310Bu},
                {"read data", [&] { return ZorDspReadData(hBad, 1, 2, 3, nullptr, nullptr); }, 0xB5815B0Bu},
                {"read HPI", [&] { return ZorDspReadHpi(hBad, 0, 1, aBuffer); }, 0xB5817E0Bu},
                {"write HPI", [&] { return ZorDspWriteHpi(hBad, 0, 1, aBuffer); }, 0xB581960Bu},
                {"restart", [&] { return ZorDspRestartProgram(hBad); }, 0xB582A50Bu},
                {"run program", [&] { return ZorDspRunProgram(hBad, "\\prog.out", ""); }, 0xB581BB0Bu},
            });
    }
}

// The command channel: the length counts the command word, the command's low 16 bits travel.
TEST_F(ZorDspRequests, IoControlSendsTheCommandAndItsData)
{
    const uint8_t aData[5] = {1, 2, 3, 4, 5};
    m_device.Script(FakeReply().Word(8, ZOR_S_OK));
    EXPECT_EQ(ZOR_S_OK, static_cast<ZorRc>(ZorDspIoControl(TEST_LOGICAL, 0x12345678, aData, sizeof(aData),
                                                           nullptr, 64, nullptr, 0x77, 0x88)));
    const std::vector<FakeRequest> aSent = m_device.Requests();
    // Stops here if nothing was sent, because the checks below index the first request.
    ASSERT_EQ(1u, aSent.size());
    EXPECT_EQ(ZORDSP_IO_CONTROL, aSent[0].m_nCode);
    // The request is always built at full size: 36 bytes before the command, 2 for the command and
    // 1984 for data make 2022, though only five data bytes are given. The reply's 1998 bytes are
    // 14 + 1984.
    ASSERT_EQ(2022u, aSent[0].m_aInput.size());
    EXPECT_EQ(1998u, aSent[0].m_cbOutput);
    EXPECT_EQ(TEST_LOGICAL, aSent[0].Word(16));
    // Two command bytes plus five data bytes.
    EXPECT_EQ(7u, aSent[0].Word(20));
    // The capacity travels as given, even though the reply buffer is null.
    EXPECT_EQ(64u, aSent[0].Word(24));
    EXPECT_EQ(0x77u, aSent[0].Word(28));
    EXPECT_EQ(0x88u, aSent[0].Word(32));
    // The command's low half 0x5678 is stored low byte first. The data follows at 38, so the upper
    // half 0x1234 has no place in the request.
    EXPECT_EQ(0x78, aSent[0].m_aInput[36]);
    EXPECT_EQ(0x56, aSent[0].m_aInput[37]);
    EXPECT_EQ(0, memcmp(aData, aSent[0].m_aInput.data() + 38, sizeof(aData)));
}

TEST_F(ZorDspRequests, IoControlRefusesMoreThan1984DataBytes)
{
    std::vector<uint8_t> aData(1985, 0xAB);
    // A marker value: the refused call has to leave the caller's reply length as it was.
    uint32_t nReplyLength = 0x5555;
    EXPECT_EQ(0xB5813509u, static_cast<ZorRc>(ZorDspIoControl(TEST_LOGICAL, 1, aData.data(), 1985, nullptr, 0,
                                                              &nReplyLength, 0, 0)));
    EXPECT_TRUE(m_device.Requests().empty());
    EXPECT_EQ(0x5555u, nReplyLength);
    m_device.Script(FakeReply().Word(8, ZOR_S_OK));
    EXPECT_EQ(ZOR_S_OK, static_cast<ZorRc>(ZorDspIoControl(TEST_LOGICAL, 1, aData.data(), 1984, nullptr, 0,
                                                           &nReplyLength, 0, 0)));
    ASSERT_EQ(1u, m_device.Requests().size());
    EXPECT_EQ(1986u, m_device.Requests()[0].Word(20));
    // With 1984 bytes the data fills 38 to 2021, so the request's last byte is the last data byte.
    // This shows that the limit is the exact size of the area.
    EXPECT_EQ(0xAB, m_device.Requests()[0].m_aInput.back());
}

// The copy is min(capacity, reply length, 1984); the reply length is given whole.
TEST_F(ZorDspRequests, IoControlCopiesNoMoreThanTheCapacityTheReplyAndItsArea)
{
    struct Case
    {
        const char* pszName;
        uint32_t nCapacity;
        uint32_t nReplyLength;
        FakeReply reply;
        ZorRc rcExpected;
        // Bytes expected at the start of the output buffer; everything behind them must keep its
        // filler.
        uint32_t nCopied;
    };
    std::vector<uint8_t> aReplyData(1984);
    // The multiplier is odd, so the pattern repeats only after 256 bytes and a copy from a
    // slightly wrong offset shows up.
    for (size_t i = 0; i < aReplyData.size(); ++i)
        aReplyData[i] = static_cast<uint8_t>(i * 13 + 1);
    // Lays out a reply as result at 8, a 16-bit length at 12 and the data area from 14. The length
    // is independent of the area, so 0xFFFF can be claimed while 1984 bytes exist.
    auto reply = [&](uint32_t nLength, ZorRc rc)
    {
        const uint16_t nLength16 = static_cast<uint16_t>(nLength);
        return FakeReply()
            .Word(8, rc)
            .Bytes(12, &nLength16, 2)
            .Bytes(14, aReplyData.data(), aReplyData.size());
    };
    // For the third row the copy is min(4000, 65535, 1984) = 1984, while the length is still
    // reported as 65535. The last row expects the length to be set to 0, not left at its marker.
    const Case aCases[] = {
        {"capacity below the reply", 4, 10, reply(10, ZOR_S_OK), ZOR_S_OK, 4},
        {"reply below the capacity", 100, 10, reply(10, ZOR_S_OK), ZOR_S_OK, 10},
        {"reply longer than its area", 4000, 0xFFFF, reply(0xFFFF, ZOR_S_OK), ZOR_S_OK, 1984},
        {"failure still copies", 8, 6, reply(6, DEVICE_FAILURE), DEVICE_FAILURE, 6},
        {"no reply at all", 8, 0, FakeReply().Failed(), 0xC300690Du, 0},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m_device.Script(c.reply);
        // Larger than the biggest capacity, 4000, so a copy that runs too far still lands in the
        // buffer and is found by the filler check.
        std::vector<uint8_t> aOut(4096, 0xEE);
        uint32_t nReplyLength = 0x5555;
        EXPECT_EQ(c.rcExpected, static_cast<ZorRc>(ZorDspIoControl(TEST_LOGICAL, 1, nullptr, 0, aOut.data(),
                                                                   c.nCapacity, &nReplyLength, 0, 0)));
        EXPECT_EQ(c.nReplyLength, nReplyLength);
        EXPECT_EQ(0, memcmp(aReplyData.data(), aOut.data(), c.nCopied));
        // The assertion ends the whole test at the first wrong byte, which avoids thousands of
        // messages but also skips the remaining cases.
        for (size_t i = c.nCopied; i < aOut.size(); ++i)
            ASSERT_EQ(0xEE, aOut[i]) << "copied beyond " << c.nCopied << " at " << i;
    }
}
} // namespace

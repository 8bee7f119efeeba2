// Frames received through the ISAC-S receive FIFO: the pools of 32 bytes (RPF) and the frame end
// (RME) into the staging buffer, the finished frame into the D-channel FIFO with its sequence and
// status, the staging buffer's limit, a frame end without a count, and a full FIFO.
//
// The class takes (count mod 32) - 1 bytes at a frame end, 31 when the count is a multiple of 32:
// one byte fewer than the datasheet chip's last pool holds, which the chip's release drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Sys/DeviceCore/VdFsFifo.h"
#include "tests/Sys/DeviceCore/VdIsacBench.h"

namespace
{
std::vector<std::uint8_t> Pattern(size_t cbLength, std::uint8_t nSeed)
{
    std::vector<std::uint8_t> bytes(cbLength);
    for (size_t i = 0; i < cbLength; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(nSeed + i * 7);
    }
    return bytes;
}

class VdIsacReceiveTest : public IsacBench
{
protected:
    // Serves until the chip shows no interrupt (each service at most 50 passes).
    void ServeAll()
    {
        for (int nServices = 0; nServices < 10 && m_chip.InterruptActive(); ++nServices)
        {
            EXPECT_EQ(0u, Serve());
        }
        EXPECT_FALSE(m_chip.InterruptActive());
    }

    struct Frame
    {
        ZorRc rc = 0;
        std::vector<std::uint8_t> bytes;
        DWORD nSequence = 0;
        DWORD nStatus = 0;
        uint64_t qwTag = 0;
    };
    Frame Read()
    {
        Frame frame;
        std::vector<std::uint8_t> buffer(4096);
        DWORD cbLength = 0;
        frame.rc = m_pIsac->ReadFrame(buffer.data(), static_cast<DWORD>(buffer.size()), &cbLength,
                                      &frame.nSequence, &frame.nStatus, &frame.qwTag);
        frame.bytes.assign(buffer.begin(), buffer.begin() + cbLength);
        return frame;
    }
};

TEST_F(VdIsacReceiveTest, FramesOfEachLengthReachTheFifo)
{
    const struct
    {
        size_t cbFrame;
        size_t nPools;     // full pools read on RPF
        size_t cbLastRead; // bytes read at the frame end, 0 for none
        size_t cbKept;
        DWORD nStatus;
    } kCases[] = {
        {2, 0, 1, 1, 0},        {10, 0, 9, 9, 0},
        {32, 0, 31, 31, 0},     {33, 1, 0, 32, 0},
        {64, 1, 31, 63, 0},     {65, 2, 0, 64, 0},
        {100, 3, 3, 99, 0},     {2048, 63, 31, 2047, 0},
        {2049, 64, 0, 2048, 0}, {2100, 65, 19, 2048, VdIsac::RX_STATUS_TRUNCATED},
    };
    DWORD nSequence = 0;
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.cbFrame);
        Bus().ClearLog();
        const std::vector<std::uint8_t> sent = Pattern(c.cbFrame, static_cast<std::uint8_t>(c.cbFrame));
        const std::uint32_t nDiscardedBefore = m_chip.DiscardedBytes();
        m_chip.ReceiveFrame(sent);
        ServeAll();
        std::vector<std::string> reads = LinesOf("RFIFO");
        std::vector<std::string> expected(c.nPools, "RB RFIFO*32");
        if (c.cbLastRead != 0)
        {
            expected.push_back("RB RFIFO*" + std::to_string(c.cbLastRead));
        }
        EXPECT_EQ(expected, reads);
        EXPECT_EQ(c.nPools + 1, LinesOf("CMDR").size());
        EXPECT_EQ(1u, m_chip.DiscardedBytes() - nDiscardedBefore);
        const Frame frame = Read();
        EXPECT_EQ(0u, frame.rc);
        EXPECT_EQ(std::vector<std::uint8_t>(sent.begin(), sent.begin() + c.cbKept), frame.bytes);
        EXPECT_EQ(++nSequence, frame.nSequence);
        EXPECT_EQ(c.nStatus, frame.nStatus);
        EXPECT_NE(0u, frame.qwTag);
    }
    EXPECT_EQ(ZOR_S_FALSE, Read().rc);
    EXPECT_EQ(0u, m_pIsac->GetRxLostFrames());
}

// A frame of 4096 bytes ends with a byte count of 0 (the twelve count bits overflow): no frame is
// kept, the sequence stays, and what was staged for it does not go to the next frame.
TEST_F(VdIsacReceiveTest, AFrameEndWithoutACountDropsTheStagedBytes)
{
    m_chip.ReceiveFrame(Pattern(4096, 1));
    ServeAll();
    EXPECT_EQ(0u, m_pIsac->GetDChannelFifo()->GetFramesInUse());
    const std::vector<std::string> ends = LinesOf("RBCH");
    ASSERT_EQ(1u, ends.size());
    EXPECT_EQ("R RBCH=10", ends[0]);
    const std::vector<std::uint8_t> next = Pattern(10, 99);
    m_chip.ReceiveFrame(next);
    ServeAll();
    const Frame frame = Read();
    EXPECT_EQ(0u, frame.rc);
    EXPECT_EQ(std::vector<std::uint8_t>(next.begin(), next.end() - 1), frame.bytes);
    EXPECT_EQ(1u, frame.nSequence);
    EXPECT_EQ(0u, frame.nStatus);
}

// Two frames waiting in the receive FIFO's two pools come out one after the other.
TEST_F(VdIsacReceiveTest, FramesQueuedOnTheLineKeepTheirOrder)
{
    m_chip.ReceiveFrame(Pattern(5, 1));
    m_chip.ReceiveFrame(Pattern(40, 2));
    m_chip.ReceiveFrame(Pattern(7, 3));
    ServeAll();
    const size_t acbKept[] = {4, 39, 6};
    for (size_t i = 0; i < 3; ++i)
    {
        const Frame frame = Read();
        EXPECT_EQ(acbKept[i], frame.bytes.size()) << i;
        EXPECT_EQ(i + 1, frame.nSequence);
    }
}

// The FIFO's 4096 octets take 455 frames of 9 bytes; the next one is counted as lost.
TEST_F(VdIsacReceiveTest, AFullFifoCountsTheFrameAsLost)
{
    for (int i = 0; i < 456; ++i)
    {
        m_chip.ReceiveFrame(Pattern(10, static_cast<std::uint8_t>(i)));
        ServeAll();
    }
    EXPECT_EQ(455u, m_pIsac->GetDChannelFifo()->GetFramesInUse());
    EXPECT_EQ(1u, m_pIsac->GetRxLostFrames());
    EXPECT_EQ(1u, Read().nSequence);
}

// A short buffer gets the frame's start; the frame's length is reported whole.
TEST_F(VdIsacReceiveTest, ReadFrameCutsToTheBuffer)
{
    const std::vector<std::uint8_t> sent = Pattern(20, 4);
    m_chip.ReceiveFrame(sent);
    ServeAll();
    BYTE abShort[5] = {};
    DWORD cbLength = 0, nSequence = 0, nStatus = 7;
    uint64_t qwTag = 0;
    EXPECT_EQ(ZOR_E_BUFFER_TO_SMALL, ZorRcGetReason(m_pIsac->ReadFrame(abShort, sizeof(abShort), &cbLength,
                                                                       &nSequence, &nStatus, &qwTag)));
    EXPECT_EQ(19u, cbLength);
    EXPECT_EQ(std::vector<std::uint8_t>(sent.begin(), sent.begin() + 5),
              std::vector<std::uint8_t>(abShort, abShort + 5));
    EXPECT_EQ(0u, m_pIsac->GetDChannelFifo()->GetFramesInUse());
}
} // namespace

// The framer's HDLC sender and receiver in numbers: two framer models on one E1 line, each under
// its framer class, the sender on a pipe of all 31 time slots of line 0 and the receiver on the
// same slots of line 1; both framers serve their interrupts after every frame of the line (125
// us), until their interrupt lines are quiet, as a host that answers within a frame does.
//
// For frames of 64 and of 2048 octets: the most frames a second (of line time) that the
// application can hand over, evenly paced, with every one arriving whole and good, and the
// octets a second that makes, as a ratio to the pipe's 1984 kbit/s. The yardstick beside each
// figure is what the pipe would carry of such frames back to back (the frame, its FCS and one
// flag). Figures of line time, the same in every run; printed with no threshold.
#include <stdio.h>

#include <algorithm>
#include <vector>

#include <ZorHdlcIoctl.h>
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdFalcHdlcReceiver.h"
#include "Sys/DeviceCore/VdFalcHdlcSender.h"
#include "Sys/DeviceCore/VdFsFifo.h"
#include "tests/Sys/DeviceCore/VdFalcPairFixture.h"

namespace
{
constexpr DWORD kSlots = 31;
constexpr DWORD kPipeKbps = kSlots * VD_KBPS_PER_TIMESLOT;
constexpr DWORD kLineFramesPerSecond = 8000;
constexpr DWORD kWireOverheadOctets = 3; // the FCS and one flag
constexpr DWORD kFramesPerTrial = 40;
constexpr DWORD kMaxServicesPerFrame = 16;
constexpr DWORD kDrainFrames = 2000;
constexpr DWORD kEighths = 8; // the pacing's steps in a frame of the line

std::vector<BYTE> Pattern(DWORD cbFrame, DWORD nSeed)
{
    std::vector<BYTE> frame(cbFrame);
    for (DWORD i = 0; i < cbFrame; ++i)
    {
        frame[i] = static_cast<BYTE>(nSeed * 13 + i * 7);
    }
    return frame;
}

// The pair of framers with the HDLC devices on the full pipe.
class HdlcPipe : public FalcPairTest
{
public:
    void TestBody() override {}

    bool Start()
    {
        SetUp();
        SetUpE1();
        m_pSender = static_cast<VdFalcHdlcSender*>(Host(0, ZOR_DEVICE_HDLC_SENDER));
        m_pReceiver = static_cast<VdFalcHdlcReceiver*>(Host(1, ZOR_DEVICE_HDLC_RECEIVER));
        if (m_pSender == nullptr || m_pReceiver == nullptr)
        {
            return false;
        }
        std::vector<BYTE> mask(32, 0);
        for (DWORD nSlot = 1; nSlot <= kSlots; ++nSlot)
        {
            mask[nSlot] = VD_TIMESLOT_TAKEN;
        }
        const DWORD nOff = 0;
        for (VdPipe& pipe : m_pipes)
        {
            pipe.SetCapacity(kPipeKbps);
            if (pipe.SetAttributeValue(ZOR_ATTR_PIPE_AUTO_ENABLE, &nOff, sizeof(nOff)) != ZOR_S_OK)
            {
                return false;
            }
        }
        return Falc(0)->ConnectPipe(&m_pipes[0], VD_PIPE_END_FROM, 16, mask.data(), 32) == ZOR_S_OK &&
               Falc(1)->ConnectPipe(&m_pipes[1], VD_PIPE_END_TO, 17, mask.data(), 32) == ZOR_S_OK &&
               Falc(0)->ConnectLogicalDevice(m_pSender, 0, &m_pipes[0], 0) == ZOR_S_OK &&
               Falc(1)->ConnectLogicalDevice(&m_pipes[1], 0, m_pReceiver, 0) == ZOR_S_OK &&
               m_pSender->HdlcSenderInit(1, 1, 0, 0, 1) == ZOR_S_OK &&
               m_pReceiver->HdlcReceiverInit(1, 1, 0, 0, 1, 1) == ZOR_S_OK && Run(kDrainFrames);
    }
    void Stop()
    {
        (void)Falc(0)->DisconnectLogicalDevice(m_pSender, 0, &m_pipes[0], 0);
        (void)Falc(1)->DisconnectLogicalDevice(&m_pipes[1], 0, m_pReceiver, 0);
        TearDown();
    }

    // One frame of the line, then the services until both interrupt lines are quiet.
    bool Run(DWORD nFrames)
    {
        for (DWORD i = 0; i < nFrames; ++i)
        {
            m_line.Advance(1);
            DWORD nServices = 0;
            do
            {
                for (int n = 0; n < 2; ++n)
                {
                    if (Falc(n)->OnServeIrqs() != ZOR_S_OK)
                    {
                        return false;
                    }
                }
            } while ((Chip(0).InterruptActive() || Chip(1).InterruptActive()) &&
                     ++nServices < kMaxServicesPerFrame);
        }
        return true;
    }

    // kFramesPerTrial frames of cbFrame octets, one handed over every nGapEighths eighths of a
    // frame of the line, read as they arrive; true when each arrives whole, in order and good,
    // and nothing is counted lost.
    bool Trial(DWORD cbFrame, DWORD nGapEighths)
    {
        const DWORD coLostBefore = m_pReceiver->m_coLostFrames;
        m_cbFrame = cbFrame;
        m_coReceived = 0;
        m_bWhole = true;
        DWORD nDueEighths = 0;
        for (DWORD n = 0; n < kFramesPerTrial;)
        {
            for (; nDueEighths >= nGapEighths && n < kFramesPerTrial; nDueEighths -= nGapEighths, ++n)
            {
                const std::vector<BYTE> frame = Pattern(cbFrame, n);
                if (m_pSender->StartOrQueueVdIrp(ZORHDLC_IO_SEND_DATA, n, 0, frame.data(), cbFrame, 0, 0,
                                                 0) != ZOR_S_OK)
                {
                    return false;
                }
            }
            if (!RunAndRead())
            {
                return false;
            }
            nDueEighths += kEighths;
        }
        // The rest goes out and in; a trial that lost a frame runs the whole drain.
        for (DWORD i = 0;
             i < kDrainFrames && (m_pSender->GetVdIrpQueueLength(0) != 0 || m_coReceived < kFramesPerTrial);
             ++i)
        {
            if (!RunAndRead())
            {
                return false;
            }
        }
        (void)EventsOf(m_pReceiver);
        (void)EventsOf(m_pSender);
        return m_bWhole && m_coReceived == kFramesPerTrial && m_pReceiver->m_coLostFrames == coLostBefore;
    }

private:
    // One frame of the line, then what arrived is read and compared with what was sent.
    bool RunAndRead()
    {
        if (!Run(1))
        {
            return false;
        }
        std::vector<BYTE> buffer(VD_FALC_HDLC_FRAME_CB);
        for (;;)
        {
            DWORD cbRead = 0;
            DWORD nSequence = 0;
            DWORD nStatus = 0;
            BYTE aTag[ZOR_HDLC_TAG_CB] = {};
            if (m_pReceiver->ExtractFrame(buffer.data(), static_cast<DWORD>(buffer.size()), &cbRead,
                                          &nSequence, &nStatus, aTag) != ZOR_S_OK)
            {
                return true;
            }
            const std::vector<BYTE> expected = Pattern(m_cbFrame, m_coReceived);
            m_bWhole = m_bWhole && nStatus == 0 && cbRead == m_cbFrame &&
                       std::equal(expected.begin(), expected.end(), buffer.begin());
            ++m_coReceived;
        }
    }

    DWORD m_cbFrame = 0;
    DWORD m_coReceived = 0;
    bool m_bWhole = true;

public:
    VdFalcHdlcSender* m_pSender = nullptr;
    VdFalcHdlcReceiver* m_pReceiver = nullptr;
    VdPipe m_pipes[2];
};

// The shortest gap between two frames handed over, in eighths of a frame of the line, with
// nothing lost: searched between what the pipe itself needs for one frame and four times that (a
// longer gap loses nothing that a shorter one keeps); 0 when even the longest loses frames.
DWORD ShortestLosslessGap(HdlcPipe* pPipe, DWORD cbFrame)
{
    const DWORD nWireEighths = (cbFrame + kWireOverheadOctets) * kEighths;
    DWORD nShort = (nWireEighths + kSlots - 1) / kSlots;
    DWORD nLong = 4 * nShort;
    if (!pPipe->Trial(cbFrame, nLong))
    {
        return 0;
    }
    if (pPipe->Trial(cbFrame, nShort))
    {
        return nShort;
    }
    while (nLong - nShort > 1)
    {
        const DWORD nMiddle = (nShort + nLong) / 2;
        (pPipe->Trial(cbFrame, nMiddle) ? nLong : nShort) = nMiddle;
    }
    return nLong;
}

void PrintRow(const char* pszFigure, double nValue, const char* pszYardstick, double nYardstick)
{
    printf("%-46s %12.3f   %-34s %12.3f   %8.3f\n", pszFigure, nValue, pszYardstick, nYardstick,
           nYardstick != 0 ? nValue / nYardstick : 0.0);
}
} // namespace

int main()
{
    printf("%-46s %12s   %-34s %12s   %8s\n", "figure", "value", "yardstick", "value", "ratio");
    int nResult = 0;
    for (DWORD cbFrame : {64u, 2048u})
    {
        HdlcPipe pipe;
        if (!pipe.Start())
        {
            fprintf(stderr, "the framer pair did not start\n");
            return 1;
        }
        const DWORD nGap = ShortestLosslessGap(&pipe, cbFrame);
        pipe.Stop();
        const double nFramesPerSecond =
            nGap != 0 ? static_cast<double>(kLineFramesPerSecond) * kEighths / nGap : 0.0;
        const double nPipeFramesPerSecond =
            kPipeKbps * 1000.0 / (8.0 * static_cast<double>(cbFrame + kWireOverheadOctets));
        char szFigure[64];
        snprintf(szFigure, sizeof(szFigure), "%u-octet frames a second without loss", (unsigned)cbFrame);
        PrintRow(szFigure, nFramesPerSecond, "the pipe's, back to back", nPipeFramesPerSecond);
        snprintf(szFigure, sizeof(szFigure), "%u-octet frames, kbit/s of frame octets", (unsigned)cbFrame);
        PrintRow(szFigure, nFramesPerSecond * cbFrame * 8.0 / 1000.0, "the pipe, kbit/s", kPipeKbps);
        if (nGap == 0)
        {
            nResult = 1;
        }
    }
    return nResult;
}

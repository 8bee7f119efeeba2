// VdIsac's interrupt service: the interrupt status bits in their order, the receive FIFO's pools
// into the staging buffer and each finished frame into the D-channel FIFO, the extended
// interrupts as events.
#include "Sys/DeviceCore/VdIsac.h"

#include <string.h>

#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdFsFifo.h"

namespace
{
constexpr BYTE ISTA_RME = 0x80;
constexpr BYTE ISTA_RPF = 0x40;
constexpr BYTE ISTA_TIN_HIGH = 0x20;
constexpr BYTE ISTA_XPR = 0x10;
constexpr BYTE ISTA_TIN = 0x08;
constexpr BYTE ISTA_CISQ = 0x04;
constexpr BYTE ISTA_EXI = 0x01;
constexpr BYTE CMDR_RELEASE_RECEIVE_FIFO = 0x80;
constexpr BYTE RBCH_COUNT_MASK = 0x0F;
constexpr DWORD RBCH_COUNT_SHIFT = 8;

// Extended interrupt bits and the events they post, in the order they are posted.
const struct
{
    BYTE nBit;
    LONG nEvent;
} kExtendedEvents[] = {{0x80, 0}, {0x40, 1}, {0x10, 2}, {0x04, 4}, {0x02, 5}, {0x01, 6}};
} // namespace

// Each status read is served, since reading it clears it; the service repeats while the chip
// shows more. A forced exit reads no further status, so what is pending keeps the chip's
// interrupt up for the next service.
ZorRc VdIsac::OnServeIrqs()
{
    BYTE nStatus = ReadIsac(VD_ISAC_REG_ISTA);
    for (DWORD nPass = 1;; ++nPass)
    {
        ServeStatus(nStatus);
        if (nPass == MAX_SERVICE_PASSES)
        {
            OSA_TRACE("ISR: FORCED EXIT, count == %d\n", (int)nPass);
            break;
        }
        nStatus = ReadIsac(VD_ISAC_REG_ISTA);
        if (nStatus == 0)
        {
            break;
        }
    }
    return ZOR_S_OK;
}

void VdIsac::ServeStatus(BYTE nStatus)
{
    if (nStatus & ISTA_RME)
    {
        ServeReceiveMessageEnd();
    }
    if (nStatus & ISTA_RPF)
    {
        ServeReceivePoolFull();
    }
    if (nStatus & (ISTA_TIN_HIGH | ISTA_TIN))
    {
        OSA_TRACE("TIN\n");
    }
    if (nStatus & ISTA_XPR)
    {
        // No operation queues a frame for sending: the free pool is only reported.
        Post(VD_ISAC_EVENT_TRANSMIT_POOL_READY);
    }
    if (nStatus & ISTA_CISQ)
    {
        ServeCiChange();
    }
    if (nStatus & ISTA_EXI)
    {
        ServeExtendedInterrupts();
    }
}

void VdIsac::StageReceivedBytes(DWORD nCount)
{
    BYTE abPool[RX_POOL_CB];
    if (nCount == 0 || GetRegisterBus() == nullptr)
    {
        return;
    }
    GetRegisterBus()->ReadBufFromOneReg8(GetStartAddr() + VD_ISAC_REG_FIFO, abPool, nCount);
    const DWORD nFree = RX_FRAME_CB - m_cbRxFrame;
    const DWORD nTaken = nCount < nFree ? nCount : nFree;
    memcpy(&m_abRxFrame[m_cbRxFrame], abPool, nTaken);
    m_cbRxFrame += nTaken;
    if (nTaken < nCount)
    {
        m_nRxStatus |= RX_STATUS_TRUNCATED;
    }
}

void VdIsac::ReleaseReceiveFifo()
{
    WriteIsac(VD_ISAC_REG_CMDR, CMDR_RELEASE_RECEIVE_FIFO);
}

void VdIsac::ServeReceivePoolFull()
{
    StageReceivedBytes(RX_POOL_CB);
    ReleaseReceiveFifo();
}

void VdIsac::ServeReceiveMessageEnd()
{
    const DWORD nCountLow = ReadIsac(VD_ISAC_REG_RBCL);
    const DWORD nCount = nCountLow + ((ReadIsac(VD_ISAC_REG_RBCH) & RBCH_COUNT_MASK) << RBCH_COUNT_SHIFT);
    if (nCount != 0)
    {
        (void)ReadIsac(VD_ISAC_REG_RSTA);
        const DWORD nInPool = nCount % RX_POOL_CB;
        StageReceivedBytes(nInPool == 0 ? RX_POOL_CB - 1 : nInPool - 1);
        ++m_nRxSequence;
        long long nNow = 0;
        OsaQuerySystemTime(&nNow);
        if (m_pDChannelFifo == nullptr || !m_pDChannelFifo->Insert(static_cast<uint64_t>(nNow), m_nRxStatus,
                                                                   m_nRxSequence, m_abRxFrame, m_cbRxFrame))
        {
            ++m_nRxLostFrames;
        }
    }
    // A frame end without a count ends the frame too: what was staged for it is not kept for the
    // next one.
    m_cbRxFrame = 0;
    m_nRxStatus = 0;
    ReleaseReceiveFifo();
}

void VdIsac::ServeExtendedInterrupts()
{
    const BYTE nExtended = ReadIsac(VD_ISAC_REG_EXIR);
    for (const auto& entry : kExtendedEvents)
    {
        if (nExtended & entry.nBit)
        {
            Post(entry.nEvent);
        }
    }
}

void VdIsac::Post(LONG nEvent)
{
    (void)PostEvent(0, nEvent, 0);
}

// VdIsac: an ISAC-S ISDN basic-rate S/T transceiver. It receives D-channel frames through the
// chip's receive FIFO into a frame FIFO of its own, follows layer-1 activation through the chip's
// C/I channel and reports what it sees as events (both parameters 0). No I/O controls, logical
// devices or pipes of its own. Its registers are bytes at the device's base address plus the
// offsets below, reached through the board's register bus; it takes no lock of its own (its
// interrupt service runs under the driver-wide mutex; the frame FIFO locks itself).
#pragma once

#include <stdint.h>

#include "Sys/Core/VdHwDevice.h"

class VdFsFifo;

// Register offsets from the device's base address.
enum VdIsacRegister : DWORD
{
    VD_ISAC_REG_FIFO = 0,     // read: received bytes
    VD_ISAC_REG_ISTA = 64,    // interrupt status
    VD_ISAC_REG_CMDR = 66,    // command
    VD_ISAC_REG_EXIR = 72,    // extended interrupts
    VD_ISAC_REG_RBCL = 74,    // receive byte count, low byte
    VD_ISAC_REG_RSTA = 78,    // receive status
    VD_ISAC_REG_RBCH = 84,    // receive byte count, high nibble in bits 3-0
    VD_ISAC_REG_TEST = 96,    // the register test's read-write register
    VD_ISAC_REG_CI = 98,      // read: received C/I code and change bits; write: C/I command
    VD_ISAC_REG_TEST_2 = 100, // read by the register test
    VD_ISAC_REG_SQRR = 118,   // S/Q channel receive
};

// The line mode chooses the C/I handling.
enum VdIsacLineMode : LONG
{
    VD_ISAC_LINE_MODE_0 = 0,
    VD_ISAC_LINE_MODE_2 = 2,
    VD_ISAC_LINE_MODE_4 = 4, // no C/I evaluation, no link activation
};

// Events the class posts besides those of its C/I handling.
enum VdIsacEvent : LONG
{
    VD_ISAC_EVENT_TRANSMIT_POOL_READY = 32,
};

class VdIsac : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    static constexpr DWORD D_CHANNEL_FIFO_FRAMES = 1024;
    static constexpr DWORD D_CHANNEL_FIFO_OCTETS = 4096;
    static constexpr DWORD RX_FRAME_CB = 2048;
    static constexpr DWORD RX_POOL_CB = 32;            // bytes of one receive pool
    static constexpr DWORD RX_STATUS_TRUNCATED = 0x20; // bytes were dropped: the staging buffer was full
    static constexpr DWORD MAX_SERVICE_PASSES = 50;
    static constexpr unsigned long long ACTIVATE_DELAY_US = 50000000;
    static constexpr DWORD ACTIVATE_TIMEOUT_MS = 5000;
    static constexpr DWORD REGISTER_TEST_WAIT_US = 1000;
    static constexpr LONG LAYER1_ACTIVATED_STATE = 3;

    VdIsac();
    ~VdIsac() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc OnServeIrqs() override;
    // The frame FIFO and the register test, in and out of reset; the chip leaves it running.
    ZorRc OnInit() override;

    // --- Operations of the class ---------------------------------------------------------------
    ZorRc SetIsacRegBits(DWORD nOffset, BYTE nBits);
    ZorRc ClearIsacRegBits(DWORD nOffset, BYTE nBits);
    // The oldest received frame, cut to the buffer.
    ZorRc ReadFrame(void* pBuffer, DWORD cbBuffer, DWORD* pcbLength, DWORD* pnSequence, DWORD* pnStatus,
                    uint64_t* pqwTag);
    // Asks layer 1 to activate and waits until it is activated.
    ZorRc ActivateLink();
    // 0 with *pnUp 1 in the activated state; else *pnUp 0.
    ZorRc GetLayer1State(DWORD* pnUp);
    ZorRc SetLineMode(LONG nMode);
    static BYTE ReverseBits(BYTE nByte);

    LONG GetLineMode() const { return m_nLineMode; }
    LONG GetActivationState() const { return m_nActivationState; }
    LONG GetLastCiCommand() const { return m_nLastCiCommand; }
    DWORD GetRxLostFrames() const { return m_nRxLostFrames; }
    VdFsFifo* GetDChannelFifo() const { return m_pDChannelFifo; }

private:
    BYTE ReadIsac(DWORD nOffset);
    void WriteIsac(DWORD nOffset, BYTE nValue);
    ZorRc RunRegisterTest(ZorRc rcMismatch, bool bWriteTakes);

    // Interrupt service (VdIsacInterrupts.cpp).
    void ServeStatus(BYTE nStatus);
    void ServeReceivePoolFull();
    void ServeReceiveMessageEnd();
    void ServeExtendedInterrupts();
    void StageReceivedBytes(DWORD nCount);
    void ReleaseReceiveFifo();

    // C/I channel (VdIsacLayer1.cpp).
    void ServeCiChange();
    void EvaluateCiChange(BYTE nFirstRead);
    void EvaluateCiCodeLineMode0(LONG nCode);
    void EvaluateCiCodeLineMode2(LONG nCode);
    void AnswerCiCode(LONG nCode);
    void SendCiCommand(LONG nCommand, BYTE nValue);
    void Post(LONG nEvent);

    VdFsFifo* m_pDChannelFifo;
    LONG m_nLineMode;
    LONG m_nActivationState;
    LONG m_nLastCiCommand;
    DWORD m_bLayer1Up;
    BYTE m_abRxFrame[RX_FRAME_CB];
    DWORD m_cbRxFrame;
    DWORD m_nRxStatus;
    DWORD m_nRxSequence;
    DWORD m_nRxLostFrames;
};

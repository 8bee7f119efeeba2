// VdFalcHdlcReceiver: the framer's HDLC receiver. Serves the framer's receive interrupts: builds
// each frame from the 32-octet blocks of the receive FIFO, sorts SS7 signal units by the filter
// word, numbers and time-stamps each frame and keeps it in the frame FIFO for the reads.
#pragma once

#include "Sys/DeviceCore/VdFalcHdlcDevice.h"
#include "Sys/DeviceCore/VdHdlcReceiver.h"

class VdFalc;

// Status bits of a received frame.
constexpr DWORD VD_FALC_HDLC_RX_INVALID = 0x01;
constexpr DWORD VD_FALC_HDLC_RX_OVERFLOW = 0x02;
constexpr DWORD VD_FALC_HDLC_RX_CRC_ERROR = 0x04;
constexpr DWORD VD_FALC_HDLC_RX_ABORTED = 0x10;
constexpr DWORD VD_FALC_HDLC_RX_TOO_LONG = 0x20;

constexpr DWORD VD_FALC_HDLC_FRAME_CB = 2048;

class VdFalcHdlcReceiver : public VdHdlcReceiver, public VdFalcHdlcDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    ~VdFalcHdlcReceiver() override;

    const VdClassInfo* GetClassInfo() const override;
    ZorRc SwReset() override;
    ZorRc OnEnable() override;
    ZorRc OnDisable() override;
    ZorRc OnInit() override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;
    ZorRc HdlcReceiverInit(DWORD eInterFrameFill, DWORD nInterFrameTimeFill, DWORD eFcsType,
                           DWORD nHdlcOption, DWORD bDeviceFcs, DWORD bEventPerFrame) override;
    ZorRc ExtractFrame(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbFrame, DWORD* pnSequence, DWORD* pnStatus,
                       BYTE* pTimeStamp) override;
    ZorRc ExtractFrames(BYTE* pBuffer, DWORD cbBuffer, DWORD nMaxFrames, DWORD bTruncate,
                        DWORD* pcoFrames) override;

    void ServeRpf();
    void ServeRme();

    BYTE m_sqHdlcRxFrame[VD_FALC_HDLC_FRAME_CB] = {};
    DWORD m_cbHdlcRxFrame = 0;
    DWORD m_nHdlcRxSequence = 0;
    DWORD m_nHdlcRxStatus = 0;
    BYTE m_sqLastShortLssu[4] = {};
    BYTE m_sqLastLongLssu[5] = {};

private:
    VdFalc* Framer() const;
    // The frame under assembly is forgotten.
    void ClearFrame();
    // True when the SS7 filter drops the completed frame; counts it.
    bool Ss7Drop();
    // Releases the receive FIFO's block; a refused release discards the frame under assembly and
    // resets the receiver before the next block: at once, or at the next receive interrupt.
    void ReleaseBlock();
    // Stores the completed frame and posts its event.
    void KeepFrame(bool bDrop);

    bool m_bResetPending = false;
};

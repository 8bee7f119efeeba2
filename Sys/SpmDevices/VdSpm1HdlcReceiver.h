// VdSpm1HdlcReceiver: the HDLC receiver on a signal processor. The firmware's HDLC function
// finds the flags and removes the inserted zero bits on the pipe's time slots and hands the
// octets over in pieces, each with a status octet; the device assembles them into frames, keeps
// finished frames in its frame FIFO and checks each frame's FCS when the application reads it.
// The firmware keeps the SS7 filter and counters; the device sets and reads them by command.
#pragma once

#include "Sys/DeviceCore/VdHdlcReceiver.h"
#include "Sys/SpmDevices/VdSpmFunctionCommands.h"

// The firmware function code of the receiver.
constexpr WORD VD_SPM1_HDLC_RECEIVER_FUNCTION = 0x01;
// The largest frame the receiver assembles.
constexpr DWORD VD_SPM1_HDLC_MAX_FRAME_CB = 2048;

// Firmware commands and notifications of the HDLC functions.
constexpr WORD ZORSPM1_IO_HDLC_RECEIVER_SS7_SET_FILTER = 0x0106;
constexpr WORD ZORSPM1_IO_HDLC_RECEIVER_SS7_GET_STATUS = 0x0107;
constexpr WORD ZORSPM1_NOTIFY_RECEIVE_DATA = 135;
constexpr WORD ZORSPM1_NOTIFY_HDLC_RECEIVER_PROTOCOL_ERROR = 136;

class VdSpm1HdlcReceiver : public VdHdlcReceiver
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1HdlcReceiver();
    ~VdSpm1HdlcReceiver() override;

    const VdClassInfo* GetClassInfo() const override;
    ZorRc SwReset() override;
    ZorRc OnOpen() override;
    ZorRc OnClose() override;
    ZorRc OnEnable() override;
    ZorRc OnDisable() override;
    ZorRc OnInit() override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;
    ZorRc OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask, DWORD cbMask) override;
    ZorRc OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                       DWORD cbMask) override;
    ZorRc HdlcReceiverInit(DWORD eInterFrameFill, DWORD nInterFrameTimeFill, DWORD eFcsType,
                           DWORD nHdlcOption, DWORD bDeviceFcs, DWORD bEventPerFrame) override;
    ZorRc ExtractFrame(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbFrame, DWORD* pnSequence, DWORD* pnStatus,
                       BYTE* pTimeStamp) override;
    ZorRc ExtractFrames(BYTE* pBuffer, DWORD cbBuffer, DWORD nMaxFrames, DWORD bTruncate,
                        DWORD* pcoFrames) override;
    ZorRc Ss7SetFilter(DWORD nFilter) override;
    ZorRc Ss7GetFilter(DWORD* pnFilter) override;
    ZorRc Ss7GetReceiveStatus(DWORD* pcoFisu, DWORD* pcoLssu, DWORD* pcoMsu, BYTE* pStatus) override;

    // The tag that the receiver's events carry.
    LONG m_nRequestTag;
    WORD m_bDeviceFcs;
    DWORD m_nInterFrameTimeFill;
    DWORD m_eFcsType;
    WORD m_cbHdlcRxFrame;
    BYTE m_nHdlcRxStatus;
    BYTE m_sqHdlcRxFrame[VD_SPM1_HDLC_MAX_FRAME_CB];
    DWORD m_nHdlcRxSequence;

private:
    // The firmware's SS7 status reply, checked.
    ZorRc GetSs7Status(WORD (&anReply)[11]);
    void AppendOctet(BYTE nOctet);
    void ReceiveData(uint64_t nTimeStamp, const WORD* pWords, DWORD nWords, DWORD bPadded);
    void CompleteFrame(uint64_t nTimeStamp);
    void ClearFrame();
    // Sets the FCS status bits of a frame as read and shortens its length by a removed FCS.
    void CheckFcs(const BYTE* pOctets, DWORD cbHeld, DWORD* pcbFrame, DWORD* pnStatus) const;

    VdSpmFunctionCommands m_commands;
};
